// The status window end to end: the real Selvara.xpl in xpsim, driven by the menu, commands,
// mouse and keys as a user would, looked at through the trace's datarefs, Log.txt and
// screenshots.
#include "InstallerLinks.h"
#include "StandInPrograms.h"
#include "WindowRun.h"
#include "WindowSpots.h"
#include "render/PngFile.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using encounter_test::TracedRun;
using window_test::Click;
using window_test::Global;
using window_test::Spot;
using window_test::WarningRedPixels;
using window_test::kClearButton;
using window_test::kFolderField;
using window_test::kGeneralEntry;
using window_test::kInterceptEntry;
using window_test::kRescanButton;
using window_test::kXCslUpdaterLink;
using window_test::kXFastManagerLink;

constexpr const char* kVisible = "quorl/config/window_visible";
constexpr const char* kNumTargets = "quorl/config/num_targets";
constexpr const char* kEnabled = "quorl/config/enabled";
constexpr const char* kDistance = "quorl/config/distance_nm";
constexpr const char* kCustomPath = "quorl/config/csl_custom_path";
constexpr const char* kFighterEnabled = "quorl/config/fighter/enabled";

// More of the window's controls (see WindowSpots.h).
// The list's intruder rows are 36 px apart, the first's "x" at (187, 153); "Add Intruder"
// sits 163 px + 36 px a row below the window's content top.
constexpr Spot RemoveButton(int intruder) { return {187, 153 + 36 * (intruder - 1)}; }
constexpr Spot AddButton(int intruders) { return {133, 163 + 36 * intruders}; }
// General page, with models installed and no additional folder.
constexpr Spot kAutoRegenerate{236, 624};
// The RA V/S slider's track runs from x 268 to 980; its knob starts at 1500 of 0..2000.
constexpr Spot kRaRateKnob{801, 587};
constexpr Spot kRaRateMiddle{633, 587};
constexpr Spot kLeftOfRaRate{120, 587};
// Fighter page: the button row below the hold-position dial, one text line lower while
// the activation floor is shown.
constexpr Spot kActivateFighter{299, 381};
constexpr Spot kActivateFighterBelowFloorText{299, 407};
// With the fighter on: Reposition, Rock wings and Deactivate in that row.
constexpr Spot kRockWings{435, 381};
constexpr Spot kDeactivateFighter{565, 381};

using StatusWindowEndToEndTest = window_test::WindowRunTest;

TEST_F(StatusWindowEndToEndTest, MenuItemAndCommandsShowAndHideItAndTheItemReadsWhatItWillDo)
{
    // A menu step fails the run unless an enabled item of exactly that name exists, so each
    // step also checks the item's text left by the one before.
    const TracedRun r = run(2.5,
                            "0.50 menu Plugins Selvara \"Show Configuration\"\n"
                            "0.55 menu Plugins Selvara \"Hide Configuration\"\n"
                            "0.60 menu Plugins Selvara \"Show Configuration\"\n"
                            "1.00 close Selvara\n"
                            "1.05 menu Plugins Selvara \"Show Configuration\"\n"
                            "1.50 command quorl/configuration/hide\n"
                            "1.60 command quorl/configuration/toggle\n"
                            "1.70 command quorl/configuration/show\n"
                            "2.00 menu Plugins Selvara \"Hide Configuration\"\n",
                            {kVisible});
    ASSERT_FALSE(r.frames.empty());
    const struct {
        double t;
        double visible;
    } expected[] = {{0.45, 0}, {0.52, 1}, {0.57, 0}, {0.62, 1}, {1.03, 0}, {1.07, 1},
                    {1.52, 0}, {1.62, 1}, {1.72, 1}, {2.02, 0}};
    for (const auto& e : expected) EXPECT_EQ(r.value(r.frameAt(e.t), kVisible), e.visible) << "at " << e.t << " s";
}

TEST_F(StatusWindowEndToEndTest, VisibilitySurvivesARestartThroughTheSettingsFile)
{
    run(1.0, "0.5 command quorl/configuration/show\n", {kVisible});
    // Shown as it was left, and the item made with the text that hides it.
    const TracedRun shown = run(1.0, "0.5 menu Plugins Selvara \"Hide Configuration\"\n", {kVisible});
    ASSERT_FALSE(shown.frames.empty());
    EXPECT_EQ(shown.value(0, kVisible), 1);
    EXPECT_EQ(shown.value(shown.frameAt(0.6), kVisible), 0);
    const TracedRun hidden = run(1.0, "0.5 menu Plugins Selvara \"Show Configuration\"\n", {kVisible});
    ASSERT_FALSE(hidden.frames.empty());
    EXPECT_EQ(hidden.value(0, kVisible), 0);
}

TEST_F(StatusWindowEndToEndTest, ListPaneRemovesAnIntruderMovingTheNextUpAndAddsOne)
{
    const TracedRun r = run(2.0,
                            "0.2 command quorl/configuration/show\n" + Click(0.6, RemoveButton(2)) +
                                Click(1.2, AddButton(2)),
                            {kNumTargets, kEnabled, kDistance},
                            {"--set", "quorl/config/num_targets=3", "--set", "quorl/config/distance_nm[0]=5", "--set",
                             "quorl/config/distance_nm[1]=6", "--set", "quorl/config/distance_nm[2]=7", "--set",
                             "quorl/config/enabled[2]=1"});
    ASSERT_FALSE(r.frames.empty());
    const std::size_t before = r.frameAt(0.5);
    EXPECT_EQ(r.value(before, kNumTargets), 3);
    const std::size_t removed = r.frameAt(0.7);
    EXPECT_EQ(r.value(removed, kNumTargets), 2);
    EXPECT_EQ(r.valueAt(removed, kDistance, 0), 5) << "the earlier intruder stays";
    EXPECT_EQ(r.valueAt(removed, kDistance, 1), 7) << "intruder 3 moved up to 2";
    EXPECT_EQ(r.valueAt(removed, kEnabled, 1), 1) << "with its enabled flag";
    EXPECT_EQ(r.valueAt(removed, kEnabled, 2), 0) << "the freed slot is switched off";
    EXPECT_EQ(r.valueAt(removed, kDistance, 2), 7) << "and keeps its leftover settings";
    EXPECT_EQ(r.value(r.frameAt(1.3), kNumTargets), 3) << "Add Intruder";
}

TEST_F(StatusWindowEndToEndTest, AddIntruderDoesNothingAtEightIntruders)
{
    const TracedRun r = run(1.0, "0.2 command quorl/configuration/show\n" + Click(0.6, AddButton(8)), {kNumTargets},
                            {"--set", "quorl/config/num_targets=8"});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.value(r.frames.size() - 1, kNumTargets), 8);
}

TEST_F(StatusWindowEndToEndTest, GeneralPageFieldWritesOnlyWhenLeftAndItsButtonsAct)
{
    // A folder that does not exist: the engine does not list it, so the page keeps its layout
    // above the red notice.
    const std::string missing = (root_.path() / "no-such-folder").generic_string();
    const fs::path picture = shot("missing-folder.png");
    // One character a frame: the path is typed by 2 s.
    const TracedRun r = run(6.2,
                            "0.2 command quorl/configuration/show\n" + Click(0.6, kFolderField) + "0.8 type \"" +
                                missing + "\"\n" + Click(2.6, kGeneralEntry) + "2.9 screenshot " +
                                picture.string() + "\n" + Click(3.2, kClearButton) + Click(3.8, kAutoRegenerate) +
                                Click(4.4, kRescanButton) + "4.6 drag " + Global(kRaRateKnob) + " " +
                                Global(kRaRateMiddle) + "\n5.4 drag " + Global(kRaRateMiddle) + " " +
                                Global(kLeftOfRaRate) + "\n",
                            {kCustomPath, "quorl/config/auto_regenerate", "quorl/config/ra_rate_fpm"});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.text(r.frameAt(2.4), kCustomPath), "") << "nothing written while typing";
    EXPECT_EQ(r.text(r.frameAt(2.7), kCustomPath), missing) << "written once the field is left";
    EXPECT_GT(WarningRedPixels(xpsim::ReadPng(picture), 220, 385, 700, 405), 50) << "the folder does not exist";
    EXPECT_EQ(r.text(r.frameAt(3.3), kCustomPath), "") << "Clear";
    EXPECT_EQ(r.value(r.frameAt(3.7), "quorl/config/auto_regenerate"), 1);
    EXPECT_EQ(r.value(r.frameAt(3.9), "quorl/config/auto_regenerate"), 0);
    // The RA V/S slider keeps to steps of 50 within its range.
    const double middle = r.value(r.frameAt(5.2), "quorl/config/ra_rate_fpm");
    EXPECT_GT(middle, 900);
    EXPECT_LT(middle, 1150);
    EXPECT_EQ(std::fmod(middle, 50.0), 0.0) << middle;
    EXPECT_EQ(r.value(r.frameAt(6.1), "quorl/config/ra_rate_fpm"), 0) << "held at the range's end";
    // Both folder changes and the button each make the engine rescan.
    EXPECT_EQ(r.count("TCASTraffic: CSL rescan complete"), 3u) << r.log;
}

TEST_F(StatusWindowEndToEndTest, AnAdditionalFolderWrittenInAnySpellingIsShownAsLoaded)
{
    // Written first as itself (the engine searches it), then in other spellings of the same
    // folder, which search nothing again.
    const std::string folder = (root_.path() / "more").generic_string();
    fs::create_directories(folder);
    const std::vector<std::string> spellings{folder, folder + "/", folder + "//", folder + "/.", folder + "/./"};
    std::string scenario = "0.2 command quorl/configuration/show\n";
    std::vector<fs::path> pictures;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        const double t = 0.5 + static_cast<double>(i);
        pictures.push_back(shot("spelling-" + std::to_string(i) + ".png"));
        scenario += std::to_string(t) + " set " + kCustomPath + "=\"" + spellings[i] + "\"\n" +
                    std::to_string(t + 0.6) + " screenshot " + pictures.back().string() + "\n";
    }
    const TracedRun r = run(0.5 + static_cast<double>(spellings.size()), scenario, {kCustomPath, "quorl/status/csl_path"});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.count("TCASTraffic: CSL rescan complete"), 1u) << "the same folder is searched once\n" << r.log;
    for (std::size_t i = 0; i < spellings.size(); ++i) {
        SCOPED_TRACE(spellings[i]);
        const std::size_t frame = r.frameAt(1.1 + static_cast<double>(i));
        EXPECT_EQ(r.text(frame, kCustomPath), spellings[i]);
        EXPECT_EQ(r.text(frame, "quorl/status/csl_path").rfind(folder + "\n", 0), 0u) << "listed first, as itself";
        // No red on the page: the folder is not reported missing.
        EXPECT_EQ(WarningRedPixels(xpsim::ReadPng(pictures[i]), 220, 60, 1000, 660), 0);
    }
}

TEST_F(StatusWindowEndToEndTest, AFolderWhoseNameOnlyBeginsAListedOnesIsShownMissing)
{
    // The plug-in's own CSL folder is listed; ".../CS", the start of its name, does not exist.
    const std::string listed = (root_.path() / "Resources/plugins/Selvara/CSL").generic_string();
    const std::string missing = listed.substr(0, listed.size() - 1);
    const fs::path picture = shot("prefix-folder.png");
    const TracedRun r = run(1.5,
                            "0.2 command quorl/configuration/show\n0.5 set " + std::string(kCustomPath) + "=\"" +
                                missing + "\"\n1.1 screenshot " + picture.string() + "\n",
                            {kCustomPath, "quorl/status/csl_path"});
    ASSERT_FALSE(r.frames.empty());
    const std::size_t frame = r.frameAt(1.1);
    EXPECT_EQ(r.text(frame, kCustomPath), missing);
    ASSERT_EQ(r.text(frame, "quorl/status/csl_path").rfind(listed, 0), 0u) << "the plug-in's folder is listed first";
    EXPECT_GT(WarningRedPixels(xpsim::ReadPng(picture), 220, 60, 1000, 660), 50) << "the folder does not exist";
}

TEST_F(StatusWindowEndToEndTest, TheInstallerLinksOpenTheirPagesInTheDesktopsBrowser)
{
    selvara_test::StandInPrograms programs;
    programs.add("xdg-open", selvara_test::Exiting(0));
    run(4.0, "0.2 command quorl/configuration/show\n" + Click(0.6, kXCslUpdaterLink) + Click(1.2, kXFastManagerLink),
        {});
    // The browser is started on a thread of its own and not waited for.
    ASSERT_TRUE(programs.waitForCalls("xdg-open", 2));
    const std::vector<selvara_test::StandInCall> calls = programs.calls("xdg-open");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{kXCslUpdaterUrl});
    EXPECT_EQ(calls[1].arguments, std::vector<std::string>{kXFastManagerUrl});
}

TEST_F(StatusWindowEndToEndTest, WithoutModelsTheGeneralPageOpensByItselfWithTheRedNotice)
{
    install(false);
    const fs::path picture = shot("no-models.png");
    const TracedRun r = run(1.0, "0.5 screenshot " + picture.string() + "\n", {kVisible});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.value(2, kVisible), 1) << "opened in the first frames";
    const xpsim::Image image = xpsim::ReadPng(picture);
    // "none installed" beside "Installed CSL models:", and the red explanation below.
    EXPECT_GT(WarningRedPixels(image, 340, 160, 460, 180), 20);
    EXPECT_GT(WarningRedPixels(image, 220, 180, 990, 320), 200);
}

// (The kit keeps the models it loaded, so they cannot go again within one run.)
TEST_F(StatusWindowEndToEndTest, WithoutModelsTheGeneralPageOpensOnceAndStaysClosedOnceClosed)
{
    install(false);
    const std::string models = selvara_test::KitTestCslFolder()->string();
    const TracedRun r = run(3.0,
                            "0.5 close Selvara\n"
                            "1.5 set quorl/config/csl_custom_path=\"" + models + "\"\n",
                            {kVisible, "quorl/config/csl_custom_path"});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.value(r.frameAt(0.4), kVisible), 1) << "opened for want of models";
    EXPECT_EQ(r.value(r.frameAt(1.4), kVisible), 0) << "closed by the user, and not opened again";
    EXPECT_EQ(r.text(r.frameAt(2.9), "quorl/config/csl_custom_path"), models);
    EXPECT_EQ(r.value(r.frameAt(2.9), kVisible), 0) << "models found: nothing to show";
    EXPECT_EQ(r.count("TCASTraffic: CSL rescan complete -- 9 model(s) installed"), 1u) << r.log;
}

TEST_F(StatusWindowEndToEndTest, FighterActivationWaitsForTheFloorUnlessTheDebugGateIsOpen)
{
    const std::string page = "0.2 command quorl/configuration/show\n" + Click(0.6, kInterceptEntry);
    // 100 kt is below the floor: the button is disabled under the red text.
    const fs::path slow = shot("fighter-slow.png");
    const TracedRun belowFloor = run(1.5, page + Click(1.0, kActivateFighterBelowFloorText) + "1.3 screenshot " +
                                              slow.string() + "\n",
                                     {kFighterEnabled}, {"--own", "gs_kt=100"});
    ASSERT_FALSE(belowFloor.frames.empty());
    EXPECT_EQ(belowFloor.value(belowFloor.frames.size() - 1, kFighterEnabled), 0);
    EXPECT_GT(WarningRedPixels(xpsim::ReadPng(slow), 220, 360, 900, 380), 50) << "the floor text";

    const TracedRun gateOpen = run(1.5, page + Click(1.0, kActivateFighter), {kFighterEnabled},
                                   {"--own", "gs_kt=100", "--set", "quorl/debug/fighter_ignore_ground_gate=1"});
    ASSERT_FALSE(gateOpen.frames.empty());
    EXPECT_EQ(gateOpen.value(gateOpen.frames.size() - 1, kFighterEnabled), 1);

    const TracedRun fast = run(1.5, page + Click(1.0, kActivateFighter), {kFighterEnabled});
    ASSERT_FALSE(fast.frames.empty());
    EXPECT_EQ(fast.value(fast.frameAt(0.9), kFighterEnabled), 0);
    EXPECT_EQ(fast.value(fast.frames.size() - 1, kFighterEnabled), 1) << "250 kt at 8000 ft";
}

TEST_F(StatusWindowEndToEndTest, RockWingsActsOnlyWhileTheFighterHoldsAndDeactivateSwitchesItOff)
{
    // Activated at 1 s, the fighter holds from about 62 s on.
    const TracedRun r = run(69.0,
                            "1 command quorl/fighter/activate\n1.2 command quorl/configuration/show\n" +
                                Click(1.6, kInterceptEntry) + Click(30.0, kRockWings) + Click(66.0, kRockWings) +
                                Click(68.0, kDeactivateFighter),
                            {kFighterEnabled, "quorl/status/fighter/phase"});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.value(r.frameAt(30.0), "quorl/status/fighter/phase"), 0) << "approaching at the first click";
    EXPECT_EQ(r.value(r.frameAt(66.0), "quorl/status/fighter/phase"), 1) << "holding at the second";
    EXPECT_EQ(r.count("TCASTraffic: fighter wing-rock re-triggered"), 1u) << r.log;
    EXPECT_EQ(r.value(r.frameAt(67.9), kFighterEnabled), 1);
    EXPECT_EQ(r.value(r.frameAt(68.1), kFighterEnabled), 0);
}

TEST_F(StatusWindowEndToEndTest, BannerNamesThePluginHoldingTcasUntilItLetsGo)
{
    const fs::path held = shot("held.png");
    const fs::path released = shot("released.png");
    const TracedRun r = run(5.0,
                            "0.2 command quorl/configuration/show\n0.5 rival grab\n1.0 set quorl/config/enabled[0]=1\n"
                            "2.0 screenshot " + held.string() + "\n3.0 rival release\n4.5 screenshot " +
                                released.string() + "\n",
                            {"quorl/status/tcas_blocked_by"}, {}, true);
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.text(r.frameAt(2.0), "quorl/status/tcas_blocked_by"), "Rival Traffic");
    EXPECT_EQ(r.text(r.frameAt(4.5), "quorl/status/tcas_blocked_by"), "");
    // The banner's line at the top of the detail pane.
    EXPECT_GT(WarningRedPixels(xpsim::ReadPng(held), 216, 58, 700, 76), 100);
    EXPECT_EQ(WarningRedPixels(xpsim::ReadPng(released), 216, 58, 700, 76), 0);
}

struct SteadyPageCase {
    const char* name;
    Spot entry;                  // in the list pane
    bool additionalFolder = false;  // one is set, which the General page looks for in the list
};

void PrintTo(const SteadyPageCase& c, std::ostream* os) { *os << c.name; }

class SteadyPageTest : public window_test::WindowRunTest, public testing::WithParamInterface<SteadyPageCase> {};

// Every page reads its strings (the searched CSL folders among them) every frame into what it
// keeps, so a steady frame with the window open allocates nothing. One intruder flies far out,
// meeting nothing within the run.
TEST_P(SteadyPageTest, ASteadyFrameAllocatesNothing)
{
    // A folder that exists, by a path too long to be kept inside a string.
    const std::string folder = (root_.path() / "Resources" / "plugins").generic_string() + "/";
    const std::string setFolder =
        GetParam().additionalFolder ? "0 set " + std::string(kCustomPath) + "=\"" + folder + "\"\n" : "";
    const TracedRun r = run(20.0,
                            setFolder + "0 set quorl/config/distance_nm[0]=20\n1 set quorl/config/enabled[0]=1\n"
                                        "1.2 command quorl/configuration/show\n" +
                                Click(1.6, GetParam().entry) + "1.8 mouse_move " + Global({1900, 1060}) + "\n",
                            {kCustomPath}, {"--bench"});
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.text(r.frames.size() - 1, kCustomPath), GetParam().additionalFolder ? folder : "");
    const auto row = selvara_test::FindBenchRow(r.result.out, "Selvara");
    ASSERT_TRUE(row) << r.result.out;
    EXPECT_EQ(row->frames, 1200);
    EXPECT_EQ(row->allocations, 0) << row->text;
    EXPECT_EQ(r.count("spawn ("), 1u) << r.log;
}

INSTANTIATE_TEST_SUITE_P(Pages, SteadyPageTest,
                         testing::Values(SteadyPageCase{"General", kGeneralEntry},
                                         SteadyPageCase{"GeneralWithAnAdditionalFolder", kGeneralEntry, true},
                                         SteadyPageCase{"Intercept", kInterceptEntry},
                                         SteadyPageCase{"Intruder1", {100, 148}}),
                         CaseName());

}  // namespace
