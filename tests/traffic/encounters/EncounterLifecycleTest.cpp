// An intruder slot's life in the engine: when it spawns and respawns, which settings do that,
// the discard countdown, the end of the encounter, collisions, and slots whose settings are
// not finite numbers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>

#include "support/CaseName.h"
#include "EncounterEngineFixture.h"

namespace {

// Mode-S ids count up by one with each spawn, so the tests use an id as a spawn counter: after the
// first spawn this one is reported, after a respawn kFirstId + 1, after two kFirstId + 2. An
// intruder that was replaced can thus be told from one that kept flying.
constexpr int kFirstId = 0xA00001;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Looks at the targets of the current frame, so frames have to be flown after a settings change
// before the answer reflects it.
bool Reports(int modeS)
{
    const std::vector<int> ids = ReportedIds();
    return std::find(ids.begin(), ids.end(), modeS) != ids.end();
}

// The planned meeting time of the n-th spawn line (0-based).
double PlannedMeetSec(const std::vector<std::string>& spawnLines, std::size_t n)
{
    // The log gives whole seconds, so the result can be off by up to a second and callers leave
    // margins around it. It counts from the spawn.
    // ReachingTheEndRespawnsFiveSecondsLaterWithAutoRegenerate adds the spawn time to it, while
    // other tests use it directly as a clock time, which holds as long as the spawn comes close to
    // time zero.
    static const std::regex meet(R"(t_meet=(\d+)s)");
    std::smatch m;
    // A missing spawn line makes at() throw, and a line without the time leaves m[1] empty, so
    // stod throws. Either way the test fails here rather than flying on with a made-up time. The
    // match points into the string held by spawnLines, which must outlive it.
    EXPECT_TRUE(std::regex_search(spawnLines.at(n), m, meet)) << spawnLines.at(n);
    return std::stod(m[1]);
}

// The tests write settings between calls of fly, so several writes in a row reach the engine
// together and lead to one spawn, not one per setting.
class IntruderSlotTest : public EncounterEngineTest {
protected:
    // Passes 1000 ft abeam, clear of a collision.
    static void PassAbeam()
    {
        // 1000 ft is about 305 m, three times the 100 m horizontal collision threshold, so the
        // encounter runs to its end instead of stopping at a collision.
        SetFloatAt("quorl/config/lateral_offset_dir_deg", 0, 90.0f);
        SetFloatAt("quorl/config/lateral_offset_ft", 0, 1000.0f);
    }
};

TEST_F(IntruderSlotTest, SpawnsOnceWithTheFirstModeSId)
{
    EnableIntruder(5, 90, 300);
    fly(0.1);
    // A count of exactly one over several frames also shows that the slot does not spawn again
    // each frame.
    EXPECT_EQ(LogLines("spawn (no active target) dist=5.0nm brg=90deg spd=300kt").size(), 1u);
    EXPECT_TRUE(Reports(kFirstId));
    // In 0.1 s even a head-on closure of 250 + 300 kt covers only about 0.015 nm, so the range is
    // still close to the configured 5 nm.
    EXPECT_NEAR(FloatAt("quorl/status/range_nm", 0), 5.0, 0.15);
    // -1 means that no discard countdown is running.
    EXPECT_EQ(FloatAt("quorl/status/unreachable_countdown_sec", 0), -1.0f);
}

// A slot flies when it lies within num_targets and its enabled setting is exactly 1. The case
// holding 2 pins down that other non-zero values do not count as on.
struct InactiveCase {
    const char* name;
    int numTargets;
    int enabled;
};

void PrintTo(const InactiveCase& c, std::ostream* os)
{
    *os << "num_targets " << c.numTargets << ", slot 1 enabled " << c.enabled;
}

class InactiveSlotTest : public IntruderSlotTest, public testing::WithParamInterface<InactiveCase> {};

TEST_P(InactiveSlotTest, FliesNothing)
{
    SetInt("quorl/config/num_targets", GetParam().numTargets);
    EnableIntruder(5, 90, 300);
    // Written after EnableIntruder, which switches the slot on and would otherwise overwrite the
    // value of the case.
    SetIntAt("quorl/config/enabled", 0, GetParam().enabled);
    fly(2);
    // The open bracket matches a spawn line whatever its reason.
    EXPECT_TRUE(LogLines("spawn (").empty());
    EXPECT_TRUE(ReportedIds().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, InactiveSlotTest,
                         testing::Values(InactiveCase{"EnabledHoldingTwo", 1, 2}, InactiveCase{"NoSlotsInUse", 0, 1},
                                         InactiveCase{"SwitchedOff", 1, 0}),
                         CaseName());

TEST_F(IntruderSlotTest, LoweringTheSlotCountClearsTheIntruder)
{
    EnableIntruder(5, 90, 300);
    fly(1);
    ASSERT_TRUE(Reports(kFirstId));
    SetInt("quorl/config/num_targets", 0);
    fly(1);
    EXPECT_TRUE(ReportedIds().empty());
    // The range status falls back to -1 when the slot holds no intruder, so a reader must not take
    // it for a distance.
    EXPECT_EQ(FloatAt("quorl/status/range_nm", 0), -1.0f);
}

// One setting whose change replaces the intruder. A non-null text selects the string write and
// leaves value unused; a null text selects the float write.
struct ConfigChange {
    const char* name;
    const char* dataref;
    float value;  // for float arrays; strings use text
    const char* text;
};

void PrintTo(const ConfigChange& c, std::ostream* os)
{
    *os << c.dataref << " set to ";
    if (c.text) {
        *os << c.text;
    } else {
        *os << c.value;
    }
}

class ConfigChangeTest : public IntruderSlotTest, public testing::WithParamInterface<ConfigChange> {};

TEST_P(ConfigChangeTest, RespawnsWithANewModeSId)
{
    EnableIntruder(5, 90, 300);
    fly(1);
    const std::string name = GetParam().dataref;
    if (GetParam().text) {
        SetText(name, GetParam().text);
    } else {
        // Array datarefs count slots from 0, so index 0 is the slot that the string datarefs name
        // as intruder/1.
        SetFloatAt(name, 0, GetParam().value);
    }
    fly(1);
    // The line begins with the distance whichever setting changed, so this text fits all the
    // cases. One match in a second of frames shows that the new value is remembered and not seen
    // as a change again.
    EXPECT_EQ(LogLines("TCASTraffic: target 1 config changed: dist 5.00->").size(), 1u);
    EXPECT_EQ(LogLines("spawn (config changed)").size(), 1u);
    EXPECT_TRUE(Reports(kFirstId + 1));
    EXPECT_FALSE(Reports(kFirstId));
}

// Each value has to differ from what the slot flies with, which is 5 nm, 90 degrees and 300 kt
// from EnableIntruder and the published values for the rest. An equal value would be no change and
// no respawn.
INSTANTIATE_TEST_SUITE_P(
    Settings, ConfigChangeTest,
    testing::Values(ConfigChange{"Distance", "quorl/config/distance_nm", 6.0f, nullptr},
                    ConfigChange{"Bearing", "quorl/config/bearing_deg", 80.0f, nullptr},
                    ConfigChange{"AltitudeOffset", "quorl/config/altitude_offset_ft", 500.0f, nullptr},
                    ConfigChange{"Speed", "quorl/config/speed_kt", 310.0f, nullptr},
                    ConfigChange{"OffsetDirection", "quorl/config/lateral_offset_dir_deg", 90.0f, nullptr},
                    ConfigChange{"LateralOffset", "quorl/config/lateral_offset_ft", 1000.0f, nullptr},
                    ConfigChange{"Type", "quorl/intruder/1/icao_type", 0.0f, "B738"},
                    ConfigChange{"Airline", "quorl/intruder/1/airline", 0.0f, "DLH"}),
    CaseName());

// One setting that may change while the intruder flies. isFloat picks the array type to write;
// integer settings are kept here as floats and cast when written.
struct LiveSetting {
    const char* name;
    const char* dataref;
    bool isFloat;
    float value;
};

void PrintTo(const LiveSetting& c, std::ostream* os)
{
    *os << c.dataref << " set to " << c.value;
}

class LiveSettingTest : public IntruderSlotTest, public testing::WithParamInterface<LiveSetting> {};

TEST_P(LiveSettingTest, ChangingItKeepsTheIntruder)
{
    EnableIntruder(5, 90, 300);
    fly(1);
    if (GetParam().isFloat) {
        SetFloatAt(GetParam().dataref, 0, GetParam().value);
    } else {
        SetIntAt(GetParam().dataref, 0, static_cast<int>(GetParam().value));
    }
    fly(1);
    EXPECT_TRUE(LogLines("config changed").empty());
    // The unchanged id proves that the same intruder flies on: a respawn would have moved to
    // kFirstId + 1.
    EXPECT_TRUE(Reports(kFirstId));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LiveSettingTest,
    testing::Values(LiveSetting{"RaReaction", "quorl/config/ra_reaction_enabled", false, 1},
                    LiveSetting{"Extension", "quorl/config/ta_to_ra_extend_sec", true, 20},
                    LiveSetting{"TaOnly", "quorl/config/ta_only", false, 1},
                    LiveSetting{"CollisionDetection", "quorl/config/collision_detection_enabled", false, 0}),
    CaseName());

TEST_F(IntruderSlotTest, RespawnDuringAnRaStartsWithoutOne)
{
    EnableIntruder(2, 90, 300);
    PassAbeam();
    fly(0.1);
    const double meetSec = PlannedMeetSec(LogLines("spawn (no active target)"), 0);
    flyUntil(meetSec - 10.0);
    // Fatal checks, because without an active RA before the respawn the zeros expected below would
    // prove nothing.
    ASSERT_EQ(IntAt("quorl/status/ra_active", 0), 1);
    ASSERT_NE(IntAt("quorl/status/ra_sense", 0), 0);
    // From 10 nm even a head-on closure at 550 kt takes about 65 s, so the new intruder gives no
    // cause for an RA of its own. An RA still shown after this would be left over from the old
    // one.
    SetFloatAt("quorl/config/distance_nm", 0, 10.0f);
    fly(0.1);
    EXPECT_EQ(LogLines("spawn (config changed)").size(), 1u);
    EXPECT_EQ(IntAt("quorl/status/ra_active", 0), 0);
    EXPECT_EQ(IntAt("quorl/status/ra_sense", 0), 0);
}

TEST_F(IntruderSlotTest, RepositionRequestIsConsumedAndRespawns)
{
    EnableIntruder(5, 90, 300);
    fly(1);
    SetIntAt("quorl/config/reposition_requested", 0, 1);
    fly(0.05);
    // The engine writes the request back to 0 itself, so one request gives one respawn and a
    // client can set it again.
    EXPECT_EQ(IntAt("quorl/config/reposition_requested", 0), 0);
    EXPECT_EQ(LogLines("spawn (reposition requested)").size(), 1u);
    EXPECT_TRUE(Reports(kFirstId + 1));
}

// Every kind of spawn builds the model from the type and airline as they are at that moment;
// writing the same text again is no change.
TEST_F(IntruderSlotTest, EachSpawnTakesTheTypeAndAirlineOfItsMoment)
{
    SetText("quorl/intruder/1/icao_type", "B738");
    SetText("quorl/intruder/1/airline", "DLH");
    EnableIntruder(5, 90, 300);
    fly(0.1);
    // The closing quote matters: without it the later DLH2 line would match this text as well.
    EXPECT_EQ(LogLines("type='B738' airline='DLH'").size(), 1u);
    SetText("quorl/intruder/1/icao_type", "B738");
    SetText("quorl/intruder/1/airline", "DLH");
    fly(0.1);
    EXPECT_TRUE(LogLines("config changed").empty());
    EXPECT_TRUE(Reports(kFirstId));

    // The first three characters stay the same, so this also shows that the whole text is
    // compared.
    SetText("quorl/intruder/1/airline", "DLH2");
    fly(0.1);
    EXPECT_EQ(LogLines("spawn (config changed)").size(), 1u);
    EXPECT_EQ(LogLines("type='B738' airline='DLH2'").size(), 1u);

    // The type change and the request are both pending in the same frame. The reposition spawn
    // picks up the new type, and the change must not cause a second spawn afterwards: two respawns
    // in total, hence kFirstId + 2 below.
    SetText("quorl/intruder/1/icao_type", "A321");
    SetIntAt("quorl/config/reposition_requested", 0, 1);
    fly(0.1);
    EXPECT_EQ(LogLines("spawn (reposition requested)").size(), 1u);
    EXPECT_EQ(LogLines("spawn (config changed)").size(), 1u) << "the reposition takes the change along";
    EXPECT_EQ(LogLines("type='A321' airline='DLH2'").size(), 1u);
    EXPECT_TRUE(Reports(kFirstId + 2));
}

TEST_F(IntruderSlotTest, ReachingTheEndRespawnsFiveSecondsLaterWithAutoRegenerate)
{
    PassAbeam();
    EnableIntruder(2, 90, 300);
    fly(0.1);
    const double spawnedAt = now();
    const double meetSec = PlannedMeetSec(LogLines("spawn (no active target)"), 0);
    // The intruder is kept for 20 s after the meeting. The checks stay a second away on either
    // side because the logged meeting time is in whole seconds.
    const double endAt = spawnedAt + meetSec + 20.0;
    flyUntil(endAt - 1.0);
    EXPECT_TRUE(Reports(kFirstId)) << "flies on after the meeting";
    flyUntil(endAt + 1.0);
    EXPECT_EQ(LogLines("past CPA, clearing for auto-regenerate").size(), 1u);
    EXPECT_TRUE(ReportedIds().empty());
    // A reposition request while it waits changes nothing.
    SetIntAt("quorl/config/reposition_requested", 0, 1);
    fly(0.1);
    EXPECT_EQ(IntAt("quorl/config/reposition_requested", 0), 0);
    // The removal lies within a second of endAt and the wait lasts 5 s, so the return falls
    // between about endAt + 4 and endAt + 6. Checking at 3.5 and 6.5 encloses that span.
    flyUntil(endAt + 3.5);
    EXPECT_TRUE(ReportedIds().empty());
    flyUntil(endAt + 6.5);
    // The return after the wait is logged with the same reason as the first spawn, hence two
    // lines.
    EXPECT_EQ(LogLines("spawn (no active target)").size(), 2u);
    EXPECT_TRUE(Reports(kFirstId + 1));
    EXPECT_EQ(IntAt("quorl/config/enabled", 0), 1);
}

// The own aircraft slows down after the spawn, so the meeting comes much later than planned;
// the intruder still meets it and is removed 20 s after that meeting.
TEST_F(IntruderSlotTest, EncounterEndsTwentySecondsPastTheMeetingItFlies)
{
    PassAbeam();
    EnableIntruder(6, 90, 250);
    fly(0.1);
    const double plannedAt = PlannedMeetSec(LogLines("spawn (no active target)"), 0);
    ownAircraft().changeSpeed(150.0, 10.0);
    // Larger than any range in this encounter, so the first valid reading replaces it.
    double closest = 1e9;
    double closestAt = 0.0;
    // The time limit ends the loop if the encounter never finishes; the checks below then fail
    // instead of the test hanging.
    while (LogLines("past CPA").empty() && now() < plannedAt + 120.0) {
        fly(0.1);
        const float range = FloatAt("quorl/status/range_nm", 0);
        // The status is -1 without an intruder, which would otherwise win as the smallest range.
        if (range >= 0.0f && range < closest) {
            closest = range;
            closestAt = now();
        }
    }
    const double endedAt = now();
    EXPECT_GT(closestAt, plannedAt + 25.0) << "the slower own aircraft meets it later";
    // The range is in nautical miles, at 6076.12 ft each; the 1000 ft offset is about 0.165 nm.
    EXPECT_NEAR(closest * 6076.12, 1000.0, 150.0);
    EXPECT_NEAR(endedAt - closestAt, 20.0, 1.5);
}

TEST_F(IntruderSlotTest, ReachingTheEndSwitchesTheSlotOffWithoutAutoRegenerate)
{
    SetInt("quorl/config/auto_regenerate", 0);
    PassAbeam();
    EnableIntruder(2, 90, 300);
    fly(0.1);
    const double meetSec = PlannedMeetSec(LogLines("spawn (no active target)"), 0);
    // Two seconds beyond the 20 s kept after the meeting, to absorb the rounding of the logged
    // time.
    flyUntil(meetSec + 22.0);
    EXPECT_EQ(LogLines("past CPA, auto_regenerate off -- deactivating").size(), 1u);
    EXPECT_EQ(IntAt("quorl/config/enabled", 0), 0);
    // Longer than the 5 s wait of auto-regenerate, so a return that should not happen would show
    // up.
    fly(8);
    EXPECT_TRUE(ReportedIds().empty());
    EXPECT_EQ(LogLines("spawn (").size(), 1u);
}

struct DiscardCase {
    const char* name;
    int autoRegenerate;
};

void PrintTo(const DiscardCase& c, std::ostream* os)
{
    *os << "auto_regenerate " << c.autoRegenerate;
}

class DiscardTest : public IntruderSlotTest, public testing::WithParamInterface<DiscardCase> {};

// A standing own aircraft gives no meeting course: the intruder is kept 20 s, then discarded.
TEST_P(DiscardTest, NeverReachableIsDiscardedAfterTwentySeconds)
{
    xpsim::OwnStart standing;
    standing.gsKt = 0.0;
    // The own aircraft must be standing before the slot is switched on, so that the very first
    // spawn already finds no meeting course.
    startOwn(standing);
    SetInt("quorl/config/auto_regenerate", GetParam().autoRegenerate);
    EnableIntruder(10, 90, 300);
    fly(0.05);
    const double spawnedAt = now();
    // A miss distance cannot be negative; -1.00 is what the line shows when there is no meeting
    // point at all.
    EXPECT_EQ(LogLines("can no longer reach the updated meeting point (would miss by -1.00nm) -- keeping for 20s")
                  .size(),
              1u);
    flyUntil(spawnedAt + 5.0);
    // 5 s of the 20 s are used up, which leaves 15.
    EXPECT_NEAR(FloatAt("quorl/status/unreachable_countdown_sec", 0), 15.0, 0.1);
    // The checks at 19.9 s and 20.2 s enclose the limit closely, since here the time runs from the
    // spawn and not from a rounded log value.
    flyUntil(spawnedAt + 19.9);
    EXPECT_TRUE(Reports(kFirstId));
    flyUntil(spawnedAt + 20.2);
    EXPECT_EQ(LogLines("discarded after 20s unreachable; auto_regenerate=" + std::to_string(GetParam().autoRegenerate))
                  .size(),
              1u);
    EXPECT_TRUE(ReportedIds().empty());
    // 20 s of keeping the intruder plus the 5 s wait, with a little to spare. With auto-regenerate
    // the slot has a new intruder by now; without it the engine has switched the slot off.
    flyUntil(spawnedAt + 25.2);
    if (GetParam().autoRegenerate == 1) {
        EXPECT_EQ(IntAt("quorl/config/enabled", 0), 1);
        EXPECT_TRUE(Reports(kFirstId + 1));
    } else {
        EXPECT_EQ(IntAt("quorl/config/enabled", 0), 0);
        EXPECT_TRUE(ReportedIds().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(AutoRegenerate, DiscardTest,
                         testing::Values(DiscardCase{"On", 1}, DiscardCase{"Off", 0}), CaseName());

// A pass at a given distance, with detection on or off, and whether it must count as a collision.
struct CollisionCase {
    const char* name;
    float lateralOffsetFt;
    int detection;
    bool collides;
};

void PrintTo(const CollisionCase& c, std::ostream* os)
{
    *os << "passing " << c.lateralOffsetFt << " ft abeam, detection " << (c.detection ? "on" : "off")
        << (c.collides ? ": collides" : ": no collision");
}

class CollisionTest : public IntruderSlotTest, public testing::WithParamInterface<CollisionCase> {};

// The horizontal threshold is 100 m: a pass 76 m abeam collides, one 122 m abeam does not.
TEST_P(CollisionTest, BreaksTheOwnAircraftAndReturnsFiveSecondsLater)
{
    SetFloatAt("quorl/config/lateral_offset_dir_deg", 0, 90.0f);
    SetFloatAt("quorl/config/lateral_offset_ft", 0, GetParam().lateralOffsetFt);
    SetIntAt("quorl/config/collision_detection_enabled", 0, GetParam().detection);
    EnableIntruder(2, 90, 300);
    fly(0.1);
    const double meetSec = PlannedMeetSec(LogLines("spawn (no active target)"), 0);
    // Late enough for the closest point to have passed despite the rounded time, and early enough
    // that the 5 s wait after a collision is not over, so the slot is still empty.
    flyUntil(meetSec + 2.0);
    const auto& failures = sim().simData().failures;
    // Counts the entries holding 6. The failures array has 20 entries, so the 20 expected below
    // means that all of them were set, and 0 that none was.
    const int failed = static_cast<int>(std::count(failures.begin(), failures.end(), 6));
    if (!GetParam().collides) {
        EXPECT_EQ(failed, 0);
        EXPECT_TRUE(LogLines("COLLISION").empty());
        // Without a collision the intruder is still there, as it flies on for 20 s after the
        // meeting.
        EXPECT_TRUE(Reports(kFirstId));
        return;
    }
    EXPECT_EQ(failed, 20);
    EXPECT_EQ(LogLines("TCASTraffic: COLLISION -- triggering wing/engine separation and stabilizer failures").size(), 1u);
    EXPECT_TRUE(ReportedIds().empty());
    flyUntil(meetSec + 5.5);
    EXPECT_TRUE(Reports(kFirstId + 1));
}

INSTANTIATE_TEST_SUITE_P(Passes, CollisionTest,
                         testing::Values(CollisionCase{"Through", 0.0f, 1, true},
                                         CollisionCase{"SeventySixMetresAbeam", 250.0f, 1, true},
                                         CollisionCase{"HundredTwentyTwoMetresAbeam", 400.0f, 1, false},
                                         CollisionCase{"DetectionOff", 0.0f, 0, false}),
                         CaseName());

// A setting given a NaN or an infinity. scalar marks a dataref with a single value for all slots,
// as opposed to an array with one element per slot.
struct NonFinite {
    const char* name;
    const char* dataref;
    float value;
    float finite;  // a sound value to go back to
    bool scalar;
};

void PrintTo(const NonFinite& c, std::ostream* os)
{
    *os << c.dataref << " set to " << c.value << ", then back to " << c.finite;
}

class NonFiniteSettingTest : public IntruderSlotTest, public testing::WithParamInterface<NonFinite> {
protected:
    void write(float value) const
    {
        if (GetParam().scalar) {
            SetFloat(GetParam().dataref, value);
        } else {
            SetFloatAt(GetParam().dataref, 0, value);
        }
    }
    // Counts the lines for all slots together; the tests switch on just one slot.
    static std::size_t Warnings() { return LogLines("settings that are not finite numbers").size(); }
};

// Neither a respawn every frame nor a used-up mode-S id: nothing flies, and it is said once.
TEST_P(NonFiniteSettingTest, SlotStaysEmptyUntilTheSettingIsFiniteAgain)
{
    EnableIntruder(5, 90, 300);
    // Follows EnableIntruder, which writes distance, bearing and speed itself and would replace
    // the bad value. No frame runs in between, so the engine never sees the slot with sound
    // settings.
    write(GetParam().value);
    fly(2);
    EXPECT_TRUE(LogLines("spawn (").empty());
    EXPECT_TRUE(ReportedIds().empty());
    EXPECT_EQ(Warnings(), 1u);

    write(GetParam().finite);
    fly(1);
    EXPECT_EQ(LogLines("spawn (no active target)").size(), 1u);
    // Still the first id, which shows that the empty frames used up none.
    EXPECT_TRUE(Reports(kFirstId));
}

TEST_P(NonFiniteSettingTest, FlyingIntruderIsRemovedOnce)
{
    EnableIntruder(5, 90, 300);
    fly(1);
    ASSERT_TRUE(Reports(kFirstId));
    write(GetParam().value);
    fly(2);
    EXPECT_TRUE(ReportedIds().empty());
    EXPECT_EQ(FloatAt("quorl/status/range_nm", 0), -1.0f);
    EXPECT_EQ(Warnings(), 1u);
    // The one line is from the spawn before the bad value; nothing has spawned since.
    EXPECT_EQ(LogLines("spawn (").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NonFiniteSettingTest,
    testing::Values(NonFinite{"DistanceNaN", "quorl/config/distance_nm", kNaN, 5, false},
                    NonFinite{"BearingInfinite", "quorl/config/bearing_deg", -kInf, 90, false},
                    NonFinite{"AltitudeOffsetNaN", "quorl/config/altitude_offset_ft", kNaN, 0, false},
                    NonFinite{"SpeedInfinite", "quorl/config/speed_kt", kInf, 300, false},
                    NonFinite{"OffsetDirectionNaN", "quorl/config/lateral_offset_dir_deg", kNaN, 0, false},
                    NonFinite{"LateralOffsetInfinite", "quorl/config/lateral_offset_ft", kInf, 0, false},
                    NonFinite{"ExtensionInfinite", "quorl/config/ta_to_ra_extend_sec", kInf, 0, false},
                    NonFinite{"RaRateNaN", "quorl/config/ra_rate_fpm", kNaN, 1500, true}),
    CaseName());

}  // namespace

namespace {

// Every TCAS target position the engine hands the simulator is a finite number.
bool TargetPositionsFinite()
{
    // Goes through the whole position table, not just the reported targets, so a bad number in an
    // unused entry is found too.
    for (const auto& column : xpsim::Simulator::instance().simData().targets.position) {
        for (float value : column) {
            if (!std::isfinite(value)) return false;
        }
    }
    return true;
}

// A finite setting that cannot be flown, with a value that can. warning is a part of the expected
// log line and must be specific enough to match just once.
struct NoEncounter {
    const char* name;
    const char* dataref;
    float value;
    float flyable;
    const char* warning;  // what the one warning says
};

void PrintTo(const NoEncounter& c, std::ostream* os)
{
    *os << c.dataref << " set to " << c.value << ", then back to " << c.flyable;
}

class NoEncounterSettingTest : public IntruderSlotTest, public testing::WithParamInterface<NoEncounter> {};

// Settings that are finite but give no encounter: nothing spawns on the own aircraft, nothing
// that is not a number reaches TCAS, one warning names the setting and one line says when the
// slot flies again.
TEST_P(NoEncounterSettingTest, FliesNothingUntilTheSettingGivesAnEncounter)
{
    EnableIntruder(5, 90, 300);
    SetFloatAt(GetParam().dataref, 0, GetParam().value);
    // Checked after each second, so that an intruder that shows up and vanishes again is less
    // likely to be missed than with one check at the end.
    for (int second = 0; second < 3; ++second) {
        fly(1);
        EXPECT_TRUE(ReportedIds().empty()) << "second " << second;
        EXPECT_TRUE(TargetPositionsFinite()) << "second " << second;
    }
    EXPECT_TRUE(LogLines("COLLISION").empty());
    // Compares with an array of zeros: no failure has been set.
    EXPECT_EQ(sim().simData().failures, (std::array<int, 20>{}));
    EXPECT_EQ(LogLines(GetParam().warning).size(), 1u) << xplaneLog();
    EXPECT_EQ(FloatAt("quorl/status/range_nm", 0), -1.0f);

    SetFloatAt(GetParam().dataref, 0, GetParam().flyable);
    fly(1);
    // Checks the number of targets and leaves open which id is used.
    EXPECT_EQ(ReportedIds().size(), 1u);
    EXPECT_EQ(LogLines("TCASTraffic: target 1 settings can be flown again").size(), 1u);
}

// 0.05 nm is about 93 m and so just within the 100 m limit. 1e37 still fits in a float, so it
// passes as finite and has to be turned down for its size. 1e5 nm would take more than 180 hours
// even at a closure of 550 kt.
INSTANTIATE_TEST_SUITE_P(
    Settings, NoEncounterSettingTest,
    testing::Values(
        NoEncounter{"DistanceZero", "quorl/config/distance_nm", 0.0f, 5.0f, "inside the collision limits (distance_nm = 0)"},
        NoEncounter{"DistanceNegative", "quorl/config/distance_nm", -3.0f, 5.0f, "inside the collision limits"},
        NoEncounter{"DistanceWithinTheLimit", "quorl/config/distance_nm", 0.05f, 5.0f, "inside the collision limits"},
        NoEncounter{"SpeedZero", "quorl/config/speed_kt", 0.0f, 300.0f, "has speed_kt = 0, which meets nothing"},
        NoEncounter{"SpeedNegative", "quorl/config/speed_kt", -250.0f, 300.0f, "which meets nothing"},
        NoEncounter{"DistanceHuge", "quorl/config/distance_nm", 1e37f, 5.0f, "has no encounter that can be flown"},
        NoEncounter{"DistanceBeyondADay", "quorl/config/distance_nm", 1e5f, 5.0f, "has no encounter that can be flown"},
        NoEncounter{"SpeedHuge", "quorl/config/speed_kt", 4294967296.0f, 300.0f, "has no encounter that can be flown"}),
    CaseName());

// The initial settings of slots 2 to 8 (0 nm, 0 kt) switched on by the ordinary command.
TEST_F(IntruderSlotTest, ActivatingASlotWithItsInitialSettingsLeavesTheOwnAircraftWhole)
{
    // Fatal, because if the command did not run, the empty sky below would prove nothing.
    ASSERT_TRUE(sim().runCommand("quorl/intruder/2/activate", xpsim::CommandCall::Once));
    fly(3);
    EXPECT_TRUE(ReportedIds().empty());
    EXPECT_TRUE(LogLines("COLLISION").empty());
    EXPECT_EQ(sim().simData().failures, (std::array<int, 20>{}));
    // The command does switch the slot on; this line shows that the spawn was held back for its
    // distance of 0 and not that the slot stayed off.
    EXPECT_EQ(LogLines("TCASTraffic: target 2 would start inside the collision limits (distance_nm = 0)").size(), 1u);
}

}  // namespace
