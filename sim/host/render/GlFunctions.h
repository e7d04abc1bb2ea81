// The OpenGL functions past version 1.1 that the host draws with, named as OpenGL names them.
// On Linux they are the GL library's own. Windows' opengl32 exports version 1.1 only, so there
// they are pointers that LoadGlFunctions fills from the current context's driver.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <GL/glext.h>

// X(pointer type, name) for each function.
#define XPSIM_GL_FUNCTIONS(X)                                     \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)          \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)  \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer) \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)      \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)              \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)        \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)              \
    X(PFNGLRENDERBUFFERSTORAGEPROC, glRenderbufferStorage)

#ifdef _WIN32
#define XPSIM_GL_DECLARE(type, name) extern type name;
XPSIM_GL_FUNCTIONS(XPSIM_GL_DECLARE)
#undef XPSIM_GL_DECLARE

namespace xpsim {
// With a context current; throws std::runtime_error naming a function its driver lacks.
void LoadGlFunctions();
}  // namespace xpsim
#endif
