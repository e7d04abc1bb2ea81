#pragma once
// Making the kit aircraft of an intruder or of the fighter. The kit may refuse (no model, id in
// use, kit not started); then the caller flies its state without an aircraft.
#include <functional>
#include <memory>
#include <string>

#include "TCASIntruderAircraft.h"

using AircraftFactory = std::function<std::unique_ptr<TCASIntruderAircraft>()>;

// Runs the factory. Whatever it throws, the kit's XPMP2::XPMP2Error or anything else, stays
// here: it is logged as the warning "TCASTraffic: <who> could not create XPMP2 aircraft: <text>"
// and the result is null, so no exception travels up through the simulator's flight loop.
std::unique_ptr<TCASIntruderAircraft> GuardAircraftCreation(const AircraftFactory& make, const std::string& who);

// Intruder number 1..8 ("target <n>" in the warning).
std::unique_ptr<TCASIntruderAircraft> CreateIntruderAircraft(int intruderNumber, const std::string& icaoType,
                                                             const std::string& airline, int modeSId);
std::unique_ptr<TCASIntruderAircraft> CreateFighterAircraft(const std::string& icaoType,
                                                            const std::string& airline, int modeSId);
