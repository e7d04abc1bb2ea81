/*
 * Gives each monitor and each popped-out window its own framebuffer, and assembles them into one
 * desktop picture on request. The window manager reaches this object as its draw target: the bind
 * calls prepare a cleared surface, and endFrame drops the surfaces no longer in use. Between
 * frames the surfaces keep their pixels, which is what capture reads back.
 */
#include "DesktopRenderer.h"

#include "PngFile.h"

#include <stdexcept>

namespace xpsim {

DesktopRenderer::DesktopRenderer(WindowManager& windows) : windows_(windows) { windows_.setDrawTarget(this); }

// Calls into the window manager, which therefore has to outlive this renderer.
DesktopRenderer::~DesktopRenderer() { windows_.setDrawTarget(nullptr); }

// Reuses the framebuffer while the size stays the same and replaces it otherwise. The clear also
// binds it, so drawing can start right after the return.
Framebuffer& DesktopRenderer::Bind(Surface& surface, int width, int height, Pixel clear) {
    if (!surface.framebuffer || surface.framebuffer->width() != width || surface.framebuffer->height() != height) {
        surface.framebuffer = std::make_unique<Framebuffer>(width, height);
    }
    surface.drawn = true;
    surface.framebuffer->clear(clear);
    return *surface.framebuffer;
}

void DesktopRenderer::bindMonitor(const Monitor& monitor) {
    const Framebuffer& framebuffer = Bind(monitors_[monitor.index], monitor.os.width(), monitor.os.height(), kDesktopColour);
    // Only the monitor with index 0 gets the scene, and the callback runs only while a scene is
    // wanted.
    if (!scene_ || !sceneWanted_ || monitor.index != 0) return;
    const Image scene = scene_(monitor.os.width(), monitor.os.height());
    if (!scene.empty()) framebuffer.draw(scene);
}

void DesktopRenderer::bindPoppedOut(XPLMWindowID window, int width, int height) {
    Bind(poppedOut_[window], width, height, kNoMonitorColour);
}

void DesktopRenderer::endFrame() {
    // A window that was not drawn this frame has closed, returned or gone.
    std::erase_if(poppedOut_, [](const auto& entry) { return !entry.second.drawn; });
    // Resets the mark after the sweep, so a window must be bound again in the next frame to keep
    // its surface.
    for (auto& [window, surface] : poppedOut_) surface.drawn = false;
    std::erase_if(monitors_, [this](const auto& entry) {
        const auto& list = windows_.display().monitors();
        return static_cast<std::size_t>(entry.first) >= list.size();
    });
}

Image DesktopRenderer::capture() const {
    if (monitors_.empty()) return {};
    const Display& display = windows_.display();
    const Box desktop = display.desktopOS();
    Image image(desktop.width(), desktop.height(), kNoMonitorColour);
    const auto paste = [&](const Framebuffer& framebuffer, const Box& os) {
        // OS coordinates grow upwards and image rows downwards, hence the swapped difference: with
        // a desktop top of 1080, a window top of 1000 lands on row 80.
        image.paste(framebuffer.read(), os.left - desktop.left, desktop.top - os.top);
    };
    for (const Monitor& monitor : display.monitors()) {
        const auto it = monitors_.find(monitor.index);
        if (it != monitors_.end()) paste(*it->second.framebuffer, monitor.os);
    }
    for (XPLMWindowID window : windows_.windows()) {  // back to front
        const auto it = poppedOut_.find(window);
        const auto info = windows_.info(window);
        if (it != poppedOut_.end() && info && info->poppedOut && info->visible) paste(*it->second.framebuffer, info->os);
    }
    return image;
}

void DesktopRenderer::saveScreenshot(const std::filesystem::path& file) const {
    const Image image = capture();
    if (image.empty()) throw std::runtime_error("no screenshot before the first frame has been drawn");
    WritePng(file, image);
}

}  // namespace xpsim
