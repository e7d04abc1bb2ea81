// xpsim end to end: the probe and rival plug-ins loaded into the real executable, each test in
// an X-Plane folder of its own.
#include "support/TempXPlaneRoot.h"
#include "support/XpsimRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The bytes come back unchanged. A file that cannot be opened reads as an empty string, so a run
// that left no log or trace shows up as missing text in the checks, not as an exception.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// getline drops each newline, and a final newline adds no empty element. The size is therefore the
// number of trace records, and back() is the last record.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Position of each needle in the text, searched in order; fails at the first missing one.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& needles) {
    // The search resumes behind each match, so a needle listed twice needs two separate
    // occurrences in the text. The fatal assertion returns from this helper only; the calling test
    // goes on with its next check.
    std::size_t at = 0;
    for (const std::string& needle : needles) {
        const std::size_t found = text.find(needle, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << needle << "\n--- in ---\n" << text;
        at = found + needle.size();
    }
}

// The time in "xpsim: TCAS: <what> modeS=A00001 t=12.34".
double EventTime(const std::string& log, const std::string& what) {
    // Gives the first event only. The name goes into the pattern unescaped, so it must hold no
    // regex metacharacters. An event that never came gives -1, far outside the tolerance of the
    // time checks, so it fails them like a wrong time.
    std::smatch match;
    const std::regex pattern("TCAS: " + what + " modeS=A00001 t=([0-9.]+)");
    if (!std::regex_search(log, match, pattern)) return -1.0;
    return std::stod(match[1].str());
}

// What one run left behind, all of it copied after the program ended.
struct RunResult {
    int status = -1;
    std::string out, err, log;
    fs::path root;
};

// The fixture gives each test a fresh root, runs the executable in it through xpsim(), and
// collects exit status, output and log. Tests put their trace and scenario files in the same root.
class XpsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<selvara_test::TempXPlaneRoot>(
            std::string("xpsim-e2e-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        root = folder->path();
    }
    void TearDown() override {
        // A failed test leaves its folder, with log, trace and scenario, for inspection.
        if (HasFailure()) folder->keep();
    }

    // Runs the executable with --root first, then the test's own arguments. The log is read right
    // after the exit, so a result keeps its text when the same test starts another run in this
    // root.
    RunResult xpsim(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"--root", root.string()};
        all.insert(all.end(), args.begin(), args.end());
        const selvara_test::RunResult ran = selvara_test::RunProgram(XPSIM_EXE, all);
        RunResult run;
        // A run that was stopped for taking too long gets -1, which matches neither the 0 nor the
        // 1 that the tests expect.
        run.status = ran.timedOut ? -1 : ran.exitCode;
        run.out = ran.out;
        run.err = ran.err;
        run.log = ReadFile(root / "Log.txt");
        run.root = root;
        return run;
    }

    fs::path writeScenario(const std::string& text) const {
        const fs::path file = root / "scenario.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // xpsim starts. The file name is fixed: a second call in one test replaces the first
        // scenario, and further scenarios need names of their own.
        std::ofstream(file) << text;
        return file;
    }

    std::unique_ptr<selvara_test::TempXPlaneRoot> folder;
    fs::path root;
};

TEST_F(XpsimTest, ProbeFliesAHeadOnIntruderThroughTaAndRa) {
    const fs::path trace = root / "trace.jsonl";
    // The local frame's origin follows the aircraft every 3 km; the encounter must not notice.
    const RunResult run = xpsim({"--plugin", PROBE_XPL, "--seconds", "70", "--recenter-km", "3", "--trace",
                                 trace.string(), "--trace-dataref", "xpsim/probe/frames"});
    ASSERT_EQ(run.status, 0) << run.err;
    ExpectInOrder(run.log, {"Probe: GL context current: yes", "Probe: path " + fs::path(PROBE_XPL).string(),
                            "Probe: system path " + root.string() + "/", "Probe: world and local position agree: yes",
                            "Probe: holding the AI aircraft",
                            "TCAS: TA start modeS=A00001", "TCAS: RA start modeS=A00001",
                            "TCAS: RA end modeS=A00001", "TCAS: TA end modeS=A00001", "Probe: disabled",
                            "Probe: stopped after 4200 frames"});
    // Head-on at 250 kt each from 8 nm, level at 8000 ft (sensitivity level 5):
    // closure 257.2 m/s; the TA test (tau 40 s, DMOD 0.75 nm) passes at 10473 m, 16.9 s
    // after the start, the RA test (tau 25 s, DMOD 0.55 nm) at 6588 m, after 32.0 s.
    EXPECT_NE(run.log.find("xpsim: local frame origin moved to"), std::string::npos);
    // The ranges above follow from tau = (r - DMOD²/r) / closure. For the TA: DMOD is 1389 m, so
    // (10473 - 184) / 257.2 = 40 s. From 8 nm = 14816 m, the aircraft need (14816 - 10473) / 257.2
    // = 16.9 s to get there. A change of speed, distance or level in the encounter moves both
    // times.
    EXPECT_NEAR(EventTime(run.log, "TA start"), 16.9, 0.3);
    EXPECT_NEAR(EventTime(run.log, "RA start"), 32.0, 0.3);
    EXPECT_NE(run.out.find("xpsim: TCAS: RA start modeS=A00001"), std::string::npos);
    EXPECT_NE(run.out.find("ran 4200 frames (70.00 s at 60 fps), 1 plug-in(s), 1 TA and 1 RA"), std::string::npos);

    const std::vector<std::string> frames = Lines(ReadFile(trace));
    ASSERT_EQ(frames.size(), 4200u);
    // The last record already reads 4200, so the dataref is sampled after the plug-in has counted
    // that frame.
    EXPECT_NE(frames.back().find("\"datarefs\":{\"xpsim/probe/frames\":4200}"), std::string::npos) << frames.back();
    // Index 2400 is the record just after 40 s. The RA began at 32 s and the aircraft meet at
    // 14816 / 257.2 = 57.6 s, so the advisory must still be on here.
    const std::string& duringRa = frames[40 * 60];
    EXPECT_NE(duringRa.find("\"tcas_alert\":1"), std::string::npos) << duringRa;
    // The trace writes the mode-S id in decimal: 10485761 is the A00001 of the log.
    EXPECT_NE(duringRa.find("\"modeS\":10485761,\"level\":\"RA\""), std::string::npos) << duringRa;
    EXPECT_NE(frames.front().find("\"tcas_alert\":0"), std::string::npos);
}

TEST_F(XpsimTest, RivalTakesTheAircraftAndTheProbeGetsThemBack) {
    const fs::path scenario = writeScenario("# the rival competes for the AI aircraft\n"
                                            "5 rival grab\n"
                                            "6 rival ask\n"
                                            "10 rival release\n");
    const fs::path trace = root / "trace.jsonl";
    const RunResult run = xpsim({"--plugin", PROBE_XPL, "--plugin", RIVAL_XPL, "--scenario", scenario.string(),
                           "--seconds", "14", "--trace", trace.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // "Probe: holding the AI aircraft" stands first and last. As the search moves forward, the
    // last one is met only by a second line, written after the rival's release.
    ExpectInOrder(run.log, {"Probe: holding the AI aircraft", "Rival Traffic: AI aircraft held by Probe; waiting",
                            "Rival Traffic: asking Probe to release the AI aircraft",
                            "Probe: yielded the AI aircraft to Rival Traffic",
                            "Rival Traffic: AI aircraft available; trying again", "Rival Traffic: took the AI aircraft",
                            "Probe: AI aircraft refused", "Rival Traffic: released the AI aircraft",
                            "Probe: AI aircraft available again", "Probe: holding the AI aircraft"});
    // Only the holder's targets count: none while the rival holds the aircraft.
    const std::vector<std::string> frames = Lines(ReadFile(trace));
    ASSERT_EQ(frames.size(), 14u * 60u);
    // The first record is one frame after zero, so the record for time t has index t * 60 - 1: 4.0
    // s is index 239. A time below one frame would wrap the unsigned index.
    auto hasTarget = [&](double t) {
        return frames[static_cast<std::size_t>(t * 60) - 1].find("\"modeS\":10485761") != std::string::npos;
    };
    // The three times lie before the grab at 5 s, between the ask at 6 s and the release at 10 s,
    // and after the release.
    EXPECT_TRUE(hasTarget(4.0));
    EXPECT_FALSE(hasTarget(8.0));
    EXPECT_TRUE(hasTarget(12.0));
}

// A slot emptied as the kit empties it (mode-S id 0) is gone from the frame it was emptied
// in: the trace lists the targets the TCAS model was given.
TEST_F(XpsimTest, AnEmptiedSlotIsNoTargetFromItsFrameOn) {
    const fs::path trace = root / "trace.jsonl";
    const RunResult run = xpsim({"--plugin", PROBE_XPL, "--fps", "10", "--seconds", "2", "--command",
                                 "xpsim/probe/clear@1", "--trace", trace.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.log.find("Probe: cleared the intruder's slot at frame 10"), std::string::npos) << run.log;
    const std::vector<std::string> frames = Lines(ReadFile(trace));
    ASSERT_EQ(frames.size(), 20u);
    const std::regex time("^\\{\"t\":([0-9.]+),");
    for (const std::string& frame : frames) {
        std::smatch match;
        ASSERT_TRUE(std::regex_search(frame, match, time)) << frame;
        // At 10 fps the command at 1 s falls in frame 10. The small margin keeps that frame on the
        // emptied side should its printed time parse a hair below 1.
        const bool emptied = std::stod(match[1].str()) >= 1.0 - 1e-9;
        const bool listed = frame.find("\"targets\":[{\"slot\":1,\"modeS\":10485761,") != std::string::npos;
        // Comparing the two flags checks both directions: frames 1 to 9 must list the intruder,
        // and frames 10 to 20 must not.
        EXPECT_EQ(listed, !emptied) << frame;
        if (emptied) {
            // An empty list also rules out an entry that stays behind with id 0.
            EXPECT_NE(frame.find("\"targets\":[]"), std::string::npos) << frame;
        }
    }
    EXPECT_EQ(run.log.find("modeS=000000"), std::string::npos) << run.log;
}

// Each log line is traced with the frame in which it was written: the probe's line of frame
// 10 only there, and xpsim's own line of the command at 1 s in the same frame.
TEST_F(XpsimTest, TraceCarriesEachLogLineInItsFrame) {
    const fs::path trace = root / "trace.jsonl";
    const RunResult run = xpsim({"--plugin", PROBE_XPL, "--fps", "10", "--seconds", "2", "--command",
                                 "xpsim/probe/clear@1", "--trace", trace.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> frames = Lines(ReadFile(trace));
    ASSERT_EQ(frames.size(), 20u);
    // The JSON quotes belong to the needle, so the traced string must be exactly this line, with
    // nothing before or after it.
    const std::string probeLine = "\"Probe: cleared the intruder's slot at frame 10\"";
    const std::string commandLine = "\"xpsim: scenario --command xpsim/probe/clear@1\"";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Index 9 is frame 10, at 1.0 s. The comparisons below demand the line there and its
        // absence in the other 19 frames.
        const bool tenth = i == 9;
        EXPECT_EQ(frames[i].find(probeLine) != std::string::npos, tenth) << frames[i];
        EXPECT_EQ(frames[i].find(commandLine) != std::string::npos, tenth) << frames[i];
    }
}

TEST_F(XpsimTest, SetAndCommandReachThePlugin) {
    const RunResult run = xpsim({"--plugin", PROBE_XPL, "--fps", "10", "--seconds", "2", "--set", "xpsim/probe/value=5",
                           "--command", "xpsim/probe/ping@1"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A one-shot command begins (phase 0) in its frame and ends (phase 2) in the next. No frame
    // lies between them, so the continue phase 1 must not appear.
    ExpectInOrder(run.log, {"Probe: value 5", "Probe: ping phase 0 at frame 10", "Probe: ping phase 2 at frame 11"});
    EXPECT_EQ(run.log.find("ping phase 1"), std::string::npos);
}

TEST_F(XpsimTest, AWaitHoldsTheLaterStepsWithTheClockStillUntilTheDatarefReadsItsValue) {
    // At 0.5 s the probe has seen 25 frames; the run then waits for its 60th with the clock
    // standing still, and the ping after the wait comes in the frame after that one.
    const fs::path trace = root / "trace.jsonl";
    // Both steps carry the same time, so only their order in the file puts the ping behind the
    // wait.
    const fs::path scenario = writeScenario("0.5 wait xpsim/probe/frames=60\n0.5 command xpsim/probe/ping\n");
    const RunResult run = xpsim({"--plugin", PROBE_XPL, "--fps", "50", "--seconds", "1", "--scenario",
                                 scenario.string(), "--trace", trace.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    // The newline after ":1" tells the line that starts the step from the later ":1 ends" line.
    ExpectInOrder(run.log, {"scenario " + scenario.string() + ":1\n",
                            "scenario " + scenario.string() + ":1 ends: xpsim/probe/frames reads 60",
                            "scenario " + scenario.string() + ":2\n", "Probe: ping phase 0 at frame 61"});
    EXPECT_NE(run.out.find("ran 50 frames (1.00 s at 50 fps)"), std::string::npos) << "held frames are not counted";
    // The trace has the counted frames only, each 20 ms after the one before.
    const std::vector<std::string> frames = Lines(ReadFile(trace));
    ASSERT_EQ(frames.size(), 50u);
    // Index 24 is frame 25, at 25 / 50 = 0.5 s. The 35 held frames that bring the probe from 25 to
    // 60 fall between this record and the next, yet the time moves on by 20 ms only.
    EXPECT_NE(frames[24].find("\"t\":0.5,"), std::string::npos) << frames[24];
    EXPECT_NE(frames[25].find("\"t\":0.52,"), std::string::npos) << frames[25];
}

TEST_F(XpsimTest, ErrorsExitNonZeroWithAClearMessage) {
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string err;  // expected on stderr
    };
    const fs::path bad = writeScenario("1 rival grab\n2 fly away\n");
    // These files need names other than scenario.txt, which holds the bad scenario until the loop
    // below has run.
    const fs::path neverMet = root / "never-met.txt";
    std::ofstream(neverMet) << "0.5 wait xpsim/probe/value=7 timeout=0.3\n";
    const fs::path noDataref = root / "no-dataref.txt";
    std::ofstream(noDataref) << "0.5 wait sim/none=1\n";
    const fs::path clipboard = root / "clipboard.txt";
    std::ofstream(clipboard) << "0.5 clipboard \"text\"\n";
    // The order matters: the run after the loop takes the "start returns 0" case by its index, 2.
    const std::vector<Case> cases = {
        {"bad scenario line", {"--scenario", bad.string()}, bad.string() + ":2: "},
        {"missing plug-in file", {"--plugin", (root / "none.xpl").string()}, "no plug-in file"},
        {"start returns 0",
         {"--plugin", PROBE_XPL, "--seconds", "1", "--without-dataref", "sim/flightmodel/position/y_agl"},
         "failed to start (XPluginStart returned 0)"},
        {"dataref to set is missing", {"--set", "sim/none=1"}, "--set sim/none: no dataref sim/none"},
        {"read-only dataref", {"--set", "sim/flightmodel/position/elevation=3"}, "is read-only"},
        {"rival not loaded", {"--command", "xpsim/rival/grab@0"}, "no command xpsim/rival/grab"},
        {"unknown flag", {"--fly"}, "unknown argument '--fly'"},
        {"bad own aircraft", {"--own", "lat=47,hdg=east"}, "--own hdg: 'east' is not a number"},
        {"wait never met",
         {"--plugin", PROBE_XPL, "--scenario", neverMet.string()},
         neverMet.string() + ":1: xpsim/probe/value still reads 0 after 0.3 s of waiting"},
        {"wait for a missing dataref", {"--scenario", noDataref.string()}, noDataref.string() + ":1: no dataref sim/none"},
        {"no system clipboard", {"--scenario", clipboard.string()}, "this xpsim has no system clipboard"},
    };
    for (const Case& c : cases) {
        // The runs share one root. Status 1 is demanded exactly, so a timeout, which gives -1,
        // does not pass as a reported error.
        const RunResult run = xpsim(c.args);
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.what << ": " << run.err;
    }
    // A plug-in that fails to start is reported, unloaded, and the run goes on.
    const RunResult failed = xpsim(cases[2].args);
    EXPECT_NE(failed.log.find("Probe: missing sim/flightmodel/position/y_agl"), std::string::npos);
    // One second at the default 60 fps. The loop has shown that this same run exits with 1, so
    // going on to the end does not hide the failed start.
    EXPECT_NE(failed.out.find("ran 60 frames"), std::string::npos);
    // The probe writes this line when an ordinary run ends, as the first test shows. After a
    // failed start it must not appear.
    EXPECT_EQ(failed.log.find("Probe: disabled"), std::string::npos);
}

}  // namespace
