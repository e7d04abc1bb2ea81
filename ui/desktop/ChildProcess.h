// Starting a desktop program from a worker thread, POSIX form (Linux and macOS bodies):
// always an argument vector, never a shell; standard error discarded; every descriptor
// made here is close-on-exec, so no other child inherits it; the child is always waited
// for, so none is left as a zombie in the simulator process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace DesktopPlatform {

// Result of a program that could not be started.
constexpr int kNotStarted = -1;

// Runs the program (argv[0], searched on PATH) with standard input from /dev/null and
// reads its standard output to the end, then waits for it. "" when it cannot be started,
// ends with a non-zero status or prints more than kMaxCapture bytes; otherwise the output
// without the carriage returns and line feeds at its end.
std::string RunCommandCapture(const std::vector<std::string>& argv);
constexpr std::size_t kMaxCapture = 1 << 20;

// Runs the program with standard output discarded and, when `input` is given, writes it
// to the program's standard input and closes it (else standard input is /dev/null); waits
// for the program. Returns its exit status, 128 + the signal that ended it, or kNotStarted.
int RunProgram(const std::vector<std::string>& argv, const std::string* input = nullptr);

}  // namespace DesktopPlatform
