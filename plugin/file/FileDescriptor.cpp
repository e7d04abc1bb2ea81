/*
 * Closes a descriptor with the platform's own call, on request or at destruction.
 */
#include "FileDescriptor.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

int CloseDescriptor(int fd)
{
#ifdef _WIN32
    return _close(fd);
#else
    return ::close(fd);
#endif
}

}  // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) CloseDescriptor(fd_);
}

bool FileDescriptor::close()
{
    const int fd = fd_;
    // Cleared before the call, so the destructor won't close the number again, even when this
    // close fails.
    fd_ = -1;
    return CloseDescriptor(fd) == 0;
}
