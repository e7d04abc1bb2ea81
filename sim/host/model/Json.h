// Minimal JSON output helpers for the trace.
#pragma once

#include <string>
#include <string_view>

namespace xpsim {

// Appends text as a JSON string literal, quotes included. Control characters
// become escapes; bytes that are not valid UTF-8 (data datarefs hold raw
// bytes) become \u00XX, so that the output is always valid JSON.
void AppendJsonString(std::string& out, std::string_view text);
std::string JsonQuote(std::string_view text);

// Shortest text that reads back as the same double; NaN and infinities,
// which JSON lacks, become null.
void AppendJsonNumber(std::string& out, double value);

}  // namespace xpsim
