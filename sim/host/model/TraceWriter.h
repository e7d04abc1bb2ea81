// Per-frame trace of the simulator host as JSON Lines: one object a frame.
#pragma once

#include "model/TcasModel.h"
#include "model/Vec3.h"

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

namespace xpsim {

struct TraceOwn {
    double lat = 0.0, lon = 0.0, elevM = 0.0, aglM = 0.0;
    double psi = 0.0, hpath = 0.0, gsMps = 0.0, vsMps = 0.0;
    Vec3 local;
};

struct TraceTarget {
    int slot = 0;
    int modeS = 0;
    int ssrMode = 0;
    double lat = 0.0, lon = 0.0, eleM = 0.0;
    Vec3 local;
    double psi = 0.0, the = 0.0, phi = 0.0;  // the body angles the writer reported, degrees
};

// A drawn object instance: the object's file, its pose and its animation values.
struct TraceInstance {
    std::string object;
    double x = 0.0, y = 0.0, z = 0.0;
    double heading = 0.0, pitch = 0.0, roll = 0.0;
    std::vector<double> values;
};

struct TraceAdvisory {
    int modeS = 0;
    AdvisoryLevel level = AdvisoryLevel::None;  // None is left out of the trace
};

using TraceValue = std::variant<double, std::vector<double>, std::string>;
struct TraceDataref {
    std::string name;
    TraceValue value;
};

struct TraceFrame {
    double t = 0.0;
    TraceOwn own;
    int tcasAlert = 0;
    std::vector<TraceTarget> targets;
    std::vector<TraceAdvisory> advisories;
    std::vector<TraceInstance> instances;
    std::vector<TraceDataref> datarefs;  // written in this order
    std::vector<std::string> log;         // the frame's log lines; left out of the trace when none
};

// One frame as a JSON object on one line, without the line feed.
std::string TraceLine(const TraceFrame& frame);

class TraceWriter {
public:
    explicit TraceWriter(std::ostream& out);
    // Creates or truncates the file; throws std::runtime_error if it cannot.
    explicit TraceWriter(const std::filesystem::path& file);

    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Flushes every line, so that a trace survives a crashing plug-in.
    void write(const TraceFrame& frame);

private:
    std::ofstream file_;
    std::ostream& out_;
};

}  // namespace xpsim
