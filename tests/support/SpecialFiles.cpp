/*
 * Makes paths that are not regular files and names each kind in words; false means that the path
 * could not be made.
 */
#include "SpecialFiles.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace selvara_test {

bool MakeSpecialFile(SpecialFile kind, const std::filesystem::path& at)
{
    switch (kind) {
    case SpecialFile::Fifo:
        return ::mkfifo(at.c_str(), 0644) == 0;
    case SpecialFile::DeviceNode:
        // Making a device node takes a privilege, so this fails for an ordinary user.
        return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case SpecialFile::LinkToDevZero: {
        std::error_code error;
        std::filesystem::create_symlink("/dev/zero", at, error);
        return !error;
    }
    case SpecialFile::Folder: {
        std::error_code error;
        std::filesystem::create_directories(at, error);
        // A file inside keeps the folder from being removed as an empty one.
        std::ofstream(at / "inside") << "old\n";
        return !error;
    }
    }
    return false;
}

std::string DescribeSpecialFile(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo: return "a FIFO";
    case SpecialFile::DeviceNode:
    // The link is described by what it leads to.
    case SpecialFile::LinkToDevZero: return "a character device";
    case SpecialFile::Folder: return "a folder";
    }
    return {};
}

}  // namespace selvara_test
