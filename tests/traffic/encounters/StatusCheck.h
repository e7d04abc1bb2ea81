#pragma once
// The plug-in's live status datarefs of one aircraft, checked frame by frame while it flies
// against what the trace shows of its TCAS target and of the own aircraft: position, height,
// speed, heading, climb, range, vertical separation, time to the closest approach, roll, the
// sense of its climb, and the simulator's TCAS alert.
#include <string>
#include <vector>

#include "TraceReader.h"

namespace encounter_test {

struct StatusSource {
    bool fighter = false;  // quorl/status/fighter/... scalars, else element `slot` of quorl/status/...
    int slot = 0;          // 0-based intruder slot
};

// The datarefs a run must trace (--trace-dataref each) for CheckStatus.
std::vector<std::string> StatusTraceDatarefs(bool fighter);

// One line per disagreement, "t=12.3 altitude_ft: 8012 published, 8000 in the trace"; empty
// when every value follows the trace. Frames where the target is not in the trace, or is not in
// the one before, are skipped; `checked` counts the frames compared.
std::vector<std::string> CheckStatus(const std::vector<TracedFrame>& frames, int modeS, const StatusSource& source,
                                     int* checked = nullptr);

}  // namespace encounter_test
