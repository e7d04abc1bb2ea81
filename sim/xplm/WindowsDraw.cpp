// The frame's draw passes: each monitor's surface with the windows on it, back to
// front, X-Plane's frame around the decorated ones; then each popped-out window's own.
#include "WindowsImpl.h"

#include <GL/gl.h>

namespace xpsim {

namespace {

void Fill(const Box& pixels, Rgb colour) {
    if (pixels.width() <= 0 || pixels.height() <= 0) return;
    glScissor(pixels.left, pixels.bottom, pixels.width(), pixels.height());
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

int WindowManager::Impl::draw() {
    if (target == nullptr) return 0;
    int drawn = 0;
    // Draw callbacks may create, raise or destroy windows.
    drawScratch.assign(zOrder.begin(), zOrder.end());
    const auto drawable = [this](const SimWindow* w) {
        return !w->dead && w->visible && plugins.isEnabled(w->owner) && w->params.drawWindowFunc != nullptr;
    };
    const auto callDraw = [this, &drawn](SimWindow& w, int width, int height) {
        ++drawn;
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        PluginScope scope(plugins, w.owner);
        w.params.drawWindowFunc(&w, w.params.refcon);
    };

    for (const Monitor& monitor : display.monitors()) {
        target->bindMonitor(monitor);
        // Global units to this monitor's pixels, y up from its bottom edge as in GL.
        const auto toPixels = [&](const Box& g) {
            const Box os = display.toOS(g);
            return Box{os.left - monitor.os.left, os.top - monitor.os.bottom, os.right - monitor.os.left,
                       os.bottom - monitor.os.bottom};
        };
        for (SimWindow* w : drawScratch) {
            if (!drawable(w) || w->poppedOut() || !frame(*w).overlaps(monitor.global)) continue;
            if (w->decorated()) {
                glEnable(GL_SCISSOR_TEST);
                Fill(toPixels(frame(*w)), kFrameColour);
                Fill(toPixels(titleBar(*w)), kTitleBarColour);
                Fill(toPixels(closeBox(*w)), kCloseBoxColour);
            }
            callDraw(*w, monitor.os.width(), monitor.os.height());
        }
    }
    for (SimWindow* w : drawScratch) {
        if (!drawable(w) || !w->poppedOut() || w->os.width() <= 0 || w->os.height() <= 0) continue;
        target->bindPoppedOut(w, w->os.width(), w->os.height());
        callDraw(*w, w->os.width(), w->os.height());
    }
    glDisable(GL_SCISSOR_TEST);
    target->endFrame();
    return drawn;
}

}  // namespace xpsim
