// PNG files: written with zlib in every build, read with libpng (not in the Windows build).
// Both throw std::runtime_error naming the file.
#pragma once

#include "Image.h"

#include <filesystem>

namespace xpsim {

void WritePng(const std::filesystem::path& path, const Image& image);
Image ReadPng(const std::filesystem::path& path);

}  // namespace xpsim
