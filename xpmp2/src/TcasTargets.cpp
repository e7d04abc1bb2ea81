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
constexpr std::array<const char*, 9> kPositionNames = {
    "sim/cockpit2/tcas/targets/position/x",   "sim/cockpit2/tcas/targets/position/y",
    "sim/cockpit2/tcas/targets/position/z",   "sim/cockpit2/tcas/targets/position/vx",
    "sim/cockpit2/tcas/targets/position/vy",  "sim/cockpit2/tcas/targets/position/vz",
    "sim/cockpit2/tcas/targets/position/psi", "sim/cockpit2/tcas/targets/position/the",
    "sim/cockpit2/tcas/targets/position/phi",
};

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

void TcasTargets::stage(int slot, const TargetRecord& record)
{
    if (slot < 1 || slot >= kSlots)
        return;  // slot 0 belongs to the user's aircraft
    const auto s = static_cast<std::size_t>(slot);
    modeSValues[s] = record.modeS;
    ssrModeValues[s] = record.ssrMode;
    std::copy(record.flightId.begin(), record.flightId.end(), flightIdBytes.begin() + static_cast<long>(s * 8));
    std::copy(record.icaoType.begin(), record.icaoType.end(), icaoTypeBytes.begin() + static_cast<long>(s * 8));
    for (std::size_t i = 0; i < position.size(); ++i)
        positionValues[i][s] = record.position[i];
    highest = std::max(highest, slot);
}

void TcasTargets::flush()
{
    if (highest > 0)
        write(1, highest);
}

void TcasTargets::writeSlot(int slot)
{
    if (slot >= 1 && slot < kSlots)
        write(slot, 1);
}

void TcasTargets::clear(int slot)
{
    stage(slot, TargetRecord{});
    writeSlot(slot);
}

// The set calls take non-const buffers; they only read them.
void TcasTargets::write(int first, int count)
{
    if (modeS)
        XPLMSetDatavi(modeS, &modeSValues[static_cast<std::size_t>(first)], first, count);
    if (ssrMode)
        XPLMSetDatavi(ssrMode, &ssrModeValues[static_cast<std::size_t>(first)], first, count);
    if (flightId)
        XPLMSetDatab(flightId, &flightIdBytes[static_cast<std::size_t>(first) * 8], first * 8, count * 8);
    if (icaoType)
        XPLMSetDatab(icaoType, &icaoTypeBytes[static_cast<std::size_t>(first) * 8], first * 8, count * 8);
    for (std::size_t i = 0; i < position.size(); ++i)
        if (position[i])
            XPLMSetDatavf(position[i], &positionValues[i][static_cast<std::size_t>(first)], first, count);
}

}  // namespace XPMP2
