#include "FighterTrace.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "support/TextFiles.h"

namespace {

constexpr double kDegToRad = 3.141592653589793 / 180.0;
constexpr double kMetresPerDegree = 111319.49079327357;

// The number after "key": at or after `from`; NaN when the key is absent or its value null.
double NumberAfter(std::string_view line, std::string_view key, std::size_t from = 0)
{
    const std::string quoted = "\"" + std::string(key) + "\":";
    const std::size_t at = line.find(quoted, from);
    if (at == std::string_view::npos) return std::nan("");
    const std::string rest(line.substr(at + quoted.size(), 32));
    char* end = nullptr;
    const double value = std::strtod(rest.c_str(), &end);
    return end == rest.c_str() ? std::nan("") : value;
}

}  // namespace

const std::vector<std::string>& FighterTraceDatarefs()
{
    static const std::vector<std::string> names = {
        "quorl/status/fighter/active",     "quorl/status/fighter/phase",       "quorl/status/fighter/roll_deg",
        "quorl/status/fighter/range_nm",   "quorl/status/fighter/heading_deg", "quorl/status/fighter/altitude_ft",
        "quorl/status/fighter/vertical_speed_fpm", "quorl/status/fighter/time_to_cpa_sec",
    };
    return names;
}

std::vector<FighterFrame> ReadFighterTrace(const std::filesystem::path& trace)
{
    std::vector<FighterFrame> frames;
    for (const std::string& line : selvara_test::Lines(selvara_test::ReadFile(trace))) {
        FighterFrame f;
        f.t = NumberAfter(line, "t");
        const std::size_t own = line.find("\"own\":");
        f.ownLat = NumberAfter(line, "lat", own);
        f.ownLon = NumberAfter(line, "lon", own);
        f.ownElevM = NumberAfter(line, "elev_m", own);
        f.ownAglM = NumberAfter(line, "agl_m", own);
        f.ownTrackDeg = NumberAfter(line, "hpath", own);
        f.ownGsMps = NumberAfter(line, "gs_mps", own);
        const std::size_t target = line.find("\"ssr_mode\":1,");
        if (target != std::string::npos) {
            f.targetSeen = true;
            const std::size_t start = line.rfind("{\"slot\"", target);
            f.targetModeS = static_cast<int>(NumberAfter(line, "modeS", start));
            f.lat = NumberAfter(line, "lat", target);
            f.lon = NumberAfter(line, "lon", target);
            f.eleM = NumberAfter(line, "ele_m", target);
        }
        const std::size_t refs = line.find("\"datarefs\":");
        f.active = static_cast<int>(NumberAfter(line, "quorl/status/fighter/active", refs));
        f.phase = static_cast<int>(NumberAfter(line, "quorl/status/fighter/phase", refs));
        f.rollDeg = NumberAfter(line, "quorl/status/fighter/roll_deg", refs);
        f.rangeNm = NumberAfter(line, "quorl/status/fighter/range_nm", refs);
        f.headingDeg = NumberAfter(line, "quorl/status/fighter/heading_deg", refs);
        f.altitudeFt = NumberAfter(line, "quorl/status/fighter/altitude_ft", refs);
        f.verticalSpeedFpm = NumberAfter(line, "quorl/status/fighter/vertical_speed_fpm", refs);
        f.timeToCpaSec = NumberAfter(line, "quorl/status/fighter/time_to_cpa_sec", refs);
        frames.push_back(f);
    }
    return frames;
}

Offset FighterOffset(const FighterFrame& f)
{
    return {std::cos(f.ownLat * kDegToRad) * kMetresPerDegree * (f.lon - f.ownLon),
            -kMetresPerDegree * (f.lat - f.ownLat)};
}

Offset HoldOffset(const FighterFrame& f, double directionDeg, double distanceFt)
{
    const double bearing = (f.ownTrackDeg + directionDeg) * kDegToRad;
    const double distance = distanceFt * 0.3048;
    return {std::sin(bearing) * distance, -std::cos(bearing) * distance};
}

double Distance(const Offset& a, const Offset& b)
{
    return std::hypot(a.east - b.east, a.south - b.south);
}
