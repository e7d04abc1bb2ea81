// What one log line costs: the plug-in's line formatter run by three sinks, as the logger runs
// it for standard output, the log file and X-Plane's log. Counts the heap allocations per line
// and fails when there is one (short lines fit the sinks' inline buffers, so only a formatter
// rebuilt per line allocates); the program then exits non-zero, so that CTest fails too.
#include "log/XPlaneLogFormatter.h"
#include "model/AllocCounter.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

bool gAllocated = false;

// Formats every line as the file and console sinks do, and writes it nowhere.
class FormattingSink : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        benchmark::DoNotOptimize(line.data());
    }
    void flush_() override {}
};

void BM_LogLineThroughThreeSinks(benchmark::State& state)
{
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<FormattingSink>(), std::make_shared<FormattingSink>(),
                                        std::make_shared<FormattingSink>()};
    spdlog::logger logger("Selvara", sinks.begin(), sinks.end());
    logger.set_formatter(std::make_unique<XPlaneLog::Formatter>());
    const std::uint64_t before = xpsim::ThreadAllocationCount();
    for (auto _ : state)
        logger.info("TCASTraffic: target {} spawn ({}) dist={:.1f}nm", 3, "no active target", 12.5);
    const std::uint64_t made = xpsim::ThreadAllocationCount() - before;
    state.counters["allocs_per_line"] =
        benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) {
        gAllocated = true;
        state.SkipWithError("log lines allocated");
    }
}
BENCHMARK(BM_LogLineThroughThreeSinks);
// A fixed count, for counting instructions per line under callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect="*BM_LogLine*"
//     selvara_log_bench --benchmark_filter=iterations   (then divide by 10000)
BENCHMARK(BM_LogLineThroughThreeSinks)->Iterations(10000);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return gAllocated ? 1 : 0;
}
