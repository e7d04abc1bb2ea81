/*
 * Defines the pointers behind the OpenGL names on Windows and fills them in list order, stopping
 * with an exception at the first one the driver lacks.
 */
#include "GlFunctions.h"

#include <stdexcept>
#include <string>

#define XPSIM_GL_DEFINE(type, name) type name = nullptr;
XPSIM_GL_FUNCTIONS(XPSIM_GL_DEFINE)
#undef XPSIM_GL_DEFINE

namespace xpsim {

namespace {

template <class Fn>
void Load(Fn& function, const char* name) {
    const PROC proc = wglGetProcAddress(name);
    if (proc == nullptr) throw std::runtime_error(std::string("OpenGL context: the driver has no ") + name);
    function = reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

}  // namespace

void LoadGlFunctions() {
// One name serves as both pointer and lookup string.
#define XPSIM_GL_LOAD(type, name) Load(::name, #name);
    XPSIM_GL_FUNCTIONS(XPSIM_GL_LOAD)
#undef XPSIM_GL_LOAD
}

}  // namespace xpsim
