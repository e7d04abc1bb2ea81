#pragma once
// Reading xpsim's --trace file (JSON Lines, one object a frame) into the few values the
// encounter, engine and fighter tests measure with: the own aircraft, the TCAS targets, the
// advisories, the drawn object instances and the traced datarefs.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace encounter_test {

struct TracedTarget {
    int modeS = 0;
    int ssrMode = 0;
    double x = 0.0, y = 0.0, z = 0.0;  // local metres
    double eleM = 0.0;                 // MSL
    double lat = 0.0, lon = 0.0;
    int slot = 0;  // the TCAS slot it is in
};

struct TracedInstance {
    std::string object;  // the OBJ8 file
    double x = 0.0, y = 0.0, z = 0.0;
    double heading = 0.0, pitch = 0.0, roll = 0.0;
    std::vector<double> values;  // in the kit's DR_NAMES order
};

struct TracedFrame {
    double t = 0.0;
    double ownX = 0.0, ownY = 0.0, ownZ = 0.0;
    double ownLat = 0.0, ownLon = 0.0;
    double ownElevM = 0.0;
    double ownAglM = 0.0;
    double ownGsMps = 0.0;
    double ownHpathDeg = 0.0;
    double ownPsiDeg = 0.0;
    int tcasAlert = 0;
    std::vector<TracedTarget> targets;
    std::map<int, std::string> advisories;  // mode-S id -> "TA" or "RA"
    std::vector<TracedInstance> instances;
    std::map<std::string, std::vector<double>, std::less<>> datarefs;  // scalars as one element

    const TracedTarget* target(int modeS) const;
};

// Throws std::runtime_error naming the line that is not a trace frame.
std::vector<TracedFrame> ParseTrace(std::string_view text);
std::vector<TracedFrame> ReadTrace(const std::filesystem::path& file);

}  // namespace encounter_test
