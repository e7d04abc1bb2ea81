// The simulator's TCAS: the planes holder's targets through the threat model,
// into tcas_alert, with every advisory's start and end logged. X-Plane asks a
// writer of target positions to write their velocities too: a target whose
// reported velocity disagrees with its movement is an error of the run, told
// once per mode-S id.
#pragma once

#include "model/LocalFrame.h"
#include "model/TcasModel.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace xpsim {

class Simulator;

class TcasMonitor {
public:
    using Say = std::function<void(const std::string&)>;

    TcasMonitor(Simulator& sim, Say say, Say error);

    void update(double t, const TcasOwnState& own);
    // After the local frame moved, so that derived target velocities stay continuous.
    void remap(const LocalFrame& from, const LocalFrame& to);

    const TcasModel& model() const { return model_; }
    const std::vector<TcasTargetReport>& targets() const { return targets_; }
    int taCount() const { return taCount_; }
    int raCount() const { return raCount_; }

private:
    Simulator& sim_;
    Say say_;
    Say error_;
    TcasModel model_;
    std::set<int> mismatched_;
    std::vector<TcasTargetReport> targets_;
    int taCount_ = 0;
    int raCount_ = 0;
};

// "TCAS: TA start modeS=A00001 t=12.34"
std::string DescribeTcasEvent(const TcasEvent& event);
// "TCAS: target modeS=A00001 slot 1 reports velocity (..) m/s but moved at (..) m/s t=12.34"
std::string DescribeVelocityMismatch(const VelocityMismatch& mismatch);

}  // namespace xpsim
