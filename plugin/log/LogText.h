#pragma once
// Outside values (dataref writes, the settings file, exception texts) go into log lines through
// ClipForLog, so that a huge value costs one short line and not megabytes of log.
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxLoggedValueChars = 200;

// The text itself when short enough, else its first kMaxLoggedValueChars characters and a
// note of the full length.
std::string ClipForLog(std::string_view text);
