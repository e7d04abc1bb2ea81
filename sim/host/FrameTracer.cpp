/*
 * Gathers the state of a finished frame from the simulator, the TCAS model and the chosen datarefs
 * into one TraceFrame and hands it to the writer. Log text arrives separately, in pieces of any
 * length, and waits in a buffer until a frame is written.
 */
#include "FrameTracer.h"

#include "DatarefReading.h"

#include "xplm/Simulator.h"

#include "XPLMDataAccess.h"

#include <stdexcept>

namespace xpsim {

FrameTracer::FrameTracer(Simulator& sim, const std::filesystem::path& file, const std::vector<std::string>& datarefs)
    : sim_(sim), writer_(file) {
    for (const std::string& name : datarefs) {
        // Looked up once and kept for the run, so a plug-in's dataref must be registered before
        // the tracer is made.
        XPLMDataRef ref = XPLMFindDataRef(name.c_str());
        if (ref == nullptr) throw std::runtime_error("--trace-dataref: no dataref " + name);
        datarefs_.push_back({name, ref});
    }
}

void FrameTracer::addLog(std::string_view text) { pendingLog_.append(text); }

void FrameTracer::write(double t, const TraceOwn& own, const std::vector<TcasTargetReport>& targets,
                        const TcasModel& tcas) {
    TraceFrame frame;
    frame.t = t;
    frame.own = own;
    frame.tcasAlert = sim_.simData().tcasAlert;
    const auto& angles = sim_.simData().targets.position;
    for (const TcasTargetReport& target : targets) {
        // World position and angles come from the simulator's tables by slot, the other fields
        // from the report.
        const GeoPoint world = sim_.simData().targetWorld(target.slot);
        const auto s = static_cast<std::size_t>(target.slot);
        frame.targets.push_back({target.slot, target.modeS, target.ssrMode, world.lat, world.lon, world.altM,
                                 target.position, angles[TcasTargetTable::Psi][s], angles[TcasTargetTable::The][s],
                                 angles[TcasTargetTable::Phi][s]});
    }
    for (const TcasAdvisory& advisory : tcas.advisories()) frame.advisories.push_back({advisory.modeS, advisory.level});
    for (const InstanceRecord* instance : sim_.objects().liveInstances()) {
        if (!instance->positioned) continue;  // not drawn before its first position
        const XPLMDrawInfo_t& p = instance->pose;
        frame.instances.push_back({instance->object->file.string(), p.x, p.y, p.z, p.heading, p.pitch, p.roll,
                                   std::vector<double>(instance->values.begin(), instance->values.end())});
    }
    for (const Traced& traced : datarefs_) frame.datarefs.push_back({traced.name, ReadDataref(traced.ref)});
    // A line still without its line feed waits for the frame in which it is finished.
    std::size_t start = 0;
    // With "a\nb\nc" pending, "a" and "b" go into the frame, start ends at 4, and the erase below
    // leaves "c" for a later one.
    for (std::size_t end; (end = pendingLog_.find('\n', start)) != std::string::npos; start = end + 1)
        frame.log.push_back(pendingLog_.substr(start, end - start));
    pendingLog_.erase(0, start);
    writer_.write(frame);
}

}  // namespace xpsim
