/*
 * Ties the platform's create and release to the object's lifetime, and reports which driver is in
 * use.
 */
#include "GlContext.h"

#include "GlFunctions.h"

namespace xpsim {

GlContext::GlContext() {
    try {
        create();
    } catch (...) {
        // No destructor follows a throwing constructor, so partial work is undone here.
        release();
        throw;
    }
}

GlContext::~GlContext() { release(); }

std::string GlContext::description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + " | " + (version ? version : "?");
}

}  // namespace xpsim
