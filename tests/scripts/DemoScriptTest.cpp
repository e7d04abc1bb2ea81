// Every scenario of sim/scenarios through scripts/demo.sh as `make demo SCENARIO=<name>` runs
// it: by its bare name, with nothing but the options in its own "# xpsim:" lines, for the
// length those give. The scenarios whose comment promises an outcome are held to it through
// the timeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/DemoRun.h"
#include "support/TestNames.h"
#include "support/TextFiles.h"

namespace {

namespace fs = std::filesystem;

// One file's globals are initialised in order of definition, so this path is ready before the
// suite registration further down, whose parameters come from ScenarioNames().
const fs::path kScenarios = fs::path(SELVARA_SOURCE_DIR) / "sim" / "scenarios";

// The folder is listed at run time, so a new .txt scenario becomes a test case without a change
// here. A folder that can't be opened makes directory_iterator throw.
std::vector<std::string> ScenarioNames()
{
    std::vector<std::string> names;
    // The stem drops folder and extension: head-on.txt gives "head-on", which is both the name
    // handed to the demo and the key looked up in Promises().
    for (const auto& entry : fs::directory_iterator(kScenarios))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    // directory_iterator promises no order; sorting keeps the order of the test cases the same on
    // every machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The run length the scenario's "# xpsim: ... --seconds N" asks for; empty without one.
std::string ScenarioSeconds(const std::string& name)
{
    std::ifstream in(kScenarios / (name + ".txt"));
    // Takes both "--seconds 20" and "--seconds=20", and captures the number alone.
    const std::regex seconds(R"(^# xpsim: .*--seconds[ =]([0-9.]+))");
    std::string found;
    std::smatch m;
    // There is no early exit, so the last matching line wins when several give a length. A file
    // that can't be opened yields no lines and so the empty string, which the test reports as a
    // missing run length.
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, seconds)) found = m[1];
    return found;
}

// What the scenario's comment says the run shows, as timeline lines in order, and what the
// timeline must not show (regular expressions both).
struct Promise {
    // Each pattern needs a timeline line of its own, after the line that met the pattern before
    // it; unrelated lines may stand between them.
    std::vector<std::string> lines;
    // Searched for in the whole output, wherever the text stands.
    std::vector<std::string> never;
};

// Keyed by the scenario's file stem. A scenario without an entry still runs and gets the general
// checks; an entry whose key matches no file is never looked up, so renaming a scenario means
// renaming its key too.
const std::map<std::string, Promise>& Promises()
{
    // Digit classes serve as tolerances: (19\.[5-9]|20\.\d) accepts 19.5 to 20.9 s. The two blanks
    // in "TA  " and "RA  " matter as well, since "TA  " does not match a "TA only" line.
    static const std::map<std::string, Promise> promises = {
        {"demo",
         {{R"(intruder 1 spawned .*, 300 kt, coming from 90 deg right  \[A00001\])", R"(TA  .* \[A00001\])",
           R"(RA  .* \[A00001\])", R"(COLLISION .* removes intruder 1 \[A00001\])",
           R"(in the last frame before the collision removed intruder 1)", R"(t=  18\d\.\d s  failures  )",
           R"(t=  18\d\.\d s  intruder 1 regenerated .*\[A00002\])"},
          {R"(closest approach   intruder 1 \[A00001\])"}}},
        {"head-on",
         {{R"(intruder 1 spawned .*coming from ahead  \[A00001\])", R"(TA  .* \[A00001\]  4\d\.\d s before closest)",
           R"(RA  .* \[A00001\]  .*, 2\d\.\d s before closest approach)",
           R"(closest approach   intruder 1 \[A00001\]: 0\.0\d nm .* apart, 500 ft above)"},
          {"COLLISION"}}},
        {"crossing-offset",
         {{R"(intruder 1 spawned .*350 kt, coming from 60 deg right)",
           R"(closest approach   intruder 1 \[A00001\]: 0\.25 nm \(1[45]\d\d ft\) apart, level)"},
          {"COLLISION"}}},
        {"ta-to-ra-20s",
         {{R"(TA  .* \[A00001\])", R"(stretching  .* \[A00001\] slows down)",
           R"(RA  .* \[A00001\]  (19\.[5-9]|20\.\d) s after its TA)", R"(closest approach   intruder 1 \[A00001\])"},
          {}}},
        {"ta-only",
         {{R"(TA  .* \[A00001\])", R"(TA only  .* \[A00001\] flies away vertically)",
           R"(clear of conflict  intruder 1 \[A00001\])"},
          {"RA  "}}},
        {"ra-reaction",
         {{R"(RA  .* \[A00001\])", R"(closest approach   intruder 1 \[A00001\]: .* apart, [1-9]\d+ ft (above|below))"},
          {"COLLISION"}}},
        {"collision",
         {{R"(COLLISION .* removes intruder 1 \[A00001\])",
           R"(in the last frame before the collision removed intruder 1)",
           R"(failures           20 of 20 failure datarefs set to 6)", R"(intruder 1 regenerated .*\[A00002\])"},
          {R"(closest approach   intruder 1 \[A00001\])"}}},
        {"manoeuvring",
         {{R"(scenario           turn hdg=100)", R"(scenario           climb vs_fpm=1500)",
           R"(scenario           speed kt=290)",
           R"(closest approach   intruder 1 \[A00001\]: 0\.16 nm \((9[5-9]\d|10[0-4]\d) ft\) apart, 500 ft above)"},
          {"COLLISION"}}},
        {"eight-intruders",
         {{R"(intruder 1 spawned)", R"(intruder 2 spawned)", R"(intruder 3 spawned)", R"(intruder 4 spawned)",
           R"(intruder 5 spawned)", R"(intruder 6 spawned)", R"(intruder 7 spawned)", R"(intruder 8 spawned)",
           R"(TA only            intruder 2 \[A00002\])",
           R"(COLLISION          the plug-in breaks the own aircraft and removes intruder 6 \[A00006\])"},
          {R"(t=    1\.0 s  intruder \d regenerated)", R"(COLLISION .* intruder [1-57-8] )"}}},
        {"fighter-intercept",
         {{R"(t=    1\.0 s  fighter spawned \(activated\): 1\.00 nm .*, behind)",
           R"(fighter at its hold position: 0\.0\d nm .*, 50 ft above)",
           R"(fighter rocks its wings: banks up to 1\d deg right and 1\d deg left over [34]\.\d s)",
           R"(t=   85\.0 s  fighter rocks its wings again, as asked: banks up to 1\d deg right and 1\d deg left)",
           R"(t=  100\.0 s  fighter switched off: it advances past the own aircraft)", R"(fighter breaks away)",
           R"(fighter gone \[A00001\])"},
          {"run ended"}}},
        {"fighter-low",
         {{R"(^Own aircraft at the start: 1000 ft)", R"(fighter spawned \(activated\))",
           R"(fighter switched off by its safety floor \(.*own aircraft 250 kt, 1\d\d ft above the ground\))",
           R"(t=   40\.0 s  fighter activation refused by its safety floor \(.*own aircraft 250 kt, 150 ft above)"},
          {"fighter at its hold position"}}},
        {"fighter-slow",
         {{R"(fighter spawned \(activated\))",
           R"(fighter switched off by its safety floor \(.*own aircraft 1[45]\d kt, 8000 ft above the ground\))",
           R"(t=   40\.0 s  fighter activation refused by its safety floor \(.*own aircraft 140 kt)"},
          {"fighter at its hold position"}}},
    };
    return promises;
}

// Timeline lines a scenario shows exactly once (regular expressions): an intruder's advisory
// told once although its tests sit on their thresholds for a while, a stretch told once.
const std::map<std::string, std::vector<std::string>>& OncePromises()
{
    // A scenario listed here needs an entry in Promises() too, because the test returns before
    // these counts when it finds none there. Patterns must be narrow enough to tell similar lines
    // apart: the colon in "rocks its wings: " keeps out "rocks its wings again, as asked: ".
    static const std::map<std::string, std::vector<std::string>> once = {
        {"eight-intruders",
         {R"(TA                 intruder 4 \[A00004\])", R"(clear of conflict  intruder 4 \[A00004\])",
          R"(stretching  .* intruder 1 \[A00001\] slows down)", R"(stretching  .* intruder 8 \[A00008\] slows down)"}},
        {"fighter-intercept", {R"(fighter rocks its wings: )", R"(fighter rocks its wings again, as asked: )"}},
    };
    return once;
}

class DemoScenario : public testing::TestWithParam<std::string> {};

TEST_P(DemoScenario, RunsByItsNameAsItsCommentSays)
{
    const std::string name = GetParam();
    selvara_test::TempXPlaneRoot root("demo-" + name);
    // The empty length leaves the run to the scenario's own --seconds, which the closing line is
    // compared with below.
    const selvara_test::RunResult run = selvara_test::RunDemo(root, "", name);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = selvara_test::Lines(run.out);
    // Two opening lines and the closing "ran" line; without this check the indexing below could
    // run past the end.
    ASSERT_GE(lines.size(), 3u) << run.out;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("xpsim --root ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Own aircraft at the start: ", 0), 0u) << run.out;
    const std::string seconds = ScenarioSeconds(name);
    // Must stop the test here, as std::stod throws on an empty string.
    ASSERT_FALSE(seconds.empty()) << name << " names no run length in its # xpsim: lines";
    const std::regex ran(R"(^ran \d+ frames \(([0-9.]+) s at )");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines.back(), m, ran)) << run.out;
    // Compared as numbers, because the texts may differ: "20" in the scenario equals "20.00" in
    // the closing line.
    EXPECT_DOUBLE_EQ(std::stod(m[1]), std::stod(seconds)) << run.out;
    // A small negative height rounded to zero would print as "-0 ft"; a real "-10 ft" does not
    // contain that text.
    EXPECT_EQ(run.out.find("-0 ft"), std::string::npos) << run.out;

    const auto promise = Promises().find(name);
    if (promise == Promises().end()) return;
    // Carried from pattern to pattern and never reset, which is what enforces the order.
    std::size_t at = 0;
    for (const std::string& pattern : promise->second.lines) {
        const std::regex wanted(pattern);
        while (at < lines.size() && !std::regex_search(lines[at], wanted)) ++at;
        // A line that appears only before the previous match counts as missing, hence the wording.
        ASSERT_LT(at, lines.size()) << "missing, or out of order: " << pattern << "\n" << run.out;
        // Steps past the matched line so that it can't satisfy the next pattern as well: after a
        // match at index 4 the search resumes at 5.
        ++at;
    }
    for (const std::string& pattern : promise->second.never)
        EXPECT_FALSE(std::regex_search(run.out, std::regex(pattern))) << "shows " << pattern << "\n" << run.out;
    const auto once = OncePromises().find(name);
    if (once == OncePromises().end()) return;
    for (const std::string& pattern : once->second) {
        const std::regex wanted(pattern);
        // Counts matching lines, so two matches within one line still count as one.
        const auto count = std::count_if(lines.begin(), lines.end(),
                                         [&](const std::string& line) { return std::regex_search(line, wanted); });
        EXPECT_EQ(count, 1) << pattern << "\n" << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DemoScenario, testing::ValuesIn(ScenarioNames()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique within the suite; a raw "head-on"
                             // would be refused for its hyphen.
                             return selvara_test::PhraseName(param.param);
                         });

// The length given to the demo wins over the scenario's own, shorter or longer.
TEST(DemoLength, SecondsGivenSetTheRunLength)
{
    for (const std::string seconds : {"20", "300"}) {
        SCOPED_TRACE(seconds);
        selvara_test::TempXPlaneRoot root("demo-length");
        // The name carries its extension here, unlike in the suite above, so this run also covers
        // that spelling.
        const selvara_test::RunResult run = selvara_test::RunDemo(root, seconds, "head-on.txt");
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("(" + seconds + ".00 s at 60 fps)"), std::string::npos) << run.out;
    }
}

// An unknown scenario names the ones there are.
TEST(DemoLength, UnknownScenarioListsTheKnownOnes)
{
    selvara_test::TempXPlaneRoot root("demo-unknown");
    const selvara_test::RunResult run = selvara_test::RunDemo(root, "", "no-such-scenario");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("demo: no scenario 'no-such-scenario'; the ones in sim/scenarios/ are: "), std::string::npos)
        << run.err;
    // The blanks on both sides make it match a whole name in the list, not part of a longer one.
    EXPECT_NE(run.err.find(" head-on "), std::string::npos) << run.err;
}

}  // namespace
