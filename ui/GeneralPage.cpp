// The status window's General page: product line and contact, the CSL model installation
// with the additional folder, the settings that apply to every intruder, and X-Plane's TCAS
// alert.
#include "TCASStatusWindow.h"

#include "FolderPath.h"
#include "InstallerLinks.h"
#include "PageStyle.h"
#include "PluginIdentity.h"
#include "StatusWidgets.h"
#include "XPlaneImGui.h"

#ifdef _WIN32
#include "desktop/DesktopHelpers.h"
#else
#include "BrowserPopup.h"
#endif

#include "XPMPMultiplayer.h"

#include "imgui.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Redraws the page from datarefs and members in every frame it is shown, and writes a dataref when
// a widget reports a change. drawCslFrame reads the engine's folder list once, shows it, and hands
// the same text to drawCslFolderField, which looks the custom folder up in it. That field works
// across frames: a folder chosen earlier goes to the dataref first, the dataref is then read back,
// and its value fills the edit buffer unless the user is typing. The edit buffer, the active flag
// and the normalised folder are members because they must survive from one frame to the next.
constexpr char kNoModelsText[] =
    "No CSL aircraft models are installed, so intruders and the intercept fighter cannot be rendered -- all "
    "plugin features are disabled until models are available. Use one of the tools below to install some into "
    "the folder above.";

constexpr int kBrowserMaxWidth = 700;
constexpr int kBrowserMaxHeight = 450;
constexpr float kBrowserScreenMargin = 24.0f;
constexpr float kMinimumFieldWidth = 80.0f;

// The text is drawn without format parsing, so a percent sign in it is harmless. A wrap position
// of 0 wraps at the right edge of the window; both pushes must be popped here or they leak into
// later widgets.
void WrappedColouredText(const ImVec4& colour, const char* text)
{
    ImGui::PushTextWrapPos(0.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
}

void CountRow(const char* label, std::uint32_t count, float valueX)
{
    const float indent = ImGui::GetStyle().IndentSpacing;
    ImGui::Indent(indent);
    ImGui::TextColored(PageStyle::kCountGreen, "%s", label);
    // The offset counts from the window's left edge, not from the end of the label, so rows given
    // the same valueX line their numbers up.
    ImGui::SameLine(valueX);
    ImGui::TextColored(PageStyle::kCountGreen, "%d", static_cast<int>(count));
    ImGui::Unindent(indent);
}

// Whether one line of the engine's folder list (one folder a line) is the folder: a folder
// whose name only begins or ends a listed one's is not listed.
bool ListsFolder(std::string_view list, std::string_view folder)
{
    // With the list "/a/CSL\n/a/CSL2" and the folder "/a/CSL2", the first pass compares "/a/CSL",
    // drops seven characters, and the second finds no newline, compares the whole rest and
    // matches. The comparison is exact, case included. An empty folder would match an empty line,
    // so the caller rules that out first.
    for (;;) {
        const std::size_t end = list.find('\n');
        if (list.substr(0, end) == folder) return true;
        if (end == std::string_view::npos) return false;
        list.remove_prefix(end + 1);
    }
}

// Computes the width ImGui gives a button with this label, before the button is drawn, so that the
// text field can leave room for it.
float ButtonWidth(const char* label)
{
    return 2.0f * ImGui::GetStyle().FramePadding.x + ImGui::CalcTextSize(label).x;
}

#ifndef _WIN32
bool IsExistingDirectory(const std::string& path)
{
    // The error_code overload answers false for a path that cannot be examined, where the other
    // one would throw out of the drawing code.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
#endif

}  // namespace

void TCASStatusWindow::drawGeneralPage()
{
    ImGui::TextUnformatted("General");
    ImGui::Separator();
    drawAboutFrame();
    drawCslFrame();
    drawGeneralSettingsFrame();
    drawGeneralStatusFrame();
}

void TCASStatusWindow::drawAboutFrame()
{
    ImGui::BeginChild("##GeneralAboutFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags);
    ImGui::Text("Selvara %s", kPluginVersion);
    ImGui::TextDisabled("Contact: %s", kSupportAddress);
    ImGui::EndChild();
}

void TCASStatusWindow::drawCslFrame()
{
    ImGui::BeginChild("##GeneralCslFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags);
    // Decides between the counts and the red warnings; the counts themselves come from members.
    const int installed = XPMPGetNumberOfInstalledModels();
    // Must come before the folder field is drawn: folderList refers to this member, and the field
    // checks the custom folder against it.
    cslPath_.readInto(cslPathText_);
    const std::string& folderList = cslPathText_;

    ImGui::TextUnformatted("Installed CSL models:");
    if (installed < 1) {
        ImGui::SameLine();
        ImGui::TextColored(PageStyle::kWarningRed, "none installed");
    } else {
        const ImGuiStyle& style = ImGui::GetStyle();
        // Measured from the longest label plus the indent CountRow adds, so no number runs into
        // its label. A longer label added below has to be measured here instead.
        const float valueX =
            style.IndentSpacing + ImGui::CalcTextSize("Airline variations:").x + 2.0f * style.ItemSpacing.x;
        CountRow("Aircraft models:", typeCount_, valueX);
        CountRow("Airline variations:", typeAndAirlineCount_, valueX);
        CountRow("Liveries:", typedModelCount_, valueX);
    }

    if (!folderList.empty()) {
        // One folder a line, so a newline means at least two folders. The heading is used as a
        // format string and must stay free of percent signs.
        ImGui::TextDisabled(folderList.find('\n') == std::string::npos ? "Installed in:" : "Searched folders:");
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(folderList.c_str(), folderList.c_str() + folderList.size());
        ImGui::PopTextWrapPos();
    }
    // Kept below the folder list, because the message speaks of "the folder above".
    if (installed < 1) {
        ImGui::Spacing();
        WrappedColouredText(PageStyle::kWarningRed, kNoModelsText);
    }

    ImGui::Spacing();
    ImGui::TextUnformatted("Additional CSL folder:");
    drawCslFolderField(folderList);

    ImGui::Spacing();
    ImGui::TextUnformatted("Install / update CSL aircraft:");
    ImGui::Bullet();
    Hyperlink("X-CSL Updater", kXCslUpdaterUrl);
    ImGui::Bullet();
    Hyperlink("XFast Manager", kXFastManagerUrl);

    ImGui::Spacing();
    if (PageStyle::ColouredButton("Rescan CSL models", PageStyle::kBlueButton))
        cslRescanRequested_.set(1);
    ImGui::EndChild();
}

// The order of steps matters: take a finished pick, read the dataref, refresh the buffer, draw the
// field, then the buttons. The value used throughout is the copy read near the top, so a write
// made by a button shows in the checks below from the next frame on.
void TCASStatusWindow::drawCslFolderField(const std::string& folderList)
{
    // A folder chosen in an earlier frame.
#ifdef _WIN32
    std::string picked;
    if (TakeFolderPick(picked))
        cslCustomPath_.set(picked);
#else
    // Has to run every frame, not just after the button is pressed, since this is what draws the
    // open browser. The choice is copied out before it is cleared, and cleared so that the next
    // frame does not write it again.
    cslFolderBrowser_->display();
    if (cslFolderBrowser_->hasChoice()) {
        const std::string chosen = cslFolderBrowser_->choice().generic_string();
        cslFolderBrowser_->clearChoice();
        if (!chosen.empty())
            cslCustomPath_.set(chosen);
    }
#endif

    cslCustomPath_.readInto(cslCustomPathText_);
    const std::string& value = cslCustomPathText_;
    // The field follows the dataref, but never while the user types in it.
    char* const text = cslFolderText_.data();
    // The flag still holds last frame's state here. In the frame the user leaves the field it is
    // therefore still true, the old dataref value does not overwrite the typed text, and the text
    // can be written below.
    if (!cslFolderFieldActive_ && std::strncmp(text, value.c_str(), cslFolderText_.size()) != 0) {
        // One byte is kept for the terminator: a 256-byte buffer would take at most 255
        // characters, and a longer path is cut.
        const std::size_t length = std::min(value.size(), cslFolderText_.size() - 1);
        std::memcpy(text, value.data(), length);
        text[length] = '\0';
    }

    const ImGuiStyle& style = ImGui::GetStyle();
    // What remains of the row after both buttons and the two gaps: 500 available, buttons of 80
    // and 50 and a spacing of 8 leave 354.
    const float width = ImGui::GetContentRegionAvail().x - ButtonWidth("Browse...") - ButtonWidth("Clear") -
                        2.0f * style.ItemSpacing.x;
    // In a narrow window the difference can fall below zero, which ImGui would read as a distance
    // from the right edge; the minimum prevents that.
    ImGui::SetNextItemWidth(std::max(width, kMinimumFieldWidth));
    XPlaneImGui::PushLightFieldColors();
    ImGui::InputTextWithHint("##CslCustomPath", "(none) -- type or browse to a folder", text, cslFolderText_.size());
    // The count must equal the number of colours PushLightFieldColors pushes; change both
    // together.
    ImGui::PopStyleColor(7);
    // Asks about the last item drawn, so this and the edit check after it must stay directly
    // behind the input field.
    cslFolderFieldActive_ = ImGui::IsItemActive();
    // Written once, when the user leaves the field after editing, not on every key.
    if (ImGui::IsItemDeactivatedAfterEdit())
        cslCustomPath_.set(std::string(text));

    ImGui::SameLine();
#ifdef _WIN32
    // A second pick cannot be started while one is still running.
    ImGui::BeginDisabled(IsFolderPickerBusy());
    if (ImGui::Button("Browse..."))
        PickFolder(value);  // the pick arrives in a later frame
    ImGui::EndDisabled();
#else
    if (ImGui::Button("Browse...")) {
        // A folder that is gone or mistyped is not passed on, so the browser opens where it last
        // was.
        if (!value.empty() && IsExistingDirectory(value))
            cslFolderBrowser_->setDirectory(value, cslFolderBrowser_->currentDirectory());
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        // The browser stays inside a small screen: on 640 by 480 it becomes 616 wide (640 - 24)
        // and 450 high, the maximum, as 456 would exceed it.
        cslFolderBrowser_->setSize(
            static_cast<int>(std::min(display.x - kBrowserScreenMargin, static_cast<float>(kBrowserMaxWidth))),
            static_cast<int>(std::min(display.y - kBrowserScreenMargin, static_cast<float>(kBrowserMaxHeight))));
        cslFolderBrowser_->open();
    }
#endif

    ImGui::SameLine();
    ImGui::BeginDisabled(value.empty());
    if (ImGui::Button("Clear")) {
        // The buffer is emptied along with the dataref, so the field does not depend on the next
        // refresh to look cleared.
        cslCustomPath_.set(std::string());
        text[0] = '\0';
    }
    ImGui::EndDisabled();

    // The engine lists only folders that exist, so a custom folder missing from its list
    // was not found. It lists them in their normal form, whatever spelling was written.
    if (!value.empty()) {
        // Worked out when the folder changes, not every frame.
        if (value != cslCustomPathNormalOf_) {
            // The raw spelling is the key and the normal form the result; both must be updated
            // together, or a stale result would be compared.
            cslCustomPathNormal_ = NormalFolder(value);
            cslCustomPathNormalOf_ = value;
        }
        const std::string& listed = cslCustomPathNormal_;
        // Without a normal form there is nothing to compare, so no warning is given.
        if (!listed.empty() && !ListsFolder(folderList, listed))
            WrappedColouredText(PageStyle::kWarningRed, "That folder does not exist, so nothing is loaded from it.");
    }
}

void TCASStatusWindow::drawGeneralSettingsFrame()
{
    ImGui::BeginChild("##GeneralConfigFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(
        "Settings that apply to every intruder: how aggressively a Resolution Advisory commands a climb or "
        "descent, and whether encounters restart automatically.");
    ImGui::PopTextWrapPos();

    // The slider edits a local copy, and the dataref is written only when the slider reports a
    // change.
    float rate = raRateFpm_.get();
    ImGui::TextUnformatted("RA V/S");
    ImGui::SameLine();
    if (SnapSlider("##RaVs", &rate, "fpm", nullptr, 0.0f, 2000.0f, 50.0f, ImGui::GetContentRegionAvail().x))
        raRateFpm_.set(rate);

    // Any nonzero value shows as ticked; a toggle writes exactly 1 or 0.
    bool autoRegenerate = autoRegenerate_.get() != 0;
    if (XPlaneImGui::StyledCheckbox("Auto-regenerate after encounter", &autoRegenerate))
        autoRegenerate_.set(autoRegenerate ? 1 : 0);
    ImGui::EndChild();
}

void TCASStatusWindow::drawGeneralStatusFrame()
{
    ImGui::BeginChild("##GeneralStatusFrame", ImVec2(0.0f, 0.0f), PageStyle::kFrameFlags);
    ImGui::TextUnformatted("Status");
    if (xpTcasAlert_.get() != 0)
        ImGui::TextColored(PageStyle::kWarningRed, "X-Plane TCAS alert: ACTIVE");
    else
        ImGui::TextDisabled("X-Plane TCAS alert: none");
    ImGui::EndChild();
}
