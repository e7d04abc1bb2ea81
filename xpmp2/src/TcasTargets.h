#pragma once
// The simulator's TCAS target arrays: 64 slots, slot 0 the user's own aircraft. Slots are
// staged in memory and written as whole arrays, one write per array for all slots.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "XPLMDataAccess.h"

namespace XPMP2 {

// One slot's values; all zero is an empty slot.
struct TargetRecord {
    int modeS = 0;
    int ssrMode = 0;
    std::array<char, 8> flightId{};  // zero-padded, at most 7 characters
    std::array<char, 8> icaoType{};
    // x, y, z (local m), vx, vy, vz (m/s), psi, the, phi (deg), in the order of kPositionNames
    std::array<float, 9> position{};
};

// Copies at most 7 characters, zero-padding the rest.
std::array<char, 8> TargetText(std::string_view text);

class TcasTargets {
public:
    static constexpr int kSlots = 64;
    static constexpr int kPositions = 9;

    // Looks the datarefs up; returns the names of those the simulator does not have.
    std::vector<std::string> find();
    void setOverride(bool on);
    // Into the staged arrays only.
    void stage(int slot, const TargetRecord& record);
    // The staged slots 1 .. the highest ever staged, one write per array; a slot zeroed
    // once is written as empty from then on.
    void flush();
    // Just this slot's staged values, now.
    void writeSlot(int slot);
    // Stages an empty slot and writes it now.
    void clear(int slot);

private:
    void write(int first, int count);

    XPLMDataRef overrideTcas = nullptr;
    XPLMDataRef modeS = nullptr;
    XPLMDataRef ssrMode = nullptr;
    XPLMDataRef flightId = nullptr;
    XPLMDataRef icaoType = nullptr;
    std::array<XPLMDataRef, kPositions> position{};

    // Staged values, as the simulator's arrays hold them.
    std::array<int, kSlots> modeSValues{};
    std::array<int, kSlots> ssrModeValues{};
    std::array<char, kSlots * 8> flightIdBytes{};
    std::array<char, kSlots * 8> icaoTypeBytes{};
    std::array<std::array<float, kSlots>, kPositions> positionValues{};
    int highest = 0;  // highest slot ever staged
};

}  // namespace XPMP2
