/*
 * Starts an Xvfb process for the object's lifetime and runs xdotool against it. The constructor
 * forks, then blocks on a pipe until the child reports its display number, so a constructed object
 * has a usable name. That name goes into DISPLAY for each xdotool call, which the window search
 * repeats until its deadline.
 */
#include "XvfbDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <thread>

namespace windows_test {

XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const std::string displayFd = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::close(fds[0]);
        // Xvfb writes the display number it took to the descriptor, then a line break.
        const char* argv[] = {"/usr/bin/Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", "1280x1024x24",
                              "-nolisten", "tcp", nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c = 0;
    ssize_t got = 0;
    // With the parent's write end closed, a child that exits early, even with 127 after a failed
    // exec, makes read return 0 and leaves the number empty instead of blocking forever.
    while ((got = ::read(fds[0], &c, 1)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not start (is Debian's xvfb installed?)");
    }
    // Reading "99" and a line break gives ":99".
    name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

selvara_test::RunResult XvfbDisplay::xdotool(std::vector<std::string> args) const {
    // env sets DISPLAY for this one child only; the test's own environment stays unchanged.
    args.insert(args.begin(), {"DISPLAY=" + name_, "/usr/bin/xdotool"});
    return selvara_test::RunProgram("/usr/bin/env", args, std::chrono::seconds(30));
}

std::string XvfbDisplay::waitForWindow(const std::string& title, std::chrono::seconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const selvara_test::RunResult found = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        // Several matches come one id per line; the first is kept.
        if (found.exitCode == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

}  // namespace windows_test
