/*
 * Creates the folder with mkdtemp on construction and deletes the whole tree on destruction,
 * unless it is to be kept.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace selvara_test {

TempFolder::TempFolder(std::string_view tag)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("selvara-" + std::string(tag) + "-XXXXXX"));
    // mkdtemp replaces the XXXXXX inside the string itself, so pattern holds the real name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    path_ = pattern;
    if (std::getenv("SELVARA_KEEP_TEST_ROOTS"))
        keep_ = true;
}

TempFolder::~TempFolder()
{
    if (keep_)
        return;
    // A destructor must not throw, so a failed removal goes unreported.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace selvara_test
