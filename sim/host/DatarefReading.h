// A dataref's whole value through the plug-in API, as the trace records it and the wait step
// compares it: a number, a number array, or text up to its first NUL.
#pragma once

#include "model/TraceWriter.h"

namespace xpsim {

// 0 for a dataref that went away or has no type the host reads.
TraceValue ReadDataref(void* ref);

}  // namespace xpsim
