/*
 * Checks that registered undo steps run in reverse order, at most once, and not at all after a
 * commit.
 */
#include "StartupRollback.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StartupRollbackTest, UndoesNewestFirstAndOnlyOnce)
{
    std::vector<int> undone;
    StartupRollback rollback;
    for (int step = 1; step <= 3; ++step)
        rollback.add([&undone, step] { undone.push_back(step); });
    rollback.add({});  // a step without anything to undo
    rollback.undoAll();
    EXPECT_EQ(undone, (std::vector<int>{3, 2, 1}));
    // The count stays at three because the first call left no step to run again.
    rollback.undoAll();
    EXPECT_EQ(undone.size(), 3u);
}

TEST(StartupRollbackTest, CommittedStepsStay)
{
    int undone = 0;
    StartupRollback rollback;
    rollback.add([&undone] { ++undone; });
    rollback.commit();
    rollback.undoAll();
    EXPECT_EQ(undone, 0);
}

}  // namespace
