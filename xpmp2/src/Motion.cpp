/*
 * Gets velocity by differencing the newest position with the last one of an earlier time.
 */
#include "Motion.h"

namespace XPMP2 {

void Motion::sample(double time, const std::array<float, 3>& position)
{
    if (!started || time < last.time) {
        started = true;
        havePrevious = false;
        speed = {};
    } else if (time > last.time) {
        previous = last;
        havePrevious = true;
    }
    last = Sample{time, position};
    if (!havePrevious)
        return;
    // Above zero, since previous is strictly earlier: 5 m in 0.05 s gives 100 m/s.
    const double dt = last.time - previous.time;
    for (std::size_t i = 0; i < speed.size(); ++i)
        speed[i] = static_cast<float>((last.position[i] - previous.position[i]) / dt);
}

}  // namespace XPMP2
