/*
 * Formats a message and hands it to XPLMDebugString.
 */
#include "XPlaneLogSink.h"

#include "XPLMUtilities.h"

#include <string>

namespace XPlaneLog {

void Sink::sink_it_(const spdlog::details::log_msg& msg)
{
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    // The buffer has no terminating null; this copy supplies the one c_str() needs.
    const std::string line(formatted.data(), formatted.size());
    XPLMDebugString(line.c_str());
}

void Sink::flush_()
{
    // XPLMDebugString writes through at once.
}

}  // namespace XPlaneLog
