#pragma once
// One aircraft of the kit: a CSL model drawn in the world and reported as a TCAS target.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "XPLMInstance.h"

typedef unsigned XPMPPlaneID;  // mode-S id, 24 bits

// SSR (transponder) modes as the simulator's TCAS target datarefs carry them.
enum XPMPTransponderMode : int {
    xpmpTransponderMode_Off = 0,
    xpmpTransponderMode_Standby = 1,
    xpmpTransponderMode_ModeA = 2,
    xpmpTransponderMode_ModeC = 3,
    xpmpTransponderMode_Test = 4,
    xpmpTransponderMode_ModeS_Ground = 5,
    xpmpTransponderMode_ModeS_TAOnly = 6,
    xpmpTransponderMode_ModeS_TARA = 7,
};

struct XPMPPlaneRadar_t {
    long code = 1200;                                   // squawk
    XPMPTransponderMode mode = xpmpTransponderMode_ModeC;
};

// Texts shown about an aircraft; each field is zero-terminated.
struct XPMPInfoTexts_t {
    char tailNum[10] = {};
    char icaoAcType[5] = {};
    char manufacturer[40] = {};
    char model[40] = {};
    char icaoAirline[4] = {};
    char airline[40] = {};
    char flightNum[10] = {};
    char aptFrom[5] = {};
    char aptTo[5] = {};
};

namespace XPMP2 {

// Animation values handed to the model, indexes into Aircraft::v.
enum DR_VALS : std::size_t {
    V_CONTROLS_GEAR_RATIO = 0,
    V_CONTROLS_FLAP_RATIO,
    V_CONTROLS_SPOILER_RATIO,
    V_CONTROLS_SPEED_BRAKE_RATIO,
    V_CONTROLS_SLAT_RATIO,
    V_CONTROLS_THRUST_RATIO,
    V_CONTROLS_TAXI_LITES_ON,
    V_CONTROLS_LANDING_LITES_ON,
    V_CONTROLS_BEACON_LITES_ON,
    V_CONTROLS_STROBE_LITES_ON,
    V_CONTROLS_NAV_LITES_ON,
    V_ENGINES_PROP_ROTATION_ANGLE_DEG,
    V_COUNT
};
// The dataref names the models read those values from, in DR_VALS order.
extern const char* const DR_NAMES[V_COUNT];

// What the kit throws when it cannot create an aircraft.
class XPMP2Error : public std::logic_error {
public:
    explicit XPMP2Error(const std::string& what) : std::logic_error(what) {}
};

class Aircraft {
public:
    // Registers the plane and picks a model by type and airline (falling back to the
    // default type); a non-empty model name that is installed is taken as it is. Throws
    // XPMP2Error when the kit is not started, no model fits, or the mode-S id is outside
    // 24 bits or already in use. Mode-S id 0 lets the kit pick the lowest free id.
    Aircraft(const std::string& icaoType, const std::string& icaoAirline, const std::string& livery,
             XPMPPlaneID modeS_id = 0, const std::string& modelName = "");
    virtual ~Aircraft();
    Aircraft(const Aircraft&) = delete;
    Aircraft& operator=(const Aircraft&) = delete;

    // Called by the kit once per frame before it reports the plane; the subclass sets the pose.
    // The kit reports drawInfo as it stands afterwards: x, y, z as the TCAS target position,
    // heading, pitch and roll as its attitude.
    virtual void FrameUpdate(float elapsedSinceLastCall, int flCounter);

    // Position in world coordinates; altitude in feet above mean sea level. Also sets drawInfo
    // x, y, z to the local point of that position; a subclass may then replace drawInfo.y
    // with its own drawing height, which is what the kit reports. No offset is added.
    void SetLocation(double lat, double lon, double alt_ft);
    // As above, for a position the caller has converted with XPLMWorldToLocal in this frame
    // (altitude ft × 0.3048): x, y, z are taken as its local point, here and by every
    // SetLocation of the same position until the frame ends, so the kit converts nothing.
    void SetLocation(double lat, double lon, double alt_ft, double x, double y, double z);
    void GetLocation(double& lat, double& lon, double& alt_ft) const;
    void SetOnGround(bool onGround, float touchDownTime = NAN);
    bool IsOnGround() const { return onGround; }
    // Model's vertical offset times vertOfsRatio, less gearDeflectRatio times tyre deflection.
    float GetVertOfs() const;
    // Hands the current pose to the drawn plane and the TCAS target now, without waiting
    // for the kit's next flight-loop pass.
    void UpdateImmediately();
    // Whether the kit's own pass of this frame is still to come: it calls FrameUpdate and then
    // reports the plane, so a FrameUpdate and an immediate update before it would be repeated.
    bool WillUpdateThisFrame() const;

    XPMPPlaneID GetModeS_ID() const { return modeS_id; }
    const std::string& GetModelName() const { return modelName; }
    const std::string& GetIcaoType() const { return icaoType; }
    const std::string& GetIcaoAirline() const { return icaoAirline; }
    const std::string& GetLivery() const { return livery; }

    // Public fields, as the kit's users set them.
    std::string label;
    float colLabel[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    bool bDrawLabel = true;
    XPMPPlaneRadar_t acRadar;
    XPMPInfoTexts_t acInfoTexts;
    float vertOfsRatio = 1.0f;
    float gearDeflectRatio = 0.5f;
    XPLMDrawInfo_t drawInfo = {static_cast<int>(sizeof(XPLMDrawInfo_t)), 0, 0, 0, 0, 0, 0};
    float v[V_COUNT] = {};

protected:
    XPMPPlaneID modeS_id = 0;
    std::string icaoType;
    std::string icaoAirline;
    std::string livery;
    std::string modelName;
    double lat = 0.0, lon = 0.0, alt_ft = 0.0;
    bool onGround = false;
    float touchDownTime = NAN;
    float modelVertOfs = 0.0f;   // from the model definition, metres
    float tyreDeflection = 0.0f; // metres

private:
    // The last conversion to local coordinates: the same position again within the same frame
    // (the local frame's origin moves only between frames) needs no second one.
    struct LocalCache {
        int cycle = -1;
        double lat = 0.0, lon = 0.0, alt_ft = 0.0;
        float x = 0.0f, y = 0.0f, z = 0.0f;
    } local;
    // The position and drawInfo x, y, z from the last conversion.
    void placeAtLocal();
};

}  // namespace XPMP2
