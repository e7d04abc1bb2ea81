// Plug-in info and lifecycle, features, paths, the log and menus.
#include "SimTestFixture.h"

#include "XPLMMenus.h"
#include "XPLMPlugin.h"
#include "XPLMUtilities.h"

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The entry points take no refcon, so they record into this global, which the fixture clears
// before each test.
std::vector<std::string> Events;

// Fills the caller's buffers and returns 1 to accept the start. The ID in the event shows that the
// plug-in's own identity is already current at this point.
int StartOk(char* name, char* signature, char* description) {
    std::strcpy(name, "Lifecycle");
    std::strcpy(signature, "test.lifecycle");
    std::strcpy(description, "Records its entry points");
    Events.push_back("start@" + std::to_string(XPLMGetMyID()));
    return 1;
}
// Returning 0 refuses the start. It records no event, so the list stays empty unless another entry
// point runs.
int StartFails(char* name, char*, char*) {
    std::strcpy(name, "Broken");
    return 0;
}
void Stop() { Events.push_back("stop"); }
int Enable() {
    Events.push_back("enable");
    return 1;
}
void Disable() { Events.push_back("disable"); }

class PluginApiTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        Events.clear();
    }
};

TEST_F(PluginApiTest, LifecycleRunsAsThePluginAndFillsItsInfo) {
    // The entry points are given in the order start, stop, enable, disable, which is not the order
    // in which they run.
    const xpsim::PluginId id = sim().addPlugin("/x/Resources/plugins/L/lin_x64/L.xpl", {StartOk, Stop, Enable, Disable});
    ASSERT_TRUE(sim().startPlugin(id));
    ASSERT_TRUE(sim().enablePlugin(id));
    // XPLMGetPluginInfo takes no buffer sizes and expects room for 256 characters in each.
    char name[256], path[256], signature[256], description[256];
    XPLMGetPluginInfo(id, name, path, signature, description);
    EXPECT_STREQ(name, "Lifecycle");
    EXPECT_STREQ(path, "/x/Resources/plugins/L/lin_x64/L.xpl");
    EXPECT_STREQ(signature, "test.lifecycle");
    EXPECT_STREQ(description, "Records its entry points");
    EXPECT_EQ(XPLMFindPluginBySignature("test.lifecycle"), id);
    EXPECT_EQ(XPLMFindPluginByPath(path), id);
    EXPECT_EQ(XPLMCountPlugins(), 1);
    EXPECT_EQ(XPLMGetNthPlugin(0), id);
    // Outside a plug-in's calls and scopes the current ID is X-Plane's own.
    EXPECT_EQ(XPLMGetMyID(), XPLM_PLUGIN_XPLANE);
    sim().removePlugin(id);  // disables and stops first
    EXPECT_EQ(Events, (std::vector<std::string>{"start@" + std::to_string(id), "enable", "disable", "stop"}));
    EXPECT_EQ(XPLMCountPlugins(), 0);
}

// A plug-in whose start failed cannot be enabled, and removing it must not run its stop or disable
// functions, since it never ran.
TEST_F(PluginApiTest, FailedStartLeavesThePluginStopped) {
    const xpsim::PluginId id = sim().addPlugin("/x/broken.xpl", {StartFails, Stop, Enable, Disable});
    EXPECT_FALSE(sim().startPlugin(id));
    EXPECT_FALSE(sim().enablePlugin(id));
    EXPECT_EQ(XPLMIsPluginEnabled(id), 0);
    sim().removePlugin(id);
    EXPECT_TRUE(Events.empty());  // neither enabled, disabled nor stopped
}

TEST_F(PluginApiTest, FeaturesArePerPluginAndOnlyWhenAvailable) {
    // Made unavailable first, so that the test can show that enabling such a feature has no
    // effect.
    sim().setFeatureAvailable("XPLM_USE_NATIVE_WIDGET_WINDOWS", false);
    const xpsim::PluginId a = sim().addTestPlugin("A", "test.a");
    const xpsim::PluginId b = sim().addTestPlugin("B", "test.b");
    {
        auto as = sim().asPlugin(a);
        EXPECT_EQ(XPLMHasFeature("XPLM_USE_NATIVE_PATHS"), 1);
        EXPECT_EQ(XPLMHasFeature("XPLM_USE_NATIVE_WIDGET_WINDOWS"), 0);
        XPLMEnableFeature("XPLM_USE_NATIVE_PATHS", 1);
        XPLMEnableFeature("XPLM_USE_NATIVE_WIDGET_WINDOWS", 1);
        EXPECT_EQ(XPLMIsFeatureEnabled("XPLM_USE_NATIVE_PATHS"), 1);
        EXPECT_EQ(XPLMIsFeatureEnabled("XPLM_USE_NATIVE_WIDGET_WINDOWS"), 0);
    }
    // The second plug-in must not see the feature that the first one switched on for itself.
    auto as = sim().asPlugin(b);
    EXPECT_EQ(XPLMIsFeatureEnabled("XPLM_USE_NATIVE_PATHS"), 0);
}

TEST_F(PluginApiTest, PathsAndLog) {
    sim().setRoot("/tmp/xpsim-paths-test");
    char path[512];
    XPLMGetSystemPath(path);
    // The root was set without a final slash; the system path adds it.
    EXPECT_STREQ(path, "/tmp/xpsim-paths-test/");
    XPLMGetPrefsPath(path);
    EXPECT_STREQ(path, "/tmp/xpsim-paths-test/Output/preferences/X-Plane.prf");
    EXPECT_STREQ(XPLMGetDirectorySeparator(), "/");
    // Must be a writable array: the call splits it in place by ending the string at the last
    // separator. The array then reads "/a/b", and the result points to "c.xpl" within it.
    char full[] = "/a/b/c.xpl";
    const char* file = XPLMExtractFileAndPath(full);
    EXPECT_STREQ(file, "c.xpl");
    EXPECT_STREQ(full, "/a/b");

    XPLMDebugString("one line\n");
    XPLMDebugString("no newline");
    // The text is logged as given, with no newline added, and nothing else has written to the log.
    EXPECT_EQ(sim().log(), "one line\nno newline");
}

// Menu handler calls: (plug-in, menuRef, itemRef).
std::vector<std::tuple<int, void*, void*>> MenuCalls;
// Records the current plug-in along with the refs, so the test can see as whom the handler ran.
void MenuHandler(void* menuRef, void* itemRef) { MenuCalls.emplace_back(XPLMGetMyID(), menuRef, itemRef); }
int CommandRuns = 0;
int CountCommand(XPLMCommandRef, XPLMCommandPhase phase, void*) {
    // A command passes through several phases, and counting only its beginning makes one click
    // count as one run.
    if (phase == xplm_CommandBegin) ++CommandRuns;
    return 1;
}

TEST_F(PluginApiTest, MenusUnderPluginsAreClickedAsTheirOwner) {
    // The fixture does not clear these two globals, so the test does.
    MenuCalls.clear();
    CommandRuns = 0;
    const xpsim::PluginId id = sim().addTestPlugin("Menus", "test.menus");
    // Only the addresses of these two serve, as refs that cannot be mistaken for each other.
    int menuRef = 0, showRef = 0;
    XPLMMenuID menu = nullptr;
    {
        auto as = sim().asPlugin(id);
        // This item in the Plugins menu is the place to which the new menu is attached, so it has
        // to exist first.
        const int item = XPLMAppendMenuItem(XPLMFindPluginsMenu(), "Selvara", nullptr, 0);
        menu = XPLMCreateMenu("Selvara", XPLMFindPluginsMenu(), item, MenuHandler, &menuRef);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(XPLMAppendMenuItem(menu, "Show Configuration", &showRef, 0), 0);
        XPLMAppendMenuSeparator(menu);
        XPLMCommandRef command = XPLMCreateCommand("test/menu_cmd", "");
        XPLMRegisterCommandHandler(command, CountCommand, 1, nullptr);
        // The separator takes index 1, so this item gets 2 and the next one 3.
        EXPECT_EQ(XPLMAppendMenuItemWithCommand(menu, "Run", command), 2);
        EXPECT_EQ(XPLMAppendMenuItem(menu, "Off", nullptr, 0), 3);
        XPLMEnableMenuItem(menu, 3, 0);
        XPLMCheckMenuItem(menu, 0, xplm_Menu_Checked);
        EXPECT_EQ(XPLMAppendMenuItem(nullptr, "bad", nullptr, 0), -1);
    }
    // The plug-in's scope has ended, so the ID the handler records comes from the menu's owner.
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Show Configuration"}));
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Run"}));
    // A disabled item and a missing one both give false, and neither reaches the handler.
    EXPECT_FALSE(sim().clickMenuItem({"Plugins", "Selvara", "Off"}));
    EXPECT_FALSE(sim().clickMenuItem({"Plugins", "Selvara", "Missing"}));
    // One entry only: "Run" is tied to a command, so clicking it runs CountCommand instead of the
    // menu handler.
    EXPECT_EQ(MenuCalls, (std::vector<std::tuple<int, void*, void*>>{{id, &menuRef, &showRef}}));
    EXPECT_EQ(CommandRuns, 1);
    EXPECT_EQ(sim().menuItem({"Plugins", "Selvara", "Show Configuration"})->check, xplm_Menu_Checked);

    XPLMSetMenuItemName(menu, 0, "Hide Configuration", 0);
    // Renaming keeps the item's position, and the separator is listed as "-".
    EXPECT_EQ(*sim().menus().itemNames(std::vector<std::string>{"Plugins", "Selvara"}),
              (std::vector<std::string>{"Hide Configuration", "-", "Run", "Off"}));
    sim().removePlugin(id);  // its menu and its item in the Plugins menu go
    EXPECT_EQ(*sim().menus().itemNames(std::vector<std::string>{"Plugins"}), std::vector<std::string>{});
    EXPECT_FALSE(sim().clickMenuItem({"Plugins", "Selvara", "Hide Configuration"}));
}

}  // namespace
