#include "model/TcasModel.h"

#include "model/LocalFrame.h"
#include "model/OwnAircraft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace xpsim {
namespace {

constexpr double kNm = 1852.0;
constexpr double kFt = 0.3048;
// Metres per second in one foot per minute, 0.3048 / 60.
constexpr double kFpm = 0.00508;
constexpr double kR = 6378137.0;
constexpr int kModeS = 0xA00001;

// Level flight in a tangent frame lies below the plane by the earth's curvature.
Vec3 LevelPoint(double x, double altM, double z) { return {x, altM - (x * x + z * z) / (2.0 * kR), z}; }

// One row of the TCAS II sensitivity table: tau s, DMOD nm, ZTHR ft.
struct Thresholds {
    double tau, dmodNm, zthrFt;
};

enum class Geometry { HeadOn, CrossingFromRight, ParallelAbeam };

// Own flies north from the origin, level at altitude 0; the target meets it
// at tcS (collision course) starting h0Ft above and changing altitude at wFpm.
struct EncounterCase {
    const char* name;
    // These two feed the choice of thresholds and the ground check. The own position in the frame
    // stays at altitude 0 whatever they say.
    double ownAglFt, ownPressureFt;
    int ssrMode;
    Geometry geometry;
    double ownMps, targetMps, tcS, h0Ft, wFpm;
    std::optional<Thresholds> ta, ra;  // expected advisories, worked out below
};

struct Sample {
    TcasOwnState own;
    TcasTargetReport target;
};

// Builds the frame for time t directly from the case, with no memory of earlier frames, so tests
// may ask for any time, including the one before.
Sample At(const EncounterCase& c, double t) {
    Sample s;
    s.own.position = LevelPoint(0.0, 0.0, -c.ownMps * t);
    s.own.velocity = {0.0, 0.0, -c.ownMps};
    s.own.aglM = c.ownAglFt * kFt;
    s.own.pressureAltFt = c.ownPressureFt;
    // North is negative z, hence the sign of the meeting point. toGo turns negative after the
    // meeting, which carries the target on past it.
    const double meetZ = -c.ownMps * c.tcS, toGo = c.tcS - t;
    // The altitude runs from t = 0, not from the meeting: 3000 ft at -1500 ft/min leaves 500 ft at
    // 100 s.
    const double alt = c.h0Ft * kFt + c.wFpm * kFpm * t;
    switch (c.geometry) {
        case Geometry::HeadOn: s.target.position = LevelPoint(0.0, alt, meetZ - c.targetMps * toGo); break;
        case Geometry::CrossingFromRight: s.target.position = LevelPoint(c.targetMps * toGo, alt, meetZ); break;
        case Geometry::ParallelAbeam: s.target.position = LevelPoint(kNm, alt, -c.ownMps * t); break;
    }
    // The target's velocity isn't set here, so the model has to derive the closure from successive
    // positions.
    s.target.slot = 1;
    s.target.modeS = kModeS;
    s.target.ssrMode = c.ssrMode;
    return s;
}

double Closure(const EncounterCase& c) {
    // Crossing tracks meet at a right angle, so 240 and 230 m/s close at about 332 m/s. The abeam
    // case has no closure and must not come here; it expects no advisory, so neither Onset nor End
    // is called for it.
    return c.geometry == Geometry::HeadOn ? c.ownMps + c.targetMps : std::hypot(c.ownMps, c.targetMps);
}

// On a collision course r = c (tc - t) and the closure is constant, so the
// modified tau (r^2 - d^2) / (r c) <= T holds from r* = (Tc + sqrt(T^2c^2 + 4d^2)) / 2.
// Vertically, with h = h0 + w t converging: |h| <= Z from (|h0| - Z)/|w|, and
// -h/w <= T from |h0|/|w| - T. The advisory starts when both tests pass.
double Onset(const EncounterCase& c, const Thresholds& th) {
    const double closure = Closure(c), d = th.dmodNm * kNm;
    // For the SL5 head-on TA, closure 400 m/s, tau 40 s and DMOD 1389 m give a range of about
    // 16120 m. That is 40.3 s before the meeting at 75 s, so the TA is due at 34.7 s.
    const double rStar = (th.tau * closure + std::sqrt(th.tau * th.tau * closure * closure + 4 * d * d)) / 2;
    const double horizontal = c.tcS - rStar / closure;
    const double h0 = std::abs(c.h0Ft * kFt), w = std::abs(c.wFpm * kFpm), z = th.zthrFt * kFt;
    // Already inside the altitude band means no wait, which also avoids dividing by a zero rate in
    // level flight. Descending from 3000 ft at 25 ft/s, the TA starts at 120 - max(40, 34) = 80 s,
    // later than the horizontal test at 59.7 s.
    const double vertical = h0 <= z ? 0.0 : h0 / w - std::max(th.tau, z / w);
    return std::max(horizontal, vertical);
}

// After the closest point the range grows again: the test fails once r > DMOD, and the
// advisory ends when it has failed for the hold.
double End(const EncounterCase& c, const Thresholds& th) {
    return c.tcS + th.dmodNm * kNm / Closure(c) + TcasModel::kClearHoldS;
}

constexpr double kDt = 0.1;

std::vector<TcasEvent> Fly(const EncounterCase& c, TcasModel& model) {
    std::vector<TcasEvent> events;
    // Thirty seconds beyond the meeting leave room for every advisory to end, so a missing end
    // event shows in the count.
    const long frames = std::lround((c.tcS + 30.0) / kDt);
    for (long k = 0; k <= frames; ++k) {
        // Multiplying the frame number, and not adding up kDt, keeps rounding errors from growing
        // over a long run.
        const double t = static_cast<double>(k) * kDt;
        const Sample s = At(c, t);
        for (const TcasEvent& e : model.update(t, s.own, std::span(&s.target, 1))) events.push_back(e);
        const AdvisoryLevel level = model.level(kModeS);
        // With a single target, the overall alert flag has to agree with that target's level on
        // every frame.
        EXPECT_EQ(model.alertActive(), level != AdvisoryLevel::None) << "t=" << t;
        // The target must be listed even while it has no advisory, or at() throws.
        EXPECT_EQ(model.advisories().at(0).level, level) << "t=" << t;
    }
    return events;
}

// The sample that first sees a change lies within one frame after the exact time.
void ExpectEvent(const TcasEvent& e, AdvisoryLevel kind, bool start, double exactT) {
    EXPECT_EQ(e.kind, kind);
    EXPECT_EQ(e.start, start);
    EXPECT_EQ(e.modeS, kModeS);
    // The 1e-6 on both bounds absorbs rounding when a sample falls on the exact time.
    EXPECT_GE(e.t, exactT - 1e-6);
    EXPECT_LT(e.t, exactT + kDt + 1e-6);
}

// The digit in each name is the sensitivity level. Level 2 has no RA row because no RA is given
// there, and kTa7High holds the wider altitude band used above 42000 ft.
constexpr Thresholds kTa2{20, 0.30, 850}, kTa3{25, 0.33, 850}, kRa3{15, 0.20, 600};
constexpr Thresholds kTa4{30, 0.48, 850}, kRa4{20, 0.35, 600};
constexpr Thresholds kTa5{40, 0.75, 850}, kRa5{25, 0.55, 600};
constexpr Thresholds kTa7{48, 1.30, 850}, kRa7{35, 1.10, 700};
constexpr Thresholds kTa7High{48, 1.30, 1200};

// Other tests pick entries by position, the first and the third, so new rows belong at the end.
// Rows without thresholds expect silence: for instance, a target 300 ft below an aircraft at 600
// ft AGL is itself at 300 ft and counts as being on the ground.
const EncounterCase kEncounters[] = {
    {"head-on level SL5", 8000, 8000, 7, Geometry::HeadOn, 200, 200, 75, 0, 0, kTa5, kRa5},
    {"crossing 300 ft above SL7", 35000, 35000, 7, Geometry::CrossingFromRight, 240, 230, 90, 300, 0, kTa7, kRa7},
    {"descending onto own, vertical test decides", 8000, 8000, 7, Geometry::HeadOn, 200, 200, 100, 3000, -1500, kTa5, kRa5},
    {"crossing SL3 by radio altitude", 1500, 1500, 3, Geometry::CrossingFromRight, 80, 80, 60, 0, 0, kTa3, kRa3},
    {"slow closure where DMOD matters SL4", 4000, 4000, 5, Geometry::HeadOn, 60, 40, 120, 0, 0, kTa4, kRa4},
    {"SL2 gives no RA", 600, 600, 7, Geometry::HeadOn, 70, 70, 60, 0, 0, kTa2, std::nullopt},
    {"mode 6 is TA only", 8000, 8000, 6, Geometry::HeadOn, 200, 200, 75, 0, 0, kTa5, std::nullopt},
    {"above FL420 1000 ft is inside TA ZTHR only", 43000, 43000, 7, Geometry::HeadOn, 250, 250, 75, 1000, 0, kTa7High, std::nullopt},
    {"mode 1 standby", 8000, 8000, 1, Geometry::HeadOn, 200, 200, 75, 0, 0, std::nullopt, std::nullopt},
    {"mode 2 reports no altitude", 8000, 8000, 2, Geometry::HeadOn, 200, 200, 75, 0, 0, std::nullopt, std::nullopt},
    {"mode 0 off", 8000, 8000, 0, Geometry::HeadOn, 200, 200, 75, 0, 0, std::nullopt, std::nullopt},
    {"own aircraft on the ground", 0, 1200, 7, Geometry::HeadOn, 70, 70, 60, 0, 0, std::nullopt, std::nullopt},
    {"1000 ft level beyond ZTHR", 8000, 8000, 7, Geometry::HeadOn, 200, 200, 75, 1000, 0, std::nullopt, std::nullopt},
    {"1000 ft below, level, crossing", 8000, 8000, 7, Geometry::CrossingFromRight, 200, 200, 75, -1000, 0, std::nullopt, std::nullopt},
    {"target under 380 ft AGL is on the ground", 600, 600, 7, Geometry::HeadOn, 70, 70, 60, -300, 0, std::nullopt, std::nullopt},
    {"abeam at 1 nm without closure", 8000, 8000, 7, Geometry::ParallelAbeam, 200, 200, 75, 0, 0, std::nullopt, std::nullopt},
};

TEST(TcasModelTest, EncountersAlertWhenTheTableSays) {
    for (const EncounterCase& c : kEncounters) {
        SCOPED_TRACE(c.name);
        TcasModel model;
        const std::vector<TcasEvent> events = Fly(c, model);
        // A full encounter nests the RA inside the TA: TA start, RA start, RA end, TA end. The
        // assertion on the count below protects the fixed positions used after it.
        const std::size_t expected = c.ta ? (c.ra ? 4u : 2u) : 0u;
        ASSERT_EQ(events.size(), expected);
        if (!c.ta) continue;
        ExpectEvent(events.front(), AdvisoryLevel::TA, true, Onset(c, *c.ta));
        ExpectEvent(events.back(), AdvisoryLevel::TA, false, End(c, *c.ta));
        if (c.ra) {
            ExpectEvent(events[1], AdvisoryLevel::RA, true, Onset(c, *c.ra));
            ExpectEvent(events[2], AdvisoryLevel::RA, false, End(c, *c.ra));
        }
    }
}

// Reported velocities: the writer's vx, vy, vz as the kit works them out (the last frame's
// movement), or wrong in one way.
struct ReportCase {
    const char* name;
    // Takes the true movement in metres per second and returns what the target claims instead.
    Vec3 (*report)(const Vec3& moved);
    bool mismatch;
};

// One metre a second off passes. The reversed vertical speed is about 15 m/s off and the slow
// report 20 m/s, and both have to be flagged.
const ReportCase kReports[] = {
    {"as it moves", [](const Vec3& v) { return v; }, false},
    {"off by a metre a second", [](const Vec3& v) { return v + Vec3{1.0, 0.0, 0.0}; }, false},
    {"vertical speed with the wrong sign", [](const Vec3& v) { return Vec3{v.x, -v.y, v.z}; }, true},
    {"standing still", [](const Vec3&) { return Vec3{}; }, true},
    {"ten per cent slow", [](const Vec3& v) { return v * 0.9; }, true},
    {"east and south swapped", [](const Vec3& v) { return Vec3{v.z, v.y, v.x}; }, true},
};

TEST(TcasModelTest, ReportedVelocitiesAreCheckedAgainstTheMovementAndUsedForTheRates) {
    // Descending onto the own aircraft at 1500 ft/min: the vertical rate decides the onset.
    const EncounterCase& c = kEncounters[2];
    for (const ReportCase& r : kReports) {
        SCOPED_TRACE(r.name);
        TcasModel model;
        std::vector<TcasEvent> events;
        std::size_t mismatches = 0;
        std::optional<double> firstMismatch;
        // The loop makes 1301 updates for 1300 frames. The first has no earlier position to
        // compare with, which is why the expected number of mismatches is the number of frames.
        const long frames = std::lround((c.tcS + 30.0) / kDt);
        for (long k = 0; k <= frames; ++k) {
            const double t = static_cast<double>(k) * kDt;
            Sample s = At(c, t);
            // Movement over the last frame divided by its length, the same figure the model can
            // work out from the two positions it has seen. The first frame has none and uses zero.
            const Vec3 moved = k == 0 ? Vec3{} : (s.target.position - At(c, t - kDt).target.position) * (1.0 / kDt);
            s.target.velocity = r.report(moved);
            for (const TcasEvent& e : model.update(t, s.own, std::span(&s.target, 1))) events.push_back(e);
            for (const VelocityMismatch& m : model.velocityMismatches()) {
                EXPECT_EQ(m.modeS, kModeS);
                EXPECT_EQ(m.slot, 1);
                EXPECT_EQ(m.reported, *s.target.velocity);
                // The reported value must come back unchanged, but the movement is the model's own
                // calculation and may differ by rounding.
                EXPECT_NEAR((m.moved - moved).length(), 0.0, 1e-6);
                if (!firstMismatch) firstMismatch = m.t;
                ++mismatches;
            }
        }
        if (!r.mismatch) {
            EXPECT_EQ(mismatches, 0u);
            ASSERT_EQ(events.size(), 4u);
            ExpectEvent(events.front(), AdvisoryLevel::TA, true, Onset(c, *c.ta));
            continue;
        }
        // From the second sample on, every frame.
        EXPECT_EQ(mismatches, static_cast<std::size_t>(frames));
        // The fallback of -1 turns a mismatch that never came into a failed comparison.
        EXPECT_NEAR(firstMismatch.value_or(-1.0), kDt, 1e-9);
        if (std::string(r.name) == "vertical speed with the wrong sign") {
            // Climbing away as reported, it comes inside the TA altitude band later than it does.
            ASSERT_FALSE(events.empty());
            // When the target seems to climb away, the vertical tau can't trigger. What remains is
            // the 850 ft band, reached after (3000 - 850) / 25 = 86 s, against 80 s with the right
            // sign.
            EXPECT_GT(events.front().t, Onset(c, *c.ta) + 1.0);
        }
    }
}

TEST(TcasModelTest, NoVelocityCheckOnTheFrameTheOriginMoves) {
    TcasModel model;
    const TcasOwnState own{{}, {}, 8000 * kFt, 8000};
    // The reported -200 m/s matches the 20 m moved in each frame of 0.1 s, so the first two
    // updates give no complaint.
    TcasTargetReport target{1, kModeS, 7, {10000.0, 2438.0, 0.0}, Vec3{-200.0, 0.0, 0.0}};
    model.update(0.0, own, std::span(&target, 1));
    target.position.x -= 20.0;
    model.update(0.1, own, std::span(&target, 1));
    EXPECT_TRUE(model.velocityMismatches().empty());
    // The writer's velocity still spans the old origin on the frame the origin moves.
    model.remapPositions([](const Vec3& p) { return p - Vec3{5000.0, 0.0, 0.0}; });
    // 5000 m come from the moved origin and 20 m from real flight. Divided by 0.1 s this gives the
    // -50200 m/s reported below, which must be ignored for this one frame.
    target.position.x -= 5020.0;
    target.velocity = Vec3{-50200.0, 0.0, 0.0};
    model.update(0.2, own, std::span(&target, 1));
    EXPECT_TRUE(model.velocityMismatches().empty());
    target.position.x -= 20.0;
    // The report still says -50200 m/s although the target has moved just 20 m, so the mismatch
    // proves that checking has resumed.
    model.update(0.3, own, std::span(&target, 1));
    ASSERT_EQ(model.velocityMismatches().size(), 1u);
    EXPECT_EQ(model.velocityMismatches()[0].t, 0.3);
}

struct LevelCase {
    double aglFt, pressureFt;
    int level;
    bool ra;
    // Zero means that the level gives no advisory of that kind.
    double taTau, taZthrFt, raZthrFt;
};

TEST(TcasModelTest, SensitivityLevelFollowsRadioThenPressureAltitude) {
    // The rows sit on both sides of each limit. Height above ground decides first, up to 2350 ft:
    // 1500 ft AGL stays at level 3 even at 9000 ft pressure altitude. Above that the pressure
    // altitude decides, with 5000 ft still level 4 and 5001 ft level 5. Past 42000 ft the level
    // stays 7 and just the altitude bands widen.
    const LevelCase cases[] = {
        {0, 0, 1, false, 0, 0, 0},          {4.9, 4.9, 1, false, 0, 0, 0},
        {5, 5, 2, false, 20, 850, 0},       {999, 999, 2, false, 20, 850, 0},
        {1000, 1000, 3, true, 25, 850, 600}, {2350, 2350, 3, true, 25, 850, 600},
        {1500, 9000, 3, true, 25, 850, 600}, {2351, 2351, 4, true, 30, 850, 600},
        {3000, 5000, 4, true, 30, 850, 600}, {3000, 5001, 5, true, 40, 850, 600},
        {9000, 10001, 6, true, 45, 850, 600}, {9000, 20001, 7, true, 48, 850, 700},
        {9000, 42000, 7, true, 48, 850, 700}, {9000, 42001, 7, true, 48, 1200, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aglFt << " ft AGL, " << c.pressureFt << " ft");
        const SensitivityLevel sl = SelectSensitivityLevel(c.aglFt, c.pressureFt);
        EXPECT_EQ(sl.level, c.level);
        EXPECT_EQ(sl.ta, c.level >= 2);
        EXPECT_EQ(sl.ra, c.ra);
        EXPECT_EQ(sl.taTauS, c.taTau);
        EXPECT_EQ(sl.taZthrFt, c.taZthrFt);
        EXPECT_EQ(sl.raZthrFt, c.raZthrFt);
    }
}

// A fixture for hand-placed targets around a stationary own aircraft at FL350 (SL7).
class TcasTrackTest : public testing::Test {
protected:
    std::vector<TcasEvent> frame(double t, std::vector<TcasTargetReport> targets) {
        TcasOwnState own;
        own.aglM = 35000 * kFt;
        own.pressureAltFt = 35000;
        return model.update(t, own, targets);
    }
    // Inside the fixture this hides the function of the same name above. It places a target on the
    // east-west axis at the own altitude, with no reported velocity.
    static TcasTargetReport At(double x, int modeS = kModeS) { return {1, modeS, 7, {x, 0.0, 0.0}, std::nullopt}; }

    TcasModel model;
    const std::vector<TcasEvent> none{};
};

TEST_F(TcasTrackTest, NewTargetWaitsForItsSecondSample) {
    EXPECT_EQ(frame(0.0, {At(1000)}), none);  // inside DMOD, but no velocity yet
    EXPECT_EQ(model.level(kModeS), AdvisoryLevel::None);
    // At 1000 m the target is inside both DMOD values, 2408 m for the TA and 2037 m for the RA, so
    // both start on the same frame, with the TA listed first.
    EXPECT_EQ(frame(0.1, {At(1000)}), (std::vector<TcasEvent>{{0.1, kModeS, AdvisoryLevel::TA, true},
                                                              {0.1, kModeS, AdvisoryLevel::RA, true}}));
    EXPECT_EQ(model.level(kModeS), AdvisoryLevel::RA);
    EXPECT_TRUE(model.alertActive());
}

TEST_F(TcasTrackTest, AJumpOfMoreThan2KmStartsANewTrack) {
    frame(0.0, {At(1000)});
    frame(0.1, {At(1000)});
    // From 1000 to -1100 is a jump of 2100 m. Both places are inside the RA range, so it is the
    // loss of the track and not the distance that ends the advisories. The new track alerts again
    // on its second sample.
    EXPECT_EQ(frame(0.2, {At(-1100)}), (std::vector<TcasEvent>{{0.2, kModeS, AdvisoryLevel::RA, false},
                                                               {0.2, kModeS, AdvisoryLevel::TA, false}}));
    EXPECT_EQ(frame(0.3, {At(-1100)}).size(), 2u);
    EXPECT_EQ(frame(0.4, {At(800)}), none);  // 1.9 km: still the same track
    EXPECT_EQ(model.level(kModeS), AdvisoryLevel::RA);
}

TEST_F(TcasTrackTest, VanishedTargetEndsItsAdvisories) {
    frame(0.0, {At(1000), At(30000, 0xA00002)});
    frame(0.1, {At(1000), At(30000, 0xA00002)});
    // The distant second target stays, which shows that only the missing one is dropped. On
    // ending, the RA is listed before the TA.
    EXPECT_EQ(frame(0.2, {At(30000, 0xA00002)}), (std::vector<TcasEvent>{{0.2, kModeS, AdvisoryLevel::RA, false},
                                                                         {0.2, kModeS, AdvisoryLevel::TA, false}}));
    EXPECT_FALSE(model.alertActive());
    ASSERT_EQ(model.advisories().size(), 1u);
    EXPECT_EQ(model.advisories()[0].modeS, 0xA00002);
}

TEST_F(TcasTrackTest, ARepeatedModeSCountsOnceAndAPauseKeepsTheAdvisory) {
    frame(0.0, {At(1000), At(50000)});
    frame(0.1, {At(1000), At(50000)});
    ASSERT_EQ(model.advisories().size(), 1u);
    // The first report with an address wins: the target at 1000 m holds the RA, while the one at
    // 50 km could not.
    EXPECT_EQ(model.level(kModeS), AdvisoryLevel::RA);
    EXPECT_EQ(frame(0.1, {At(1000)}), none);  // simulator paused: no time step
    EXPECT_EQ(model.level(kModeS), AdvisoryLevel::RA);
}

// Clear of conflict only once the tests have failed for the whole hold: a target held
// inside both DMODs (RA) steps out for a while and back, or stops reporting what the
// advisory needs. Frames every 0.1 s at FL350, SL7: RA DMOD 1.10 nm (2037 m), TA DMOD
// 1.30 nm (2408 m); a target that stands still passes a test only inside its DMOD.
struct HoldCase {
    const char* name;
    double x;     // where the target stands from t = 1.0 s on (m east)
    int ssrMode;  // what it reports from then on
    double until;  // when it is back at 1000 m with mode 7
    std::vector<TcasEvent> events;  // after the starts at t = 0.1
};

const HoldCase kHoldCases[] = {
    {"outside both DMODs for one frame", 2500, 7, 1.1, {}},
    {"outside both DMODs for ten frames, the last 0.9 s after the first", 2500, 7, 2.0, {}},
    {"outside both DMODs for eleven frames: both end in the one 1 s after the first",
     2500,
     7,
     2.1,
     {{2.0, kModeS, AdvisoryLevel::RA, false},
      {2.0, kModeS, AdvisoryLevel::TA, false},
      {2.1, kModeS, AdvisoryLevel::TA, true},
      {2.1, kModeS, AdvisoryLevel::RA, true}}},
    {"between the DMODs for 3 s: the RA ends after 1 s, the TA goes on",
     2300,
     7,
     4.0,
     {{2.0, kModeS, AdvisoryLevel::RA, false}, {4.0, kModeS, AdvisoryLevel::RA, true}}},
    {"standby: both end at once",
     1000,
     1,
     1.5,
     {{1.0, kModeS, AdvisoryLevel::RA, false},
      {1.0, kModeS, AdvisoryLevel::TA, false},
      {1.5, kModeS, AdvisoryLevel::TA, true},
      {1.5, kModeS, AdvisoryLevel::RA, true}}},
    {"TA-only mode: the RA ends at once, the TA goes on",
     1000,
     6,
     1.5,
     {{1.0, kModeS, AdvisoryLevel::RA, false}, {1.5, kModeS, AdvisoryLevel::RA, true}}},
};

TEST_F(TcasTrackTest, AnAdvisoryEndsOnlyWhenItsTestsFailedForTheHold) {
    for (const HoldCase& c : kHoldCases) {
        SCOPED_TRACE(c.name);
        model = TcasModel();
        std::vector<TcasEvent> events;
        for (int k = 0; k <= 60; ++k) {
            const double t = k * 0.1;
            const bool away = t >= 1.0 - 1e-9 && t < c.until - 1e-9;
            TcasTargetReport target = At(away ? c.x : 1000.0);
            if (away) target.ssrMode = c.ssrMode;
            const std::vector<TcasEvent> now = frame(t, {target});
            if (k == 1) {
                EXPECT_EQ(now.size(), 2u);  // TA and RA start with the second sample
                continue;
            }
            events.insert(events.end(), now.begin(), now.end());
        }
        ASSERT_EQ(events.size(), c.events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_NEAR(events[i].t, c.events[i].t, 1e-9) << i;
            EXPECT_EQ(events[i].kind, c.events[i].kind) << i;
            EXPECT_EQ(events[i].start, c.events[i].start) << i;
        }
        EXPECT_EQ(model.level(kModeS), AdvisoryLevel::RA);
    }
}

// The eight-intruder run's intruder 4, crossing from the right at 8000 ft: its velocity is
// worked out from positions written as floats, so the closure of 185.6 m/s jitters by about
// 0.1 m/s from frame to frame (it ran between 185.47 and 185.63 m/s), and the modified tau
// crosses the TA's 40 s to and fro before it falls clear below. One TA, no clear of conflict
// in between.
TEST(TcasModelTest, ClosureJitterAtTheThresholdRaisesOneTa) {
    constexpr double kClosure = 185.56, kDmodM = 0.75 * kNm, kTau = 40.0, kFps = 60.0;
    constexpr double kJitter[] = {0.1, -0.1};
    // Modified tau (r^2 - DMOD^2) / (r c) reaches 40 s at this range.
    const double rStar = (kTau * kClosure + std::sqrt(kTau * kTau * kClosure * kClosure + 4 * kDmodM * kDmodM)) / 2;
    TcasOwnState own;
    own.aglM = 8000 * kFt;
    own.pressureAltFt = 8000;
    TcasModel model;
    std::vector<TcasEvent> events;
    int crossings = 0;
    bool wasInside = false;
    for (int k = 0; k < static_cast<int>(10 * kFps); ++k) {  // the RA would come at about 16 s
        const double t = k / kFps;
        const double x = rStar + kClosure * (1.0 - t);  // the threshold is met at t = 1 s
        const double closure = kClosure + kJitter[k % std::size(kJitter)];
        const TcasTargetReport target{1, kModeS, 7, LevelPoint(x, 0.0, 0.0), Vec3{-closure, 0.0, 0.0}};
        const bool inside = (x * x - kDmodM * kDmodM) / (x * closure) <= kTau;
        if (k > 0 && inside != wasInside) ++crossings;
        wasInside = inside;
        for (const TcasEvent& e : model.update(t, own, std::span(&target, 1))) events.push_back(e);
    }
    ASSERT_GE(crossings, 3) << "the jitter must make the raw test flicker for this case to mean anything";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AdvisoryLevel::TA);
    EXPECT_TRUE(events[0].start);
    EXPECT_NEAR(events[0].t, 1.0, 0.2);
    EXPECT_EQ(model.level(kModeS), AdvisoryLevel::TA);
}

TEST_F(TcasTrackTest, TimeRunningBackForgetsVelocities) {
    frame(5.0, {At(1000)});
    frame(5.1, {At(1000)});
    // Going back from 5.1 to 1.0 s makes the old samples useless for rates, so the track begins
    // anew and needs a second sample before it alerts.
    EXPECT_EQ(frame(1.0, {At(1000)}).size(), 2u);  // both end
    EXPECT_EQ(frame(1.1, {At(1000)}).size(), 2u);  // both start again
}

TEST(TcasModelTest, RemappedPositionsCarryTracksAcrossAMovedOrigin) {
    const EncounterCase c = kEncounters[0];
    const Vec3 shift{8000.0, 0.0, 6000.0};
    // Level points of the old frame seen from an origin at `shift`.
    const auto toNew = [&](const Vec3& p) {
        // Adds the curvature drop back to recover the true altitude; LevelPoint then applies the
        // drop that belongs to the new origin.
        const double alt = p.y + (p.x * p.x + p.z * p.z) / (2.0 * kR);
        return LevelPoint(p.x - shift.x, alt, p.z - shift.z);
    };
    for (const bool remap : {true, false}) {
        SCOPED_TRACE(remap ? "remapped" : "not remapped");
        TcasModel model;
        std::vector<TcasEvent> atMove;
        for (int k = 0; k <= 600; ++k) {
            const double t = k * kDt;
            Sample s = At(c, t);
            if (k >= 500) {
                // The remap has to come before the first update with new coordinates. Without it
                // the target seems to jump by 10 km and is taken for a new track, which gives the
                // two end events expected at the move.
                if (k == 500 && remap) model.remapPositions(toNew);
                s.own.position = toNew(s.own.position);
                s.target.position = toNew(s.target.position);
            }
            const auto events = model.update(t, s.own, std::span(&s.target, 1));
            if (k == 500) atMove = events;
        }
        // The move comes at 50 s and the RA has been due since about 49.7 s, so both advisories
        // are running when the origin changes.
        EXPECT_EQ(atMove.size(), remap ? 0u : 2u);
        EXPECT_EQ(model.level(kModeS), AdvisoryLevel::RA);  // t = 60 s: well inside the RA
    }
}

// End to end with the flown aircraft and the WGS84 frame: two aircraft level
// 800 and 900 ft apart; curvature must not bring the 900 ft one inside ZTHR.
TEST(TcasModelTest, LevelTrafficFarAwayStaysLevelInTheLocalFrame) {
    for (const double separationFt : {800.0, 900.0}) {
        SCOPED_TRACE(separationFt);
        OwnAircraft own(45.0, 7.0, 8000.0, 0.0, 400.0, 0.0);
        // Starts 40 km to the north, flying south. The two close at 800 kt, about 412 m/s, and
        // pass after roughly 97 s, well within the 150 s simulated.
        OwnAircraft intruder(45.0 + 40000.0 / 111132.0, 7.0, 8000.0 + separationFt, 180.0, 400.0, 0.0);
        const LocalFrame frame({45.0, 7.0, 0.0});
        TcasModel model;
        std::vector<TcasEvent> events;
        for (int k = 0; k <= 1500; ++k) {
            const auto& o = own.state();
            const auto& i = intruder.state();
            const TcasOwnState ownState{frame.worldToLocal({o.lat, o.lon, o.elevM}), own.localVelocity(), o.aglM,
                                        o.elevM / kFt};
            // At 40 km a level aircraft lies about 125 m, or 410 ft, below the tangent plane.
            // Comparing plain y values would therefore bring the 900 ft target inside the 850 ft
            // band.
            const TcasTargetReport target{1, kModeS, 7, frame.worldToLocal({i.lat, i.lon, i.elevM}), std::nullopt};
            for (const auto& e : model.update(k * kDt, ownState, std::span(&target, 1))) events.push_back(e);
            // Both aircraft move after the update, so the positions handed over belong to time k *
            // kDt.
            own.step(kDt);
            intruder.step(kDt);
        }
        if (separationFt < 850.0) {
            ASSERT_EQ(events.size(), 2u);  // TA only: 800 ft is beyond the RA ZTHR
            EXPECT_EQ(events[0].kind, AdvisoryLevel::TA);
        } else {
            EXPECT_EQ(events, std::vector<TcasEvent>());
        }
    }
}

}  // namespace
}  // namespace xpsim
