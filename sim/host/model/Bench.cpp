/*
 * Measures the time and allocations of plug-in callbacks and reports them per frame. beginCallback
 * and endCallback bracket one call and add its cost to the plug-in's running totals; endFrame
 * stores those totals as one sample and zeroes them. summaries turns the samples into percentiles,
 * and report prints these as a table.
 */
#include "model/Bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace xpsim {
namespace {

// The steady clock never runs backwards, so differences between two readings cannot be negative.
std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Formats twice: the first pass only measures, the second writes. The extra byte in the second
// size is for the terminator, which falls on the string's own; a failed measurement yields an
// empty line.
std::string FormatRow(const char* format, auto... values) {
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string line(static_cast<std::size_t>(std::max(size, 0)), '\0');
    std::snprintf(line.data(), line.size() + 1, format, values...);
    return line;
}

}  // namespace

// Interpolates between neighbours and needs ascending input. For {10, 20, 30, 40} and p 0.5 the
// rank is 1.5, giving 20 + 10 * 0.5 = 25; at p 1 the upper index is held at the last element.
double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (rank - static_cast<double>(below));
}

BenchStats::BenchStats(AllocationCounter counter, BenchClock clock)
    : counter_(std::move(counter)), clock_(clock ? std::move(clock) : BenchClock(SteadyNs)) {}

// The returned id is the index in plugins_, so entries must not be removed or reordered.
int BenchStats::addPlugin(std::string name) {
    plugins_.push_back({std::move(name), {}, {}, 0, 0});
    return static_cast<int>(plugins_.size() - 1);
}

void BenchStats::beginCallback(int plugin) {
    if (plugin < 0 || static_cast<std::size_t>(plugin) >= plugins_.size()) {
        throw std::out_of_range("BenchStats: unknown plug-in id");
    }
    if (open_ >= 0) throw std::logic_error("BenchStats: callbacks do not nest");
    open_ = plugin;
    // The clock and the counter are read last, so the bench's own work stays outside.
    openedAtAllocations_ = counter_ ? counter_() : 0;
    openedAtNs_ = clock_();
}

void BenchStats::endCallback(int plugin) {
    // Mirrors beginCallback: the clock is read first, so the time spent in the counter is not
    // charged to the plug-in.
    const std::int64_t now = clock_();
    const std::uint64_t allocations = counter_ ? counter_() : 0;
    if (plugin != open_) throw std::logic_error("BenchStats: end of a callback that was not begun");
    Plugin& p = plugins_[static_cast<std::size_t>(plugin)];
    // Adds instead of assigning, because a plug-in can have several callbacks in one frame: 200
    // and 300 ns make one sample of 500.
    p.currentNs += now - openedAtNs_;
    p.currentAllocations += allocations - openedAtAllocations_;
    open_ = -1;
}

// A plug-in that ran no callback gets a zero sample, so idle frames count in its percentiles. A
// callback still open here is charged to the next frame.
void BenchStats::endFrame() {
    for (Plugin& p : plugins_) {
        p.frameNs.push_back(p.currentNs);
        p.frameAllocations.push_back(p.currentAllocations);
        p.currentNs = 0;
        p.currentAllocations = 0;
    }
}

std::vector<BenchSummary> BenchStats::summaries() const {
    std::vector<BenchSummary> result;
    for (const Plugin& p : plugins_) {
        std::vector<double> us(p.frameNs.size());
        std::transform(p.frameNs.begin(), p.frameNs.end(), us.begin(),
                       [](std::int64_t ns) { return static_cast<double>(ns) / 1000.0; });
        // Only the converted copy is sorted; the stored samples stay in frame order.
        std::sort(us.begin(), us.end());
        BenchSummary s{p.name, us.size(), Percentile(us, 0.5), Percentile(us, 0.99), std::nullopt};
        if (counter_) {
            std::uint64_t sum = 0;
            // Sums the later frames only, leaving out allocations from the start of the run. With
            // 5 frames it starts at index 2 and covers three.
            for (std::size_t i = p.frameAllocations.size() / 2; i < p.frameAllocations.size(); ++i) {
                sum += p.frameAllocations[i];
            }
            s.allocationsLastHalf = sum;
        }
        result.push_back(std::move(s));
    }
    return result;
}

std::string BenchStats::report() const {
    const std::vector<BenchSummary> rows = summaries();
    // The name column is at least as wide as its heading and grows to the longest name; "%-*s"
    // takes that width as an int.
    int nameWidth = static_cast<int>(std::string_view("plug-in").size());
    for (const auto& row : rows) nameWidth = std::max(nameWidth, static_cast<int>(row.plugin.size()));
    std::string text = FormatRow("%-*s %8s %12s %12s %20s\n", nameWidth, "plug-in", "frames", "median us",
                                 "p99 us", "allocs (last half)");
    for (const auto& row : rows) {
        const std::string allocations =
            row.allocationsLastHalf ? std::to_string(*row.allocationsLastHalf) : std::string("n/a");
        text += FormatRow("%-*s %8zu %12.1f %12.1f %20s\n", nameWidth, row.plugin.c_str(), row.frames, row.medianUs,
                          row.p99Us, allocations.c_str());
    }
    return text;
}

}  // namespace xpsim
