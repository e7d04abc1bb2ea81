#include "FileReplace.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// The file a path names, through any chain of symbolic links: a save replaces the file the
// link points to and keeps the link. A loop ends the search where it stands.
fs::path LinkTarget(const fs::path& path)
{
    constexpr int kMaxLinks = 40;
    fs::path current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) break;
        const fs::path next = fs::read_symlink(current, error);
        if (error) break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

#ifndef _WIN32

// Closes the descriptor once, whatever path the function leaves by.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The rename itself is only on disk once the folder is; a failure here leaves the new file
// in place, so it is not reported.
void SyncFolder(const fs::path& folder)
{
    const Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

#endif

}  // namespace

FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents)
{
    const fs::path target = LinkTarget(path);
    const fs::path temporary(target.string() + ".tmp");
    std::error_code ignored;

#ifdef _WIN32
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
#else
    // The new file keeps the old one's permissions.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;

    Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    if (out.get() < 0) {
        return {FileReplaceResult::Status::OpenFailed, ErrnoText("cannot create the temporary file")};
    }
    // On disk before the rename: a crash right after a save leaves the old or the new file
    // whole, never an empty one under the old name.
    if (!WriteAll(out.get(), contents) || ::fsync(out.get()) != 0 || !out.close()) {
        const std::string error = ErrnoText("writing the temporary file failed");
        fs::remove(temporary, ignored);
        return {FileReplaceResult::Status::WriteFailed, error};
    }
#endif

    std::error_code renameError;
    fs::rename(temporary, target, renameError);
    if (renameError) {
        fs::remove(temporary, ignored);
        return {FileReplaceResult::Status::WriteFailed, "replacing the file failed: " + renameError.message()};
    }
#ifndef _WIN32
    SyncFolder(target.parent_path());
#endif
    return {};
}
