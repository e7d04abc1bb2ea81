// PNG files written with zlib alone: 8-bit RGBA, one IDAT chunk, each row filtered with its
// left neighbour (the screenshots are mostly flat colour). Built the same for Linux and for
// Windows, which has no libpng.
#include "PngFile.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace xpsim {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kFilterSub = 1;

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Length, type, data and the CRC over type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Each row as its filter byte and the differences to the pixel on its left.
std::vector<std::uint8_t> FilteredRows(const Image& image) {
    const std::size_t stride = image.stride();
    std::vector<std::uint8_t> rows;
    rows.reserve((stride + 1) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* row = image.row(y);
        rows.push_back(kFilterSub);
        for (std::size_t i = 0; i < stride; ++i)
            rows.push_back(static_cast<std::uint8_t>(row[i] - (i >= 4 ? row[i - 4] : 0)));
    }
    return rows;
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Image& source) {
    if (source.empty()) throw std::runtime_error("cannot write an empty image to " + path.string());
    const std::vector<std::uint8_t> rows = FilteredRows(source);
    if (rows.size() > std::numeric_limits<uLong>::max() / 2)
        throw std::runtime_error("image too large for " + path.string());
    std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(rows.size())));
    uLongf compressedSize = static_cast<uLongf>(compressed.size());
    if (compress2(compressed.data(), &compressedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress the PNG data for " + path.string());
    compressed.resize(compressedSize);

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(source.width()));
    PutBigEndian(header, static_cast<std::uint32_t>(source.height()));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace

    std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", compressed);
    PutChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out.flush()) throw std::runtime_error("cannot write PNG " + path.string());
}

}  // namespace xpsim
