/*
 * Backs a test dataref with the plain fields of a FakeDataRef. The constructor registers one pair
 * of callbacks for each kind of value and passes the object itself as the refcon for reading and
 * for writing, so a callback can get from its void pointer back to the fields. Scalars go through
 * Read and Write, arrays and bytes through ReadRange and WriteRange, and these four helpers keep
 * the call counters.
 */
#include "FakeDataRef.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

FakeDataRef& Fake(void* ref) { return *static_cast<FakeDataRef*>(ref); }

template <typename Container, typename Element>
int ReadRange(FakeDataRef& fake, const Container& values, Element* out, int offset, int max)
{
    // Counted before the early returns, so a size query or an out-of-range read counts as a read
    // too.
    ++fake.reads;
    const int size = static_cast<int>(values.size());
    // A null buffer asks for the size; offset and max play no part then.
    if (!out)
        return size;
    if (offset < 0 || offset >= size || max <= 0)
        return 0;
    // With 5 values, offset 3 and max 10 this is min(2, 10), so 2 values are copied and 2 is
    // returned.
    const int count = std::min(size - offset, max);
    std::copy_n(values.begin() + offset, count, out);
    return count;
}

template <typename Container, typename Element>
void WriteRange(FakeDataRef& fake, Container& values, const Element* in, int offset, int count)
{
    ++fake.writes;
    if (!in || offset < 0 || count < 0)
        return;
    // Grows but never shrinks: 2 values written at offset 4 into 3 values leave 6, with the one at
    // index 3 zero.
    if (values.size() < static_cast<std::size_t>(offset + count))
        values.resize(static_cast<std::size_t>(offset + count));
    std::copy_n(in, count, values.begin() + offset);
}

template <typename Value>
Value Read(FakeDataRef& fake, const Value& value)
{
    ++fake.reads;
    return value;
}

template <typename Value>
void Write(FakeDataRef& fake, Value& value, Value newValue)
{
    ++fake.writes;
    value = newValue;
}

int ReadInt(void* ref) { return Read(Fake(ref), Fake(ref).intValue); }
void WriteInt(void* ref, int value) { Write(Fake(ref), Fake(ref).intValue, value); }
float ReadFloat(void* ref) { return Read(Fake(ref), Fake(ref).floatValue); }
void WriteFloat(void* ref, float value) { Write(Fake(ref), Fake(ref).floatValue, value); }
double ReadDouble(void* ref) { return Read(Fake(ref), Fake(ref).doubleValue); }
void WriteDouble(void* ref, double value) { Write(Fake(ref), Fake(ref).doubleValue, value); }
int ReadInts(void* ref, int* out, int offset, int max) { return ReadRange(Fake(ref), Fake(ref).ints, out, offset, max); }
void WriteInts(void* ref, int* in, int offset, int count) { WriteRange(Fake(ref), Fake(ref).ints, in, offset, count); }
int ReadFloats(void* ref, float* out, int offset, int max)
{
    return ReadRange(Fake(ref), Fake(ref).floats, out, offset, max);
}
void WriteFloats(void* ref, float* in, int offset, int count)
{
    WriteRange(Fake(ref), Fake(ref).floats, in, offset, count);
}
int ReadBytes(void* ref, void* out, int offset, int max)
{
    return ReadRange(Fake(ref), Fake(ref).bytes, static_cast<char*>(out), offset, max);
}
void WriteBytes(void* ref, void* in, int offset, int count)
{
    WriteRange(Fake(ref), Fake(ref).bytes, static_cast<const char*>(in), offset, count);
}

}  // namespace

FakeDataRef::FakeDataRef(const std::string& name, XPLMDataTypeID types, bool writable)
{
    handle_ = XPLMRegisterDataAccessor(name.c_str(), types, writable ? 1 : 0, ReadInt, WriteInt, ReadFloat, WriteFloat,
                                       ReadDouble, WriteDouble, ReadInts, WriteInts, ReadFloats, WriteFloats,
                                       ReadBytes, WriteBytes, this, this);
    // When the constructor throws, the destructor does not run, so a null handle is never
    // unregistered.
    if (!handle_)
        throw std::runtime_error("test dataref not registered: " + name);
}

FakeDataRef::~FakeDataRef()
{
    XPLMUnregisterDataAccessor(handle_);
}
