// The Intruder page's flat preview against the engine's own planning code: the time the page
// shows and its "Collision likely" must be what the engine then plans and flies.
#include <gtest/gtest.h>

#include "traffic/encounters/CaseName.h"
#include "traffic/encounters/FlatLocalFrame.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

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
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// A simulator local frame around a fixed reference point, flat at its latitude. Near the
// equator the engine's constant-track paths and the page's flat frame agree to a few metres
// over a whole encounter, so the comparison sees the rules the two follow, not the earth models.
using Frame = FlatLocalFrame<0.5, 10.0>;
constexpr auto& FlatWorldToLocal = Frame::WorldToLocal;
constexpr auto& ToLocal = Frame::ToLocal;
constexpr float kElevationFt = 8000.0f;  // the 40 s / 25 s row
constexpr float kHeadingDeg = 60.0f;
constexpr float kTrackDeg = 63.0f;  // crabbing a little into a wind
constexpr float kRangeNm = 8.0f;
constexpr float kIntruderSpeedKt = 280.0f;
// As the engine publishes them.
constexpr float kHorizontalLimitFt = 328.083984375f;
constexpr float kVerticalLimitFt = 100.0f;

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
    double meetTimeSec = 0.0;
    double closestM = 0.0;
    double closestAtSec = 0.0;
};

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
    plan.meetTimeSec =
        start.meetTimeSec + ExtensionDwellSec(s.extendSec, ::TcasSensitivityTable::rowFor(kElevationFt));
    // Both fly straight at constant speed: the closest point of their relative motion.
    const FlatVector apart = ToLocal(start.position) - FlatVector{own.localX, own.localZ};
    const FlatVector relative = DirectionOf(start.trackDeg) * start.speedMps - DirectionOf(own.trackDeg) * own.groundSpeedMps;
    plan.closestAtSec = std::max(0.0, -Dot(apart, relative) / Dot(relative, relative));
    plan.closestM = Length(apart + relative * plan.closestAtSec);
    return plan;
}

Geometry PageGeometry(const Setting& s)
{
    return {s.bearingDeg, kRangeNm, s.offset.directionDeg, s.offset.lateralFt};
}

OwnAircraft PageOwn(const Setting& s)
{
    return {kHeadingDeg, kTrackDeg, s.ownSpeedKt * float(kMpsPerKnot)};
}

double Tolerance(double timeSec)
{
    return std::max(1.0, 0.01 * timeSec);
}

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
    const CollisionPreview preview = PreviewCollision(true, s.offset.altitudeFt, s.offset.directionDeg,
                                                      s.offset.lateralFt, kHorizontalLimitFt, kVerticalLimitFt);
    EXPECT_EQ(preview.likely, engineCollides) << "engine passes " << plan.closestM << " m apart";
    // With a lateral offset the closest point is the planned meeting, not a point before it.
    if (s.offset.lateralFt > 0.0f && s.extendSec == 0.0f) {
        EXPECT_NEAR(plan.closestAtSec, plan.meetTimeSec, Tolerance(plan.meetTimeSec));
    }
}

// The time slider sets the speed that meets the time it shows, as the engine then plans it.
TEST_P(PreviewAgainstEngineTest, SolvedSpeedMeetsTheWantedTimeInTheEngine)
{
    const Setting s = Get();
    const Timing timing = TimingAt(kElevationFt, s.extendSec);
    const float wanted = PredictEncounterTime(PageGeometry(s), PageOwn(s), 380.0f, timing);
    const float speed = SolveSpeedForEncounterTime(wanted, PageGeometry(s), PageOwn(s), 100.0f, 550.0f, timing);
    EXPECT_NEAR(PlanInEngine(s, speed).meetTimeSec, wanted, Tolerance(wanted)) << "at " << speed << " kt";
}

std::string SettingName(const testing::TestParamInfo<PreviewAgainstEngineTest::ParamType>& info)
{
    const auto& [bearing, offset, ownSpeed, extend] = info.param;
    return "Bearing" + selvara_test::NumberName(bearing) + "_" + offset.name + "_Own" +
           selvara_test::NumberName(ownSpeed) + "kt_" + (extend > 0.0f ? "Extended" : "Native");
}

INSTANTIATE_TEST_SUITE_P(Settings, PreviewAgainstEngineTest,
                         testing::Combine(testing::Values(0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 270.0f),
                                          testing::ValuesIn(kOffsets), testing::Values(150.0f, 250.0f, 350.0f, 450.0f),
                                          testing::Values(0.0f, 20.0f)),
                         SettingName);

TEST(EncounterPreview, StandingOwnAircraftIsMetAfterRangeOverIntruderSpeed)
{
    // The intruder flies straight at the standing aircraft.
    const Geometry geometry{90.0f, 5.0f, 90.0f, 0.0f};
    const OwnAircraft standing{30.0f, 200.0f, 0.0f};
    const float time = PredictEncounterTime(geometry, standing, 200.0f, {});
    EXPECT_NEAR(time, 5.0f * 1852.0f / (200.0f * 0.5144445f), 1.0f);
}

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
    for (const float elevation : {0.0f, 2350.0f, 2350.5f, 5000.0f, 8000.0f, 20000.0f, 41999.0f, 42000.0f, 42001.0f,
                                  90000.0f}) {
        const auto& page = EncounterPreview::TcasSensitivityTable::rowFor(elevation);
        const auto& engine = ::TcasSensitivityTable::rowFor(elevation);
        EXPECT_EQ(page.taTimeSec, engine.taTimeSec) << elevation;
        EXPECT_EQ(page.raTimeSec, engine.raTimeSec) << elevation;
        EXPECT_EQ(page.raVerticalFt, engine.raVerticalFt) << elevation;
    }
}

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

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtensionMaximumTest,
    testing::Values(ExtensionCase{"SlowAt8000ft", 8000.0f, 100.0f, 14.0f},
                    ExtensionCase{"SlowerStillAt8000ft", 8000.0f, 80.0f, 14.0f},
                    ExtensionCase{"At300ktAt8000ft", 8000.0f, 300.0f,
                                  13.0f * (1.0f + std::log(1.0f / 3.0f) / std::log(26.0f / 39.0f))},
                    ExtensionCase{"At200ktLow", 1000.0f, 200.0f,
                                  8.0f * (1.0f + std::log(0.5f) / std::log(16.0f / 24.0f))}),
    CaseName());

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
    EXPECT_EQ(preview.region().size(), c.hasRegion ? std::size_t(CollisionPreview::kDirections) : 0u);
    for (const float entry : preview.region()) EXPECT_FLOAT_EQ(entry, kHorizontalLimitFt);
}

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
    ComputeCollisionRegion(region, 1500.0f, 1000.0f);
    for (const float entry : region) EXPECT_EQ(entry, 1000.0f);
    const std::array<float, 4> shaped{100.0f, 200.0f, 300.0f, 400.0f};
    EXPECT_FLOAT_EQ(CollisionLimitAt(shaped, 45.0f), 150.0f);
    EXPECT_FLOAT_EQ(CollisionLimitAt(shaped, -45.0f), 250.0f);  // 315: between 400 and 100
    EXPECT_FLOAT_EQ(CollisionLimitAt(shaped, 720.0f), 100.0f);
    EXPECT_EQ(CollisionLimitAt({}, 10.0f), 0.0f);
}

}  // namespace
