// --trace: one JSON line a frame with the own aircraft, TCAS state and the
// datarefs asked for by --trace-dataref.
#pragma once

#include "model/TcasModel.h"
#include "model/TraceWriter.h"

#include <filesystem>
#include <string>
#include <vector>

namespace xpsim {

class Simulator;

class FrameTracer {
public:
    // Throws std::runtime_error for a file that cannot be written or a dataref
    // that does not exist.
    FrameTracer(Simulator& sim, const std::filesystem::path& file, const std::vector<std::string>& datarefs);

    void write(double t, const TraceOwn& own, const std::vector<TcasTargetReport>& targets, const TcasModel& tcas);

private:
    struct Traced {
        std::string name;
        void* ref;
    };

    TraceValue read(const Traced& traced) const;

    Simulator& sim_;
    TraceWriter writer_;
    std::vector<Traced> datarefs_;
};

}  // namespace xpsim
