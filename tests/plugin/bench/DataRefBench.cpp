// What a per-frame read costs: a ReadOnlyDataRef read of a simulator dataref, element and
// string reads of published datarefs, against the raw X-Plane call they wrap. Each benchmark counts
// the heap allocations made inside its timed loop and fails when there is one; the program then
// exits non-zero, so that CTest fails too (the library's own main exits 0 after an error).
#include "dataref/DataRef.h"
#include "dataref/PublishedDataRef.h"
#include "dataref/ReadOnlyDataRef.h"
#include "support/AllocationBench.h"
#include "xplm/Simulator.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A fresh simulator with one plug-in as which the benchmark runs.
class BenchSim {
public:
    BenchSim()
    {
        sim().reset();
        plugin_ = sim().addTestPlugin("Bench", "com.quorl.selvara.bench");
    }
    ~BenchSim() { sim().reset(); }
    xpsim::PluginScope scope() { return sim().asPlugin(plugin_); }
    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }

private:
    xpsim::PluginId plugin_;
};

// Runs the loop body and fails the benchmark when a read allocated.
template <typename Body>
void Measure(benchmark::State& state, Body&& body)
{
    selvara_test::MeasureAllocations(state, "allocs_per_read", std::forward<Body>(body));
}

constexpr const char* kHeading = "sim/flightmodel/position/psi";
constexpr const char* kLatitude = "sim/flightmodel/position/latitude";

void BM_RawXPLMGetDataf(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    XPLMDataRef handle = XPLMFindDataRef(kHeading);
    Measure(state, [&] { benchmark::DoNotOptimize(XPLMGetDataf(handle)); });
}
BENCHMARK(BM_RawXPLMGetDataf);

void BM_ReadOnlyDataRefFloatGet(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    const ReadOnlyDataRef<float> heading(kHeading);
    Measure(state, [&] { benchmark::DoNotOptimize(heading.get()); });
}
BENCHMARK(BM_ReadOnlyDataRefFloatGet);

void BM_ReadOnlyDataRefDoubleGet(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    const ReadOnlyDataRef<double> latitude(kLatitude);
    Measure(state, [&] { benchmark::DoNotOptimize(latitude.get()); });
}
BENCHMARK(BM_ReadOnlyDataRefDoubleGet);

// The engine's per-intruder status arrays: element form, 8 elements.
void BM_PublishedElementFormGetAt(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    std::vector<float> ranges{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    PublishedDataRef<std::vector<float>> status(
        "bench/status/range_nm", [&ranges] { return ranges.size(); }, [&ranges](std::size_t i) { return ranges[i]; });
    std::int32_t i = 0;
    Measure(state, [&] {
        benchmark::DoNotOptimize(status.getAt(i));
        i = (i + 1) & 7;
    });
}
BENCHMARK(BM_PublishedElementFormGetAt);

// The engine's settings arrays: value form, 8 elements.
void BM_PublishedValueFormGetAt(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    PublishedDataRef<std::vector<float>> setting("bench/config/distance_nm", std::vector<float>(8, 5.0f));
    std::int32_t i = 0;
    Measure(state, [&] {
        benchmark::DoNotOptimize(setting.getAt(i));
        i = (i + 1) & 7;
    });
}
BENCHMARK(BM_PublishedValueFormGetAt);

// An outside client reading one element of a stored setting through X-Plane, as the status
// window does every frame.
void BM_PublishedValueFormReadThroughXPlane(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    PublishedDataRef<std::vector<int>> setting("bench/config/enabled", std::vector<int>(8, 1));
    XPLMDataRef handle = XPLMFindDataRef("bench/config/enabled");
    int i = 0;
    int element = 0;
    Measure(state, [&] {
        benchmark::DoNotOptimize(XPLMGetDatavi(handle, &element, i, 1));
        i = (i + 1) & 7;
    });
}
BENCHMARK(BM_PublishedValueFormReadThroughXPlane);

// An outside client reading a stored string setting through X-Plane: its size, then its
// bytes, as a string binding does.
void BM_PublishedStringReadThroughXPlane(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    PublishedDataRef<std::string> setting("bench/config/csl_custom_path", std::string(200, 'p'));
    XPLMDataRef handle = XPLMFindDataRef("bench/config/csl_custom_path");
    char bytes[256];
    Measure(state, [&] {
        const int size = XPLMGetDatab(handle, nullptr, 0, 0);
        benchmark::DoNotOptimize(XPLMGetDatab(handle, bytes, 0, size));
    });
}
BENCHMARK(BM_PublishedStringReadThroughXPlane);

// The status window reading the engine's list of CSL folders every frame: a long string read
// in place on the engine's side, into a string the window keeps.
void BM_PublishedSourceFormStringReadIntoKeptString(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    const std::string folders(300, 'f');
    PublishedDataRef<std::string> list("bench/status/csl_path", &folders);
    const DataRef<std::string> binding("bench/status/csl_path");
    std::string kept;
    binding.readInto(kept);
    Measure(state, [&] {
        binding.readInto(kept);
        benchmark::DoNotOptimize(kept.data());
    });
    if (kept != folders) selvara_test::FailBenchmark(state, "the read delivered another string");
}
BENCHMARK(BM_PublishedSourceFormStringReadIntoKeptString);

// An outside client reading one element of the element form through X-Plane.
void BM_PublishedElementFormReadThroughXPlane(benchmark::State& state)
{
    BenchSim bench;
    auto as = bench.scope();
    std::vector<float> ranges(8, 1.5f);
    PublishedDataRef<std::vector<float>> status(
        "bench/status/range_nm", [&ranges] { return ranges.size(); }, [&ranges](std::size_t i) { return ranges[i]; });
    XPLMDataRef handle = XPLMFindDataRef("bench/status/range_nm");
    int i = 0;
    float element = 0.0f;
    Measure(state, [&] {
        benchmark::DoNotOptimize(XPLMGetDatavf(handle, &element, i, 1));
        i = (i + 1) & 7;
    });
}
BENCHMARK(BM_PublishedElementFormReadThroughXPlane);

}  // namespace

int main(int argc, char** argv)
{
    return selvara_test::BenchmarkMain(argc, argv);
}
