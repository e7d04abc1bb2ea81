/*
 * Flies a scripted encounter in xpsim with the plug-in installed and turns its trace and console
 * into figures a test can compare with the settings. IntruderOne and ScenarioSetup build a setup,
 * FlyEncounter runs it and fills an EncounterRun, and the measuring functions then walk that run's
 * frames by mode-S id. The frames hold metres; the results are converted to feet and feet per
 * minute. Looking up an id the trace does not contain throws instead of returning zeros, so a
 * missing intruder cannot pass for a measured one.
 */
#include "EncounterRun.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/PluginInstall.h"
#include "support/TempXPlaneRoot.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace encounter_test {
namespace {

constexpr double kMetresPerFoot = 0.3048;

void WriteText(const std::filesystem::path& file, const std::string& text)
{
    // Binary mode keeps the scenario's line ends as they are. A failed open also leaves the stream
    // in a failed state, so the one check after the write covers both.
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string Number(double value)
{
    // Gives six decimals and no exponent: 30.0 becomes "30.000000".
    return std::to_string(value);
}

std::vector<PlannedSpawn> SpawnsIn(const std::string& out)
{
    static const std::regex spawn(
        R"(TCASTraffic: target (\d+) spawn \(([^)]*)\) .* t_meet=(-?\d+)s extra_dwell=(-?\d+)s)");
    std::vector<PlannedSpawn> spawns;
    for (const std::string& line : selvara_test::LinesContaining(out, "TCASTraffic: target ")) {
        std::smatch m;
        // Other target lines share the prefix, so those without the full spawn pattern are
        // skipped. The result keeps the order of the console.
        if (!std::regex_search(line, m, spawn)) continue;
        spawns.push_back({std::stoi(m[1]), m[2], std::stod(m[3]), std::stod(m[4])});
    }
    return spawns;
}

// Takes the first frame at or after t; the 1e-9 absorbs rounding in t. If the intruder is absent
// from that frame, the search goes on to the next one that has it, so the altitude may be from
// later than t.
double AltitudeAt(const std::vector<TracedFrame>& frames, int modeS, double t, bool own)
{
    for (const TracedFrame& frame : frames) {
        if (frame.t + 1e-9 < t) continue;
        if (own) return frame.ownElevM;
        if (const TracedTarget* target = frame.target(modeS)) return target->eleM;
    }
    throw std::runtime_error("no trace frame at t=" + Number(t));
}

}  // namespace

std::vector<int> IntruderIds(const std::vector<TracedFrame>& frames)
{
    std::vector<int> ids;
    for (const TracedFrame& frame : frames) {
        for (const TracedTarget& target : frame.targets) {
            if (target.ssrMode != 7) continue;
            // Searching the list before adding drops repeats and keeps the order of first
            // appearance, which a set would lose.
            if (std::find(ids.begin(), ids.end(), target.modeS) == ids.end()) ids.push_back(target.modeS);
        }
    }
    return ids;
}

EncounterRun FlyEncounter(const EncounterSetup& setup)
{
    // The scenario, trace and log lie under this folder, so root has to outlive the run and the
    // reads that follow it.
    selvara_test::TempXPlaneRoot root("encounter-" + setup.name);
    selvara_test::InstallPlugin(root.path(), selvara_test::BuiltPluginInstall(setup.build));

    const std::filesystem::path scenario = root.path() / "scenario.txt";
    const std::filesystem::path trace = root.path() / "trace.jsonl";
    WriteText(scenario, setup.scenario);
    std::vector<std::string> args = {"--seconds", Number(setup.seconds), "--fps", Number(setup.fps),
                                     "--scenario", scenario.string(), "--trace", trace.string()};
    if (!setup.own.empty()) {
        args.push_back("--own");
        args.push_back(setup.own);
    }
    for (const std::string& name : setup.traceDatarefs) {
        args.push_back("--trace-dataref");
        args.push_back(name);
    }

    const selvara_test::RunResult result = selvara_test::RunXpsim(root.path(), args, std::chrono::seconds(300), setup.build);
    EncounterRun run;
    // The exit code is stored, not judged, so a caller that needs a clean exit has to check it.
    run.exitCode = result.exitCode;
    run.out = result.out + result.err;
    run.log = selvara_test::ReadFile(root.logTxt());
    run.frames = ReadTrace(trace);
    // Parsed from standard output alone, while run.out holds the error output as well.
    run.spawns = SpawnsIn(result.out);
    run.intruderIds = IntruderIds(run.frames);
    return run;
}

std::string SetFirst(const std::string& name, double value)
{
    // The closing line break lets several of these be joined into one settings text.
    return "0 set quorl/config/" + name + "[0]=" + Number(value) + "\n";
}

EncounterSetup IntruderOne(const std::string& name, const std::string& own, double seconds,
                           const std::string& settings, const std::string& then)
{
    EncounterSetup setup;
    setup.name = name;
    setup.own = own;
    setup.seconds = seconds;
    // The settings stand directly before the activate line, so they must be empty or end with a
    // line break.
    setup.scenario = settings + "1 command quorl/intruder/1/activate\n" + then;
    return setup;
}

EncounterSetup ScenarioSetup(const std::string& fileName, double seconds)
{
    const std::filesystem::path file = std::filesystem::path(SELVARA_SOURCE_DIR) / "sim" / "scenarios" / fileName;
    EncounterSetup setup;
    setup.name = file.stem().string();
    setup.scenario = selvara_test::ReadFile(file);
    // An empty text counts as a missing file, or the run would go on with no scenario at all.
    if (setup.scenario.empty()) throw std::runtime_error("no scenario " + file.string());
    setup.seconds = seconds;
    for (const std::string& line : selvara_test::Lines(setup.scenario)) {
        static const std::string header = "# xpsim: ";
        if (line.rfind(header, 0) != 0) continue;
        std::istringstream words(line.substr(header.size()));
        std::string option, value;
        // Reads option and value in pairs, so a value cannot contain spaces. Unknown options are
        // skipped together with their value.
        while (words >> option >> value) {
            if (option == "--own") setup.own = value;
            // With 60 s asked for, a header of 200 gives 200 and a header of 30 leaves 60.
            if (option == "--seconds") setup.seconds = std::max(setup.seconds, std::stod(value));
        }
    }
    return setup;
}

double EncounterRun::spawnTime(int modeS) const
{
    const double firstSeen = Observe(frames, modeS).firstT;
    // Takes the first frame interval as the interval of the whole trace: at 30 fps, first seen at
    // 2.000 s means spawned at 1.967 s. A trace of one frame has no interval, so the first
    // sighting stands.
    return frames.size() > 1 ? firstSeen - (frames[1].t - frames[0].t) : firstSeen;
}

// Compares each frame's advisory with the one before to find where it starts and ends. The levels
// none, TA, RA, TA, RA, none give a TA from frame 2 to 6, a first RA from frame 3 to 4, and
// raStarts 2. An advisory still on at the last sighting leaves its end empty.
Observed Observe(const std::vector<TracedFrame>& frames, int modeS)
{
    Observed seen;
    seen.modeS = modeS;
    double best = std::numeric_limits<double>::infinity();
    bool first = true;
    std::string previous;
    for (const TracedFrame& frame : frames) {
        const TracedTarget* target = frame.target(modeS);
        // A frame without the intruder leaves previous untouched, so a gap in the trace does not
        // end an advisory.
        if (!target) continue;
        if (first) seen.firstT = frame.t;
        first = false;
        seen.lastT = frame.t;
        // Horizontal range; the height difference is reported separately and does not decide the
        // closest point.
        const double range = std::hypot(target->x - frame.ownX, target->z - frame.ownZ);
        if (range < best) {
            best = range;
            seen.cpaT = frame.t;
            seen.cpaRangeFt = range / kMetresPerFoot;
            seen.cpaVerticalFt = (target->eleM - frame.ownElevM) / kMetresPerFoot;
        }
        const auto it = frame.advisories.find(modeS);
        const std::string level = it == frame.advisories.end() ? "" : it->second;
        // An RA counts as a TA too, so going from TA to RA does not end the TA, and an RA without
        // a TA before it still sets taStart.
        const bool ta = !level.empty();
        const bool ra = level == "RA";
        const bool wasTa = !previous.empty();
        const bool wasRa = previous == "RA";
        if (ta && !wasTa && !seen.taStart) seen.taStart = frame.t;
        if (!ta && wasTa && seen.taStart && !seen.taEnd) seen.taEnd = frame.t;
        if (ra && !wasRa) {
            ++seen.raStarts;
            if (!seen.raStart) seen.raStart = frame.t;
        }
        if (!ra && wasRa && seen.raStart && !seen.raEnd) seen.raEnd = frame.t;
        previous = level;
    }
    if (first) throw std::runtime_error("mode-S id " + std::to_string(modeS) + " never appears in the trace");
    return seen;
}

Pass ClosestPass(const std::vector<TracedFrame>& frames, int modeS)
{
    struct Relative {
        double t, x, z, up;
    };
    std::vector<Relative> track;
    for (const TracedFrame& frame : frames) {
        if (const TracedTarget* target = frame.target(modeS)) {
            track.push_back({frame.t, target->x - frame.ownX, target->z - frame.ownZ, target->eleM - frame.ownElevM});
        }
    }
    if (track.empty()) throw std::runtime_error("mode-S id " + std::to_string(modeS) + " never appears in the trace");
    // Starting from the first sample gives an answer even if the intruder was seen in a single
    // frame.
    Pass best{track.front().t, std::hypot(track.front().x, track.front().z) / kMetresPerFoot,
              track.front().up / kMetresPerFoot};
    for (std::size_t i = 1; i < track.size(); ++i) {
        const Relative& a = track[i - 1];
        const Relative& b = track[i];
        const double ex = b.x - a.x, ez = b.z - a.z;
        const double span = ex * ex + ez * ez;
        // The fraction of the step at which the line from a to b comes nearest the own aircraft,
        // held within the step. From (-100, 300) to (300, 300) m it is 40000 / 160000 = 0.25, the
        // point (0, 300): 300 m, where the two frames show 316 and 424 m. With no relative
        // movement the span is zero, and a itself is used.
        const double f = span > 0.0 ? std::clamp(-(a.x * ex + a.z * ez) / span, 0.0, 1.0) : 0.0;
        const double rangeFt = std::hypot(a.x + f * ex, a.z + f * ez) / kMetresPerFoot;
        if (rangeFt < best.rangeFt) best = {a.t + f * (b.t - a.t), rangeFt, (a.up + f * (b.up - a.up)) / kMetresPerFoot};
    }
    return best;
}

double VerticalSpeedFpm(const std::vector<TracedFrame>& frames, int modeS, double from, double to)
{
    const double climbM = AltitudeAt(frames, modeS, to, false) - AltitudeAt(frames, modeS, from, false);
    // A climb of 5.08 m in 2 s is 16.67 ft, or 500 ft/min. The two times must differ, as their
    // distance is the divisor.
    return climbM / kMetresPerFoot / (to - from) * 60.0;
}

double FastestVerticalFpm(const std::vector<TracedFrame>& frames, int modeS, double from, double seconds)
{
    double fastest = 0.0;
    // One-second windows start every quarter second. From 10 over 2 s, the last starts at 11.75
    // and ends at 12.75, so the trace must reach that far or AltitudeAt throws.
    for (double t = from; t < from + seconds; t += 0.25) {
        const double fpm = VerticalSpeedFpm(frames, modeS, t, t + 1.0);
        // Compared by size but kept with its sign, so a descent comes back negative.
        if (std::fabs(fpm) > std::fabs(fastest)) fastest = fpm;
    }
    return fastest;
}

double PlannedCpaTime(const EncounterRun& run, int modeS, const PlannedSpawn& plan)
{
    // Spawned at 1 s with 80 s to meet and 10 s of dwell gives 91 s. The plan carries an intruder
    // number, not a mode-S id, so the caller must pair the two.
    return run.spawnTime(modeS) + plan.meetTimeSec + plan.dwellSec;
}

double OwnAboveIntruderFt(const std::vector<TracedFrame>& frames, int modeS, double t)
{
    // Positive with the own aircraft above, the opposite sign to cpaVerticalFt and verticalFt.
    return (AltitudeAt(frames, modeS, t, true) - AltitudeAt(frames, modeS, t, false)) / kMetresPerFoot;
}

}  // namespace encounter_test
