/*
 * Lowers the process's soft file size limit and restores it on destruction; the hard limit stays,
 * so raising it again needs no privilege.
 */
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <csignal>

namespace selvara_test {

FileSizeLimit::FileSizeLimit(std::size_t bytes)
{
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace selvara_test
