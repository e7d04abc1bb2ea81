/*
 * Turns the exception in flight into one log line per named place; later failures there return
 * silently.
 */
#include "CallbackGuard.h"

#include "PluginIdentity.h"
#include "log/LogText.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <set>
#include <string>

namespace {

std::string CurrentExceptionText()
{
    try {
        // Rethrows the exception being handled to learn its type; with none in flight this would
        // end the program.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

void ReportCallbackFailure(std::string_view where) noexcept
{
    try {
        static std::set<std::string, std::less<>> reportedPlaces;
        if (reportedPlaces.contains(where))
            return;
        // Recorded before logging, so a place whose logging throws is not tried again.
        reportedPlaces.emplace(where);
        spdlog::error("{}: exception in {}: {} (further failures there are not logged)", kPluginName, where,
                      ClipForLog(CurrentExceptionText()));
    } catch (...) {
        // Nothing left to tell it with; the callback still must not throw.
    }
}
