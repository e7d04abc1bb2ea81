#pragma once
// What a test plug-in's xpsim --bench row of a 20 s run must show: every frame measured, the
// median under a limit, and no heap allocation in the second half.
#include "XpsimRun.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ui_test {

inline void ExpectQuietFrames(const selvara_test::RunResult& result, const std::string& plugin, double medianLimitUs)
{
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    const auto row = selvara_test::FindBenchRow(result.out, plugin);
    ASSERT_TRUE(row) << result.out;
    std::printf("bench: %s\n", row->text.c_str());
    EXPECT_EQ(row->frames, 1200);
    EXPECT_LT(row->medianUs, medianLimitUs) << "median us";
    EXPECT_EQ(row->allocations, 0) << "allocations in the second half";
}

}  // namespace ui_test
