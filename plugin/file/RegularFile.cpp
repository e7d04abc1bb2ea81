/*
 * Tells what kind of thing a path names, and reads it whole only when it is a regular file within
 * a byte limit. ReadRegularFile asks ExamineFile first, so a device or FIFO found there is turned
 * away without being opened; on POSIX the open descriptor is then checked again. The limit is
 * tested on the reported size and once more on the bytes read, as the file can grow in between.
 */
#include "RegularFile.h"

#include "FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string TooLargeText(std::size_t maxBytes)
{
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

#ifdef _WIN32

std::string KindText(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
    }
}

#else

std::string KindText(mode_t mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

#endif

}  // namespace

FileKindResult ExamineFile(const std::string& path)
{
#ifdef _WIN32
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Tested before the error code, which may also be set for a missing file.
    if (status.type() == fs::file_type::not_found) return {FileKind::Absent, {}};
    if (error) return {FileKind::Unknown, error.message()};
    if (status.type() == fs::file_type::regular) return {FileKind::Regular, {}};
    return {FileKind::Other, KindText(status.type())};
#else
    struct stat info {};
    // Follows links: a link to a regular file counts as regular, a dangling one as absent, and a
    // loop fails as Unknown.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return {FileKind::Absent, {}};
        return {FileKind::Unknown, std::strerror(errno)};
    }
    if (S_ISREG(info.st_mode)) return {FileKind::Regular, {}};
    return {FileKind::Other, KindText(info.st_mode)};
#endif
}

std::string NotRegularText(const FileKindResult& kind)
{
    // For Unknown, what holds an error message rather than a kind, so it is left out of the
    // sentence.
    return kind.kind == FileKind::Other ? "it is " + kind.what + ", not a regular file" : "it is not a regular file";
}

FileReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes)
{
    using Status = FileReadResult::Status;
    const FileKindResult kind = ExamineFile(path);
    if (kind.kind == FileKind::Absent) return {Status::Absent, {}, {}};
    if (kind.kind == FileKind::Unknown) return {Status::Failed, {}, kind.what};
    if (kind.kind == FileKind::Other) return {Status::NotRegular, {}, kind.what};

#ifdef _WIN32
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return {Status::Failed, {}, error.message()};
    if (size > maxBytes) return {Status::TooLarge, {}, TooLargeText(maxBytes)};
    // Keeps a leftover code from an earlier call out of the message below.
    errno = 0;
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in.is_open()) return {Status::Failed, {}, std::strerror(errno)};
    std::string text(maxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets eof and fail but not bad, so a normal short read passes.
    if (in.bad()) return {Status::Failed, {}, "reading failed"};
    text.resize(static_cast<std::size_t>(in.gcount()));
#else
    // Not blocking, in case something else took the file's place since it was examined.
    const FileDescriptor in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (in.get() < 0) return {errno == ENOENT ? Status::Absent : Status::Failed, {}, std::strerror(errno)};
    struct stat info {};
    // Asks about the file actually opened, which may no longer be the one examined by path.
    if (::fstat(in.get(), &info) != 0) return {Status::Failed, {}, std::strerror(errno)};
    if (!S_ISREG(info.st_mode)) return {Status::NotRegular, {}, KindText(info.st_mode)};
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        return {Status::TooLarge, {}, TooLargeText(maxBytes)};
    }
    // One byte beyond the limit tells a file that grew since.
    std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
    std::size_t used = 0;
    while (used < text.size()) {
        const ssize_t got = ::read(in.get(), text.data() + used, text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {Status::Failed, {}, std::strerror(errno)};
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
        // A full buffer means the file grew. With maxBytes 100 and a reported size of 60, the
        // buffer goes from 61 to 101 bytes; if those fill too, the loop ends and the check below
        // gives TooLarge.
        if (used == text.size() && text.size() <= maxBytes) text.resize(std::min(text.size() * 2, maxBytes + 1));
    }
    // Drops the unused tail, so a file that shrank gives just the bytes read.
    text.resize(used);
#endif
    if (text.size() > maxBytes) return {Status::TooLarge, {}, TooLargeText(maxBytes)};
    return {Status::Read, std::move(text), {}};
}
