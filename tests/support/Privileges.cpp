/*
 * Gives up root for a test, either within this process for a scope or for a program it starts. The
 * scope changes only the effective ids, so the process can become root again, whereas setpriv
 * changes the real ids of the started program too. When the effective user is not root, nothing is
 * changed.
 */
#include "Privileges.h"

#include "XpsimRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <system_error>

namespace selvara_test {

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr const char* kSetprivPlaces[] = {"/usr/bin/setpriv", "/bin/setpriv"};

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

std::optional<std::vector<std::string>> UnprivilegedCommand(std::string& whyNot)
{
    if (geteuid() != 0)
        return std::vector<std::string>{};
    for (const char* setpriv : kSetprivPlaces) {
        // With an error code, a path that cannot be examined is skipped instead of throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(setpriv, error))
            continue;
        std::vector<std::string> command{setpriv, "--reuid=" + std::to_string(kNobody),
                                         "--regid=" + std::to_string(kNogroup), "--clear-groups", "--"};
        // Asked once to run a program that does nothing, as that user.
        std::vector<std::string> probe(command.begin() + 1, command.end());
        probe.push_back("/bin/true");
        const RunResult result = RunProgram(setpriv, probe, std::chrono::seconds(30));
        if (result.exitCode == 0)
            return command;
        // The first setpriv found decides: if it fails, the other place is not tried.
        whyNot = std::string(setpriv) + " cannot become uid " + std::to_string(kNobody) + ": " + result.err;
        return std::nullopt;
    }
    whyNot = "no setpriv to run a program as an unprivileged user";
    return std::nullopt;
}

void GiveToUnprivilegedUser(const std::filesystem::path& folder)
{
    if (geteuid() != 0)
        return;
    const auto give = [](const std::filesystem::path& p) {
        // Changes a symbolic link itself and not its target, which may lie outside the folder.
        EXPECT_EQ(::lchown(p.c_str(), kNobody, kNogroup), 0) << p;
    };
    give(folder);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        give(entry.path());
}

}  // namespace selvara_test
