#pragma once
// One xpsim run as the end-to-end tests look at it: what it printed, Log.txt, and its trace
// both as lines and as parsed frames.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "TraceReader.h"
#include "support/TextFiles.h"
#include "support/XpsimRun.h"

namespace encounter_test {

// The string value of a traced dataref in one trace line; JSON escapes undone.
std::string TracedText(const std::string& line, const std::string& name);

struct TracedRun {
    selvara_test::RunResult result;
    std::string log;
    std::vector<std::string> traceLines;
    std::vector<TracedFrame> frames;

    // Reads the run's trace file and the X-Plane folder's Log.txt.
    void load(const std::filesystem::path& trace, const std::filesystem::path& logTxt);

    double value(std::size_t frame, const std::string& name) const { return frames.at(frame).datarefs.at(name).at(0); }
    double valueAt(std::size_t frame, const std::string& name, std::size_t index) const
    {
        return frames.at(frame).datarefs.at(name).at(index);
    }
    std::string text(std::size_t frame, const std::string& name) const { return TracedText(traceLines.at(frame), name); }
    // Time of the first frame from `from` on in which the predicate holds; -1 when none.
    template <typename Predicate>
    double firstTime(double from, Predicate holds) const
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].t >= from - 1e-9 && holds(i)) return frames[i].t;
        }
        return -1.0;
    }
    // The first frame at or after time t.
    std::size_t frameAt(double t) const
    {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].t >= t - 1e-9) return i;
        }
        return frames.empty() ? 0 : frames.size() - 1;
    }
    std::size_t count(const std::string& text) const { return selvara_test::LinesContaining(log, text).size(); }
};

}  // namespace encounter_test
