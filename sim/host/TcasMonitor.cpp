/*
 * Each update() gathers the active target slots into reports, runs them with the own aircraft's
 * state through the threat model, and writes the resulting alert flag back to the simulator's
 * data. Advisory events go to one callback and velocity mismatches to the other.
 */
#include "TcasMonitor.h"

#include "xplm/Simulator.h"

#include <cstdio>

namespace xpsim {

TcasMonitor::TcasMonitor(Simulator& sim, Say say, Say error)
    : sim_(sim), say_(std::move(say)), error_(std::move(error)) {}

void TcasMonitor::update(double t, const TcasOwnState& own) {
    const SimDataRefs& data = sim_.simData();
    const auto& table = data.targets;
    targets_.clear();
    for (int slot : data.activeTargetSlots()) {
        const auto s = static_cast<std::size_t>(slot);
        const auto& p = table.position;
        targets_.push_back({slot, table.modeS[s], table.ssrMode[s],
                            Vec3{p[TcasTargetTable::X][s], p[TcasTargetTable::Y][s], p[TcasTargetTable::Z][s]},
                            Vec3{p[TcasTargetTable::VX][s], p[TcasTargetTable::VY][s], p[TcasTargetTable::VZ][s]}});
    }
    for (const TcasEvent& event : model_.update(t, own, targets_)) {
        // Only starts are counted, so an advisory that starts and ends adds one.
        if (event.start) ++(event.kind == AdvisoryLevel::RA ? raCount_ : taCount_);
        say_(DescribeTcasEvent(event));
    }
    for (const VelocityMismatch& mismatch : model_.velocityMismatches())
        if (mismatched_.insert(mismatch.modeS).second) error_(DescribeVelocityMismatch(mismatch));
    sim_.simData().tcasAlert = model_.alertActive() ? 1 : 0;
}

// Goes through world coordinates, so stored points stay put on the earth. It must run before the
// next update() with positions in the new frame, or the shift of origin would look like target
// movement.
void TcasMonitor::remap(const LocalFrame& from, const LocalFrame& to) {
    model_.remapPositions([&](const Vec3& p) { return to.worldToLocal(from.localToWorld(p)); });
}

std::string DescribeTcasEvent(const TcasEvent& event) {
    char line[96];
    // The mask keeps the low 24 bits, the size of a mode-S address, so the id prints as six hex
    // digits even if higher bits are set.
    std::snprintf(line, sizeof line, "TCAS: %s %s modeS=%06X t=%.2f", std::string(ToString(event.kind)).c_str(),
                  event.start ? "start" : "end", static_cast<unsigned>(event.modeS) & 0xFFFFFFu, event.t);
    return line;
}

std::string DescribeVelocityMismatch(const VelocityMismatch& mismatch) {
    char line[200];
    const Vec3& r = mismatch.reported;
    const Vec3& m = mismatch.moved;
    std::snprintf(line, sizeof line,
                  "TCAS: target modeS=%06X slot %d reports velocity (%.1f, %.1f, %.1f) m/s but moved at (%.1f, %.1f, "
                  "%.1f) m/s t=%.2f",
                  static_cast<unsigned>(mismatch.modeS) & 0xFFFFFFu, mismatch.slot, r.x, r.y, r.z, m.x, m.y, m.z,
                  mismatch.t);
    return line;
}

}  // namespace xpsim
