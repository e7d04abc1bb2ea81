/*
 * Writes traffic into the simulator's TCAS target datarefs, one slot at a time. The lookup has to
 * run first: it keeps a handle for each name, and a handle that is still null makes the later
 * calls skip that value. Each record is then spread over separate arrays, all indexed by the same
 * slot, and clearing a slot is writing a record of zeros.
 */
#include "TcasTargets.h"

#include <algorithm>
#include <cstring>

namespace XPMP2 {

namespace {

constexpr const char* kOverrideName = "sim/operation/override/override_TCAS";
constexpr const char* kModeSName = "sim/cockpit2/tcas/targets/modeS_id";
constexpr const char* kSsrModeName = "sim/cockpit2/tcas/targets/ssr_mode";
constexpr const char* kFlightIdName = "sim/cockpit2/tcas/targets/flight_id";
constexpr const char* kIcaoTypeName = "sim/cockpit2/tcas/targets/icao_type";
// The order is that of TargetRecord::position; the two are matched by index alone.
constexpr std::array<const char*, 9> kPositionNames = {
    "sim/cockpit2/tcas/targets/position/x",   "sim/cockpit2/tcas/targets/position/y",
    "sim/cockpit2/tcas/targets/position/z",   "sim/cockpit2/tcas/targets/position/vx",
    "sim/cockpit2/tcas/targets/position/vy",  "sim/cockpit2/tcas/targets/position/vz",
    "sim/cockpit2/tcas/targets/position/psi", "sim/cockpit2/tcas/targets/position/the",
    "sim/cockpit2/tcas/targets/position/phi",
};

// A missing dataref is not an error here: its name is collected and the null handle returned.
XPLMDataRef Find(const char* name, std::vector<std::string>& missing)
{
    XPLMDataRef ref = XPLMFindDataRef(name);
    if (!ref)
        missing.emplace_back(name);
    return ref;
}

}  // namespace

std::array<char, 8> TargetText(std::string_view text)
{
    std::array<char, 8> bytes{};
    // Leaves the last byte zero, so the text is always terminated: "N123ABCD" becomes "N123ABC"
    // and a zero.
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size() - 1));
    return bytes;
}

std::vector<std::string> TcasTargets::find()
{
    std::vector<std::string> missing;
    overrideTcas = Find(kOverrideName, missing);
    modeS = Find(kModeSName, missing);
    ssrMode = Find(kSsrModeName, missing);
    flightId = Find(kFlightIdName, missing);
    icaoType = Find(kIcaoTypeName, missing);
    for (std::size_t i = 0; i < position.size(); ++i)
        position[i] = Find(kPositionNames[i], missing);
    return missing;
}

void TcasTargets::setOverride(bool on)
{
    if (overrideTcas)
        XPLMSetDatai(overrideTcas, on ? 1 : 0);
}

void TcasTargets::write(int slot, const TargetRecord& record)
{
    if (slot < 1 || slot >= kSlots)
        return;  // slot 0 belongs to the user's aircraft
    // The set calls take non-const buffers; they only read them.
    TargetRecord copy = record;
    if (modeS)
        XPLMSetDatavi(modeS, &copy.modeS, slot, 1);
    if (ssrMode)
        XPLMSetDatavi(ssrMode, &copy.ssrMode, slot, 1);
    // The offset counts bytes, 8 to a slot: slot 3 fills bytes 24 to 31. Sending all 8 lets the
    // padding wipe a longer earlier text.
    if (flightId)
        XPLMSetDatab(flightId, copy.flightId.data(), slot * 8, 8);
    if (icaoType)
        XPLMSetDatab(icaoType, copy.icaoType.data(), slot * 8, 8);
    // Each component is an array of its own, so one float goes to index slot in each.
    for (std::size_t i = 0; i < position.size(); ++i)
        if (position[i])
            XPLMSetDatavf(position[i], &copy.position[i], slot, 1);
}

}  // namespace XPMP2
