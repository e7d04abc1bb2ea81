// Windows, keyboard focus, screen and mouse (XPLMDisplay.h). For now a registry
// without drawing: one 1920x1080 monitor, windows with geometry, visibility, title,
// refcon and focus. The rest of the simulator uses only this class.
#pragma once

#include "Plugins.h"

#include <memory>

namespace xpsim {

class WindowManager {
public:
    struct Impl;

    explicit WindowManager(PluginRegistry& plugins);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Once a frame, after the flight loops.
    void drawWindows();
    // Forgets the plug-in's windows, draw callbacks and key sniffers; returns how many.
    int removeOwnedBy(PluginId owner);
    int windowCount() const;

    // For the XPLMDisplay.h functions (Windows.cpp only).
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace xpsim
