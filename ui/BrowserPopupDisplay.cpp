// The folder browser's popup, drawn once per frame inside the owner's ImGui frame. Only
// the stored entries are drawn; the file system is touched only when the user acts.
#include "BrowserPopup.h"

#include "BrowserListing.h"

#include "imgui.h"

#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool NamesDirectory(const fs::path& p)
{
    // The overload with an error code returns false for a path that cannot be examined, where the
    // other would throw in the middle of a frame.
    std::error_code ignored;
    return !p.empty() && fs::is_directory(p, ignored);
}

void Tooltip(const char* text)
{
    // The hover test refers to the item submitted last, so call this directly after the button it
    // describes. The "%s" keeps a percent sign in the text from being read as a format.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
}

// Text exactly as it stands: names may hold '%' or "##".
bool PlainSmallButton(const std::string& text)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    // The false argument makes the measurement include everything after "##", matching what
    // AddText draws below.
    const ImVec2 size(ImGui::CalcTextSize(text.c_str(), text.c_str() + text.size(), false).x + 2 * style.FramePadding.x,
                      ImGui::GetTextLineHeight());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(style.FramePadding.x, 0.0f));
    // The label is the same for each button, so the caller must push a distinct id around the
    // call. The visible text is painted afterwards, over the button's background, at the position
    // saved before the button moved the cursor.
    const bool pressed = ImGui::Button("##element", size);
    ImGui::PopStyleVar();
    ImGui::GetWindowDrawList()->AddText(ImVec2(at.x + style.FramePadding.x, at.y), ImGui::GetColorU32(ImGuiCol_Text),
                                        text.c_str(), text.c_str() + text.size());
    return pressed;
}

}  // namespace

// ImGui calls this when the text outgrows its buffer. BufSize includes the terminator, and
// doubling keeps reallocations rare: a 32-byte buffer asked for 40 grows to 64.
int BrowserPopup::resizeCallback(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag != ImGuiInputTextFlags_CallbackResize) return 0;
    auto* buffer = static_cast<std::vector<char>*>(data->UserData);
    const auto wanted = static_cast<std::size_t>(data->BufSize);
    if (buffer->size() < wanted) {
        std::size_t size = buffer->empty() ? 1 : buffer->size();
        while (size < wanted) size *= 2;
        buffer->resize(size, '\0');
    }
    // Resizing may have moved the storage, so ImGui must be given the new pointer or it would
    // write into freed memory.
    data->Buf = buffer->data();
    return 0;
}

namespace {

bool GrowableInput(const char* label, std::vector<char>& buffer, ImGuiInputTextFlags flags,
                   ImGuiInputTextCallback callback)
{
    // InputText needs a terminated string, so an empty vector first gets one zero byte. The vector
    // itself travels as user data, which is the type resizeCallback casts back to.
    if (buffer.empty()) buffer.assign(1, '\0');
    return ImGui::InputText(label, buffer.data(), buffer.size(), flags | ImGuiInputTextFlags_CallbackResize, callback,
                            &buffer);
}

}  // namespace

void BrowserPopup::close()
{
    // ImGui closes the popup being drawn at this point, so the call belongs between the begin and
    // end of the browser's own popup.
    ImGui::CloseCurrentPopup();
}

void BrowserPopup::display()
{
    ImGui::PushID(this);
    const bool modeless = (flags_ & Modeless) != 0;
    // Opening and beginning must happen under the same id stack, so both sit inside the PushID
    // above.
    if (openRequested_) ImGui::OpenPopup(popupLabel_.c_str());
    const ImVec2 size(static_cast<float>(width_), static_cast<float>(height_));
    // A modeless popup can be asked to open while it is already showing; it does not count as
    // appearing then, so the size is forced for that frame.
    ImGui::SetNextWindowSize(size, openRequested_ && modeless ? ImGuiCond_Always : ImGuiCond_Appearing);
    const bool isOpen = modeless ? ImGui::BeginPopup(popupLabel_.c_str())
                                 : ImGui::BeginPopupModal(popupLabel_.c_str(), nullptr,
                                                          (flags_ & Untitled) ? ImGuiWindowFlags_NoTitleBar : 0);
    shown_ = isOpen;
    if (isOpen) {
        Frame frame;
        drawTopRow(frame);
        drawEntryList(frame);
        // Navigation waits until the list is finished, because setDirectory replaces the entries
        // that the drawing loop holds references to.
        if (frame.navigate) setDirectory(frame.pendingNavigation, currentDirectory_);
        if (flags_ & TypedFileName) drawTypedName(frame);
        // While a text field has the keyboard, Ctrl+A belongs to its text. The focus flag is
        // filled in by the top row and the typed-name field, so this test has to follow both.
        if ((flags_ & MultiSelect) && !frame.textFieldFocused && !editingPath_ && ImGui::GetIO().KeyCtrl &&
            ImGui::IsKeyPressed(ImGuiKey_A, true)) {
            selectAllChoosable();
        }
        drawButtonsAndStatus(frame);
        if (frame.close) close();
        ImGui::EndPopup();
    }
    // A request lasts one frame; otherwise the popup would be reopened after each close.
    openRequested_ = false;
    ImGui::PopID();
}

void BrowserPopup::drawTopRow(Frame& frame)
{
    if (editingPath_) {
        drawEditablePath(frame);
    } else {
        drawPathButtons();
    }
    ImGui::SameLine();
    if (ImGui::SmallButton("*")) refresh();
    Tooltip("Refresh");
    if (flags_ & NewFolderButton) {
        ImGui::SameLine();
        if (ImGui::SmallButton("+")) {
            // The popup is opened at the same id level at which drawNewFolderPopup begins it.
            // Zeroing the buffer keeps its length and makes the field start empty.
            ImGui::OpenPopup(newFolderPopupLabel_.c_str());
            std::fill(newFolderName_.begin(), newFolderName_.end(), '\0');
        }
        Tooltip("Create a new directory");
        drawNewFolderPopup(frame);
    }
}

void BrowserPopup::drawEditablePath(Frame& frame)
{
    const bool focusRequested = pathFocusRequest_;
    if (focusRequested) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(-1.0f);
    const bool entered = GrowableInput("##directory", pathBuffer_,
                                       ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll,
                                       resizeCallback);
    // Keyboard focus arrives a frame after it is requested, so the field is not yet active on its
    // first frame. Without the second condition, editing would end before it began.
    if (!ImGui::IsItemActive() && !focusRequested) editingPath_ = false;
    pathFocusRequest_ = false;
    if (!entered) return;
    // The same key press would otherwise also count as confirming the popup in
    // drawButtonsAndStatus.
    frame.pathEntered = true;
    const fs::path typed = std::string(pathBuffer_.data());
    if (NamesDirectory(typed)) {
        frame.pendingNavigation = typed;
        frame.navigate = true;
    } else if (NamesDirectory(typed.parent_path())) {
        frame.pendingNavigation = typed.parent_path();
        frame.navigate = true;
    } else {
        statusText_ = "[" + typed.string() + "] is not a valid directory";
    }
}

void BrowserPopup::drawPathButtons()
{
    int clicked = -1;
    for (std::size_t i = 0; i < pathElements_.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        ImGui::PushID(static_cast<int>(i));
        if (PlainSmallButton(pathElements_[i])) clicked = static_cast<int>(i);
        ImGui::PopID();
    }
    // The change waits for the end of the loop because setDirectory rebuilds pathElements_. With
    // "/", "usr", "lib", a click on index 1 joins the first two into "/usr". The entry list is
    // drawn later, so it already shows the new folder.
    if (clicked >= 0) {
        fs::path target;
        for (int i = 0; i <= clicked; ++i) target /= pathElements_[static_cast<std::size_t>(i)];
        setDirectory(target, currentDirectory_);
    }
    if (flags_ & EditablePath) {
        ImGui::SameLine();
        if (ImGui::SmallButton("#")) {
            const std::string text = currentDirectory_.string();
            pathBuffer_.assign(text.begin(), text.end());
            pathBuffer_.push_back('\0');
            editingPath_ = true;
            pathFocusRequest_ = true;
        }
        Tooltip("Edit the current path");
    }
}

void BrowserPopup::drawNewFolderPopup(Frame& frame)
{
    // ImGui expects EndPopup only after a successful BeginPopup, hence the early return.
    if (!ImGui::BeginPopup(newFolderPopupLabel_.c_str())) return;
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();  // type the name at once
    GrowableInput("name", newFolderName_, 0, resizeCallback);
    if (ImGui::IsItemActive()) frame.textFieldFocused = true;
    ImGui::SameLine();
    // createFolder runs just when the button is pressed, and its false result for an empty name
    // keeps the popup open.
    if (ImGui::Button("ok") && createFolder()) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void BrowserPopup::drawEntryList(Frame& frame)
{
    // A negative child height leaves that much room below: one row for the buttons, and a second
    // when the typed-name field is shown.
    const float bottom = ImGui::GetFrameHeightWithSpacing() * ((flags_ & TypedFileName) ? 2.0f : 1.0f);
    const ImGuiWindowFlags listFlags = (flags_ & Modeless) ? ImGuiWindowFlags_AlwaysHorizontalScrollbar : 0;
    if (ImGui::BeginChild("ch", ImVec2(0.0f, -bottom), ImGuiChildFlags_Borders, listFlags)) {
        // A frame costs the same whatever the folder holds: the listed rows are worked out
        // once per listing or filter, and only the rows in view are drawn.
        if (listedRowsStale_) {
            listedRows_.clear();
            for (std::uint32_t i = 0; i < entries_.size(); ++i) {
                if (isListed(entries_[i])) listedRows_.push_back(i);
            }
            listedRowsStale_ = false;
        }
        // Rows are told apart by their listing too: the press of a double-click that enters a
        // folder must not be released as a click on the new listing's row of the same index.
        ImGui::PushID(static_cast<int>(listingNumber_));
        const ImGuiIO& io = ImGui::GetIO();
        const bool popupFocused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(listedRows_.size()));
        while (clipper.Step()) {
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                // A row number is not an entry index once something is hidden. With "..", "$x" and
                // "a", the listed rows hold 0 and 2, so row 1 is entry 2.
                const std::uint32_t index = listedRows_[static_cast<std::size_t>(row)];
                const Entry& entry = entries_[index];
                ImGui::PushID(static_cast<int>(index));
                const float x = ImGui::GetCursorPosX();
                const bool selected = !selection_.empty() && selection_.count(entry.name) != 0;
                // The empty visible label lets the entry's text be drawn separately and unaltered.
                // Without the flag, ImGui would close the popup on the first click.
                if (ImGui::Selectable("##entry", selected, ImGuiSelectableFlags_NoAutoClosePopups)) {
                    clickEntry(index, io.KeyCtrl, io.KeyShift, popupFocused);
                }
                // Hover and double-click must be read before the label is submitted, because the
                // label then becomes the last item.
                const bool hovered = ImGui::IsItemHovered();
                const bool doubleClicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
                const bool gamepad = hovered && ImGui::IsKeyPressed(ImGuiKey_GamepadFaceDown, true);
                // The offset -1 puts the focus back on the selectable just submitted.
                if (gamepad) ImGui::SetKeyboardFocusHere(-1);
                ImGui::SameLine();
                ImGui::SetCursorPosX(x);
                ImGui::TextUnformatted(entry.label.c_str(), entry.label.c_str() + entry.label.size());
                ImGui::PopID();
                if (!doubleClicked && !gamepad) continue;
                if (entry.isDirectory) {
                    // The parent of the root is the root itself, so entering ".." there lists the
                    // same folder again.
                    frame.pendingNavigation = entry.name == ".." ? currentDirectory_.parent_path()
                                                                 : BrowserListing::Join(currentDirectory_, entry.name);
                    frame.navigate = true;
                } else if (!(flags_ & PickFolders)) {
                    // The clicks that make up a double-click may have toggled the entry off with
                    // Ctrl held, so the selection is set outright before confirming.
                    selection_ = {entry.name};
                    confirmed_ = true;
                    frame.close = true;
                }
            }
        }
        ImGui::PopID();
    }
    // EndChild is required whatever BeginChild returned, so it stands outside the condition.
    ImGui::EndChild();
}

void BrowserPopup::drawTypedName(Frame& frame)
{
    ImGui::PushID("typed_name");
    ImGui::SetNextItemWidth(-1.0f);
    if (GrowableInput("", typedName_, 0, resizeCallback)) {
        // Each edit makes the typed text the sole selection, without checking it against the
        // listing or the filter. Clearing the field leaves nothing selected, which disables the
        // "ok" button.
        selection_.clear();
        if (typedName_[0] != '\0') selection_.insert(std::string(typedName_.data()));
    }
    if (ImGui::IsItemActive()) frame.textFieldFocused = true;
    ImGui::PopID();
}

void BrowserPopup::drawButtonsAndStatus(Frame& frame)
{
    const bool focused = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows);
    const bool enter = (flags_ & EnterConfirms) && focused && !frame.pathEntered &&
                       (ImGui::IsKeyPressed(ImGuiKey_Enter, true) || ImGui::IsKeyPressed(ImGuiKey_KeypadEnter, true));
    if (flags_ & PickFolders) {
        // Confirming with nothing selected is valid here, because choice() then returns the
        // current directory.
        if (ImGui::Button(" ok ") || enter) {
            confirmed_ = true;
            frame.close = true;
        }
    } else {
        ImGui::BeginDisabled(selection_.empty());
        const bool pressed = ImGui::Button("ok");
        ImGui::EndDisabled();
        // Enter does not pass through the disabled button, so the empty selection has to be ruled
        // out again.
        if ((pressed || enter) && !selection_.empty()) {
            confirmed_ = true;
            frame.close = true;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button("cancel")) frame.close = true;
    if ((flags_ & EscapeCloses) && focused && ImGui::IsKeyPressed(ImGuiKey_Escape, true)) frame.close = true;

    if (!statusText_.empty() && !(flags_ & HideStatus)) {
        ImGui::SameLine();
        ImGui::TextUnformatted(statusText_.c_str(), statusText_.c_str() + statusText_.size());
        if (ImGui::IsItemHovered()) {
            ImGui::BeginTooltip();
            ImGui::PushTextWrapPos(300.0f);
            ImGui::TextUnformatted(statusText_.c_str(), statusText_.c_str() + statusText_.size());
            ImGui::PopTextWrapPos();
            ImGui::EndTooltip();
        }
    }
    if (!typeFilters_.empty()) {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(8.0f * ImGui::GetFontSize());
        // An index past the end is allowed and passes everything, so the preview falls back to the
        // first filter instead of reading outside the vector.
        const std::string& preview = selectedFilter_ < typeFilters_.size() ? typeFilters_[selectedFilter_] : typeFilters_[0];
        if (ImGui::BeginCombo("##type_filters", preview.c_str())) {
            for (std::uint32_t i = 0; i < typeFilters_.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                // The list has already been drawn in this frame, so a newly picked filter shows
                // from the next one.
                if (ImGui::Selectable(typeFilters_[i].c_str(), i == selectedFilter_)) selectTypeFilter(i);
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
    }
}
