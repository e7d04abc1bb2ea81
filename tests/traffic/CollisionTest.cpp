/*
 * Checks the collision rule as a table of range and vertical separation pairs, each with the
 * expected verdict. One parameterised test passes each pair to IsCollision, and each pair also
 * supplies the name of its test.
 */
#include <gtest/gtest.h>

#include "Collision.h"
#include "support/TestNames.h"

namespace {

struct CollisionCase {
    double rangeM;
    double verticalSepFt;
    bool collides;
};

void PrintTo(const CollisionCase& c, std::ostream* os)
{
    *os << c.rangeM << " m apart, " << c.verticalSepFt << " ft vertically" << (c.collides ? ": collide" : ": pass");
}

class CollisionRangeTest : public testing::TestWithParam<CollisionCase> {};

// The horizontal limit is 100 metres (not feet), the vertical one 100 feet, both inclusive.
TEST_P(CollisionRangeTest, RangeInMetresAndSeparationInFeet)
{
    EXPECT_EQ(IsCollision(GetParam().rangeM, GetParam().verticalSepFt), GetParam().collides);
}

// The 100.001 cases lie just past one limit while the other value is 0, so each limit is tested
// alone. At 99 m and -150 ft the range fits but the separation does not: both limits must hold,
// and a negative separation counts by its size.
INSTANTIATE_TEST_SUITE_P(Cases, CollisionRangeTest,
                         testing::Values(CollisionCase{100.0, 100.0, true}, CollisionCase{100.0, -100.0, true},
                                         CollisionCase{100.001, 0.0, false}, CollisionCase{0.0, 100.001, false},
                                         CollisionCase{99.0, -150.0, false},
                                         // 200 ft of range is 61 m: inside the limit.
                                         CollisionCase{200.0 * 0.3048, 50.0, true},
                                         CollisionCase{0.0, 0.0, true}),
                         [](const auto& param) {
                             using selvara_test::NumberName;
                             return "Range" + NumberName(param.param.rangeM) + "mSeparation" +
                                    NumberName(param.param.verticalSepFt) + "ft";
                         });

}  // namespace
