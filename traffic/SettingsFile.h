#pragma once
// The settings file "Selvara.ini" as text: the stored settings, a reader that applies a file
// line by line over given defaults, and the writer. Neither touches the engine or the disk.
#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "TrafficRecords.h"

inline constexpr int kStoredSlotCount = 8;

#ifdef _WIN32
inline constexpr std::string_view kSettingsLineEnd = "\r\n";
#else
inline constexpr std::string_view kSettingsLineEnd = "\n";
#endif

// Section [general].
struct GeneralSettings {
    int numTargets = 0;
    float raRateFpm = 0.0f;
    int autoRegenerate = 0;
    int windowVisible = 0;
    std::string cslCustomPath;

    bool operator==(const GeneralSettings&) const = default;
};

// Section [target<i>] of intruder slot i.
struct SlotSettings {
    float distanceNm = 0.0f;
    float bearingDeg = 0.0f;
    float altitudeOffsetFt = 0.0f;
    float speedKt = 0.0f;
    int raReactionEnabled = 0;
    float taToRaExtendSec = 0.0f;
    int taOnly = 0;
    float lateralOffsetDirDeg = 0.0f;
    float lateralOffsetFt = 0.0f;
    int collisionDetectionEnabled = 1;
    std::string icaoType = "A320";
    std::string airline;

    bool operator==(const SlotSettings&) const = default;
};

// Everything the file holds; the fighter's section is its configuration.
struct StoredSettings {
    GeneralSettings general;
    std::array<SlotSettings, kStoredSlotCount> slots;
    FighterConfig fighter;

    bool operator==(const StoredSettings&) const = default;
};

// Applies the lines of a settings file to a copy of the defaults. Unknown sections and keys,
// comments and lines without '=' are skipped; a later key overwrites an earlier one.
class SettingsReader {
public:
    explicit SettingsReader(StoredSettings defaults);

    // One line without its line feed; trailing carriage returns are dropped here.
    void readLine(std::string_view line);
    // Every line until the stream ends.
    void readAll(std::istream& in);

    const StoredSettings& settings() const { return values; }

private:
    void readKey(std::string_view key, std::string_view value);

    StoredSettings values;
    std::string section;
    int slot = -1;
};

struct FormattedSettings {
    std::string text;
    // "section/key" of each string value that held line breaks, which were left out.
    std::vector<std::string> strippedKeys;
};

// The whole file: [general], one [target<i>] for each slot below numTargets clamped to 0..8,
// then [fighter]. A line break inside a string value would start a line of its own, so it
// is dropped and reported instead.
FormattedSettings FormatSettings(const StoredSettings& settings, std::string_view lineEnd = kSettingsLineEnd);
