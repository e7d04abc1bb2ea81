// The status window in process with the engine: visibility and its dataref, the closed-window
// hook, the list pane's add and remove, and the model catalogue.
#include "WindowFixture.h"

#include "BrowserPopup.h"
#include "TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui_test {
namespace {

constexpr const char* kVisible = "quorl/config/window_visible";
constexpr const char* kNumTargets = "quorl/config/num_targets";
constexpr const char* kEnabled = "quorl/config/enabled";

// The engine is running when a test body starts, but the window is not built: each test calls
// buildWindow() itself, so it can write datarefs first when the window's starting state matters.
class StatusWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startEngine();
    }
};

TEST_F(StatusWindowTest, ComesUpAsTheSettingsLeftIt)
{
    // This has to come before buildWindow(), because the test is about the state the window takes
    // from the dataref as it is built.
    set<int>(kVisible, 1);
    buildWindow();
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().selectedPage(), TCASStatusWindow::kGeneralPage);
}

// One row of the visibility table: the window is put into the before state, the action runs, and
// after is expected from both the window and its dataref.
struct VisibilityCase {
    const char* name;
    bool before;
    std::function<void(TCASStatusWindow&)> action;
    bool after;
};

TEST_F(StatusWindowTest, EveryVisibilityChangeIsWrittenToItsDataref)
{
    buildWindow();
    // The last three rows go through the close hook instead of a window method. Only the exact
    // name "Selvara" hides the window there; "Selvara##popup" and a null name have to leave it
    // shown.
    const VisibilityCase cases[] = {
        {"show", false, [](TCASStatusWindow& w) { w.show(); }, true},
        {"show again", true, [](TCASStatusWindow& w) { w.show(); }, true},
        {"hide", true, [](TCASStatusWindow& w) { w.hide(); }, false},
        {"toggle on", false, [](TCASStatusWindow& w) { w.toggle(); }, true},
        {"toggle off", true, [](TCASStatusWindow& w) { w.toggle(); }, false},
        {"set visible", false, [](TCASStatusWindow& w) { w.setVisible(true); }, true},
        {"set hidden", true, [](TCASStatusWindow& w) { w.setVisible(false); }, false},
        {"general page", false, [](TCASStatusWindow& w) { w.showGeneralPage(); }, true},
        {"closed", true, [](TCASStatusWindow&) { OnStatusWindowClosed("Selvara"); }, false},
        {"another window closed", true, [](TCASStatusWindow&) { OnStatusWindowClosed("Selvara##popup"); }, true},
        {"a null name", true, [](TCASStatusWindow&) { OnStatusWindowClosed(nullptr); }, true},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the start state here keeps the rows independent, so they can be reordered or
        // added to without regard to what the previous one left.
        onWindow([&](TCASStatusWindow& w) { w.setVisible(c.before); });
        onWindow(c.action);
        EXPECT_EQ(window().isVisible(), c.after);
        EXPECT_EQ(get<int>(kVisible), c.after ? 1 : 0);
    }
    // Looked at once after the loop, so it proves that the table's writes reached the engine's
    // autosave, not which row caused it.
    EXPECT_TRUE(engine().isAutosavePending()) << "the engine stores what the window writes";
}

TEST_F(StatusWindowTest, GeneralPageIsSelectedWhenShownForWantOfModels)
{
    buildWindow();
    // One intruder is there at the start, so the new one gets slot 1 and its page,
    // kFirstIntruderPage + 1, is selected. That moves the selection off General, without which the
    // next step would prove nothing.
    onWindow([](TCASStatusWindow& w) { w.addIntruder(); });
    EXPECT_EQ(window().selectedPage(), TCASStatusWindow::kFirstIntruderPage + 1);
    onWindow([](TCASStatusWindow& w) { w.showGeneralPage(); });
    EXPECT_EQ(window().selectedPage(), TCASStatusWindow::kGeneralPage);
}

TEST_F(StatusWindowTest, AddingStopsAtTheSlotCountAndSelectsTheNewPage)
{
    buildWindow();
    // With six intruders slots 0 to 5 are taken, so the first add uses slot 6 and makes the count
    // 7, and the second uses slot 7 and makes it 8.
    set<int>(kNumTargets, 6);
    onWindow([](TCASStatusWindow& w) { w.addIntruder(); });
    EXPECT_EQ(get<int>(kNumTargets), 7);
    EXPECT_EQ(window().selectedPage(), TCASStatusWindow::kFirstIntruderPage + 6);
    onWindow([](TCASStatusWindow& w) { w.addIntruder(); });
    EXPECT_EQ(get<int>(kNumTargets), 8);
    // -1 stands for "no slot free"; it must not be used as an index or turned into a page number.
    EXPECT_EQ(window().nextFreeIntruderSlot(), -1);
    onWindow([](TCASStatusWindow& w) { w.addIntruder(); });
    EXPECT_EQ(get<int>(kNumTargets), 8) << "never above the element count of enabled";
    // The refused add leaves the selection alone as well: still the page of slot 7.
    EXPECT_EQ(window().selectedPage(), TCASStatusWindow::kFirstIntruderPage + 7);
}

// One intruder's settings, as the window moves them.
struct SlotSettings {
    int enabled;
    float distance, bearing, altitude, speed;
    int raReaction;
    float extend;
    int taOnly;
    float offsetDir, offset;
    int detect;
    std::string type, airline;
    // Floats are compared exactly, which works because SettingsFor yields small whole numbers that
    // a float holds without rounding.
    bool operator==(const SlotSettings&) const = default;
};

// Gives each slot its own values, so settings copied from a wrong slot show up. Slot 2, for
// example, gets distance 7, bearing 20, speed 202, raReaction 0, taOnly 1 and type "T2". The flags
// alternate with the slot's parity so that neighbours differ, while enabled is 1 throughout so
// that switching a slot off is noticed. The values stand in the order of SlotSettings' members.
SlotSettings SettingsFor(int slot)
{
    const float k = static_cast<float>(slot);
    return {1,  5.0f + k, 10.0f * k, 100.0f * k, 200.0f + k, slot % 2, k,
            (slot + 1) % 2, 30.0f * k, 50.0f * k, slot % 2, "T" + std::to_string(slot), "A" + std::to_string(slot)};
}

// Writes and reads back whole intruders through the datarefs. A new per-intruder setting has to go
// into SlotSettings, SettingsFor, write and read alike, or the removal tests will not notice when
// it is left behind.
class RemoveTest : public StatusWindowTest {
protected:
    void write(int slot, const SlotSettings& s)
    {
        setAt<int>(kEnabled, slot, s.enabled);
        setAt<float>("quorl/config/distance_nm", slot, s.distance);
        setAt<float>("quorl/config/bearing_deg", slot, s.bearing);
        setAt<float>("quorl/config/altitude_offset_ft", slot, s.altitude);
        setAt<float>("quorl/config/speed_kt", slot, s.speed);
        setAt<int>("quorl/config/ra_reaction_enabled", slot, s.raReaction);
        setAt<float>("quorl/config/ta_to_ra_extend_sec", slot, s.extend);
        setAt<int>("quorl/config/ta_only", slot, s.taOnly);
        setAt<float>("quorl/config/lateral_offset_dir_deg", slot, s.offsetDir);
        setAt<float>("quorl/config/lateral_offset_ft", slot, s.offset);
        setAt<int>("quorl/config/collision_detection_enabled", slot, s.detect);
        // Type and airline have a string dataref per intruder, where the settings above are
        // elements of array datarefs.
        set<std::string>(Intruder(slot, "icao_type"), s.type);
        set<std::string>(Intruder(slot, "airline"), s.airline);
    }
    // The braces fill SlotSettings by position, so the reads have to keep the order of its
    // members.
    SlotSettings read(int slot)
    {
        return {getAt<int>(kEnabled, slot),
                getAt<float>("quorl/config/distance_nm", slot),
                getAt<float>("quorl/config/bearing_deg", slot),
                getAt<float>("quorl/config/altitude_offset_ft", slot),
                getAt<float>("quorl/config/speed_kt", slot),
                getAt<int>("quorl/config/ra_reaction_enabled", slot),
                getAt<float>("quorl/config/ta_to_ra_extend_sec", slot),
                getAt<int>("quorl/config/ta_only", slot),
                getAt<float>("quorl/config/lateral_offset_dir_deg", slot),
                getAt<float>("quorl/config/lateral_offset_ft", slot),
                getAt<int>("quorl/config/collision_detection_enabled", slot),
                get<std::string>(Intruder(slot, "icao_type")),
                get<std::string>(Intruder(slot, "airline"))};
    }
    // Slots count from 0 but the dataref names from 1: slot 0 with "airline" gives
    // "quorl/intruder/1/airline".
    static std::string Intruder(int slot, const char* leaf)
    {
        return "quorl/intruder/" + std::to_string(slot + 1) + "/" + leaf;
    }
    // Slots from count upwards are not touched and keep what an earlier case left in them.
    void fill(int count)
    {
        set<int>(kNumTargets, count);
        for (int slot = 0; slot < count; ++slot) write(slot, SettingsFor(slot));
    }
    void selectPage(int page)
    {
        onWindow([&](TCASStatusWindow& w) { w.selectPage(page); });
    }
};

// removed is a slot counted from 0, while the pages are -1 for Fighter, 0 for General and slot + 1
// for an intruder. Removing slot 1 therefore removes the intruder of page 2.
struct RemoveCase {
    const char* name;
    int count;
    int removed;
    int pageBefore;
    int pageAfter;
};

TEST_F(RemoveTest, LaterIntrudersMoveUpWithAllTheirSettingsAndTheSelectionFollows)
{
    buildWindow();
    // The rule behind pageAfter: the removed intruder's own page gives way to General, a later
    // intruder's page number drops by one, and other pages stay. In "first of eight" page 8 shows
    // slot 7, which moves to slot 6 and so to page 7.
    const RemoveCase cases[] = {
        {"second of three, its page shown", 3, 1, 2, 0},
        {"second of three, the third's page shown", 3, 1, 3, 2},
        {"second of three, the first's page shown", 3, 1, 1, 1},
        {"second of three, General shown", 3, 1, 0, 0},
        {"second of three, Fighter shown", 3, 1, -1, -1},
        {"the only one, its page shown", 1, 0, 1, 0},
        {"first of eight", 8, 0, 8, 7},
        {"last of eight", 8, 7, 8, 0},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill(c.count);
        selectPage(c.pageBefore);
        // Without the intended page selected beforehand, the check of pageAfter would say nothing
        // about the removal.
        ASSERT_EQ(window().selectedPage(), c.pageBefore);
        const SlotSettings lastBefore = SettingsFor(c.count - 1);

        onWindow([&](TCASStatusWindow& w) { w.removeIntruder(c.removed); });

        EXPECT_EQ(get<int>(kNumTargets), c.count - 1);
        EXPECT_EQ(window().selectedPage(), c.pageAfter);
        for (int slot = 0; slot < c.removed; ++slot) EXPECT_EQ(read(slot), SettingsFor(slot)) << "slot " << slot;
        // From the removed slot on, each slot holds what the one above it had: with slot 1 of
        // three removed, slot 1 reads as SettingsFor(2). When the last intruder is removed the
        // loop has nothing to check.
        for (int slot = c.removed; slot + 1 < c.count; ++slot)
            EXPECT_EQ(read(slot), SettingsFor(slot + 1)) << "slot " << slot;
        // The freed slot is switched off and keeps the rest, to reappear when one is added.
        SlotSettings leftover = lastBefore;
        leftover.enabled = 0;
        // The move copies: after removing slot 1 of three, slot 2 still has the values that slot 1
        // now shows, apart from its enabled flag.
        EXPECT_EQ(read(c.count - 1), leftover);
    }
}

TEST_F(RemoveTest, ACountWrittenFromOutsideTheSlotsIsTakenAsTheNearestValidOne)
{
    buildWindow();
    fill(8);
    // 1000 counts as 8, so slot 7 is a valid intruder to remove and the count written back is 7,
    // not 999.
    set<int>(kNumTargets, 1000);
    onWindow([](TCASStatusWindow& w) { w.removeIntruder(7); });
    EXPECT_EQ(get<int>(kNumTargets), 7);
    EXPECT_EQ(getAt<int>(kEnabled, 7), 0);

    // With a negative count neither call changes anything: the dataref still reads -3, and slot 0
    // keeps the enabled flag that fill gave it.
    set<int>(kNumTargets, -3);
    onWindow([](TCASStatusWindow& w) {
        w.removeIntruder(0);
        w.addIntruder();
    });
    EXPECT_EQ(get<int>(kNumTargets), -3) << "no intruder to remove, none to add after";
    EXPECT_EQ(getAt<int>(kEnabled, 0), 1);
}

TEST_F(StatusWindowTest, CatalogueHoldsTheInstalledTypesWithTheirAirlines)
{
    buildWindow();
    // Called directly, so the test needs no drawn frame; drawing the window builds the catalogue
    // too.
    onWindow([](TCASStatusWindow& w) { w.refreshModelCatalogue(); });
    EXPECT_EQ(window().types(), (std::vector<std::string>{"A20N", "A320", "B738", "C172", "E190", "F16"}));
    EXPECT_EQ(window().airlinesOf("A320"), (std::vector<std::string>{"", "BAW", "DLH"}));
    EXPECT_EQ(window().airlinesOf("A20N"), (std::vector<std::string>{"", "DLH"}));
    EXPECT_EQ(window().airlinesOf("C172"), std::vector<std::string>{""}) << "a type without airlines";
    // An unknown type gives an empty list, unlike C172, whose list has one entry, the empty
    // airline.
    EXPECT_TRUE(window().airlinesOf("ZZZZ").empty());
    EXPECT_EQ(window().typeCount(), 6u);
    // Pairs of type and airline, the empty airline included: three for A320, two for A20N and one
    // for C172 leave three for B738, E190 and F16.
    EXPECT_EQ(window().typeAndAirlineCount(), 9u);
    EXPECT_EQ(window().typedModelCount(), 9u);
}

// The General page's controls with an additional folder that exists: the engine lists it, so
// the folder list has two lines (global units on the 1920x1080 desktop).
constexpr int kBrowseX = 893;
// Global y grows upwards from the bottom of the desktop, so 382 px below the top is 698.
constexpr int kBrowseY = 1080 - 382;

TEST_F(StatusWindowTest, BrowseOpensTheBrowserInTheAdditionalFolderAtItsSizeAndOkStoresTheChoice)
{
    const std::filesystem::path folder = root().path() / "more-csl";
    // The folder has to exist before its path is set, because the button's position above assumes
    // that the engine lists it.
    std::filesystem::create_directories(folder / "inside");
    set<std::string>("quorl/config/csl_custom_path", folder.string());
    buildWindow();
    onWindow([](TCASStatusWindow& w) { w.show(); });
    frame(3);
    // Taken before the click, so the popup can be told apart as the window whose id is not in this
    // list.
    const std::vector<XPLMWindowID> before = windows().windows();
    // The pointer arrives two frames ahead of the click, so that ImGui already sees the button as
    // hovered when the press comes.
    act(xpsim::MouseMoveAction{kBrowseX, kBrowseY});
    frame(2);
    act(xpsim::ClickAction{kBrowseX, kBrowseY, xpsim::PointerButton::Left, 1});
    frame(4);

    EXPECT_EQ(window().cslFolderBrowser().currentDirectory(), folder);
    // The popup's X-Plane window: the browser's 700x450 and the layer's 4 px margin around it.
    std::optional<xpsim::WindowInfo> popup;
    for (XPLMWindowID id : windows().windows()) {
        if (std::find(before.begin(), before.end(), id) == before.end()) popup = windows().info(id);
    }
    ASSERT_TRUE(popup.has_value()) << "no window for the browser";
    // 700 + 2 * 4 = 708 across, and likewise 450 + 2 * 4 = 458 in height.
    EXPECT_EQ(popup->geometry.right - popup->geometry.left, 708);
    EXPECT_EQ(popup->geometry.top - popup->geometry.bottom, 458);

    // " ok " at the popup's bottom left, with nothing selected: the folder shown is the choice.
    const int okX = popup->geometry.left + 4 + 8 + 16;
    // Added to the bottom edge because y grows upwards; the point lies 28 px right of the popup's
    // bottom left corner and 29 px above it.
    const int okY = popup->geometry.bottom + 4 + 8 + 13;
    // Overwrites the path stored at the start, so the final check can pass only if the ok button
    // writes it again.
    set<std::string>("quorl/config/csl_custom_path", std::string());
    act(xpsim::MouseMoveAction{okX, okY});
    frame(2);
    act(xpsim::ClickAction{okX, okY, xpsim::PointerButton::Left, 1});
    frame(4);
    // The choice is expected with forward slashes, the generic form, whatever the platform's own
    // separator.
    EXPECT_EQ(get<std::string>("quorl/config/csl_custom_path"), folder.generic_string());
}

TEST_F(StatusWindowTest, DrawsOnlyWhileVisible)
{
    buildWindow();
    onWindow([](TCASStatusWindow& w) { w.hide(); });
    frame(3);
    // While hidden there is no X-Plane window of that title at all, not merely an invisible one.
    EXPECT_EQ(windows().findByTitle("Selvara"), nullptr);
    onWindow([](TCASStatusWindow& w) { w.show(); });
    // show() is followed by frames because the X-Plane window comes into being through drawing.
    frame(3);
    const xpsim::WindowInfo info = infoOf("Selvara");
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.geometry.right - info.geometry.left, 960) << "first shown at its first-use size";
    EXPECT_TRUE(window().typeCount() > 0) << "the catalogue is built when it draws";
}

}  // namespace
}  // namespace ui_test
