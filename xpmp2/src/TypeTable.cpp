/*
 * Fills lookup maps from line-based text files. Each load replaces the earlier content, but only
 * once the file has opened, so a failed open leaves the old table in use. Lookups match the exact
 * string, including case.
 */
#include "TypeTable.h"

#include <fstream>

#include "TextLines.h"

namespace XPMP2 {

bool TypeTable::load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return false;
    types.clear();
    for (std::string line; std::getline(in, line);) {
        const auto text = StripLine(line);
        if (text.empty())
            continue;
        auto fields = SplitFields(text, '\t');
        // Pads short lines with empty fields and drops extra ones, so indexes 0 to 4 exist.
        // StripLine has already cut trailing tabs, and with them empty last columns.
        fields.resize(5);
        const auto designator = StripLine(fields[0]);
        if (designator.empty())
            continue;
        // A designator listed twice keeps its last line.
        types[std::string(designator)] = TypeInfo{fields[1], fields[2], fields[3], fields[4]};
    }
    return true;
}

const TypeInfo* TypeTable::find(const std::string& designator) const
{
    const auto it = types.find(designator);
    return it == types.end() ? nullptr : &it->second;
}

bool RelatedTypes::load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return false;
    groups.clear();
    int group = 0;
    for (std::string line; std::getline(in, line);) {
        const auto words = SplitWords(StripLine(line));
        if (words.empty())
            continue;
        for (const auto& word : words)
            groups.emplace(word, group);  // a type listed twice stays in its first group
        // Only lines with words use up a number.
        ++group;
    }
    return true;
}

std::optional<int> RelatedTypes::groupOf(const std::string& designator) const
{
    const auto it = groups.find(designator);
    if (it == groups.end())
        return std::nullopt;
    return it->second;
}

}  // namespace XPMP2
