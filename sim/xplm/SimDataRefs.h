// The datarefs the simulator itself publishes, with X-Plane's names, types and units:
// own aircraft, time, TCAS alert, TCAS targets and their override, failures.
#pragma once

#include "Clock.h"
#include "DataRefs.h"
#include "Planes.h"
#include "Plugins.h"

#include "model/LocalFrame.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace xpsim {

// X-Plane units: metres, degrees, m/s.
struct OwnAircraftValues {
    double localX = 0.0, localY = 0.0, localZ = 0.0;
    double latitude = 0.0, longitude = 0.0, elevation = 0.0;  // elevation: metres MSL
    float truePsi = 0.0f, psi = 0.0f, hpath = 0.0f;
    float groundspeed = 0.0f, trueAirspeed = 0.0f, vhInd = 0.0f;  // vh_ind: vertical speed
    float yAgl = 0.0f;
    float theta = 0.0f, phi = 0.0f, trueTheta = 0.0f, truePhi = 0.0f;
    float localVx = 0.0f, localVy = 0.0f, localVz = 0.0f;
};

// sim/cockpit2/tcas/targets/...: 64 slots, slot 0 the user's aircraft (written by the
// simulator). Plug-in writes count only from the planes holder and never for slot 0.
struct TcasTargetTable {
    static constexpr int kSlots = 64;
    static constexpr int kTextBytes = 8;  // flight_id and icao_type, per slot
    // A slot not written for this many frames no longer counts as a target; one whose
    // mode-S id is 0 never does.
    static constexpr int kStaleFrames = 5;

    enum Position { X, Y, Z, VX, VY, VZ, Psi, The, Phi, kPositionCount };

    std::array<int, kSlots> modeS{};
    std::array<int, kSlots> ssrMode{};
    std::array<char, kSlots * kTextBytes> flightId{};
    std::array<char, kSlots * kTextBytes> icaoType{};
    std::array<std::array<float, kSlots>, kPositionCount> position{};

    std::array<int, kSlots> lastWriteFrame{};
    std::array<PluginId, kSlots> lastWriter{};

    TcasTargetTable();
};

class SimDataRefs {
public:
    static constexpr std::array<const char*, 20> kFailureNames = {
        "rel_wing1L", "rel_wing1R", "rel_wing2L", "rel_wing2R", "rel_wing3L", "rel_wing3R", "rel_wing4L",
        "rel_wing4R", "rel_engsep0", "rel_engsep1", "rel_engsep2", "rel_engsep3", "rel_engsep4",
        "rel_engsep5", "rel_engsep6", "rel_engsep7", "rel_hstbL", "rel_hstbR", "rel_vstb1", "rel_vstb2"};

    SimDataRefs(DataRefRegistry& registry, PluginRegistry& plugins, const PlanesLock& planes,
                const FrameClock& clock, const LocalFrame& frame);
    SimDataRefs(const SimDataRefs&) = delete;
    SimDataRefs& operator=(const SimDataRefs&) = delete;

    // Unpublishes one of the simulator's datarefs (to test a plug-in without it).
    // False when the name is not one of them.
    bool unpublish(std::string_view name);
    std::vector<std::string> names() const { return names_; }

    OwnAircraftValues own;
    int tcasAlert = 0;
    std::array<int, 20> failures{};
    TcasTargetTable targets;

    // override_TCAS as it stands: set to 1 by the current planes holder. It lapses
    // when the planes change hands.
    bool overrideActive() const;
    // Slots 1..63 holding a target while the override is active: written by the holder
    // within the last kStaleFrames frames, with a mode-S id other than 0.
    std::vector<int> activeTargetSlots() const;
    // World position of a slot, derived from its local x/y/z.
    GeoPoint targetWorld(int slot) const;
    // Called by the accessors of the target arrays.
    bool acceptsTargetWrite() const;
    void markTargetWritten(int slot);

private:
    struct ArrayChannel {
        SimDataRefs* sim;
        void* values;
    };
    struct DerivedChannel {
        SimDataRefs* sim;
        int component;  // 0 lat, 1 lon, 2 ele
    };

    void publish(std::string_view name, XPLMDataTypeID types, bool writable, const DataRefAccessors& accessors,
                 void* refcon);
    void publishDouble(std::string_view name, double& field);
    void publishFloat(std::string_view name, float& field);
    void publishInt(std::string_view name, int& field, bool writable);
    void publishTargets();

    DataRefRegistry& registry_;
    PluginRegistry& plugins_;
    const PlanesLock& planes_;
    const FrameClock& clock_;
    const LocalFrame& frame_;
    std::vector<std::string> names_;

    int overrideValue_ = 0;
    PluginId overrideSetter_ = kNoPluginId;
    std::array<ArrayChannel, 4 + TcasTargetTable::kPositionCount> arrays_{};
    std::array<DerivedChannel, 3> derived_{};
};

}  // namespace xpsim
