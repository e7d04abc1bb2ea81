// Inside the window manager: the window records, z-order, focus and mouse state.
#pragma once

#include "Windows.h"

#include <array>
#include <string>
#include <vector>

namespace xpsim {

// X-Plane's frame around a decorated window, in global units.
inline constexpr int kTitleBarHeight = 24;
inline constexpr int kFrameBorder = 4;
inline constexpr int kCloseBoxSize = 16;
// Between the desktop's right edge and the own coordinates of popped-out windows.
inline constexpr int kPoppedOutGap = 1000;

// An XPLMWindowID points at one of these; destroyed windows stay allocated, marked dead,
// so that an old handle is recognised instead of read as garbage.
struct SimWindow {
    PluginId owner = kXPlaneId;
    XPLMCreateWindow_t params{};
    Box global;  // while in the simulator
    Box os;      // while popped out
    bool visible = false;
    std::string title;
    XPLMWindowPositioningMode positioning = xplm_WindowPositionFree;
    int monitor = -1;
    float gravity[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    bool dead = false;

    bool poppedOut() const { return positioning == xplm_WindowPopOut; }
    bool decorated() const { return !poppedOut() && params.decorateAsFloatingWindow == xplm_WindowDecorationRoundRectangle; }
};

// Where a press landed, and so who gets what follows.
enum class Grab { None, Simulator, Callback, Move, Resize, CloseBox };

// Edges a resize moves.
enum ResizeEdge : unsigned { kEdgeLeft = 1, kEdgeRight = 2, kEdgeBottom = 4 };

struct ButtonState {
    bool held = false;
    Grab grab = Grab::None;
    SimWindow* window = nullptr;
    unsigned edges = 0;
    int startX = 0, startY = 0;
    Box startGeometry;
};

struct WindowManager::Impl {
    struct DrawCallback {
        PluginId owner;
        XPLMDrawCallback_f callback;
        XPLMDrawingPhase phase;
        bool before;
        void* refcon;
    };
    struct KeySniffer {
        PluginId owner;
        XPLMKeySniffer_f callback;
        bool beforeWindows;
        void* refcon;
    };

    explicit Impl(PluginRegistry& registry) : plugins(registry) {}

    SimWindow* live(const void* handle) const;
    // Global geometry, whether in the simulator or popped out: where the window lies on
    // the monitors, so where the user's mouse finds it.
    Box geometry(const SimWindow& window) const;
    // As X-Plane reports it to plug-ins (XPLMGetWindowGeometry, the mouse in the callbacks):
    // a popped-out window in coordinates of its own, to the right of the desktop's global
    // bounds; any other window in global units.
    Box reportedGeometry(const SimWindow& window) const;
    void setReportedGeometry(SimWindow& window, const Box& reported);
    // How far a popped-out window's own coordinates lie from the global ones.
    int ownOffsetX(const SimWindow& window) const;
    Box osGeometry(const SimWindow& window) const;
    void setGeometry(SimWindow& window, const Box& global);
    void setOSGeometry(SimWindow& window, const Box& os);
    void setPositioning(SimWindow& window, XPLMWindowPositioningMode mode, int monitorIndex);

    SimWindow* add(std::unique_ptr<SimWindow> window);
    void kill(SimWindow& window);
    void setVisible(SimWindow& window, bool visible);
    void bringToFront(SimWindow& window);
    bool isInFront(const SimWindow& window) const;
    // The old owner of the keyboard hears that it lost it.
    void setFocus(SimWindow* window);

    // Live, visible windows under the point, front to back.
    const std::vector<SimWindow*>& windowsAt(int x, int y);
    Box frame(const SimWindow& window) const;
    Box titleBar(const SimWindow& window) const;
    Box closeBox(const SimWindow& window) const;
    unsigned resizeEdges(const SimWindow& window, int x, int y) const;

    // Input (WindowsInput.cpp).
    void press(MouseButton button);
    void release(MouseButton button);
    void moveTo(int x, int y);
    void dragHeld(MouseButton button);
    void followGrab(ButtonState& state);
    int sendClick(SimWindow& window, MouseButton button, XPLMMouseStatus status);
    void askCursor();
    void wheel(int clicks, int axis);
    void key(char key, XPLMKeyFlags flags, unsigned char virtualKey);
    void dropGrabsOf(const SimWindow& window);

    // Drawing (WindowsDraw.cpp).
    int draw();

    PluginRegistry& plugins;
    Display display;
    DrawTarget* target = nullptr;
    std::vector<std::unique_ptr<SimWindow>> windows;
    std::vector<SimWindow*> zOrder;  // back to front, grouped by layer; popped-out ones on top
    SimWindow* focus = nullptr;      // null: the simulator has the keyboard
    std::vector<DrawCallback> drawCallbacks;
    std::vector<KeySniffer> keySniffers;
    int mouseX = 0, mouseY = 0;
    XPLMCursorStatus cursor = xplm_CursorDefault;  // what the window under the mouse asked for
    std::array<ButtonState, 2> buttons;
    // Snapshots of zOrder, taken where callbacks may change it.
    std::vector<SimWindow*> hitScratch;
    std::vector<SimWindow*> drawScratch;
};

}  // namespace xpsim
