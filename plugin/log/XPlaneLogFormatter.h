#pragma once
// The one line format of every sink: "[date time.ms] [logger] [LEVEL] message", local time,
// the message's carriage returns and line feeds removed and one line feed at the end.
#include <spdlog/formatter.h>
#include <spdlog/pattern_formatter.h>

#include <array>
#include <memory>

namespace XPlaneLog {

class Formatter final : public spdlog::formatter {
public:
    Formatter();

    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

private:
    // The capitalised level is part of the pattern, so there is one pattern formatter per
    // level, built once: building one costs far more than the line it formats.
    std::array<std::unique_ptr<spdlog::pattern_formatter>, spdlog::level::n_levels> lineFormatters_;
};

}  // namespace XPlaneLog
