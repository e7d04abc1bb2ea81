#include "Motion.h"

#include <gtest/gtest.h>

namespace {

using Vec = std::array<float, 3>;

void ExpectVelocity(const XPMP2::Motion& motion, const Vec& expected)
{
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(motion.velocity()[i], expected[i], 1e-3) << "axis " << i;
}

TEST(Motion, VelocityFromPositionChangeBetweenFrames)
{
    XPMP2::Motion motion;
    motion.sample(10.0, {0, 100, 0});
    ExpectVelocity(motion, {0, 0, 0});
    motion.sample(10.5, {100, 95, -50});
    ExpectVelocity(motion, {200, -10, -100});
}

// Kit loop first (old pose) and the engine's immediate update later in the same frame:
// the last pose of the frame counts against the last one of the frame before.
TEST(Motion, LaterSampleInTheSameFrameReplacesTheEarlierOne)
{
    XPMP2::Motion motion;
    motion.sample(1.0, {0, 0, 0});
    motion.sample(2.0, {0, 0, 0});
    ExpectVelocity(motion, {0, 0, 0});
    motion.sample(2.0, {50, 0, 0});
    ExpectVelocity(motion, {50, 0, 0});
    motion.sample(3.0, {50, 0, 0});
    ExpectVelocity(motion, {0, 0, 0});
}

TEST(Motion, TimeGoingBackStartsAfresh)
{
    XPMP2::Motion motion;
    motion.sample(5.0, {0, 0, 0});
    motion.sample(6.0, {10, 0, 0});
    motion.sample(1.0, {500, 0, 0});
    ExpectVelocity(motion, {0, 0, 0});
    motion.sample(2.0, {520, 0, 0});
    ExpectVelocity(motion, {20, 0, 0});
}

}  // namespace
