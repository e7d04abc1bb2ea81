/*
 * Normalises a folder path as text, then trims its trailing slashes.
 */
#include "FolderPath.h"

#include <filesystem>

namespace {

bool IsRoot(const std::string& folder)
{
    return folder == "/" || (folder.size() == 3 && folder[1] == ':' && folder[2] == '/');
}

}  // namespace

std::string NormalFolder(const std::string& path)
{
    // On Windows generic_string turns '\' into '/', which IsRoot relies on.
    std::string folder = std::filesystem::path(path).lexically_normal().generic_string();
    while (folder.size() >= 2 && folder.back() == '/' && !IsRoot(folder)) folder.pop_back();
    return folder;
}
