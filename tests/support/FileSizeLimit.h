#pragma once
// While it lives, writes that would make a file larger than the limit fail (EFBIG), as on a
// full disk, and the signal they would raise is ignored.
#include <sys/resource.h>

#include <cstddef>

namespace selvara_test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::size_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace selvara_test
