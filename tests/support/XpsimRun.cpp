/*
 * Runs programs as child processes and captures their standard output and standard error
 * separately. The launchers build an argument list and end in RunProgram, which forks, polls both
 * pipes until they close or the time is up, and then collects the exit status. Windows programs go
 * through the SELVARA_WINE_RUN runner first. Which builds can be run is fixed at compile time by
 * macros. ScenarioArgs prepares arguments for such a run, and FindBenchRow takes figures out of
 * its output.
 */
#include "XpsimRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace selvara_test {

namespace {

// Owns both descriptors of a pipe, with -1 standing for a closed end. It cannot be copied, since
// two owners would close the same descriptor number twice.
class Pipe {
public:
    Pipe()
    {
        if (::pipe(fds_.data()) != 0)
            throw std::runtime_error("pipe failed");
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const { return fds_[0]; }
    int writeEnd() const { return fds_[1]; }
    void closeRead() { CloseFd(fds_[0]); }
    void closeWrite() { CloseFd(fds_[1]); }

private:
    static void CloseFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        // Makes a second close do nothing, so RunProgram can close the write end early and the
        // destructor can still run over both.
        fd = -1;
    }
    std::array<int, 2> fds_{-1, -1};
};

// Reads what is there; false at the end of the stream.
bool Drain(int fd, std::string& into)
{
    std::array<char, 4096> buffer{};
    // One read per call, so output longer than the buffer takes several rounds of the poll loop:
    // 10000 bytes need at least three.
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count > 0) {
        into.append(buffer.data(), static_cast<std::size_t>(count));
        return true;
    }
    // An interrupted read is no end of the stream, so the caller tries again; a count of 0 or
    // another error ends it.
    return count < 0 && errno == EINTR;
}

}  // namespace

std::filesystem::path XpsimPath(Build build)
{
    if (build == Build::Windows) {
#ifdef SELVARA_WINDOWS_XPSIM
        return SELVARA_WINDOWS_XPSIM;
#else
        return {};
#endif
    }
#ifdef SELVARA_XPSIM
    return SELVARA_XPSIM;
#else
    return {};
#endif
}

bool HasWindowsBuild()
{
#ifdef SELVARA_WINE_RUN
    return true;
#else
    return false;
#endif
}

RunResult RunWindowsProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                            std::chrono::seconds timeout, const WinePlace* place)
{
#ifdef SELVARA_WINE_RUN
    std::vector<std::string> all;
    if (place != nullptr) {
        // The runner takes either an existing prefix or --fresh with the template, then the
        // program and its arguments.
        all = {place->prefix.string(), program.string()};
    } else {
        all = {"--fresh", SELVARA_WINE_TEMPLATE, program.string()};
    }
    all.insert(all.end(), args.begin(), args.end());
    if (place == nullptr || place->display.empty())
        return RunProgram(SELVARA_WINE_RUN, all, timeout);
    // env sets DISPLAY for the child alone and leaves the test's own environment as it was. With
    // display ":5" the arguments become DISPLAY=:5, the runner, the prefix, the program and the
    // rest.
    all.insert(all.begin(), {"DISPLAY=" + place->display, SELVARA_WINE_RUN});
    return RunProgram("/usr/bin/env", all, timeout);
#else
    (void)program;
    (void)args;
    (void)timeout;
    (void)place;
    throw std::runtime_error("this build has no Windows leg");
#endif
}

RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     std::chrono::seconds timeout)
{
    // argv points into these strings, so the list must be complete before the first pointer is
    // taken and must outlive execv. Building it before the fork also leaves the child nothing to
    // allocate.
    std::vector<std::string> argvStore{program.string()};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    Pipe out;
    Pipe err;
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        // A process group of its own, so that a timeout ends whatever the program started too;
        // no input, so that nothing it runs waits for a terminal it does not own.
        ::setpgid(0, 0);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) {
            ::dup2(nothing, STDIN_FILENO);
            ::close(nothing);
        }
        ::dup2(out.writeEnd(), STDOUT_FILENO);
        ::dup2(err.writeEnd(), STDERR_FILENO);
        ::close(out.readEnd());
        ::close(err.readEnd());
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(child, child);  // also here, so that it holds before a timeout can come
    // The parent must give up its write ends, or the pipes would never report the end of the
    // stream and each run would last until its timeout.
    out.closeWrite();
    err.closeWrite();

    RunResult result;
    // A fixed moment, so output does not extend the time: with 120 seconds allowed and output
    // after 50, the next poll waits 70 at most.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::array<pollfd, 2> fds{{{out.readEnd(), POLLIN, 0}, {err.readEnd(), POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // A child still running is killed by signal 9 and so gets exit code 137 (128 + 9);
            // what was read up to here stays in the result.
            result.timedOut = true;
            ::kill(-child, SIGKILL);
            break;
        }
        if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up is read like data, because bytes may still be waiting in the pipe after
            // the writer has gone.
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            if (!Drain(fds[i].fd, *sinks[i])) {
                // poll skips negative descriptors, so the finished stream drops out while fds and
                // sinks keep matching indexes. The Pipe object still closes the real descriptor.
                fds[i].fd = -1;
                --open;
            }
        }
    }

    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status);
    return result;
}

RunResult RunXpsim(const std::filesystem::path& xplaneRoot, const std::vector<std::string>& args,
                   std::chrono::seconds timeout, Build build, const WinePlace* place)
{
    std::vector<std::string> all{"--root", xplaneRoot.string()};
    all.insert(all.end(), args.begin(), args.end());
    if (build == Build::Windows)
        return RunWindowsProgram(XpsimPath(build), all, timeout, place);
    return RunProgram(XpsimPath(), all, timeout);
}

RunResult RunXpsimThrough(const std::vector<std::string>& command, const std::filesystem::path& xplaneRoot,
                          const std::vector<std::string>& args, std::chrono::seconds timeout)
{
    if (command.empty())
        return RunXpsim(xplaneRoot, args, timeout);
    // The command's first word becomes the program and the rest go before xpsim: {a, b} runs a
    // with b, xpsim, --root, the folder, then args. execv searches no PATH, so the first word must
    // be a path.
    std::vector<std::string> all(command.begin() + 1, command.end());
    all.insert(all.end(), {XpsimPath().string(), "--root", xplaneRoot.string()});
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(command.front(), all, timeout);
}

std::vector<std::string> ScenarioArgs(const std::filesystem::path& xplaneRoot, const std::string& scenario)
{
    const std::filesystem::path file = xplaneRoot / "scenario.txt";
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a run opens the file. A second scenario in the same root replaces the first.
    std::ofstream(file) << scenario;
    return {"--scenario", file.string()};
}

std::optional<BenchRow> FindBenchRow(const std::string& output, const std::string& pluginName)
{
    // The name goes into a regular expression, so characters with a meaning there get a backslash:
    // "A.B" becomes "A\.B" and does not match "AxB".
    std::string escaped;
    for (const char c : pluginName) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
        escaped += c;
    }
    // For "Selvara", the text "Selvara (#2)  600  12.5  40.1  0" gives 600 frames, a median of
    // 12.5, a 99th percentile of 40.1 and 0 allocations.
    const std::regex pattern(escaped + R"( \(#\d+\)\s+(\d+)\s+([\d.]+)\s+([\d.]+)\s+(\d+))");
    std::smatch row;
    if (!std::regex_search(output, row, pattern)) return std::nullopt;
    return BenchRow{std::stoi(row[1].str()), std::stod(row[2].str()), std::stod(row[3].str()), std::stoi(row[4].str()),
                    row[0].str()};
}

}  // namespace selvara_test
