#pragma once
// The tests run as root, whom no file permission stops. A file-system case that needs a
// permission to bite runs its body as an unprivileged user (nobody) and then becomes root
// again; run by anyone else, the body runs as that user.
#include <utility>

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

}  // namespace selvara_test
