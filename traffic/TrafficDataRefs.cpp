// The engine's published datarefs: settings and requests (stored values whose change arms the
// autosave), status values read live from the engine, and two constants. The engine reads and
// writes its settings through the same objects, so its own writes run the same callbacks.
#include <string>
#include <utility>
#include <vector>

#include "Collision.h"
#include "CslPaths.h"
#include "TCASTraffic.h"
#include "Units.h"

namespace {

// The length of each per-slot array dataref. Element i belongs to slot i.
constexpr std::size_t kArraySize = TCASTraffic::kSlotCount;

// Fills an optional member in place; a published object never moves once X-Plane holds it.
template <typename T, typename... Args>
void Publish(std::optional<PublishedDataRef<T>>& member, const std::string& name, Args&&... args)
{
    // The previous object is destroyed before its successor is built, so two objects with the same
    // dataref name never exist side by side.
    member.reset();
    member.emplace(name, std::forward<Args>(args)...);
}

// The element type follows from the argument, so float settings need a float literal: 20.0f gives
// {20, 0, 0, ...} as floats, while 20 would give a vector of int that does not fit the member.
template <typename T>
std::vector<T> FirstElementThenZeros(T first)
{
    std::vector<T> values(kArraySize, T{});
    values[0] = first;
    return values;
}

// Names count from 1, so slot 0 with "airline" gives "quorl/intruder/1/airline".
std::string IntruderName(int slot, const char* leaf)
{
    return "quorl/intruder/" + std::to_string(slot + 1) + "/" + leaf;
}

}  // namespace

// The rescan flag is created with the status values, after the custom folder setting whose
// callback uses it. That callback therefore checks that the flag exists.
void TCASTraffic::createDataRefs()
{
    createSettingsDataRefs();
    createStatusDataRefs();
}

void TCASTraffic::createSettingsDataRefs()
{
    // The generic parameter lets one callback serve int, float, string and array settings alike;
    // the new value is ignored because only the fact of a change matters. It captures the engine
    // itself, so the published objects must not outlive it.
    const auto autosave = [this](const auto&) { scheduleAutosave(); };
    const std::vector<int> intZeros(kArraySize, 0);
    const std::vector<float> floatZeros(kArraySize, 0.0f);
    SettingsRefs& s = settings;

    Publish(s.numTargets, "quorl/config/num_targets", 1, autosave);
    Publish(s.raRateFpm, "quorl/config/ra_rate_fpm", 1500.0f, autosave);
    Publish(s.autoRegenerate, "quorl/config/auto_regenerate", 1, autosave);
    Publish(s.windowVisible, "quorl/config/window_visible", 0, autosave);
    // All slots start disabled, the first included, although the first already has a usable
    // distance, bearing and speed.
    Publish(s.enabled, "quorl/config/enabled", intZeros, autosave);
    Publish(s.distanceNm, "quorl/config/distance_nm", FirstElementThenZeros(20.0f), autosave);
    Publish(s.bearingDeg, "quorl/config/bearing_deg", FirstElementThenZeros(90.0f), autosave);
    Publish(s.altitudeOffsetFt, "quorl/config/altitude_offset_ft", floatZeros, autosave);
    Publish(s.speedKt, "quorl/config/speed_kt", FirstElementThenZeros(300.0f), autosave);
    Publish(s.raReactionEnabled, "quorl/config/ra_reaction_enabled", intZeros, autosave);
    Publish(s.taToRaExtendSec, "quorl/config/ta_to_ra_extend_sec", floatZeros, autosave);
    Publish(s.taOnly, "quorl/config/ta_only", intZeros, autosave);
    Publish(s.lateralOffsetDirDeg, "quorl/config/lateral_offset_dir_deg", floatZeros, autosave);
    Publish(s.lateralOffsetFt, "quorl/config/lateral_offset_ft", floatZeros, autosave);
    // Unlike the other per-slot switches, this one starts on for each slot.
    Publish(s.collisionDetectionEnabled, "quorl/config/collision_detection_enabled",
            std::vector<int>(kArraySize, 1), autosave);
    Publish(s.repositionRequested, "quorl/config/reposition_requested", intZeros, autosave);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // X-Plane has no array of strings, so type and airline get one dataref per slot instead of
        // one array over all slots.
        Publish(s.intruderIcaoType[slot], IntruderName(slot, "icao_type"), std::string("A320"), autosave);
        Publish(s.intruderAirline[slot], IntruderName(slot, "airline"), std::string(), autosave);
    }
    Publish(s.fighterEnabled, "quorl/config/fighter/enabled", 0, autosave);
    Publish(s.fighterPositionDirDeg, "quorl/config/fighter/position_dir_deg", 315.0f, autosave);
    Publish(s.fighterPositionDistanceFt, "quorl/config/fighter/position_distance_ft", 500.0f, autosave);
    Publish(s.fighterAltitudeOffsetFt, "quorl/config/fighter/altitude_offset_ft", 50.0f, autosave);
    Publish(s.fighterRepositionRequested, "quorl/config/fighter/reposition_requested", 0, autosave);
    Publish(s.fighterRockWingsRequested, "quorl/config/fighter/rock_wings_requested", 0, autosave);
    Publish(s.fighterIcaoType, "quorl/fighter/icao_type", std::string("A320"), autosave);
    Publish(s.fighterAirline, "quorl/fighter/airline", std::string(), autosave);
    // This setting has its own callback because a change must arm the autosave and may also call
    // for a new folder scan.
    Publish(cslCustomPathRef, "quorl/config/csl_custom_path", std::string(),
            [this](const std::string&) { onCslCustomPathChanged(); });
}

// Publishes the values the engine computes. Most readers hold references into intruderStatus and
// fighterStatus, so the frame code only assigns those fields and needs no set call, and both
// records must stay where they are for as long as the datarefs exist.
void TCASTraffic::createStatusDataRefs()
{
    const auto size = [] { return kArraySize; };
    // Builds a reader for one array: the outer call binds the array by reference, the inner one
    // returns a copy of the element asked for. The index is not checked, so each array needs at
    // least the kArraySize elements that the size function announces.
    const auto element = [](auto& engineArray) {
        return [&engineArray](std::size_t slot) { return engineArray[slot]; };
    };
    const auto value = [](auto& engineValue) { return [&engineValue] { return engineValue; }; };
    IntruderStatus& is = intruderStatus;
    IntruderStatusRefs& ir = intruderStatusRefs;
    FighterStatus& fs = fighterStatus;
    FighterStatusRefs& fr = fighterStatusRefs;

    Publish(ir.rangeNm, "quorl/status/range_nm", size, element(is.rangeNm));
    Publish(ir.verticalSepFt, "quorl/status/vertical_sep_ft", size, element(is.verticalSepFt));
    Publish(ir.timeToCpaSec, "quorl/status/time_to_cpa_sec", size, element(is.timeToCpaSec));
    Publish(ir.raActive, "quorl/status/ra_active", size, element(is.raActive));
    Publish(ir.raSense, "quorl/status/ra_sense", size, element(is.raSense));
    Publish(ir.taOnlyFleeing, "quorl/status/ta_only_fleeing", size, element(is.taOnlyFleeing));
    Publish(ir.unreachableCountdownSec, "quorl/status/unreachable_countdown_sec", size,
            element(is.unreachableCountdownSec));
    Publish(ir.xpTcasAlert, "quorl/status/xp_tcas_alert", value(is.xpTcasAlert));

    Publish(fr.active, "quorl/status/fighter/active", value(fs.active));
    Publish(fr.rangeNm, "quorl/status/fighter/range_nm", value(fs.rangeNm));
    Publish(fr.verticalSepFt, "quorl/status/fighter/vertical_sep_ft", value(fs.verticalSepFt));
    // This field is a wrapper whose number comes from get(), so the plain value reader, which
    // returns the field itself, does not fit.
    Publish(fr.timeToCpaSec, "quorl/status/fighter/time_to_cpa_sec", [&fs] { return fs.timeToCpaSec.get(); });
    Publish(fr.phase, "quorl/status/fighter/phase", value(fs.phase));
    Publish(fr.headingDeg, "quorl/status/fighter/heading_deg", value(fs.headingDeg));
    Publish(fr.speedKt, "quorl/status/fighter/speed_kt", value(fs.speedKt));
    Publish(fr.latitudeDeg, "quorl/status/fighter/latitude_deg", value(fs.latitudeDeg));
    Publish(fr.longitudeDeg, "quorl/status/fighter/longitude_deg", value(fs.longitudeDeg));
    Publish(fr.altitudeFt, "quorl/status/fighter/altitude_ft", value(fs.altitudeFt));
    Publish(fr.rollDeg, "quorl/status/fighter/roll_deg", value(fs.rollDeg));
    Publish(fr.verticalSpeedFpm, "quorl/status/fighter/vertical_speed_fpm", value(fs.verticalSpeedFpm));

    Publish(ir.latitudeDeg, "quorl/status/latitude_deg", size, element(is.latitudeDeg));
    Publish(ir.longitudeDeg, "quorl/status/longitude_deg", size, element(is.longitudeDeg));
    Publish(ir.altitudeFt, "quorl/status/altitude_ft", size, element(is.altitudeFt));
    Publish(ir.verticalSpeedFpm, "quorl/status/vertical_speed_fpm", size, element(is.verticalSpeedFpm));
    Publish(ir.headingDeg, "quorl/status/heading_deg", size, element(is.headingDeg));
    Publish(ir.groundSpeedKt, "quorl/status/ground_speed_kt", size, element(is.groundSpeedKt));
    Publish(ir.rollDeg, "quorl/status/roll_deg", size, element(is.rollDeg));

    // Read in place: the window reads both every frame, and the folder list is long.
    Publish(cslPathRef, "quorl/status/csl_path", &std::as_const(cslPath));
    // The reader follows the engine's own string through a const pointer. An assignment in
    // noteTcasBlocked or the clear in acquireTcasControl therefore shows without any further step,
    // and nothing can be written back through the pointer.
    Publish(tcasBlockedByRef, "quorl/status/tcas_blocked_by", &std::as_const(tcasBlockedBy));
    // Requests that the engine consumes at once; they are no settings and arm no autosave.
    Publish(cslRescanRequestedRef, "quorl/config/csl_rescan_requested", 0, nullptr);
    Publish(fighterIgnoreGroundGateRef, "quorl/debug/fighter_ignore_ground_gate", 0, nullptr);

    // The collision code keeps the horizontal limit in metres, while the dataref reports feet. The
    // readers below capture these locals by value, since a reference would dangle once this
    // function returns.
    const float horizontalFt = static_cast<float>(kCollisionHorizontalM / kMetresPerFoot);
    const float verticalFt = static_cast<float>(kCollisionVerticalFt);
    Publish(fr.collisionHorizontalFt, "quorl/status/collision_horizontal_ft", [horizontalFt] { return horizontalFt; });
    Publish(fr.collisionVerticalFt, "quorl/status/collision_vertical_ft", [verticalFt] { return verticalFt; });
}

// Calls the visitor with each published member. Their types differ, so the visitor must be
// generic. The list is kept by hand in the order of publishing: a dataref added above must be
// added here too, or destroyDataRefs will leave it published.
template <typename Visitor>
void TCASTraffic::forEachPublished(Visitor&& visit)
{
    SettingsRefs& s = settings;
    visit(s.numTargets); visit(s.raRateFpm); visit(s.autoRegenerate); visit(s.windowVisible);
    visit(s.enabled); visit(s.distanceNm); visit(s.bearingDeg); visit(s.altitudeOffsetFt);
    visit(s.speedKt); visit(s.raReactionEnabled); visit(s.taToRaExtendSec); visit(s.taOnly);
    visit(s.lateralOffsetDirDeg); visit(s.lateralOffsetFt); visit(s.collisionDetectionEnabled);
    visit(s.repositionRequested);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        visit(s.intruderIcaoType[slot]);
        visit(s.intruderAirline[slot]);
    }
    visit(s.fighterEnabled); visit(s.fighterPositionDirDeg); visit(s.fighterPositionDistanceFt);
    visit(s.fighterAltitudeOffsetFt); visit(s.fighterRepositionRequested);
    visit(s.fighterRockWingsRequested); visit(s.fighterIcaoType); visit(s.fighterAirline);
    visit(cslCustomPathRef);

    IntruderStatusRefs& ir = intruderStatusRefs;
    visit(ir.rangeNm); visit(ir.verticalSepFt); visit(ir.timeToCpaSec); visit(ir.raActive);
    visit(ir.raSense); visit(ir.taOnlyFleeing); visit(ir.unreachableCountdownSec); visit(ir.xpTcasAlert);
    FighterStatusRefs& fr = fighterStatusRefs;
    visit(fr.active); visit(fr.rangeNm); visit(fr.verticalSepFt); visit(fr.timeToCpaSec);
    visit(fr.phase); visit(fr.headingDeg); visit(fr.speedKt); visit(fr.latitudeDeg);
    visit(fr.longitudeDeg); visit(fr.altitudeFt); visit(fr.rollDeg); visit(fr.verticalSpeedFpm);
    visit(ir.latitudeDeg); visit(ir.longitudeDeg); visit(ir.altitudeFt); visit(ir.verticalSpeedFpm);
    visit(ir.headingDeg); visit(ir.groundSpeedKt); visit(ir.rollDeg);
    visit(cslPathRef); visit(tcasBlockedByRef); visit(cslRescanRequestedRef);
    visit(fighterIgnoreGroundGateRef);
    visit(fr.collisionHorizontalFt); visit(fr.collisionVerticalFt);
}

// Empties the optionals in the order they were filled. Resetting an empty one does nothing, so a
// repeated call is harmless, and the commands find no value and skip their writes from then on.
void TCASTraffic::destroyDataRefs()
{
    forEachPublished([](auto& member) { member.reset(); });
}

// The delay runs from the first change and later changes do not extend it: a change at 100 s sets
// the deadline to 110 s, and another at 105 s returns early, to be covered by the same save.
// Without this, a steadily moving slider could put off the save forever. Values written while the
// configuration loads arm nothing, so loading does not cause a save of what was just read.
void TCASTraffic::scheduleAutosave()
{
    if (loadingConfig || autosavePending) return;
    autosaveDeadline = simTimeSec + 10.0f;
    autosavePending = true;
}

void TCASTraffic::onCslCustomPathChanged()
{
    // scheduleAutosave makes the same check, but it is needed here as well, because a path set by
    // loading must not request a scan from this callback either.
    if (loadingConfig) return;
    scheduleAutosave();
    // A new folder is searched in the next frame, whether or not a save was already pending. A
    // scan of a large tree takes seconds, so a write of the folder already searched (the same
    // path, or another spelling of it) searches nothing.
    if (cslRescanRequestedRef && NormalFolder(cslCustomPathRef->get()) != scannedCustomCslFolder) {
        // Only the flag is raised, so whoever writes the path does not wait for the scan. The
        // comparison works on the normalised folder, as scannedCustomCslFolder would otherwise
        // differ from a mere respelling of the same path.
        cslRescanRequestedRef->set(1);
    }
}
