// The engine's side of the settings file: which datarefs a save writes and a load sets.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

#include "XPLMUtilities.h"
#include "file/FileReplace.h"
#include "file/RegularFile.h"
#include "SettingsFile.h"
#include "TCASTraffic.h"

namespace {

// Carries the plug-in's settings between its published datarefs and a text file in the simulator's
// preferences folder. A save collects the current dataref values in a StoredSettings, lets
// FormatSettings turn that into text and hands the text to ReplaceFileContents; a load goes the
// other way, from SettingsReader through applyStoredSettings into the datarefs. Both directions
// rely on settingsFileDefaults, the load as its starting point and the save as its source of
// replacements for numbers that are not finite. The two also share configFileUnreadable: a load
// that cannot read an existing file sets it, and saveConfig then writes nothing until a later load
// clears it.
constexpr const char* kConfigFileName = "Selvara.ini";
// A save walks the engine's slots through the file's slot records.
static_assert(kStoredSlotCount == TCASTraffic::kSlotCount);
// A string read from the file is capped like an outside write of its dataref.
static_assert(kMaxSettingStringBytes == kMaxPublishedStringBytes);
// Used by settingsFileDefaults when the RA rate is not published or its current value is not
// finite.
constexpr float kInitialRaRateFpm = 1500.0f;
// XPLMGetPrefsPath is given no length, so the buffer itself must be large enough for the path it
// writes.
constexpr std::size_t kPathBufferSize = 512;

// The type of the fallback fixes the type of the result, so callers pass 0, 0.0f or a std::string
// to match the field they fill.
template <typename Ref, typename T>
T ValueOr(const Ref& ref, T fallback)
{
    return ref ? ref->get() : fallback;
}

// Same rule as ValueOr for one element of an array dataref; the slot is not checked here, so
// callers keep it within 0 to kSlotCount - 1.
template <typename Ref, typename T>
T ElementOr(const Ref& ref, int slot, T fallback)
{
    return ref ? ref->getAt(slot) : fallback;
}

// A value for an unpublished dataref is dropped silently. The value is taken by copy so that the
// temporary arrays built by SlotArray can be moved on into set.
template <typename Ref, typename T>
void SetIfPublished(Ref& ref, T value)
{
    if (ref) ref->set(std::move(value));
}

// One field of every slot as the eight-element array of its dataref.
template <typename T>
std::vector<T> SlotArray(const StoredSettings& stored, T SlotSettings::*field)
{
    // Element i belongs to slot i, the same order in which storedSettings reads the array back
    // through getAt(i).
    std::vector<T> values;
    values.reserve(stored.slots.size());
    for (const SlotSettings& slot : stored.slots) values.push_back(slot.*field);
    return values;
}

}  // namespace

std::string TCASTraffic::configFilePath()
{
    char buffer[kPathBufferSize] = {};
    XPLMGetPrefsPath(buffer);
    // XPLMGetPrefsPath gives the path of a file inside the preferences folder. This call cuts the
    // file name off in place and leaves no trailing separator, which is why one is added before
    // our own file name: "preferences/x.prf" becomes "preferences", then
    // "preferences/Selvara.ini".
    XPLMExtractFileAndPath(buffer);
    return std::string(buffer) + XPLMGetDirectorySeparator() + kConfigFileName;
}

// What a save writes: the current values, and for a dataref that is not published the value
// a load would take as its default.
StoredSettings TCASTraffic::storedSettings() const
{
    const SettingsRefs& s = settings;
    // Default-constructed records supply the fallbacks, so an unpublished aircraft type is stored
    // as "A320" and an unpublished collision detection switch as 1.
    const SlotSettings slotDefaults;
    const FighterConfig fighterDefaults;
    StoredSettings stored;

    stored.general.numTargets = ValueOr(s.numTargets, 0);
    stored.general.raRateFpm = ValueOr(s.raRateFpm, 0.0f);
    stored.general.autoRegenerate = ValueOr(s.autoRegenerate, 0);
    stored.general.windowVisible = ValueOr(s.windowVisible, 0);
    stored.general.cslCustomPath = ValueOr(cslCustomPathRef, std::string());

    // All eight slots are collected whatever numTargets says, but FormatSettings writes sections
    // only for those below it. With numTargets at 3, the values of slots 3 to 7 are not in the
    // file, and the next load sets those slots to their defaults.
    for (int i = 0; i < kSlotCount; ++i) {
        SlotSettings& slot = stored.slots[static_cast<std::size_t>(i)];
        slot.distanceNm = ElementOr(s.distanceNm, i, slotDefaults.distanceNm);
        slot.bearingDeg = ElementOr(s.bearingDeg, i, slotDefaults.bearingDeg);
        slot.altitudeOffsetFt = ElementOr(s.altitudeOffsetFt, i, slotDefaults.altitudeOffsetFt);
        slot.speedKt = ElementOr(s.speedKt, i, slotDefaults.speedKt);
        slot.raReactionEnabled = ElementOr(s.raReactionEnabled, i, slotDefaults.raReactionEnabled);
        slot.taToRaExtendSec = ElementOr(s.taToRaExtendSec, i, slotDefaults.taToRaExtendSec);
        slot.taOnly = ElementOr(s.taOnly, i, slotDefaults.taOnly);
        slot.lateralOffsetDirDeg = ElementOr(s.lateralOffsetDirDeg, i, slotDefaults.lateralOffsetDirDeg);
        slot.lateralOffsetFt = ElementOr(s.lateralOffsetFt, i, slotDefaults.lateralOffsetFt);
        slot.collisionDetectionEnabled =
            ElementOr(s.collisionDetectionEnabled, i, slotDefaults.collisionDetectionEnabled);
        // The strings have one dataref per slot instead of one array, so they are read with
        // ValueOr.
        slot.icaoType = ValueOr(s.intruderIcaoType[static_cast<std::size_t>(i)], slotDefaults.icaoType);
        slot.airline = ValueOr(s.intruderAirline[static_cast<std::size_t>(i)], slotDefaults.airline);
    }

    stored.fighter.positionDirDeg = ValueOr(s.fighterPositionDirDeg, fighterDefaults.positionDirDeg);
    stored.fighter.positionDistanceFt = ValueOr(s.fighterPositionDistanceFt, fighterDefaults.positionDistanceFt);
    stored.fighter.altitudeOffsetFt = ValueOr(s.fighterAltitudeOffsetFt, fighterDefaults.altitudeOffsetFt);
    stored.fighter.icaoType = ValueOr(s.fighterIcaoType, fighterDefaults.icaoType);
    stored.fighter.airline = ValueOr(s.fighterAirline, fighterDefaults.airline);
    return stored;
}

// What a load starts from: a key the file lacks gives these values. Three general settings
// keep their current value; everything else, every slot included, falls back to a fixed one.
StoredSettings TCASTraffic::settingsFileDefaults() const
{
    // The number of targets stays 0 and the custom path empty here, so a file without those keys
    // resets both on load.
    StoredSettings defaults;
    // Also what a save writes for a number that is not finite, so never one itself.
    const float raRateFpm = ValueOr(settings.raRateFpm, kInitialRaRateFpm);
    defaults.general.raRateFpm = std::isfinite(raRateFpm) ? raRateFpm : kInitialRaRateFpm;
    defaults.general.autoRegenerate = ValueOr(settings.autoRegenerate, 0);
    defaults.general.windowVisible = ValueOr(settings.windowVisible, 0);
    return defaults;
}

// Expects a complete record, since every published setting is overwritten. Only the number of
// targets is limited here: 20 in the file is set as 8, and -3 as 0. The other values go out as the
// reader delivered them.
void TCASTraffic::applyStoredSettings(const StoredSettings& stored)
{
    SettingsRefs& s = settings;
    SetIfPublished(s.numTargets, std::clamp(stored.general.numTargets, 0, kSlotCount));
    SetIfPublished(s.raRateFpm, stored.general.raRateFpm);
    SetIfPublished(s.autoRegenerate, stored.general.autoRegenerate);
    SetIfPublished(s.windowVisible, stored.general.windowVisible);
    SetIfPublished(cslCustomPathRef, stored.general.cslCustomPath);

    // Each array is written whole, so slots without a section in the file receive their defaults
    // in the same call.
    SetIfPublished(s.distanceNm, SlotArray(stored, &SlotSettings::distanceNm));
    SetIfPublished(s.bearingDeg, SlotArray(stored, &SlotSettings::bearingDeg));
    SetIfPublished(s.altitudeOffsetFt, SlotArray(stored, &SlotSettings::altitudeOffsetFt));
    SetIfPublished(s.speedKt, SlotArray(stored, &SlotSettings::speedKt));
    SetIfPublished(s.raReactionEnabled, SlotArray(stored, &SlotSettings::raReactionEnabled));
    SetIfPublished(s.taToRaExtendSec, SlotArray(stored, &SlotSettings::taToRaExtendSec));
    SetIfPublished(s.taOnly, SlotArray(stored, &SlotSettings::taOnly));
    SetIfPublished(s.lateralOffsetDirDeg, SlotArray(stored, &SlotSettings::lateralOffsetDirDeg));
    SetIfPublished(s.lateralOffsetFt, SlotArray(stored, &SlotSettings::lateralOffsetFt));
    SetIfPublished(s.collisionDetectionEnabled, SlotArray(stored, &SlotSettings::collisionDetectionEnabled));
    for (std::size_t i = 0; i < stored.slots.size(); ++i) {
        SetIfPublished(s.intruderIcaoType[i], stored.slots[i].icaoType);
        SetIfPublished(s.intruderAirline[i], stored.slots[i].airline);
    }

    SetIfPublished(s.fighterPositionDirDeg, stored.fighter.positionDirDeg);
    SetIfPublished(s.fighterPositionDistanceFt, stored.fighter.positionDistanceFt);
    SetIfPublished(s.fighterAltitudeOffsetFt, stored.fighter.altitudeOffsetFt);
    SetIfPublished(s.fighterIcaoType, stored.fighter.icaoType);
    SetIfPublished(s.fighterAirline, stored.fighter.airline);
}

void TCASTraffic::loadConfig()
{
    const std::string path = configFilePath();
    configFileUnreadable = false;
    const FileReadResult file = ReadRegularFile(path, kMaxSettingsFileBytes);
    if (file.status == FileReadResult::Status::Absent) return;  // the first start: silent

    // A file that is there but cannot be read holds the user's settings all the same: say so,
    // and never replace it with defaults. The same for what is no settings file at all (a
    // folder, a FIFO, a device) and for a file far larger than any this plug-in writes.
    if (!file.ok()) {
        configFileUnreadable = true;
        spdlog::warn("TCASTraffic: cannot read configuration {} ({}); starting with defaults and not saving over it",
                     path, file.error);
        return;
    }

    SettingsReader reader(settingsFileDefaults());
    std::istringstream in(file.text);
    reader.readAll(in);

    loadingConfig = true;
    applyStoredSettings(reader.settings());
    loadingConfig = false;
    for (const RejectedSetting& rejected : reader.rejected()) {
        if (rejected.reason == RejectedSetting::Reason::NotFinite) {
            spdlog::warn("TCASTraffic: setting {} in {} is not a finite number; using its default", rejected.key,
                         path);
        } else {
            spdlog::warn("TCASTraffic: setting {} in {} is longer than {} bytes; using its default", rejected.key,
                         path, kMaxSettingStringBytes);
        }
    }
    if (const std::size_t more = reader.rejectedCount() - reader.rejected().size(); more > 0) {
        spdlog::warn("TCASTraffic: {} more settings in {} were refused the same way; using their defaults", more,
                     path);
    }
    spdlog::info("TCASTraffic: loaded configuration from {}", path);
}

void TCASTraffic::saveConfig()
{
    const std::string path = configFilePath();
    if (configFileUnreadable) {
        spdlog::warn("TCASTraffic: not saving configuration over {}, which could not be read at start-up", path);
        return;
    }
    const FormattedSettings formatted = FormatSettings(storedSettings(), settingsFileDefaults());
    for (const std::string& key : formatted.strippedKeys) {
        spdlog::warn("TCASTraffic: setting {} holds line breaks; saved without them", key);
    }
    for (const std::string& key : formatted.nonFiniteKeys) {
        spdlog::warn("TCASTraffic: setting {} is not a finite number; saved as its default", key);
    }

    const FileReplaceResult result = ReplaceFileContents(path, formatted.text);
    switch (result.status) {
    case FileReplaceResult::Status::Replaced:
        spdlog::info("TCASTraffic: saved configuration to {}", path);
        break;
    case FileReplaceResult::Status::OpenFailed:
        spdlog::warn("TCASTraffic: could not open {} for writing configuration", path);
        break;
    case FileReplaceResult::Status::WriteFailed:
        spdlog::warn("TCASTraffic: could not write configuration to {}: {}", path, result.error);
        break;
    case FileReplaceResult::Status::NotRegular:
    case FileReplaceResult::Status::NotWritable:
        spdlog::warn("TCASTraffic: not saving configuration over {}: {}; it is left as it is", path, result.error);
        break;
    }
}
