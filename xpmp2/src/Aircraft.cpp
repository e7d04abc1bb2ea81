/*
 * Ties each aircraft object to the kit for its whole life and holds its position. The constructor
 * registers it with the Kit and the destructor removes it; the kit works with the object's address
 * in between. Both SetLocation overloads fill one cached position, local, which placeAtLocal
 * copies into the world and drawing coordinates together.
 */
#include <algorithm>
#include <iterator>

#include "AnimationDataRefs.h"
#include "Kit.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"

namespace XPMP2 {

namespace {
constexpr double kMetresPerFoot = 0.3048;
}


Aircraft::Aircraft(const std::string& inIcaoType, const std::string& inIcaoAirline, const std::string& inLivery,
                   XPMPPlaneID inModeS_id, const std::string& inModelName)
    : modeS_id(inModeS_id), icaoType(inIcaoType), icaoAirline(inIcaoAirline), livery(inLivery)
{
    std::copy(std::begin(kAirborneValues), std::end(kAirborneValues), std::begin(v));
    // Last: once admitted, the kit holds this object's address.
    const Admission admission = Kit::Instance().admit(*this, inModeS_id, inModelName);
    // A requested id of 0 comes back as the lowest free one: with 1 and 2 in use, 3. If admit
    // throws, the destructor does not run.
    modeS_id = admission.modeS;
    modelName = admission.modelName;
    modelVertOfs = admission.vertOfs;
}

Aircraft::~Aircraft()
{
    Kit::Instance().remove(*this);
}

void Aircraft::FrameUpdate(float /*elapsedSinceLastCall*/, int /*flCounter*/) {}

void Aircraft::SetLocation(double inLat, double inLon, double inAlt_ft)
{
    const int cycle = XPLMGetCycleNumber();
    // The cycle counts too, because X-Plane can shift its local origin, after which older x, y, z
    // no longer fit the same latitude and longitude.
    if (cycle != local.cycle || inLat != local.lat || inLon != local.lon || inAlt_ft != local.alt_ft) {
        double x = 0.0, y = 0.0, z = 0.0;
        XPLMWorldToLocal(inLat, inLon, inAlt_ft * kMetresPerFoot, &x, &y, &z);
        local = {cycle, inLat, inLon, inAlt_ft, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    placeAtLocal();
}

void Aircraft::SetLocation(double inLat, double inLon, double inAlt_ft, double x, double y, double z)
{
    // A later call in this cycle with the same latitude, longitude and altitude reuses these
    // coordinates unconverted.
    local = {XPLMGetCycleNumber(), inLat, inLon, inAlt_ft, static_cast<float>(x), static_cast<float>(y),
             static_cast<float>(z)};
    placeAtLocal();
}

void Aircraft::placeAtLocal()
{
    lat = local.lat;
    lon = local.lon;
    alt_ft = local.alt_ft;
    drawInfo.x = local.x;
    drawInfo.y = local.y;
    drawInfo.z = local.z;
}

void Aircraft::GetLocation(double& outLat, double& outLon, double& outAlt_ft) const
{
    outLat = lat;
    outLon = lon;
    outAlt_ft = alt_ft;
}

void Aircraft::SetOnGround(bool inOnGround, float inTouchDownTime)
{
    onGround = inOnGround;
    touchDownTime = inTouchDownTime;
}

float Aircraft::GetVertOfs() const
{
    // With modelVertOfs 2.0, vertOfsRatio 1, gearDeflectRatio 0.5 and tyreDeflection 0.2 this
    // gives 1.9.
    return modelVertOfs * vertOfsRatio - gearDeflectRatio * tyreDeflection;
}

void Aircraft::UpdateImmediately()
{
    Kit::Instance().updateNow(*this);
}

bool Aircraft::WillUpdateThisFrame() const
{
    return Kit::Instance().loopRunsLaterThisCycle();
}

}  // namespace XPMP2
