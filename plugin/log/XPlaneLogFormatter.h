#pragma once
// The one line format of every sink: "[date time.ms] [logger] [LEVEL] message", local time,
// the message's carriage returns and line feeds removed and one line feed at the end.
#include <spdlog/formatter.h>

#include <memory>

namespace XPlaneLog {

class Formatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;
};

}  // namespace XPlaneLog
