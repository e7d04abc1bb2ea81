// xpsim's run: folder tree and log, plug-ins in and out, the frame loop.
#pragma once

#include "HostOptions.h"

namespace xpsim {

// Runs the whole session; returns the exit status (0 ok, 1 error). Errors go to
// stderr and Log.txt.
int RunHost(const HostOptions& options);

}  // namespace xpsim
