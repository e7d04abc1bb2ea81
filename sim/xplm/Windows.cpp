#include "Windows.h"

#include "Simulator.h"

#include "XPLMDisplay.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace xpsim {
namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

}  // namespace

// An XPLMWindowID points at one of these; destroyed windows stay allocated, marked dead.
struct WindowRecord {
    PluginId owner = kXPlaneId;
    XPLMCreateWindow_t params{};
    int left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    std::string title;
    XPLMWindowPositioningMode positioning = xplm_WindowPositionFree;
    int monitor = 0;
    float gravity[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    bool dead = false;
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

    WindowRecord* live(void* handle) const {
        for (const auto& window : windows)
            if (window.get() == handle) return window->dead ? nullptr : window.get();
        return nullptr;
    }

    // The old focus owner hears that it lost the keyboard.
    void setFocus(WindowRecord* window) {
        WindowRecord* old = focus;
        if (old == window) return;
        focus = window;
        if (old != nullptr && !old->dead && old->params.handleKeyFunc != nullptr) {
            PluginScope scope(plugins, old->owner);
            old->params.handleKeyFunc(old, 0, 0, 0, old->params.refcon, 1);
        }
    }

    void kill(WindowRecord& window) {
        window.dead = true;
        std::erase(zOrder, &window);
        if (focus == &window) focus = nullptr;
    }

    PluginRegistry& plugins;
    std::vector<std::unique_ptr<WindowRecord>> windows;
    std::vector<WindowRecord*> zOrder;  // back is in front
    WindowRecord* focus = nullptr;      // null: the simulator has the keyboard
    std::vector<DrawCallback> drawCallbacks;
    std::vector<KeySniffer> keySniffers;
    int mouseX = 0, mouseY = 0;
};

WindowManager::WindowManager(PluginRegistry& plugins) : impl_(std::make_unique<Impl>(plugins)) {}

WindowManager::~WindowManager() = default;

void WindowManager::drawWindows() {
    // Nothing is rendered yet: windows exist with their geometry, but no draw
    // callback runs until the window layer draws into an offscreen framebuffer.
}

int WindowManager::removeOwnedBy(PluginId owner) {
    int count = 0;
    for (auto& window : impl_->windows)
        if (!window->dead && window->owner == owner) {
            impl_->kill(*window);
            ++count;
        }
    count += static_cast<int>(std::erase_if(impl_->drawCallbacks, [&](const auto& d) { return d.owner == owner; }));
    count += static_cast<int>(std::erase_if(impl_->keySniffers, [&](const auto& k) { return k.owner == owner; }));
    return count;
}

int WindowManager::windowCount() const { return static_cast<int>(impl_->zOrder.size()); }

}  // namespace xpsim

namespace {

using xpsim::WindowRecord;

xpsim::WindowManager::Impl& Windows() { return xpsim::Simulator::instance().windows().impl(); }

WindowRecord* Window(XPLMWindowID id) { return Windows().live(id); }

void Put(int* out, int value) {
    if (out != nullptr) *out = value;
}

}  // namespace

XPLM_API int XPLMRegisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore,
                                      void* inRefcon) {
    if (inCallback == nullptr) return 0;
    auto& w = Windows();
    w.drawCallbacks.push_back({w.plugins.current(), inCallback, inPhase, inWantsBefore != 0, inRefcon});
    return 1;
}

XPLM_API int XPLMUnregisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase, int inWantsBefore,
                                        void* inRefcon) {
    auto& w = Windows();
    const auto removed = std::erase_if(w.drawCallbacks, [&](const auto& d) {
        return d.owner == w.plugins.current() && d.callback == inCallback && d.phase == inPhase &&
               d.before == (inWantsBefore != 0) && d.refcon == inRefcon;
    });
    return removed > 0 ? 1 : 0;
}

XPLM_API XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* inParams) {
    if (inParams == nullptr) return nullptr;
    auto& w = Windows();
    auto window = std::make_unique<WindowRecord>();
    // Older callers pass a shorter structure; the missing fields stay zero.
    const std::size_t size =
        std::min(sizeof(XPLMCreateWindow_t), static_cast<std::size_t>(std::max(inParams->structSize, 0)));
    std::memcpy(&window->params, inParams, size);
    window->owner = w.plugins.current();
    window->left = inParams->left;
    window->top = inParams->top;
    window->right = inParams->right;
    window->bottom = inParams->bottom;
    window->visible = inParams->visible != 0;
    WindowRecord* raw = window.get();
    w.windows.push_back(std::move(window));
    w.zOrder.push_back(raw);
    return raw;
}

XPLM_API void XPLMDestroyWindow(XPLMWindowID inWindowID) {
    if (WindowRecord* window = Window(inWindowID)) Windows().kill(*window);
}

XPLM_API void XPLMGetScreenSize(int* outWidth, int* outHeight) {
    Put(outWidth, xpsim::kScreenWidth);
    Put(outHeight, xpsim::kScreenHeight);
}

XPLM_API void XPLMGetScreenBoundsGlobal(int* outLeft, int* outTop, int* outRight, int* outBottom) {
    Put(outLeft, 0);
    Put(outTop, xpsim::kScreenHeight);
    Put(outRight, xpsim::kScreenWidth);
    Put(outBottom, 0);
}

XPLM_API void XPLMGetAllMonitorBoundsGlobal(XPLMReceiveMonitorBoundsGlobal_f inMonitorBoundsCallback,
                                            void* inRefcon) {
    if (inMonitorBoundsCallback != nullptr)
        inMonitorBoundsCallback(0, 0, xpsim::kScreenHeight, xpsim::kScreenWidth, 0, inRefcon);
}

XPLM_API void XPLMGetAllMonitorBoundsOS(XPLMReceiveMonitorBoundsOS_f inMonitorBoundsCallback, void* inRefcon) {
    if (inMonitorBoundsCallback != nullptr)
        inMonitorBoundsCallback(0, 0, xpsim::kScreenHeight, xpsim::kScreenWidth, 0, inRefcon);
}

XPLM_API void XPLMGetMouseLocationGlobal(int* outX, int* outY) {
    Put(outX, Windows().mouseX);
    Put(outY, Windows().mouseY);
}

XPLM_API void XPLMGetWindowGeometry(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight,
                                    int* outBottom) {
    const WindowRecord* window = Window(inWindowID);
    if (window == nullptr) return;
    Put(outLeft, window->left);
    Put(outTop, window->top);
    Put(outRight, window->right);
    Put(outBottom, window->bottom);
}

XPLM_API void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom) {
    WindowRecord* window = Window(inWindowID);
    if (window == nullptr) return;
    window->left = inLeft;
    window->top = inTop;
    window->right = inRight;
    window->bottom = inBottom;
}

// One monitor at user-interface scale 1: OS pixels and boxels coincide.
XPLM_API void XPLMGetWindowGeometryOS(XPLMWindowID inWindowID, int* outLeft, int* outTop, int* outRight,
                                      int* outBottom) {
    XPLMGetWindowGeometry(inWindowID, outLeft, outTop, outRight, outBottom);
}

XPLM_API void XPLMSetWindowGeometryOS(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight, int inBottom) {
    XPLMSetWindowGeometry(inWindowID, inLeft, inTop, inRight, inBottom);
}

XPLM_API int XPLMGetWindowIsVisible(XPLMWindowID inWindowID) {
    const WindowRecord* window = Window(inWindowID);
    return window != nullptr && window->visible ? 1 : 0;
}

XPLM_API void XPLMSetWindowIsVisible(XPLMWindowID inWindowID, int inIsVisible) {
    if (WindowRecord* window = Window(inWindowID)) window->visible = inIsVisible != 0;
}

XPLM_API int XPLMWindowIsPoppedOut(XPLMWindowID inWindowID) {
    const WindowRecord* window = Window(inWindowID);
    return window != nullptr && window->positioning == xplm_WindowPopOut ? 1 : 0;
}

XPLM_API int XPLMWindowIsInVR(XPLMWindowID /*inWindowID*/) { return 0; }

XPLM_API void XPLMSetWindowGravity(XPLMWindowID inWindowID, float inLeftGravity, float inTopGravity,
                                   float inRightGravity, float inBottomGravity) {
    WindowRecord* window = Window(inWindowID);
    if (window == nullptr) return;
    window->gravity[0] = inLeftGravity;
    window->gravity[1] = inTopGravity;
    window->gravity[2] = inRightGravity;
    window->gravity[3] = inBottomGravity;
}

XPLM_API void XPLMSetWindowResizingLimits(XPLMWindowID inWindowID, int inMinWidthBoxels, int inMinHeightBoxels,
                                          int inMaxWidthBoxels, int inMaxHeightBoxels) {
    WindowRecord* window = Window(inWindowID);
    if (window == nullptr) return;
    window->minWidth = inMinWidthBoxels;
    window->minHeight = inMinHeightBoxels;
    window->maxWidth = inMaxWidthBoxels;
    window->maxHeight = inMaxHeightBoxels;
}

XPLM_API void XPLMSetWindowPositioningMode(XPLMWindowID inWindowID, XPLMWindowPositioningMode inPositioningMode,
                                           int inMonitorIndex) {
    WindowRecord* window = Window(inWindowID);
    if (window == nullptr) return;
    window->positioning = inPositioningMode;
    window->monitor = inMonitorIndex;
    if (inPositioningMode == xplm_WindowCenterOnMonitor) {
        const int width = window->right - window->left;
        const int height = window->top - window->bottom;
        window->left = (xpsim::kScreenWidth - width) / 2;
        window->right = window->left + width;
        window->bottom = (xpsim::kScreenHeight - height) / 2;
        window->top = window->bottom + height;
    } else if (inPositioningMode == xplm_WindowFullScreenOnMonitor ||
               inPositioningMode == xplm_WindowFullScreenOnAllMonitors) {
        window->left = 0;
        window->top = xpsim::kScreenHeight;
        window->right = xpsim::kScreenWidth;
        window->bottom = 0;
    }
}

XPLM_API void XPLMSetWindowTitle(XPLMWindowID inWindowID, const char* inWindowTitle) {
    if (WindowRecord* window = Window(inWindowID)) window->title = inWindowTitle == nullptr ? "" : inWindowTitle;
}

XPLM_API void* XPLMGetWindowRefCon(XPLMWindowID inWindowID) {
    const WindowRecord* window = Window(inWindowID);
    return window == nullptr ? nullptr : window->params.refcon;
}

XPLM_API void XPLMSetWindowRefCon(XPLMWindowID inWindowID, void* inRefcon) {
    if (WindowRecord* window = Window(inWindowID)) window->params.refcon = inRefcon;
}

XPLM_API void XPLMTakeKeyboardFocus(XPLMWindowID inWindow) { Windows().setFocus(Window(inWindow)); }

XPLM_API int XPLMHasKeyboardFocus(XPLMWindowID inWindow) {
    const WindowRecord* focus = Windows().focus;
    if (inWindow == nullptr) return focus == nullptr ? 1 : 0;
    return focus != nullptr && focus == Window(inWindow) ? 1 : 0;
}

XPLM_API void XPLMBringWindowToFront(XPLMWindowID inWindow) {
    WindowRecord* window = Window(inWindow);
    if (window == nullptr) return;
    auto& z = Windows().zOrder;
    std::erase(z, window);
    z.push_back(window);
}

XPLM_API int XPLMIsWindowInFront(XPLMWindowID inWindow) {
    const WindowRecord* window = Window(inWindow);
    if (window == nullptr || !window->visible) return 0;
    const auto& z = Windows().zOrder;
    auto front = std::find_if(z.rbegin(), z.rend(), [](const WindowRecord* w) { return w->visible; });
    return front != z.rend() && *front == window ? 1 : 0;
}

XPLM_API int XPLMRegisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows, void* inRefcon) {
    if (inCallback == nullptr) return 0;
    auto& w = Windows();
    w.keySniffers.push_back({w.plugins.current(), inCallback, inBeforeWindows != 0, inRefcon});
    return 1;
}

XPLM_API int XPLMUnregisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows, void* inRefcon) {
    auto& w = Windows();
    const auto removed = std::erase_if(w.keySniffers, [&](const auto& k) {
        return k.owner == w.plugins.current() && k.callback == inCallback &&
               k.beforeWindows == (inBeforeWindows != 0) && k.refcon == inRefcon;
    });
    return removed > 0 ? 1 : 0;
}
