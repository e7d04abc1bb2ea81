// xpsim's command line.
#pragma once

#include "model/Scenario.h"
#include "xplm/WindowsDisplay.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace xpsim {

struct OwnStart {
    double lat = 47.4647;  // east of Zurich, over the Swiss plateau
    double lon = 8.7;
    double altFt = 8000.0;
    double hdg = 90.0;
    double gsKt = 250.0;
    double vsFpm = 0.0;
    double groundFt = 0.0;
    double windKt = 0.0;
    double windFromDeg = 0.0;
};

struct HostOptions {
    std::filesystem::path root = "build/xplane";
    std::vector<std::filesystem::path> plugins;  // empty: every installed lin_x64/*.xpl
    OwnStart own;
    double fps = 60.0;
    double seconds = 60.0;
    double recenterKm = 100.0;  // 0: the local frame never moves
    std::vector<SetAction> sets;
    std::vector<ScenarioStep> commands;
    std::optional<std::filesystem::path> scenario;
    std::optional<std::filesystem::path> trace;
    std::vector<std::string> traceDatarefs;
    std::vector<std::string> withoutDatarefs;
    Display display;  // --monitors
    bool bench = false;
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError with a message naming the bad argument.
HostOptions ParseHostOptions(const std::vector<std::string>& args);
// "lat=..,lon=..,alt_ft=..,hdg=..,gs_kt=..,vs_fpm=..,ground_ft=..,wind_kt=..,wind_from=..", any subset.
OwnStart ParseOwnStart(const std::string& text, OwnStart base = {});
std::string HostHelp();

}  // namespace xpsim
