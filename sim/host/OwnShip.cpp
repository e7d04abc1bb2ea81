/*
 * Flies the aircraft model and copies its state into the simulator's shared data, both as the
 * own-aircraft values and as slot 0 of the TCAS target table. step() advances the model and, once
 * it is too far from the local origin, moves the frame too. It leaves the published values alone,
 * so publish() has to follow it before tcasState() or traceOwn() read them.
 */
#include "OwnShip.h"

#include "xplm/Simulator.h"

#include "model/Units.h"

#include <cmath>
#include <cstring>

namespace xpsim {

OwnShip::OwnShip(Simulator& sim, const OwnStart& start, double recenterKm)
    : sim_(sim),
      aircraft_(start.lat, start.lon, start.altFt, start.hdg, start.gsKt, start.vsFpm, start.groundFt * kMetresPerFoot),
      recenterM_(recenterKm * 1000.0) {
    aircraft_.setWind({start.windFromDeg, start.windKt});
    // The frame must be set before publish(), which converts the position through it. The copy in
    // previous_ makes previousFrame() valid before any move.
    sim_.localFrame().setReference({start.lat, start.lon, 0.0});
    previous_ = sim_.localFrame();
    auto& targets = sim_.simData().targets;
    targets.modeS[0] = kModeS;
    targets.ssrMode[0] = 7;
    // The lengths include the terminating zero: seven letters and one here, four and one for the
    // type below.
    std::memcpy(targets.flightId.data(), "OWNSHIP", 8);
    std::memcpy(targets.icaoType.data(), "C172", 5);
    publish();
}

bool OwnShip::step(double dt) {
    aircraft_.step(dt);
    // A distance of zero or less switches recentring off.
    if (recenterM_ <= 0.0) return false;
    LocalFrame& frame = sim_.localFrame();
    const OwnAircraftState& s = aircraft_.state();
    const Vec3 local = frame.worldToLocal({s.lat, s.lon, s.elevM});
    // Only horizontal distance counts, so climbing never moves the origin. With a 100 km limit, x
    // = 80000 and z = 60000 give exactly 100000 m, which still stays.
    if (std::hypot(local.x, local.z) <= recenterM_) return false;
    // Save the old frame before changing it: the loop below needs it to recover world positions,
    // and callers need it afterwards.
    previous_ = frame;
    frame.setReference({s.lat, s.lon, 0.0});
    // Target positions written in the old frame stay where they are in the world.
    auto& position = sim_.simData().targets.position;
    // Slot 0 is skipped because publish() rewrites it from the aircraft's own state.
    for (std::size_t slot = 1; slot < TcasTargetTable::kSlots; ++slot) {
        const Vec3 old{position[TcasTargetTable::X][slot], position[TcasTargetTable::Y][slot],
                       position[TcasTargetTable::Z][slot]};
        const Vec3 moved = frame.worldToLocal(previous_.localToWorld(old));
        position[TcasTargetTable::X][slot] = static_cast<float>(moved.x);
        position[TcasTargetTable::Y][slot] = static_cast<float>(moved.y);
        position[TcasTargetTable::Z][slot] = static_cast<float>(moved.z);
    }
    return true;
}

void OwnShip::publish() {
    const OwnAircraftState& s = aircraft_.state();
    const Vec3 local = sim_.localFrame().worldToLocal({s.lat, s.lon, s.elevM});
    const Vec3 velocity = aircraft_.localVelocity();
    OwnAircraftValues& own = sim_.simData().own;
    own.localX = local.x;
    own.localY = local.y;
    own.localZ = local.z;
    own.latitude = s.lat;
    own.longitude = s.lon;
    own.elevation = s.elevM;
    own.truePsi = own.psi = static_cast<float>(s.psi);
    own.hpath = static_cast<float>(s.hpath);
    own.groundspeed = static_cast<float>(s.gsMps);
    own.trueAirspeed = static_cast<float>(s.tasMps);
    own.vhInd = static_cast<float>(s.vsMps);
    own.yAgl = static_cast<float>(s.aglM);
    own.theta = own.trueTheta = static_cast<float>(s.theta);
    own.phi = own.truePhi = static_cast<float>(s.phi);
    own.localVx = static_cast<float>(velocity.x);
    own.localVy = static_cast<float>(velocity.y);
    own.localVz = static_cast<float>(velocity.z);

    auto& p = sim_.simData().targets.position;
    // Entry i goes to row i of the table, so this list must keep the table's row order.
    const float values[TcasTargetTable::kPositionCount] = {
        static_cast<float>(local.x), static_cast<float>(local.y), static_cast<float>(local.z),
        own.localVx,                 own.localVy,                 own.localVz,
        own.truePsi,                 own.theta,                   own.phi};
    for (std::size_t i = 0; i < TcasTargetTable::kPositionCount; ++i) p[i][0] = values[i];
}

TcasOwnState OwnShip::tcasState() const {
    const OwnAircraftValues& own = sim_.simData().own;
    TcasOwnState state;
    // The position is the last published one, while velocity and heights come straight from the
    // model; without publish() after step() they would belong to different moments.
    state.position = {own.localX, own.localY, own.localZ};
    state.velocity = aircraft_.localVelocity();
    state.aglM = aircraft_.state().aglM;
    state.pressureAltFt = aircraft_.state().elevM / kMetresPerFoot;  // standard atmosphere, no weather
    return state;
}

TraceOwn OwnShip::traceOwn() const {
    const OwnAircraftState& s = aircraft_.state();
    const OwnAircraftValues& own = sim_.simData().own;
    TraceOwn trace;
    trace.lat = s.lat;
    trace.lon = s.lon;
    trace.elevM = s.elevM;
    trace.aglM = s.aglM;
    trace.psi = s.psi;
    trace.hpath = s.hpath;
    trace.gsMps = s.gsMps;
    trace.vsMps = s.vsMps;
    trace.local = {own.localX, own.localY, own.localZ};
    return trace;
}

}  // namespace xpsim
