#include "SettingsValues.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

static_assert(std::numeric_limits<float>::is_iec559, "out-of-range doubles must round to infinity");

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Removes leading blanks and an optional sign; returns true for '-'.
bool TakeSign(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    text.remove_prefix(i);
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
    const bool negative = text[0] == '-';
    text.remove_prefix(1);
    return negative;
}

// A number whose magnitude does not fit a double: decides from its digits whether it is too
// large (infinity) or too small (zero). Hexadecimal digits count four bits each and their
// exponent after 'p' is binary; decimal digits and the exponent after 'e' are decimal.
double OutOfRange(std::string_view number, bool hex)
{
    const auto isDigit = [hex](char c) { return hex ? IsHexDigit(c) : IsDigit(c); };
    std::size_t i = 0;
    long integerDigits = 0;  // digits from the first non-zero one up to the point
    for (; i < number.size() && isDigit(number[i]); ++i) {
        if (integerDigits > 0 || number[i] != '0') ++integerDigits;
    }
    long fractionZeros = 0;  // zeros between the point and the first non-zero digit
    bool fractionNonZero = false;
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && isDigit(number[i]); ++i) {
            if (fractionNonZero) continue;
            if (number[i] == '0') ++fractionZeros;
            else fractionNonZero = true;
        }
    }
    if (integerDigits == 0 && !fractionNonZero) return 0.0;
    // Power of the base at the first non-zero digit.
    const long lead = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);

    long exponent = 0;
    if (i < number.size() && (number[i] | 0x20) == (hex ? 'p' : 'e')) {
        std::string_view rest = number.substr(i + 1);
        const bool negative = TakeSign(rest);
        for (char c : rest) {
            if (!IsDigit(c)) break;
            if (exponent < 1'000'000) exponent = exponent * 10 + (c - '0');
        }
        if (negative) exponent = -exponent;
    }
    return (hex ? 4 * lead : lead) + exponent >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

int ReadIntValue(std::string_view text)
{
    const bool negative = TakeSign(text);
    long long value = 0;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (char c : text) {
        if (!IsDigit(c)) break;
        value = value * 10 + (c - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

float ReadFloatValue(std::string_view text)
{
    const bool negative = TakeSign(text);
    // from_chars accepts a minus sign of its own; a second sign is no number.
    if (text.empty() || text[0] == '+' || text[0] == '-') return 0.0f;

    double value = 0.0;
    const bool hex = text.size() >= 2 && text[0] == '0' && (text[1] | 0x20) == 'x';
    std::string_view number = hex ? text.substr(2) : text;
    if (hex && (number.empty() || !(IsHexDigit(number[0]) || number[0] == '.'))) {
        value = 0.0;  // just the "0" before the 'x'
    } else {
        const auto format = hex ? std::chars_format::hex : std::chars_format::general;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value, format);
        if (error == std::errc::result_out_of_range) {
            value = OutOfRange(number.substr(0, static_cast<std::size_t>(end - number.data())), hex);
        } else if (error != std::errc{}) {
            value = 0.0;  // no number, or "0x" followed by no hexadecimal digit
        }
    }
    return static_cast<float>(negative ? -value : value);
}

std::string FormatIntValue(int value)
{
    return std::to_string(value);
}

std::string FormatFloatValue(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}
