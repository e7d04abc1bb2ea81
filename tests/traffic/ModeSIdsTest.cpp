// Mode-S ids stay 24-bit addresses however many aircraft are spawned, and never repeat one in use.
#include "ModeSIds.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

std::vector<int> Take(ModeSIds& ids, int count, const std::set<int>& inUse = {})
{
    std::vector<int> taken;
    for (int i = 0; i < count; ++i) taken.push_back(ids.take([&](int id) { return inUse.contains(id); }));
    return taken;
}

TEST(ModeSIds, CountUpFromTheFirstAddress)
{
    ModeSIds ids;
    EXPECT_EQ(Take(ids, 3), (std::vector<int>{0xA00001, 0xA00002, 0xA00003}));
}

TEST(ModeSIds, WrapWithinTwentyFourBitsPastZero)
{
    ModeSIds ids(0xFFFFFE);
    EXPECT_EQ(Take(ids, 4), (std::vector<int>{0xFFFFFE, 0xFFFFFF, 1, 2}));
}

TEST(ModeSIds, SkipIdsStillInUse)
{
    ModeSIds ids(0xFFFFFE);
    EXPECT_EQ(Take(ids, 3, {0xFFFFFF, 1, 3}), (std::vector<int>{0xFFFFFE, 2, 4}));
}

// Millions of respawns (hours of a neighbour requesting repositions every frame) with nine
// aircraft alive: every id is a valid address and none collides with a living one.
TEST(ModeSIds, TwentyMillionSpawnsStayValid)
{
    ModeSIds ids;
    std::vector<int> alive(9, 0);
    for (int spawn = 0; spawn < 20'000'000; ++spawn) {
        int& slot = alive[static_cast<std::size_t>(spawn % 9)];
        slot = 0;
        const int id = ids.take([&](int candidate) {
            for (int other : alive) {
                if (other == candidate) return true;
            }
            return false;
        });
        ASSERT_GE(id, 1);
        ASSERT_LE(id, 0xFFFFFF);
        slot = id;
    }
}

}  // namespace
