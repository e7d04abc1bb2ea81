#pragma once
// Running xpsim (or any program) as a child process and collecting what it printed.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace selvara_test {

// Which of the two builds a run uses: the Linux one, or the Windows one under Wine.
enum class Build { Linux, Windows };

// The build's xpsim; empty when the build has none.
std::filesystem::path XpsimPath(Build build = Build::Linux);
// Whether the build has the Windows leg (plug-in, xpsim.exe and a Wine prefix).
bool HasWindowsBuild();

struct RunResult {
    int exitCode = -1;  // 128 + signal number when a signal ended it
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs the program with the arguments (no shell) and waits for it; after the timeout it is
// killed with every process it started, and timedOut is set.
RunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                     std::chrono::seconds timeout = std::chrono::seconds(120));

// Where a Windows program runs under Wine: a Wine prefix, and the X display of its windows
// (empty: none, the program runs headless).
struct WinePlace {
    std::filesystem::path prefix;
    std::string display;
};

// A Windows program under Wine, in the given place or else headless in a copy of the build's
// template prefix of its own, removed after the run; paths in the arguments may be Linux paths
// (Wine's drive Z: is the root folder).
RunResult RunWindowsProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                            std::chrono::seconds timeout = std::chrono::seconds(120),
                            const WinePlace* place = nullptr);

// xpsim --root <root> followed by the arguments; the Windows build's in the given Wine place.
RunResult RunXpsim(const std::filesystem::path& xplaneRoot, const std::vector<std::string>& args,
                   std::chrono::seconds timeout = std::chrono::seconds(120), Build build = Build::Linux,
                   const WinePlace* place = nullptr);

// The same, started through a command that changes who runs it (see UnprivilegedCommand in
// Privileges.h); an empty command starts xpsim itself.
RunResult RunXpsimThrough(const std::vector<std::string>& command, const std::filesystem::path& xplaneRoot,
                          const std::vector<std::string>& args,
                          std::chrono::seconds timeout = std::chrono::seconds(120));

// The xpsim options that run a scenario of the given text, written into the X-Plane folder.
std::vector<std::string> ScenarioArgs(const std::filesystem::path& xplaneRoot, const std::string& scenario);

// One plug-in's row of xpsim --bench: frames, median and 99th percentile in microseconds,
// heap allocations in the second half. Empty when the output has no row for the plug-in.
struct BenchRow {
    int frames = 0;
    double medianUs = 0.0;
    double p99Us = 0.0;
    int allocations = 0;
    std::string text;  // the row as printed
};
std::optional<BenchRow> FindBenchRow(const std::string& output, const std::string& pluginName);

}  // namespace selvara_test
