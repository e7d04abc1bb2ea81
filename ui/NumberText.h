// One number's text on a page, formatted again only when the number changes: most numbers a
// page shows stand still from frame to frame, and printf's formatting of a float costs about
// as much as drawing the text. The text is what snprintf makes of the format and the number
// (and, with the three-argument form, a string after it) in a buffer of Size bytes.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>

template <std::size_t Size>
class NumberText {
public:
    NumberText() = default;
    NumberText(const NumberText&) = delete;
    NumberText& operator=(const NumberText&) = delete;

    // The text of the value in the format, which takes one float and is a string literal
    // (it is told apart from the last one by its address); valid until the next call.
    const char* format(const char* format, float value) { return formatted(format, value, nullptr); }

    // The same for a format that takes a float and then a string (a unit, say), also a
    // string that stays put: it too is told apart by its address.
    const char* format(const char* format, float value, const char* text) { return formatted(format, value, text); }

private:
    const char* formatted(const char* format, float value, const char* text)
    {
        // By bits: -0 and 0 print differently, and a NaN is formatted once too.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        if (format != format_ || bits != bits_ || text != suffix_) {
            if (text)
                std::snprintf(buffer_.data(), buffer_.size(), format, value, text);
            else
                std::snprintf(buffer_.data(), buffer_.size(), format, value);
            format_ = format;
            bits_ = bits;
            suffix_ = text;
        }
        return buffer_.data();
    }

    const char* format_ = nullptr;
    std::uint32_t bits_ = 0;
    const char* suffix_ = nullptr;
    std::array<char, Size> buffer_{};
};
