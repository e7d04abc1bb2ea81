/*
 * Runs helper programs on POSIX systems and waits for them, either capturing their standard output
 * or feeding them text on standard input. Both public functions follow the same path: make a pipe,
 * describe the child's standard streams, spawn, close the child's end in the parent, move the
 * data, then reap the child. Closing the pipe ends at the right moment is what lets each side see
 * the end of the data. Small owner classes release descriptors and spawn structures on every
 * return, and both calls block until the program has ended.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>

extern char** environ;

namespace DesktopPlatform {

namespace {

// One file descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes the descriptor it holds and takes over the new one; without an argument it just
    // closes, and a second call then does nothing.
    void reset(int fd = -1)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// A pipe whose two ends are close-on-exec: the child gets one end only through dup2.
struct Pipe {
    Descriptor read;
    Descriptor write;
    bool ok = false;
    Pipe()
    {
        std::array<int, 2> fds{-1, -1};
        // pipe2 sets close-on-exec as it creates the ends, leaving no moment in which a program
        // started by another thread could inherit them.
        if (::pipe2(fds.data(), O_CLOEXEC) != 0) return;
        read.reset(fds[0]);
        write.reset(fds[1]);
        ok = true;
    }
};

// The list of stream changes made in the child, in the order added. The first failure clears ok_,
// later additions are then skipped, and Spawn refuses the list.
class FileActions {
public:
    FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
    ~FileActions()
    {
        if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    bool ok() const { return ok_; }
    void devNull(int target, int mode)
    {
        if (ok_) ok_ = ::posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", mode, 0) == 0;
    }
    void dup(int fd, int target)
    {
        if (ok_) ok_ = ::posix_spawn_file_actions_adddup2(&actions_, fd, target) == 0;
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

// The child starts with no blocked signals and SIGPIPE at its default, whatever the
// simulator's threads have set.
class SpawnAttributes {
public:
    SpawnAttributes()
    {
        ok_ = ::posix_spawnattr_init(&attributes_) == 0;
        if (!ok_) return;
        sigset_t none;
        sigset_t pipe;
        sigemptyset(&none);
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The flags make the other two settings count; without them the child would inherit the
        // caller's signal mask and an ignored SIGPIPE.
        ok_ = ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
              ::posix_spawnattr_setsigdefault(&attributes_, &pipe) == 0 &&
              ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnAttributes()
    {
        if (ok_) ::posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    bool ok() const { return ok_; }
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
    bool ok_ = false;
};

// Starts the program; -1 when it cannot be started (posix_spawnp reports a failed exec).
pid_t Spawn(const std::vector<std::string>& argv, const FileActions& actions)
{
    if (argv.empty() || argv.front().empty() || !actions.ok()) return -1;
    SpawnAttributes attributes;
    if (!attributes.ok()) return -1;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the strings in argv, which outlive the call. The cast only meets the C
    // signature, as posix_spawnp does not modify the arguments.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], actions.get(), attributes.get(), args.data(), environ) != 0) return -1;
    return pid;
}

int Wait(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return kNotStarted;  // reaped elsewhere (SIGCHLD ignored): no status
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A death by signal is reported the way shells do it: signal 9 gives 137, while a normal exit
    // with 3 gives 3.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return kNotStarted;
}

// Writes everything; false when the reader went away. A SIGPIPE raised by the write is
// held back for this thread and taken again, so it can never end the simulator.
bool WriteAll(int fd, const std::string& text)
{
    sigset_t pipeSet;
    sigset_t previous;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    sigset_t pendingBefore;
    sigemptyset(&pendingBefore);
    ::sigpending(&pendingBefore);
    // Remembered so that a SIGPIPE already pending before the write is left for its real receiver.
    const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipeSet, &previous);

    bool ok = true;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A pipe may accept only part of the text, so the next write continues from here.
        done += static_cast<std::size_t>(n);
    }
    // The zero timeout takes the signal if there is one and never waits. This must happen before
    // the old mask is restored, or the signal would be delivered then.
    if (!ok && !alreadyPending) {
        const timespec zero{0, 0};
        while (::sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

}  // namespace

std::string RunCommandCapture(const std::vector<std::string>& argv)
{
    Pipe output;
    if (!output.ok) return {};
    FileActions actions;
    actions.devNull(STDIN_FILENO, O_RDONLY);
    actions.dup(output.write.get(), STDOUT_FILENO);
    actions.devNull(STDERR_FILENO, O_WRONLY);
    const pid_t pid = Spawn(argv, actions);
    // The parent's copy of the write end must go before reading, or the read loop would never see
    // the end of the output.
    output.write.reset();
    if (pid < 0) return {};

    // Read to the end even past the limit, so the program never blocks on a full pipe.
    std::string text;
    bool tooLong = false;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(output.read.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (text.size() + static_cast<std::size_t>(n) > kMaxCapture) tooLong = true;
        if (!tooLong) text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    output.read.reset();
    // Wait comes first in the condition so that the child is reaped even when its output was too
    // long. A non-zero exit also discards the text.
    if (Wait(pid) != 0 || tooLong) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

int RunProgram(const std::vector<std::string>& argv, const std::string* input)
{
    Pipe feed;
    if (input != nullptr && !feed.ok) return kNotStarted;
    FileActions actions;
    if (input != nullptr) {
        actions.dup(feed.read.get(), STDIN_FILENO);
    } else {
        actions.devNull(STDIN_FILENO, O_RDONLY);
    }
    actions.devNull(STDOUT_FILENO, O_WRONLY);
    actions.devNull(STDERR_FILENO, O_WRONLY);
    const pid_t pid = Spawn(argv, actions);
    // With the parent's read end closed, writing to a child that has exited fails instead of
    // blocking on a full pipe.
    feed.read.reset();
    if (pid < 0) return kNotStarted;
    if (input != nullptr) {
        // The result is ignored because a program may stop reading early and still succeed; its
        // exit status decides.
        WriteAll(feed.write.get(), *input);
        // Closing gives the child its end of input. Waiting first would hang on a program that
        // reads until the end.
        feed.write.reset();
    }
    return Wait(pid);
}

}  // namespace DesktopPlatform
