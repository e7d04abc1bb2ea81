#pragma once
// The simulator's TCAS target arrays: 64 slots, slot 0 the user's own aircraft. Slots are
// staged in memory and written as whole arrays, one write per array for all slots. Positions
// change every frame and are written every frame (the simulator drops a target it has not
// heard of for a few frames); what an aircraft is known by only when it changed.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "XPLMDataAccess.h"

namespace XPMP2 {

// What TCAS knows a slot's aircraft by; all zero and empty is an empty slot.
struct TargetIdentity {
    int modeS = 0;
    int ssrMode = 0;
    std::string_view flightId;  // at most 7 characters go over
    std::string_view icaoType;
};

// x, y, z (local m), vx, vy, vz (m/s), psi, the, phi (deg), in the order of kPositionNames.
using TargetPosition = std::array<float, 9>;

class TcasTargets {
public:
    static constexpr int kSlots = 64;
    static constexpr int kPositions = 9;
    static constexpr int kTextBytes = 8;  // a slot's share of flight_id and icao_type

    // Looks the datarefs up; returns the names of those the simulator does not have.
    std::vector<std::string> find();
    void setOverride(bool on);
    // Into the staged arrays only.
    void stage(int slot, const TargetIdentity& identity, const TargetPosition& position);
    // The staged slots 1 .. the highest ever staged, one write per array: the positions always,
    // the identity arrays over the slots whose identity changed since the last flush. A slot
    // zeroed once is written as empty from then on.
    void flush();
    // The simulator's arrays may hold what others wrote: the next flush writes every array.
    void rewriteAll();
    // Just this slot's staged values, now.
    void writeSlot(int slot);
    // Stages an empty slot and writes it now.
    void clear(int slot);

private:
    void writeIdentity(int first, int count);
    void writePositions(int first, int count);
    void noteChanged(int slot);

    XPLMDataRef overrideTcas = nullptr;
    XPLMDataRef modeS = nullptr;
    XPLMDataRef ssrMode = nullptr;
    XPLMDataRef flightId = nullptr;
    XPLMDataRef icaoType = nullptr;
    std::array<XPLMDataRef, kPositions> position{};

    // Staged values, as the simulator's arrays hold them.
    std::array<int, kSlots> modeSValues{};
    std::array<int, kSlots> ssrModeValues{};
    std::array<char, kSlots * kTextBytes> flightIdBytes{};
    std::array<char, kSlots * kTextBytes> icaoTypeBytes{};
    std::array<std::array<float, kSlots>, kPositions> positionValues{};
    int highest = 0;  // highest slot ever staged
    // Slots whose identity the simulator does not have yet; none while first > last.
    int changedFirst = kSlots;
    int changedLast = 0;
};

}  // namespace XPMP2
