/*
 * Writes an image to a PNG file and reads one back as 8-bit RGBA, with a guard object that
 * releases libpng's state on every way out, exceptions included. libpng reports failure by
 * returning zero and leaving a message in the png_image, which both functions turn into an
 * exception.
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
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

// The message is copied into the exception text, so it outlives the png_image that unwinding
// destroys.
[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, const png_image& image) {
    throw std::runtime_error(what + " " + path.string() + ": " + image.message);
}

}  // namespace

void WritePng(const std::filesystem::path& path, const Image& source) {
    if (source.empty()) throw std::runtime_error("cannot write an empty image to " + path.string());
    PngImage png;
    png.image.width = static_cast<png_uint_32>(source.width());
    png.image.height = static_cast<png_uint_32>(source.height());
    png.image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png.image, path.string().c_str(), 0, source.data(),
                                 static_cast<png_int_32>(source.stride()), nullptr)) {
        Fail("cannot write PNG", path, png.image);
    }
}

Image ReadPng(const std::filesystem::path& path) {
    PngImage png;
    if (!png_image_begin_read_from_file(&png.image, path.string().c_str())) Fail("cannot read PNG", path, png.image);
    // The begin step has filled in the size and the file's own format. Setting the format between
    // begin and finish makes libpng convert grey or palette files to RGBA.
    png.image.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.image.width), static_cast<int>(png.image.height));
    if (!png_image_finish_read(&png.image, nullptr, image.data(), static_cast<png_int_32>(image.stride()), nullptr)) {
        Fail("cannot read PNG", path, png.image);
    }
    return image;
}

}  // namespace xpsim
