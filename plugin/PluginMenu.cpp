/*
 * Builds an X-Plane menu in two steps, an item in the parent and then the menu attached to it, and
 * routes clicks back to stored actions. Each item's reference value is its index into the actions,
 * and a parallel list keeps X-Plane's own position for renaming. Clicks arrive at a static
 * handler, which recovers the object from the menu reference and runs the action under the guard.
 */
#include "PluginMenu.h"

#include "CallbackGuard.h"

#include <cstdint>
#include <stdexcept>

namespace {

constexpr int kDeprecatedArgument = 0;

}  // namespace

PluginMenu::PluginMenu(const std::string& name)
    : PluginMenu(name, XPLMFindPluginsMenu(), ErrorTexts{"Couldn't create menu item: ", "Couldn't create menu: "})
{
}

PluginMenu::PluginMenu(const std::string& name, XPLMMenuID parent)
    : PluginMenu(name, parent, ErrorTexts{"Couldn't create submenu item: ", "Couldn't create submenu: "})
{
}

PluginMenu::PluginMenu(const std::string& name, XPLMMenuID parent, const ErrorTexts& errors) : parent_(parent)
{
    item_ = XPLMAppendMenuItem(parent_, name.c_str(), nullptr, kDeprecatedArgument);
    if (item_ < 0)
        throw std::runtime_error(errors.item + name);
    menu_ = XPLMCreateMenu(name.c_str(), parent_, item_, &PluginMenu::handleMenuItem, this);
    if (!menu_) {
        // The destructor does not run when this constructor throws, so the item already added to
        // the parent is removed by hand.
        XPLMRemoveMenuItem(parent_, item_);
        throw std::runtime_error(errors.menu + name);
    }
}

PluginMenu::~PluginMenu()
{
    if (menu_) {
        // The menu goes before the parent's item it hangs from, the reverse of construction.
        XPLMDestroyMenu(menu_);
        menu_ = nullptr;
    }
    if (item_ >= 0 && parent_) {
        XPLMRemoveMenuItem(parent_, item_);
        item_ = -1;
    }
}

int PluginMenu::addItem(const std::string& name, Action action)
{
    // Both lists grow together, one entry per item, so one index serves both.
    actions_.push_back(std::move(action));
    const int index = static_cast<int>(actions_.size()) - 1;
    // With an item, a separator and another item, the second item has index 1 but position 2.
    itemPositions_.push_back(
        XPLMAppendMenuItem(menu_, name.c_str(), reinterpret_cast<void*>(static_cast<std::intptr_t>(index)),
                           kDeprecatedArgument));
    return index;
}

void PluginMenu::setItemName(int index, const std::string& name)
{
    // A negative position means X-Plane did not add the item, so there is nothing to rename.
    if (index < 0 || static_cast<std::size_t>(index) >= itemPositions_.size() || itemPositions_[index] < 0)
        return;
    XPLMSetMenuItemName(menu_, itemPositions_[index], name.c_str(), kDeprecatedArgument);
}

std::unique_ptr<PluginMenu> PluginMenu::addSubmenu(const std::string& name)
{
    return std::make_unique<PluginMenu>(name, menu_);
}

void PluginMenu::addSeparator()
{
    XPLMAppendMenuSeparator(menu_);
}

void PluginMenu::handleMenuItem(void* menuRef, void* itemRef)
{
    GuardCallback("menu item", [&] { runItem(menuRef, itemRef); });
}

void PluginMenu::runItem(void* menuRef, void* itemRef)
{
    auto* menu = static_cast<PluginMenu*>(menuRef);
    const auto index = reinterpret_cast<std::intptr_t>(itemRef);
    if (!menu || index < 0 || static_cast<std::size_t>(index) >= menu->actions_.size())
        return;
    // A copy, so that an action that changes the menu does not pull itself away.
    const Action action = menu->actions_[static_cast<std::size_t>(index)];
    if (action)
        action();
}
