/*
 * Decides whether a font buffer may go to ImGui by walking its table directory without parsing any
 * glyphs. IsUsableFontData locates the font, and IsUsableFont then checks its header, the extent
 * of each table and the presence of the required ones. The Read helpers decode big-endian values
 * and do no bounds checks, so callers must compare sizes first.
 */
#include "FontFile.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace XPlaneImGui {

namespace {

std::uint32_t ReadU32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint16_t ReadU16(const unsigned char* p) { return std::uint16_t((p[0] << 8) | p[1]); }

constexpr std::uint32_t Tag(std::string_view t) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint8_t(t[3]);
}

bool IsFontTag(std::uint32_t tag) {
    return tag == 0x00010000u || tag == Tag("true") || tag == Tag("OTTO") || tag == Tag("typ1");
}

// One font's table directory at `offset`: every table inside the buffer, and the tables
// the rasteriser needs present and long enough for the fields it reads.
bool IsUsableFont(const unsigned char* data, std::size_t size, std::size_t offset) {
    // The first test keeps the subtraction from wrapping; the second guarantees the 12-byte
    // header.
    if (offset > size || size - offset < 12 || !IsFontTag(ReadU32(data + offset))) return false;
    const std::size_t tables = ReadU16(data + offset + 4);
    // Dividing avoids an overflowing product: 300 bytes at offset 0 leave room for (300 - 12) / 16
    // = 18 records.
    if ((size - offset - 12) / 16 < tables) return false;

    struct Required {
        std::uint32_t tag;
        std::uint32_t minLength;
        bool found = false;
    };
    // The order matters, as the result below picks entries by index.
    std::array<Required, 7> required{{{Tag("cmap"), 4},
                                      {Tag("head"), 54},
                                      {Tag("hhea"), 36},
                                      {Tag("hmtx"), 4},
                                      {Tag("glyf"), 0},
                                      {Tag("loca"), 0},
                                      {Tag("CFF "), 0}}};
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* record = data + offset + 12 + 16 * i;
        // Table offsets count from the start of the buffer, also within a collection. 64-bit sums
        // keep two large 32-bit values from wrapping past the check.
        const std::uint64_t start = ReadU32(record + 8);
        const std::uint64_t length = ReadU32(record + 12);
        if (start + length > size) return false;
        for (auto& r : required) {
            if (r.tag == ReadU32(record) && length >= r.minLength) r.found = true;
        }
    }
    // Outlines come either as glyf with loca or as CFF.
    const bool outlines = (required[4].found && required[5].found) || required[6].found;
    return required[0].found && required[1].found && required[2].found && required[3].found && outlines;
}

}  // namespace

bool IsUsableFontData(const unsigned char* data, std::size_t size) {
    if (data == nullptr || size < 12) return false;
    if (ReadU32(data) == Tag("ttcf")) {  // a collection: ImGui takes its first font
        // The first font's offset occupies bytes 12 to 15.
        if (size < 16) return false;
        return IsUsableFont(data, size, ReadU32(data + 12));
    }
    return IsUsableFont(data, size, 0);
}

}  // namespace XPlaneImGui
