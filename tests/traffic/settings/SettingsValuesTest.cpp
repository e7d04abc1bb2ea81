/*
 * Checks how single settings values are turned from text into numbers and back, mostly through
 * tables of cases run by one parameterised test each. Reading takes the leading number, ignores
 * what follows and gives 0 where there is none. Writing rounds floats to six significant digits.
 * The round-trip tests join the two directions, since a saved value has to be readable at the next
 * load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "SettingsValues.h"
#include "support/TestNames.h"

namespace {

using selvara_test::NumberName;
using selvara_test::NumberText;
using selvara_test::TextName;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

struct IntCase {
    const char* text;
    int expected;
};

// PrintToString quotes the text and escapes tabs and line feeds, so cases made of blanks stay
// readable in a failure.
void PrintTo(const IntCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.text) << " reads as " << c.expected;
}

class ReadIntValueTest : public testing::TestWithParam<IntCase> {};

TEST_P(ReadIntValueTest, ReadsTheLeadingDecimalNumber)
{
    EXPECT_EQ(ReadIntValue(GetParam().text), GetParam().expected) << "text '" << GetParam().text << "'";
}

// Leading blanks and one sign are accepted, but nothing may stand between sign and digits, so "-
// 3" and "--3" give 0. Reading stops at the first character that does not fit: "3.9" gives 3 and
// "0x10" gives 0, as hexadecimal is not read for ints. Numbers out of range stop at the nearest
// limit instead of wrapping, so 2147483648 gives 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadIntValueTest,
    testing::Values(IntCase{"12", 12}, IntCase{"0", 0}, IntCase{" 7", 7}, IntCase{"\t\v\f\r\n 5", 5},
                    IntCase{"-3", -3}, IntCase{"+4", 4}, IntCase{"3.9", 3}, IntCase{"12abc", 12},
                    IntCase{"", 0}, IntCase{"abc", 0}, IntCase{"-", 0}, IntCase{"- 3", 0}, IntCase{"--3", 0},
                    IntCase{"0x10", 0}, IntCase{"007", 7}, IntCase{"2147483647", kIntMax},
                    IntCase{"-2147483648", kIntMin}, IntCase{"2147483648", kIntMax},
                    IntCase{"99999999999999999999999", kIntMax}, IntCase{"-99999999999999999999999", kIntMin},
                    IntCase{"3 4", 3}),
    [](const auto& param) { return TextName(param.param.text); });

struct FloatCase {
    const char* text;
    float expected;
};

void PrintTo(const FloatCase& c, std::ostream* os)
{
    *os << testing::PrintToString(c.text) << " reads as " << NumberText(c.expected);
}

class ReadFloatValueTest : public testing::TestWithParam<FloatCase> {};

TEST_P(ReadFloatValueTest, ReadsTheLongestLeadingNumber)
{
    // Compared exactly, so a result one rounding step away from the nearest float fails.
    EXPECT_EQ(ReadFloatValue(GetParam().text), GetParam().expected) << "text '" << GetParam().text << "'";
}

// An exponent without digits is dropped, so "1e+" gives 1. Unlike ints, floats accept hexadecimal:
// "0x1p4" is 1 times 2 to the 4th, 16, and "0X.8" is 8/16, 0.5. A bare "0x" leaves just the 0. Too
// large becomes infinity and too small 0, also when long digits and exponent only add up to that.
// 123456789 gives 123456792, because floats of that size are 8 apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFloatValueTest,
    testing::Values(FloatCase{"20", 20.0f}, FloatCase{" 0.5", 0.5f}, FloatCase{"\t-3", -3.0f},
                    FloatCase{"+7", 7.0f}, FloatCase{"1e3x", 1000.0f}, FloatCase{"1E+2", 100.0f},
                    FloatCase{".5", 0.5f}, FloatCase{"5.", 5.0f}, FloatCase{".", 0.0f}, FloatCase{"1e", 1.0f},
                    FloatCase{"1e+", 1.0f}, FloatCase{"1,5", 1.0f}, FloatCase{"1.5.3", 1.5f},
                    FloatCase{"0x1p4", 16.0f}, FloatCase{"0X.8", 0.5f}, FloatCase{"-0x10", -16.0f},
                    FloatCase{"0x", 0.0f}, FloatCase{"0xg", 0.0f}, FloatCase{"0x-1", 0.0f},
                    FloatCase{"0xinf", 0.0f}, FloatCase{"0x1p", 1.0f}, FloatCase{"inf", kInf},
                    FloatCase{"-Infinity", -kInf}, FloatCase{"INFINITE", kInf}, FloatCase{"abc", 0.0f},
                    FloatCase{"", 0.0f}, FloatCase{"--5", 0.0f}, FloatCase{"+-5", 0.0f}, FloatCase{"- 5", 0.0f},
                    FloatCase{"1e999", kInf}, FloatCase{"-1e999", -kInf}, FloatCase{"1e-999", 0.0f},
                    FloatCase{"0.000000000000000000000000000000000000000000000000000001e-300", 0.0f},
                    FloatCase{"1000000000000000000000e300", kInf}, FloatCase{"0x1p99999", kInf},
                    FloatCase{"0x0.0001p-1080", 0.0f}, FloatCase{"3.4e38", 3.4e38f}, FloatCase{"1e39", kInf},
                    FloatCase{"123456789", 123456792.0f}, FloatCase{"0.1", 0.1f}),
    [](const auto& param) { return TextName(param.param.text); });

TEST(ReadFloatValue, SpellsOutNaN)
{
    // NaN is not equal even to itself, so these inputs cannot stand in the table above with its
    // equality check.
    EXPECT_TRUE(std::isnan(ReadFloatValue("nan")));
    // Blanks, a sign, mixed case, a bracketed part and trailing text are all accepted around the
    // word.
    EXPECT_TRUE(std::isnan(ReadFloatValue(" -NaN(123)rest")));
}

struct FormatCase {
    float value;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << NumberText(c.value) << " is written " << c.expected;
}

class FormatFloatValueTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatValueTest, WritesSixSignificantDigits)
{
    EXPECT_EQ(FormatFloatValue(GetParam().value), GetParam().expected);
}

// Rounding comes before the choice of notation: 999999.5 rounds to 1000000, which needs seven
// digits and is written 1e+06, while 123456.7 still fits as 123457. Small numbers change to an
// exponent below 0.0001. Trailing zeros are dropped, and negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatFloatValueTest,
    testing::Values(FormatCase{20.0f, "20"}, FormatCase{0.5f, "0.5"}, FormatCase{1500.0f, "1500"},
                    FormatCase{1.0f / 3.0f, "0.333333"}, FormatCase{2e6f, "2e+06"}, FormatCase{1e-5f, "1e-05"},
                    FormatCase{0.0001f, "0.0001"}, FormatCase{123456.7f, "123457"}, FormatCase{999999.5f, "1e+06"},
                    FormatCase{100000.0f, "100000"}, FormatCase{1234567.0f, "1.23457e+06"}, FormatCase{-2.5f, "-2.5"},
                    FormatCase{0.0f, "0"}, FormatCase{-0.0f, "-0"}, FormatCase{kInf, "inf"}, FormatCase{-kInf, "-inf"},
                    FormatCase{315.0f, "315"}, FormatCase{12.3456789f, "12.3457"}),
    [](const auto& param) { return NumberName(param.param.value); });

TEST(FormatFloatValue, RoundedValueReadsBackAsWritten)
{
    const float value = 12.3456789f;
    const float back = ReadFloatValue(FormatFloatValue(value));
    // Digits are lost only once: 12.3456789 is written as 12.3457, and that value is written the
    // same way again, so repeated saves and loads do not drift.
    EXPECT_EQ(back, 12.3457f);
    EXPECT_EQ(FormatFloatValue(back), FormatFloatValue(value));
}

TEST(FormatIntValue, WritesDecimal)
{
    EXPECT_EQ(FormatIntValue(0), "0");
    EXPECT_EQ(FormatIntValue(12), "12");
    EXPECT_EQ(FormatIntValue(-3), "-3");
    // The smallest int is the delicate one, since its magnitude does not fit into a positive int.
    EXPECT_EQ(ReadIntValue(FormatIntValue(kIntMin)), kIntMin);
}

}  // namespace
