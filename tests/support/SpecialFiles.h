#pragma once
// What a user or another program may leave where a regular file is expected, made for a test,
// and how the plug-in names each in its warnings.
#include <filesystem>
#include <string>

namespace selvara_test {

enum class SpecialFile {
    Fifo,           // opening it waits for the other end
    DeviceNode,     // a copy of /dev/null (only root may make one)
    LinkToDevZero,  // reads without end
    Folder,         // with a file inside
};

// False when it cannot be made here (a device node without root's privilege).
bool MakeSpecialFile(SpecialFile kind, const std::filesystem::path& at);
// "a FIFO", "a character device", "a folder".
std::string DescribeSpecialFile(SpecialFile kind);

}  // namespace selvara_test
