#pragma once
// One intruder or the intercept fighter as a kit aircraft: the engine computes each pose and
// hands it over; the kit's per-frame callback re-applies it and turns the propeller.
#include <string>

#include "XPMPAircraft.h"

class TCASIntruderAircraft : public XPMP2::Aircraft {
public:
    // Throws XPMP2::XPMP2Error when the kit refuses the plane.
    TCASIntruderAircraft(const std::string& type, const std::string& airline,
                         const std::string& liveryName, int modeSId, bool intruder);
    ~TCASIntruderAircraft() override = default;

    // Stores the next pose; altitude in feet above sea level, drawingHeightM the local y to draw at.
    void setKinematics(double latitudeDeg, double longitudeDeg, double altitudeFt, float headingDeg,
                       float pitchDeg, float rollDeg, double drawingHeightM, float speedMps);
    // The local point of the stored position in this frame: the caller's XPLMWorldToLocal of
    // latitude, longitude and the altitude in metres. The kit then converts nothing itself.
    // Holds until the next setKinematics.
    void setLocalPosition(double x, double y, double z);
    // Applies the stored pose within this frame, so it is drawn and reported without waiting
    // for the kit's next pass: now, unless that pass is still to come in this frame.
    void applyNow();

    void FrameUpdate(float elapsedSinceLastCall, int flCounter) override;

    float propellerAngleDeg() const { return propellerAngle; }

private:
    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;  // ft
    float heading = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    double localY = 0.0;    // m
    float speed = 0.0f;     // m/s
    float propellerAngle = 0.0f;
    bool localKnown = false;
    double localX = 0.0;
    double localYConverted = 0.0;
    double localZ = 0.0;
};
