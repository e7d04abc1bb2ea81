/*
 * Checks how callback times and allocations are gathered per plug-in and frame, and turned into
 * percentiles, summaries and a text report. Most tests replace the clock and the allocation
 * counter with two plain numbers, so the expected results are exact. Each sample follows the same
 * path: a scope opens and closes a callback, endFrame closes the frame, and summaries or report
 * read the result. The other tests cover the percentile function alone, misuse of the begin and
 * end calls, and statistics without a counter.
 */
#include "model/Bench.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace xpsim {
namespace {

// The samples are listed in ascending order, and p is a fraction from 0 to 1.
struct PercentileCase {
    std::vector<double> sorted;
    double p, expected;
};

TEST(BenchTest, PercentileInterpolatesBetweenRanks) {
    std::vector<double> hundred;
    // 101 values, so p falls on rank p * 100: 0.99 gives rank 99 and 990, and 0.995 gives rank
    // 99.5, halfway between 990 and 1000.
    for (int i = 0; i <= 100; ++i) hundred.push_back(i * 10.0);
    const PercentileCase cases[] = {
        {{}, 0.5, 0.0},        {{7}, 0.99, 7},       {{1, 2, 3, 4}, 0.5, 2.5}, {{1, 2, 3}, 0.5, 2},
        {{1, 2, 3, 4}, 0.0, 1}, {{1, 2, 3, 4}, 1.0, 4}, {hundred, 0.99, 990},     {hundred, 0.995, 995},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sorted.size() << " samples, p=" << c.p);
        EXPECT_DOUBLE_EQ(Percentile(c.sorted, c.p), c.expected);
    }
}

// A clock and an allocation counter that the test moves by hand.
class BenchFixture : public testing::Test {
protected:
    std::int64_t nowNs = 0;
    std::uint64_t allocations = 0;
    // Declared after the two numbers its functions read, so they are initialised before it is
    // built. The counter comes first, the clock second.
    BenchStats stats{[this] { return allocations; }, [this] { return nowNs; }};

    // The scope begins the callback here and ends it on return, so exactly the amounts added in
    // between are charged to the plug-in.
    void callback(int plugin, std::int64_t ns, std::uint64_t allocs) {
        BenchScope scope(stats, plugin);
        nowNs += ns;
        allocations += allocs;
    }
};

TEST_F(BenchFixture, SumsCallbacksPerFrameAndCountsLateAllocations) {
    const int traffic = stats.addPlugin("Selvara");
    const int rival = stats.addPlugin("rival");
    // Ten frames; traffic runs twice in a frame and allocates 1 per frame in
    // frames 0..4 and 3 per frame in 5..9; rival runs only in even frames.
    for (int frame = 0; frame < 10; ++frame) {
        // Together with the 500 ns of the second call this makes 1.5 us in frame 0 and 10.5 us in
        // frame 9.
        callback(traffic, 1000 * (frame + 1), 0);
        nowNs += 999999;  // time between callbacks belongs to nobody
        allocations += 50;
        callback(traffic, 500, frame < 5 ? 1 : 3);
        if (frame % 2 == 0) callback(rival, 20000, 2);
        stats.endFrame();
    }
    const auto rows = stats.summaries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].plugin, "Selvara");
    EXPECT_EQ(rows[0].frames, 10u);
    // Per frame 1.5 .. 10.5 us: median between 5.5 and 6.5, p99 at rank 8.91.
    EXPECT_DOUBLE_EQ(rows[0].medianUs, 6.0);
    // Rank 0.99 * 9 = 8.91 lies between the sorted values 9.5 and 10.5.
    EXPECT_DOUBLE_EQ(rows[0].p99Us, 9.5 + 0.91);
    // Frames 5 to 9 with 3 each; the 50 made between the callbacks are left out.
    EXPECT_EQ(rows[0].allocationsLastHalf, 15u);
    EXPECT_DOUBLE_EQ(rows[1].medianUs, 10.0);  // five frames of 20 us, five of 0
    EXPECT_EQ(rows[1].allocationsLastHalf, 4u);  // frames 6 and 8
}

TEST_F(BenchFixture, PluginsAddedLaterCountFromThen) {
    const int first = stats.addPlugin("first");
    callback(first, 1000, 1);
    stats.endFrame();
    // Added after one frame has ended, so that frame is not held against it as a zero: its median
    // is 3.0, not 1.5.
    const int second = stats.addPlugin("second");
    callback(second, 3000, 0);
    stats.endFrame();
    const auto rows = stats.summaries();
    EXPECT_EQ(rows[0].frames, 2u);
    EXPECT_EQ(rows[1].frames, 1u);
    EXPECT_DOUBLE_EQ(rows[1].medianUs, 3.0);
}

TEST_F(BenchFixture, RejectsMisuse) {
    const int a = stats.addPlugin("a");
    const int b = stats.addPlugin("b");
    EXPECT_THROW(stats.beginCallback(7), std::out_of_range);
    EXPECT_THROW(stats.endCallback(a), std::logic_error);
    stats.beginCallback(a);
    EXPECT_THROW(stats.beginCallback(b), std::logic_error);
    EXPECT_THROW(stats.endCallback(b), std::logic_error);
    // Must succeed: the rejected calls above have to leave a's callback open.
    stats.endCallback(a);
}

TEST_F(BenchFixture, ReportIsATableWithOneRowPerPlugin) {
    const int p = stats.addPlugin("a-long-plugin-name");
    for (int i = 0; i < 4; ++i) {
        callback(p, 12000, 1);
        stats.endFrame();
    }
    const std::string report = stats.report();
    // Compares the whole text, so column widths and rounding are fixed too. 12000 ns print as
    // 12.0, and the last two of four frames give 2 allocations.
    EXPECT_EQ(report,
              "plug-in              frames    median us       p99 us   allocs (last half)\n"
              "a-long-plugin-name        4         12.0         12.0                    2\n");
}

TEST(BenchTest, WithoutACounterAllocationsAreUnknown) {
    BenchStats stats;
    const int p = stats.addPlugin("p");
    { BenchScope scope(stats, p); }
    stats.endFrame();
    // No value at all, rather than 0, which would read as a plug-in that does not allocate.
    EXPECT_FALSE(stats.summaries().at(0).allocationsLastHalf);
    EXPECT_NE(stats.report().find("n/a"), std::string::npos);
    // The real clock runs here, so no exact time can be expected.
    EXPECT_GE(stats.summaries().at(0).medianUs, 0.0);
}

}  // namespace
}  // namespace xpsim
