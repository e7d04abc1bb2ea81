// xpsim: the stand-in X-Plane.
#include "Host.h"
#include "HostOptions.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    try {
        const xpsim::HostOptions options = xpsim::ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(xpsim::HostHelp().c_str(), stdout);
            return 0;
        }
        return xpsim::RunHost(options);
    } catch (const xpsim::UsageError& e) {
        std::fprintf(stderr, "xpsim: %s (see xpsim --help)\n", e.what());
        return 1;
    }
}
