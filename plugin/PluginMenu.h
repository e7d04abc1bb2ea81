#pragma once
// One X-Plane menu, entered through an item of a parent menu (the Plugins menu, or another
// menu for a submenu), whose items run actions. X-Plane holds the object's address as the
// menu's reference, so it never moves. Destroy submenus before their parent.
#include "XPLMMenus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class PluginMenu {
public:
    using Action = std::function<void()>;

    // A menu under X-Plane's Plugins menu. Throws a runtime error "Couldn't create menu item: "
    // or "Couldn't create menu: " followed by the name.
    explicit PluginMenu(const std::string& name);
    // A submenu of the given menu. Throws "Couldn't create submenu item: " or
    // "Couldn't create submenu: " followed by the name.
    PluginMenu(const std::string& name, XPLMMenuID parent);
    ~PluginMenu();

    PluginMenu(const PluginMenu&) = delete;
    PluginMenu& operator=(const PluginMenu&) = delete;

    // Appends an item that runs the action (an empty one does nothing); returns the item's
    // index, counting the items added from 0 on.
    int addItem(const std::string& name, Action action);
    // Renames the item with that index.
    void setItemName(int index, const std::string& name);
    std::unique_ptr<PluginMenu> addSubmenu(const std::string& name);
    void addSeparator();

    XPLMMenuID id() const { return menu_; }

    // X-Plane's handler of every PluginMenu: the menu reference is the PluginMenu, the
    // item reference the item's index.
    static void handleMenuItem(void* menuRef, void* itemRef);

private:
    static void runItem(void* menuRef, void* itemRef);

    struct ErrorTexts {
        const char* item;
        const char* menu;
    };
    PluginMenu(const std::string& name, XPLMMenuID parent, const ErrorTexts& errors);

    XPLMMenuID parent_ = nullptr;
    XPLMMenuID menu_ = nullptr;
    int item_ = -1;
    std::vector<Action> actions_;
    // X-Plane's position of each item, which differs from its index once separators or
    // submenus come before it.
    std::vector<int> itemPositions_;
};
