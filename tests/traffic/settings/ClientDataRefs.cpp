/*
 * Moves values between the tests and X-Plane's typed dataref calls. The alternative held by the
 * variant selects the call, so one Read and one Write serve numbers, arrays and text alike. Both
 * look the name up afresh on each call and record a test failure if it is missing. Describe turns
 * the same variants into text.
 */
#include "ClientDataRefs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

#include "XPLMDataAccess.h"

namespace client {

namespace {

XPLMDataRef Find(const std::string& name)
{
    XPLMDataRef ref = XPLMFindDataRef(name.c_str());
    // A non-fatal check, since GoogleTest's fatal ones need a function returning void. The caller
    // still gets the null reference and must test for it.
    EXPECT_NE(ref, nullptr) << "no dataref " << name;
    return ref;
}

}  // namespace

Value Read(const std::string& name, const Value& like)
{
    XPLMDataRef ref = Find(name);
    // Returning `like` keeps the kind of value right, so std::get in the ReadInt family does not
    // throw after a failed lookup.
    if (ref == nullptr) return like;
    return std::visit(
        [ref](const auto& kind) -> Value {
            using T = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<T, int>) {
                return XPLMGetDatai(ref);
            } else if constexpr (std::is_same_v<T, float>) {
                return XPLMGetDataf(ref);
            } else if constexpr (std::is_same_v<T, std::vector<int>>) {
                // With a null buffer the call returns the array's length. The vector is sized by
                // that and filled by the second call.
                std::vector<int> values(static_cast<std::size_t>(XPLMGetDatavi(ref, nullptr, 0, 0)));
                XPLMGetDatavi(ref, values.data(), 0, static_cast<int>(values.size()));
                return values;
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                std::vector<float> values(static_cast<std::size_t>(XPLMGetDatavf(ref, nullptr, 0, 0)));
                XPLMGetDatavf(ref, values.data(), 0, static_cast<int>(values.size()));
                return values;
            } else {
                // The string is as long as the dataref, so zero bytes in it are kept.
                std::string bytes(static_cast<std::size_t>(XPLMGetDatab(ref, nullptr, 0, 0)), '\0');
                XPLMGetDatab(ref, bytes.data(), 0, static_cast<int>(bytes.size()));
                return bytes;
            }
        },
        like);
}

void Write(const std::string& name, const Value& value)
{
    XPLMDataRef ref = Find(name);
    if (ref == nullptr) return;
    // The visitor takes its value by copy, because the array setters want a pointer to non-const
    // data.
    std::visit(
        [ref](auto v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) {
                XPLMSetDatai(ref, v);
            } else if constexpr (std::is_same_v<T, float>) {
                XPLMSetDataf(ref, v);
            } else if constexpr (std::is_same_v<T, std::vector<int>>) {
                XPLMSetDatavi(ref, v.data(), 0, static_cast<int>(v.size()));
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                XPLMSetDatavf(ref, v.data(), 0, static_cast<int>(v.size()));
            } else {
                XPLMSetDatab(ref, v.data(), 0, static_cast<int>(v.size()));
            }
        },
        value);
}

std::string Describe(const Value& value)
{
    std::ostringstream out;
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                out << '"' << v << '"';
            } else if constexpr (std::is_arithmetic_v<T>) {
                out << v;
            } else {
                out << '[';
                // The separator goes before each element but the first: 1, 2, 3 prints as [1, 2,
                // 3].
                for (std::size_t i = 0; i < v.size(); ++i) out << (i ? ", " : "") << v[i];
                out << ']';
            }
        },
        value);
    return out.str();
}

}  // namespace client
