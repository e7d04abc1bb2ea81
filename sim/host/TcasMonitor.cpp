#include "TcasMonitor.h"

#include "xplm/Simulator.h"

#include <cstdio>

namespace xpsim {

TcasMonitor::TcasMonitor(Simulator& sim, Say say) : sim_(sim), say_(std::move(say)) {}

void TcasMonitor::update(double t, const TcasOwnState& own) {
    const SimDataRefs& data = sim_.simData();
    const auto& table = data.targets;
    targets_.clear();
    for (int slot : data.activeTargetSlots()) {
        const auto s = static_cast<std::size_t>(slot);
        targets_.push_back({slot, table.modeS[s], table.ssrMode[s],
                            Vec3{table.position[TcasTargetTable::X][s], table.position[TcasTargetTable::Y][s],
                                 table.position[TcasTargetTable::Z][s]}});
    }
    for (const TcasEvent& event : model_.update(t, own, targets_)) {
        if (event.start) ++(event.kind == AdvisoryLevel::RA ? raCount_ : taCount_);
        say_(DescribeTcasEvent(event));
    }
    sim_.simData().tcasAlert = model_.alertActive() ? 1 : 0;
}

void TcasMonitor::remap(const LocalFrame& from, const LocalFrame& to) {
    model_.remapPositions([&](const Vec3& p) { return to.worldToLocal(from.localToWorld(p)); });
}

std::string DescribeTcasEvent(const TcasEvent& event) {
    char line[96];
    std::snprintf(line, sizeof line, "TCAS: %s %s modeS=%06X t=%.2f", std::string(ToString(event.kind)).c_str(),
                  event.start ? "start" : "end", static_cast<unsigned>(event.modeS) & 0xFFFFFFu, event.t);
    return line;
}

}  // namespace xpsim
