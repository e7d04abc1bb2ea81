// The Intruder page's flat preview against the engine's own planning code: the time the page
// shows and its "Collision likely" must be what the engine then plans and flies.
#include <gtest/gtest.h>

#include "support/CaseName.h"
#include "traffic/encounters/FlatLocalFrame.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "Collision.h"
#include "EncounterGeometry.h"
#include "EncounterPreview.h"
#include "Units.h"
#include "support/TestNames.h"

namespace {

using namespace EncounterPreview;

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the case types. The constraint limits it to types with a name member; other types
// keep GoogleTest's own printing.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A simulator local frame around a fixed reference point, flat at its latitude. Near the
// equator the engine's constant-track paths and the page's flat frame agree to a few metres
// over a whole encounter, so the comparison sees the rules the two follow, not the earth models.
using Frame = FlatLocalFrame<0.5, 10.0>;
// References to the frame's static functions. The first is handed to SolveStartPoint and the
// second turns its result back into local coordinates, so both must come from the same Frame for
// the distances to make sense.
constexpr auto& FlatWorldToLocal = Frame::WorldToLocal;
constexpr auto& ToLocal = Frame::ToLocal;
constexpr float kElevationFt = 8000.0f;  // the 40 s / 25 s row
constexpr float kHeadingDeg = 60.0f;
// Differs from the heading on purpose of the comparison: the bearing counts from the heading and
// the offset direction from the track, so swapping the two turns the geometry by 3 degrees.
constexpr float kTrackDeg = 63.0f;  // crabbing a little into a wind
constexpr float kRangeNm = 8.0f;
constexpr float kIntruderSpeedKt = 280.0f;
// As the engine publishes them.
constexpr float kHorizontalLimitFt = 328.083984375f;
constexpr float kVerticalLimitFt = 100.0f;

// Where the intruder passes at the meeting. The direction counts clockwise from the own track, and
// a lateral distance of zero means no offset, whatever the direction.
struct Offset {
    const char* name;
    float directionDeg;
    float lateralFt;
    float altitudeFt;
};

struct Setting {
    float bearingDeg;
    Offset offset;
    float ownSpeedKt;
    float extendSec;
};

// What the engine plans for a setting: its meeting time and its closest point.
struct EnginePlan {
    // Includes the dwell of an extension, whereas the closest point below comes from the
    // straight-line motion alone. The two times are comparable only when there is no dwell.
    double meetTimeSec = 0.0;
    double closestM = 0.0;
    double closestAtSec = 0.0;
};

// The own aircraft as the engine sees it. The local coordinates are derived from the same position
// through the same frame, because PlanInEngine subtracts them from the converted start point.
OwnMotion EngineOwn(float ownSpeedKt)
{
    OwnMotion own;
    own.position = {0.55, 10.1};
    own.trueHeadingDeg = kHeadingDeg;
    own.trackDeg = kTrackDeg;
    own.groundSpeedMps = ownSpeedKt * kMpsPerKnot;
    own.elevationM = kElevationFt * kMetresPerFoot;
    const FlatVector local = ToLocal(own.position);
    own.localX = local.x;
    own.localZ = local.z;
    return own;
}

// Lets the engine solve the start point, then finds the closest approach independently from the
// resulting positions and velocities. That way the tests compare the page with what the planned
// flight does, not just with a time the engine reports.
EnginePlan PlanInEngine(const Setting& s, float intruderSpeedKt)
{
    TargetConfig config;
    config.distanceNm = kRangeNm;
    config.bearingDeg = s.bearingDeg;
    config.speedKt = intruderSpeedKt;
    config.altitudeOffsetFt = s.offset.altitudeFt;
    config.lateralOffsetDirDeg = s.offset.directionDeg;
    config.lateralOffsetFt = s.offset.lateralFt;
    const OwnMotion own = EngineOwn(s.ownSpeedKt);
    const StartPoint start = SolveStartPoint(config, own, &FlatWorldToLocal);

    EnginePlan plan;
    // The solver's own meeting time carries no dwell for the extension, so it is added here from
    // the sensitivity row for the shared elevation, the same one the page's timing uses.
    plan.meetTimeSec =
        start.meetTimeSec + ExtensionDwellSec(s.extendSec, ::TcasSensitivityTable::rowFor(kElevationFt));
    // Both fly straight at constant speed: the closest point of their relative motion.
    const FlatVector apart = ToLocal(start.position) - FlatVector{own.localX, own.localZ};
    // Velocity of the intruder as seen from the own aircraft. The own part follows the ground
    // track, not the heading, since that is where the aircraft moves.
    const FlatVector relative = DirectionOf(start.trackDeg) * start.speedMps - DirectionOf(own.trackDeg) * own.groundSpeedMps;
    // The separation apart + relative * t is shortest where it is perpendicular to relative. With
    // apart (0, -1000) and relative (0, 100) that is at 100000 / 10000 = 10 s. A negative result
    // means the aircraft are already drawing apart, so the present is the closest moment. With
    // equal velocities the quotient is NaN, and max returns its first argument, 0.0.
    plan.closestAtSec = std::max(0.0, -Dot(apart, relative) / Dot(relative, relative));
    plan.closestM = Length(apart + relative * plan.closestAtSec);
    return plan;
}

// Filled by position: bearing, range, offset direction, offset distance. The altitude offset has
// no place here; it reaches the page's code through PreviewCollision.
Geometry PageGeometry(const Setting& s)
{
    return {s.bearingDeg, kRangeNm, s.offset.directionDeg, s.offset.lateralFt};
}

// The order is heading, track, speed in metres per second. The cast keeps the product a float, as
// brace initialisation refuses a narrowing conversion from double.
OwnAircraft PageOwn(const Setting& s)
{
    return {kHeadingDeg, kTrackDeg, s.ownSpeedKt * float(kMpsPerKnot)};
}

// One second, or one percent once the time exceeds 100 s: a 60 s meeting may differ by 1 s, a 300
// s meeting by 3 s.
double Tolerance(double timeSec)
{
    return std::max(1.0, 0.01 * timeSec);
}

// Only "None" lies inside both limits. "NoneAbove" fails on altitude alone, and the lateral
// entries, at 500 ft or more, lie beyond the 328 ft radius. Names become part of the test names,
// so they must be unique and hold letters and digits only.
const Offset kOffsets[] = {
    {"None", 0.0f, 0.0f, 0.0f},
    {"NoneAbove", 0.0f, 0.0f, 500.0f},
    {"Ahead500", 0.0f, 500.0f, 0.0f},
    {"Right500", 90.0f, 500.0f, 0.0f},
    {"BehindLeft500", 225.0f, 500.0f, 0.0f},
    {"Left1000", 270.0f, 1000.0f, 0.0f},
    {"AheadRight1000", 45.0f, 1000.0f, 100.0f},
    {"Behind1000", 180.0f, 1000.0f, 0.0f},
};

// The tuple holds bearing, offset, own speed and extension. Get, SettingName and the Combine call
// depend on this order; as three members are plain floats, the compiler would not notice a swap.
class PreviewAgainstEngineTest
    : public testing::TestWithParam<std::tuple<float, Offset, float, float>> {
protected:
    static Setting Get()
    {
        const auto& [bearing, offset, ownSpeed, extend] = GetParam();
        return {bearing, offset, ownSpeed, extend};
    }
};

TEST_P(PreviewAgainstEngineTest, PredictedTimeIsTheEnginesMeetingTime)
{
    const Setting s = Get();
    const EnginePlan plan = PlanInEngine(s, kIntruderSpeedKt);
    const float predicted =
        PredictEncounterTime(PageGeometry(s), PageOwn(s), kIntruderSpeedKt, TimingAt(kElevationFt, s.extendSec));
    EXPECT_NEAR(predicted, plan.meetTimeSec, Tolerance(plan.meetTimeSec));
}

TEST_P(PreviewAgainstEngineTest, CollisionLikelyIsTheEnginesClosestPointInsideTheLimits)
{
    const Setting s = Get();
    const EnginePlan plan = PlanInEngine(s, kIntruderSpeedKt);
    // The engine brings the intruder to its altitude offset by the meeting.
    const bool engineCollides = IsCollision(plan.closestM, s.offset.altitudeFt);
    // The first argument switches detection on. The page judges from the offsets and limits alone,
    // while the engine's verdict above comes from the flown closest distance.
    const CollisionPreview preview = PreviewCollision(true, s.offset.altitudeFt, s.offset.directionDeg,
                                                      s.offset.lateralFt, kHorizontalLimitFt, kVerticalLimitFt);
    EXPECT_EQ(preview.likely, engineCollides) << "engine passes " << plan.closestM << " m apart";
    // With a lateral offset the closest point is the planned meeting, not a point before it.
    if (s.offset.lateralFt > 0.0f && s.extendSec == 0.0f) {
        // Extended settings are left out because meetTimeSec then contains the dwell and
        // closestAtSec does not.
        EXPECT_NEAR(plan.closestAtSec, plan.meetTimeSec, Tolerance(plan.meetTimeSec));
    }
}

// The time slider sets the speed that meets the time it shows, as the engine then plans it.
TEST_P(PreviewAgainstEngineTest, SolvedSpeedMeetsTheWantedTimeInTheEngine)
{
    const Setting s = Get();
    const Timing timing = TimingAt(kElevationFt, s.extendSec);
    // Taking the wanted time from 380 kt guarantees that some speed between 100 and 550 kt can
    // meet it.
    const float wanted = PredictEncounterTime(PageGeometry(s), PageOwn(s), 380.0f, timing);
    const float speed = SolveSpeedForEncounterTime(wanted, PageGeometry(s), PageOwn(s), 100.0f, 550.0f, timing);
    // Compares times, not speeds, because a time can have more than one solution. On nearly
    // parallel tracks with the own aircraft at 250 kt, 380 kt and 120 kt both differ from it by
    // 130 kt and give about the same meeting time.
    EXPECT_NEAR(PlanInEngine(s, speed).meetTimeSec, wanted, Tolerance(wanted)) << "at " << speed << " kt";
}

// GoogleTest needs unique parameter names. The extension is reduced to two words, which is enough
// for the values 0 and 20; a second non-zero extension in the suite would produce duplicate names.
std::string SettingName(const testing::TestParamInfo<PreviewAgainstEngineTest::ParamType>& info)
{
    const auto& [bearing, offset, ownSpeed, extend] = info.param;
    return "Bearing" + selvara_test::NumberName(bearing) + "_" + offset.name + "_Own" +
           selvara_test::NumberName(ownSpeed) + "kt_" + (extend > 0.0f ? "Extended" : "Native");
}

// Six bearings, eight offsets, four own speeds and two extensions make 384 settings, each run
// through the three tests above.
INSTANTIATE_TEST_SUITE_P(Settings, PreviewAgainstEngineTest,
                         testing::Combine(testing::Values(0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 270.0f),
                                          testing::ValuesIn(kOffsets), testing::Values(150.0f, 250.0f, 350.0f, 450.0f),
                                          testing::Values(0.0f, 20.0f)),
                         SettingName);

TEST(EncounterPreview, StandingOwnAircraftIsMetAfterRangeOverIntruderSpeed)
{
    // The intruder flies straight at the standing aircraft.
    const Geometry geometry{90.0f, 5.0f, 90.0f, 0.0f};
    // Heading and track differ widely so that the source of the direction matters: at zero speed
    // the heading counts and the track of 200 degrees must have no effect.
    const OwnAircraft standing{30.0f, 200.0f, 0.0f};
    const float time = PredictEncounterTime(geometry, standing, 200.0f, {});
    // 5 nm at 200 kt is 9260 m at about 102.9 m/s, which takes 90 s.
    EXPECT_NEAR(time, 5.0f * 1852.0f / (200.0f * 0.5144445f), 1.0f);
}

// Subtracting the native time cancels the meeting geometry and leaves just the dwell, which is why
// a tolerance of a millisecond can be used.
TEST(EncounterPreview, ExtensionPushesTheMeetingBackByWhatTheNativeIntervalDoesNotCover)
{
    const Geometry geometry{0.0f, 10.0f, 0.0f, 0.0f};
    const OwnAircraft own{0.0f, 0.0f, 128.0f};
    const float native = PredictEncounterTime(geometry, own, 250.0f, TimingAt(8000.0f, 0.0f));
    // 40 s / 25 s row: an extension of 20 s dwells 21 - 15 = 6 s; one of 14 s none.
    EXPECT_NEAR(PredictEncounterTime(geometry, own, 250.0f, TimingAt(8000.0f, 20.0f)) - native, 6.0f, 1e-3f);
    EXPECT_NEAR(PredictEncounterTime(geometry, own, 250.0f, TimingAt(8000.0f, 14.0f)), native, 1e-3f);
}

TEST(EncounterPreview, SensitivityRowsAreTheEnginesAndBoundsInclusive)
{
    // Pairs such as 2350 and 2350.5 or 42000 and 42001 sit on a bound and just past it, so a bound
    // that is inclusive in one table and exclusive in the other shows up. 90000 tests an elevation
    // far beyond the last of them.
    for (const float elevation : {0.0f, 2350.0f, 2350.5f, 5000.0f, 8000.0f, 20000.0f, 41999.0f, 42000.0f, 42001.0f,
                                  90000.0f}) {
        // Both tables need their full qualification: with the using directive above, the bare name
        // would be ambiguous between the page's table and the engine's global one.
        const auto& page = EncounterPreview::TcasSensitivityTable::rowFor(elevation);
        const auto& engine = ::TcasSensitivityTable::rowFor(elevation);
        EXPECT_EQ(page.taTimeSec, engine.taTimeSec) << elevation;
        EXPECT_EQ(page.raTimeSec, engine.raTimeSec) << elevation;
        EXPECT_EQ(page.raVerticalFt, engine.raVerticalFt) << elevation;
    }
}

// A wanted time and the speed that should be found for it within 100 to 550 kt.
struct SolveCase {
    const char* name;
    float targetSec;
    float expectedKt;
};

class SolveSpeedTest : public testing::TestWithParam<SolveCase> {};

// Head-on at 10 nm against 250 kt: the time falls with speed from 144 s (100 kt) to 72 s (550 kt).
TEST_P(SolveSpeedTest, FindsTheSpeedOrTheClosestSample)
{
    const Geometry geometry{0.0f, 10.0f, 0.0f, 0.0f};
    const OwnAircraft own{0.0f, 0.0f, 250.0f * 0.5144445f};
    const SolveCase& c = GetParam();
    // The closing speed is 250 kt plus the intruder's. 72 s over 10 nm needs 500 kt, hence an
    // intruder at 250 kt. 10 s would need 3600 kt, so the fastest speed is the closest answer;
    // 1000 s would need 36 kt, so the slowest is.
    const float speed = SolveSpeedForEncounterTime(c.targetSec, geometry, own, 100.0f, 550.0f, {});
    EXPECT_NEAR(speed, c.expectedKt, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolveSpeedTest,
                         testing::Values(SolveCase{"Between", 10.0f * 3600.0f / 500.0f, 250.0f},
                                         SolveCase{"AtTheSlowestSpeed", 10.0f * 3600.0f / 350.0f, 100.0f},
                                         SolveCase{"BelowEveryTime", 10.0f, 550.0f},
                                         SolveCase{"AboveEveryTime", 1000.0f, 100.0f}),
                         CaseName());

TEST(EncounterPreview, TimeRangeSpansThePagesSpeeds)
{
    const Geometry geometry{0.0f, 10.0f, 0.0f, 0.0f};
    const OwnAircraft own{0.0f, 0.0f, 250.0f * 0.5144445f};
    // Closing speeds run from 100 + 250 = 350 kt to 550 + 250 = 800 kt, so the times over 10 nm
    // run from about 102.9 s down to 45 s.
    const TimeRange range = EncounterTimeRange(geometry, own, {});
    EXPECT_NEAR(range.minimumSec, 10.0f * 3600.0f / 800.0f, 0.5f);
    EXPECT_NEAR(range.maximumSec, 10.0f * 3600.0f / 350.0f, 0.5f);
}

// The memo answers what EncounterTimeRange answers for each input in turn: it notices a
// change in any one of them (to the bit: a zero's sign too) and a return to the first ones.
TEST(EncounterPreview, TimeRangeMemoFollowsEveryInput)
{
    const Geometry geometry{30.0f, 6.0f, 90.0f, 500.0f};
    const OwnAircraft own{60.0f, 63.0f, 120.0f};
    const Timing timing = TimingAt(8000.0f, 10.0f);
    struct Step {
        Geometry geometry;
        OwnAircraft own;
        Timing timing;
    };
    // The repeated first entry asks for an unchanged input. The two zero offsets differ only in
    // sign, and the entries at 3 m/s with headings 60 and 250 differ only in heading. The last
    // entry returns to the start, which catches a memo that keeps an outdated answer.
    const Step steps[] = {
        {geometry, own, timing},
        {geometry, own, timing},
        {{geometry.bearingDeg + 40.0f, geometry.rangeNm, geometry.offsetDirDeg, geometry.offsetFt}, own, timing},
        {{geometry.bearingDeg, 9.0f, geometry.offsetDirDeg, geometry.offsetFt}, own, timing},
        {{geometry.bearingDeg, geometry.rangeNm, 270.0f, geometry.offsetFt}, own, timing},
        {{geometry.bearingDeg, geometry.rangeNm, geometry.offsetDirDeg, 0.0f}, own, timing},
        {{geometry.bearingDeg, geometry.rangeNm, geometry.offsetDirDeg, -0.0f}, own, timing},
        {geometry, {own.trueHeadingDeg, 200.0f, own.groundSpeedMps}, timing},
        {geometry, {own.trueHeadingDeg, own.groundTrackDeg, 3.0f}, timing},
        {geometry, {250.0f, own.groundTrackDeg, 3.0f}, timing},
        {geometry, own, TimingAt(30000.0f, 10.0f)},
        {geometry, own, TimingAt(8000.0f, 0.0f)},
        {geometry, own, timing},
    };
    // One memo serves all steps; a new one for each step would have no earlier answer to confuse
    // with the present input.
    TimeRangeMemo memo;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Step& step = steps[i];
        const TimeRange expected = EncounterTimeRange(step.geometry, step.own, step.timing);
        const TimeRange& range = memo.at(step.geometry, step.own, step.timing);
        EXPECT_EQ(range.minimumSec, expected.minimumSec);
        EXPECT_EQ(range.maximumSec, expected.maximumSec);
    }
}

// An elevation that selects the sensitivity row, a speed, and the longest extension expected for
// them.
struct ExtensionCase {
    const char* name;
    float elevationFt;
    float speedKt;
    float expectedSec;
};

class ExtensionMaximumTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionMaximumTest, IsCappedByTheSlowestSpeed)
{
    const ExtensionCase& c = GetParam();
    EXPECT_NEAR(ExtensionMaximumSec(EncounterPreview::TcasSensitivityTable::rowFor(c.elevationFt), c.speedKt),
                c.expectedSec, 1e-4f);
}

// The logarithm takes the ratio of 100 kt to the case's speed: 1/3 at 300 kt gives 13 * (1 +
// 2.71), about 48.2 s, and 1/2 at 200 kt in the low row gives 8 * (1 + 1.71), about 21.7 s. At 100
// kt and below, the 8000 ft row is expected to stay at 14 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionMaximumTest,
    testing::Values(ExtensionCase{"SlowAt8000ft", 8000.0f, 100.0f, 14.0f},
                    ExtensionCase{"SlowerStillAt8000ft", 8000.0f, 80.0f, 14.0f},
                    ExtensionCase{"At300ktAt8000ft", 8000.0f, 300.0f,
                                  13.0f * (1.0f + std::log(1.0f / 3.0f) / std::log(26.0f / 39.0f))},
                    ExtensionCase{"At200ktLow", 1000.0f, 200.0f,
                                  8.0f * (1.0f + std::log(0.5f) / std::log(16.0f / 24.0f))}),
    CaseName());

// hasRegion and likely are separate results: an intruder passing outside the radius still has a
// region to show but no likely collision.
struct CollisionCase {
    const char* name;
    bool detect;
    float altitudeFt;
    float directionDeg;
    float lateralFt;
    bool hasRegion;
    bool likely;
};

class CollisionPreviewTest : public testing::TestWithParam<CollisionCase> {};

TEST_P(CollisionPreviewTest, RegionAndVerdict)
{
    const CollisionCase& c = GetParam();
    const CollisionPreview preview =
        PreviewCollision(c.detect, c.altitudeFt, c.directionDeg, c.lateralFt, kHorizontalLimitFt, kVerticalLimitFt);
    EXPECT_EQ(preview.hasRegion, c.hasRegion);
    EXPECT_EQ(preview.likely, c.likely);
    // Without a region the span must be empty, not filled with zeros.
    EXPECT_EQ(preview.region().size(), c.hasRegion ? std::size_t(CollisionPreview::kDirections) : 0u);
    // The limit is the same in each direction, so the region is a circle. An empty region passes
    // through this loop without a check, which is why the size is tested first.
    for (const float entry : preview.region()) EXPECT_FLOAT_EQ(entry, kHorizontalLimitFt);
}

// 320 ft and 340 ft lie on either side of the 328 ft radius, and -100 ft sits exactly on the
// vertical limit, which counts as inside. Past that limit there is no region at all. A negative
// lateral offset counts as none, so -500 ft still collides, and a NaN altitude gives neither
// region nor verdict.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionPreviewTest,
    testing::Values(CollisionCase{"Through", true, 0.0f, 0.0f, 0.0f, true, true},
                    CollisionCase{"InsideTheRadius", true, -100.0f, 137.0f, 300.0f, true, true},
                    CollisionCase{"NegativeOffsetIsNone", true, 50.0f, 10.0f, -500.0f, true, true},
                    CollisionCase{"NegativeDirectionWraps", true, 0.0f, -10.0f, 320.0f, true, true},
                    CollisionCase{"OutsideTheRadius", true, 0.0f, 0.0f, 340.0f, true, false},
                    CollisionCase{"AboveTheVerticalLimit", true, 150.0f, 0.0f, 0.0f, false, false},
                    CollisionCase{"DetectionOff", false, 0.0f, 0.0f, 0.0f, false, false},
                    CollisionCase{"OffsetNotANumber", true, std::nanf(""), 0.0f, 0.0f, false, false}),
    CaseName());

TEST(EncounterPreview, RegionIsCappedAndLimitsInterpolate)
{
    std::array<float, 4> region{};
    // The limit of 1500 ft exceeds the cap of 1000 ft, so each entry must hold the cap.
    ComputeCollisionRegion(region, 1500.0f, 1000.0f);
    for (const float entry : region) EXPECT_EQ(entry, 1000.0f);
    // Four entries stand for 0, 90, 180 and 270 degrees. 45 degrees lies halfway between 100 and
    // 200, giving 150, and 720 wraps round to the first entry.
    const std::array<float, 4> shaped{100.0f, 200.0f, 300.0f, 400.0f};
    EXPECT_FLOAT_EQ(CollisionLimitAt(shaped, 45.0f), 150.0f);
    EXPECT_FLOAT_EQ(CollisionLimitAt(shaped, -45.0f), 250.0f);  // 315: between 400 and 100
    EXPECT_FLOAT_EQ(CollisionLimitAt(shaped, 720.0f), 100.0f);
    // An empty region has nothing to interpolate and must yield zero instead of reading an entry.
    EXPECT_EQ(CollisionLimitAt({}, 10.0f), 0.0f);
}

// The prediction as it was worked out for each speed on its own, everything from the inputs;
// EncounterPrediction works out what does not depend on the speed once, and must answer the
// same to the bit.
float PlainPrediction(const Geometry& geometry, const OwnAircraft& own, float intruderSpeedKt, const Timing& timing)
{
    struct V {
        float x, z;
    };
    // Unit vector in the local frame, where x points east and z south: 0 degrees gives (0, -1) and
    // 90 degrees gives (1, 0).
    const auto direction = [](float deg) {
        const float a = deg * (3.14159265358979f / 180.0f);
        return V{std::sin(a), -std::cos(a)};
    };
    const auto scaled = [](V a, float k) { return V{a.x * k, a.z * k}; };
    const auto length = [](V a) { return std::sqrt(a.x * a.x + a.z * a.z); };
    const float g = own.groundSpeedMps;
    // At 5 m/s or less the heading stands in for the track. A NaN speed fails the comparison and
    // takes the heading too.
    const float track = g > 5.0f ? own.groundTrackDeg : own.trueHeadingDeg;
    // Keeps the division in the loop away from zero for a standing aircraft. The constant comes
    // first so that max returns 5 when g is NaN; the intruder speed below relies on the same
    // order.
    const float timeSpeed = std::max(5.0f, g);
    const float intruderTrack = geometry.bearingDeg + own.trueHeadingDeg + 180.0f;
    const float v = std::max(1.0f, intruderSpeedKt) * 0.5144445f;
    const float targetRange = geometry.rangeNm * 1852.0f;
    const V ownVelocity = scaled(direction(track), g);
    const V intruderVelocity = scaled(direction(intruderTrack), v);
    const float offsetM = geometry.offsetFt * 0.3048f;
    V offset{0.0f, 0.0f};
    if (offsetM > 0.0f) {
        const V wanted = direction(geometry.offsetDirDeg + track);
        const V relative{intruderVelocity.x - ownVelocity.x, intruderVelocity.z - ownVelocity.z};
        const float speed = length(relative);
        // Written as a negated comparison so that a NaN speed also lands here. Without a usable
        // relative motion there is no perpendicular, so the offset is laid straight along the
        // wanted direction.
        if (!(speed > 0.1f)) {
            offset = scaled(wanted, offsetM);
        } else {
            // The relative velocity turned by a right angle, at unit length. An offset
            // perpendicular to the relative motion makes the meeting the closest point of the
            // pass, not a point the intruder has already come nearer than.
            V across{-relative.z / speed, relative.x / speed};
            // Picks the side nearer to the wanted direction. A relative velocity of (0, 100) gives
            // across (-1, 0); with (1, 0) wanted the dot product is -1 and across is flipped. The
            // full offset distance is applied either way, so the wanted direction decides the side
            // only.
            if (across.x * wanted.x + across.z * wanted.z < 0.0f) across = scaled(across, -1.0f);
            offset = scaled(across, offsetM);
        }
    }
    // Own minus intruder velocity, since the loop runs backwards from the meeting: offset +
    // perSecond * t is where the intruder was, relative to the own aircraft, t seconds before it.
    const V perSecond{ownVelocity.x - intruderVelocity.x, ownVelocity.z - intruderVelocity.z};
    float distance = targetRange;
    float meetTime = 0.0f;
    // Scales the distance until the intruder starts at the wanted range. For a standing aircraft,
    // 9260 m and an intruder at 102.9 m/s, the first time is 9260 / 5 = 1852 s, which puts the
    // start about 190,600 m away. Scaling the distance to 450 m gives 90 s and the right range. If
    // ten evaluations do not get there, the last time worked out stands.
    for (int evaluation = 0; evaluation < 10; ++evaluation) {
        meetTime = distance / timeSpeed;
        const V at = scaled(perSecond, meetTime);
        const float range = length(V{at.x + offset.x, at.z + offset.z});
        // The first condition also stops on NaN and keeps the division below from a range near
        // zero.
        if (!(range >= 1.0f) || std::fabs(range - targetRange) <= 185.2f) break;
        distance *= targetRange / range;
    }
    float dwell = 0.0f;
    if (timing.extensionTermSec > 0.0f)
        dwell = std::max(0.0f, timing.extensionTermSec - std::max(timing.taTimeSec - timing.raTimeSec, 0.0f));
    return meetTime + dwell;
}

// Equal to the bit; two NaNs count as equal whatever their payload.
bool SameResult(float a, float b)
{
    // Comparing the bits tells 0.0 from -0.0, which == would treat as equal.
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

TEST(EncounterPreview, PredictionIsThePlainOneToTheBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float bearings[] = {0.0f, 30.0f, 135.0f, 180.0f, 301.5f};
    const float ranges[] = {0.5f, 8.0f, 14.0f};
    const float directions[] = {0.0f, 90.0f, 250.0f};
    // Negative zero and NaN both fail the test for a positive offset, so they must give the same
    // answer as no offset.
    const float offsets[] = {-0.0f, 200.0f, 900.0f, nan};
    const float headings[] = {60.0f, 359.0f};
    const float tracks[] = {63.0f, 200.0f};
    // 5.0 and 5.0001 fall on either side of the switch from heading to track.
    const float ownSpeeds[] = {0.0f, 3.0f, 5.0f, 5.0001f, 120.0f, 250.0f, nan};
    const Timing timings[] = {TimingAt(8000.0f, 0.0f), TimingAt(8000.0f, 10.0f), TimingAt(30000.0f, 20.0f)};
    // The sweep's 45 speeds, and some it does not sample (below the least speed flown too).
    std::vector<float> speeds{0.0f, 0.5f, 99.5f, 381.7f, nan};
    // Must stay the same float expression as the sweep's sampling, in the same order of
    // operations; a differently rounded speed would break the comparison to the bit.
    for (int i = 0; i <= 44; ++i) speeds.push_back(100.0f + float(i) * (550.0f - 100.0f) / 44.0f);

    // The loops make 15,120 inputs with 50 speeds each, so mismatches are counted and just the
    // first five are described.
    int mismatches = 0;
    int compared = 0;
    for (float bearing : bearings)
        for (float range : ranges)
            for (float direction : directions)
                for (float offset : offsets)
                    for (float heading : headings)
                        for (float track : tracks)
                            for (float ownSpeed : ownSpeeds)
                                for (const Timing& timing : timings) {
                                    const Geometry geometry{bearing, range, direction, offset};
                                    const OwnAircraft own{heading, track, ownSpeed};
                                    // One object answers for all speeds of this input, which also
                                    // shows that a call leaves nothing behind that alters the
                                    // next.
                                    const EncounterPrediction prediction(geometry, own, timing);
                                    TimeRange plainRange{std::numeric_limits<float>::max(), 0.0f};
                                    for (std::size_t s = 0; s < speeds.size(); ++s) {
                                        const float plain = PlainPrediction(geometry, own, speeds[s], timing);
                                        // The first five entries are the extra speeds, which the
                                        // sweep does not sample. Adding another to that list means
                                        // changing this index as well.
                                        if (s >= 5) {
                                            plainRange.minimumSec = std::min(plainRange.minimumSec, plain);
                                            plainRange.maximumSec = std::max(plainRange.maximumSec, plain);
                                        }
                                        ++compared;
                                        if (!SameResult(prediction.secondsAt(speeds[s]), plain) ||
                                            !SameResult(PredictEncounterTime(geometry, own, speeds[s], timing), plain)) {
                                            if (++mismatches <= 5)
                                                ADD_FAILURE() << "bearing " << bearing << " range " << range
                                                              << " direction " << direction << " offset " << offset
                                                              << " own " << heading << "/" << track << "/" << ownSpeed
                                                              << " speed " << speeds[s] << ": " << plain << " plain, "
                                                              << prediction.secondsAt(speeds[s]) << " now";
                                        }
                                    }
                                    // The range must match the smallest and largest plain times
                                    // over the 45 sampled speeds, again to the bit.
                                    const TimeRange sweep = EncounterTimeRange(geometry, own, timing);
                                    if (!SameResult(sweep.minimumSec, plainRange.minimumSec) ||
                                        !SameResult(sweep.maximumSec, plainRange.maximumSec)) {
                                        if (++mismatches <= 5)
                                            ADD_FAILURE() << "time range, bearing " << bearing << " range " << range
                                                          << " offset " << offset << " own speed " << ownSpeed;
                                    }
                                }
    EXPECT_EQ(mismatches, 0) << "of " << compared << " predictions";
}

}  // namespace
