#pragma once
// Reading what a run wrote.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace selvara_test {

// The whole file; empty when it does not exist.
std::string ReadFile(const std::filesystem::path& path);
// The text split at line feeds; a last line without one counts too.
std::vector<std::string> Lines(std::string_view text);
// The lines holding the needle, in order.
std::vector<std::string> LinesContaining(std::string_view text, std::string_view needle);
// The position of each needle among the lines, searching each after the previous one's
// line; -1 from the first needle not found on.
std::vector<int> LineOrder(std::string_view text, const std::vector<std::string>& needles);

}  // namespace selvara_test
