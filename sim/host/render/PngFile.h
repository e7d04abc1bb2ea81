// PNG files through libpng; both throw std::runtime_error naming the file.
#pragma once

#include "Image.h"

#include <filesystem>

namespace xpsim {

void WritePng(const std::filesystem::path& path, const Image& image);
Image ReadPng(const std::filesystem::path& path);

}  // namespace xpsim
