/*
 * Mirrors the simulator's target arrays in memory and copies contiguous ranges of them out.
 * stage() changes only the mirror and widens one changed range when an identity differs; flush()
 * writes the positions up to the highest staged slot and the identities inside that range, then
 * empties the range. writeSlot() and clear() write one slot at once but leave the range alone, so
 * the next flush may write that slot again. A dataref that find() could not get stays null, and
 * writes to it are skipped.
 */
#include "TcasTargets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace XPMP2 {

namespace {

constexpr const char* kOverrideName = "sim/operation/override/override_TCAS";
constexpr const char* kModeSName = "sim/cockpit2/tcas/targets/modeS_id";
constexpr const char* kSsrModeName = "sim/cockpit2/tcas/targets/ssr_mode";
constexpr const char* kFlightIdName = "sim/cockpit2/tcas/targets/flight_id";
constexpr const char* kIcaoTypeName = "sim/cockpit2/tcas/targets/icao_type";
// Index i selects the name here, the row of positionValues and the element of TargetPosition, so
// the three must keep the same order.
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

// Puts at most kTextBytes - 1 characters, zero-padded, into the slot's bytes; true when that
// changed them. Whole words compared, so that an unchanged text costs next to nothing.
bool StageText(char* bytes, std::string_view text)
{
    char padded[TcasTargets::kTextBytes] = {};
    // Leaves room for a closing zero: a ten-character text is cut to its first seven.
    const std::size_t length = std::min(text.size(), sizeof padded - 1);
    if (length > 0)  // an empty view may hold no pointer at all
        std::memcpy(padded, text.data(), length);
    std::uint64_t staged = 0, wanted = 0;
    static_assert(sizeof wanted == sizeof padded);
    // Copied rather than cast, since a char array need not be aligned for a 64-bit read. Byte
    // order is irrelevant, as the words are only tested for equality.
    std::memcpy(&staged, bytes, sizeof staged);
    std::memcpy(&wanted, padded, sizeof wanted);
    if (staged == wanted)
        return false;
    std::memcpy(bytes, padded, sizeof padded);
    return true;
}

}  // namespace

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

void TcasTargets::stage(int slot, const TargetIdentity& identity, const TargetPosition& values)
{
    if (slot < 1 || slot >= kSlots)
        return;  // slot 0 belongs to the user's aircraft
    const auto s = static_cast<std::size_t>(slot);
    // Must be worked out before the next two lines overwrite the old values.
    bool changed = modeSValues[s] != identity.modeS || ssrModeValues[s] != identity.ssrMode;
    modeSValues[s] = identity.modeS;
    ssrModeValues[s] = identity.ssrMode;
    // StageText stands left of the || so that it runs even when changed is already true; the other
    // way round, the new text would not be staged.
    changed = StageText(&flightIdBytes[s * kTextBytes], identity.flightId) || changed;
    changed = StageText(&icaoTypeBytes[s * kTextBytes], identity.icaoType) || changed;
    if (changed)
        noteChanged(slot);
    for (std::size_t i = 0; i < position.size(); ++i)
        positionValues[i][s] = values[i];
    // With highest at 2, staging slot 5 marks 3 to 5, even if their staged identities are all
    // still zero.
    if (slot > highest) {
        // Slots the writes now cover for the first time may still hold what others wrote.
        noteChanged(highest + 1);
        noteChanged(slot);
        // Never goes down, so a slot emptied later is still covered by each flush.
        highest = slot;
    }
}

void TcasTargets::noteChanged(int slot)
{
    // There is one range, not a set: changes in slots 2 and 9 make the flush write the identities
    // of 2 to 9.
    changedFirst = std::min(changedFirst, slot);
    changedLast = std::max(changedLast, slot);
}

void TcasTargets::rewriteAll()
{
    changedFirst = 1;
    changedLast = kSlots - 1;
}

void TcasTargets::flush()
{
    if (highest < 1)
        return;
    writePositions(1, highest);
    // rewriteAll() marks slots up to 63, of which only those staged so far are written. The rest
    // are marked by stage() when highest first reaches them.
    const int last = std::min(changedLast, highest);
    if (changedFirst <= last)
        writeIdentity(changedFirst, last - changedFirst + 1);
    // An empty range, 64 to 0, from which min and max turn a first change in slot 3 into 3 to 3.
    changedFirst = kSlots;
    changedLast = 0;
}

void TcasTargets::writeSlot(int slot)
{
    if (slot < 1 || slot >= kSlots)
        return;
    writeIdentity(slot, 1);
    writePositions(slot, 1);
}

void TcasTargets::clear(int slot)
{
    stage(slot, TargetIdentity{}, TargetPosition{});
    writeSlot(slot);
}

// The set calls take non-const buffers; they only read them.
void TcasTargets::writeIdentity(int first, int count)
{
    const auto f = static_cast<std::size_t>(first);
    if (modeS)
        XPLMSetDatavi(modeS, &modeSValues[f], first, count);
    if (ssrMode)
        XPLMSetDatavi(ssrMode, &ssrModeValues[f], first, count);
    // Byte arrays are addressed in bytes, not slots: slot 3 starts at byte 24.
    if (flightId)
        XPLMSetDatab(flightId, &flightIdBytes[f * kTextBytes], first * kTextBytes, count * kTextBytes);
    if (icaoType)
        XPLMSetDatab(icaoType, &icaoTypeBytes[f * kTextBytes], first * kTextBytes, count * kTextBytes);
}

void TcasTargets::writePositions(int first, int count)
{
    const auto f = static_cast<std::size_t>(first);
    for (std::size_t i = 0; i < position.size(); ++i)
        if (position[i])
            XPLMSetDatavf(position[i], &positionValues[i][f], first, count);
}

}  // namespace XPMP2
