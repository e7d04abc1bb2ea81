#pragma once
// Running xpsim (or any program) as a child process and collecting what it printed.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace selvara_test {

// The build's xpsim; empty when the build has none.
std::filesystem::path XpsimPath();

struct RunResult {
    int exitCode = -1;  // 128 + signal number when a signal ended it
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (no shell) and waits for it; after the timeout it is
// killed and timedOut is set.
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     std::chrono::seconds timeout = std::chrono::seconds(120));

// xpsim --root <root> followed by the arguments.
RunResult RunXpsim(const std::filesystem::path& xplaneRoot, const std::vector<std::string>& args,
                   std::chrono::seconds timeout = std::chrono::seconds(120));

}  // namespace selvara_test
