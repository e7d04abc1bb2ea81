#pragma once
// Replacing a file's contents so that a reader (or the next start) sees either the old file
// or the complete new one, never a truncated mix: the text goes to a temporary file beside the
// target, which is renamed over it only after every byte was written and flushed to disk. A
// path that is a symbolic link replaces the file the link points to, and the link stays.
#include <string>
#include <string_view>

struct FileReplaceResult {
    enum class Status { Replaced, OpenFailed, WriteFailed };
    Status status = Status::Replaced;
    std::string error;  // what failed, for the log; empty when replaced

    bool ok() const { return status == Status::Replaced; }
};

// The temporary file is the (link-resolved) target's path plus ".tmp"; it never outlives a failed
// attempt.
FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents);
