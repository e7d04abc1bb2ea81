/*
 * Brings up an OpenGL context through EGL with no surface behind it, and takes it down again.
 * create stores each handle as soon as it is worth releasing and throws at the first failing step;
 * release then undoes just what was stored, which makes it fit for both a half-built and a
 * finished context.
 */
#include "GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <stdexcept>

namespace xpsim {
namespace {

[[noreturn]] void Fail(const std::string& step) {
    char code[16];
    // eglGetError also resets the code, so it is read once, before any other EGL call.
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    throw std::runtime_error("OpenGL context: " + step + " failed (EGL error " + code + ")");
}

}  // namespace

void GlContext::create() {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) Fail("eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA)");
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) Fail("eglInitialize");
    // Stored only once initialised: release does nothing for a null display, so the earlier
    // failures have nothing to terminate.
    display_ = display;
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) Fail("eglBindAPI(EGL_OPENGL_API)");

    // A surface type of 0 demands no surface support, so configs without window or pbuffer support
    // also match.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1)
        config = nullptr;  // EGL_KHR_no_config_context: a context without a config
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) Fail("eglCreateContext (OpenGL 3.3 core)");
    // Stored before it is made current, so that release destroys it if the next step fails.
    context_ = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
        Fail("eglMakeCurrent without a surface (EGL_KHR_surfaceless_context)");
}

void GlContext::release() {
    if (display_ == nullptr) return;
    // EGL puts off destroying a context while it is current, so it is unbound first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != nullptr) eglDestroyContext(display_, context_);
    eglTerminate(display_);
    display_ = context_ = nullptr;
}

}  // namespace xpsim
