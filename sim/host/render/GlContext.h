// A current OpenGL 3.3 core context without any window system: EGL on Mesa's
// surfaceless platform, made current with no surface. Plug-ins set up their
// renderers at start-up, so it exists from before the first XPluginStart to
// after the last XPluginStop.
#pragma once

#include <string>

namespace xpsim {

class GlContext {
public:
    // Throws std::runtime_error saying which EGL step failed.
    GlContext();
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // "renderer | version", e.g. "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Core Profile) Mesa 22.3.6".
    std::string description() const;

private:
    void create();
    void release();

    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace xpsim
