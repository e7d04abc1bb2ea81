/*
 * Stores pixels as four bytes each in one block without padding between rows. Access through at
 * and set is bounds-checked, while row hands out plain pointers, which paste uses after clipping.
 */
#include "Image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace xpsim {

Image::Image(int width, int height, Pixel fill) : width_(width), height_(height) {
    if (width < 0 || height < 0) throw std::invalid_argument("an image cannot have a negative size");
    // The factors are widened before multiplying, so the product is not computed in int. A zero
    // width or height is allowed and gives an empty image.
    data_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < data_.size(); i += 4) {
        data_[i] = fill.r;
        data_[i + 1] = fill.g;
        data_[i + 2] = fill.b;
        data_[i + 3] = fill.a;
    }
}

Pixel Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the image");
    const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Pixel pixel) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("pixel outside the image");
    std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 4;
    p[0] = pixel.r;
    p[1] = pixel.g;
    p[2] = pixel.b;
    p[3] = pixel.a;
}

void Image::paste(const Image& source, int x, int y) {
    // Columns are clipped once for all rows. A source 10 wide pasted at x = -3 into an image 5
    // wide gives left 0 and right 5, so each row copies 5 pixels from source column 3.
    const int left = std::max(x, 0);
    const int right = std::min(x + source.width(), width_);
    if (right <= left) return;
    for (int sy = 0; sy < source.height(); ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= height_) continue;
        std::memcpy(row(ty) + static_cast<std::size_t>(left) * 4,
                    source.row(sy) + static_cast<std::size_t>(left - x) * 4, static_cast<std::size_t>(right - left) * 4);
    }
}

}  // namespace xpsim
