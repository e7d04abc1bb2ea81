/*
 * Gives typed tests one uniform way to handle seven value types that live in different fields of a
 * FakeDataRef. A test picks ValueTraits<T>, creates the fake with kOwnType or kOtherType, and uses
 * store() and load() to reach the field directly, so a binding is checked against something other
 * than itself. The values are chosen to tell a real read, a default and a zero value apart as far
 * as the type allows. BindingValueTypes lists the types a typed suite runs with, and each needs a
 * specialisation here.
 */
#pragma once
// Per value type of the bindings: sample values, the fake dataref's field that holds the
// type, a type bit the type does not have, and the name of its access in warnings.
#include "FakeDataRef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Declared but not defined, so a type without a specialisation fails to compile.
template <typename T>
struct ValueTraits;

template <>
struct ValueTraits<int> {
    static int sample() { return 42; }
    // Neither zero nor the sample, so a test can tell a returned default from a failed read and
    // from the stored value.
    static int fallback() { return -7; }
    static void store(FakeDataRef& f, int v) { f.intValue = v; }
    static int load(const FakeDataRef& f) { return f.intValue; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_Int;
    static constexpr XPLMDataTypeID kOtherType = xplmType_Float;
    static constexpr const char* kAccess = "int";
};
template <>
struct ValueTraits<bool> {
    static bool sample() { return true; }
    // Bool has just one value that differs from its zero value, so sample and fallback have to be
    // the same.
    static bool fallback() { return true; }
    // Shares the int field, as a bool binding works on an int dataref.
    static void store(FakeDataRef& f, bool v) { f.intValue = v ? 1 : 0; }
    static bool load(const FakeDataRef& f) { return f.intValue != 0; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_Int;
    static constexpr XPLMDataTypeID kOtherType = xplmType_Double;
    static constexpr const char* kAccess = "bool/int";
};
template <>
struct ValueTraits<float> {
    static float sample() { return 2.5f; }
    static float fallback() { return -1.25f; }
    static void store(FakeDataRef& f, float v) { f.floatValue = v; }
    static float load(const FakeDataRef& f) { return f.floatValue; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_Float;
    static constexpr XPLMDataTypeID kOtherType = xplmType_Int;
    static constexpr const char* kAccess = "float";
};
template <>
struct ValueTraits<double> {
    // Has more digits than a float can hold, so a detour through float anywhere would break the
    // equality check.
    static double sample() { return 47.123456789012; }
    static double fallback() { return 3.0; }
    static void store(FakeDataRef& f, double v) { f.doubleValue = v; }
    static double load(const FakeDataRef& f) { return f.doubleValue; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_Double;
    static constexpr XPLMDataTypeID kOtherType = xplmType_Float;
    static constexpr const char* kAccess = "double";
};
template <>
struct ValueTraits<std::vector<int>> {
    static std::vector<int> sample() { return {3, -1, 4, 1, 5}; }
    // Differs from the sample in length too, 2 against 5, so a wrong size shows as well as wrong
    // elements.
    static std::vector<int> fallback() { return {9, 8}; }
    static void store(FakeDataRef& f, std::vector<int> v) { f.ints = std::move(v); }
    static std::vector<int> load(const FakeDataRef& f) { return f.ints; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_IntArray;
    // The array type with the other element type: being an array is not enough to be usable.
    static constexpr XPLMDataTypeID kOtherType = xplmType_FloatArray;
    static constexpr const char* kAccess = "int array";
};
template <>
struct ValueTraits<std::vector<float>> {
    // These values are exact in binary, so comparing them with == is reliable.
    static std::vector<float> sample() { return {0.5f, 1.5f, -2.0f}; }
    static std::vector<float> fallback() { return {7.0f}; }
    static void store(FakeDataRef& f, std::vector<float> v) { f.floats = std::move(v); }
    static std::vector<float> load(const FakeDataRef& f) { return f.floats; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_FloatArray;
    static constexpr XPLMDataTypeID kOtherType = xplmType_IntArray;
    static constexpr const char* kAccess = "float array";
};
template <>
struct ValueTraits<std::string> {
    static std::string sample() { return "B738"; }
    static std::string fallback() { return "A320"; }
    static void store(FakeDataRef& f, std::string v) { f.bytes = std::move(v); }
    static std::string load(const FakeDataRef& f) { return f.bytes; }
    static constexpr XPLMDataTypeID kOwnType = xplmType_Data;
    // Two type bits at once, neither of them the data bit, so a string binding has to test for its
    // own bit and not merely for a nonzero type.
    static constexpr XPLMDataTypeID kOtherType = xplmType_Int | xplmType_Float;
    static constexpr const char* kAccess = "data/string";
};

using BindingValueTypes =
    ::testing::Types<int, bool, float, double, std::vector<int>, std::vector<float>, std::string>;
