#pragma once
// The kit's table of ICAO aircraft type designators and its groups of look-alike types.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace XPMP2 {

struct TypeInfo {
    std::string manufacturer;
    std::string model;
    std::string description;  // e.g. "L2J": landplane, two jets
    std::string wakeCategory;
};

class TypeTable {
public:
    // Reads a tab-separated table (designator, manufacturer, model, description, wake
    // category); '#' starts a comment line. Returns false when the file cannot be opened.
    bool load(const std::filesystem::path& file);
    bool contains(const std::string& designator) const { return types.count(designator) != 0; }
    const TypeInfo* find(const std::string& designator) const;
    std::size_t size() const { return types.size(); }

private:
    std::map<std::string, TypeInfo> types;
};

// Groups of designators that may stand in for one another; a type belongs to one group at most.
class RelatedTypes {
public:
    // One group a line, designators separated by blanks; '#' starts a comment line.
    // Returns false when the file cannot be opened.
    bool load(const std::filesystem::path& file);
    // Group number of the type, none when it belongs to no group.
    std::optional<int> groupOf(const std::string& designator) const;

private:
    std::map<std::string, int> groups;
};

}  // namespace XPMP2
