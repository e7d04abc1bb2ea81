#pragma once
// The tests run as root, whom no file permission stops. A file-system case that needs a
// permission to bite runs its body as an unprivileged user (nobody) and then becomes root
// again; run by anyone else, the body runs as that user. A program such a case starts (xpsim)
// runs as that user through setpriv.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace selvara_test {

class UnprivilegedScope {
public:
    UnprivilegedScope();
    ~UnprivilegedScope();
    UnprivilegedScope(const UnprivilegedScope&) = delete;
    UnprivilegedScope& operator=(const UnprivilegedScope&) = delete;

private:
    bool dropped_ = false;
};

template <typename Body>
auto AsUnprivilegedUser(Body&& body)
{
    const UnprivilegedScope scope;
    return std::forward<Body>(body)();
}

// The command that runs a program as the unprivileged user: setpriv and its options, to be
// followed by the program and its arguments. Empty when the tests do not run as root (the
// program then runs as the tests' own user). Unset when root cannot become that user here;
// `whyNot` then says why.
std::optional<std::vector<std::string>> UnprivilegedCommand(std::string& whyNot);

// Hands the folder and everything below it to the unprivileged user, so that a program run
// through UnprivilegedCommand may read and write it (its modes stay). Only as root.
void GiveToUnprivilegedUser(const std::filesystem::path& folder);

}  // namespace selvara_test
