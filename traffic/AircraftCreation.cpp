#include "AircraftCreation.h"

#include <exception>

#include <spdlog/spdlog.h>

namespace {

// Any failure, not only the kit's own error, stays here: an exception must never travel up
// through the simulator's flight loop. `report` logs the warning with the failure's text.
template <typename Report>
std::unique_ptr<TCASIntruderAircraft> CreateAircraft(const std::string& icaoType, const std::string& airline,
                                                     int modeSId, bool intruder, Report report)
{
    try {
        return std::make_unique<TCASIntruderAircraft>(icaoType, airline, "", modeSId, intruder);
    } catch (const std::exception& e) {
        report(e.what());
    } catch (...) {
        report("unknown error");
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<TCASIntruderAircraft> CreateIntruderAircraft(int intruderNumber, const std::string& icaoType,
                                                             const std::string& airline, int modeSId)
{
    return CreateAircraft(icaoType, airline, modeSId, true, [intruderNumber](const char* what) {
        spdlog::warn("TCASTraffic: target {} could not create XPMP2 aircraft: {}", intruderNumber, what);
    });
}

std::unique_ptr<TCASIntruderAircraft> CreateFighterAircraft(const std::string& icaoType,
                                                            const std::string& airline, int modeSId)
{
    return CreateAircraft(icaoType, airline, modeSId, false, [](const char* what) {
        spdlog::warn("TCASTraffic: fighter could not create XPMP2 aircraft: {}", what);
    });
}
