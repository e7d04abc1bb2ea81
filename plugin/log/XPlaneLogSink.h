#pragma once
// A sink that writes every line to X-Plane's log (Log.txt) through XPLMDebugString.
#include <spdlog/sinks/base_sink.h>

#include <mutex>

namespace XPlaneLog {

class Sink final : public spdlog::sinks::base_sink<std::mutex> {
protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;
};

}  // namespace XPlaneLog
