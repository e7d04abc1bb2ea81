// Per-plug-in cost of flight-loop callbacks: time per frame, and heap
// allocations made inside the callbacks during the last half of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xpsim {

// Reads a monotonic count of this thread's allocations (AllocCounter.h
// provides one); without it the bench reports no allocation figures.
using AllocationCounter = std::function<std::uint64_t()>;
// Monotonic nanoseconds; steady_clock by default.
using BenchClock = std::function<std::int64_t()>;

struct BenchSummary {
    std::string plugin;
    std::size_t frames = 0;
    double medianUs = 0.0;
    double p99Us = 0.0;
    std::optional<std::uint64_t> allocationsLastHalf;  // frames from frames/2 on
};

// Value at fraction p (0..1) of sorted samples, interpolating between ranks.
double Percentile(const std::vector<double>& sorted, double p);

class BenchStats {
public:
    explicit BenchStats(AllocationCounter counter = {}, BenchClock clock = {});

    // Plug-ins take part from the frame in which they are added.
    int addPlugin(std::string name);

    // Brackets one callback of a plug-in; callbacks do not nest
    // (std::logic_error otherwise). Several callbacks in a frame add up.
    void beginCallback(int plugin);
    void endCallback(int plugin);
    // Closes the frame: every plug-in gets its sum, zero if it did not run.
    void endFrame();

    std::vector<BenchSummary> summaries() const;
    // Readable table of summaries().
    std::string report() const;

private:
    struct Plugin {
        std::string name;
        std::vector<std::int64_t> frameNs;
        std::vector<std::uint64_t> frameAllocations;
        std::int64_t currentNs = 0;
        std::uint64_t currentAllocations = 0;
    };

    AllocationCounter counter_;
    BenchClock clock_;
    std::vector<Plugin> plugins_;
    int open_ = -1;
    std::int64_t openedAtNs_ = 0;
    std::uint64_t openedAtAllocations_ = 0;
};

// Times one callback for as long as it lives.
class BenchScope {
public:
    BenchScope(BenchStats& stats, int plugin) : stats_(stats), plugin_(plugin) { stats_.beginCallback(plugin_); }
    ~BenchScope() { stats_.endCallback(plugin_); }
    BenchScope(const BenchScope&) = delete;
    BenchScope& operator=(const BenchScope&) = delete;

private:
    BenchStats& stats_;
    int plugin_;
};

}  // namespace xpsim
