#pragma once
// Velocity of a reported aircraft, from its position change between frames.
#include <array>

namespace XPMP2 {

class Motion {
public:
    // A position at a time (s). Samples at the same time replace one another, so the last
    // position of a frame counts against the last one of the frame before. A time earlier
    // than the last one starts afresh, with velocity 0.
    void sample(double time, const std::array<float, 3>& position);
    const std::array<float, 3>& velocity() const { return speed; }

private:
    struct Sample {
        double time = 0.0;
        std::array<float, 3> position{};
    };
    bool started = false;
    bool havePrevious = false;
    Sample previous;
    Sample last;
    std::array<float, 3> speed{};
};

}  // namespace XPMP2
