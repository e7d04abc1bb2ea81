#pragma once
#include <string>
#include <string_view>

// The log file's name for a logger: every character outside ASCII letters, digits, '+', '-'
// and '_' becomes '_', then ".log".
std::string LogFileName(std::string_view loggerName);
