/*
 * Joins directory and entry names and puts a folder's entries into display order. SortAfterParent
 * has SortKey build one key per entry, sorts indices by those keys and then moves the entries into
 * place. Nothing here reads the disk or keeps state.
 */
#include "BrowserListing.h"

#include <algorithm>
#include <numeric>

namespace BrowserListing {

std::filesystem::path Join(const std::filesystem::path& directory, const std::filesystem::path& name)
{
    if (name.has_root_directory()) return name;
    std::string joined = directory.string();
    if (directory.has_filename()) joined += '/';
    joined += name.string();
    return joined;
}

std::vector<std::uint32_t> SortKey(bool isDirectory, std::string_view name)
{
    std::vector<std::uint32_t> key;
    key.reserve(name.size() + 1);
    key.push_back(isDirectory ? 0u : 1u);
    for (const char c : name) {
        const auto b = static_cast<std::int32_t>(static_cast<signed char>(c));
        // Doubling leaves a gap after each lower-case letter for its capital: 'a' gives 194, 'A'
        // 195 and 'b' 196.
        const std::int32_t value = (c >= 'A' && c <= 'Z') ? 2 * b + 65 : 2 * b;
        key.push_back(static_cast<std::uint32_t>(value));
    }
    return key;
}

void SortAfterParent(std::vector<BrowserPopup::Entry>& entries)
{
    // With at most one entry after the parent there is nothing to sort, and an empty list would
    // make the count below wrap around.
    if (entries.size() < 3) return;
    const std::size_t count = entries.size() - 1;
    std::vector<std::vector<std::uint32_t>> keys;
    keys.reserve(count);
    for (std::size_t i = 1; i < entries.size(); ++i) keys.push_back(SortKey(entries[i].isDirectory, entries[i].name));
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    std::vector<BrowserPopup::Entry> sorted;
    sorted.reserve(entries.size());
    sorted.push_back(std::move(entries.front()));
    for (const std::size_t i : order) sorted.push_back(std::move(entries[i + 1]));
    entries = std::move(sorted);
}

}  // namespace BrowserListing
