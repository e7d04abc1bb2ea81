/*
 * Registers read-only datarefs with fixed airborne values under the names the models animate by.
 * One macro table is expanded three times, so names, values and the null-terminated list share one
 * index. publish keeps a handle in refs for each dataref it registers itself, and withdraw
 * unregisters by those handles.
 */
#include "AnimationDataRefs.h"

namespace XPMP2 {

// The one table of the animation datarefs: name and airborne value, in DR_VALS order.
#define XPMP2_ANIMATION_DATAREFS(ROW)                          \
    ROW("libxplanemp/controls/gear_ratio", 0.0f)               \
    ROW("libxplanemp/controls/flap_ratio", 0.0f)               \
    ROW("libxplanemp/controls/spoiler_ratio", 0.0f)            \
    ROW("libxplanemp/controls/speed_brake_ratio", 0.0f)        \
    ROW("libxplanemp/controls/slat_ratio", 0.0f)               \
    ROW("libxplanemp/controls/thrust_ratio", 0.5f)             \
    ROW("libxplanemp/controls/taxi_lites_on", 0.0f)            \
    ROW("libxplanemp/controls/landing_lites_on", 0.0f)         \
    ROW("libxplanemp/controls/beacon_lites_on", 1.0f)          \
    ROW("libxplanemp/controls/strobe_lites_on", 1.0f)          \
    ROW("libxplanemp/controls/nav_lites_on", 1.0f)             \
    ROW("libxplanemp/engines/prop_rotation_angle_deg", 0.0f)

#define XPMP2_NAME(name, value) name,
#define XPMP2_VALUE(name, value) value,
const char* const DR_NAMES[V_COUNT] = {XPMP2_ANIMATION_DATAREFS(XPMP2_NAME)};
const float kAirborneValues[V_COUNT] = {XPMP2_ANIMATION_DATAREFS(XPMP2_VALUE)};
namespace {
const char* kNullTerminated[V_COUNT + 1] = {XPMP2_ANIMATION_DATAREFS(XPMP2_NAME) nullptr};
}
#undef XPMP2_VALUE
#undef XPMP2_NAME
#undef XPMP2_ANIMATION_DATAREFS

namespace {
float ReadAirborne(void* refcon)
{
    // refcon is the address of one kAirborneValues element, so this one callback serves all the
    // datarefs.
    return *static_cast<const float*>(refcon);
}
}  // namespace

void AnimationDataRefs::publish()
{
    for (std::size_t i = 0; i < refs.size(); ++i) {
        // When the name already exists elsewhere, refs[i] stays null and withdraw leaves that
        // dataref alone.
        if (refs[i] || XPLMFindDataRef(DR_NAMES[i]))
            continue;  // ours already, or another plug-in's kit offers it
        refs[i] = XPLMRegisterDataAccessor(DR_NAMES[i], xplmType_Float, 0, nullptr, nullptr, &ReadAirborne, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           const_cast<float*>(&kAirborneValues[i]), nullptr);
    }
}

void AnimationDataRefs::withdraw()
{
    for (auto& ref : refs) {
        if (ref)
            XPLMUnregisterDataAccessor(ref);
        // Nulled so that publish registers the dataref again after a restart instead of taking it
        // for one it still holds.
        ref = nullptr;
    }
}

const char** AnimationDataRefs::List()
{
    return kNullTerminated;
}

}  // namespace XPMP2
