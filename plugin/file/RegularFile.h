#pragma once
// The files the plug-in keeps (its settings, its log, the window layout) are regular files of a
// few kilobytes. Whatever else a user or another program leaves in their place is refused,
// and never opened in a way that can wait: a FIFO would block the simulator in the open until
// someone writes to it, a device or a link to /dev/zero would feed a read without end.
#include <cstddef>
#include <string>

enum class FileKind { Absent, Regular, Other, Unknown };

struct FileKindResult {
    FileKind kind = FileKind::Absent;
    std::string what;  // Other: what it is ("a FIFO", "a folder", ...); Unknown: the error
};

// What the path names, through links. A dangling link is Absent (a write creates its target);
// a path that cannot be examined (a link loop, a folder that may not be searched) is Unknown.
FileKindResult ExamineFile(const std::string& path);

// Why a file that is not regular is refused, for the log: "it is a FIFO, not a regular file",
// or "it is not a regular file" when what it is was not told.
std::string NotRegularText(const FileKindResult& kind);

struct FileReadResult {
    enum class Status { Read, Absent, NotRegular, TooLarge, Failed };
    Status status = Status::Read;
    std::string text;   // Read: the whole file
    std::string error;  // why it was not read, for the log

    bool ok() const { return status == Status::Read; }
};

// The whole file, when it is a regular file of at most maxBytes bytes.
FileReadResult ReadRegularFile(const std::string& path, std::size_t maxBytes);
