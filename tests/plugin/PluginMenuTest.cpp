/*
 * Checks that PluginMenu, the simulator's menu tree and the click handler stay in step. A typical
 * test builds a menu named "Selvara" under "Plugins", reads the tree or clicks through sim() by a
 * path of item names, then compares what is listed or what ran. Scope matters: leaving a block or
 * resetting a submenu pointer triggers removal, and the tree is inspected afterwards.
 */
#include "InProcessTest.h"
#include "PluginMenu.h"

#include <cstdint>
#include <stdexcept>

namespace {

class PluginMenuTest : public InProcessTest {
protected:
    static std::vector<std::string> ItemsOf(const std::vector<std::string>& path)
    {
        // An unknown path gives a one-entry marker list instead of an empty one, so a menu that
        // doesn't exist can't pass for a menu without items.
        return sim().menus().itemNames(path).value_or(std::vector<std::string>{"<no such menu>"});
    }
    static bool Contains(const std::vector<std::string>& names, const std::string& name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

TEST_F(PluginMenuTest, ItemsGetIndexesInOrderAndRunTheirOwnAction)
{
    std::vector<std::string> ran;
    PluginMenu menu("Selvara");
    EXPECT_TRUE(Contains(ItemsOf({"Plugins"}), "Selvara"));
    EXPECT_EQ(menu.addItem("First", [&ran] { ran.push_back("first"); }), 0);
    EXPECT_EQ(menu.addItem("Second", [&ran] { ran.push_back("second"); }), 1);
    EXPECT_EQ(ItemsOf({"Plugins", "Selvara"}), (std::vector<std::string>{"First", "Second"}));

    // Clicking in the reverse order of adding shows that an action belongs to its item and not to
    // the sequence of clicks.
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Second"}));
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "First"}));
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
}

TEST_F(PluginMenuTest, HandlerIgnoresItemsOutsideTheListAndEmptyActions)
{
    int ran = 0;
    PluginMenu menu("Selvara");
    menu.addItem("Counted", [&ran] { ++ran; });
    menu.addItem("Nothing", {});
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Nothing"}));
    // With two items the valid indexes are 0 and 1, so these lie just below, just past and far
    // beyond the list. The handler is called directly because no click on an existing item could
    // deliver them.
    for (std::intptr_t index : {std::intptr_t{-1}, std::intptr_t{2}, std::intptr_t{1000}})
        PluginMenu::handleMenuItem(&menu, reinterpret_cast<void*>(index));
    EXPECT_EQ(ran, 0);
    PluginMenu::handleMenuItem(&menu, reinterpret_cast<void*>(std::intptr_t{0}));
    EXPECT_EQ(ran, 1);
}

TEST_F(PluginMenuTest, RenamesTheItemOfAnIndexAlsoBehindSeparatorsAndSubmenus)
{
    PluginMenu menu("Selvara");
    const int first = menu.addItem("Show Configuration", {});
    menu.addSeparator();
    // The returned object must be held: once it is released, the "More" entry leaves the menu and
    // the positions checked below shift.
    auto submenu = menu.addSubmenu("More");
    const int second = menu.addItem("Second", {});
    menu.setItemName(first, "Hide Configuration");
    menu.setItemName(second, "Renamed");
    menu.setItemName(7, "out of range");
    menu.setItemName(-1, "out of range");
    const auto items = ItemsOf({"Plugins", "Selvara"});
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0], "Hide Configuration");
    EXPECT_EQ(items[2], "More");
    EXPECT_EQ(items[3], "Renamed");
}

TEST_F(PluginMenuTest, SubmenuShowsUnderItsNameAndRunsItsItems)
{
    int ran = 0;
    PluginMenu menu("Selvara");
    auto submenu = menu.addSubmenu("Options");
    submenu->addItem("Deep", [&ran] { ++ran; });
    ASSERT_TRUE(sim().menuItem({"Plugins", "Selvara", "Options"}).has_value());
    EXPECT_TRUE(sim().menuItem({"Plugins", "Selvara", "Options"})->hasSubmenu);
    EXPECT_TRUE(sim().clickMenuItem({"Plugins", "Selvara", "Options", "Deep"}));
    EXPECT_EQ(ran, 1);
    submenu.reset();
    EXPECT_EQ(ItemsOf({"Plugins", "Selvara"}), std::vector<std::string>{});
}

TEST_F(PluginMenuTest, DestructionRemovesMenuAndEntryItem)
{
    const auto before = ItemsOf({"Plugins"});
    {
        PluginMenu menu("Selvara");
        menu.addItem("Item", {});
    }
    EXPECT_EQ(ItemsOf({"Plugins"}), before);
    EXPECT_FALSE(sim().menuItem({"Plugins", "Selvara"}).has_value());
    // Nothing of the plug-in's is left for the simulator to clean up.
    EXPECT_EQ(sim().menus().removeOwnedBy(plugin_), 0);
}

TEST_F(PluginMenuTest, FailedConstructionThrowsAndLeavesNothing)
{
    XPLMMenuID deadParent = nullptr;
    {
        PluginMenu parent("Parent");
        deadParent = parent.id();
    }
    try {
        PluginMenu orphan("Orphan", deadParent);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Couldn't create submenu item: Orphan");
    }
    // C++ runs no destructor for an object whose constructor threw, so the constructor itself has
    // to take back whatever it had already created.
    EXPECT_EQ(sim().menus().removeOwnedBy(plugin_), 0);
}

}  // namespace
