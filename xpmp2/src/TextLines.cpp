/*
 * StripLine returns a view into its argument and must not outlive that text, while both splitters
 * return copies.
 */
#include "TextLines.h"

namespace XPMP2 {

namespace {
constexpr std::string_view kBlanks = " \t\r\n";
}

std::string_view StripLine(std::string_view line)
{
    const auto first = line.find_first_not_of(kBlanks);
    if (first == std::string_view::npos || line[first] == '#')
        return {};
    const auto last = line.find_last_not_of(kBlanks);
    return line.substr(first, last - first + 1);
}

std::vector<std::string> SplitWords(std::string_view text, std::string_view separators)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(separators, pos)) != std::string_view::npos) {
        const auto end = text.find_first_of(separators, pos);
        words.emplace_back(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        // After the last word this is npos, from which the next search finds nothing, ending the
        // loop.
        pos = end;
    }
    return words;
}

std::vector<std::string> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        const auto end = text.find(separator, pos);
        // Two separators in a row give an empty field between them, a trailing one gives an empty
        // last field, and an empty text gives one empty field.
        fields.emplace_back(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (end == std::string_view::npos)
            return fields;
        pos = end + 1;
    }
}

}  // namespace XPMP2
