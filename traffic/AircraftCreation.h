#pragma once
// Making the kit aircraft of an intruder or of the fighter. The kit may refuse (no model, id in
// use, kit not started); then the caller flies its state without an aircraft.
#include <memory>
#include <string>

#include "TCASIntruderAircraft.h"

// Intruder number 1..8. Returns null after a warning when the aircraft cannot be made.
std::unique_ptr<TCASIntruderAircraft> CreateIntruderAircraft(int intruderNumber, const std::string& icaoType,
                                                             const std::string& airline, int modeSId);
// Returns null after a warning when the aircraft cannot be made.
std::unique_ptr<TCASIntruderAircraft> CreateFighterAircraft(const std::string& icaoType,
                                                            const std::string& airline, int modeSId);
