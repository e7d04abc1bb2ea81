// --trace: one JSON line a frame with the own aircraft, TCAS state, the
// datarefs asked for by --trace-dataref and the log lines written in the frame.
#pragma once

#include "model/TcasModel.h"
#include "model/TraceWriter.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace xpsim {

class Simulator;

class FrameTracer {
public:
    // Throws std::runtime_error for a file that cannot be written or a dataref
    // that does not exist.
    FrameTracer(Simulator& sim, const std::filesystem::path& file, const std::vector<std::string>& datarefs);

    // Log text as it reaches Log.txt; its complete lines go with the next frame written.
    void addLog(std::string_view text);
    void write(double t, const TraceOwn& own, const std::vector<TcasTargetReport>& targets, const TcasModel& tcas);

private:
    struct Traced {
        std::string name;
        void* ref;
    };

    Simulator& sim_;
    TraceWriter writer_;
    std::vector<Traced> datarefs_;
    std::string pendingLog_;
};

}  // namespace xpsim
