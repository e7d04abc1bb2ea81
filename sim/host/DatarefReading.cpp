/*
 * Picks one accessor from a dataref's type bits and returns what it reads as a TraceValue, with
 * every number widened to double.
 */
#include "DatarefReading.h"

#include "XPLMDataAccess.h"

#include <algorithm>

namespace xpsim {
namespace {

// The whole array: a null buffer asks for the size, then one read fills it.
template <class T, class Get>
std::vector<T> ReadAll(XPLMDataRef ref, Get get) {
    std::vector<T> values(static_cast<std::size_t>(std::max(0, get(ref, nullptr, 0, 0))));
    // Keeps only what the read delivered: a size of 8 followed by a read of 5 leaves 5 values, and
    // a negative answer counts as 0.
    values.resize(static_cast<std::size_t>(std::max(0, get(ref, values.data(), 0, static_cast<int>(values.size())))));
    return values;
}

}  // namespace

TraceValue ReadDataref(void* ref) {
    const XPLMDataTypeID types = XPLMGetDataRefTypes(ref);
    // A dataref may offer several types, and the first match wins: one with both int and float is
    // read as float, which keeps its fraction.
    if (types & xplmType_Double) return XPLMGetDatad(ref);
    if (types & xplmType_Float) return static_cast<double>(XPLMGetDataf(ref));
    if (types & xplmType_Int) return static_cast<double>(XPLMGetDatai(ref));
    if (types & xplmType_FloatArray) {
        const std::vector<float> values = ReadAll<float>(ref, XPLMGetDatavf);
        return std::vector<double>(values.begin(), values.end());
    }
    if (types & xplmType_IntArray) {
        const std::vector<int> values = ReadAll<int>(ref, XPLMGetDatavi);
        return std::vector<double>(values.begin(), values.end());
    }
    if (types & xplmType_Data) {
        const std::vector<char> bytes = ReadAll<char>(ref, XPLMGetDatab);
        // Without a NUL, find returns end() and all the bytes become the text.
        return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
    }
    return 0.0;
}

}  // namespace xpsim
