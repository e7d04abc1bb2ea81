#include "FileReplace.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const fs::path temporary(path + ".tmp");
    std::error_code ignored;

    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        return {FileReplaceResult::Status::OpenFailed, ErrnoText("cannot create the temporary file")};
    }
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    const bool written = static_cast<bool>(out);
    out.close();
    if (!written || out.fail()) {
        const std::string error = ErrnoText("writing the temporary file failed");
        fs::remove(temporary, ignored);
        return {FileReplaceResult::Status::WriteFailed, error};
    }

    std::error_code renameError;
    fs::rename(temporary, target, renameError);
    if (renameError) {
        fs::remove(temporary, ignored);
        return {FileReplaceResult::Status::WriteFailed, "replacing the file failed: " + renameError.message()};
    }
    return {};
}
