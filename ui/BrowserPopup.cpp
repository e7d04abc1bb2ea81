// The folder browser's state: listing, directory changes with their fallbacks, filters,
// selection and the choice. Drawing is in BrowserPopupDisplay.cpp.
#include "BrowserPopup.h"

#include "BrowserListing.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

BrowserPopup::Entry MakeEntry(bool isDirectory, std::string name)
{
    BrowserPopup::Entry entry;
    entry.isDirectory = isDirectory;
    entry.label = (isDirectory ? "[D] " : "[F] ") + name;
    // The extension starts at the last dot, so "a.tar.gz" gives ".gz", while ".profile" and ".."
    // give none. Both this and the label read the name, so moving it into the entry has to come
    // last.
    entry.extension = fs::path(name).extension().string();
    entry.name = std::move(name);
    return entry;
}

// An absolute, lexically normal path without a trailing separator ("/" stays). An empty
// path stands for the working directory.
fs::path AbsoluteDirectory(const fs::path& p)
{
    fs::path absolute = p.empty() ? fs::current_path() : fs::absolute(p);
    absolute = absolute.lexically_normal();
    // Normalising "/usr/lib/" keeps the final separator, which leaves an empty filename; its
    // parent is then "/usr/lib". The root has no filename either, so it is excluded.
    if (!absolute.has_filename() && absolute != absolute.root_path()) absolute = absolute.parent_path();
    return absolute;
}

[[noreturn]] void Raise(const std::error_code& error, const fs::path& p)
{
    throw std::system_error(error, p.string());
}

}  // namespace

// The ".." listing is installed first, so there is something to draw even if every directory
// attempt fails. currentDirectory_ is still empty when passed as the fallback, and an empty path
// resolves to the working directory.
BrowserPopup::BrowserPopup(BrowserPopupFlags flags, const fs::path& startDirectory)
    : flags_(flags), startDirectory_(startDirectory)
{
    if (flags_ & NewFolderButton) newFolderName_.assign(32, '\0');
    setEntries({MakeEntry(true, "..")});
    setTitle("file browser");
    setDirectory(startDirectory_, currentDirectory_);
    setTypeFilters({});
}

// ImGui hides the part of a label after "##" but hashes the whole label into the id. The address
// keeps two browsers with the same title apart, and a new title also means a new popup id.
void BrowserPopup::setTitle(const std::string& title)
{
    const std::string address = std::to_string(reinterpret_cast<std::intptr_t>(this));
    title_ = title;
    popupLabel_ = title + "##filebrowser_" + address;
    newFolderPopupLabel_ = "new dir##new_dir_" + address;
}

void BrowserPopup::setTypeFilters(const std::vector<std::string>& filters)
{
    typeFilters_.clear();
    combinedFilter_ = false;
    // With ".txt" and ".csv" the stored list becomes ".txt,.csv", ".txt", ".csv", and index 0
    // accepts both. A single filter, or a list holding ".*", is stored unchanged.
    if (filters.size() > 1 && std::find(filters.begin(), filters.end(), ".*") == filters.end()) {
        combinedFilter_ = true;
        std::string combined;
        for (const std::string& filter : filters) combined += (combined.empty() ? "" : ",") + filter;
        typeFilters_.push_back(std::move(combined));
    }
    typeFilters_.insert(typeFilters_.end(), filters.begin(), filters.end());
    selectedFilter_ = 0;
    listedRowsStale_ = true;
}

// The selection and the anchor stay as they are; just the rows to draw are worked out again.
void BrowserPopup::selectTypeFilter(std::uint32_t index)
{
    selectedFilter_ = index;
    listedRowsStale_ = true;
}

void BrowserPopup::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

bool BrowserPopup::matchesTypeFilter(const std::string& extension) const
{
    if (typeFilters_.empty() || selectedFilter_ >= typeFilters_.size()) return true;
    if (combinedFilter_ && selectedFilter_ == 0) {
        // The search starts at the second element because the first is the joined text, not an
        // extension. Comparison is exact, so ".TXT" does not pass ".txt".
        return std::any_of(typeFilters_.begin() + 1, typeFilters_.end(),
                           [&](const std::string& filter) { return extension == filter; });
    }
    // An extension is one path element, so comparing it as a path is comparing its bytes.
    const std::string& filter = typeFilters_[selectedFilter_];
    return filter == ".*" || extension == filter;
}

// Failures are returned in the listing instead of thrown by the directory calls, so callers decide
// whether an unreadable folder is fatal. Sockets, devices and other special files are left out.
BrowserPopup::Listing BrowserPopup::readListing(const fs::path& directory)
{
    Listing listing;
    listing.entries.push_back(MakeEntry(true, ".."));
    fs::directory_iterator it(directory, listing.error);
    for (; !listing.error && it != fs::directory_iterator(); it.increment(listing.error)) {
        std::string name = it->path().filename().string();
        if (name.empty()) continue;
        // The type read with the directory needs no call per entry; only links are followed.
        // An entry that cannot be examined (a link loop, a link into a folder we may not
        // read) is skipped like a broken link: the rest of the folder stays listed.
        std::error_code statusError;
        fs::file_status status = it->symlink_status(statusError);
        if (!statusError && fs::is_symlink(status)) status = it->status(statusError);
        if (statusError) continue;
        if (status.type() == fs::file_type::directory) {
            listing.entries.push_back(MakeEntry(true, std::move(name)));
        } else if (status.type() == fs::file_type::regular) {
            listing.entries.push_back(MakeEntry(false, std::move(name)));
        }
    }
    if (listing.error) {
        // An error part way through also discards the entries already read, so a truncated folder
        // is never shown as if it were complete.
        listing.entries.resize(1);
    } else {
        BrowserListing::SortAfterParent(listing.entries);
    }
    return listing;
}

void BrowserPopup::setEntries(std::vector<Entry> entries)
{
    entries_ = std::move(entries);
    ++listingNumber_;
    listedRowsStale_ = true;
    anchor_ = NoAnchor;
    // The anchor starts at the first choosable entry after "..", so a Shift-click works before any
    // plain click. What is choosable depends on the flags and on the filter selected at this
    // moment.
    for (std::uint32_t i = 1; i < entries_.size(); ++i) {
        if (isChoosable(entries_[i])) {
            anchor_ = i;
            break;
        }
    }
}

void BrowserPopup::applyDirectory(const fs::path& directory)
{
    // Nothing changes until the new folder has been read, so a failed change leaves the
    // browser where it was.
    fs::path absolute = AbsoluteDirectory(directory);
    Listing listing = readListing(absolute);
    if (listing.error) {
        // The exception is caught in setDirectory, which then tries its fallbacks. With
        // TolerateErrors the change goes ahead, and the listing holds just "..".
        if (!(flags_ & TolerateErrors)) Raise(listing.error, absolute);
        statusText_ = "error: " + listing.error.message();
    }
    currentDirectory_ = std::move(absolute);
    pathElements_.clear();
    // "/usr/lib" yields "/", "usr" and "lib". drawPathButtons joins a leading run of these to
    // rebuild a target, so they must always match currentDirectory_.
    for (const fs::path& element : currentDirectory_) pathElements_.push_back(element.string());
    setEntries(std::move(listing.entries));
    selection_.clear();
    emptyTypedName();
}

bool BrowserPopup::setDirectory(const fs::path& target, const fs::path& fallback)
{
    // The fallback is often this browser's own current directory: a copy, taken before
    // anything is tried.
    const fs::path previous = fallback;
    std::string message;
    try {
        applyDirectory(target);
        return true;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    const std::string status = message.empty() ? "unknown error" : "error: " + message;
    const auto tryApply = [this](const fs::path& p) {
        try {
            applyDirectory(p);
            return true;
        } catch (...) {
            return false;
        }
    };
    // A fallback other than the start directory is tried first, then the start directory. When the
    // two are equal, one attempt is enough.
    if (previous != startDirectory_) {
        if (!tryApply(previous)) tryApply(startDirectory_);
    } else {
        tryApply(startDirectory_);
    }
    // With nothing readable the browser stays where it was, its selection emptied.
    selection_.clear();
    emptyTypedName();
    // The status is written last because a tolerated error in a fallback writes its own text; the
    // user should see why the requested target failed.
    statusText_ = status;
    return false;
}

void BrowserPopup::open()
{
    // Clearing comes before the re-read, which may report a new error that must survive until the
    // popup is drawn.
    statusText_.clear();
    rereadCurrent();
    selection_.clear();
    emptyTypedName();
    confirmed_ = false;
    openRequested_ = true;
}

// The current directory, its path buttons and the selection are left alone, so callers must deal
// with selected names that have vanished.
void BrowserPopup::rereadCurrent()
{
    Listing listing = readListing(currentDirectory_);
    // The status text says what went wrong; ".." stays to leave the folder.
    if (listing.error) statusText_ = "error: " + listing.error.message();
    setEntries(std::move(listing.entries));
}

fs::path BrowserPopup::choice() const
{
    if (selection_.empty()) return currentDirectory_;
    // The set is ordered by path, so with several names this is the lowest one, not the one
    // clicked first. A typed absolute name such as "/tmp/x" replaces the current directory in the
    // join.
    return BrowserListing::Join(currentDirectory_, *selection_.begin());
}

void BrowserPopup::clearChoice()
{
    selection_.clear();
    emptyTypedName();
    confirmed_ = false;
}

void BrowserPopup::emptyTypedName()
{
    // A zero in the first byte ends the string there; the buffer keeps its size for the next
    // input.
    if ((flags_ & TypedFileName) && !typedName_.empty()) typedName_[0] = '\0';
}

// This does not look at '$' names, which can be choosable yet hidden. Code that selects several
// entries must therefore ask isListed as well.
bool BrowserPopup::isChoosable(const Entry& entry) const
{
    if (entry.name == "..") return false;
    if (flags_ & PickFolders) return entry.isDirectory;
    return !entry.isDirectory && matchesTypeFilter(entry.extension);
}

bool BrowserPopup::isListed(const Entry& entry) const
{
    if (!entry.name.empty() && entry.name.front() == '$') return false;
    if (entry.isDirectory) return true;
    if ((flags_ & PickFolders) && (flags_ & FoldersOnly)) return false;
    return matchesTypeFilter(entry.extension);
}

void BrowserPopup::selectRange(std::uint32_t from, std::uint32_t to)
{
    if (from > to) std::swap(from, to);
    selection_.clear();
    // Bounds may come in either order: 5 and 2 select from 2 to 5, both included. The size check
    // covers an upper bound beyond the last entry.
    for (std::uint32_t i = from; i <= to && i < entries_.size(); ++i) {
        if (isChoosable(entries_[i]) && isListed(entries_[i])) selection_.insert(entries_[i].name);
    }
}

// The ".." entry keeps the size at one or more, so the subtraction cannot wrap. With ".." alone
// the call is (1, 0), which swaps to 0 to 1, finds nothing choosable and leaves the selection
// empty.
void BrowserPopup::selectAllChoosable() { selectRange(1, static_cast<std::uint32_t>(entries_.size() - 1)); }

void BrowserPopup::clickEntry(std::uint32_t index, bool ctrl, bool shift, bool popupFocused)
{
    const Entry& entry = entries_[index];
    const bool choosable = isChoosable(entry);
    const bool multi = (flags_ & MultiSelect) != 0;
    // The anchor does not move here, so further Shift-clicks span from the same entry. NoAnchor
    // fails the size test unless a folder holds more entries than its value.
    if (multi && shift && anchor_ < entries_.size() && popupFocused && choosable) {
        selectRange(anchor_, index);
        return;
    }
    const bool toggling = ctrl && multi && popupFocused;
    if (selection_.count(entry.name) != 0) {
        if (toggling) {
            selection_.erase(entry.name);
        } else {
            selection_ = {entry.name};
            anchor_ = index;
        }
        emptyTypedName();
    } else if (choosable) {
        if (toggling) {
            selection_.insert(entry.name);
        } else {
            selection_ = {entry.name};
        }
        if (flags_ & TypedFileName) {
            // The typed-name buffer is a C string for ImGui, hence the added terminator.
            typedName_.assign(entry.name.begin(), entry.name.end());
            typedName_.push_back('\0');
        }
        anchor_ = index;
    }
}

// Selected names that no longer exist are dropped. A typed name is kept without that test, since
// it may name a file yet to be created.
void BrowserPopup::refresh()
{
    rereadCurrent();
    std::set<fs::path> kept;
    for (const Entry& entry : entries_) {
        if (entry.name != ".." && selection_.count(entry.name) != 0) kept.insert(entry.name);
    }
    if ((flags_ & TypedFileName) && !typedName_.empty() && typedName_[0] != '\0') kept.insert(typedName_.data());
    selection_ = std::move(kept);
}

bool BrowserPopup::createFolder()
{
    const std::string name = newFolderName_.empty() ? std::string() : std::string(newFolderName_.data());
    if (name.empty()) return false;
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, so that case
    // also takes the failure branch. The result is true either way, which lets the small popup
    // close and the status text explain.
    if (fs::create_directory(BrowserListing::Join(currentDirectory_, name), error) && !error) {
        rereadCurrent();
    } else {
        statusText_ = "failed to create " + name;
    }
    return true;
}
