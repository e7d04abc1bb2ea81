// The user's aircraft as the host flies it, published into the simulator's
// datarefs and TCAS slot 0, with the local frame following it now and then.
#pragma once

#include "HostOptions.h"

#include "model/LocalFrame.h"
#include "model/OwnAircraft.h"
#include "model/TcasModel.h"
#include "model/TraceWriter.h"

namespace xpsim {

class Simulator;

class OwnShip {
public:
    static constexpr int kModeS = 0x3C4A5B;  // the user's transponder, distinct from any plug-in's range

    // Puts the local frame's origin under the aircraft and publishes its state.
    OwnShip(Simulator& sim, const OwnStart& start, double recenterKm);

    OwnAircraft& aircraft() { return aircraft_; }

    // Flies dt seconds. Returns true when the local frame's origin moved to the
    // aircraft; previousFrame() is then the frame before the move.
    bool step(double dt);
    const LocalFrame& previousFrame() const { return previous_; }
    void publish();

    TcasOwnState tcasState() const;
    TraceOwn traceOwn() const;

private:
    Simulator& sim_;
    OwnAircraft aircraft_;
    double recenterM_;
    LocalFrame previous_;
};

}  // namespace xpsim
