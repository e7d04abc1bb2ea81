// The demo encounter flown by the Windows plug-in with its window open on intruder 1's page,
// drawn by xpsim.exe under Wine, beside the same run of the Linux build: the TA and the RA come
// within a frame of the Linux run's, and during the RA the page, its status values red, looks
// as the Linux build draws it.
#include "EncounterRun.h"
#include "WindowsWindowFixture.h"
#include "render/PngFile.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using encounter_test::Observed;
using encounter_test::TracedRun;
using window_test::Click;
using windows_test::DifferingPixels;
using windows_test::kDifferingPixelsAllowed;
using windows_test::kWindowBox;

constexpr const char* kRaActive = "quorl/status/ra_active";
constexpr double kFps = 20.0;
// The demo's intruder raises its TA at about 144 s and its RA at about 159 s; the run ends
// just after the picture during the RA.
constexpr double kDuringRa = 170.0;
constexpr double kSeconds = kDuringRa + 1.0;
// Intruder 1's status values once the page is scrolled to its end.
constexpr int kStatusValuesTop = 636;
constexpr int kStatusValuesBottom = 660;

// The demo scenario, then the window shown on intruder 1's page scrolled to its status table,
// and a picture during the RA.
std::string DemoWithTheWindow(const fs::path& picture)
{
    const std::string demo =
        selvara_test::ReadFile(fs::path(SELVARA_SOURCE_DIR) / "sim" / "scenarios" / "demo.txt");
    return demo + "\n1.2 command quorl/configuration/show\n" + Click(1.6, window_test::kIntruderEntry) +
           "2.0 wheel 600 600 -10\n" + std::to_string(kDuringRa) + " screenshot " + picture.string() + "\n";
}

using WindowsDemoWindow = windows_test::WindowsWindowTest;

TEST_F(WindowsDemoWindow, FliesAsOnLinuxWithTheWindowOnIntruderOnesPage)
{
    const std::vector<std::string> args = {"--fps", std::to_string(kFps)};
    const TracedRun onWindows =
        windows_.run(kSeconds, DemoWithTheWindow(windows_.shot("during-ra.png")), {kRaActive}, args);
    const TracedRun onLinux = linux_.run(kSeconds, DemoWithTheWindow(linux_.shot("during-ra.png")), {kRaActive}, args);
    ASSERT_FALSE(onWindows.frames.empty());
    ASSERT_FALSE(onLinux.frames.empty());

    const std::vector<int> ids = encounter_test::IntruderIds(onLinux.frames);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(encounter_test::IntruderIds(onWindows.frames), ids);
    const Observed linuxIntruder = encounter_test::Observe(onLinux.frames, ids.front());
    const Observed windowsIntruder = encounter_test::Observe(onWindows.frames, ids.front());
    ASSERT_TRUE(linuxIntruder.taStart && linuxIntruder.raStart);
    ASSERT_TRUE(windowsIntruder.taStart && windowsIntruder.raStart);
    EXPECT_LE(std::abs(*windowsIntruder.taStart - *linuxIntruder.taStart), 1.0 / kFps + 1e-9);
    EXPECT_LE(std::abs(*windowsIntruder.raStart - *linuxIntruder.raStart), 1.0 / kFps + 1e-9);

    ASSERT_EQ(onWindows.valueAt(onWindows.frameAt(kDuringRa), kRaActive, 0), 1) << "the RA is on at the picture";
    const xpsim::Image windowsPicture = xpsim::ReadPng(windows_.shot("during-ra.png"));
    EXPECT_GT(window_test::WarningRedPixels(windowsPicture, 220, kStatusValuesTop, 1000, kStatusValuesBottom), 40)
        << "the status values are red during the RA";
    EXPECT_LE(DifferingPixels(windowsPicture, xpsim::ReadPng(linux_.shot("during-ra.png")), kWindowBox),
              kDifferingPixelsAllowed);
}

}  // namespace
