#include "Privileges.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace selvara_test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

}  // namespace

UnprivilegedScope::UnprivilegedScope()
{
    if (geteuid() != 0)
        return;
    // The group first: once the user is not root, it may not change its group any more.
    dropped_ = setegid(kNogroup) == 0 && seteuid(kNobody) == 0;
    EXPECT_TRUE(dropped_) << "could not become an unprivileged user";
}

UnprivilegedScope::~UnprivilegedScope()
{
    if (!dropped_)
        return;
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setegid(0), 0);
}

}  // namespace selvara_test
