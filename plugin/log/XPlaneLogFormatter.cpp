#include "XPlaneLogFormatter.h"

#include <spdlog/pattern_formatter.h>

#include <algorithm>
#include <string>

namespace XPlaneLog {

namespace {

std::string CapitalLevelName(spdlog::level::level_enum level)
{
    const auto name = spdlog::level::to_string_view(level);
    std::string capitals(name.data(), name.size());
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return capitals;
}

}  // namespace

void Formatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest)
{
    // The capitalised level is part of the pattern, so each line gets its own formatter.
    spdlog::pattern_formatter lineFormatter("[%Y-%m-%d %H:%M:%S.%e] [%n] [" + CapitalLevelName(msg.level) + "] %v",
                                            spdlog::pattern_time_type::local, "\n");
    spdlog::memory_buf_t formatted;
    lineFormatter.format(msg, formatted);

    std::string line(formatted.data(), formatted.size());
    std::erase(line, '\r');
    std::erase(line, '\n');
    line.push_back('\n');

    dest.clear();
    dest.append(line.data(), line.data() + line.size());
}

std::unique_ptr<spdlog::formatter> Formatter::clone() const
{
    return std::make_unique<Formatter>();
}

}  // namespace XPlaneLog
