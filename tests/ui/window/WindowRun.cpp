/*
 * Builds scenario text for mouse actions and runs xpsim on a scenario with the plug-in installed
 * in the runner's own folder. The mouse helpers return whole lines ending in a newline, so callers
 * join them with other actions by plain concatenation. A run adds the scenario, trace and plug-in
 * arguments to the caller's, then loads the trace and Log.txt into its result.
 */
#include "WindowRun.h"

#include "Privileges.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace window_test {

namespace {

namespace fs = std::filesystem;

constexpr int kDesktopHeight = 1080;

std::string At(double t, const char* action)
{
    char text[48];
    // Two decimals are enough for the 0.05 s step of a double click; the trailing space separates
    // the coordinates that follow.
    std::snprintf(text, sizeof text, "%.2f %s ", t, action);
    return text;
}

}  // namespace

std::string Global(Spot spot)
{
    // Spot {100, 153} becomes "100 927", as 1080 - 153 = 927.
    return std::to_string(spot.x) + " " + std::to_string(kDesktopHeight - spot.y);
}

std::string Click(double t, Spot spot)
{
    // With t = 1.6 the move comes at 1.50 and the click at 1.60; a t below 0.1 would give a
    // negative time.
    return At(t - 0.1, "mouse_move") + Global(spot) + "\n" + At(t, "click") + Global(spot) + "\n";
}

std::string DoubleClick(double t, Spot spot)
{
    return Click(t, spot) + At(t + 0.05, "click") + Global(spot) + "\n";
}

std::string Drag(double t, Spot from, Spot to)
{
    return At(t - 0.1, "mouse_move") + Global(from) + "\n" + At(t, "drag") + Global(from) + " " + Global(to) + "\n";
}

WindowRunner::WindowRunner(const std::string& tag, selvara_test::Build build, const selvara_test::WinePlace* wine)
    : root_(tag), build_(build), wine_(wine)
{
}

void WindowRunner::install(bool withModels)
{
    selvara_test::PluginInstall plugin = selvara_test::BuiltPluginInstall(build_);
    if (!withModels) plugin.cslFolder.reset();
    pluginFolder_ = selvara_test::InstallPlugin(root_.path(), plugin);
}

encounter_test::TracedRun WindowRunner::run(double seconds, const std::string& scenario,
                                            const std::vector<std::string>& traced, std::vector<std::string> args,
                                            bool withRival)
{
    // A run without models needs install(false) first; otherwise the first run installs them.
    if (pluginFolder_.empty()) install();
    const bool windows = build_ == selvara_test::Build::Windows;
    const fs::path trace = root_.path() / "trace.jsonl";
    const std::vector<std::string> scenarioArgs = selvara_test::ScenarioArgs(root_.path(), scenario);
    args.insert(args.end(), scenarioArgs.begin(), scenarioArgs.end());
    args.insert(args.end(), {"--seconds", std::to_string(seconds), "--trace", trace.string(), "--plugin",
                             (pluginFolder_ / (windows ? "win_x64" : "lin_x64") / "Selvara.xpl").string()});
#ifdef RIVAL_XPL
    if (withRival) args.insert(args.end(), {"--plugin", RIVAL_XPL});
#else
    if (withRival) throw std::logic_error("this test program has no rival plug-in");
#endif
    for (const std::string& name : traced) args.insert(args.end(), {"--trace-dataref", name});
    encounter_test::TracedRun r;
    if (runAs_.empty()) {
        r.result = selvara_test::RunXpsim(root_.path(), args, std::chrono::seconds(300), build_, wine_);
    } else {
        if (windows) throw std::logic_error("the Windows build runs as this test's user only");
        selvara_test::GiveToUnprivilegedUser(root_.path());
        r.result = selvara_test::RunXpsimThrough(runAs_, root_.path(), args, std::chrono::seconds(300));
    }
    r.load(trace, root_.logTxt());
    // A non-zero status fails the test but still returns r, so callers check its frames before
    // using them.
    EXPECT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    return r;
}

int WarningRedPixels(const xpsim::Image& image, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const xpsim::Pixel p = image.at(x, y);
            // Warning red is about (230, 77, 77) in bytes, which leaves room for blended edges,
            // while white text fails on green and blue.
            if (p.r > 170 && p.g < 110 && p.b < 110) ++count;
        }
    }
    return count;
}

}  // namespace window_test
