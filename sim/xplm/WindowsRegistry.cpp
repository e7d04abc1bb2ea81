// The window records: geometry in both spaces, positioning modes, z-order, visibility
// and keyboard focus; and the manager's public face.
#include "WindowsImpl.h"

#include <algorithm>

namespace xpsim {

namespace {

// Popped-out windows are OS windows above the simulator's; within each, layers stack.
int StackKey(const SimWindow& w) { return (w.poppedOut() ? 100 : 0) + w.params.layer; }

// Halves the spare space with integer division: an 800 by 600 window on a 1920 by 1080 area at the
// origin gets left 560, bottom 240, right 1360 and top 840. A window larger than the area has
// negative spare space and sticks out on both sides.
Box Centred(const Box& area, int width, int height) {
    const int left = area.left + (area.width() - width) / 2;
    const int bottom = area.bottom + (area.height() - height) / 2;
    return {left, bottom + height, left + width, bottom};
}

}  // namespace

// Compares addresses only and reads nothing through the handle, so a stale or foreign pointer
// gives null like a dead window does. This relies on killed records staying in the list: their
// addresses cannot be reused for a new window.
SimWindow* WindowManager::Impl::live(const void* handle) const {
    if (handle == nullptr) return nullptr;
    for (const auto& window : windows) {
        if (window.get() == handle) return window->dead ? nullptr : window.get();
    }
    return nullptr;
}

// While a window is popped out only its OS box is current; the global box still holds the place it
// had before. Code that needs the position must therefore ask here and not read the field.
Box WindowManager::Impl::geometry(const SimWindow& w) const { return w.poppedOut() ? display.toGlobal(w.os) : w.global; }

// On a desktop 1920 units wide the offset is 2920, so a popped-out window whose global left is 100
// is reported at 3020. Only x is shifted.
int WindowManager::Impl::ownOffsetX(const SimWindow& w) const {
    if (!w.poppedOut()) return 0;
    const Box desktop = display.desktopGlobal();
    return desktop.width() + kPoppedOutGap;
}

Box WindowManager::Impl::reportedGeometry(const SimWindow& w) const {
    const Box g = geometry(w);
    const int dx = ownOffsetX(w);
    return {g.left + dx, g.top, g.right + dx, g.bottom};
}

// The inverse of reportedGeometry: both use the same offset, so a box that was read and written
// back unchanged lands where it was.
void WindowManager::Impl::setReportedGeometry(SimWindow& w, const Box& reported) {
    const int dx = ownOffsetX(w);
    setGeometry(w, {reported.left - dx, reported.top, reported.right - dx, reported.bottom});
}

Box WindowManager::Impl::osGeometry(const SimWindow& w) const { return w.poppedOut() ? w.os : display.toOS(w.global); }

// Writes the one box that the current mode reads. A caller that also changes the mode has to do
// that first, or the value goes into the box that is no longer used.
void WindowManager::Impl::setGeometry(SimWindow& w, const Box& global) {
    if (w.poppedOut()) {
        w.os = display.toOS(global);
    } else {
        w.global = global;
    }
}

void WindowManager::Impl::setOSGeometry(SimWindow& w, const Box& os) {
    if (w.poppedOut()) {
        w.os = os;
    } else {
        w.global = display.toGlobal(os);
    }
}

void WindowManager::Impl::setPositioning(SimWindow& w, XPLMWindowPositioningMode mode, int monitorIndex) {
    // Both values must be taken before the mode is assigned, because geometry() and poppedOut()
    // answer according to it.
    const Box before = geometry(w);
    const bool wasOut = w.poppedOut();
    w.positioning = mode;
    w.monitor = monitorIndex;
    const Monitor& monitor = display.monitor(monitorIndex);
    switch (mode) {
        case xplm_WindowPopOut:
            // The OS box is derived only on the way out. Popping out a window that is already out
            // leaves its OS window where it is.
            if (!wasOut) w.os = display.toOS(before);
            break;
        case xplm_WindowCenterOnMonitor:
            // Keeps the window's size and changes only its place. The size comes from the earlier
            // geometry, so it also holds for a window coming back from its OS window.
            w.global = Centred(monitor.global, before.width(), before.height());
            break;
        case xplm_WindowFullScreenOnMonitor:
            w.global = monitor.global;
            break;
        case xplm_WindowFullScreenOnAllMonitors:
            w.global = display.desktopGlobal();
            break;
        default:  // free, and VR, which this simulator does not have
            // A free window keeps its place; one that was popped out returns to the global
            // position its OS window had.
            w.global = before;
            break;
    }
    // Crossing between simulator and OS window changes the stack key by 100, so the window must be
    // filed again or the z-order would no longer be sorted. Other mode changes keep the depth and
    // any button held on the window.
    if (wasOut != w.poppedOut()) {
        dropGrabsOf(w);
        bringToFront(w);
    }
}

// The list owns the record; the z-order, the focus and the button states hold plain pointers to
// it. The raw pointer is taken first because the move empties the argument.
SimWindow* WindowManager::Impl::add(std::unique_ptr<SimWindow> window) {
    SimWindow* raw = window.get();
    windows.push_back(std::move(window));
    zOrder.push_back(raw);
    // Takes the window from the end of the list, where it may stand above higher layers, to the
    // top of its own.
    bringToFront(*raw);
    return raw;
}

// The record stays allocated so that live() can still recognise the handle, but it leaves the
// z-order, and with it hit tests, title searches and the window count.
void WindowManager::Impl::kill(SimWindow& w) {
    w.dead = true;
    std::erase(zOrder, &w);
    if (focus == &w) focus = nullptr;  // its owner is taking it down: no callback
    dropGrabsOf(w);
}

// A hidden window keeps its slot in the z-order and reappears at the same depth. Hiding it takes
// the keyboard away through setFocus(), so its owner is told, unlike in kill(). Showing it neither
// raises it nor gives it the keyboard.
void WindowManager::Impl::setVisible(SimWindow& w, bool visible) {
    w.visible = visible;
    if (!visible) {
        dropGrabsOf(w);
        if (focus == &w) setFocus(nullptr);
    }
}

// Keeps the z-order sorted by stack key: the window goes in just before the first one with a
// higher key. With keys 1, 1, 2, raising the first window puts it second, still below the 2.
// Erasing first keeps each window in the list once.
void WindowManager::Impl::bringToFront(SimWindow& w) {
    std::erase(zOrder, &w);
    const int key = StackKey(w);
    const auto at = std::find_if(zOrder.begin(), zOrder.end(), [key](const SimWindow* o) { return StackKey(*o) > key; });
    zOrder.insert(at, &w);
}

// In front means front-most among the visible windows with the same key; higher layers and hidden
// windows do not count against it.
bool WindowManager::Impl::isInFront(const SimWindow& w) const {
    if (!w.visible) return false;
    const auto front = std::find_if(zOrder.rbegin(), zOrder.rend(), [&w](const SimWindow* o) {
        return o->visible && StackKey(*o) == StackKey(w);
    });
    return front != zOrder.rend() && *front == &w;
}

// The new holder is stored before the old one is called, so a callback that asks who has the
// keyboard gets the new answer. The call carries key 0 and a last argument of 1, for lost focus.
// The new holder is not told, and setting the same window again does nothing.
void WindowManager::Impl::setFocus(SimWindow* w) {
    SimWindow* old = focus;
    if (old == w) return;
    focus = w;
    if (old != nullptr && !old->dead && old->params.handleKeyFunc != nullptr) {
        PluginScope scope(plugins, old->owner);
        old->params.handleKeyFunc(old, 0, 0, 0, old->params.refcon, 1);
    }
}

// The geometry is the content alone and the frame lies outside it. Content with left 100, top 400,
// right 500, bottom 200 has the frame 96, 424, 504, 196.
Box WindowManager::Impl::frame(const SimWindow& w) const {
    const Box g = geometry(w);
    if (!w.decorated()) return g;
    return {g.left - kFrameBorder, g.top + kTitleBarHeight, g.right + kFrameBorder, g.bottom - kFrameBorder};
}

Box WindowManager::Impl::titleBar(const SimWindow& w) const {
    const Box f = frame(w);
    return {f.left, f.top, f.right, geometry(w).top};
}

// The margin is (24 - 16) / 2 = 4 on the top, right and bottom. For a bar with right 504 and top
// 424 that gives left 484, top 420, right 500, bottom 404.
Box WindowManager::Impl::closeBox(const SimWindow& w) const {
    const Box bar = titleBar(w);
    const int margin = (kTitleBarHeight - kCloseBoxSize) / 2;
    return {bar.right - margin - kCloseBoxSize, bar.top - margin, bar.right - margin, bar.bottom + margin};
}

// Returns a mask of edges, so a corner gives two, such as left and bottom together. Zero means no
// resize: the point is in the content, in the title bar or off the window. The comparisons follow
// Box::contains(), where the right and bottom coordinates are already outside.
unsigned WindowManager::Impl::resizeEdges(const SimWindow& w, int x, int y) const {
    const Box g = geometry(w);
    if (!w.decorated() || !frame(w).contains(x, y) || y > g.top) return 0;
    unsigned edges = 0;
    if (x < g.left) edges |= kEdgeLeft;
    if (x >= g.right) edges |= kEdgeRight;
    if (y <= g.bottom) edges |= kEdgeBottom;
    return edges;
}

// The result is the shared scratch list and holds only until the next call. Being a copy, it is
// not disturbed when a callback reorders the windows, but a window in it may have died since.
const std::vector<SimWindow*>& WindowManager::Impl::windowsAt(int x, int y) {
    hitScratch.clear();
    for (auto it = zOrder.rbegin(); it != zOrder.rend(); ++it) {
        if ((*it)->visible && frame(**it).contains(x, y)) hitScratch.push_back(*it);
    }
    return hitScratch;
}

WindowManager::WindowManager(PluginRegistry& plugins) : impl_(std::make_unique<Impl>(plugins)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs to delete it.
WindowManager::~WindowManager() = default;

int WindowManager::drawWindows() { return impl_->draw(); }

void WindowManager::setDrawTarget(DrawTarget* target) { impl_->target = target; }

int WindowManager::removeOwnedBy(PluginId owner) {
    int count = 0;
    // The loop is sound because kill() only marks the record and does not shorten this list.
    for (auto& window : impl_->windows) {
        if (!window->dead && window->owner == owner) {
            impl_->kill(*window);
            ++count;
        }
    }
    count += static_cast<int>(std::erase_if(impl_->drawCallbacks, [&](const auto& d) { return d.owner == owner; }));
    count += static_cast<int>(std::erase_if(impl_->keySniffers, [&](const auto& k) { return k.owner == owner; }));
    return count;
}

// Hidden windows count too, since only killing a window takes it out of the z-order.
int WindowManager::windowCount() const { return static_cast<int>(impl_->zOrder.size()); }

void WindowManager::setDisplay(const Display& display) { impl_->display = display; }

const Display& WindowManager::display() const { return impl_->display; }

std::vector<XPLMWindowID> WindowManager::windows() const { return {impl_->zOrder.begin(), impl_->zOrder.end()}; }

// The result is a copy of the state at the time of the call and does not follow later changes.
std::optional<WindowInfo> WindowManager::info(XPLMWindowID id) const {
    const SimWindow* w = impl_->live(id);
    if (w == nullptr) return std::nullopt;
    WindowInfo info;
    info.id = id;
    info.owner = w->owner;
    info.title = w->title;
    info.geometry = impl_->geometry(*w);
    info.reported = impl_->reportedGeometry(*w);
    info.os = impl_->osGeometry(*w);
    info.visible = w->visible;
    info.poppedOut = w->poppedOut();
    info.decoration = w->params.decorateAsFloatingWindow;
    info.layer = w->params.layer;
    info.minWidth = w->minWidth;
    info.minHeight = w->minHeight;
    info.maxWidth = w->maxWidth;
    info.maxHeight = w->maxHeight;
    info.keyboardFocus = impl_->focus == w;
    return info;
}

// Searches from the front, so of several windows with the same title the top one wins, hidden or
// not.
XPLMWindowID WindowManager::findByTitle(std::string_view title) const {
    const auto& z = impl_->zOrder;
    const auto it = std::find_if(z.rbegin(), z.rend(), [title](const SimWindow* w) { return w->title == title; });
    return it == z.rend() ? nullptr : *it;
}

XPLMWindowID WindowManager::keyboardFocus() const { return impl_->focus; }

std::optional<Box> WindowManager::titleBar(XPLMWindowID id) const {
    const SimWindow* w = impl_->live(id);
    if (w == nullptr || !w->decorated()) return std::nullopt;
    return impl_->titleBar(*w);
}

std::optional<Box> WindowManager::closeBox(XPLMWindowID id) const {
    const SimWindow* w = impl_->live(id);
    if (w == nullptr || !w->decorated()) return std::nullopt;
    return impl_->closeBox(*w);
}

void WindowManager::moveMouse(int x, int y) { impl_->moveTo(x, y); }
void WindowManager::pressMouse(MouseButton button) { impl_->press(button); }
void WindowManager::releaseMouse(MouseButton button) { impl_->release(button); }

void WindowManager::mouseLocation(int& x, int& y) const {
    x = impl_->mouseX;
    y = impl_->mouseY;
}

XPLMCursorStatus WindowManager::cursorStatus() const { return impl_->cursor; }

void WindowManager::scrollWheel(int clicks, int axis) { impl_->wheel(clicks, axis); }

void WindowManager::keyEvent(char key, XPLMKeyFlags flags, unsigned char virtualKey) {
    impl_->key(key, flags, virtualKey);
}

void WindowManager::popOut(XPLMWindowID id) {
    // Passes the window's own monitor index back in, because setPositioning() overwrites it.
    if (SimWindow* w = impl_->live(id)) impl_->setPositioning(*w, xplm_WindowPopOut, w->monitor);
}

// Closing only hides: the handle stays live, the mode is kept and the owner can show the window
// again.
void WindowManager::close(XPLMWindowID id) {
    if (SimWindow* w = impl_->live(id)) impl_->setVisible(*w, false);
}

void WindowManager::pollMouse() {
    // The drags go first, so the cursor question comes after any changes they made to the windows.
    impl_->dragHeld(MouseButton::Left);
    impl_->dragHeld(MouseButton::Right);
    impl_->askCursor();
}

}  // namespace xpsim
