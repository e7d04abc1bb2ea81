// xpsim's command line: options parsed, help printed or the session run.
#pragma once

namespace xpsim {

// Returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace xpsim
