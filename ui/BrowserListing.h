// The folder browser's listing rules, apart from its drawing: joining a directory and a
// name, and the order entries are listed in.
#pragma once

#include "BrowserPopup.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace BrowserListing {

// A name with a root directory replaces the directory; otherwise '/' is added when the
// directory does not end in one, then the name.
std::filesystem::path Join(const std::filesystem::path& directory, const std::filesystem::path& name);

// Folders (0) before files (1), then one value per byte of the name: letters compare
// without regard to case, lower case first; other ASCII by its code against the lower-case
// letters; bytes of 0x80 and above after all ASCII. Compared value by value as unsigned.
std::vector<std::uint32_t> SortKey(bool isDirectory, std::string_view name);

// Sorts all entries after the first (the ".." entry), each key built once.
void SortAfterParent(std::vector<BrowserPopup::Entry>& entries);

}  // namespace BrowserListing
