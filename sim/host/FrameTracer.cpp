/*
 * Collects the state of a frame and hands it to a TraceWriter. The constructor looks the datarefs
 * up once and keeps their handles; write() then reads them anew for each frame, together with the
 * simulator's targets and instances and the TCAS advisories. Log text arrives between frames
 * through addLog and waits in pendingLog_ until write() takes its complete lines.
 */
#include "FrameTracer.h"

#include "xplm/Simulator.h"

#include "XPLMDataAccess.h"

#include <algorithm>
#include <stdexcept>

namespace xpsim {
namespace {

// The whole array: a null buffer asks for the size, then one read fills it.
template <class T, class Get>
std::vector<T> ReadAll(XPLMDataRef ref, Get get) {
    // A negative count would turn into a huge size, hence the max with 0.
    std::vector<T> values(static_cast<std::size_t>(std::max(0, get(ref, nullptr, 0, 0))));
    // The second read may deliver less than the size promised: if 64 were announced and 60 came,
    // 60 values remain.
    values.resize(static_cast<std::size_t>(std::max(0, get(ref, values.data(), 0, static_cast<int>(values.size())))));
    return values;
}

}  // namespace

FrameTracer::FrameTracer(Simulator& sim, const std::filesystem::path& file, const std::vector<std::string>& datarefs)
    : sim_(sim), writer_(file) {
    for (const std::string& name : datarefs) {
        XPLMDataRef ref = XPLMFindDataRef(name.c_str());
        if (ref == nullptr) throw std::runtime_error("--trace-dataref: no dataref " + name);
        datarefs_.push_back({name, ref});
    }
}

// The types are a bit mask and may name several, so the order of the tests decides: a dataref
// readable as double and as float is read as double, at full precision. Numbers of the other types
// are widened to double.
TraceValue FrameTracer::read(const Traced& traced) const {
    const XPLMDataTypeID types = XPLMGetDataRefTypes(traced.ref);
    if (types & xplmType_Double) return XPLMGetDatad(traced.ref);
    if (types & xplmType_Float) return static_cast<double>(XPLMGetDataf(traced.ref));
    if (types & xplmType_Int) return static_cast<double>(XPLMGetDatai(traced.ref));
    if (types & xplmType_FloatArray) {
        const std::vector<float> values = ReadAll<float>(traced.ref, XPLMGetDatavf);
        return std::vector<double>(values.begin(), values.end());
    }
    if (types & xplmType_IntArray) {
        const std::vector<int> values = ReadAll<int>(traced.ref, XPLMGetDatavi);
        return std::vector<double>(values.begin(), values.end());
    }
    if (types & xplmType_Data) {
        const std::vector<char> bytes = ReadAll<char>(traced.ref, XPLMGetDatab);
        // Text ends at its first null byte; without one all the bytes are kept.
        return std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), '\0'));
    }
    return 0.0;  // the dataref went away
}

void FrameTracer::addLog(std::string_view text) { pendingLog_.append(text); }

void FrameTracer::write(double t, const TraceOwn& own, const std::vector<TcasTargetReport>& targets,
                        const TcasModel& tcas) {
    TraceFrame frame;
    frame.t = t;
    frame.own = own;
    frame.tcasAlert = sim_.simData().tcasAlert;
    for (const TcasTargetReport& target : targets) {
        // Latitude, longitude and altitude come from the simulator by slot, the local position
        // from the report.
        const GeoPoint world = sim_.simData().targetWorld(target.slot);
        frame.targets.push_back({target.slot, target.modeS, target.ssrMode, world.lat, world.lon, world.altM,
                                 target.position});
    }
    for (const TcasAdvisory& advisory : tcas.advisories()) frame.advisories.push_back({advisory.modeS, advisory.level});
    for (const InstanceRecord* instance : sim_.objects().liveInstances()) {
        if (!instance->positioned) continue;  // not drawn before its first position
        const XPLMDrawInfo_t& p = instance->pose;
        frame.instances.push_back({instance->object->file.string(), p.x, p.y, p.z, p.heading, p.pitch, p.roll,
                                   std::vector<double>(instance->values.begin(), instance->values.end())});
    }
    for (const Traced& traced : datarefs_) frame.datarefs.push_back({traced.name, read(traced)});
    // A line still without its line feed waits for the frame in which it is finished.
    std::size_t start = 0;
    // With "a\nb\nc" pending, "a" and "b" are pushed and start ends at 4.
    for (std::size_t end; (end = pendingLog_.find('\n', start)) != std::string::npos; start = end + 1)
        frame.log.push_back(pendingLog_.substr(start, end - start));
    // Removes what was pushed, here leaving "c"; with no line feed start is 0 and nothing goes.
    pendingLog_.erase(0, start);
    writer_.write(frame);
}

}  // namespace xpsim
