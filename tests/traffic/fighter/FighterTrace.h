#pragma once
// The fighter as an xpsim trace shows it, frame by frame: the own aircraft, the fighter's TCAS
// target (the one with SSR mode 1) and its status datarefs.
#include <filesystem>
#include <string>
#include <vector>

struct FighterFrame {
    double t = 0.0;
    double ownLat = 0.0, ownLon = 0.0, ownElevM = 0.0, ownAglM = 0.0, ownTrackDeg = 0.0, ownGsMps = 0.0;
    bool targetSeen = false;  // the simulator's TCAS has the fighter as a target
    int targetModeS = 0;
    double lat = 0.0, lon = 0.0, eleM = 0.0;
    // quorl/status/fighter/...
    int active = 0, phase = 0;
    double rollDeg = 0.0, rangeNm = 0.0, headingDeg = 0.0, altitudeFt = 0.0, verticalSpeedFpm = 0.0;
    double timeToCpaSec = 0.0;
};

// The status datarefs ReadFighterTrace expects to be traced (--trace-dataref each).
const std::vector<std::string>& FighterTraceDatarefs();

std::vector<FighterFrame> ReadFighterTrace(const std::filesystem::path& trace);

// Offset (east, south in metres) of the fighter's TCAS target from the own aircraft.
struct Offset {
    double east = 0.0;
    double south = 0.0;
};
Offset FighterOffset(const FighterFrame& frame);
// Where the hold position lies from the own aircraft, for a direction relative to its track.
Offset HoldOffset(const FighterFrame& frame, double directionDeg, double distanceFt);
double Distance(const Offset& a, const Offset& b);
