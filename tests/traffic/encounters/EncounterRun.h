#pragma once
// One encounter flown end to end: the built plug-in installed into a fresh X-Plane folder with
// the kit's resources and our test CSL package, xpsim run with a scenario and a trace, and
// what the stand-in's TCAS and trace show about each intruder.
#include <optional>
#include <string>
#include <vector>

#include "TraceReader.h"
#include "support/XpsimRun.h"

namespace encounter_test {

// How closely a flown encounter meets its settings.
inline constexpr double kRangeToleranceFt = 300.0;
inline constexpr double kVerticalToleranceFt = 100.0;
inline constexpr double kTimingToleranceSec = 2.0;

struct EncounterSetup {
    std::string name;         // names the temporary X-Plane folder
    std::string own = "";     // xpsim --own, e.g. "alt_ft=3000,gs_kt=250"
    double seconds = 200.0;
    double fps = 30.0;
    std::string scenario;     // scenario file text
    std::vector<std::string> traceDatarefs;
    selvara_test::Build build = selvara_test::Build::Linux;  // which plug-in and xpsim fly it
};

// What the plug-in's spawn line says about one spawn.
struct PlannedSpawn {
    int intruder = 0;
    std::string reason;
    double meetTimeSec = 0.0;  // t_meet, whole seconds
    double dwellSec = 0.0;
};

struct EncounterRun {
    // The plug-in spawned the intruder one frame before the trace first shows it.
    double spawnTime(int modeS) const;

    int exitCode = -1;
    std::string out;  // xpsim's and the plug-in's console
    std::string log;  // the run's Log.txt
    std::vector<TracedFrame> frames;
    std::vector<PlannedSpawn> spawns;
    std::vector<int> intruderIds;  // mode-S ids of TA/RA-capable targets, in order of appearance
};

EncounterRun FlyEncounter(const EncounterSetup& setup);

// A scenario line that sets element 0 (intruder 1) of quorl/config/<name> at 0 s.
std::string SetFirst(const std::string& name, double value);
// Intruder 1 with the given settings lines, switched on at 1 s, then the scenario lines `then`
// (own aircraft manoeuvres, timed from 1 s on).
EncounterSetup IntruderOne(const std::string& name, const std::string& own, double seconds,
                           const std::string& settings, const std::string& then = "");

// The mode-S ids of the traced TA/RA-capable targets (TCAS mode 7), in order of appearance.
std::vector<int> IntruderIds(const std::vector<TracedFrame>& frames);

// A worked scenario of sim/scenarios: its text, and the xpsim options its "# xpsim:" lines
// name (--own, and --seconds as a minimum over `seconds`).
EncounterSetup ScenarioSetup(const std::string& fileName, double seconds = 60.0);

// One intruder's encounter as the trace and the stand-in's TCAS saw it.
struct Observed {
    int modeS = 0;
    double firstT = 0.0, lastT = 0.0;
    double cpaT = 0.0;
    double cpaRangeFt = 0.0;
    double cpaVerticalFt = 0.0;  // intruder above own, at the closest point
    std::optional<double> taStart, raStart;
    std::optional<double> taEnd, raEnd;  // first end after the first start
    int raStarts = 0;
};

Observed Observe(const std::vector<TracedFrame>& frames, int modeS);

// The closest approach found between frames as well: from one traced frame to the next both
// aircraft fly straight, so their relative position moves along a line.
struct Pass {
    double t = 0.0;
    double rangeFt = 0.0;
    double verticalFt = 0.0;  // intruder above own
};
Pass ClosestPass(const std::vector<TracedFrame>& frames, int modeS);

// The intruder's climb rate between two times (ft/min), from its traced altitude.
double VerticalSpeedFpm(const std::vector<TracedFrame>& frames, int modeS, double from, double to);
// The fastest climb or descent over one second within `seconds` after `from`, in ft/min.
double FastestVerticalFpm(const std::vector<TracedFrame>& frames, int modeS, double from, double seconds);
// Where a spawn's plan puts the closest approach: its time to meet and the dwell a stretched
// TA-to-RA interval adds, from the spawn of the intruder with that mode-S id on.
double PlannedCpaTime(const EncounterRun& run, int modeS, const PlannedSpawn& plan);
// Own altitude minus intruder altitude at a time, in feet.
double OwnAboveIntruderFt(const std::vector<TracedFrame>& frames, int modeS, double t);

}  // namespace encounter_test
