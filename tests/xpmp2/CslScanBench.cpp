// What loading a CSL library costs as it grows: a first scan of 2,000 and 20,000 models in ten
// packages, liveries sharing their objects as published packages do, and a rescan that finds
// nothing new. Then what the search costs in folders a user might pick instead of a CSL
// library ("/", /proc, /usr), which the search's entry limit bounds. Times are wall clock;
// the counters say how many models each scan added, and whether the search stopped.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "CslCatalogue.h"
#include "CslFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPackages = 10;
constexpr int kModelsPerObject = 20;

// One library per size, written once and kept for every benchmark of that size.
const fs::path& Library(int models)
{
    static std::map<int, std::unique_ptr<xpmp2test::TempFolder>> libraries;
    auto& folder = libraries[models];
    if (folder)
        return folder->path();
    folder = std::make_unique<xpmp2test::TempFolder>();
    const int perPackage = models / kPackages;
    for (int p = 0; p < kPackages; ++p) {
        const std::string name = "Pkg" + std::to_string(p);
        const fs::path package = folder->path() / name;
        fs::create_directories(package);
        std::ofstream xsb(package / "xsb_aircraft.txt");
        xsb << "EXPORT_NAME " << name << "\n";
        for (int m = 0; m < perPackage; ++m) {
            const std::string object = "obj" + std::to_string(m / kModelsPerObject) + ".obj";
            if (m % kModelsPerObject == 0)
                std::ofstream(package / object) << xpmp2test::ObjText();
            xsb << "OBJ8_AIRCRAFT livery" << m << "\nOBJ8 SOLID YES " << name << "/" << object
                << "\nLIVERY A320 A" << (m % 100) << " D-" << m << "\n";
        }
    }
    return folder->path();
}

void FirstScan(benchmark::State& state)
{
    const fs::path& library = Library(static_cast<int>(state.range(0)));
    int added = 0;
    for (auto _ : state) {
        XPMP2::CslCatalogue catalogue;
        added = catalogue.loadFolder(library).modelsAdded;
        benchmark::DoNotOptimize(added);
    }
    state.counters["models"] = added;
}

void RescanWithNothingNew(benchmark::State& state)
{
    const fs::path& library = Library(static_cast<int>(state.range(0)));
    XPMP2::CslCatalogue catalogue;
    catalogue.loadFolder(library);
    int added = 0;
    for (auto _ : state) {
        added = catalogue.loadFolder(library).modelsAdded;
        benchmark::DoNotOptimize(added);
    }
    state.counters["models"] = added;
}

// One search of a system folder, as a rescan of a mistaken pick does it.
void SearchOfAPickedFolder(benchmark::State& state, const char* folder)
{
    bool stopped = false;
    int added = 0;
    for (auto _ : state) {
        XPMP2::CslCatalogue catalogue;
        const XPMP2::CslLoadResult result = catalogue.loadFolder(folder);
        stopped = result.error.find("stopped after") != std::string::npos;
        added = result.modelsAdded;
        benchmark::DoNotOptimize(added);
    }
    state.counters["models"] = added;
    state.counters["stopped"] = stopped ? 1 : 0;
}

BENCHMARK_CAPTURE(SearchOfAPickedFolder, root, "/")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SearchOfAPickedFolder, proc, "/proc")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(SearchOfAPickedFolder, usr, "/usr")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(FirstScan)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RescanWithNothingNew)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
