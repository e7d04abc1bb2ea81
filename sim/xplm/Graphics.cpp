// XPLMGraphics.h: graphics state on the host's OpenGL context, and world/local
// coordinates through the simulator's local frame.
#include "Simulator.h"

#include "XPLMGraphics.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

namespace {

#ifdef _WIN32
// Windows' opengl32 exports OpenGL 1.1 only; later functions come from the context's driver.
constexpr GLenum kTexture0 = 0x84C0;  // GL_TEXTURE0

void ActiveTexture(GLenum unit) {
    using ActiveTextureFn = void(APIENTRY*)(GLenum);
    const PROC proc = wglGetProcAddress("glActiveTexture");
    if (proc != nullptr) reinterpret_cast<ActiveTextureFn>(reinterpret_cast<void*>(proc))(unit);
}
#else
constexpr GLenum kTexture0 = GL_TEXTURE0;

void ActiveTexture(GLenum unit) { glActiveTexture(unit); }
#endif

}  // namespace

XPLM_API void XPLMSetGraphicsState(int /*inEnableFog*/, int /*inNumberTexUnits*/, int /*inEnableLighting*/,
                                   int /*inEnableAlphaTesting*/, int inEnableAlphaBlending, int inEnableDepthTesting,
                                   int inEnableDepthWriting) {
    // Fog, fixed-function lighting, alpha testing and texture units have no switch in a
    // core-profile context; blending and depth do.
    if (inEnableAlphaBlending != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    if (inEnableDepthTesting != 0)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(inEnableDepthWriting != 0 ? GL_TRUE : GL_FALSE);
}

XPLM_API void XPLMBindTexture2d(int inTextureNum, int inTextureUnit) {
    ActiveTexture(static_cast<GLenum>(kTexture0 + inTextureUnit));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(inTextureNum));
}

XPLM_API void XPLMGenerateTextureNumbers(int* outTextureIDs, int inCount) {
    if (outTextureIDs == nullptr || inCount <= 0) return;
    // GLuint and int have the same size; ids stay far below INT_MAX.
    glGenTextures(inCount, reinterpret_cast<GLuint*>(outTextureIDs));
}

XPLM_API void XPLMWorldToLocal(double inLatitude, double inLongitude, double inAltitude, double* outX, double* outY,
                               double* outZ) {
    xpsim::Simulator& sim = xpsim::Simulator::instance();
    sim.countWorldToLocal();
    const xpsim::Vec3 local = sim.localFrame().worldToLocal(xpsim::GeoPoint{inLatitude, inLongitude, inAltitude});
    if (outX != nullptr) *outX = local.x;
    if (outY != nullptr) *outY = local.y;
    if (outZ != nullptr) *outZ = local.z;
}

XPLM_API void XPLMLocalToWorld(double inX, double inY, double inZ, double* outLatitude, double* outLongitude,
                               double* outAltitude) {
    const xpsim::GeoPoint world = xpsim::Simulator::instance().localFrame().localToWorld(xpsim::Vec3{inX, inY, inZ});
    if (outLatitude != nullptr) *outLatitude = world.lat;
    if (outLongitude != nullptr) *outLongitude = world.lon;
    if (outAltitude != nullptr) *outAltitude = world.altM;
}
