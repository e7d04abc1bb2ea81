/*
 * Turns numbers and text into strings that can serve as test names. Numbers go through two steps:
 * ShortestText prints the value, then NameOfNumberText replaces the characters a name cannot hold.
 * TextName and PhraseName work straight on the characters, the first spelling out each special
 * one, the second merging them into separators.
 */
#include "support/TestNames.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace selvara_test {
namespace {

template <typename Number>
std::string ShortestText(Number value)
{
    // A NaN can carry a sign that to_chars may print, so all of them get one text here.
    if (std::isnan(value)) return "nan";
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

bool IsLetterOrDigit(char c)
{
    // isalnum is undefined for negative values, which a plain char above 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Spells signs and points and drops plus signs, so "1e+20" becomes 1e20.
std::string NameOfNumberText(const std::string& text)
{
    if (text == "nan") return "NaN";
    if (text == "inf") return "Infinity";
    if (text == "-inf") return "MinusInfinity";
    std::string name;
    bool exponent = false;  // within the exponent's leading zeros
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == 'e') {
            // From here zeros are dropped until another digit comes. A minus does not end this, so
            // in "1e-05" the 0 goes; in "1e-10" the 1 ends it and the 0 stays. The length check
            // keeps a final zero, so that an exponent always has a digit.
            exponent = true;
        } else if (exponent && c == '0' && i + 1 < text.size()) {
            continue;  // "1e-05" is named 1eMinus5
        } else if (c != '-' && c != '+') {
            exponent = false;
        }
        if (c == '-') {
            name += "Minus";
        } else if (c == '.') {
            name += '_';
        } else if (c != '+') {
            name += c;
        }
    }
    return name;
}

std::string CharacterWord(char c)
{
    static constexpr std::pair<char, const char*> kWords[] = {
        {' ', "Space"},   {'\t', "Tab"},       {'\n', "Newline"},  {'\r', "Return"}, {'\v', "VerticalTab"},
        {'\f', "FormFeed"}, {'-', "Minus"},    {'+', "Plus"},      {'.', "Dot"},     {',', "Comma"},
        {'/', "Slash"},   {'\\', "Backslash"}, {'_', "Underscore"}, {'=', "Equals"}, {'@', "At"},
        {':', "Colon"},   {';', "Semicolon"},  {'#', "Hash"},      {'"', "Quote"},   {'\'', "Apostrophe"},
        {'(', "Open"},    {')', "Close"},      {'[', "OpenBracket"}, {']', "CloseBracket"}, {'*', "Star"},
    };
    for (const auto& [character, word] : kWords) {
        if (character == c) return word;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Characters without a word are named by their two hex digits, so '%' gives Byte25. The
    // unsigned type keeps the shift from yielding a negative index.
    const auto byte = static_cast<unsigned char>(c);
    return std::string("Byte") + kHex[byte >> 4] + kHex[byte & 0xF];
}

}  // namespace

std::string NumberText(double value) { return ShortestText(value); }
std::string NumberText(float value) { return ShortestText(value); }
std::string NumberName(double value) { return NameOfNumberText(NumberText(value)); }
std::string NumberName(float value) { return NameOfNumberText(NumberText(value)); }
std::string NumberName(int value) { return NameOfNumberText(std::to_string(value)); }

// Separators go around words only, letters and digits in a row stay joined: "- 7" gives
// Minus_Space_7 and "a1-" gives a1_Minus.
std::string TextName(std::string_view text)
{
    if (text.empty()) return "Empty";
    std::string name;
    bool afterWord = false;  // the last piece was a character's word
    for (char c : text) {
        if (IsLetterOrDigit(c)) {
            if (afterWord) name += '_';
            name += c;
            afterWord = false;
        } else {
            if (!name.empty()) name += '_';
            name += CharacterWord(c);
            afterWord = true;
        }
    }
    return name;
}

// A gap is only remembered and gets written before the next letter or digit. " a, b " thus gives
// a_b, with nothing at the ends; a phrase without letters or digits gives an empty name.
std::string PhraseName(std::string_view phrase)
{
    std::string name;
    bool gap = false;
    for (char c : phrase) {
        if (!IsLetterOrDigit(c)) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        name += c;
        gap = false;
    }
    return name;
}

}  // namespace selvara_test
