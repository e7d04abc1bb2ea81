// One frame of the open folder browser, on a folder of 100 and of 100,000 entries, in a bare
// ImGui frame: a frame draws only the rows in view, so both cost the same.
#include "BrowserPopup.h"
#include "TempXPlaneRoot.h"
#include "WidgetFrame.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

// One folder per size for the whole run: 100,000 files take a while to make.
const fs::path& FolderOf(int entries)
{
    static std::map<int, std::unique_ptr<selvara_test::TempXPlaneRoot>> roots;
    auto& root = roots[entries];
    if (!root) {
        root = std::make_unique<selvara_test::TempXPlaneRoot>("browser-frame-bench");
        const fs::path dir = root->path() / "many";
        fs::create_directories(dir);
        for (int i = 0; i < entries; ++i) {
            if (i % 10 == 0) {
                fs::create_directory(dir / ("Folder " + std::to_string(i)));
            } else {
                std::ofstream(dir / ("model_" + std::to_string(i) + ".obj"));
            }
        }
    }
    return root->path();
}

void OpenBrowserFrame(benchmark::State& state)
{
    const int entries = static_cast<int>(state.range(0));
    const fs::path dir = FolderOf(entries) / "many";
    ui_test::WidgetFrame ui;
    BrowserPopup browser(BrowserPopup::PickFolders | BrowserPopup::EscapeCloses | BrowserPopup::NewFolderButton, dir);
    browser.open();
    const auto draw = [&browser] { browser.display(); };
    ui.frames(3, draw);
    ui.moveMouse(ImVec2(300.0f, 200.0f));  // over a row, as a user looks at the list
    ui.frames(2, draw);
    if (!browser.isShown()) state.SkipWithError("the browser did not open");
    for (auto _ : state) ui.frame(draw);
    state.counters["entries"] = static_cast<double>(browser.entries().size());
}
BENCHMARK(OpenBrowserFrame)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
