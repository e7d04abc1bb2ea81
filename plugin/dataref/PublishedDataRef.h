#pragma once
// A dataref of our own: registered with X-Plane for the object's lifetime. Reads and writes
// through X-Plane, by anyone, reach the object's accessors synchronously. X-Plane holds the
// object's address, so it can be neither copied nor moved; owners keep it in place (in an
// optional they emplace and reset).
#include "CallbackGuard.h"
#include "DataRefValue.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

template <typename T>
concept PublishedValueType = std::same_as<T, int> || std::same_as<T, float> || ArrayDataRefValue<T> ||
                             StringDataRefValue<T>;

// The largest size an outside write may grow a published array (elements) or string (bytes)
// to; larger writes are refused and leave the value alone. Our arrays hold 8 elements.
inline constexpr std::size_t kMaxPublishedArrayElements = 4096;
inline constexpr std::size_t kMaxPublishedStringBytes = 65536;

// The key handed to the keyed getter and setter.
struct DataRefKey {
    std::uint64_t value = 0;
};

// The accessor slots of XPLMRegisterDataAccessor; empty ones stay null.
struct PublishedAccessors {
    XPLMGetDatai_f readInt = nullptr;
    XPLMSetDatai_f writeInt = nullptr;
    XPLMGetDataf_f readFloat = nullptr;
    XPLMSetDataf_f writeFloat = nullptr;
    XPLMGetDatavi_f readIntArray = nullptr;
    XPLMSetDatavi_f writeIntArray = nullptr;
    XPLMGetDatavf_f readFloatArray = nullptr;
    XPLMSetDatavf_f writeFloatArray = nullptr;
    XPLMGetDatab_f readData = nullptr;
    XPLMSetDatab_f writeData = nullptr;
};

// Registers the accessors with the object as reference; throws a runtime error
// "Failed to register DataRef: <name>" (arrays: "Failed to register array DataRef: <name>")
// when X-Plane refuses.
XPLMDataRef RegisterPublishedDataRef(const std::string& name, XPLMDataTypeID type, bool writable,
                                     const PublishedAccessors& accessors, void* object);

template <PublishedValueType T>
class PublishedDataRef {
    static constexpr bool kIsArray = ArrayDataRefValue<T>;
    static constexpr bool kIsString = StringDataRefValue<T>;

public:
    using Element = DataRefElement<T>;
    using OnChange = std::function<void(std::conditional_t<kIsArray || kIsString, const T&, T>)>;
    using Getter = std::function<T()>;
    using SizeGetter = std::function<std::size_t()>;
    using ElementGetter = std::function<Element(std::size_t)>;
    using KeyedGetter = std::function<T(std::uint64_t)>;
    using KeyedSetter = std::function<void(std::uint64_t, T)>;

    // Writable, with a stored value; onChange (optional) sees every value set afterwards.
    PublishedDataRef(const std::string& name, T initial, OnChange onChange = {})
        : held_(&stored_), stored_(std::move(initial)), onChange_(std::move(onChange))
    {
        publish(name, true);
    }
    // Read-only, every read asks the getter.
    PublishedDataRef(const std::string& name, Getter getter) : getter_(std::move(getter)) { publish(name, false); }
    // Read-only, reads go to the owner's value in place, which outlives this object: a long
    // string read every frame is not copied for each read.
    PublishedDataRef(const std::string& name, const T* source) : held_(source) { publish(name, false); }
    // Read-only array read element by element, never built as a whole for X-Plane.
    PublishedDataRef(const std::string& name, SizeGetter sizeGetter, ElementGetter elementGetter)
        requires kIsArray
        : sizeGetter_(std::move(sizeGetter)), elementGetter_(std::move(elementGetter))
    {
        publish(name, false);
    }
    // Writable, reads and writes go to the keyed callables with the key.
    PublishedDataRef(const std::string& name, DataRefKey key, KeyedGetter getter, KeyedSetter setter)
        : key_(key.value), keyedGetter_(std::move(getter)), keyedSetter_(std::move(setter))
    {
        publish(name, true);
    }
    // Read-only, reads go to the keyed getter with the key.
    PublishedDataRef(const std::string& name, DataRefKey key, KeyedGetter getter)
        : key_(key.value), keyedGetter_(std::move(getter))
    {
        publish(name, false);
    }

    ~PublishedDataRef()
    {
        if (handle_) {
            XPLMUnregisterDataAccessor(handle_);
            handle_ = nullptr;
        }
    }

    PublishedDataRef(const PublishedDataRef&) = delete;
    PublishedDataRef& operator=(const PublishedDataRef&) = delete;

    T get() const
    {
        if (held_)
            return *held_;
        if (keyedGetter_)
            return keyedGetter_(key_);
        if (getter_)
            return getter_();
        if constexpr (kIsArray) {
            if (sizeGetter_ && elementGetter_) {
                const std::size_t count = sizeGetter_();
                T values;
                values.reserve(count);
                for (std::size_t i = 0; i < count; ++i)
                    values.push_back(elementGetter_(i));
                return values;
            }
        }
        return stored_;
    }

    // Whether the string reads as the text: compared where the value is held, without a copy,
    // unless only a getter has it.
    bool holds(std::string_view text) const
        requires kIsString
    {
        return held_ ? *held_ == text : get() == text;
    }

    // Stores the value and tells onChange, also when the value did not change; the keyed
    // forms hand it to the keyed setter instead.
    void set(T value)
    {
        if (keyedSetter_) {
            keyedSetter_(key_, std::move(value));
            return;
        }
        stored_ = std::move(value);
        if (onChange_)
            onChange_(stored_);
    }

    // 0 outside the array.
    Element getAt(std::int32_t index) const
        requires kIsArray
    {
        if (index < 0)
            return {};
        const auto i = static_cast<std::size_t>(index);
        if (held_)
            return i < held_->size() ? (*held_)[i] : Element{};
        if (elementGetter_)
            return sizeGetter_ && i < sizeGetter_() ? elementGetter_(i) : Element{};
        const T values = get();
        return i < values.size() ? values[i] : Element{};
    }

    // Elements of an array, bytes of a string.
    std::size_t size() const
        requires(kIsArray || kIsString)
    {
        if constexpr (kIsArray) {
            if (sizeGetter_)
                return sizeGetter_();
        }
        if (held_)
            return held_->size();
        return get().size();
    }

private:
    static PublishedDataRef& Self(void* ref) { return *static_cast<PublishedDataRef*>(ref); }
    static const PublishedDataRef& SelfForReading(void* ref) { return *static_cast<const PublishedDataRef*>(ref); }

    // X-Plane calls the accessors below; each runs its body through the callback guard. A
    // failed read delivers nothing, a failed write keeps whatever it had stored.
    static T ReadScalar(void* ref)
    {
        const PublishedDataRef& self = SelfForReading(ref);
        return GuardCallback(self.where_, T{}, [&] { return self.get(); });
    }
    static void WriteScalar(void* ref, T value)
    {
        PublishedDataRef& self = Self(ref);
        GuardCallback(self.where_, [&] { self.set(value); });
    }

    // What a read of count elements or bytes from offset delivers: never negative, never
    // past the end.
    static std::size_t ReadableCount(std::size_t size, int offset, int max)
    {
        if (offset < 0 || static_cast<std::size_t>(offset) >= size || max <= 0)
            return 0;
        return std::min(size - static_cast<std::size_t>(offset), static_cast<std::size_t>(max));
    }

    // Runs the reader on the current value: a stored value or the owner's in place, as
    // clients read them every frame and a copy would allocate; a getter's result otherwise.
    template <typename Reader>
    int readValue(Reader&& reader) const
    {
        if (held_)
            return reader(*held_);
        const T value = get();
        return reader(value);
    }

    static int ReadArray(void* ref, Element* out, int offset, int max)
    {
        const PublishedDataRef& self = SelfForReading(ref);
        return GuardCallback(self.where_, 0, [&] {
            return self.readValue([&](const T& values) {
                if (!out)
                    return static_cast<int>(values.size());
                const std::size_t count = ReadableCount(values.size(), offset, max);
                if (count > 0)
                    std::copy_n(values.begin() + offset, count, out);
                return static_cast<int>(count);
            });
        });
    }

    static int ReadElements(void* ref, Element* out, int offset, int max)
    {
        const PublishedDataRef& self = SelfForReading(ref);
        return GuardCallback(self.where_, 0, [&] {
            const std::size_t size = self.sizeGetter_();
            if (!out)
                return static_cast<int>(size);
            const std::size_t count = ReadableCount(size, offset, max);
            for (std::size_t k = 0; k < count; ++k)
                out[k] = self.elementGetter_(static_cast<std::size_t>(offset) + k);
            return static_cast<int>(count);
        });
    }

    static void WriteArray(void* ref, Element* in, int offset, int count)
    {
        if (!in || offset < 0 || count <= 0)
            return;
        PublishedDataRef& self = Self(ref);
        GuardCallback(self.where_, [&] {
            T values = self.get();
            const std::size_t end = static_cast<std::size_t>(offset) + static_cast<std::size_t>(count);
            if (values.size() < end) {
                if (end > kMaxPublishedArrayElements)
                    return;
                values.resize(end);
            }
            std::copy_n(in, count, values.begin() + offset);
            self.set(std::move(values));
        });
    }

    static int ReadData(void* ref, void* out, int offset, int max)
    {
        const PublishedDataRef& self = SelfForReading(ref);
        return GuardCallback(self.where_, 0, [&] {
            return self.readValue([&](const std::string& value) {
                if (!out)
                    return static_cast<int>(value.size());
                const std::size_t count = ReadableCount(value.size(), offset, max);
                if (count > 0)
                    std::memcpy(out, value.data() + offset, count);
                return static_cast<int>(count);
            });
        });
    }

    static void WriteData(void* ref, void* in, int offset, int length)
    {
        if (offset < 0 || length < 0)
            return;
        PublishedDataRef& self = Self(ref);
        GuardCallback(self.where_, [&] { self.writeBytes(in, offset, length); });
    }

    void writeBytes(void* in, int offset, int length)
    {
        if (length == 0) {
            // The empty string is written as zero bytes at offset 0.
            if (offset == 0)
                set(std::string{});
            return;
        }
        if (!in)
            return;
        std::string value = get();
        const std::size_t end = static_cast<std::size_t>(offset) + static_cast<std::size_t>(length);
        if (offset == 0 || value.size() < end) {
            if (end > value.size() && end > kMaxPublishedStringBytes)
                return;
            value.resize(end, '\0');
        }
        std::memcpy(value.data() + offset, in, static_cast<std::size_t>(length));
        set(std::move(value));
    }

    void publish(const std::string& name, bool writable)
    {
        where_ = "dataref " + name;
        PublishedAccessors accessors;
        XPLMDataTypeID type = xplmType_Unknown;
        if constexpr (std::same_as<T, int>) {
            type = xplmType_Int;
            accessors.readInt = &ReadScalar;
            accessors.writeInt = writable ? &WriteScalar : nullptr;
        } else if constexpr (std::same_as<T, float>) {
            type = xplmType_Float;
            accessors.readFloat = &ReadScalar;
            accessors.writeFloat = writable ? &WriteScalar : nullptr;
        } else if constexpr (std::same_as<T, std::vector<int>>) {
            type = xplmType_IntArray;
            accessors.readIntArray = elementGetter_ ? &ReadElements : &ReadArray;
            accessors.writeIntArray = writable ? &WriteArray : nullptr;
        } else if constexpr (std::same_as<T, std::vector<float>>) {
            type = xplmType_FloatArray;
            accessors.readFloatArray = elementGetter_ ? &ReadElements : &ReadArray;
            accessors.writeFloatArray = writable ? &WriteArray : nullptr;
        } else {
            type = xplmType_Data;
            accessors.readData = &ReadData;
            accessors.writeData = writable ? &WriteData : nullptr;
        }
        handle_ = RegisterPublishedDataRef(name, type, writable, accessors, this);
    }

    std::uint64_t key_ = 0;
    KeyedGetter keyedGetter_;
    KeyedSetter keyedSetter_;
    Getter getter_;
    // The value where it is kept, the stored one or the owner's, read without a call and
    // without a copy; null when only getters have it.
    const T* held_ = nullptr;
    SizeGetter sizeGetter_;
    ElementGetter elementGetter_;
    T stored_{};
    OnChange onChange_;
    std::string where_;
    XPLMDataRef handle_ = nullptr;
};
