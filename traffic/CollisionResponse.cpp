// An intruder that comes close enough breaks the own aircraft through the simulator's failure
// datarefs; the intruder step then removes it.
#include <spdlog/spdlog.h>

#include "Collision.h"
#include "TCASTraffic.h"

namespace {

// X-Plane's failure mode for a failed, inoperative system.
constexpr int kFailed = 6;

}  // namespace

bool TCASTraffic::collides(int slot, double rangeM, double verticalSepFt) const
{
    const bool testing = !settings.collisionDetectionEnabled || settings.collisionDetectionEnabled->getAt(slot) != 0;
    return testing && IsCollision(rangeM, verticalSepFt);
}

void TCASTraffic::triggerCollisionFailures()
{
    spdlog::info("TCASTraffic: COLLISION -- triggering wing/engine separation and stabilizer failures");
    for (auto& failure : failureDataRefs) {
        if (failure) failure->set(kFailed);
    }
}
