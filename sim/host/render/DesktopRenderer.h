// The surfaces the windows draw into: one offscreen framebuffer per monitor and per
// popped-out window, and the screenshot that puts them together as the OS desktop.
#pragma once

#include "Framebuffer.h"
#include "Image.h"

#include "xplm/Windows.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

namespace xpsim {

class DesktopRenderer : public DrawTarget {
public:
    // What the simulator shows behind the windows.
    static constexpr Pixel kDesktopColour{38, 58, 86, 255};
    // Where the desktop has no monitor.
    static constexpr Pixel kNoMonitorColour{0, 0, 0, 255};

    // Draws for these windows from now on; needs a current OpenGL context.
    explicit DesktopRenderer(WindowManager& windows);
    ~DesktopRenderer() override;
    DesktopRenderer(const DesktopRenderer&) = delete;
    DesktopRenderer& operator=(const DesktopRenderer&) = delete;

    // What the main monitor shows behind the windows, drawn only in frames that want it
    // (screenshots); an empty picture leaves the desktop colour.
    using Scene = std::function<Image(int width, int height)>;
    void setScene(Scene scene) { scene_ = std::move(scene); }
    void wantScene(bool wanted) { sceneWanted_ = wanted; }

    void bindMonitor(const Monitor& monitor) override;
    void bindPoppedOut(XPLMWindowID window, int width, int height) override;
    void endFrame() override;

    // The desktop as last drawn, in OS pixels, top row first: each monitor at its place,
    // visible popped-out windows on top. Empty before the first frame.
    Image capture() const;
    void saveScreenshot(const std::filesystem::path& file) const;

private:
    struct Surface {
        std::unique_ptr<Framebuffer> framebuffer;
        bool drawn = false;
    };
    static Framebuffer& Bind(Surface& surface, int width, int height, Pixel clear);

    WindowManager& windows_;
    Scene scene_;
    bool sceneWanted_ = false;
    std::map<int, Surface> monitors_;
    std::map<XPLMWindowID, Surface> poppedOut_;
};

}  // namespace xpsim
