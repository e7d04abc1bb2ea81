// The status window's web link. Alone in its file: it is the one widget that reaches the
// desktop, so only what draws a link links the desktop helpers in.
#include "StatusWidgets.h"

#include "Style.h"
#include "desktop/DesktopHelpers.h"

namespace {

constexpr ImVec4 kLinkColour = XPlaneImGui::Palette::kAccent;

}  // namespace

void Hyperlink(const char* text, const char* url)
{
    ImGui::TextColored(kLinkColour, "%s", text);
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_None)) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max, ImGui::GetColorU32(kLinkColour), 1.0f);
        ImGui::SetTooltip("%s", url);
    }
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) OpenURL(url);
}
