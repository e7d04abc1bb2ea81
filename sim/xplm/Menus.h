// Menus: the menu bar with the simulator's Plugins and Aircraft menus, and the
// menus and items plug-ins add.
#pragma once

#include "Plugins.h"

#include "XPLMMenus.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace xpsim {

struct MenuRecord;

struct MenuItem {
    PluginId owner = kXPlaneId;
    std::string name;
    void* itemRef = nullptr;
    XPLMCommandRef command = nullptr;  // items made with XPLMAppendMenuItemWithCommand
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    bool enabled = true;
    bool separator = false;
    MenuRecord* submenu = nullptr;
};

// An XPLMMenuID points at one of these; destroyed menus stay allocated, marked dead.
struct MenuRecord {
    PluginId owner = kXPlaneId;
    std::string name;
    MenuRecord* parent = nullptr;  // null: in the menu bar
    XPLMMenuHandler_f handler = nullptr;
    void* menuRef = nullptr;
    std::vector<MenuItem> items;
    bool dead = false;
};

struct MenuItemState {
    std::string name;
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    bool enabled = true;
    bool hasSubmenu = false;
    bool hasCommand = false;
};

class MenuRegistry {
public:
    MenuRegistry();

    MenuRecord* pluginsMenu() const { return plugins_; }
    MenuRecord* aircraftMenu() const { return aircraft_; }
    MenuRecord* live(void* handle) const;

    // Null when the parent item does not exist.
    MenuRecord* create(PluginId owner, std::string name, MenuRecord* parent, int parentItem,
                       XPLMMenuHandler_f handler, void* menuRef);
    // Also destroys its submenus and unhooks it from its parent item.
    void destroy(MenuRecord& menu);
    void removeItem(MenuRecord& menu, int index);
    void clearItems(MenuRecord& menu);
    // Destroys the plug-in's menus and removes its items from other menus; returns how
    // many menus and items that were.
    int removeOwnedBy(PluginId owner);

    // A path is the menu-bar title followed by item names, e.g. {"Plugins", "Selvara",
    // "Show Configuration"}. Null when any step is missing.
    MenuItem* findItem(std::span<const std::string> path, MenuRecord** outMenu = nullptr);
    // Item names of the menu the path leads to ({"Plugins"} or {"Plugins", "Selvara"}).
    std::optional<std::vector<std::string>> itemNames(std::span<const std::string> path);

private:
    MenuRecord* findMenu(std::span<const std::string> path) const;

    std::vector<std::unique_ptr<MenuRecord>> menus_;
    MenuRecord* plugins_ = nullptr;
    MenuRecord* aircraft_ = nullptr;
};

}  // namespace xpsim
