#pragma once
// The simulator's TCAS target arrays: 64 slots, slot 0 the user's own aircraft.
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

    // Looks the datarefs up; returns the names of those the simulator does not have.
    std::vector<std::string> find();
    void setOverride(bool on);
    void write(int slot, const TargetRecord& record);
    void clear(int slot) { write(slot, TargetRecord{}); }

private:
    XPLMDataRef overrideTcas = nullptr;
    XPLMDataRef modeS = nullptr;
    XPLMDataRef ssrMode = nullptr;
    XPLMDataRef flightId = nullptr;
    XPLMDataRef icaoType = nullptr;
    std::array<XPLMDataRef, 9> position{};
};

}  // namespace XPMP2
