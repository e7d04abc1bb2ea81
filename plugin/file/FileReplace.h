#pragma once
// Replacing a file's contents so that a reader (or the next start) sees either the old file
// or the complete new one, never a truncated mix: the text goes to a temporary file of its own
// beside the target, which is renamed over it only after every byte was written and flushed to
// disk. A path that is a symbolic link replaces the file the link points to, and the link
// stays. Only a regular file that this process may write is replaced (or one is created where
// nothing is): a device, a FIFO or a folder in its place, or a file its owner made read-only,
// is left as it is.
#include <string>
#include <string_view>

struct FileReplaceResult {
    enum class Status { Replaced, OpenFailed, WriteFailed, NotRegular, NotWritable };
    Status status = Status::Replaced;
    std::string error;  // what failed, for the log; empty when replaced

    bool ok() const { return status == Status::Replaced; }
};

// The temporary file is the (link-resolved) target's path plus ".tmp." and six characters that
// make it this save's own, created exclusively so that two processes saving at once never
// write into one file; it never outlives a failed attempt.
FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view contents);
