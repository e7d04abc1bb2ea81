/*
 * Settles at compile time which C++ types the dataref wrappers accept and how each is handled. A
 * DataRefValue specialization makes a type acceptable, and the scalar, array and string concepts
 * then select the branches and members that apply to it. Together these three must cover every
 * specialization, because the access templates treat whatever is neither scalar nor array as a
 * string.
 */
#pragma once
// The value types the dataref wrappers handle, with X-Plane's type bit for each.
#include "XPLMDataAccess.h"

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

// Left undefined on purpose of the constraint below: a type without a specialization has no
// kTypeBit, so it is rejected where a wrapper is named.
template <typename T>
struct DataRefValue;

template <>
struct DataRefValue<int> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_Int;
    static constexpr std::string_view kAccessName = "int";
};
// A bool binding reads and writes an int dataref.
template <>
struct DataRefValue<bool> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_Int;
    static constexpr std::string_view kAccessName = "bool/int";
};
template <>
struct DataRefValue<float> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_Float;
    static constexpr std::string_view kAccessName = "float";
};
template <>
struct DataRefValue<double> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_Double;
    static constexpr std::string_view kAccessName = "double";
};
template <>
struct DataRefValue<std::vector<int>> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_IntArray;
    static constexpr std::string_view kAccessName = "int array";
};
template <>
struct DataRefValue<std::vector<float>> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_FloatArray;
    static constexpr std::string_view kAccessName = "float array";
};
template <>
struct DataRefValue<std::string> {
    static constexpr XPLMDataTypeID kTypeBit = xplmType_Data;
    static constexpr std::string_view kAccessName = "data/string";
};

// The element type of an array value; the value type itself otherwise.
template <typename T>
struct DataRefElementOf {
    using type = T;
};
// DataRefElement<std::vector<float>> is therefore float, while DataRefElement<int> stays int.
template <typename E>
struct DataRefElementOf<std::vector<E>> {
    using type = E;
};
template <typename T>
using DataRefElement = typename DataRefElementOf<T>::type;

template <typename T>
concept DataRefValueType = requires { DataRefValue<T>::kTypeBit; };

// Matches exact types only, so const int or long fails. A further scalar type also needs its own
// branch in GetScalar and SetScalar, whose final else makes the double call.
template <typename T>
concept ScalarDataRefValue =
    std::same_as<T, int> || std::same_as<T, bool> || std::same_as<T, float> || std::same_as<T, double>;

template <typename T>
concept ArrayDataRefValue = std::same_as<T, std::vector<int>> || std::same_as<T, std::vector<float>>;

template <typename T>
concept StringDataRefValue = std::same_as<T, std::string>;
