/*
 * Turns the arguments into a run and an exit status: 0 for help, 1 for a usage error, else
 * RunHost's result.
 */
#include "CommandLine.h"

#include "Host.h"
#include "HostOptions.h"

#include <cstdio>
#include <string>
#include <vector>

namespace xpsim {

int RunCommandLine(int argc, char** argv) {
    try {
        const HostOptions options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(HostHelp().c_str(), stdout);
            return 0;
        }
        return RunHost(options);
    } catch (const UsageError& e) {
        // Other exception types pass through to the caller.
        std::fprintf(stderr, "xpsim: %s (see xpsim --help)\n", e.what());
        return 1;
    }
}

}  // namespace xpsim
