// An in-window file and folder chooser drawn with Dear ImGui as a popup inside the
// plug-in's ImGui frame (the layer shows it in an X-Plane window of its own).
//
// Per frame the owner calls display() at the place in its own ID scope where the popup
// belongs, then hasChoice(); when true, choice() and clearChoice(). To show it: optionally
// setDirectory() and setSize(), then open(). All file-system work happens synchronously
// when the user acts (open, refresh, navigation, new folder), never in every frame.
//
// The object's address is part of its ImGui labels: keep it at one place for its whole
// life (hold it through an owning pointer). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

struct ImGuiInputTextCallbackData;

// Bit set given to the BrowserPopup constructor; the values are BrowserPopup's constants.
using BrowserPopupFlags = int;

class BrowserPopup {
public:
    // Entries of folder kind are chosen (else files); the confirm button " ok " is always enabled.
    static constexpr BrowserPopupFlags PickFolders = 0x001;
    // A text field for a file name under the list; typing replaces the selection.
    static constexpr BrowserPopupFlags TypedFileName = 0x002;
    // An ordinary popup instead of a modal one; the list always shows its horizontal scroll bar.
    static constexpr BrowserPopupFlags Modeless = 0x004;
    // The modal popup has no title bar.
    static constexpr BrowserPopupFlags Untitled = 0x008;
    // The status text is never shown.
    static constexpr BrowserPopupFlags HideStatus = 0x010;
    // Escape closes the popup while it or its children have focus.
    static constexpr BrowserPopupFlags EscapeCloses = 0x020;
    // A "+" button creates a folder in the current directory.
    static constexpr BrowserPopupFlags NewFolderButton = 0x040;
    // Ctrl-click toggles an entry, Shift-click selects a range, Ctrl+A selects all.
    static constexpr BrowserPopupFlags MultiSelect = 0x080;
    // Together with PickFolders, regular files are not listed.
    static constexpr BrowserPopupFlags FoldersOnly = 0x100;
    // Enter confirms like the confirm button while the popup or its children have focus.
    static constexpr BrowserPopupFlags EnterConfirms = 0x200;
    // A directory that cannot be opened lists as empty instead of failing the directory
    // change. (An entry that cannot be examined is always skipped.)
    static constexpr BrowserPopupFlags TolerateErrors = 0x400;
    // A "#" button turns the path buttons into an editable path field.
    static constexpr BrowserPopupFlags EditablePath = 0x800;

    // Anchor value for "no anchor".
    static constexpr std::uint32_t NoAnchor = 9999999;

    struct Entry {
        bool isDirectory = false;  // after following symbolic links
        std::string name;          // ".." for the parent entry
        std::string label;         // "[D] " or "[F] " + name, as listed
        std::string extension;     // with its dot, "" when none
    };

    // A start directory that cannot be read ends as a status text, and the working directory
    // is listed (see setDirectory). An empty start directory stands for the working directory.
    BrowserPopup(BrowserPopupFlags flags, const std::filesystem::path& startDirectory);
    ~BrowserPopup() = default;
    BrowserPopup(const BrowserPopup&) = delete;
    BrowserPopup& operator=(const BrowserPopup&) = delete;
    BrowserPopup(BrowserPopup&&) = delete;
    BrowserPopup& operator=(BrowserPopup&&) = delete;

    // Stores the title and rebuilds both popup labels.
    void setTitle(const std::string& title);
    // Extensions with their dot, or ".*" for all. Several filters without ".*" get a
    // combined first entry ("a,b,…") that passes any of them.
    void setTypeFilters(const std::vector<std::string>& filters);
    // Popup size in pixels, applied the next time the popup opens.
    void setSize(int width, int height);
    // Lists target. On failure: status text "error: …", lists fallback (when it differs
    // from the start directory) or else the start directory, and returns false; when
    // neither can be read either, the browser stays where it was. Either way the
    // selection is emptied.
    bool setDirectory(const std::filesystem::path& target, const std::filesystem::path& fallback);
    // Re-reads the current directory and opens the popup in the next display().
    void open();
    // Draws the popup while it is open; nothing visible otherwise. Inside the ImGui frame.
    void display();

    // Whether the last display() drew the popup (it was open).
    bool isShown() const { return shown_; }
    bool hasChoice() const { return confirmed_; }
    // The current directory joined with the first selected name, or the current directory
    // when nothing is selected.
    std::filesystem::path choice() const;
    // Empties the selection (and the typed name) and clears the confirmed flag.
    void clearChoice();

    // Whether a file with this extension passes the selected type filter.
    bool matchesTypeFilter(const std::string& extension) const;
    // Whether the list shows the entry ('$' names, and files as flags and filter say, are not).
    bool isListed(const Entry& entry) const;
    // Selects a type filter as the combo box does (an index past the end passes everything).
    void selectTypeFilter(std::uint32_t index);

    // Read access for owners and tests.
    BrowserPopupFlags flags() const { return flags_; }
    const std::string& title() const { return title_; }
    const std::string& popupLabel() const { return popupLabel_; }
    const std::string& statusText() const { return statusText_; }
    const std::filesystem::path& currentDirectory() const { return currentDirectory_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const std::set<std::filesystem::path>& selection() const { return selection_; }
    const std::vector<std::string>& typeFilters() const { return typeFilters_; }
    std::uint32_t selectedFilter() const { return selectedFilter_; }
    std::uint32_t anchor() const { return anchor_; }

private:
    // What one display() call collects while drawing and acts on afterwards.
    struct Frame {
        std::filesystem::path pendingNavigation;
        bool navigate = false;
        bool close = false;
        bool pathEntered = false;       // Enter went to the path field
        bool textFieldFocused = false;  // the new-folder or typed-name field has the keyboard
    };

    // A folder's entries in listing order, ".." first; only ".." when the folder itself
    // cannot be read, and then the error says why.
    struct Listing {
        std::vector<Entry> entries;
        std::error_code error;
    };
    static Listing readListing(const std::filesystem::path& directory);
    // A new listing: its anchor, its rows to be worked out again, and row identities of its
    // own, so that a press on the old listing never counts as a click on the new one.
    void setEntries(std::vector<Entry> entries);
    // Lists the directory; until it has been read nothing changes (errors are raised).
    void applyDirectory(const std::filesystem::path& directory);
    // Open, refresh and new folders: a directory that can no longer be read gets the status
    // text and lists only "..".
    void rereadCurrent();
    bool isChoosable(const Entry& entry) const;
    void emptyTypedName();
    void selectRange(std::uint32_t from, std::uint32_t to);
    void selectAllChoosable();
    void clickEntry(std::uint32_t index, bool ctrl, bool shift, bool popupFocused);
    void refresh();
    // False when the name is empty (nothing happens).
    bool createFolder();

    void drawTopRow(Frame& frame);
    void drawEditablePath(Frame& frame);
    void drawPathButtons();
    void drawNewFolderPopup(Frame& frame);
    void drawEntryList(Frame& frame);
    void drawTypedName(Frame& frame);
    void drawButtonsAndStatus(Frame& frame);
    void close();
    static int resizeCallback(ImGuiInputTextCallbackData* data);

    int width_ = 700;
    int height_ = 450;
    BrowserPopupFlags flags_ = 0;
    std::filesystem::path startDirectory_;
    std::string title_;
    std::string popupLabel_;
    bool openRequested_ = false;
    bool shown_ = false;
    bool confirmed_ = false;
    std::string statusText_;
    std::vector<std::string> typeFilters_;
    std::uint32_t selectedFilter_ = 0;
    bool combinedFilter_ = false;
    std::filesystem::path currentDirectory_;
    std::vector<Entry> entries_;
    std::uint32_t anchor_ = NoAnchor;
    std::set<std::filesystem::path> selection_;
    std::string newFolderPopupLabel_;
    std::vector<char> newFolderName_;
    std::vector<char> typedName_;
    bool editingPath_ = false;
    bool pathFocusRequest_ = false;
    std::vector<char> pathBuffer_;
    std::vector<std::string> pathElements_;  // of the current directory, "/" first, for its buttons
    std::uint32_t listingNumber_ = 0;        // counts the listings, for their rows' ImGui ids
    std::vector<std::uint32_t> listedRows_;  // the listed entries' indices, worked out again only
    bool listedRowsStale_ = true;            // when the listing or the type filter changes
};
