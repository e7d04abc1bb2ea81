// The mouse and the keyboard, delivered to windows as X-Plane does: presses to the
// front-most window that takes them, drags and the release to that window, X-Plane's own
// frame handled by the simulator, keys to the focused window between the sniffers. A
// popped-out window hears the mouse in its own coordinates, as its geometry is reported.
#include "WindowsImpl.h"

#include <algorithm>
#include <climits>

namespace xpsim {

namespace {

// Whatever is not the left button falls into slot 1; moveTo() relies on this when it turns index 0
// back into Left and the other index into Right.
std::size_t Slot(MouseButton button) { return button == MouseButton::Left ? 0 : 1; }

// The maximum is applied last and wins when the limits contradict each other: Clamp(50, 100, 80)
// gives 80, where std::clamp would have undefined behaviour.
int Clamp(int value, int minimum, int maximum) { return std::min(std::max(value, minimum), maximum); }

// Limits of 0 (never set) leave that side open.
int MinSize(int limit) { return std::max(limit, 1); }
int MaxSize(int limit) { return limit > 0 ? limit : INT_MAX; }

// Asked again after a callback as well as before one, because a plug-in may hide or destroy a
// window from inside a handler. The null test covers a button that holds no window.
bool Usable(const SimWindow* w) { return w != nullptr && !w->dead && w->visible; }

}  // namespace

// Returns the handler's answer, or 0 if there is no handler, which press() reads as "passed on" to
// the window below. Only x is shifted for a popped-out window, by the same offset
// reportedGeometry() adds.
int WindowManager::Impl::sendClick(SimWindow& w, MouseButton button, XPLMMouseStatus status) {
    const XPLMHandleMouseClick_f handler =
        button == MouseButton::Left ? w.params.handleMouseClickFunc : w.params.handleRightClickFunc;
    if (handler == nullptr) return 0;
    PluginScope scope(plugins, w.owner);
    return handler(&w, mouseX + ownOffsetX(w), mouseY, status, w.params.refcon);
}

// A press starts out as the simulator's, with no window, and changes hands only if a window or its
// frame takes it. A press over nothing is still remembered as held, so a repeat before the release
// is ignored.
void WindowManager::Impl::press(MouseButton button) {
    ButtonState& state = buttons[Slot(button)];
    if (state.held) return;
    state = ButtonState{};
    state.held = true;
    state.grab = Grab::Simulator;
    state.startX = mouseX;
    state.startY = mouseY;
    for (SimWindow* w : windowsAt(mouseX, mouseY)) {
        if (!Usable(w)) continue;  // an earlier callback took it away
        if (geometry(*w).contains(mouseX, mouseY)) {
            if (sendClick(*w, button, xplm_MouseDown) == 0) continue;  // passed on
            // The handler took the press but hid or destroyed its own window; the grab stays with
            // the simulator, so neither drags nor a release follow.
            if (!Usable(w)) return;
            state.grab = Grab::Callback;
            state.window = w;
            return;
        }
        // X-Plane's frame: the left button moves, resizes or closes; the window comes up.
        if (button != MouseButton::Left) return;
        bringToFront(*w);
        state.window = w;
        state.startGeometry = geometry(*w);
        // This only arms the close box. release() hides the window if the pointer is over the box
        // at that moment, so sliding off it cancels the close.
        if (closeBox(*w).contains(mouseX, mouseY)) {
            state.grab = Grab::CloseBox;
        } else if ((state.edges = resizeEdges(*w, mouseX, mouseY)) != 0) {
            state.grab = Grab::Resize;
        } else {
            state.grab = Grab::Move;
        }
        return;
    }
}

void WindowManager::Impl::release(MouseButton button) {
    ButtonState& state = buttons[Slot(button)];
    if (!state.held) return;
    // The state is copied and cleared before any callback runs, so the button is already free if
    // the handler hides or destroys the window.
    const ButtonState was = state;
    state = ButtonState{};
    if (!Usable(was.window)) return;
    if (was.grab == Grab::Callback) {
        // The release goes to the window that took the press, wherever the pointer is by now.
        sendClick(*was.window, button, xplm_MouseUp);
    } else if (was.grab == Grab::CloseBox && closeBox(*was.window).contains(mouseX, mouseY)) {
        setVisible(*was.window, false);
    }
}

// Moves and resizes are worked out from the geometry and mouse position at the press, not from the
// previous step. A resize stopped by a limit therefore picks up again exactly when the mouse comes
// back within it.
void WindowManager::Impl::followGrab(ButtonState& state) {
    if (!state.held || !Usable(state.window)) return;
    SimWindow& w = *state.window;
    const int dx = mouseX - state.startX;
    const int dy = mouseY - state.startY;
    const Box& start = state.startGeometry;
    if (state.grab == Grab::Move) {
        setGeometry(w, {start.left + dx, start.top + dy, start.right + dx, start.bottom + dy});
    } else if (state.grab == Grab::Resize) {
        Box b = start;
        const int minW = MinSize(w.minWidth), maxW = MaxSize(w.maxWidth);
        const int minH = MinSize(w.minHeight), maxH = MaxSize(w.maxHeight);
        if (state.edges & kEdgeRight) b.right = start.left + Clamp(start.width() + dx, minW, maxW);
        // The opposite edge stays put and the size is clamped, not the edge: with left 100, right
        // 400, a minimum width of 120 and dx 250, the width 50 becomes 120 and left becomes 280.
        if (state.edges & kEdgeLeft) b.left = start.right - Clamp(start.width() - dx, minW, maxW);
        // y grows upwards, so dragging the bottom edge down makes dy negative and the height
        // larger.
        if (state.edges & kEdgeBottom) b.bottom = start.top - Clamp(start.height() - dy, minH, maxH);
        setGeometry(w, b);
    }
}

// The position is stored first because the handlers and hit tests read it. The cursor is asked for
// last, once windows that follow the mouse have moved.
void WindowManager::Impl::moveTo(int x, int y) {
    mouseX = x;
    mouseY = y;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        ButtonState& state = buttons[i];
        if (state.grab == Grab::Callback) {
            dragHeld(i == 0 ? MouseButton::Left : MouseButton::Right);
        } else {
            followGrab(state);
        }
    }
    askCursor();
}

// pollMouse() calls this too, so the window that took the press goes on getting drags while the
// mouse stands still.
void WindowManager::Impl::dragHeld(MouseButton button) {
    ButtonState& state = buttons[Slot(button)];
    if (state.held && state.grab == Grab::Callback && Usable(state.window)) {
        sendClick(*state.window, button, xplm_MouseDrag);
    }
}

// The first usable window under the pointer decides. If it has no cursor handler the default
// stays, and windows below it are not asked.
void WindowManager::Impl::askCursor() {
    cursor = xplm_CursorDefault;
    for (SimWindow* w : windowsAt(mouseX, mouseY)) {
        if (!Usable(w)) continue;
        if (!geometry(*w).contains(mouseX, mouseY)) return;  // over X-Plane's frame
        if (w->params.handleCursorFunc == nullptr) return;
        PluginScope scope(plugins, w->owner);
        cursor = w->params.handleCursorFunc(w, mouseX + ownOffsetX(*w), mouseY, w->params.refcon);
        return;
    }
}

// Unlike the cursor, the wheel falls through a window that has no handler or whose handler returns
// 0, but a frame stops it.
void WindowManager::Impl::wheel(int clicks, int axis) {
    for (SimWindow* w : windowsAt(mouseX, mouseY)) {
        if (!Usable(w)) continue;
        if (!geometry(*w).contains(mouseX, mouseY)) return;
        if (w->params.handleMouseWheelFunc == nullptr) continue;
        PluginScope scope(plugins, w->owner);
        if (w->params.handleMouseWheelFunc(w, mouseX + ownOffsetX(*w), mouseY, axis, clicks, w->params.refcon) != 0)
            return;
    }
}

void WindowManager::Impl::key(char character, XPLMKeyFlags flags, unsigned char virtualKey) {
    const auto vk = static_cast<char>(virtualKey);
    // Sniffers may register or remove sniffers: walk by index.
    const auto sniff = [&](bool beforeWindows) {
        for (std::size_t i = 0; i < keySniffers.size(); ++i) {
            // Copied, since the callback may change the list and leave a reference into it
            // dangling.
            const KeySniffer sniffer = keySniffers[i];
            if (sniffer.beforeWindows != beforeWindows || !plugins.isEnabled(sniffer.owner)) continue;
            PluginScope scope(plugins, sniffer.owner);
            if (sniffer.callback(character, flags, vk, sniffer.refcon) == 0) return true;  // consumed
        }
        return false;
    };
    if (sniff(true)) return;
    // A live focused window ends the key's path even if it has no key handler, so the sniffers
    // behind the windows hear a key only when no such window has the focus.
    if (focus != nullptr && !focus->dead) {
        if (focus->params.handleKeyFunc != nullptr) {
            PluginScope scope(plugins, focus->owner);
            focus->params.handleKeyFunc(focus, character, flags, vk, focus->params.refcon, 0);
        }
        return;
    }
    sniff(false);
}

// The button stays held, so press() ignores it until the release, which then finds no window and
// calls nothing.
void WindowManager::Impl::dropGrabsOf(const SimWindow& w) {
    for (ButtonState& state : buttons) {
        if (state.window != &w) continue;
        state.grab = Grab::Simulator;
        state.window = nullptr;
    }
}

}  // namespace xpsim
