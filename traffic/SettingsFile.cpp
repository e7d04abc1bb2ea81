/*
 * Converts the settings records to sectioned key=value text and back. One table per kind of
 * section ties each key to a record field, and reading and writing both go through these tables,
 * so a new row takes effect in both directions. The reader keeps the current section between
 * lines: a header line selects it, and the key lines after it go to that section's record. The
 * writer appends to a single result, which also collects the keys whose values had to be altered.
 */
#include "SettingsFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <optional>
#include <variant>

#include "SettingsValues.h"

namespace {

// One key of a section and the field of the section's record that it stores.
template <typename Record>
struct KeyField {
    std::string_view key;
    // The alternative held here picks the ReadValue and SettingsWriter::value overloads through
    // std::visit. A further field type needs an overload of both, or the visits don't compile.
    std::variant<int Record::*, float Record::*, std::string Record::*> field;
};

// The keys of each section, in the order the writer puts them.
constexpr KeyField<GeneralSettings> kGeneralKeys[] = {
    {"num_targets", &GeneralSettings::numTargets},
    {"ra_rate_fpm", &GeneralSettings::raRateFpm},
    {"auto_regenerate", &GeneralSettings::autoRegenerate},
    {"window_visible", &GeneralSettings::windowVisible},
    {"csl_custom_path", &GeneralSettings::cslCustomPath},
};

constexpr KeyField<SlotSettings> kSlotKeys[] = {
    {"distance_nm", &SlotSettings::distanceNm},
    {"bearing_deg", &SlotSettings::bearingDeg},
    {"altitude_offset_ft", &SlotSettings::altitudeOffsetFt},
    {"speed_kt", &SlotSettings::speedKt},
    {"ra_reaction_enabled", &SlotSettings::raReactionEnabled},
    {"ta_to_ra_extend_sec", &SlotSettings::taToRaExtendSec},
    {"ta_only", &SlotSettings::taOnly},
    {"lateral_offset_dir_deg", &SlotSettings::lateralOffsetDirDeg},
    {"lateral_offset_ft", &SlotSettings::lateralOffsetFt},
    {"collision_detection_enabled", &SlotSettings::collisionDetectionEnabled},
    {"icao_type", &SlotSettings::icaoType},
    {"airline", &SlotSettings::airline},
};

// Some keys also occur in the slot table; they don't clash because the section chooses the table
// before the key is looked up.
constexpr KeyField<FighterConfig> kFighterKeys[] = {
    {"position_dir_deg", &FighterConfig::positionDirDeg},
    {"position_distance_ft", &FighterConfig::positionDistanceFt},
    {"altitude_offset_ft", &FighterConfig::altitudeOffsetFt},
    {"icao_type", &FighterConfig::icaoType},
    {"airline", &FighterConfig::airline},
};

constexpr std::string_view kSlotSectionPrefix = "target";

template <typename Record, std::size_t N>
constexpr std::size_t StringKeyCount(const KeyField<Record> (&keys)[N])
{
    std::size_t count = 0;
    for (const auto& entry : keys) count += std::holds_alternative<std::string Record::*>(entry.field) ? 1 : 0;
    return count;
}

// Every file this plug-in writes can be read back: all its strings at their longest, and room
// for the rest of the lines.
constexpr std::size_t kLongestStrings = (StringKeyCount(kGeneralKeys) + kStoredSlotCount * StringKeyCount(kSlotKeys) +
                                         StringKeyCount(kFighterKeys)) *
                                        kMaxSettingStringBytes;
// One general string, two for each of 8 slots and two for the fighter make 19 × 65536 = 1245184
// bytes; with 65536 more for the other text that is 1310720, under the limit of 2097152. Another
// string key in the slot table adds eight strings to this sum.
static_assert(kLongestStrings + 64 * 1024 <= kMaxSettingsFileBytes);

using Rejection = std::optional<RejectedSetting::Reason>;

Rejection ReadValue(int& field, std::string_view text)
{
    // Integers are never refused: text without digits stores 0, not the default, and too large a
    // number saturates.
    field = ReadIntValue(text);
    return std::nullopt;
}
Rejection ReadValue(float& field, std::string_view text)
{
    // Held in a local first, so a refused value leaves the field as it was. "1e39" fits a double
    // but becomes infinity as a float, and is refused.
    const float value = ReadFloatValue(text);
    if (!std::isfinite(value)) return RejectedSetting::Reason::NotFinite;
    field = value;
    return std::nullopt;
}
Rejection ReadValue(std::string& field, std::string_view text)
{
    if (text.size() > kMaxSettingStringBytes) return RejectedSetting::Reason::TooLong;
    field.assign(text);
    return std::nullopt;
}

// Sets the field named by `key`; an unknown key changes nothing. Returns why the value was
// refused, if it was.
template <typename Record, std::size_t N>
Rejection ReadKey(const KeyField<Record> (&keys)[N], Record& record, std::string_view key, std::string_view value)
{
    for (const auto& entry : keys) {
        if (entry.key != key) continue;
        return std::visit([&](auto member) { return ReadValue(record.*member, value); }, entry.field);
    }
    return std::nullopt;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Builds the text strictly in call order, so a section's header must come before its keys.
class SettingsWriter {
public:
    explicit SettingsWriter(std::string_view lineEndText) : lineEnd(lineEndText) {}

    void header(std::string_view name)
    {
        result.text.append("[").append(name).append("]").append(lineEnd);
    }
    void emptyLine() { result.text.append(lineEnd); }

    template <typename Record, std::size_t N>
    void keys(const KeyField<Record> (&table)[N], const Record& record, const Record& fallback,
              std::string_view section)
    {
        for (const auto& entry : table) {
            result.text.append(entry.key).append("=");
            std::visit([&](auto member) { value(record.*member, fallback.*member, section, entry.key); },
                       entry.field);
            result.text.append(lineEnd);
        }
    }

    // Moves the result out, so this must be the last call on the writer.
    FormattedSettings take() { return std::move(result); }

private:
    void value(int v, int, std::string_view, std::string_view) { result.text.append(FormatIntValue(v)); }
    void value(float v, float fallback, std::string_view section, std::string_view key)
    {
        if (std::isfinite(v)) {
            result.text.append(FormatFloatValue(v));
            return;
        }
        // Keeps the output finite even when the fallback is not: 0 is written then.
        result.text.append(FormatFloatValue(std::isfinite(fallback) ? fallback : 0.0f));
        result.nonFiniteKeys.push_back(std::string(section) + "/" + std::string(key));
    }
    void value(const std::string& v, const std::string&, std::string_view section, std::string_view key)
    {
        if (std::none_of(v.begin(), v.end(), IsLineBreak)) {
            result.text.append(v);
            return;
        }
        // "a\nb" is written as "ab"; the rest of the value stays intact.
        std::copy_if(v.begin(), v.end(), std::back_inserter(result.text), [](char c) { return !IsLineBreak(c); });
        result.strippedKeys.push_back(std::string(section) + "/" + std::string(key));
    }

    // A view only: the caller's text must outlive the writer.
    std::string_view lineEnd;
    FormattedSettings result;
};

}  // namespace

SettingsReader::SettingsReader(StoredSettings defaults) : values(std::move(defaults)) {}

void SettingsReader::readAll(std::istream& in)
{
    // The buffer is reused for each line, so whatever must survive a line has to be copied, as the
    // section name is.
    std::string line;
    while (std::getline(in, line)) readLine(line);
}

void SettingsReader::readLine(std::string_view line)
{
    while (!line.empty() && IsLineBreak(line.back())) line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.front() == ';') return;

    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        section.assign(line.substr(1, line.size() - 2));
        // Forgets the previous slot; otherwise keys under an unknown section after [target3] would
        // still land in slot 3.
        slot = -1;
        if (section.size() >= kSlotSectionPrefix.size() && section.starts_with(kSlotSectionPrefix)) {
            // "target3" gives 3. "target12" gives 12, which readKey's range check then ignores.
            slot = ReadIntValue(std::string_view(section).substr(kSlotSectionPrefix.size()));
        }
        return;
    }

    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    // Splits at the first '=', so a value may contain more of them. Blanks around it are not
    // trimmed, and "ta_only =1" matches no key.
    readKey(line.substr(0, equals), line.substr(equals + 1));
}

void SettingsReader::readKey(std::string_view key, std::string_view value)
{
    Rejection rejection;
    if (section == "general") {
        rejection = ReadKey(kGeneralKeys, values.general, key, value);
    } else if (section == "fighter") {
        rejection = ReadKey(kFighterKeys, values.fighter, key, value);
    } else if (slot >= 0 && slot < kStoredSlotCount) {
        rejection = ReadKey(kSlotKeys, values.slots[static_cast<std::size_t>(slot)], key, value);
    }
    if (!rejection) return;
    // Counts past the list's cap: after 11 refusals the list holds 8 and the count is 11.
    ++rejections;
    if (rejectedSettings.size() < kReportedRejections) {
        rejectedSettings.push_back({section + "/" + std::string(key), *rejection});
    }
}

FormattedSettings FormatSettings(const StoredSettings& settings, std::string_view lineEnd)
{
    // Without given fallbacks, a number that is not finite is written as its record's initial
    // value.
    return FormatSettings(settings, StoredSettings{}, lineEnd);
}

FormattedSettings FormatSettings(const StoredSettings& settings, const StoredSettings& fallbacks,
                                 std::string_view lineEnd)
{
    SettingsWriter writer(lineEnd);
    writer.header("general");
    writer.keys(kGeneralKeys, settings.general, fallbacks.general, "general");

    // Keeps the slot index inside the array. With 20 targets, num_targets is still written as 20
    // but only target0 to target7 follow; with 3, slots 3 to 7 are not stored and read back as the
    // reader's defaults.
    const int sections = std::clamp(settings.general.numTargets, 0, kStoredSlotCount);
    for (int slot = 0; slot < sections; ++slot) {
        const std::string name = std::string(kSlotSectionPrefix) + std::to_string(slot);
        writer.emptyLine();
        writer.header(name);
        writer.keys(kSlotKeys, settings.slots[static_cast<std::size_t>(slot)],
                    fallbacks.slots[static_cast<std::size_t>(slot)], name);
    }

    writer.emptyLine();
    writer.header("fighter");
    writer.keys(kFighterKeys, settings.fighter, fallbacks.fighter, "fighter");
    return writer.take();
}
