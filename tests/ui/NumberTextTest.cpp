// A number's text kept from frame to frame is, after every call, what snprintf makes of it.
#include "NumberText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace ui_test {
namespace {

// A number's kept text is what snprintf makes of the number in its format, after any change of
// the number (a zero's sign and a NaN too), the format or the string after it.
TEST(NumberText, IsWhatSnprintfMakesAfterEveryChange)
{
    static constexpr char kDegrees[] = "Bearing: %.0f deg";
    static constexpr char kTenths[] = "Range: %.1f nm";
    static constexpr char kUnit[] = "%.0f %s";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        const char* format;
        float value;
        const char* unit;  // for kUnit
    };
    const Step steps[] = {
        {kDegrees, 0.0f, nullptr},    {kDegrees, 0.0f, nullptr},  {kDegrees, -0.0f, nullptr},
        {kDegrees, 359.6f, nullptr},  {kTenths, 359.6f, nullptr}, {kTenths, nan, nullptr},
        {kTenths, nan, nullptr},      {kTenths, 1e30f, nullptr},  {kUnit, 1e30f, "kt"},
        {kUnit, 1e30f, "s"},          {kUnit, 12.5f, "s"},        {kDegrees, 12.5f, nullptr},
    };
    NumberText<16> text;  // shorter than some texts: cut as snprintf cuts them
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = steps[i];
        char expected[16];
        if (step.unit)
            std::snprintf(expected, sizeof expected, step.format, step.value, step.unit);
        else
            std::snprintf(expected, sizeof expected, step.format, step.value);
        const char* got = step.unit ? text.format(step.format, step.value, step.unit) : text.format(step.format, step.value);
        EXPECT_EQ(std::string(got), std::string(expected));
    }
}

}  // namespace
}  // namespace ui_test
