/*
 * Reads a PNG in libpng's two steps: the first opens the file and learns its size, the second
 * decodes into an Image allocated to fit. A guard object frees libpng's state on every way out,
 * exceptions included.
 */
#include "PngFile.h"

#include <png.h>

#include <stdexcept>
#include <string>

namespace xpsim {

namespace {

// libpng's simplified API frees its own state on failure and at the end of a read.
struct PngImage {
    png_image image{};
    // libpng refuses a png_image whose version is not set.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, const png_image& image) {
    throw std::runtime_error(what + " " + path.string() + ": " + image.message);
}

}  // namespace

Image ReadPng(const std::filesystem::path& path) {
    PngImage png;
    if (!png_image_begin_read_from_file(&png.image, path.string().c_str())) Fail("cannot read PNG", path, png.image);
    // Set between the two steps, this makes libpng convert grey, palette or RGB files to four
    // bytes a pixel, matching Image's stride.
    png.image.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
    if (!png_image_finish_read(&png.image, nullptr, image.data(), static_cast<png_int_32>(image.stride()), nullptr)) {
        Fail("cannot read PNG", path, png.image);
    }
    return image;
}

}  // namespace xpsim
