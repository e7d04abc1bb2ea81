#include "FileReplace.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "FileDescriptor.h"
#include "RegularFile.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(const char* what, int code)
{
    return std::string(what) + ": " + std::strerror(code);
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

// Six characters no other save (of this process or another) is likely to pick at the same
// moment; the exclusive create settles the rare clash.
std::string UniqueSuffix()
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = kAlphabet[pick(generator)];
    return suffix;
}

#ifdef _WIN32
int OpenExclusive(const fs::path& path, int)
{
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0) {
        return -1;
    }
    return fd;
}
int WriteSome(int fd, const char* data, std::size_t size)
{
    constexpr std::size_t kChunk = 1 << 20;
    return _write(fd, data, static_cast<unsigned>(size < kChunk ? size : kChunk));
}
bool SyncFile(int fd) { return _commit(fd) == 0; }
#else
int OpenExclusive(const fs::path& path, mode_t mode)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}
ssize_t WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
bool SyncFile(int fd) { return ::fsync(fd) == 0; }
#endif

bool WriteAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const auto written = WriteSome(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

#ifndef _WIN32
// The rename itself is only on disk once the folder is; a failure here leaves the new file
// in place, so it is not reported.
void SyncFolder(const fs::path& folder)
{
    const FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}
#endif

// The temporary file, removed unless the save got as far as renaming it.
class Temporary {
public:
    Temporary() = default;
    ~Temporary()
    {
        std::error_code ignored;
        if (!path_.empty()) fs::remove(path_, ignored);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // A new file beside `target`, or -1 with errno set.
    int create(const fs::path& target, int mode)
    {
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            const fs::path candidate(target.string() + ".tmp." + UniqueSuffix());
            const int fd = OpenExclusive(candidate, mode);
            if (fd >= 0) {
                path_ = candidate;
                return fd;
            }
            if (errno != EEXIST) return -1;
        }
        return -1;
    }
    const fs::path& path() const { return path_; }
    void renamed() { path_.clear(); }

private:
    fs::path path_;
};

// Whether the existing target may be replaced, and the permissions the new file keeps.
struct TargetCheck {
    FileReplaceResult refusal;  // Replaced: go ahead
    int mode = 0644;
    bool exists = false;
};

TargetCheck CheckTarget(const fs::path& target)
{
    TargetCheck check;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found || error) return check;  // created; a bad folder fails there
    if (status.type() != fs::file_type::regular) {
        // A link still standing here is a loop, or longer than any sane chain.
        check.refusal = {FileReplaceResult::Status::NotRegular, NotRegularText(ExamineFile(target.string()))};
        return check;
    }
    check.exists = true;
#ifdef _WIN32
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
        check.refusal = {FileReplaceResult::Status::NotWritable, "it is read-only"};
    }
#else
    // The rename needs only the folder's permission: ask about the file itself, as the
    // effective user (root may write any file, and so replaces a read-only one).
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        check.refusal = {FileReplaceResult::Status::NotWritable, ErrnoText("this process may not write it", errno)};
        return check;
    }
    check.mode = static_cast<int>(status.permissions() & fs::perms::mask);
#endif
    return check;
}

}  // namespace

FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents)
{
    const fs::path target = LinkTarget(path);
    const TargetCheck check = CheckTarget(target);
    if (!check.refusal.ok()) return check.refusal;

    Temporary temporary;
    FileDescriptor out(temporary.create(target, check.mode));
    if (out.get() < 0) return {FileReplaceResult::Status::OpenFailed, ErrnoText("cannot create the temporary file", errno)};
#ifndef _WIN32
    // Exactly the old file's permissions, whatever the umask made of them.
    if (check.exists) ::fchmod(out.get(), static_cast<mode_t>(check.mode));
#endif
    // On disk before the rename: a crash right after a save leaves the old or the new file
    // whole, never an empty one under the old name.
    if (!WriteAll(out.get(), contents) || !SyncFile(out.get()) || !out.close()) {
        return {FileReplaceResult::Status::WriteFailed, ErrnoText("writing the temporary file failed", errno)};
    }

    std::error_code renameError;
    fs::rename(temporary.path(), target, renameError);
    if (renameError) {
        return {FileReplaceResult::Status::WriteFailed, "replacing the file failed: " + renameError.message()};
    }
    temporary.renamed();
#ifndef _WIN32
    SyncFolder(target.parent_path());
#endif
    return {};
}
