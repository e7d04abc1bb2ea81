/*
 * Checks the scenario language from text to typed steps. Two tables drive most of it: valid lines
 * go through ParseOne and a check of the resulting action, faulty ones through ErrorOf and a
 * comparison with the whole message. The remaining tests cover what spans several lines or
 * sources: collected errors, the order of steps at equal times, steps merged in from the command
 * line, the example in the help text, and files on disk. Messages and step origins share the form
 * name:line, so the name handed to the parser turns up in the expected strings.
 */
#include "model/Scenario.h"
#include "model/ScenarioHelp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace xpsim {
namespace {

// Parses a line that must hold one step and returns a copy of its action, since the scenario ends
// with this call. The size check is not fatal; with no step at all, at(0) throws and ends the
// test. A parse error also leaves as an exception.
ScenarioAction ParseOne(const std::string& line) {
    const Scenario scenario = ParseScenario(line, "one.scn");
    EXPECT_EQ(scenario.steps().size(), 1u);
    return scenario.steps().at(0).action;
}

// Turns the outcome of a parse into text that can be compared.
std::string ErrorOf(std::string_view text) {
    try {
        ParseScenario(text, "bad.scn");
    } catch (const ScenarioError& e) {
        return e.what();
    }
    // No expected message reads like this, so faulty input that is accepted fails the comparison
    // and is shown as such.
    return "(no error)";
}

// A line and the check of its action. The checks fetch the action with std::get, which throws if
// the line was parsed into another type, so the type is tested along with the fields.
struct ValidCase {
    const char* line;
    std::function<void(const ScenarioAction&)> check;
};

TEST(ScenarioTest, ParsesEveryAction) {
    const ValidCase cases[] = {
        {"0 set sim/x=3.5",
         [](const ScenarioAction& a) {
             const auto& s = std::get<SetAction>(a);
             EXPECT_EQ(s.name, "sim/x");
             // No index is a state of its own, distinct from index 0.
             EXPECT_FALSE(s.index);
             EXPECT_EQ(std::get<double>(s.value), 3.5);
         }},
        {"0 set quorl/config/distance_nm[7]=-2e1",
         [](const ScenarioAction& a) {
             const auto& s = std::get<SetAction>(a);
             EXPECT_EQ(s.name, "quorl/config/distance_nm");
             EXPECT_EQ(s.index, 7u);
             // Exponents and signs are accepted in a value: -2e1 is -20. The index in brackets is
             // split off and does not stay in the name.
             EXPECT_EQ(std::get<double>(s.value), -20.0);
         }},
        {R"(0 set sim/tail="N1 \"#2\" \\ x")",
         [](const ScenarioAction& a) { EXPECT_EQ(std::get<std::string>(std::get<SetAction>(a).value), R"(N1 "#2" \ x)"); }},
        {R"(0 set sim/empty="")", [](const ScenarioAction& a) { EXPECT_EQ(std::get<std::string>(std::get<SetAction>(a).value), ""); }},
        {"0 command quorl/intruder/1/activate",
         [](const ScenarioAction& a) {
             const auto& c = std::get<CommandAction>(a);
             EXPECT_EQ(c.name, "quorl/intruder/1/activate");
             EXPECT_EQ(c.phase, CommandPhase::Once);
         }},
        {"0 command_begin sim/a", [](const ScenarioAction& a) { EXPECT_EQ(std::get<CommandAction>(a).phase, CommandPhase::Begin); }},
        {"0 command_end sim/a", [](const ScenarioAction& a) { EXPECT_EQ(std::get<CommandAction>(a).phase, CommandPhase::End); }},
        {"0 turn rate=3 hdg=270",
         [](const ScenarioAction& a) {
             // The arguments are named, so their order is free: rate stands before hdg here.
             // Without dir= the turn goes the shortest way.
             const auto& t = std::get<TurnAction>(a);
             EXPECT_EQ(t.headingDeg, 270.0);
             EXPECT_EQ(t.rateDegPerS, 3.0);
             EXPECT_EQ(t.direction, TurnDirection::Shortest);
         }},
        {"0 turn hdg=10 rate=1.5 dir=left", [](const ScenarioAction& a) { EXPECT_EQ(std::get<TurnAction>(a).direction, TurnDirection::Left); }},
        {"0 turn hdg=10 rate=1.5 dir=right", [](const ScenarioAction& a) { EXPECT_EQ(std::get<TurnAction>(a).direction, TurnDirection::Right); }},
        {"0 climb vs_fpm=1500 to_ft=9000",
         [](const ScenarioAction& a) {
             // climb and descend both give a ClimbAction. Its rate carries no sign: vs_fpm=-800
             // below is stored as 800, so code that uses the action cannot read the direction from
             // the rate.
             const auto& c = std::get<ClimbAction>(a);
             EXPECT_EQ(c.rateFpm, 1500.0);
             EXPECT_EQ(c.targetFt, 9000.0);
         }},
        {"0 climb vs_fpm=-800 to_ft=3000", [](const ScenarioAction& a) { EXPECT_EQ(std::get<ClimbAction>(a).rateFpm, 800.0); }},
        {"0 descend vs_fpm=800 to_ft=3000", [](const ScenarioAction& a) { EXPECT_EQ(std::get<ClimbAction>(a).targetFt, 3000.0); }},
        {"0 speed kt=280 rate=2",
         [](const ScenarioAction& a) {
             const auto& s = std::get<SpeedAction>(a);
             EXPECT_EQ(s.targetKt, 280.0);
             EXPECT_EQ(s.rateKtPerS, 2.0);
         }},
        {"0 wind from=180 kt=30",
         [](const ScenarioAction& a) {
             const auto& w = std::get<WindAction>(a);
             EXPECT_EQ(w.wind.fromDeg, 180.0);
             EXPECT_EQ(w.wind.speedKt, 30.0);
             // 0 stands for an over= that was not given. It cannot be confused with a written
             // value, because the error table has over=0 refused.
             EXPECT_EQ(w.overS, 0.0);
         }},
        {"0 wind kt=0 from=0 over=12.5", [](const ScenarioAction& a) { EXPECT_EQ(std::get<WindAction>(a).overS, 12.5); }},
        {"0 message airport_loaded",
         [](const ScenarioAction& a) {
             const auto& m = std::get<MessageAction>(a);
             // The message is a variant: a known name gives the enumerator, digits give an int, as
             // 111 does in the next case. Without from= the signature is empty.
             EXPECT_EQ(std::get<KnownMessage>(m.message), KnownMessage::AirportLoaded);
             EXPECT_EQ(m.fromSignature, "");
         }},
        {"0 message 111 from=test.rival",
         [](const ScenarioAction& a) {
             const auto& m = std::get<MessageAction>(a);
             EXPECT_EQ(std::get<int>(m.message), 111);
             EXPECT_EQ(m.fromSignature, "test.rival");
         }},
        {"0 rival grab", [](const ScenarioAction& a) { EXPECT_EQ(std::get<RivalAction>(a).verb, RivalVerb::Grab); }},
        {"0 rival release", [](const ScenarioAction& a) { EXPECT_EQ(std::get<RivalAction>(a).verb, RivalVerb::Release); }},
        {"0 rival ask   # trailing comment", [](const ScenarioAction& a) { EXPECT_EQ(std::get<RivalAction>(a).verb, RivalVerb::Ask); }},
        {R"(0 menu Plugins Selvara "Show Configuration")",
         [](const ScenarioAction& a) {
             // Blanks separate the items of the path, so an item that contains one needs quotes,
             // which are not part of the result.
             EXPECT_EQ(std::get<MenuAction>(a).path,
                       (std::vector<std::string>{"Plugins", "Selvara", "Show Configuration"}));
         }},
        {R"(0 wait timeout=90 quorl/config/csl_custom_path="C:/CSL")",
         [](const ScenarioAction& a) {
             // timeout= may stand before the condition. It is taken as the option and not as a
             // dataref to wait for, and the rest is read as NAME=VALUE with the same index and
             // string forms as set.
             const auto& wait = std::get<WaitAction>(a);
             EXPECT_EQ(wait.until.name, "quorl/config/csl_custom_path");
             EXPECT_EQ(std::get<std::string>(wait.until.value), "C:/CSL");
             EXPECT_EQ(wait.timeoutS, 90.0);
         }},
        {"0 wait quorl/config/enabled[2]=1",
         [](const ScenarioAction& a) {
             const auto& wait = std::get<WaitAction>(a);
             EXPECT_EQ(wait.until.index, std::optional<std::size_t>(2));
             EXPECT_EQ(std::get<double>(wait.until.value), 1.0);
             EXPECT_EQ(wait.timeoutS, 60.0) << "a minute unless said";
         }},
    };
    for (const auto& c : cases) {
        // The cases share their assertions, so the trace names the input line that failed.
        SCOPED_TRACE(c.line);
        c.check(ParseOne(c.line));
    }
}

// A faulty text and the complete message expected for it, so a change of wording in the parser has
// to be made here too.
struct ErrorCase {
    const char* text;
    const char* message;  // the whole error text
};

TEST(ScenarioTest, ReportsFileLineAndWhatIsWrong) {
    const ErrorCase cases[] = {
        {"x set a=1", "bad.scn:1: time: 'x' is not a number"},
        {"-1 set a=1", "bad.scn:1: time must not be negative"},
        {"\n\n5", "bad.scn:3: missing action after the time"},
        {"0 fly hdg=3", "bad.scn:1: unknown action 'fly'"},
        {"0 wind from=400 kt=3", "bad.scn:1: wind: from must lie between 0 and 360"},
        {"0 wind from=90 kt=-3", "bad.scn:1: wind: kt must not be negative"},
        {"0 wind from=90 kt=3 over=0", "bad.scn:1: wind: over must be positive"},
        {"0 set a", "bad.scn:1: expected NAME=VALUE, got 'a'"},
        {"0 set a=abc", "bad.scn:1: value (a number or a double-quoted string): 'abc' is not a number"},
        {"0 set a[x]=1", "bad.scn:1: bad array index in 'a[x]'"},
        {"0 set a[-1]=1", "bad.scn:1: bad array index in 'a[-1]'"},
        {"0 set =1", "bad.scn:1: bad dataref name ''"},
        {R"(0 set a="x)", "bad.scn:1: unterminated string"},
        {R"(0 set a="x\n")", R"(bad.scn:1: only \" and \\ escapes are allowed in "x\n")"},
        {R"(0 set a="x"y)", R"(bad.scn:1: text after the closing quote in "x"y)"},
        {"0 set a=1 b=2", "bad.scn:1: set: unexpected argument 'b=2'"},
        {"0 command", "bad.scn:1: command: missing command name"},
        {"0 menu Plugins", "bad.scn:1: menu: missing menu item"},
        {"0 turn hdg=90", "bad.scn:1: turn: missing rate="},
        {"0 turn hdg=400 rate=2", "bad.scn:1: turn: hdg must lie between 0 and 360"},
        {"0 turn hdg=90 rate=0", "bad.scn:1: turn: rate must be positive"},
        {"0 turn hdg=90 rate=2 dir=up", "bad.scn:1: turn: dir must be left or right, not 'up'"},
        {"0 turn hdg=90 hdg=80 rate=2", "bad.scn:1: turn: hdg= given twice"},
        {"0 climb vs_fpm=0 to_ft=100", "bad.scn:1: climb: vs_fpm must not be 0"},
        {"0 climb vs_fpm=1e999 to_ft=100", "bad.scn:1: climb vs_fpm: '1e999' is not a number"},
        {"0 speed kt=-5 rate=1", "bad.scn:1: speed: kt must not be negative"},
        {"0 message 12x", "bad.scn:1: message: unknown message '12x'"},
        {"0 rival steal", "bad.scn:1: rival: expected grab, release or ask, not 'steal'"},
        {"5 rival grab\n4 rival ask", "bad.scn:2: time 4 is before the previous step's 5 (times must not decrease)"},
        {"0 wait", "bad.scn:1: wait: missing NAME=VALUE"},
        {"0 wait a", "bad.scn:1: expected NAME=VALUE, got 'a'"},
        {"0 wait a=1 timeout=0", "bad.scn:1: wait: timeout must be positive"},
        {"0 wait a=1 timeout=soon", "bad.scn:1: wait timeout: 'soon' is not a number"},
        {"0 wait a=1 b=2", "bad.scn:1: wait: unexpected argument 'b=2'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Equality, and not a search, also rules out a second message or extra text after the
        // expected one.
        EXPECT_EQ(ErrorOf(c.text), c.message);
    }
}

TEST(ScenarioTest, CollectsEveryErrorAndSkipsCommentsAndBlankLines) {
    const std::string text = "# header\n\n   \n1 rival grab\r\n2 nonsense\n  # indented comment\n3 turn\n4 rival ask\n";
    try {
        ParseScenario(text, "s.scn");
        FAIL() << "no error";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.messages(), (std::vector<std::string>{"s.scn:5: unknown action 'nonsense'",
                                                          "s.scn:7: turn: missing hdg="}));
    }
}

TEST(ScenarioTest, KeepsFileOrderAtEqualTimesAndRecordsOrigins) {
    // Steps 1 and 2 share the time 2, so nothing but their place in the file can order them.
    const Scenario scenario = ParseScenario("0 rival grab\n2 rival ask\n2 rival release\n", "o.scn");
    ASSERT_EQ(scenario.steps().size(), 3u);
    EXPECT_EQ(std::get<RivalAction>(scenario.steps()[1].action).verb, RivalVerb::Ask);
    EXPECT_EQ(std::get<RivalAction>(scenario.steps()[2].action).verb, RivalVerb::Release);
    EXPECT_EQ(scenario.steps()[2].origin, "o.scn:3");
    EXPECT_EQ(scenario.steps()[2].t, 2.0);
}

TEST(ScenarioTest, CommandLineStepsMergeIntoTheTimeline) {
    Scenario scenario = ParseScenario("1 rival grab\n3 rival ask\n", "m.scn");
    // add() puts a step at its place in time, behind those already there with the same time. The
    // activation at 3 lands after "3 rival ask" and so is last, at index 3; sim/a at 0.5 goes
    // before the step at 1 and becomes index 0.
    scenario.add(ParseCommandArgument("quorl/fighter/activate@3"));
    scenario.add(ParseCommandArgument("sim/a@0.5"));
    ASSERT_EQ(scenario.steps().size(), 4u);
    EXPECT_EQ(std::get<CommandAction>(scenario.steps()[0].action).name, "sim/a");
    EXPECT_EQ(scenario.steps()[0].t, 0.5);
    EXPECT_EQ(std::get<CommandAction>(scenario.steps()[3].action).name, "quorl/fighter/activate");
    // A step from the command line has no file and line, so its origin repeats the flag and the
    // argument as given.
    EXPECT_EQ(scenario.steps()[3].origin, "--command quorl/fighter/activate@3");
}

TEST(ScenarioTest, CommandLineArguments) {
    // The argument has the form that follows set in a file, index and quoted string included. A
    // blank inside the quotes belongs to the value.
    const SetAction set = ParseSetArgument(R"(sim/name[2]="a b")");
    EXPECT_EQ(set.name, "sim/name");
    EXPECT_EQ(set.index, 2u);
    EXPECT_EQ(std::get<std::string>(set.value), "a b");
    EXPECT_EQ(std::get<double>(ParseSetArgument("sim/x=+4").value), 4.0);
    // In turn: no equals sign, no value, a blank in the name, and a second word after the value.
    for (const char* bad : {"sim/x", "sim/x=", "sim x=1", "sim/x=1 2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseSetArgument(bad), std::invalid_argument);
    }
    // In turn: no @, no time after it, a negative time, no command name, and a time that is not a
    // number.
    for (const char* bad : {"sim/a", "sim/a@", "sim/a@-1", "@3", "sim/a@x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseCommandArgument(bad), std::invalid_argument);
    }
}

TEST(ScenarioTest, TheHelpTextsExampleParses) {
    // The heading must stand on a line of its own, in this spelling, for the example to be found.
    const auto at = kScenarioHelp.find("\nExample\n");
    ASSERT_NE(at, std::string_view::npos);
    // The needle is 9 characters long, its two newlines included, so the text starts right below
    // the heading. It runs to the end of the help, so whatever follows the example there must
    // parse as well.
    const Scenario scenario = ParseScenario(kScenarioHelp.substr(at + 9), "help");
    // Guards against an example that is cut short or read only in part; a step added to the help
    // changes this number.
    EXPECT_EQ(scenario.steps().size(), 7u);
}

TEST(ScenarioTest, LoadsFilesAndNamesThemInErrors) {
    const selvara_test::TempFolder folder("scenario");
    const auto& dir = folder.path();
    const auto path = dir / "run.scn";
    // The stream is a temporary and closes at the end of the statement, so the load below sees the
    // whole text.
    std::ofstream(path) << "0 rival grab\n1 bogus\n";
    try {
        LoadScenarioFile(path);
        FAIL() << "no error";
    } catch (const ScenarioError& e) {
        // Errors carry the path as it was passed in, folder included, and not just the file name.
        EXPECT_EQ(std::string(e.what()), path.string() + ":2: unknown action 'bogus'");
    }
    // Opening the file again truncates it, so the bogus line is gone and the same path now loads.
    std::ofstream(path) << "0 rival grab\n";
    EXPECT_EQ(LoadScenarioFile(path).steps().at(0).origin, path.string() + ":1");
    // A file that cannot be read gives the same exception type as a faulty one, so callers need a
    // single handler for both.
    EXPECT_THROW(LoadScenarioFile(dir / "missing.scn"), ScenarioError);
}

}  // namespace
}  // namespace xpsim
