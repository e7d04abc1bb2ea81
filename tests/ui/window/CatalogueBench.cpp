// The model catalogue behind the window's type and airline lists: a rebuild with 2,000
// installed models, and the per-frame check that finds the count unchanged (which must not
// allocate). The kit runs as the plug-in's does, with a generated CSL package.
#include "StandInDataRefs.h"
#include "TCASStatusWindow.h"

#include "PluginInstall.h"
#include "TempXPlaneRoot.h"
#include "AllocationBench.h"
#include "xplm/Simulator.h"

#include "XPMPMultiplayer.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

constexpr int kTypes = 200;
constexpr int kAirlinesPerType = 10;  // 2,000 models

// A CSL package of kTypes types with kAirlinesPerType airlines each, all drawn by one object.
void WritePackage(const fs::path& folder)
{
    fs::create_directories(folder);
    std::ofstream(folder / "model.obj") << "I\n800\nOBJ\n";
    std::ofstream xsb(folder / "xsb_aircraft.txt");
    xsb << "EXPORT_NAME BenchCSL\n";
    char type[16];
    char airline[16];
    for (int t = 0; t < kTypes; ++t) {
        std::snprintf(type, sizeof type, "T%03d", t);
        for (int a = 0; a < kAirlinesPerType; ++a) {
            std::snprintf(airline, sizeof airline, "A%02d", a);
            xsb << "\nOBJ8_AIRCRAFT " << type << "_" << airline << "\nOBJ8 SOLID YES BenchCSL/model.obj\nAIRLINE "
                << type << " " << airline << "\n";
        }
    }
}

// The simulator with the kit holding the package and the window's datarefs, as the plug-in.
class CatalogueBench {
public:
    CatalogueBench()
    {
        sim().reset();
        sim().setRoot(root_.path());
        plugin_ = sim().addTestPlugin("Selvara", "com.quorl.selvara.bench");
        scope_ = std::make_unique<xpsim::PluginScope>(sim().plugins(), plugin_);
        const fs::path package = root_.path() / "BenchCSL";
        WritePackage(package);
        XPMPMultiplayerInit("Selvara", selvara_test::KitResourceFolder()->string().c_str());
        XPMPLoadCSLPackage(package.string().c_str());
        standIn_ = std::make_unique<StandInDataRefs>();
    }
    ~CatalogueBench()
    {
        standIn_.reset();
        XPMPMultiplayerCleanup();
        scope_.reset();
        sim().reset();
    }
    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }

private:
    selvara_test::TempXPlaneRoot root_{"catalogue-bench"};
    xpsim::PluginId plugin_;
    std::unique_ptr<xpsim::PluginScope> scope_;
    std::unique_ptr<StandInDataRefs> standIn_;
};

void BM_CatalogueRebuildWith2000Models(benchmark::State& state)
{
    CatalogueBench bench;
    if (XPMPGetNumberOfInstalledModels() != kTypes * kAirlinesPerType) {
        selvara_test::FailBenchmark(state, "the kit did not load the package");
        return;
    }
    std::unique_ptr<TCASStatusWindow> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        window = std::make_unique<TCASStatusWindow>();
        state.ResumeTiming();
        window->refreshModelCatalogue();
    }
    if (window->typeCount() != kTypes || window->typeAndAirlineCount() != kTypes * kAirlinesPerType) {
        selvara_test::FailBenchmark(state, "the catalogue does not hold the package");
    }
}
BENCHMARK(BM_CatalogueRebuildWith2000Models)->Unit(benchmark::kMillisecond);

void BM_CatalogueUnchangedCount(benchmark::State& state)
{
    CatalogueBench bench;
    TCASStatusWindow window;
    window.refreshModelCatalogue();
    selvara_test::MeasureAllocations(state, "allocs_per_frame", [&] { window.refreshModelCatalogue(); });
}
BENCHMARK(BM_CatalogueUnchangedCount);

}  // namespace

int main(int argc, char** argv)
{
    return selvara_test::BenchmarkMain(argc, argv);
}
