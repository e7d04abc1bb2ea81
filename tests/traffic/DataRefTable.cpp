/*
 * Builds the table of datarefs the engine is expected to publish, each with its initial value,
 * whether clients may write it and whether a write arms the autosave. Three small helpers set the
 * two flags, so a row states only its kind, name and value. The table is built at the first call
 * of PublishedRows and shared from then on. The kind of value held in a row also decides its
 * X-Plane type, which TypeBitOf looks up.
 */
#include "DataRefTable.h"

namespace {

// Array datarefs have eight elements, one for each intruder, so the initial value is repeated
// eight times.
std::vector<int> Ints(int value) { return std::vector<int>(8, value); }
std::vector<float> Floats(float value) { return std::vector<float>(8, value); }
// For settings in which only the first intruder starts with a value: 20.0f gives 20, 0, 0, 0, 0,
// 0, 0, 0.
std::vector<float> FirstThenZeros(float first)
{
    std::vector<float> values(8, 0.0f);
    values[0] = first;
    return values;
}

// A setting is writable and is saved, so a write arms the autosave.
PublishedRow Setting(std::string name, client::Value initial) { return {std::move(name), std::move(initial), true, true}; }
// A request is writable too, but it asks for an action or switches a debug aid and must not cause
// a save.
PublishedRow Request(std::string name, client::Value initial) { return {std::move(name), std::move(initial), true, false}; }
// A status value can only be read by clients, so it cannot arm anything.
PublishedRow Status(std::string name, client::Value initial) { return {std::move(name), std::move(initial), false, false}; }

std::vector<PublishedRow> BuildRows()
{
    // The C++ type of the initial value fixes the expected dataref type: 1 makes an int dataref,
    // 1500.0f a float one. Writing 1500 instead would make the type check fail.
    std::vector<PublishedRow> rows = {
        Setting("quorl/config/num_targets", 1),
        Setting("quorl/config/ra_rate_fpm", 1500.0f),
        Setting("quorl/config/auto_regenerate", 1),
        Setting("quorl/config/window_visible", 0),
        Setting("quorl/config/enabled", Ints(0)),
        Setting("quorl/config/distance_nm", FirstThenZeros(20.0f)),
        Setting("quorl/config/bearing_deg", FirstThenZeros(90.0f)),
        Setting("quorl/config/altitude_offset_ft", Floats(0.0f)),
        Setting("quorl/config/speed_kt", FirstThenZeros(300.0f)),
        Setting("quorl/config/ra_reaction_enabled", Ints(0)),
        Setting("quorl/config/ta_to_ra_extend_sec", Floats(0.0f)),
        Setting("quorl/config/ta_only", Ints(0)),
        Setting("quorl/config/lateral_offset_dir_deg", Floats(0.0f)),
        Setting("quorl/config/lateral_offset_ft", Floats(0.0f)),
        Setting("quorl/config/collision_detection_enabled", Ints(1)),
        Setting("quorl/config/reposition_requested", Ints(0)),
    };
    // Names count from 1, unlike array elements: the first intruder is quorl/intruder/1/icao_type
    // and the last has number 8. The loop adds 16 rows.
    for (int n = 1; n <= 8; ++n) {
        rows.push_back(Setting("quorl/intruder/" + std::to_string(n) + "/icao_type", std::string("A320")));
        rows.push_back(Setting("quorl/intruder/" + std::to_string(n) + "/airline", std::string()));
    }
    const std::vector<PublishedRow> rest = {
        Setting("quorl/config/fighter/enabled", 0),
        Setting("quorl/config/fighter/position_dir_deg", 315.0f),
        Setting("quorl/config/fighter/position_distance_ft", 500.0f),
        Setting("quorl/config/fighter/altitude_offset_ft", 50.0f),
        Setting("quorl/config/fighter/reposition_requested", 0),
        Setting("quorl/config/fighter/rock_wings_requested", 0),
        Setting("quorl/fighter/icao_type", std::string("A320")),
        Setting("quorl/fighter/airline", std::string()),
        Setting("quorl/config/csl_custom_path", std::string()),
        Status("quorl/status/range_nm", Floats(-1.0f)),
        Status("quorl/status/vertical_sep_ft", Floats(0.0f)),
        Status("quorl/status/time_to_cpa_sec", Floats(-1.0f)),
        Status("quorl/status/ra_active", Ints(0)),
        Status("quorl/status/ra_sense", Ints(0)),
        Status("quorl/status/ta_only_fleeing", Ints(0)),
        Status("quorl/status/unreachable_countdown_sec", Floats(-1.0f)),
        Status("quorl/status/xp_tcas_alert", 0),
        Status("quorl/status/fighter/active", 0),
        Status("quorl/status/fighter/range_nm", -1.0f),
        Status("quorl/status/fighter/vertical_sep_ft", 0.0f),
        Status("quorl/status/fighter/time_to_cpa_sec", -1.0f),
        Status("quorl/status/fighter/phase", 0),
        Status("quorl/status/fighter/heading_deg", 0.0f),
        Status("quorl/status/fighter/speed_kt", 0.0f),
        Status("quorl/status/fighter/latitude_deg", 0.0f),
        Status("quorl/status/fighter/longitude_deg", 0.0f),
        Status("quorl/status/fighter/altitude_ft", 0.0f),
        Status("quorl/status/fighter/roll_deg", 0.0f),
        Status("quorl/status/fighter/vertical_speed_fpm", 0.0f),
        Status("quorl/status/latitude_deg", Floats(0.0f)),
        Status("quorl/status/longitude_deg", Floats(0.0f)),
        Status("quorl/status/altitude_ft", Floats(0.0f)),
        Status("quorl/status/vertical_speed_fpm", Floats(0.0f)),
        Status("quorl/status/heading_deg", Floats(0.0f)),
        Status("quorl/status/ground_speed_kt", Floats(0.0f)),
        Status("quorl/status/roll_deg", Floats(0.0f)),
        Status("quorl/status/csl_path", std::string()),
        Status("quorl/status/tcas_blocked_by", std::string()),
        Request("quorl/config/csl_rescan_requested", 0),
        Request("quorl/debug/fighter_ignore_ground_gate", 0),
        // 100 m in feet, single precision.
        Status("quorl/status/collision_horizontal_ft", 328.083984375f),
        Status("quorl/status/collision_vertical_ft", 100.0f),
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

}  // namespace

const std::vector<PublishedRow>& PublishedRows()
{
    // Built once and kept until the program ends, so the returned reference stays valid and each
    // caller sees the same rows.
    static const std::vector<PublishedRow> rows = BuildRows();
    return rows;
}

XPLMDataTypeID TypeBitOf(const client::Value& value)
{
    // The order must match the order of the alternatives in client::Value, because the index of
    // the held alternative picks the entry: an int has index 0 and gives xplmType_Int. Another
    // alternative without an entry here would read past the end of the array.
    constexpr XPLMDataTypeID kBits[] = {xplmType_Int, xplmType_Float, xplmType_IntArray, xplmType_FloatArray,
                                        xplmType_Data};
    return kBits[value.index()];
}
