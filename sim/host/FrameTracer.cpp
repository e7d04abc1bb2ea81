#include "FrameTracer.h"

#include "xplm/Simulator.h"

#include "XPLMDataAccess.h"

#include <stdexcept>

namespace xpsim {

FrameTracer::FrameTracer(Simulator& sim, const std::filesystem::path& file, const std::vector<std::string>& datarefs)
    : sim_(sim), writer_(file) {
    for (const std::string& name : datarefs) {
        XPLMDataRef ref = XPLMFindDataRef(name.c_str());
        if (ref == nullptr) throw std::runtime_error("--trace-dataref: no dataref " + name);
        datarefs_.push_back({name, ref});
    }
}

TraceValue FrameTracer::read(const Traced& traced) const {
    const XPLMDataTypeID types = XPLMGetDataRefTypes(traced.ref);
    if (types & xplmType_Double) return XPLMGetDatad(traced.ref);
    if (types & xplmType_Float) return static_cast<double>(XPLMGetDataf(traced.ref));
    if (types & xplmType_Int) return static_cast<double>(XPLMGetDatai(traced.ref));
    if (types & (xplmType_FloatArray | xplmType_IntArray)) {
        std::vector<double> values;
        if (types & xplmType_FloatArray) {
            std::vector<float> raw(static_cast<std::size_t>(std::max(0, XPLMGetDatavf(traced.ref, nullptr, 0, 0))));
            raw.resize(static_cast<std::size_t>(
                std::max(0, XPLMGetDatavf(traced.ref, raw.data(), 0, static_cast<int>(raw.size())))));
            values.assign(raw.begin(), raw.end());
        } else {
            std::vector<int> raw(static_cast<std::size_t>(std::max(0, XPLMGetDatavi(traced.ref, nullptr, 0, 0))));
            raw.resize(static_cast<std::size_t>(
                std::max(0, XPLMGetDatavi(traced.ref, raw.data(), 0, static_cast<int>(raw.size())))));
            values.assign(raw.begin(), raw.end());
        }
        return values;
    }
    if (types & xplmType_Data) {
        std::string bytes(static_cast<std::size_t>(std::max(0, XPLMGetDatab(traced.ref, nullptr, 0, 0))), '\0');
        bytes.resize(static_cast<std::size_t>(
            std::max(0, XPLMGetDatab(traced.ref, bytes.data(), 0, static_cast<int>(bytes.size())))));
        if (const auto nul = bytes.find('\0'); nul != std::string::npos) bytes.resize(nul);
        return bytes;
    }
    return 0.0;  // the dataref went away
}

void FrameTracer::write(double t, const TraceOwn& own, const std::vector<TcasTargetReport>& targets,
                        const TcasModel& tcas) {
    TraceFrame frame;
    frame.t = t;
    frame.own = own;
    frame.tcasAlert = sim_.simData().tcasAlert;
    for (const TcasTargetReport& target : targets) {
        const GeoPoint world = sim_.simData().targetWorld(target.slot);
        frame.targets.push_back({target.slot, target.modeS, target.ssrMode, world.lat, world.lon, world.altM,
                                 target.position});
    }
    for (const TcasAdvisory& advisory : tcas.advisories())
        if (advisory.level != AdvisoryLevel::None) frame.advisories.push_back({advisory.modeS, advisory.level});
    for (const Traced& traced : datarefs_) frame.datarefs.push_back({traced.name, read(traced)});
    writer_.write(frame);
}

}  // namespace xpsim
