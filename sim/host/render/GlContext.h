// A current OpenGL 3.3 core context that draws only offscreen. On Linux it needs no
// window system: EGL on Mesa's surfaceless platform, made current with no surface. On
// Windows WGL needs a window for its pixel format, so it makes a hidden one; without a
// display (Wine without X) there is none. Plug-ins set up their renderers at start-up,
// so it exists from before the first XPluginStart to after the last XPluginStop.
#pragma once

#include <string>

namespace xpsim {

class GlContext {
public:
    // Throws std::runtime_error saying which step failed.
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // "renderer | version", e.g. "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Core Profile) Mesa 22.3.6".
    std::string description() const;

private:
    void create();
    void release();

    void* display_ = nullptr;  // the EGL display, or the window's device context
    void* context_ = nullptr;
    void* window_ = nullptr;   // Windows only
};

}  // namespace xpsim
