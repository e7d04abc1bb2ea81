#include "TCASIntruderAircraft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kLabelRed = 0.9f;
constexpr float kLabelGreen = 0.3f;
constexpr float kLabelBlue = 0.3f;
// One propeller revolution per second for every 6 m/s, at most 2.5 per second.
constexpr float kMpsPerRevolutionPerSecond = 6.0f;
constexpr float kMaxRevolutionsPerSecond = 2.5f;

// Copies at most the field's capacity less its terminator.
template <std::size_t N>
void CopyInfoText(char (&field)[N], const std::string& text)
{
    // Longer text is cut, not refused: a field of 5 characters keeps the first 4 of "ABCDEF" and
    // its terminator.
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

}  // namespace

TCASIntruderAircraft::TCASIntruderAircraft(const std::string& type, const std::string& airline,
                                           const std::string& liveryName, int modeSId, bool intruder)
    : XPMP2::Aircraft(type, airline, liveryName, static_cast<XPMPPlaneID>(modeSId), "")
{
    label = intruder ? "Selvara Intruder" : "Selvara Fighter";
    colLabel[0] = kLabelRed;
    colLabel[1] = kLabelGreen;
    colLabel[2] = kLabelBlue;
    bDrawLabel = false;
    // An intruder takes part in TCAS threat logic; the fighter flies in standby and alerts nothing.
    acRadar.mode = intruder ? xpmpTransponderMode_ModeS_TARA : xpmpTransponderMode_Standby;
    // Our local y is already the drawing height: no model offset, no tyre deflection.
    vertOfsRatio = 0.0f;
    gearDeflectRatio = 0.0f;
    CopyInfoText(acInfoTexts.icaoAcType, type);
    CopyInfoText(acInfoTexts.icaoAirline, airline);
}

void TCASIntruderAircraft::setKinematics(double latitudeDeg, double longitudeDeg, double altitudeFt,
                                         float headingDeg, float pitchDeg, float rollDeg,
                                         double drawingHeightM, float speedMps)
{
    latitude = latitudeDeg;
    longitude = longitudeDeg;
    altitude = altitudeFt;
    heading = headingDeg;
    pitch = pitchDeg;
    roll = rollDeg;
    localY = drawingHeightM;
    speed = speedMps;
    localKnown = false;
}

void TCASIntruderAircraft::setLocalPosition(double x, double y, double z)
{
    localKnown = true;
    localX = x;
    localYConverted = y;
    localZ = z;
}

void TCASIntruderAircraft::applyNow()
{
    if (localKnown) SetLocation(latitude, longitude, altitude, localX, localYConverted, localZ);
    // The kit's pass still to come in this frame applies the pose and reports it; doing it
    // here as well would only be undone and repeated.
    if (WillUpdateThisFrame()) return;
    FrameUpdate(0.0f, 0);
    UpdateImmediately();
}

void TCASIntruderAircraft::FrameUpdate(float elapsedSinceLastCall, int /*flCounter*/)
{
    SetLocation(latitude, longitude, altitude);
    SetOnGround(false, NAN);
    drawInfo.y = static_cast<float>(localY) + GetVertOfs();
    drawInfo.pitch = pitch;
    drawInfo.heading = heading;
    drawInfo.roll = roll;

    using namespace XPMP2;
    v[V_CONTROLS_GEAR_RATIO] = 0.0f;
    v[V_CONTROLS_FLAP_RATIO] = 0.0f;
    v[V_CONTROLS_SPOILER_RATIO] = 0.0f;
    v[V_CONTROLS_SPEED_BRAKE_RATIO] = 0.0f;
    v[V_CONTROLS_SLAT_RATIO] = 0.0f;
    v[V_CONTROLS_THRUST_RATIO] = 0.5f;
    v[V_CONTROLS_NAV_LITES_ON] = 1.0f;
    v[V_CONTROLS_TAXI_LITES_ON] = 0.0f;
    v[V_CONTROLS_LANDING_LITES_ON] = 0.0f;
    v[V_CONTROLS_BEACON_LITES_ON] = 0.0f;
    v[V_CONTROLS_STROBE_LITES_ON] = 0.0f;

    const float revolutionsPerSecond =
        std::clamp(speed / kMpsPerRevolutionPerSecond, 0.0f, kMaxRevolutionsPerSecond);
    const float turned = std::max(elapsedSinceLastCall, 0.0f) * revolutionsPerSecond * 360.0f + propellerAngle;
    // Below a turn the remainder is the angle itself, exactly: fmod only for what is not.
    propellerAngle = turned >= 0.0f && turned < 360.0f ? turned : std::fmod(turned, 360.0f);
    v[V_ENGINES_PROP_ROTATION_ANGLE_DEG] = propellerAngle;
}
