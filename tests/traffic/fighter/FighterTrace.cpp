/*
 * Turns an xpsim trace into flat per-frame records and does the geometry the fighter tests measure
 * with. The reader copies the own aircraft's state, picks out the fighter's TCAS target and adds
 * its status datarefs, which are found only if the run was asked to trace the listed names.
 * Offsets are flat east and south metres from the own aircraft, so a measured position and the
 * wanted hold position can be compared directly.
 */
#include "FighterTrace.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "encounters/TraceReader.h"

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
// Holds for latitude; FighterOffset shrinks it by the cosine of the latitude for longitude.
constexpr double kMetresPerDegree = 111319.49079327357;
constexpr int kFighterSsrMode = 1;

// First element of a traced dataref; NaN when it was not traced.
double TracedValue(const encounter_test::TracedFrame& frame, std::string_view name)
{
    const auto it = frame.datarefs.find(name);
    if (it == frame.datarefs.end() || it->second.empty()) return std::numeric_limits<double>::quiet_NaN();
    return it->second.front();
}

}  // namespace

const std::vector<std::string>& FighterTraceDatarefs()
{
    static const std::vector<std::string> names = {
        "quorl/status/fighter/active",     "quorl/status/fighter/phase",       "quorl/status/fighter/roll_deg",
        "quorl/status/fighter/range_nm",   "quorl/status/fighter/heading_deg", "quorl/status/fighter/altitude_ft",
        "quorl/status/fighter/vertical_speed_fpm", "quorl/status/fighter/time_to_cpa_sec",
    };
    return names;
}

std::vector<FighterFrame> ReadFighterTrace(const std::filesystem::path& trace)
{
    std::vector<FighterFrame> frames;
    for (const encounter_test::TracedFrame& traced : encounter_test::ReadTrace(trace)) {
        FighterFrame f;
        f.t = traced.t;
        f.ownLat = traced.ownLat;
        f.ownLon = traced.ownLon;
        f.ownElevM = traced.ownElevM;
        f.ownAglM = traced.ownAglM;
        f.ownTrackDeg = traced.ownHpathDeg;
        f.ownGsMps = traced.ownGsMps;
        for (const encounter_test::TracedTarget& target : traced.targets) {
            // The first target with the fighter's SSR mode is taken. Without one, targetSeen stays
            // false and the position stays at zero, so callers check the flag first.
            if (target.ssrMode != kFighterSsrMode) continue;
            f.targetSeen = true;
            f.targetModeS = target.modeS;
            f.lat = target.lat;
            f.lon = target.lon;
            f.eleM = target.eleM;
            break;
        }
        f.active = static_cast<int>(TracedValue(traced, "quorl/status/fighter/active"));
        f.phase = static_cast<int>(TracedValue(traced, "quorl/status/fighter/phase"));
        f.rollDeg = TracedValue(traced, "quorl/status/fighter/roll_deg");
        f.rangeNm = TracedValue(traced, "quorl/status/fighter/range_nm");
        f.headingDeg = TracedValue(traced, "quorl/status/fighter/heading_deg");
        f.altitudeFt = TracedValue(traced, "quorl/status/fighter/altitude_ft");
        f.verticalSpeedFpm = TracedValue(traced, "quorl/status/fighter/vertical_speed_fpm");
        f.timeToCpaSec = TracedValue(traced, "quorl/status/fighter/time_to_cpa_sec");
        frames.push_back(f);
    }
    return frames;
}

Offset FighterOffset(const FighterFrame& f)
{
    // At 60 degrees north, a fighter 0.01 degrees of longitude to the west gives 0.5 * 111319.49 *
    // -0.01, about -557 m east. South is positive, hence the negated latitude.
    return {std::cos(f.ownLat * kDegToRad) * kMetresPerDegree * (f.lon - f.ownLon),
            -kMetresPerDegree * (f.lat - f.ownLat)};
}

Offset HoldOffset(const FighterFrame& f, double directionDeg, double distanceFt)
{
    // Track 90 plus direction 315 is 405, the same as 45 degrees. At 500 ft, or 152.4 m, that
    // gives about 107.8 m east and -107.8 m south.
    const double bearing = (f.ownTrackDeg + directionDeg) * kDegToRad;
    const double distance = distanceFt * 0.3048;
    return {std::sin(bearing) * distance, -std::cos(bearing) * distance};
}

double Distance(const Offset& a, const Offset& b)
{
    return std::hypot(a.east - b.east, a.south - b.south);
}
