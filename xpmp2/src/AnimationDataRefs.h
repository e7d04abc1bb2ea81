#pragma once
// The animation datarefs the kit's models read: names, the values airborne traffic starts
// with, and their registration, so that objects find them when they load.
#include <array>

#include "XPLMDataAccess.h"
#include "XPMPAircraft.h"

namespace XPMP2 {

// Gear and flaps up, lights on, engines at cruise thrust; in DR_VALS order.
extern const float kAirborneValues[V_COUNT];

class AnimationDataRefs {
public:
    // Registers every DR_NAMES dataref a plug-in has not registered already; the values
    // themselves reach the simulator with each instance's position.
    void publish();
    void withdraw();
    // DR_NAMES with the null entry the simulator's instancing needs at the end.
    static const char** List();

private:
    std::array<XPLMDataRef, V_COUNT> refs{};
};

}  // namespace XPMP2
