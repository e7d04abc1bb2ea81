// The engine's commands: each writes the datarefs the window writes, acts only when it
// begins, logs, and lets other handlers of the command run.
#include <optional>

#include "support/CaseName.h"
#include "settings/ClientDataRefs.h"
#include "EngineFixture.h"
#include "support/TextFiles.h"

namespace {

using selvara_test::LinesContaining;

// The engine is up before any test body runs, because the tests look its datarefs and commands up
// by name straight away. The helpers reach values through the XPLM calls, as another plug-in
// would, so a test sees what the engine publishes and not its members.
class CommandTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Called for its effect: the first call builds and initialises the engine, and until then
        // there is no dataref or command of the engine to find.
        engine();
    }

    static int Int(const char* name) { return XPLMGetDatai(XPLMFindDataRef(name)); }
    static void SetInt(const char* name, int value) { XPLMSetDatai(XPLMFindDataRef(name), value); }
    // The empty vector tells Read which kind of value is wanted. std::get throws if another kind
    // comes back, which fails the test.
    static std::vector<int> Ints(const char* name)
    {
        return std::get<std::vector<int>>(client::Read(name, std::vector<int>{}));
    }
    // Takes the vector by value because XPLMSetDatavi wants a pointer to non-const ints. The write
    // starts at index 0 and covers as many elements as the vector holds.
    static void SetInts(const char* name, std::vector<int> values)
    {
        XPLMSetDatavi(XPLMFindDataRef(name), values.data(), 0, static_cast<int>(values.size()));
    }
    static std::size_t LogCount(const std::string& text) { return LinesContaining(xplaneLog(), text).size(); }
};

// The state before one command and the state expected after it. Commands number the intruders from
// 1 and the vectors index them from 0, so intruder 5 is element 4. Whole arrays are compared, so a
// write to a wrong slot shows as well.
struct IntruderCommandCase {
    const char* name;
    const char* command;
    int numTargetsBefore;
    std::vector<int> enabledBefore;
    int numTargetsAfter;
    std::vector<int> enabledAfter;
    // Has no counterpart for the state before: the test never writes reposition_requested, so
    // these values build on the array as it is right after start-up.
    std::vector<int> repositionAfter;
    // The message without its level; the test puts "[INFO] " in front.
    const char* logLine;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const IntruderCommandCase& c, std::ostream* os)
{
    *os << c.command << " with num_targets " << c.numTargetsBefore;
}

// The parameter comes in through WithParamInterface because the fixture already is a
// testing::Test; TestWithParam would bring in a second one.
class IntruderCommandTest : public CommandTest, public testing::WithParamInterface<IntruderCommandCase> {};

TEST_P(IntruderCommandTest, WritesTheSlotsDatarefsAndLogs)
{
    const IntruderCommandCase& c = GetParam();
    SetInt("quorl/config/num_targets", c.numTargetsBefore);
    SetInts("quorl/config/enabled", c.enabledBefore);
    // The test runs no frames between the command and the reads below, so the results have to come
    // from the command itself and not from a later update.
    ASSERT_TRUE(sim().runCommand(c.command, xpsim::CommandCall::Once));
    EXPECT_EQ(Int("quorl/config/num_targets"), c.numTargetsAfter);
    EXPECT_EQ(Ints("quorl/config/enabled"), c.enabledAfter);
    EXPECT_EQ(Ints("quorl/config/reposition_requested"), c.repositionAfter);
    EXPECT_EQ(LogCount(std::string("[INFO] ") + c.logLine), 1u) << xplaneLog();
}

// One zero for each of the eight intruder slots.
const std::vector<int> kNone(8, 0);

// Activating intruder n leaves the count at the larger of its old value and n: 2 becomes 5 for
// intruder 5, 4 stays 4 for intruder 2, and -3 becomes 1 for intruder 1. Deactivating clears one
// flag and never lowers the count, even for intruder 8 with a count of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntruderCommandTest,
    testing::Values(
        // Activating intruder 5 of 2 in use puts 3 and 4 in use too, their flags unchanged.
        IntruderCommandCase{"ActivateRaisesCount", "quorl/intruder/5/activate", 2, {1, 0, 0, 1, 0, 0, 0, 0}, 5,
                            {1, 0, 0, 1, 1, 0, 0, 0}, kNone, "TCASTraffic: intruder 5 activated via command"},
        IntruderCommandCase{"ActivateWithinCount", "quorl/intruder/2/activate", 4, kNone, 4, {0, 1, 0, 0, 0, 0, 0, 0},
                            kNone, "TCASTraffic: intruder 2 activated via command"},
        IntruderCommandCase{"ActivateAgain", "quorl/intruder/1/activate", 1, {1, 0, 0, 0, 0, 0, 0, 0}, 1,
                            {1, 0, 0, 0, 0, 0, 0, 0}, kNone, "TCASTraffic: intruder 1 activated via command"},
        IntruderCommandCase{"ActivateFromNegativeCount", "quorl/intruder/1/activate", -3, kNone, 1,
                            {1, 0, 0, 0, 0, 0, 0, 0}, kNone, "TCASTraffic: intruder 1 activated via command"},
        IntruderCommandCase{"DeactivateKeepsCount", "quorl/intruder/8/deactivate", 3, std::vector<int>(8, 1), 3,
                            {1, 1, 1, 1, 1, 1, 1, 0}, kNone, "TCASTraffic: intruder 8 deactivated via command"},
        IntruderCommandCase{"Reposition", "quorl/intruder/3/reposition", 3, kNone, 3, kNone, {0, 0, 1, 0, 0, 0, 0, 0},
                            "TCASTraffic: intruder 3 reposition requested via command"}),
    CaseName());

// One command that writes a single int dataref. In each row before and after differ, so a command
// that wrote nothing would fail.
struct FlagCommandCase {
    const char* name;
    const char* command;
    const char* dataref;
    int before;
    int after;
    // Whether an autosave is pending once the command has run.
    bool armsAutosave;
    const char* logLine;
};

void PrintTo(const FlagCommandCase& c, std::ostream* os)
{
    *os << c.command << " sets " << c.dataref << " from " << c.before << " to " << c.after;
}

class FlagCommandTest : public CommandTest, public testing::WithParamInterface<FlagCommandCase> {};

TEST_P(FlagCommandTest, SetsItsFlagAndLogs)
{
    const FlagCommandCase& c = GetParam();
    SetInt(c.dataref, c.before);
    runSeconds(10.5);  // past the autosave that the set above armed
    // If an autosave were still pending here, the last check could not tell whether the command or
    // the preparation had armed it.
    ASSERT_FALSE(engine().isAutosavePending());
    ASSERT_TRUE(sim().runCommand(c.command, xpsim::CommandCall::Once));
    EXPECT_EQ(Int(c.dataref), c.after);
    EXPECT_EQ(LogCount(std::string("[INFO] ") + c.logLine), 1u) << xplaneLog();
    EXPECT_EQ(engine().isAutosavePending(), c.armsAutosave);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlagCommandTest,
    testing::Values(
        FlagCommandCase{"FighterActivate", "quorl/fighter/activate", "quorl/config/fighter/enabled", 0, 1, true,
                        "TCASTraffic: fighter activated via command"},
        FlagCommandCase{"FighterDeactivate", "quorl/fighter/deactivate", "quorl/config/fighter/enabled", 1, 0, true,
                        "TCASTraffic: fighter deactivated via command"},
        FlagCommandCase{"FighterReposition", "quorl/fighter/reposition", "quorl/config/fighter/reposition_requested", 0,
                        1, true, "TCASTraffic: fighter reposition requested via command"},
        FlagCommandCase{"FighterRockWings", "quorl/fighter/rock_wings", "quorl/config/fighter/rock_wings_requested", 0,
                        1, true, "TCASTraffic: fighter wing-rock requested via command"},
        FlagCommandCase{"RescanCsl", "quorl/rescan_csl", "quorl/config/csl_rescan_requested", 0, 1, false,
                        "TCASTraffic: CSL rescan requested via command"}),
    CaseName());

// Every one of the 29 commands: only the begin phase acts.
class CommandPhaseTest : public CommandTest, public testing::WithParamInterface<std::string> {
protected:
    // What the commands can change, plus the number of log lines they have written. The log count
    // reveals an action even where it writes a value that was already there.
    struct Snapshot {
        int numTargets, fighterEnabled, fighterReposition, fighterRock, rescan;
        std::vector<int> enabled, reposition;
        std::size_t logLines;
        bool operator==(const Snapshot&) const = default;
    };
    // Fills the struct by position, so the order here must follow the declaration above. Five of
    // the members are plain ints, and two swapped ones would still compile.
    static Snapshot Take()
    {
        return {Int("quorl/config/num_targets"),
                Int("quorl/config/fighter/enabled"),
                Int("quorl/config/fighter/reposition_requested"),
                Int("quorl/config/fighter/rock_wings_requested"),
                Int("quorl/config/csl_rescan_requested"),
                Ints("quorl/config/enabled"),
                Ints("quorl/config/reposition_requested"),
                LogCount("via command")};
    }
    static void SetEverything(int flag, int count)
    {
        SetInt("quorl/config/num_targets", count);
        SetInts("quorl/config/enabled", std::vector<int>(8, flag));
        SetInts("quorl/config/reposition_requested", std::vector<int>(8, flag));
        SetInt("quorl/config/fighter/enabled", flag);
        SetInt("quorl/config/fighter/reposition_requested", flag);
        SetInt("quorl/config/fighter/rock_wings_requested", flag);
        SetInt("quorl/config/csl_rescan_requested", flag);
    }
};

// Global because the handler is a plain function registered without a context pointer.
int CalledAfter = 0;
// Registered to run after the engine's handler. A handler that returns 0 ends the processing of
// the command, so this count stays at 0 if the engine's handler does that.
int CountingAfterHandler(XPLMCommandRef, XPLMCommandPhase phase, void*)
{
    if (phase == xplm_CommandBegin) ++CalledAfter;
    return 1;
}

TEST_P(CommandPhaseTest, OnlyTheBeginPhaseActsAndLaterHandlersStillRun)
{
    XPLMCommandRef command = XPLMFindCommand(GetParam().c_str());
    ASSERT_NE(command, nullptr);
    // The counter outlives a single test, so each one starts it afresh.
    CalledAfter = 0;
    XPLMRegisterCommandHandler(command, CountingAfterHandler, 0, nullptr);

    // Values no handler would write, so that any action shows.
    SetEverything(7, 0);
    // Intruder 3's activate, for example, then turns the count from 0 to 3 and its flag from 7 to
    // 1, while a rescan turns 7 into 1.
    const Snapshot idle = Take();
    ASSERT_TRUE(sim().runCommand(GetParam(), xpsim::CommandCall::Begin));
    EXPECT_FALSE(Take() == idle);
    EXPECT_EQ(CalledAfter, 1);

    // The marker values go back in after the begin phase. Otherwise a later phase that wrote the
    // same 1 again would go unnoticed.
    SetEverything(7, 0);
    // Already includes the log line of the begin phase, so one more line from a later phase makes
    // the comparison fail.
    const Snapshot beforeLaterPhases = Take();
    sim().runFrame();  // the held command's continue phase
    sim().runFrame();
    ASSERT_TRUE(sim().runCommand(GetParam(), xpsim::CommandCall::End));
    // Frames may consume requests; put back what the engine itself cleared.
    SetInt("quorl/config/csl_rescan_requested", 7);
    // An action of a later phase on these two datarefs would still show in the count of log lines.
    SetInts("quorl/config/reposition_requested", std::vector<int>(8, 7));
    EXPECT_TRUE(Take() == beforeLaterPhases);
    // XPLM matches a handler by command, function, order and context pointer, so these repeat the
    // values of the registration.
    XPLMUnregisterCommandHandler(command, CountingAfterHandler, 0, nullptr);
}

// Three verbs for each of eight intruders, four for the fighter and the rescan: 24 + 4 + 1 = 29.
std::vector<std::string> AllCommands()
{
    std::vector<std::string> names;
    for (const char* verb : {"activate", "deactivate", "reposition"}) {
        for (int n = 1; n <= 8; ++n) names.push_back("quorl/intruder/" + std::to_string(n) + "/" + verb);
    }
    for (const char* verb : {"activate", "deactivate", "reposition", "rock_wings"}) {
        names.push_back(std::string("quorl/fighter/") + verb);
    }
    names.push_back("quorl/rescan_csl");
    return names;
}

INSTANTIATE_TEST_SUITE_P(All, CommandPhaseTest, testing::ValuesIn(AllCommands()),
                         [](const testing::TestParamInfo<std::string>& param) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "quorl/intruder/3/activate" becomes "intruder_3_activate".
                             std::string name = param.param.substr(std::string("quorl/").size());
                             for (char& ch : name) {
                                 if (ch == '/') ch = '_';
                             }
                             return name;
                         });

TEST_F(CommandTest, ShutdownUnregistersEveryHandler)
{
    const xpsim::PluginId self = plugin_;
    // Counts in the simulator's own command table, since XPLM has no call that lists handlers. An
    // entry can be marked as removed while still in the list, so the owner alone does not decide.
    auto liveHandlers = [self](const std::string& name) {
        int count = 0;
        for (const auto& handler : sim().commands().find(name)->handlers) {
            if (handler->owner == self && !handler->removed) ++count;
        }
        return count;
    };
    // Without this check, a command that never had a handler would pass the check after the stop.
    for (const std::string& name : AllCommands()) ASSERT_EQ(liveHandlers(name), 1) << name;
    stopEngine();
    for (const std::string& name : AllCommands()) EXPECT_EQ(liveHandlers(name), 0) << name;
}

}  // namespace
