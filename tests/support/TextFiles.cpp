/*
 * Reads a file into a string and searches text line by line. The two search functions both build
 * on Lines, so they agree on what a line is.
 */
#include "TextFiles.h"

#include <fstream>
#include <sstream>

namespace selvara_test {

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode leaves line ends as they are, so a CR before a line feed stays in the text and
    // in its lines.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty lines within the text are kept, but a final line feed opens no further line: "a\n\nb\n"
// gives "a", "" and "b".
std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> LinesContaining(std::string_view text, std::string_view needle)
{
    std::vector<std::string> found;
    for (auto& line : Lines(text))
        if (line.find(needle) != std::string::npos)
            found.push_back(std::move(line));
    return found;
}

// A line serves one needle at most. For the lines a, b, a the needles a, a, b give 0, 2, -1: the b
// lies before the second match and is not found again.
std::vector<int> LineOrder(std::string_view text, const std::vector<std::string>& needles)
{
    const std::vector<std::string> lines = Lines(text);
    std::vector<int> positions;
    int from = 0;
    for (const auto& needle : needles) {
        int at = -1;
        if (from >= 0) {
            for (int i = from; i < static_cast<int>(lines.size()); ++i) {
                if (lines[static_cast<std::size_t>(i)].find(needle) != std::string::npos) {
                    at = i;
                    break;
                }
            }
        }
        positions.push_back(at);
        from = at < 0 ? -1 : at + 1;
    }
    return positions;
}

}  // namespace selvara_test
