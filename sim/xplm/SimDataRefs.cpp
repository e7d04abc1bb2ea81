/*
 * Publishes the simulator's own values by giving the registry small accessor functions and a
 * refcon that points into this object. Scalars use the address of the field itself, arrays a
 * channel record that pairs this object with the storage. A plug-in's write to a target array
 * passes through WriteTargets, which asks acceptsTargetWrite about the caller and stamps every
 * slot it touches through markTargetWritten. activeTargetSlots later combines these stamps with
 * the override state to decide which slots count. Since the refcons are raw pointers, the object
 * must stay at one address while its datarefs are published.
 */
#include "SimDataRefs.h"

#include "Simulator.h"

#include <algorithm>
#include <cstring>

namespace xpsim {
namespace {

// Far enough below any real frame number that an untouched slot looks stale. In frame 3 its age is
// 1000003, well above kStaleFrames, whereas a default of 0 would give an age of 3 and pass as
// fresh.
constexpr int kNeverWritten = -1000000;

// Array reads as X-Plane's own arrays answer them: a null buffer asks for the size.
template <class T>
int ReadArray(const T* values, int size, T* out, int offset, int max) {
    if (out == nullptr) return size;
    if (offset < 0 || offset >= size || max <= 0) return 0;
    // A request past the end is cut, not refused: with size 64, offset 60 and max 10 the count is
    // min(4, 10) = 4, which is also what the caller gets back.
    const int count = std::min(size - offset, max);
    std::copy_n(values + offset, count, out);
    return count;
}

// Writes to the target arrays; elementsPerSlot is 8 for the byte arrays.
template <class T>
void WriteTargets(SimDataRefs& sim, T* values, int size, int elementsPerSlot, const T* in, int offset, int count) {
    // A refused write ends here without telling the caller. acceptsTargetWrite stands last because
    // it may log an order error, so a call turned down for its arguments never gets that far.
    if (in == nullptr || offset < 0 || count <= 0 || offset >= size || !sim.acceptsTargetWrite()) return;
    const int end = std::min(size, offset + count);
    for (int i = offset; i < end; ++i) {
        // Turns an element index into a slot index. With 8 bytes per slot, byte 17 belongs to slot
        // 2, while bytes 0 to 7 belong to slot 0.
        const int slot = i / elementsPerSlot;
        if (slot == 0) continue;  // the user's aircraft belongs to the simulator
        // Skipped elements still use up their input: with offset 0 and count 3 in an int array,
        // in[0] is dropped and in[1] lands in slot 1.
        values[i] = in[i - offset];
        // The stamp is per slot, not per array, so writing one position value also keeps the
        // slot's mode-S id and texts fresh.
        sim.markTargetWritten(slot);
    }
}

}  // namespace

// Left at zero, the two arrays would claim that plug-in 0, the simulator, wrote each slot in frame
// 0.
TcasTargetTable::TcasTargetTable() {
    lastWriteFrame.fill(kNeverWritten);
    lastWriter.fill(kNoPluginId);
}

// Keeps references only, so the five objects passed in have to outlive this one.
SimDataRefs::SimDataRefs(DataRefRegistry& registry, PluginRegistry& plugins, const PlanesLock& planes,
                         const FrameClock& clock, const LocalFrame& frame)
    : registry_(registry), plugins_(plugins), planes_(planes), clock_(clock), frame_(frame) {
    const std::string pos = "sim/flightmodel/position/";
    publishDouble(pos + "local_x", own.localX);
    publishDouble(pos + "local_y", own.localY);
    publishDouble(pos + "local_z", own.localZ);
    publishDouble(pos + "latitude", own.latitude);
    publishDouble(pos + "longitude", own.longitude);
    publishDouble(pos + "elevation", own.elevation);
    publishFloat(pos + "true_psi", own.truePsi);
    publishFloat(pos + "psi", own.psi);
    publishFloat(pos + "hpath", own.hpath);
    publishFloat(pos + "groundspeed", own.groundspeed);
    publishFloat(pos + "true_airspeed", own.trueAirspeed);
    publishFloat(pos + "vh_ind", own.vhInd);
    publishFloat(pos + "y_agl", own.yAgl);
    publishFloat(pos + "theta", own.theta);
    publishFloat(pos + "phi", own.phi);
    publishFloat(pos + "true_theta", own.trueTheta);
    publishFloat(pos + "true_phi", own.truePhi);
    publishFloat(pos + "local_vx", own.localVx);
    publishFloat(pos + "local_vy", own.localVy);
    publishFloat(pos + "local_vz", own.localVz);

    DataRefAccessors time;
    // The clock is asked at each read, so nothing has to be refreshed per frame. Both names below
    // share this accessor and give the same number.
    time.readFloat = [](void* r) { return static_cast<float>(static_cast<SimDataRefs*>(r)->clock_.now()); };
    publish("sim/time/total_running_time_sec", xplmType_Float, false, time, this);
    publish("sim/time/total_flight_time_sec", xplmType_Float, false, time, this);
    DataRefAccessors period;
    period.readFloat = [](void* r) { return static_cast<float>(static_cast<SimDataRefs*>(r)->clock_.step()); };
    publish("sim/time/framerate_period", xplmType_Float, false, period, this);

    publishInt("sim/cockpit2/tcas/indicators/tcas_alert", tcasAlert, false);
    // The index ties a name to its element of failures, so reordering kFailureNames changes what
    // each element means. These writes do not check the caller, unlike the override below.
    for (std::size_t i = 0; i < kFailureNames.size(); ++i)
        publishInt(std::string("sim/operation/failures/") + kFailureNames[i], failures[i], true);

    DataRefAccessors overrideTcas;
    // Reads give the effective state, not the stored value: a written 7 reads as 1, and as 0 once
    // another plug-in holds the planes.
    overrideTcas.readInt = [](void* r) { return static_cast<SimDataRefs*>(r)->overrideActive() ? 1 : 0; };
    overrideTcas.writeInt = [](void* r, int value) {
        auto* self = static_cast<SimDataRefs*>(r);
        const PluginId writer = self->plugins_.current();
        if (writer != self->planes_.holder()) return;  // only the planes holder may override
        self->overrideValue_ = value;
        // overrideActive compares this id with the present holder, so a value left by one plug-in
        // has no effect for the next holder.
        self->overrideSetter_ = writer;
    };
    publish("sim/operation/override/override_TCAS", xplmType_Int, true, overrideTcas, this);

    publishTargets();
}

void SimDataRefs::publish(std::string_view name, XPLMDataTypeID types, bool writable,
                          const DataRefAccessors& accessors, void* refcon) {
    // Only names the registry accepted enter names_, and unpublish uses that list to recognise the
    // simulator's own datarefs.
    if (registry_.add(kXPlaneId, name, types, writable, accessors, refcon, refcon) != nullptr)
        names_.emplace_back(name);
}

void SimDataRefs::publishDouble(std::string_view name, double& field) {
    // As X-Plane's own double datarefs, these can be read as floats too.
    DataRefAccessors a;
    // The float form loses precision: near 120 degrees neighbouring floats lie about 0.0000076
    // degrees apart. Exact positions need the double form.
    a.readFloat = [](void* r) { return static_cast<float>(*static_cast<double*>(r)); };
    a.readDouble = [](void* r) { return *static_cast<double*>(r); };
    publish(name, xplmType_Float | xplmType_Double, false, a, &field);
}

void SimDataRefs::publishFloat(std::string_view name, float& field) {
    DataRefAccessors a;
    a.readFloat = [](void* r) { return *static_cast<float*>(r); };
    publish(name, xplmType_Float, false, a, &field);
}

void SimDataRefs::publishInt(std::string_view name, int& field, bool writable) {
    DataRefAccessors a;
    a.readInt = [](void* r) { return *static_cast<int*>(r); };
    if (writable) a.writeInt = [](void* r, int value) { *static_cast<int*>(r) = value; };
    publish(name, xplmType_Int, writable, a, &field);
}

// Three accessor sets serve all the writable arrays, and the channel in the refcon says which
// array is meant. Its void pointer carries no type, so each array must be published with the set
// for its own element type; the casts would otherwise misread the storage.
void SimDataRefs::publishTargets() {
    constexpr int kSlots = TcasTargetTable::kSlots;
    // 64 slots of 8 bytes make 512. Offsets into the text datarefs count bytes, so the text of
    // slot 3 starts at 24.
    constexpr int kBytes = kSlots * TcasTargetTable::kTextBytes;
    const std::string base = "sim/cockpit2/tcas/targets/";

    DataRefAccessors ints;
    ints.readIntArray = [](void* r, int* out, int offset, int max) {
        return ReadArray(static_cast<const int*>(static_cast<ArrayChannel*>(r)->values), kSlots, out, offset, max);
    };
    ints.writeIntArray = [](void* r, int* in, int offset, int count) {
        auto* c = static_cast<ArrayChannel*>(r);
        WriteTargets(*c->sim, static_cast<int*>(c->values), kSlots, 1, in, offset, count);
    };
    DataRefAccessors bytes;
    bytes.readData = [](void* r, void* out, int offset, int max) {
        return ReadArray(static_cast<const char*>(static_cast<ArrayChannel*>(r)->values), kBytes,
                         static_cast<char*>(out), offset, max);
    };
    bytes.writeData = [](void* r, void* in, int offset, int count) {
        auto* c = static_cast<ArrayChannel*>(r);
        WriteTargets(*c->sim, static_cast<char*>(c->values), kBytes, TcasTargetTable::kTextBytes,
                     static_cast<const char*>(in), offset, count);
    };
    DataRefAccessors floats;
    floats.readFloatArray = [](void* r, float* out, int offset, int max) {
        return ReadArray(static_cast<const float*>(static_cast<ArrayChannel*>(r)->values), kSlots, out, offset, max);
    };
    floats.writeFloatArray = [](void* r, float* in, int offset, int count) {
        auto* c = static_cast<ArrayChannel*>(r);
        WriteTargets(*c->sim, static_cast<float*>(c->values), kSlots, 1, in, offset, count);
    };

    std::size_t n = 0;
    // Hands out the elements of arrays_ in turn. Their addresses serve as refcons, which a growing
    // vector would invalidate. The array has 4 + 9 = 13 places, one for each call below, so a
    // further target array needs a larger arrays_.
    auto channel = [&](void* values) {
        arrays_[n] = ArrayChannel{this, values};
        return &arrays_[n++];
    };
    publish(base + "modeS_id", xplmType_IntArray, true, ints, channel(targets.modeS.data()));
    publish(base + "ssr_mode", xplmType_IntArray, true, ints, channel(targets.ssrMode.data()));
    publish(base + "flight_id", xplmType_Data, true, bytes, channel(targets.flightId.data()));
    publish(base + "icao_type", xplmType_Data, true, bytes, channel(targets.icaoType.data()));
    // Must keep the order of the Position enum, because the same i picks the name and the array.
    static constexpr const char* kPositionNames[] = {"x", "y", "z", "vx", "vy", "vz", "psi", "the", "phi"};
    for (int i = 0; i < TcasTargetTable::kPositionCount; ++i)
        publish(base + "position/" + kPositionNames[i], xplmType_FloatArray, true, floats,
                channel(targets.position[static_cast<std::size_t>(i)].data()));

    // lat/lon/ele follow from x/y/z at every read, so they always agree with them.
    DataRefAccessors derived;
    derived.readFloatArray = [](void* r, float* out, int offset, int max) {
        auto* c = static_cast<DerivedChannel*>(r);
        if (out == nullptr) return kSlots;
        if (offset < 0 || offset >= kSlots || max <= 0) return 0;
        const int count = std::min(kSlots - offset, max);
        for (int k = 0; k < count; ++k) {
            // Each element costs a full conversion even though one component is used, so reading
            // lat, lon and ele for 64 slots makes 192 conversions.
            const GeoPoint world = c->sim->targetWorld(offset + k);
            out[k] = static_cast<float>(c->component == 0 ? world.lat : c->component == 1 ? world.lon : world.altM);
        }
        return count;
    };
    static constexpr const char* kDerivedNames[] = {"lat", "lon", "ele"};
    for (int i = 0; i < 3; ++i) {
        // The component number is also the index into kDerivedNames, and the accessor's choice of
        // lat, lon or altitude relies on that order.
        derived_[static_cast<std::size_t>(i)] = DerivedChannel{this, i};
        publish(base + "position/" + kDerivedNames[i], xplmType_FloatArray, false, derived,
                &derived_[static_cast<std::size_t>(i)]);
    }
}

bool SimDataRefs::unpublish(std::string_view name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    DataRefRecord* record = registry_.find(name);
    // The owner test keeps a plug-in's dataref of the same name from being killed. A second call
    // for the same name returns false, since the first removed it from names_.
    if (it == names_.end() || record == nullptr || record->owner != kXPlaneId) return false;
    registry_.kill(record);
    names_.erase(it);
    return true;
}

bool SimDataRefs::overrideActive() const {
    // The kNoPluginId test keeps an unset setter from matching a holder that is kNoPluginId as
    // well.
    return overrideValue_ != 0 && overrideSetter_ != kNoPluginId && overrideSetter_ == planes_.holder();
}

std::vector<int> SimDataRefs::activeTargetSlots() const {
    std::vector<int> slots;
    if (!overrideActive()) return slots;
    const PluginId holder = planes_.holder();
    for (int slot = 1; slot < TcasTargetTable::kSlots; ++slot) {
        // A slot written in frame 100 still counts in frame 105, where the age is 5, and drops out
        // in 106. The writer test also rejects recent slots that a former holder filled.
        const auto s = static_cast<std::size_t>(slot);
        // Mode-S id 0 is an empty slot: the kit zeroes a slot when its aircraft goes.
        if (targets.lastWriter[s] == holder && targets.modeS[s] != 0 &&
            clock_.frame() - targets.lastWriteFrame[s] <= TcasTargetTable::kStaleFrames)
            slots.push_back(slot);
    }
    return slots;
}

// The slot must lie within 0 to 63; the derived accessor ensures this by cutting its count first.
GeoPoint SimDataRefs::targetWorld(int slot) const {
    const auto s = static_cast<std::size_t>(slot);
    const auto& p = targets.position;
    return frame_.localToWorld(Vec3{p[TcasTargetTable::X][s], p[TcasTargetTable::Y][s], p[TcasTargetTable::Z][s]});
}

// Holding the planes alone decides the result, and the order check affects just the log. Data
// written before the override is set is therefore stored, but activeTargetSlots stays empty until
// the override is active.
bool SimDataRefs::acceptsTargetWrite() const {
    const PluginId writer = plugins_.current();
    const bool holder = writer != kNoPluginId && writer == planes_.holder();
    if (holder && (!overrideActive() || !planes_.activeCountSet()) && planes_.noteOrderFault())
        Simulator::instance().logLine("error: " + plugins_.describe(writer) +
                                      " writes TCAS targets before setting override_TCAS and the active aircraft count");
    return holder;
}

// Runs once per element, so eight times for a full text slot. Repeats within one write store the
// same frame and plug-in again.
void SimDataRefs::markTargetWritten(int slot) {
    const auto s = static_cast<std::size_t>(slot);
    targets.lastWriteFrame[s] = clock_.frame();
    targets.lastWriter[s] = plugins_.current();
}

}  // namespace xpsim
