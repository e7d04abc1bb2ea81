// Reading and sorting a folder of 10,000 entries, as the folder browser does on open,
// navigation and refresh.
#include "BrowserPopup.h"

#include "TempXPlaneRoot.h"

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

void ListTenThousandEntries(benchmark::State& state)
{
    const selvara_test::TempXPlaneRoot root("browser-bench");
    const std::filesystem::path dir = root.path() / "many";
    std::filesystem::create_directories(dir);
    // Every tenth entry is a folder, 1,000 in all; the 9,000 files are empty, and those whose
    // number divides by 3 end in .txt (model_3.txt, but model_4.obj).
    for (int i = 0; i < 10000; ++i) {
        if (i % 10 == 0) {
            std::filesystem::create_directory(dir / ("Folder " + std::to_string(i)));
        } else {
            std::ofstream(dir / ("model_" + std::to_string(i) + (i % 3 ? ".obj" : ".txt")));
        }
    }
    BrowserPopup browser(0, dir);
    // Only open() and the access to its result are timed; the folder is filled once beforehand,
    // and DoNotOptimize keeps the access from being optimised away.
    for (auto _ : state) {
        browser.open();
        benchmark::DoNotOptimize(browser.entries().data());
    }
    state.counters["entries"] = static_cast<double>(browser.entries().size());
}
BENCHMARK(ListTenThousandEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
