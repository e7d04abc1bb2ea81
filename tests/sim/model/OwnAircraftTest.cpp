/*
 * Flies the aircraft model through short manoeuvres and compares its state with closed-form
 * results for distance, heading, altitude and speed. The usual path is to construct an
 * OwnAircraft, start a manoeuvre or set a wind, advance time with Fly or step, and then read
 * state(). Reference distances come from two helpers, one for great circles and one for rhumb
 * lines. Checks in mid-manoeuvre allow a small tolerance, while a finished turn, climb or speed
 * change is compared with EXPECT_EQ, because the model has to end on the target value itself and
 * not on a sum of frames.
 */
#include "model/OwnAircraft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace xpsim {
namespace {

// Sphere radius in metres. The centimetre tolerances below hold only while the model moves the
// aircraft over a sphere of this same size.
constexpr double kR = 6378137.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;
constexpr double kFt = 0.3048;
constexpr double kKt = 1852.0 / 3600.0;

// Great-circle distance in metres. It serves for flights along a meridian, where great circle and
// rhumb line coincide, and for the small gap between two nearby end points.
double Haversine(double lat1, double lon1, double lat2, double lon2) {
    const double dlat = (lat2 - lat1) * kDeg, dlon = (lon2 - lon1) * kDeg;
    const double a = std::pow(std::sin(dlat / 2), 2) + std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * std::pow(std::sin(dlon / 2), 2);
    return 2.0 * kR * std::asin(std::sqrt(a));
}

// A held heading flies a rhumb line: bearing and length of the one between two points.
struct Rhumb {
    double bearingDeg, lengthM;
};
Rhumb RhumbLine(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = lat1 * kDeg, p2 = lat2 * kDeg;
    // Wraps the longitude difference into -180..180, so a flight from 179.9 to -179.9 counts as
    // 0.2 degrees east and not 359.8 degrees west.
    const double dl = std::remainder(lon2 - lon1, 360.0) * kDeg;
    const double dpsi = std::log(std::tan(kPi / 4 + p2 / 2) / std::tan(kPi / 4 + p1 / 2));
    // On a due east or west line both differences vanish and the quotient would be 0/0; its limit,
    // the cosine of the latitude, takes over.
    const double q = std::abs(dpsi) > 1e-12 ? (p2 - p1) / dpsi : std::cos(p1);
    return {std::fmod(std::atan2(dl, dpsi) / kDeg + 360.0, 360.0), std::hypot(p2 - p1, q * dl) * kR};
}

// Whole number of equal frames of about dt.
void Fly(OwnAircraft& aircraft, double seconds, double dt = 0.02) {
    // Stretches or shrinks the frame so that the frames add up to the requested time: 10 s at 0.03
    // s gives 333 frames of 0.03003 s. At least one frame is flown, however short the time.
    const long frames = std::max(1L, std::lround(seconds / dt));
    for (long i = 0; i < frames; ++i) aircraft.step(seconds / static_cast<double>(frames));
}

struct StraightCase {
    double lat, lon, hdg;
};

TEST(OwnAircraftTest, StraightFlightHoldsTheHeadingAtGroundspeed) {
    // North along the equator's normal, due east to reach the zero-difference branch of RhumbLine,
    // south-west in the southern hemisphere, and across the 180 degree meridian: 18.5 km at 60
    // north is far more than the 0.1 degree left.
    const StraightCase cases[] = {{0.0, 0.0, 0.0}, {47.0, 8.0, 90.0}, {-33.0, 151.0, 225.0}, {60.0, 179.9, 80.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hdg);
        // The arguments mix units: degrees for the position, feet, degrees of heading, knots, feet
        // per minute and, where given, the ground elevation in metres.
        OwnAircraft aircraft(c.lat, c.lon, 10000.0, c.hdg, 360.0, 0.0);
        Fly(aircraft, 100.0);
        const auto& s = aircraft.state();
        const Rhumb line = RhumbLine(c.lat, c.lon, s.lat, s.lon);
        EXPECT_NEAR(line.lengthM, 360.0 * kKt * 100.0, 0.01);
        EXPECT_NEAR(std::remainder(line.bearingDeg - c.hdg, 360.0), 0.0, 1e-4);  // 3 cm sideways
        EXPECT_EQ(s.psi, c.hdg);  // heading hold: no great-circle drift of the heading
        EXPECT_EQ(s.hpath, s.psi);
        EXPECT_DOUBLE_EQ(s.elevM, 10000.0 * kFt);
        EXPECT_EQ(s.phi, 0.0);
        EXPECT_DOUBLE_EQ(s.tasMps, s.gsMps);
    }
}

struct TurnCase {
    const char* name;
    double from, to, rate;
    TurnDirection dir;
    // Seconds from the start of the turn, except headingThen, which is the heading expected at
    // checkAt.
    double checkAt, headingThen, doneAt;
    double bankSign;  // right wing down is positive
};

TEST(OwnAircraftTest, TurnsTheRequestedWayAndRollsOutOnTheHeading) {
    // doneAt is the angle turned divided by the rate. From 350 to 10 is 20 degrees to the right,
    // 10 s at 2 degrees per second, but 340 degrees to the left, 170 s.
    const TurnCase cases[] = {
        {"shortest right across north", 350, 10, 2, TurnDirection::Shortest, 5, 0, 10, 1},
        {"shortest left", 90, 30, 3, TurnDirection::Shortest, 10, 60, 20, -1},
        {"forced left the long way", 350, 10, 2, TurnDirection::Left, 5, 340, 170, -1},
        {"forced right the long way", 90, 30, 3, TurnDirection::Right, 10, 120, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnAircraft aircraft(10.0, 20.0, 5000.0, c.from, 200.0, 0.0);
        aircraft.turnTo(c.to, c.rate, c.dir);
        Fly(aircraft, c.checkAt);
        EXPECT_NEAR(std::remainder(aircraft.state().psi - c.headingThen, 360.0), 0.0, 1e-6);
        // Bank of a coordinated turn, tan(bank) = speed times turn rate over gravity: 200 kt at 2
        // degrees per second gives about 20 degrees.
        const double expectedBank = std::atan(200.0 * kKt * c.rate * kDeg / 9.80665) / kDeg;
        EXPECT_NEAR(aircraft.state().phi, c.bankSign * expectedBank, 1e-9);
        EXPECT_TRUE(aircraft.turning());
        // The extra half second carries the flight past the roll-out, so an overshoot or a bank
        // left standing would show.
        Fly(aircraft, c.doneAt - c.checkAt + 0.5);
        EXPECT_FALSE(aircraft.turning());
        EXPECT_EQ(aircraft.state().psi, c.to);
        EXPECT_EQ(aircraft.state().phi, 0.0);
    }
}

TEST(OwnAircraftTest, OneLongStepTurnsAsFarAsManyShortOnes) {
    OwnAircraft coarse(10.0, 20.0, 5000.0, 0.0, 250.0, 0.0), fine = coarse;
    coarse.turnTo(90.0, 3.0);
    fine.turnTo(90.0, 3.0);
    // The turn takes 30 s, so this single step has to split itself into an arc and 10 s of
    // straight flight. With a turn radius of about 2.5 km, a straight-line approximation of the
    // arc would miss the 1 m tolerance by far.
    coarse.step(40.0);
    Fly(fine, 40.0, 0.01);
    EXPECT_EQ(coarse.state().psi, 90.0);
    EXPECT_NEAR(Haversine(coarse.state().lat, coarse.state().lon, fine.state().lat, fine.state().lon), 0.0, 1.0);
}

struct ClimbCase {
    const char* name;
    double fromFt, toFt, rateFpm;
};

TEST(OwnAircraftTest, ClimbsAndDescendsAtTheRateAndLevelsOffExactly) {
    // Rates are positive for descents too; the direction follows from the target altitude. The
    // durations come to 40 s, 60 s and 1.2 s.
    const ClimbCase cases[] = {{"climb", 5000, 6000, 1500}, {"descent", 12000, 9500, 2500}, {"small step", 3000, 3010, 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnAircraft aircraft(0.0, 0.0, c.fromFt, 0.0, 250.0, 0.0);
        aircraft.climbTo(c.toFt, c.rateFpm);
        const double sign = c.toFt > c.fromFt ? 1.0 : -1.0;
        const double duration = std::abs(c.toFt - c.fromFt) / c.rateFpm * 60.0;
        Fly(aircraft, duration / 2);
        EXPECT_NEAR(aircraft.state().elevM / kFt, (c.fromFt + c.toFt) / 2, 1e-6);
        EXPECT_NEAR(aircraft.state().vsMps, sign * c.rateFpm * kFt / 60.0, 1e-12);
        // Pitch equals the flight path angle here: 1500 ft/min over 250 kt is about 3.4 degrees.
        EXPECT_NEAR(aircraft.state().theta, std::atan2(aircraft.state().vsMps, 250.0 * kKt) / kDeg, 1e-9);
        Fly(aircraft, duration / 2 + 1.0);
        EXPECT_EQ(aircraft.state().elevM, c.toFt * kFt);
        EXPECT_EQ(aircraft.state().vsMps, 0.0);
        EXPECT_FALSE(aircraft.climbing());
    }
}

TEST(OwnAircraftTest, SpeedChangeIntegratesTheDistanceExactly) {
    // 250 -> 300 kt at 2 kt/s takes 25 s; then 15 s at 300 kt.
    OwnAircraft aircraft(0.0, 0.0, 5000.0, 0.0, 250.0, 0.0);
    aircraft.changeSpeed(300.0, 2.0);
    Fly(aircraft, 10.0, 0.03);
    EXPECT_NEAR(aircraft.state().gsMps, 270.0 * kKt, 1e-9);
    Fly(aircraft, 30.0, 0.03);
    EXPECT_FALSE(aircraft.changingSpeed());
    EXPECT_EQ(aircraft.state().gsMps, 300.0 * kKt);
    // The mean speed of the even acceleration, 275 kt, counts for 25 s and the final speed for 15
    // s. That makes 11375 knot seconds, or about 5852 m.
    const double expected = (275.0 * 25.0 + 300.0 * 15.0) * kKt;
    EXPECT_NEAR(Haversine(0.0, 0.0, aircraft.state().lat, aircraft.state().lon), expected, 0.01);
}

TEST(OwnAircraftTest, ManoeuvresOverlapAndReplaceTheirOwnKind) {
    OwnAircraft aircraft(40.0, -75.0, 4000.0, 0.0, 200.0, 0.0);
    aircraft.turnTo(90.0, 3.0);
    aircraft.climbTo(5000.0, 1000.0);
    aircraft.changeSpeed(220.0, 1.0);
    Fly(aircraft, 10.0);
    // After 10 s the turn has 20 s left, the climb 50 s and the speed change 10 s, so all three
    // are still running.
    EXPECT_TRUE(aircraft.turning() && aircraft.climbing() && aircraft.changingSpeed());
    aircraft.turnTo(300.0, 2.0);  // replaces the right turn: now left from 30
    Fly(aircraft, 10.0);
    // Left from 30 at 2 degrees per second for 10 s gives 10. The climb and the speed change have
    // to carry on undisturbed by the new turn.
    EXPECT_NEAR(aircraft.state().psi, 10.0, 1e-6);
    Fly(aircraft, 60.0);
    EXPECT_FALSE(aircraft.turning() || aircraft.climbing() || aircraft.changingSpeed());
    EXPECT_EQ(aircraft.state().psi, 300.0);
    EXPECT_EQ(aircraft.state().elevM, 5000.0 * kFt);
    EXPECT_EQ(aircraft.state().gsMps, 220.0 * kKt);
}

TEST(OwnAircraftTest, NeverGoesBelowGround) {
    // 1000 ft is 304.8 m, so at 2000 ft/min the ground at 200 m is reached after about 10 s. The
    // remaining 50 s check that the descent stays stopped.
    OwnAircraft descending(0.0, 0.0, 1000.0, 0.0, 150.0, -2000.0, 200.0);
    Fly(descending, 60.0);
    EXPECT_EQ(descending.state().elevM, 200.0);
    EXPECT_EQ(descending.state().aglM, 0.0);
    EXPECT_EQ(descending.state().vsMps, 0.0);

    OwnAircraft toBelow(0.0, 0.0, 1000.0, 0.0, 150.0, 0.0, 100.0);
    // The target lies below the ground at 100 m and can't be reached, so touching the ground has
    // to end the manoeuvre or climbing() would stay true for good.
    toBelow.climbTo(0.0, 3000.0);
    Fly(toBelow, 60.0);
    EXPECT_EQ(toBelow.state().elevM, 100.0);
    EXPECT_FALSE(toBelow.climbing());

    OwnAircraft raised(0.0, 0.0, 1000.0, 0.0, 150.0, 0.0);
    // Ground rising above the aircraft lifts it at once, without a step. Lowering the ground again
    // leaves the aircraft where it is and only increases its height above ground.
    raised.setGroundElevation(500.0);
    EXPECT_EQ(raised.state().elevM, 500.0);
    EXPECT_EQ(raised.state().aglM, 0.0);
    raised.setGroundElevation(100.0);
    EXPECT_EQ(raised.state().aglM, 400.0);
}

TEST(OwnAircraftTest, LocalVelocityPointsEastUpAndSouth) {
    OwnAircraft east(0.0, 0.0, 5000.0, 90.0, 100.0, 600.0);
    // The local axes are x east, y up and z south, so northward flight has a negative z.
    EXPECT_NEAR(east.localVelocity().x, 100.0 * kKt, 1e-9);
    EXPECT_NEAR(east.localVelocity().y, 600.0 * kFt / 60.0, 1e-12);
    EXPECT_NEAR(east.localVelocity().z, 0.0, 1e-9);
    OwnAircraft south(0.0, 0.0, 5000.0, 180.0, 100.0, 0.0);
    EXPECT_NEAR(south.localVelocity().x, 0.0, 1e-9);
    EXPECT_NEAR(south.localVelocity().z, 100.0 * kKt, 1e-9);
}

// Heading and airspeed held, the wind carries the aircraft: track and groundspeed are the sum
// of the air velocity and the wind's.
struct WindCase {
    const char* name;
    double hdg, tasKt;
    Wind wind;
    double trackDeg, gsKt;
};

TEST(OwnAircraftTest, DriftsWithTheWindHoldingHeadingAndAirspeed) {
    // About 6.8 degrees. Wind directions say where the wind comes from, so a south wind pushes an
    // eastbound aircraft north, to a track of 83.2.
    const double drift = std::atan2(30.0, 250.0) / kDeg;
    const WindCase cases[] = {
        {"crosswind from the right", 90, 250, {180, 30}, 90 - drift, std::hypot(250.0, 30.0)},
        {"crosswind from the left", 90, 250, {0, 30}, 90 + drift, std::hypot(250.0, 30.0)},
        {"headwind", 0, 250, {0, 30}, 0, 220},
        {"tailwind", 200, 250, {20, 30}, 200, 280},
        {"calm", 45, 250, {270, 0}, 45, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnAircraft aircraft(47.0, 8.0, 8000.0, c.hdg, c.tasKt, 0.0);
        aircraft.setWind(c.wind);
        // This reference is read again after the flight, so the test depends on state() referring
        // to the live state and not to a copy.
        const auto& s = aircraft.state();
        // Checked before any step: a wind set without a duration has to change track and
        // groundspeed immediately.
        EXPECT_NEAR(std::remainder(s.hpath - c.trackDeg, 360.0), 0.0, 1e-9);
        EXPECT_NEAR(s.gsMps, c.gsKt * kKt, 1e-9);
        EXPECT_NEAR(aircraft.localVelocity().x, c.gsKt * kKt * std::sin(c.trackDeg * kDeg), 1e-9);
        EXPECT_NEAR(aircraft.localVelocity().z, -c.gsKt * kKt * std::cos(c.trackDeg * kDeg), 1e-9);
        Fly(aircraft, 100.0);
        EXPECT_EQ(s.psi, c.hdg);
        EXPECT_EQ(s.tasMps, c.tasKt * kKt);
        const Rhumb line = RhumbLine(47.0, 8.0, s.lat, s.lon);
        EXPECT_NEAR(line.lengthM, c.gsKt * kKt * 100.0, 0.05);
        EXPECT_NEAR(std::remainder(line.bearingDeg - c.trackDeg, 360.0), 0.0, 1e-4);
    }
}

TEST(OwnAircraftTest, AChangingWindTurnsTheTrackEvenlyAndCarriesItsAverage) {
    // Calm to 30 kt from the south over 20 s, heading north at 200 kt: a tailwind growing evenly.
    OwnAircraft aircraft(0.0, 0.0, 8000.0, 0.0, 200.0, 0.0);
    aircraft.setWind({180, 30}, 20.0);
    // A wind with a duration changes nothing until time advances.
    EXPECT_EQ(aircraft.state().gsMps, 200.0 * kKt);
    Fly(aircraft, 10.0);
    EXPECT_TRUE(aircraft.changingWind());
    EXPECT_NEAR(aircraft.wind().speedKt, 15.0, 1e-6);
    EXPECT_NEAR(aircraft.state().gsMps, 215.0 * kKt, 1e-6);
    Fly(aircraft, 20.0);
    EXPECT_FALSE(aircraft.changingWind());
    EXPECT_NEAR(aircraft.wind().fromDeg, 180.0, 1e-9);
    EXPECT_NEAR(aircraft.state().gsMps, 230.0 * kKt, 1e-9);
    // Own speed for 30 s, the wind's mean of 15 kt over the 20 s change, then the full 30 kt for
    // 10 s: 6600 knot seconds, about 3395 m.
    const double expected = (200.0 * 30.0 + 15.0 * 20.0 + 30.0 * 10.0) * kKt;
    EXPECT_NEAR(Haversine(0.0, 0.0, aircraft.state().lat, aircraft.state().lon), expected, 0.05);

    // Turning the wind round to the east at the same speed swings the track right of the heading.
    aircraft.setWind({270, 30}, 10.0);
    Fly(aircraft, 10.0);
    // A west wind of 30 kt across 200 kt northbound gives a track of about 8.5 degrees.
    EXPECT_NEAR(aircraft.state().hpath, std::atan2(30.0, 200.0) / kDeg, 1e-6);
    EXPECT_EQ(aircraft.state().psi, 0.0);
}

TEST(OwnAircraftTest, OnTheGroundTheWindMovesNothing) {
    OwnAircraft parked(0.0, 0.0, 0.0, 90.0, 0.0, 0.0);
    parked.setWind({0, 40});
    Fly(parked, 10.0);
    EXPECT_EQ(parked.state().lat, 0.0);
    EXPECT_EQ(parked.state().lon, 0.0);
    EXPECT_EQ(parked.state().gsMps, 0.0);
    // With no movement there is no direction of travel, so the track has to fall back to the
    // heading.
    EXPECT_EQ(parked.state().hpath, 90.0);
}

TEST(OwnAircraftTest, RejectsRatesThatAreNotPositive) {
    OwnAircraft aircraft(0.0, 0.0, 5000.0, 0.0, 100.0, 0.0);
    EXPECT_THROW(aircraft.turnTo(90.0, 0.0), std::invalid_argument);
    EXPECT_THROW(aircraft.climbTo(6000.0, -500.0), std::invalid_argument);
    // NAN fails every comparison, so a plain check for rate <= 0 would let it through.
    EXPECT_THROW(aircraft.changeSpeed(120.0, NAN), std::invalid_argument);
    EXPECT_THROW(aircraft.changeSpeed(-1.0, 1.0), std::invalid_argument);
    EXPECT_THROW(aircraft.setWind({90, -5}), std::invalid_argument);
    EXPECT_THROW(aircraft.setWind({90, 5}, -1.0), std::invalid_argument);
    // A refused call must leave no manoeuvre half started.
    EXPECT_FALSE(aircraft.turning() || aircraft.climbing() || aircraft.changingSpeed());
}

}  // namespace
}  // namespace xpsim
