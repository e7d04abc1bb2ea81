#pragma once
// Google Benchmark programs that fail when a loop allocates: MeasureAllocations runs the
// benchmark's loop and marks it failed on any heap allocation inside it; BenchmarkMain runs
// the benchmarks and exits non-zero after any failure, so that CTest fails too (the library's
// own main exits 0 after an error). Needs the allocation counter of xpsim_alloc_counter.
#include "model/AllocCounter.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace selvara_test {

// Set by a failed benchmark; read by BenchmarkMain.
inline bool BenchmarkFailed = false;

inline void FailBenchmark(benchmark::State& state, const char* why)
{
    BenchmarkFailed = true;
    state.SkipWithError(why);
}

// Runs the loop body and reports its allocations per iteration under the counter's name.
template <typename Body>
void MeasureAllocations(benchmark::State& state, const char* counter, Body&& body)
{
    const std::uint64_t before = xpsim::ThreadAllocationCount();
    for (auto _ : state)
        body();
    const std::uint64_t made = xpsim::ThreadAllocationCount() - before;
    state.counters[counter] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0)
        FailBenchmark(state, "the loop allocated");
}

inline int BenchmarkMain(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return BenchmarkFailed ? 1 : 0;
}

}  // namespace selvara_test
