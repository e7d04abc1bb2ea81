/*
 * Formats a message with the pattern formatter built for its level, then strips the line breaks
 * and ends the line itself.
 */
#include "XPlaneLogFormatter.h"

#include <algorithm>
#include <string>

namespace XPlaneLog {

namespace {

std::string CapitalLevelName(spdlog::level::level_enum level)
{
    const auto name = spdlog::level::to_string_view(level);
    std::string capitals(name.data(), name.size());
    // Changes ASCII letters alone and so does not depend on the locale: "info" becomes "INFO".
    std::transform(capitals.begin(), capitals.end(), capitals.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    return capitals;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

Formatter::Formatter()
{
    for (int level = 0; level < spdlog::level::n_levels; ++level) {
        const auto named = static_cast<spdlog::level::level_enum>(level);
        lineFormatters_[static_cast<std::size_t>(level)] = std::make_unique<spdlog::pattern_formatter>(
            "[%Y-%m-%d %H:%M:%S.%e] [%n] [" + CapitalLevelName(named) + "] %v", spdlog::pattern_time_type::local, "\n");
    }
}

void Formatter::format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest)
{
    // Keeps the index inside the array for a level out of range: -1 is formatted as level 0.
    const auto level = std::clamp(static_cast<int>(msg.level), 0, spdlog::level::n_levels - 1);
    // The line breaks are removed from the whole buffer below, so it must hold nothing but this
    // line.
    dest.clear();
    lineFormatters_[static_cast<std::size_t>(level)]->format(msg, dest);
    // One line whatever the message holds: its line breaks go, and one line feed ends it.
    char* const end = std::remove_if(dest.begin(), dest.end(), IsLineBreak);
    // The pattern's own line feed went with the others: "a\r\nb" is now "ab", and the next step
    // ends it.
    dest.resize(static_cast<std::size_t>(end - dest.begin()));
    dest.push_back('\n');
}

std::unique_ptr<spdlog::formatter> Formatter::clone() const
{
    // A formatter has no settings of its own, so a new one equals this one.
    return std::make_unique<Formatter>();
}

}  // namespace XPlaneLog
