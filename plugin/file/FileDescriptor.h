#pragma once
// One open file descriptor, closed once, whichever way the code that opened it leaves.

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }  // negative when the open failed
    // Closes it now, for the error a write may report only at the close.
    bool close();

private:
    int fd_;
};
