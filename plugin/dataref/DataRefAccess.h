#pragma once
// The X-Plane calls behind the bindings, one set per value type. Reads of a whole array or
// string ask for the size first and then read everything in one call.
#include "DataRefValue.h"

#include "XPLMDataAccess.h"

#include <cstddef>
#include <string>

namespace DataRefAccess {

template <ScalarDataRefValue T>
T GetScalar(XPLMDataRef handle)
{
    if constexpr (std::same_as<T, int>)
        return XPLMGetDatai(handle);
    else if constexpr (std::same_as<T, bool>)
        return XPLMGetDatai(handle) != 0;
    else if constexpr (std::same_as<T, float>)
        return XPLMGetDataf(handle);
    else
        return XPLMGetDatad(handle);
}

template <ScalarDataRefValue T>
void SetScalar(XPLMDataRef handle, T value)
{
    if constexpr (std::same_as<T, int>)
        XPLMSetDatai(handle, value);
    else if constexpr (std::same_as<T, bool>)
        XPLMSetDatai(handle, value ? 1 : 0);
    else if constexpr (std::same_as<T, float>)
        XPLMSetDataf(handle, value);
    else
        XPLMSetDatad(handle, value);
}

inline int GetElements(XPLMDataRef handle, int* out, int offset, int max)
{
    return XPLMGetDatavi(handle, out, offset, max);
}
inline int GetElements(XPLMDataRef handle, float* out, int offset, int max)
{
    return XPLMGetDatavf(handle, out, offset, max);
}
// X-Plane's write calls take non-const buffers but only read them.
inline void SetElements(XPLMDataRef handle, const int* in, int offset, int count)
{
    XPLMSetDatavi(handle, const_cast<int*>(in), offset, count);
}
inline void SetElements(XPLMDataRef handle, const float* in, int offset, int count)
{
    XPLMSetDatavf(handle, const_cast<float*>(in), offset, count);
}

template <ArrayDataRefValue T>
std::size_t GetCount(XPLMDataRef handle)
{
    const int count = GetElements(handle, static_cast<typename T::value_type*>(nullptr), 0, 0);
    return count < 0 ? 0 : static_cast<std::size_t>(count);
}

template <ArrayDataRefValue T>
T GetArray(XPLMDataRef handle)
{
    const std::size_t count = GetCount<T>(handle);
    if (count == 0)
        return {};
    T values(count);
    GetElements(handle, values.data(), 0, static_cast<int>(count));
    return values;
}

template <ArrayDataRefValue T>
typename T::value_type GetElement(XPLMDataRef handle, int index)
{
    typename T::value_type element{};
    return GetElements(handle, &element, index, 1) == 1 ? element : typename T::value_type{};
}

template <ArrayDataRefValue T>
void SetArray(XPLMDataRef handle, const T& values)
{
    SetElements(handle, values.data(), 0, static_cast<int>(values.size()));
}

std::size_t GetByteCount(XPLMDataRef handle);
// The bytes up to the first NUL.
std::string GetString(XPLMDataRef handle);
// The same into `value`, whose storage is reused: no allocation while it is large enough.
void ReadStringInto(XPLMDataRef handle, std::string& value);
void SetString(XPLMDataRef handle, const std::string& value);

// The whole value, of whichever kind.
template <DataRefValueType T>
T GetValue(XPLMDataRef handle)
{
    if constexpr (ScalarDataRefValue<T>)
        return GetScalar<T>(handle);
    else if constexpr (ArrayDataRefValue<T>)
        return GetArray<T>(handle);
    else
        return GetString(handle);
}

template <DataRefValueType T>
void SetValue(XPLMDataRef handle, const T& value)
{
    if constexpr (ScalarDataRefValue<T>)
        SetScalar<T>(handle, value);
    else if constexpr (ArrayDataRefValue<T>)
        SetArray<T>(handle, value);
    else
        SetString(handle, value);
}

// Elements of an array, bytes of a string.
template <DataRefValueType T>
    requires(!ScalarDataRefValue<T>)
std::size_t GetSize(XPLMDataRef handle)
{
    if constexpr (ArrayDataRefValue<T>)
        return GetCount<T>(handle);
    else
        return GetByteCount(handle);
}
// Copies at most bufferSize - 1 bytes and a NUL into the buffer; returns the bytes copied.
// Content that does not fit sets *truncated (when given) and logs a warning.
std::size_t ReadString(XPLMDataRef handle, char* buffer, std::size_t bufferSize, bool* truncated);
// The same for a binding's default value, without the warning.
std::size_t ReadDefaultString(const std::string& value, char* buffer, std::size_t bufferSize, bool* truncated);

}  // namespace DataRefAccess
