/*
 * Prints the settings records for failed checks and supplies the settings tests with load
 * defaults, parsed text and the expected reference file. The printer for the stored settings calls
 * the other three in the order of the file's sections. ReadSettingsText runs a string through
 * SettingsReader on top of the given defaults, so parsing can be tested without a file or an
 * engine.
 */
#include "SettingsTestSupport.h"

#include <iomanip>

namespace {

// The quotes make an empty string or a trailing space visible, and std::quoted escapes quotes and
// backslashes inside the text.
void Quoted(std::ostream* os, const std::string& text)
{
    *os << std::quoted(text);
}

}  // namespace

void PrintTo(const GeneralSettings& g, std::ostream* os)
{
    *os << "{num_targets=" << g.numTargets << " ra_rate_fpm=" << g.raRateFpm
        << " auto_regenerate=" << g.autoRegenerate << " window_visible=" << g.windowVisible << " csl_custom_path=";
    Quoted(os, g.cslCustomPath);
    *os << "}";
}

void PrintTo(const SlotSettings& s, std::ostream* os)
{
    *os << "{" << s.distanceNm << "nm " << s.bearingDeg << "deg " << s.altitudeOffsetFt << "ft " << s.speedKt
        << "kt ra=" << s.raReactionEnabled << " ext=" << s.taToRaExtendSec << " ta_only=" << s.taOnly
        << " lat=" << s.lateralOffsetDirDeg << "deg/" << s.lateralOffsetFt << "ft coll=" << s.collisionDetectionEnabled
        << " type=";
    Quoted(os, s.icaoType);
    *os << " airline=";
    Quoted(os, s.airline);
    *os << "}";
}

void PrintTo(const FighterConfig& f, std::ostream* os)
{
    *os << "{" << f.positionDirDeg << "deg " << f.positionDistanceFt << "ft " << f.altitudeOffsetFt << "ft type=";
    Quoted(os, f.icaoType);
    *os << " airline=";
    Quoted(os, f.airline);
    *os << "}";
}

void PrintTo(const StoredSettings& settings, std::ostream* os)
{
    *os << "general ";
    PrintTo(settings.general, os);
    // Slots are numbered from 0, like the [target0] sections of the file.
    for (std::size_t i = 0; i < settings.slots.size(); ++i) {
        *os << "\n  target" << i << " ";
        PrintTo(settings.slots[i], os);
    }
    *os << "\n  fighter ";
    PrintTo(settings.fighter, os);
}

StoredSettings StartupLoadDefaults()
{
    // Only the three values set below differ from what a new record holds or are spelled out for
    // clarity; everything else, the number of slots included, stays as StoredSettings initialises
    // it.
    StoredSettings defaults;
    defaults.general.raRateFpm = 1500.0f;
    defaults.general.autoRegenerate = 1;
    defaults.general.windowVisible = 0;
    return defaults;
}

StoredSettings ReadSettingsText(const std::string& text, const StoredSettings& defaults)
{
    std::istringstream in(text);
    SettingsReader reader(defaults);
    reader.readAll(in);
    return reader.settings();
}

const std::vector<std::string>& ReferenceFileLines()
{
    // Built once on the first call and kept until the program ends, so the returned reference
    // stays valid. The 27 lines are six general, 14 for the one slot and seven for the fighter.
    static const std::vector<std::string> lines = {
        "[general]",
        "num_targets=1",
        "ra_rate_fpm=1500",
        "auto_regenerate=1",
        "window_visible=0",
        "csl_custom_path=",
        "",
        "[target0]",
        "distance_nm=20",
        "bearing_deg=90",
        "altitude_offset_ft=0",
        "speed_kt=300",
        "ra_reaction_enabled=0",
        "ta_to_ra_extend_sec=0",
        "ta_only=0",
        "lateral_offset_dir_deg=0",
        "lateral_offset_ft=0",
        "collision_detection_enabled=1",
        "icao_type=A320",
        "airline=",
        "",
        "[fighter]",
        "position_dir_deg=315",
        "position_distance_ft=500",
        "altitude_offset_ft=50",
        "icao_type=A320",
        "airline=",
    };
    return lines;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A line feed at the end adds no empty entry, but one in the middle does: "a\n\nb\n" gives
    // "a", "" and "b". Carriage returns stay in the line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
