/*
 * Both creation functions wrap the constructor call in a lambda and hand it to one guard, which
 * turns a throw into a logged warning and a null pointer, so callers have to check the result.
 * They differ in the constructor's last argument and in the name the warning gives.
 */
#include "AircraftCreation.h"

#include <exception>

#include <spdlog/spdlog.h>

#include "log/LogText.h"

std::unique_ptr<TCASIntruderAircraft> GuardAircraftCreation(const AircraftFactory& make, const std::string& who)
{
    const auto report = [&who](const char* text) {
        spdlog::warn("TCASTraffic: {} could not create XPMP2 aircraft: {}", who, ClipForLog(text));
    };
    try {
        return make();
    } catch (const std::exception& error) {
        report(error.what());
    } catch (...) {
        report("unknown error");
    }
    return nullptr;
}

std::unique_ptr<TCASIntruderAircraft> CreateIntruderAircraft(int intruderNumber, const std::string& icaoType,
                                                             const std::string& airline, int modeSId)
{
    // Capturing by reference works because the guard runs the factory before it returns and does
    // not keep it.
    return GuardAircraftCreation(
        [&] { return std::make_unique<TCASIntruderAircraft>(icaoType, airline, "", modeSId, true); },
        "target " + std::to_string(intruderNumber));
}

std::unique_ptr<TCASIntruderAircraft> CreateFighterAircraft(const std::string& icaoType,
                                                            const std::string& airline, int modeSId)
{
    return GuardAircraftCreation(
        [&] { return std::make_unique<TCASIntruderAircraft>(icaoType, airline, "", modeSId, false); }, "fighter");
}
