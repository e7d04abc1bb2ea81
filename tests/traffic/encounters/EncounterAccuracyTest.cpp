// How exactly encounters fly the geometry that was set, end to end in xpsim: on straight flight
// the pass at the set lateral offset whatever the bearing, head-on and overtaking included; no
// collision the settings do not ask for, also with a stretched TA-to-RA interval; and the set
// vertical separation at the closest point while the own aircraft turns, climbs and speeds up.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "EncounterRun.h"
#include "support/TextFiles.h"

namespace {

using encounter_test::ClosestPass;
using encounter_test::EncounterRun;
using encounter_test::EncounterSetup;
using encounter_test::IntruderOne;
using encounter_test::Pass;
using encounter_test::SetFirst;

constexpr double kPi = 3.141592653589793;
constexpr double kMissToleranceFt = 30.0;
constexpr double kManoeuvringVerticalToleranceFt = 300.0;
constexpr double kCollisionHorizontalFt = 100.0 / 0.3048;
constexpr double kIntruderKt = 300.0;
constexpr double kOwnHeadingDeg = 90.0;
// Set passes closer than this in both directions are collisions the settings ask for.
constexpr double kCollisionVerticalFt = 100.0;

// The range at which an intruder at 300 kt from this bearing meets the own aircraft 100 s
// after it appears, both flying straight: the relative speed times 100 s.
double MeetingRangeNm(double bearingDeg, double ownKt)
{
    const double track = (bearingDeg + kOwnHeadingDeg + 180.0) * kPi / 180.0;
    const double own = kOwnHeadingDeg * kPi / 180.0;
    const double east = std::sin(track) * kIntruderKt - std::sin(own) * ownKt;
    const double north = std::cos(track) * kIntruderKt - std::cos(own) * ownKt;
    return std::hypot(east, north) * 100.0 / 3600.0;
}

std::string Own(double altitudeFt, double ownKt)
{
    return "alt_ft=" + std::to_string(altitudeFt) + ",gs_kt=" + std::to_string(ownKt) + ",hdg=90";
}

// After the intruder appears the own aircraft turns 10 degrees right, climbs 1000 ft at
// 1500 ft/min and speeds up by 40 kt.
std::string Manoeuvres(double altitudeFt, double ownKt)
{
    return "10 turn hdg=100 rate=2 dir=right\n20 climb vs_fpm=1500 to_ft=" + std::to_string(altitudeFt + 1000.0) +
           "\n30 speed kt=" + std::to_string(ownKt + 40.0) + " rate=2\n";
}

struct Geometry {
    double distanceNm;
    double bearingDeg;
    double offsetDirDeg;
    double offsetFt;
    double altitudeOffsetFt = 0.0;
    double extendSec = 0.0;
};

std::string Settings(const Geometry& g)
{
    return "0 set quorl/config/auto_regenerate=0\n" + SetFirst("distance_nm", g.distanceNm) +
           SetFirst("bearing_deg", g.bearingDeg) + SetFirst("speed_kt", kIntruderKt) +
           SetFirst("lateral_offset_dir_deg", g.offsetDirDeg) + SetFirst("lateral_offset_ft", g.offsetFt) +
           SetFirst("altitude_offset_ft", g.altitudeOffsetFt) + SetFirst("ta_to_ra_extend_sec", g.extendSec);
}

bool SetToCollide(const Geometry& g)
{
    return g.offsetFt <= kCollisionHorizontalFt && std::fabs(g.altitudeOffsetFt) <= kCollisionVerticalFt;
}

struct Flown {
    EncounterRun run;
    Pass pass;
    bool collided = false;
};

// Flies the setup; what was measured goes into the test report.
Flown Fly(const EncounterSetup& setup)
{
    Flown flown;
    flown.run = FlyEncounter(setup);
    EXPECT_EQ(flown.run.exitCode, 0) << flown.run.out;
    if (flown.run.intruderIds.empty()) throw std::runtime_error("no intruder in the trace:\n" + flown.run.out);
    flown.pass = ClosestPass(flown.run.frames, flown.run.intruderIds.front());
    flown.collided = flown.run.out.find("TCASTraffic: COLLISION") != std::string::npos;
    testing::Test::RecordProperty("pass_t", std::to_string(flown.pass.t));
    testing::Test::RecordProperty("pass_range_ft", std::to_string(flown.pass.rangeFt));
    testing::Test::RecordProperty("pass_vertical_ft", std::to_string(flown.pass.verticalFt));
    return flown;
}

// One encounter as set: the own aircraft's altitude and speed, and intruder 1's geometry.
struct SetCase {
    const char* name;
    double altitudeFt;
    double ownKt;
    Geometry geometry;
};

void PrintTo(const SetCase& c, std::ostream* os)
{
    *os << c.name;
}

// Flies the case for 150 s, expecting it to pass at its lateral offset, without a collision.
Flown FlyToItsOffset(const SetCase& c)
{
    Flown flown = Fly(IntruderOne(c.name, Own(c.altitudeFt, c.ownKt), 150, Settings(c.geometry)));
    EXPECT_FALSE(flown.collided) << flown.run.out;
    EXPECT_NEAR(flown.pass.rangeFt, c.geometry.offsetFt, kMissToleranceFt);
    return flown;
}

// The pass on straight flight, at the bearings whose courses leave the plan nothing to
// correct sideways in flight (head-on, overtaking, overtaken) and across.
class StraightPassTest : public testing::TestWithParam<SetCase> {};

TEST_P(StraightPassTest, PassesAtTheSetOffsetWhenPlanned)
{
    const SetCase& c = GetParam();
    const Flown flown = FlyToItsOffset(c);
    EXPECT_NEAR(flown.pass.verticalFt, c.geometry.altitudeOffsetFt, 10.0);
    ASSERT_FALSE(flown.run.spawns.empty());
    const int modeS = flown.run.intruderIds.front();
    // The log's planned time is in whole seconds.
    EXPECT_NEAR(flown.pass.t, encounter_test::PlannedCpaTime(flown.run, modeS, flown.run.spawns.front()), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Courses, StraightPassTest,
    testing::Values(SetCase{"HeadOnPassingLeftAt450Knots", 3000, 450, {20.83, 0, 270, 500}},
                    SetCase{"HeadOnPassingRightAt450Knots", 3000, 450, {20.83, 0, 90, 500}},
                    SetCase{"OvertakenPassingLeft", 8000, 150, {MeetingRangeNm(180, 150), 180, 270, 1500}},
                    SetCase{"OvertakingItPassingRight", 8000, 450, {MeetingRangeNm(180, 450), 180, 90, 500, -500}},
                    SetCase{"CrossingFromBehindTheWing", 20000, 450,
                            {MeetingRangeNm(135, 450), 135, 270, 1500, 500}}),
    CaseName());

// Stretching the TA-to-RA interval slows the intruder on its fixed track, which moves its
// closest point; a stretch that would fly a set pass into the own aircraft is given up once,
// through its abandoning line, and the normal correction flies the set pass.
class StretchIntoCollisionTest : public testing::TestWithParam<SetCase> {};

TEST_P(StretchIntoCollisionTest, IsGivenUpForTheRestOfTheEncounter)
{
    const Flown flown = FlyToItsOffset(GetParam());
    const std::vector<int> order = selvara_test::LineOrder(
        flown.run.out, {"TCASTraffic: target 1 entering TA band", "TCASTraffic: target 1 TA-to-RA ramp can't achieve"});
    EXPECT_GE(order[0], 0) << flown.run.out;
    EXPECT_GE(order[1], 0) << flown.run.out;
    EXPECT_EQ(selvara_test::LinesContaining(flown.run.out, "TCASTraffic: target 1 entering TA band").size(), 1u)
        << "entered again:\n" << flown.run.out;
    EXPECT_EQ(selvara_test::LinesContaining(flown.run.out, "TA-to-RA ramp can't achieve").size(), 1u) << flown.run.out;
    EXPECT_EQ(selvara_test::LinesContaining(flown.run.out, "TA-to-RA ramp complete").size(), 0u) << flown.run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, StretchIntoCollisionTest,
    testing::Values(SetCase{"FifteenDegreesTwentySeconds", 8000, 250, {10, 15, 270, 700, 0, 20}},
                    SetCase{"TenDegreesTwentyFiveSeconds", 8000, 250, {10, 10, 270, 700, 0, 25}},
                    SetCase{"FromBehindTheWingSlowAt3000Feet", 3000, 150,
                            {MeetingRangeNm(135, 150), 135, 90, 1500, 0, 20}},
                    SetCase{"FromBehindTheWingSlowAt20000Feet", 20000, 150,
                            {MeetingRangeNm(135, 150), 135, 90, 1500, 0, 20}}),
    CaseName());

// After the own aircraft turns off a head-on course there is no meeting any more: the
// intruder keeps to the own altitude plus its offset instead of its last vertical speed.
TEST(VerticalGuidance, WithoutAMeetingKeepsTheOffsetToTheOwnAltitude)
{
    const Flown flown = Fly(IntruderOne("head-on-turned", Own(8000, 450), 150,
                                        Settings({20.83, 0, 90, 1500, -500}), Manoeuvres(8000, 450)));
    EXPECT_NEAR(flown.pass.verticalFt, -500.0, kManoeuvringVerticalToleranceFt);
    // The own aircraft is level again from 60 s: so is the intruder, at its offset.
    const int modeS = flown.run.intruderIds.front();
    EXPECT_LT(std::fabs(encounter_test::FastestVerticalFpm(flown.run.frames, modeS, 80.0, 20.0)), 100.0);
    EXPECT_NEAR(encounter_test::OwnAboveIntruderFt(flown.run.frames, modeS, 100.0), 500.0, 30.0);
}

// The own aircraft climbs and levels off while the intruder comes in below it: the intruder
// follows the climb as it is, not the altitude it would reach, and passes at its offset.
TEST(VerticalGuidance, OwnAircraftLevellingOffIsPassedAtTheOffset)
{
    const Geometry set{MeetingRangeNm(135, 150), 135, 0, 0, -500};
    const Flown flown = Fly(IntruderOne("levelling-off", Own(8000, 150), 150, Settings(set), Manoeuvres(8000, 150)));
    EXPECT_FALSE(flown.collided) << flown.run.out;
    EXPECT_NEAR(flown.pass.verticalFt, -500.0, kManoeuvringVerticalToleranceFt);
}

// With the own aircraft level the intruder is at its offset by the time its RA holds it.
TEST(VerticalGuidance, LevelOwnAircraftFindsTheIntruderAtItsOffsetWhenTheRaComes)
{
    const Geometry set{MeetingRangeNm(135, 150), 135, 90, 500, -300};
    const Flown flown = Fly(IntruderOne("level-ra", Own(8000, 150), 150, Settings(set)));
    const int modeS = flown.run.intruderIds.front();
    const encounter_test::Observed seen = encounter_test::Observe(flown.run.frames, modeS);
    ASSERT_TRUE(seen.raStart) << flown.run.out;
    EXPECT_NEAR(encounter_test::OwnAboveIntruderFt(flown.run.frames, modeS, *seen.raStart), 300.0, 20.0);
    EXPECT_NEAR(flown.pass.verticalFt, -300.0, 20.0);
}

// A small grid: every bearing, both sides, the slowest and the fastest own aircraft, stretched
// and not, straight and manoeuvring, at 8000 ft, passing 500 ft aside level or 500 ft below.
struct GridCase {
    std::string name;
    double bearingDeg;
    double offsetDirDeg;
    double altitudeOffsetFt;
    double ownKt;
    double extendSec;
    bool manoeuvring;
};

void PrintTo(const GridCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<GridCase> GridCases()
{
    std::vector<GridCase> cases;
    for (const double bearing : {0.0, 45.0, 90.0, 135.0, 180.0}) {
        for (const double side : {270.0, 90.0}) {
            for (const double altitudeOffset : {0.0, -500.0}) {
                for (const double ownKt : {150.0, 450.0}) {
                    for (const double extend : {0.0, 25.0}) {
                        for (const bool manoeuvring : {false, true}) {
                            const std::string name = "Bearing" + std::to_string(int(bearing)) +
                                                     (side == 90.0 ? "Right" : "Left") +
                                                     (altitudeOffset == 0.0 ? "Level" : "Below") + "Own" +
                                                     std::to_string(int(ownKt)) + "Kt" +
                                                     (extend > 0.0 ? "Stretched" : "") +
                                                     (manoeuvring ? "Manoeuvring" : "Straight");
                            cases.push_back({name, bearing, side, altitudeOffset, ownKt, extend, manoeuvring});
                        }
                    }
                }
            }
        }
    }
    return cases;
}

class EncounterGridTest : public testing::TestWithParam<GridCase> {};

TEST_P(EncounterGridTest, FliesTheSetPass)
{
    const GridCase& c = GetParam();
    const Geometry set{MeetingRangeNm(c.bearingDeg, c.ownKt), c.bearingDeg, c.offsetDirDeg, 500, c.altitudeOffsetFt,
                       c.extendSec};
    const Flown flown = Fly(IntruderOne("grid-" + c.name, Own(8000, c.ownKt), 220, Settings(set),
                                        c.manoeuvring ? Manoeuvres(8000, c.ownKt) : ""));
    ASSERT_FALSE(SetToCollide(set));
    EXPECT_FALSE(flown.collided) << flown.run.out;
    const bool parallel = c.bearingDeg == 0.0 || c.bearingDeg == 180.0;
    if (!c.manoeuvring && (c.extendSec == 0.0 || parallel)) {
        // A stretch moves a crossing pass, as designed; on a common line it only delays it.
        EXPECT_NEAR(flown.pass.rangeFt, 500.0, kMissToleranceFt);
    }
    const double verticalToleranceFt = c.manoeuvring ? kManoeuvringVerticalToleranceFt : 10.0;
    EXPECT_NEAR(flown.pass.verticalFt, c.altitudeOffsetFt, verticalToleranceFt);
}

INSTANTIATE_TEST_SUITE_P(Grid, EncounterGridTest, testing::ValuesIn(GridCases()),
                         CaseName());

}  // namespace
