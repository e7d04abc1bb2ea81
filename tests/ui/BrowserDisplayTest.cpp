// The folder browser as the user drives it, in a bare ImGui frame: new folders, the edited
// path, refresh, multiple selection, the typed name, keys. On folder trees each test makes.
#include "BrowserLayout.h"
#include "BrowserPopup.h"
#include "TempXPlaneRoot.h"
#include "WidgetFrame.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace ui_test {
namespace {

namespace fs = std::filesystem;
using Names = std::set<fs::path>;

// Drives a real BrowserPopup through ImGui's input queue and checks what it then reports:
// selection, choice, status text, entries and the current directory. A test opens a browser on a
// fresh tree, and the helpers then alternate input with frames, because ImGui acts on queued
// events only when a frame runs. The frames run by the helper also recompute the map of control
// positions, so a click aims at the layout of the latest such frame. That is why the browser has
// to be shown before anything can be clicked, and why a change on screen needs frames before the
// next click.
class BrowserDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = root.path() / "tree";
        // These folders come first because create_directories also makes the tree itself, which
        // the file streams cannot do.
        for (const char* name : {"Alpha", "Beta"}) fs::create_directories(tree / name);
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.ini"}) std::ofstream(tree / name) << "x";
    }
    // Listed as: .., Alpha, Beta, a.txt, b.txt, c.txt, d.ini
    void show(BrowserPopupFlags flags)
    {
        // Calling this again within a test replaces the earlier browser, even one still open, so
        // the second part starts with no selection or choice carried over.
        browser = std::make_unique<BrowserPopup>(flags, tree);
        browser->open();
        // More than one frame, since ImGui windows can need a few to settle their size and place
        // before their controls can be aimed at.
        frames(3);
    }
    // The layout is read inside the frame, right after the browser is drawn, and replaces the
    // previous map. Controls that went away are therefore missing from it, which tests use to see
    // that a popup closed.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            ui.frame([this] {
                browser->display();
                layout = BrowserLayout(*browser);
            });
        }
    }
    ImVec2 at(const std::string& name)
    {
        // A name that is missing fails the test but does not stop it: the lookup below then adds
        // the name at 0,0, and it stays in the map until the next frame replaces it.
        EXPECT_EQ(layout.count(name), 1u) << name << " is not on screen";
        return layout[name];
    }
    void click(const std::string& name)
    {
        // The frames that the click itself runs draw the browser but leave the layout alone; the
        // two frames after it bring the layout up to date.
        ui.click(at(name), [this] { browser->display(); });
        frames(2);
    }
    void clickWith(ImGuiKey modifier, const std::string& name)
    {
        // The modifier is held through the whole click and its follow-up frames, and the last
        // frame lets ImGui see the release, so that it cannot leak into the next input.
        ImGui::GetIO().AddKeyEvent(modifier, true);
        click(name);
        ImGui::GetIO().AddKeyEvent(modifier, false);
        frames(1);
    }
    void doubleClick(const std::string& name)
    {
        // The position is looked up once, so both presses land on the same spot even if the first
        // one changes the listing.
        ui.moveMouse(at(name));
        frames(1);
        // Each press and each release gets its own frame, so ImGui sees two separate clicks close
        // together.
        for (int i = 0; i < 2; ++i) {
            ui.pressMouse(true);
            frames(1);
            ui.pressMouse(false);
            frames(1);
        }
        frames(2);
    }
    void type(const std::string& text)
    {
        // The text goes to whichever field has the keyboard, so a test has to focus one first, by
        // a click or by opening a popup that does it.
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        frames(2);
    }
    void press(ImGuiKey key, ImGuiKey modifier = ImGuiKey_None)
    {
        ImGuiIO& io = ImGui::GetIO();
        // The modifier goes down before the key, so the frame that sees the key also sees the
        // modifier held.
        if (modifier != ImGuiKey_None) io.AddKeyEvent(modifier, true);
        io.AddKeyEvent(key, true);
        frames(1);
        io.AddKeyEvent(key, false);
        if (modifier != ImGuiKey_None) io.AddKeyEvent(modifier, false);
        frames(2);
    }

    WidgetFrame ui;
    selvara_test::TempXPlaneRoot root{"browser-display"};
    fs::path tree;
    std::unique_ptr<BrowserPopup> browser;
    std::map<std::string, ImVec2> layout;
};

constexpr BrowserPopupFlags kStatusWindow =
    BrowserPopup::PickFolders | BrowserPopup::EscapeCloses | BrowserPopup::NewFolderButton;

TEST_F(BrowserDisplayTest, ANewFolderNameTheSystemRefusesShowsFailedToCreateAndKeepsTheListing)
{
    show(kStatusWindow);
    click("new");
    ASSERT_TRUE(layout.count("newok")) << "the new-folder popup is open";
    click("newok");
    EXPECT_TRUE(layout.count("newok")) << "ok with no name does nothing";
    const std::string name(4096, 'n');  // longer than any file name the system takes
    click("newname");
    type(name);
    click("newok");
    EXPECT_EQ(browser->statusText(), "failed to create " + name) << "all 4096 bytes held by the field";
    EXPECT_FALSE(layout.count("newok")) << "the popup closed";
    // Still "..", two folders and four files: 1 + 2 + 4.
    EXPECT_EQ(browser->entries().size(), 7u);
    EXPECT_TRUE(browser->isShown()) << "no failure closes the browser";

    click("new");
    type("Gamma");  // the field has the keyboard as the popup opens
    click("newok");
    EXPECT_TRUE(fs::is_directory(tree / "Gamma"));
    // Folders are listed before files, so after "..", Alpha and Beta the new one takes index 3 and
    // a.txt moves to 4.
    EXPECT_EQ(browser->entries()[3].name, "Gamma") << "listed at once";
}

struct PathCase {
    std::string name;
    std::string typed;  // "{tree}" stands for the tree
    std::string listed;
    std::string status;
};

// Lets GoogleTest print a case by its name when it reports a failure.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class BrowserPathTest : public BrowserDisplayTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(BrowserPathTest, AnEditedPathGoesToItsFolderOrSaysItIsNotOne)
{
    const auto expand = [this](std::string text) {
        // The 6 is the length of "{tree}". With the tree at /r/tree, "[{tree}/no/such]" becomes
        // "[/r/tree/no/such]". Each pass searches from the start again, so the loop ends only
        // because the tree's own path does not contain the marker.
        for (auto at = text.find("{tree}"); at != std::string::npos; at = text.find("{tree}")) text.replace(at, 6, tree.string());
        return text;
    };
    show(BrowserPopup::PickFolders | BrowserPopup::EditablePath);
    click("edit");
    type(expand(GetParam().typed));  // replaces the whole path, which the field selected
    press(ImGuiKey_Enter);
    EXPECT_EQ(browser->currentDirectory(), fs::path(expand(GetParam().listed)));
    EXPECT_EQ(browser->statusText(), expand(GetParam().status));
}

// The cases step down through the fallbacks: a folder is entered, a file or a missing name leads
// to the folder that holds it, and when that folder is missing too the browser stays where it was
// and says so. The status quotes the typed text whole, which the 4096-byte case uses to show that
// nothing was cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowserPathTest,
    ::testing::Values(PathCase{"Folder", "{tree}/Alpha", "{tree}/Alpha", ""},
                      PathCase{"FileListsItsFolder", "{tree}/a.txt", "{tree}", ""},
                      PathCase{"MissingInAFolderListsThatFolder", "{tree}/Beta/nothing", "{tree}/Beta", ""},
                      PathCase{"NothingThere", "{tree}/no/such", "{tree}", "[{tree}/no/such] is not a valid directory"},
                      PathCase{"FourKilobytes", std::string(4096, 'p'), "{tree}",
                               "[" + std::string(4096, 'p') + "] is not a valid directory"}),
    [](const auto& p) { return p.param.name; });

TEST_F(BrowserDisplayTest, RefreshForgetsASelectedFolderThatWasRemovedAndListsWhatIsNew)
{
    show(kStatusWindow);
    click("row1");
    EXPECT_EQ(browser->selection(), (Names{"Alpha"}));
    // Works because Alpha is empty; fs::remove does not delete a folder with contents.
    fs::remove(tree / "Alpha");
    std::ofstream(tree / "e.txt") << "x";
    click("refresh");
    EXPECT_TRUE(browser->selection().empty());
    // One entry went and one came, so the count is 7 as before; the name checked next is what
    // proves the new listing.
    EXPECT_EQ(browser->entries().size(), 7u);
    EXPECT_EQ(browser->entries().back().name, "e.txt");
}

TEST_F(BrowserDisplayTest, StatusWindowsBrowserChoosesFoldersOnlyAndEscapeCancels)
{
    show(kStatusWindow);
    click("row3");  // a.txt: listed, not choosable
    EXPECT_TRUE(browser->selection().empty());
    click("row2");
    click("ok");
    ASSERT_TRUE(browser->hasChoice());
    EXPECT_EQ(browser->choice(), tree / "Beta");
    EXPECT_FALSE(browser->isShown());
    // Without this the choice of Beta would still be there, and the last check could not tell
    // whether Escape had chosen anything.
    browser->clearChoice();
    browser->open();
    frames(2);
    press(ImGuiKey_Escape);
    EXPECT_FALSE(browser->isShown());
    EXPECT_FALSE(browser->hasChoice());
}

TEST_F(BrowserDisplayTest, WithoutEscapeClosesEscapeLeavesItOpenAndEnterConfirmsOnlyWithEnterConfirms)
{
    show(BrowserPopup::PickFolders);
    press(ImGuiKey_Escape);
    press(ImGuiKey_Enter);
    EXPECT_TRUE(browser->isShown());
    show(BrowserPopup::PickFolders | BrowserPopup::EnterConfirms);
    press(ImGuiKey_Enter);
    EXPECT_FALSE(browser->isShown());
    EXPECT_TRUE(browser->hasChoice());
    // With no row selected, a browser that picks folders gives the folder it is showing.
    EXPECT_EQ(browser->choice(), tree);
}

TEST_F(BrowserDisplayTest, FilesAreChosenByClickAndOkOrByADoubleClick)
{
    show(0);
    EXPECT_EQ(browser->selection(), Names{});
    click("ok");
    EXPECT_TRUE(browser->isShown()) << "ok is disabled with nothing selected";
    click("row1");
    EXPECT_TRUE(browser->selection().empty()) << "folders are not chosen";
    doubleClick("row5");
    EXPECT_FALSE(browser->isShown());
    ASSERT_TRUE(browser->hasChoice());
    EXPECT_EQ(browser->choice(), tree / "c.txt");
}

TEST_F(BrowserDisplayTest, ADoubleClickOnAFolderEntersItAndOnDotDotLeavesIt)
{
    show(kStatusWindow);
    doubleClick("row1");
    EXPECT_EQ(browser->currentDirectory(), tree / "Alpha");
    EXPECT_TRUE(browser->selection().empty());
    doubleClick("row0");
    EXPECT_EQ(browser->currentDirectory(), tree);
    // Path buttons count from 0 at "/". For /r/tree the distance is 3, so 3 - 2 gives path1, the
    // button of /r, the tree's parent.
    click("path" + std::to_string(std::distance(tree.begin(), tree.end()) - 2));
    EXPECT_EQ(browser->currentDirectory(), tree.parent_path());
}

enum class Way { DoubleClick, PathButton, EditedPath };

struct EnterCase {
    std::string name;
    BrowserPopupFlags flags;
    Way way;
};

void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

class BrowserEnterTest : public BrowserDisplayTest, public ::testing::WithParamInterface<EnterCase> {};

// Beta holds more rows than its own index (2), so the row of that index is there to be
// selected by mistake once the listing changed.
TEST_P(BrowserEnterTest, EnteringAFolderLeavesNothingSelectedThere)
{
    // With ".." these make five rows in Beta, so index 2 exists there as b2.
    for (const char* name : {"b1", "b2", "b3", "b4"}) fs::create_directories(tree / "Beta" / name);
    // Gives b1 a row 1 of its own to select before going back up, where row 1 is b1.
    fs::create_directories(tree / "Beta" / "b1" / "c1");
    show(GetParam().flags);
    click("row2");
    ASSERT_EQ(browser->selection(), (Names{"Beta"}));
    frames(30);  // past ImGui's double-click time, so that the next press starts a new click
    switch (GetParam().way) {
    case Way::DoubleClick:
        doubleClick("row2");
        break;
    case Way::PathButton:  // from Beta/b1, its c1 selected, back up by Beta's path button
        doubleClick("row2");
        frames(30);
        doubleClick("row1");
        frames(30);
        click("row1");
        // Here the browser is one level below Beta. The tree's own button has index distance - 1,
        // so the distance itself is Beta's.
        click("path" + std::to_string(std::distance(tree.begin(), tree.end())));
        break;
    case Way::EditedPath:
        click("edit");
        type((tree / "Beta").string());
        press(ImGuiKey_Enter);
        break;
    }
    EXPECT_EQ(browser->currentDirectory(), tree / "Beta");
    EXPECT_TRUE(browser->selection().empty());
    // With nothing selected, ok takes the folder shown; a selection left over would give one of
    // its subfolders instead.
    click("ok");
    ASSERT_TRUE(browser->hasChoice());
    EXPECT_EQ(browser->choice(), tree / "Beta");
}

// The edited path needs its own flags, since kStatusWindow has no EditablePath.
INSTANTIATE_TEST_SUITE_P(Ways, BrowserEnterTest,
                         ::testing::Values(EnterCase{"DoubleClick", kStatusWindow, Way::DoubleClick},
                                           EnterCase{"PathButton", kStatusWindow, Way::PathButton},
                                           EnterCase{"EditedPath", BrowserPopup::PickFolders | BrowserPopup::EditablePath,
                                                     Way::EditedPath}),
                         [](const auto& p) { return p.param.name; });

TEST_F(BrowserDisplayTest, MultiSelectTakesRangesTogglesAndAll)
{
    show(BrowserPopup::MultiSelect);
    click("row3");  // a.txt
    // The range runs from the row clicked before, 3, to row 5, both included; the Ctrl click then
    // takes row 4 out of it.
    clickWith(ImGuiMod_Shift, "row5");
    EXPECT_EQ(browser->selection(), (Names{"a.txt", "b.txt", "c.txt"}));
    clickWith(ImGuiMod_Ctrl, "row4");
    EXPECT_EQ(browser->selection(), (Names{"a.txt", "c.txt"}));
    press(ImGuiKey_A, ImGuiMod_Ctrl);
    EXPECT_EQ(browser->selection(), (Names{"a.txt", "b.txt", "c.txt", "d.ini"})) << "files only";
    click("ok");
    EXPECT_EQ(browser->choice(), tree / "a.txt") << "the first in set order";
}

TEST_F(BrowserDisplayTest, WithoutMultiSelectModifiersSelectOneAndCtrlASelectsNothing)
{
    show(0);
    click("row3");
    clickWith(ImGuiMod_Shift, "row5");
    EXPECT_EQ(browser->selection(), (Names{"c.txt"}));
    press(ImGuiKey_A, ImGuiMod_Ctrl);
    // The selection must stay as it was: Ctrl+A neither adds to it nor clears it.
    EXPECT_EQ(browser->selection(), (Names{"c.txt"}));
}

TEST_F(BrowserDisplayTest, ATypedNameIsTheSelectionAndAClickedFileIsCopiedIntoIt)
{
    show(BrowserPopup::TypedFileName);
    click("typed");
    type("new.ini");
    EXPECT_EQ(browser->selection(), (Names{"new.ini"}));
    // The clicked file replaces the typed name rather than joining it.
    click("row4");
    EXPECT_EQ(browser->selection(), (Names{"b.txt"}));
    click("ok");
    EXPECT_EQ(browser->choice(), tree / "b.txt");
}

TEST_F(BrowserDisplayTest, TheTypeFilterHidesOtherFiles)
{
    // Built here rather than by show(), which would open the browser before the filter could be
    // set.
    browser = std::make_unique<BrowserPopup>(0, tree);
    browser->setTypeFilters({".ini"});
    browser->open();
    frames(3);
    // Folders are not filtered: "..", Alpha and Beta keep rows 0 to 2, so d.ini moves up from row
    // 6 to row 3.
    doubleClick("row3");  // the first file listed is d.ini
    ASSERT_TRUE(browser->hasChoice());
    EXPECT_EQ(browser->choice(), tree / "d.ini");
}

// The flags are the input; the booleans are what the popup must then look like and do.
struct LookCase {
    std::string name;
    BrowserPopupFlags flags;
    bool modal;
    bool titleBar;
    bool horizontalScrollbar;
    bool statusShown;
    bool closedByAClickOutside;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class BrowserLookTest : public BrowserDisplayTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(BrowserLookTest, FlagsChooseModalityTitleScrollBarAndStatus)
{
    const LookCase& c = GetParam();
    browser = std::make_unique<BrowserPopup>(c.flags, tree);
    browser->open();
    // The missing folder makes the browser fall back to the tree and leaves an error in the
    // status, without which the status check would have nothing to find.
    browser->setDirectory(tree / "missing", tree);  // a status text to show
    frames(3);
    const ImGuiWindow* popup = BrowserWindow(*browser);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ((popup->Flags & ImGuiWindowFlags_Modal) != 0, c.modal);
    EXPECT_EQ((popup->Flags & ImGuiWindowFlags_NoTitleBar) == 0, c.titleBar);
    const ImGuiWindow* list = nullptr;
    // The list is recognised by its place, as a child window whose parent is the popup; if several
    // matched, the last would be taken.
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (window->ParentWindow == popup && (window->Flags & ImGuiWindowFlags_ChildWindow)) list = window;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ((list->Flags & ImGuiWindowFlags_AlwaysHorizontalScrollbar) != 0, c.horizontalScrollbar);
    // Only text drawn in the style's text colour is collected, and the "error:" label stands for
    // the whole status line.
    const std::string drawn = ui.drawnText(StyleColour(ImGuiCol_Text));
    EXPECT_EQ(drawn.find("error:") != std::string::npos, c.statusShown) << drawn;
    // An ordinary ImGui popup sizes itself to what it holds.
    if (c.modal) {
        EXPECT_EQ(popup->Size.x, 700.0f) << "the size after construction";
    }

    // A point 5 pixels in from the bottom right corner of the display, outside the popup. A modal
    // popup must ignore the click, while a modeless one closes on it without a choice.
    ui.click(ImVec2(WidgetFrame::kWidth - 5.0f, WidgetFrame::kHeight - 5.0f), [this] { browser->display(); });
    frames(2);
    EXPECT_EQ(!browser->isShown(), c.closedByAClickOutside);
    EXPECT_FALSE(browser->hasChoice());
}

// Untitled and HideStatus each differ from Modal in one expectation, the title bar or the status.
// Modeless differs in four: modality, title bar, scroll bar and closing on an outside click.
INSTANTIATE_TEST_SUITE_P(
    Flags, BrowserLookTest,
    ::testing::Values(LookCase{"Modal", BrowserPopup::PickFolders, true, true, false, true, false},
                      LookCase{"Untitled", BrowserPopup::PickFolders | BrowserPopup::Untitled, true, false, false, true,
                               false},
                      LookCase{"HideStatus", BrowserPopup::PickFolders | BrowserPopup::HideStatus, true, true, false,
                               false, false},
                      LookCase{"Modeless", BrowserPopup::PickFolders | BrowserPopup::Modeless, false, false, true,
                               true, true}),
    [](const auto& p) { return p.param.name; });

TEST_F(BrowserDisplayTest, TheSizeSetBeforeOpeningIsTheSizeItOpensWith)
{
    browser = std::make_unique<BrowserPopup>(BrowserPopup::PickFolders, tree);
    // Differs from the 700 wide default in the look test, so a size that was ignored would show.
    browser->setSize(500, 320);
    browser->open();
    frames(3);
    const ImGuiWindow* popup = BrowserWindow(*browser);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Size.x, 500.0f);
    EXPECT_EQ(popup->Size.y, 320.0f);
}

}  // namespace
}  // namespace ui_test
