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
// A string value longer than this counts as absent, as an outside write of that length is
// refused by the published datarefs.
inline constexpr std::size_t kMaxSettingStringBytes = 65536;
// A larger file is none this plug-in wrote: it is not read (nor saved over).
inline constexpr std::size_t kMaxSettingsFileBytes = 2 * 1024 * 1024;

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

// A key line whose value the reader refused, leaving the key at its default.
struct RejectedSetting {
    enum class Reason { NotFinite, TooLong };
    std::string key;  // "section/key"
    Reason reason = Reason::NotFinite;

    bool operator==(const RejectedSetting&) const = default;
};

// Applies the lines of a settings file to a copy of the defaults. Unknown sections and keys,
// comments and lines without '=' are skipped; a later key overwrites an earlier one. A number
// that is not finite and a string longer than kMaxSettingStringBytes leave their key at its
// default and are reported: the first kReportedRejections of them by name, the rest counted.
class SettingsReader {
public:
    explicit SettingsReader(StoredSettings defaults);

    // One line without its line feed; trailing carriage returns are dropped here.
    void readLine(std::string_view line);
    // Every line until the stream ends.
    void readAll(std::istream& in);

    const StoredSettings& settings() const { return values; }
    static constexpr std::size_t kReportedRejections = 8;
    const std::vector<RejectedSetting>& rejected() const { return rejectedSettings; }
    std::size_t rejectedCount() const { return rejections; }

private:
    void readKey(std::string_view key, std::string_view value);

    StoredSettings values;
    std::vector<RejectedSetting> rejectedSettings;
    std::size_t rejections = 0;
    std::string section;
    int slot = -1;
};

struct FormattedSettings {
    std::string text;
    // "section/key" of each string value that held line breaks, which were left out.
    std::vector<std::string> strippedKeys;
    // "section/key" of each number that was not finite, written as its fallback instead.
    std::vector<std::string> nonFiniteKeys;
};

// The whole file: [general], one [target<i>] for each slot below numTargets clamped to 0..8,
// then [fighter]. A line break inside a string value would start a line of its own, so it
// is dropped and reported instead. A number that is not finite would be read back as the
// key's default at every later start, so it is written as its value in `fallbacks` (which
// must be finite) and reported.
FormattedSettings FormatSettings(const StoredSettings& settings, const StoredSettings& fallbacks,
                                 std::string_view lineEnd = kSettingsLineEnd);
FormattedSettings FormatSettings(const StoredSettings& settings, std::string_view lineEnd = kSettingsLineEnd);
