/*
 * Maintains a tree of menus and the C functions that edit it. A menu holds its items by value, an
 * item may point to a submenu, and the submenu points back to its parent, so create and destroy
 * have to keep both links in step. The C functions turn a handle into a live record before they
 * touch it, and new menus and items are stamped with the current plug-in as owner. removeOwnedBy
 * later uses that stamp to take out what a plug-in added.
 */
#include "Menus.h"

#include "Simulator.h"

#include <algorithm>

namespace xpsim {

MenuRegistry::MenuRegistry() {
    plugins_ = create(kXPlaneId, "Plugins", nullptr, 0, nullptr, nullptr);
    aircraft_ = create(kXPlaneId, "Aircraft", nullptr, 0, nullptr, nullptr);
}

// Compares addresses without dereferencing the handle, so null or an arbitrary value gives null.
// Dead records are kept, so a newer menu never takes over an old handle's address.
MenuRecord* MenuRegistry::live(void* handle) const {
    for (const auto& menu : menus_)
        if (menu.get() == handle) return menu->dead ? nullptr : menu.get();
    return nullptr;
}

MenuRecord* MenuRegistry::create(PluginId owner, std::string name, MenuRecord* parent, int parentItem,
                                 XPLMMenuHandler_f handler, void* menuRef) {
    // Without a parent the menu goes into the menu bar and parentItem is ignored.
    if (parent != nullptr) {
        if (parentItem < 0 || parentItem >= static_cast<int>(parent->items.size())) return nullptr;
        MenuItem& item = parent->items[static_cast<std::size_t>(parentItem)];
        if (item.separator) return nullptr;
        // An item holds one submenu, so a new one replaces the old. This has to come before the
        // new link is set, because destroy clears the item's pointer.
        if (item.submenu != nullptr) destroy(*item.submenu);
    }
    auto menu = std::make_unique<MenuRecord>();
    menu->owner = owner;
    menu->name = std::move(name);
    menu->parent = parent;
    menu->handler = handler;
    menu->menuRef = menuRef;
    MenuRecord* raw = menu.get();
    menus_.push_back(std::move(menu));
    if (parent != nullptr) parent->items[static_cast<std::size_t>(parentItem)].submenu = raw;
    return raw;
}

void MenuRegistry::destroy(MenuRecord& menu) {
    if (menu.dead) return;
    // Set before the recursion. Each child's destroy then clears its pointer in menu.items, which
    // only assigns to elements and so does not disturb the loop over them.
    menu.dead = true;
    for (MenuItem& item : menu.items)
        if (item.submenu != nullptr) destroy(*item.submenu);
    menu.items.clear();
    // The parent's item stays in place as a plain item without a submenu.
    if (menu.parent != nullptr)
        for (MenuItem& item : menu.parent->items)
            if (item.submenu == &menu) item.submenu = nullptr;
}

// Later items move down by one, so indexes past the removed one change: after removing 1, the
// former item 2 is item 1.
void MenuRegistry::removeItem(MenuRecord& menu, int index) {
    if (index < 0 || index >= static_cast<int>(menu.items.size())) return;
    const auto it = menu.items.begin() + index;
    if (it->submenu != nullptr) destroy(*it->submenu);
    menu.items.erase(it);
}

// The menu itself stays live and can be filled again. Submenus go first, as they would otherwise
// remain live with no item leading to them.
void MenuRegistry::clearItems(MenuRecord& menu) {
    for (MenuItem& item : menu.items)
        if (item.submenu != nullptr) destroy(*item.submenu);
    menu.items.clear();
}

int MenuRegistry::removeOwnedBy(PluginId owner) {
    int count = 0;
    for (const auto& menu : menus_)
        if (!menu->dead && menu->owner == owner) {
            destroy(*menu);
            ++count;
        }
    // The second pass finds the plug-in's items in menus that belong to others, such as the
    // Plugins menu.
    for (const auto& menu : menus_) {
        if (menu->dead) continue;
        // Runs backwards so that a removal shifts only items already visited. With items 1 and 2
        // to remove, going forwards would move 2 into slot 1 and step over it.
        for (int i = static_cast<int>(menu->items.size()) - 1; i >= 0; --i)
            if (menu->items[static_cast<std::size_t>(i)].owner == owner) {
                removeItem(*menu, i);
                ++count;
            }
    }
    return count;
}

MenuRecord* MenuRegistry::findMenu(std::span<const std::string> path) const {
    if (path.empty()) return nullptr;
    MenuRecord* menu = nullptr;
    for (const auto& candidate : menus_)
        if (!candidate->dead && candidate->parent == nullptr && candidate->name == path[0]) {
            menu = candidate.get();
            break;
        }
    // Each step matches an item name and follows that item's submenu; the submenu's own name is
    // not compared. An item without a submenu yields null and ends the walk.
    for (std::size_t i = 1; menu != nullptr && i < path.size(); ++i) {
        auto it = std::find_if(menu->items.begin(), menu->items.end(),
                               [&](const MenuItem& item) { return !item.separator && item.name == path[i]; });
        menu = it == menu->items.end() ? nullptr : it->submenu;
    }
    return menu;
}

// The last path element names the item and the ones before it lead to its menu, hence at least
// two. The result points into the menu's item vector, so appending or removing items there can
// invalidate it, and outMenu is written only on success.
MenuItem* MenuRegistry::findItem(std::span<const std::string> path, MenuRecord** outMenu) {
    if (path.size() < 2) return nullptr;
    MenuRecord* menu = findMenu(path.first(path.size() - 1));
    if (menu == nullptr) return nullptr;
    auto it = std::find_if(menu->items.begin(), menu->items.end(),
                           [&](const MenuItem& item) { return !item.separator && item.name == path.back(); });
    if (it == menu->items.end()) return nullptr;
    if (outMenu != nullptr) *outMenu = menu;
    return &*it;
}

std::optional<std::vector<std::string>> MenuRegistry::itemNames(std::span<const std::string> path) {
    const MenuRecord* menu = findMenu(path);
    if (menu == nullptr) return std::nullopt;
    std::vector<std::string> names;
    // Separators are listed too, so a name's position equals the item's index.
    for (const MenuItem& item : menu->items) names.push_back(item.separator ? std::string("-") : item.name);
    return names;
}

}  // namespace xpsim

namespace {

using xpsim::MenuItem;
using xpsim::MenuRecord;

xpsim::Simulator& Sim() { return xpsim::Simulator::instance(); }

MenuRecord* Menu(XPLMMenuID id) { return Sim().menus().live(id); }

MenuItem* Item(XPLMMenuID id, int index) {
    MenuRecord* menu = Menu(id);
    if (menu == nullptr || index < 0 || index >= static_cast<int>(menu->items.size())) return nullptr;
    return &menu->items[static_cast<std::size_t>(index)];
}

// Returns the new item's index, so the third item gives 2, or -1 when the menu is not live.
int Append(XPLMMenuID id, MenuItem item) {
    MenuRecord* menu = Menu(id);
    if (menu == nullptr) return -1;
    item.owner = Sim().plugins().current();
    menu->items.push_back(std::move(item));
    return static_cast<int>(menu->items.size()) - 1;
}

}  // namespace

XPLM_API XPLMMenuID XPLMFindPluginsMenu(void) { return Sim().menus().pluginsMenu(); }

XPLM_API XPLMMenuID XPLMFindAircraftMenu(void) { return Sim().menus().aircraftMenu(); }

XPLM_API XPLMMenuID XPLMCreateMenu(const char* inName, XPLMMenuID inParentMenu, int inParentItem,
                                   XPLMMenuHandler_f inHandler, void* inMenuRef) {
    MenuRecord* parent = nullptr;
    // A stale parent handle fails here; passed on as null, it would put the menu into the menu
    // bar.
    if (inParentMenu != nullptr && (parent = Menu(inParentMenu)) == nullptr) return nullptr;
    return Sim().menus().create(Sim().plugins().current(), inName == nullptr ? "" : inName, parent, inParentItem,
                                inHandler, inMenuRef);
}

XPLM_API void XPLMDestroyMenu(XPLMMenuID inMenuID) {
    MenuRecord* menu = Menu(inMenuID);
    // The registry keeps plain pointers to its two built-in menus and hands them out as handles,
    // so requests to destroy them are ignored.
    if (menu == nullptr || menu == Sim().menus().pluginsMenu() || menu == Sim().menus().aircraftMenu()) return;
    Sim().menus().destroy(*menu);
}

XPLM_API void XPLMClearAllMenuItems(XPLMMenuID inMenuID) {
    if (MenuRecord* menu = Menu(inMenuID)) Sim().menus().clearItems(*menu);
}

XPLM_API int XPLMAppendMenuItem(XPLMMenuID inMenu, const char* inItemName, void* inItemRef, int) {
    MenuItem item;
    item.name = inItemName == nullptr ? "" : inItemName;
    item.itemRef = inItemRef;
    return Append(inMenu, std::move(item));
}

XPLM_API int XPLMAppendMenuItemWithCommand(XPLMMenuID inMenu, const char* inItemName,
                                           XPLMCommandRef inCommandToExecute) {
    if (inCommandToExecute == nullptr) return -1;
    MenuItem item;
    item.name = inItemName == nullptr ? "" : inItemName;
    item.command = inCommandToExecute;
    return Append(inMenu, std::move(item));
}

// A separator takes up an index like any other item, which shifts the numbers of items appended
// after it.
XPLM_API void XPLMAppendMenuSeparator(XPLMMenuID inMenu) {
    MenuItem item;
    item.separator = true;
    Append(inMenu, std::move(item));
}

XPLM_API void XPLMSetMenuItemName(XPLMMenuID inMenu, int inIndex, const char* inItemName, int) {
    if (MenuItem* item = Item(inMenu, inIndex)) item->name = inItemName == nullptr ? "" : inItemName;
}

XPLM_API void XPLMCheckMenuItem(XPLMMenuID inMenu, int index, XPLMMenuCheck inCheck) {
    if (MenuItem* item = Item(inMenu, index)) item->check = inCheck;
}

// A bad menu or index still writes a result, reported as no check mark.
XPLM_API void XPLMCheckMenuItemState(XPLMMenuID inMenu, int index, XPLMMenuCheck* outCheck) {
    if (outCheck == nullptr) return;
    const MenuItem* item = Item(inMenu, index);
    *outCheck = item == nullptr ? xplm_Menu_NoCheck : item->check;
}

XPLM_API void XPLMEnableMenuItem(XPLMMenuID inMenu, int index, int enabled) {
    if (MenuItem* item = Item(inMenu, index)) item->enabled = enabled != 0;
}

XPLM_API void XPLMRemoveMenuItem(XPLMMenuID inMenu, int inIndex) {
    if (MenuRecord* menu = Menu(inMenu)) Sim().menus().removeItem(*menu, inIndex);
}
