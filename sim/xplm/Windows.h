// Windows, keyboard focus, monitors and the mouse (XPLMDisplay.h), as X-Plane has them:
// windows in global units on a desktop of one or more monitors, free or popped out into
// an OS window, with X-Plane's frame (title bar, close box, resize borders) around the
// decorated ones; the mouse and keyboard reach them through their callbacks, and each
// frame every visible window draws into an offscreen surface the host provides.
#pragma once

#include "Plugins.h"
#include "WindowsDisplay.h"

#include "XPLMDisplay.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xpsim {

// Where the draw passes go. The manager binds one surface per monitor and one per
// popped-out window, each of its OS-pixel size, sets the viewport and draws.
class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    // Binds the monitor's framebuffer, cleared to the background.
    virtual void bindMonitor(const Monitor& monitor) = 0;
    // Binds the popped-out window's own framebuffer, cleared.
    virtual void bindPoppedOut(XPLMWindowID window, int width, int height) = 0;
    // After the frame's passes; surfaces of windows not drawn in it may go.
    virtual void endFrame() = 0;
};

enum class MouseButton { Left, Right };

// X-Plane's frame around decorated windows as the simulator draws it (8-bit RGB).
struct Rgb {
    unsigned char r = 0, g = 0, b = 0;
};
inline constexpr Rgb kFrameColour{70, 72, 78};
inline constexpr Rgb kTitleBarColour{46, 48, 54};
inline constexpr Rgb kCloseBoxColour{190, 60, 60};

// What a test or the host may know about a window.
struct WindowInfo {
    XPLMWindowID id = nullptr;
    PluginId owner = kXPlaneId;
    std::string title;
    Box geometry;  // global; for a popped-out window its OS geometry in global units
    Box reported;  // as XPLMGetWindowGeometry reports it: a popped-out one's own coordinates
    Box os;
    bool visible = false;
    bool poppedOut = false;
    XPLMWindowDecoration decoration = xplm_WindowDecorationNone;
    XPLMWindowLayer layer = xplm_WindowLayerFloatingWindows;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    bool keyboardFocus = false;
};

class WindowManager {
public:
    struct Impl;

    explicit WindowManager(PluginRegistry& plugins);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Once a frame, after the flight loops: every visible window's draw callback, with
    // the viewport set to the surface's full size. Nothing without a draw target. Returns
    // how many draw callbacks ran.
    int drawWindows();
    void setDrawTarget(DrawTarget* target);
    // Forgets the plug-in's windows, draw callbacks and key sniffers; returns how many.
    int removeOwnedBy(PluginId owner);
    int windowCount() const;

    // The monitors; windows keep their global geometry when it changes.
    void setDisplay(const Display& display);
    const Display& display() const;

    // Live windows, back to front (popped-out ones last).
    std::vector<XPLMWindowID> windows() const;
    std::optional<WindowInfo> info(XPLMWindowID window) const;
    // The front-most live window with that title, or null.
    XPLMWindowID findByTitle(std::string_view title) const;
    // The window holding the keyboard, or null for the simulator.
    XPLMWindowID keyboardFocus() const;
    // X-Plane's frame of a decorated window in global units: the title bar above the
    // window and the close box at its right end; nothing for other windows.
    std::optional<Box> titleBar(XPLMWindowID window) const;
    std::optional<Box> closeBox(XPLMWindowID window) const;

    // The user, in global units. A press goes to the front-most window under the mouse
    // that takes it (a click callback returning 0 passes it on); that window then gets
    // the drags and the release. Presses on X-Plane's frame move, resize or close.
    void moveMouse(int x, int y);
    void pressMouse(MouseButton button);
    void releaseMouse(MouseButton button);
    void mouseLocation(int& x, int& y) const;
    // The cursor the window under the mouse last asked for (default elsewhere).
    XPLMCursorStatus cursorStatus() const;
    // To the front-most window under the mouse whose wheel callback takes it.
    void scrollWheel(int clicks, int axis);
    // One key event: before-window sniffers, the focused window, after-window sniffers.
    void keyEvent(char key, XPLMKeyFlags flags, unsigned char virtualKey);
    // As X-Plane's own pop-out: the window moves into an OS window of its OS geometry.
    void popOut(XPLMWindowID window);
    // The close box: a click on it, or closing the OS window of a popped-out window.
    void close(XPLMWindowID window);
    // Once a frame before the flight loops: drags to the window holding a button, and
    // the cursor question to the window under the mouse.
    void pollMouse();

    // For the XPLMDisplay.h functions (Windows*.cpp only).
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace xpsim
