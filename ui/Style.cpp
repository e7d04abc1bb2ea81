/*
 * Fills an ImGuiStyle in three steps: ImGui's dark theme as the base, then the metrics, then a
 * table that maps each colour to the slots using it. Widgets elsewhere read these slots back, so a
 * colour changed here also changes their tracks, knobs and frames.
 */
#include "Style.h"

#include "imgui.h"

#include <initializer_list>

namespace XPlaneImGui {

namespace {

// The list does not own its slots: their array lives only as long as the table the row is written
// in, so a row must not be copied out and kept.
struct ColourRow {
    ImVec4 colour;
    std::initializer_list<ImGuiCol> slots;
};

}  // namespace

void ApplyStyle(ImGuiStyle& style) {
    // Must come first, since it sets the whole colour array. Slots that no row names keep its
    // colours.
    ImGui::StyleColorsDark(&style);

    style.WindowRounding = 6.0f;
    style.WindowBorderSize = 0.0f;
    style.ChildRounding = 4.0f;
    style.PopupRounding = 4.0f;
    style.PopupBorderSize = 1.0f;
    // The vertical padding counts twice in GetFrameHeight, so a 16 px font gives frames 26 px
    // high, and the sliders size themselves from that.
    style.FramePadding = ImVec2(8.0f, 5.0f);
    style.FrameRounding = 4.0f;
    style.FrameBorderSize = 0.0f;
    style.ItemSpacing = ImVec2(8.0f, 10.0f);
    style.ScrollbarSize = 14.0f;
    style.ScrollbarRounding = 8.0f;
    style.GrabMinSize = 22.0f;
    style.GrabRounding = 100.0f;  // beyond any grab: fully rounded ends
    style.TabRounding = 4.0f;

    const ImVec4& accent = Palette::kAccent;
    // The accent at 35 % opacity, so hover marks and selected text let the background through.
    const ImVec4 translucentAccent(accent.x, accent.y, accent.z, 0.35f);
    // ScrollbarGrab also colours the slider tracks, and Header the frame of a ticked
    // StyledCheckbox and the needle of PolarDial.
    const ColourRow rows[] = {
        {{0.925f, 0.925f, 0.933f, 1.0f}, {ImGuiCol_Text}},
        {{0.55f, 0.55f, 0.57f, 1.0f}, {ImGuiCol_TextDisabled}},
        {{0.176f, 0.176f, 0.18f, 1.0f},
         {ImGuiCol_WindowBg, ImGuiCol_ChildBg, ImGuiCol_TitleBg, ImGuiCol_TitleBgActive, ImGuiCol_TitleBgCollapsed,
          ImGuiCol_ScrollbarBg}},
        {{0.098f, 0.102f, 0.11f, 1.0f}, {ImGuiCol_PopupBg}},
        {{0.3f, 0.3f, 0.32f, 0.45f}, {ImGuiCol_Border, ImGuiCol_Separator}},
        {{0.0f, 0.0f, 0.0f, 0.0f},
         {ImGuiCol_BorderShadow, ImGuiCol_ResizeGrip, ImGuiCol_Tab, ImGuiCol_TabSelected, ImGuiCol_TabDimmed,
          ImGuiCol_TabDimmedSelected}},
        {{0.086f, 0.09f, 0.098f, 1.0f}, {ImGuiCol_FrameBg, ImGuiCol_MenuBarBg, ImGuiCol_Button}},
        {{0.13f, 0.136f, 0.145f, 1.0f}, {ImGuiCol_FrameBgHovered, ImGuiCol_ButtonHovered}},
        {{0.16f, 0.168f, 0.18f, 1.0f}, {ImGuiCol_FrameBgActive}},
        {{0.35f, 0.35f, 0.37f, 1.0f}, {ImGuiCol_ScrollbarGrab}},
        {{0.45f, 0.45f, 0.47f, 1.0f}, {ImGuiCol_ScrollbarGrabHovered}},
        {accent,
         {ImGuiCol_ScrollbarGrabActive, ImGuiCol_ButtonActive, ImGuiCol_Header, ImGuiCol_HeaderActive,
          ImGuiCol_SeparatorActive, ImGuiCol_ResizeGripActive, ImGuiCol_TabSelectedOverline, ImGuiCol_PlotLines,
          ImGuiCol_PlotHistogram, ImGuiCol_DragDropTarget, ImGuiCol_NavCursor}},
        {Palette::kLightAccent,
         {ImGuiCol_SliderGrabActive, ImGuiCol_HeaderHovered, ImGuiCol_PlotLinesHovered,
          ImGuiCol_PlotHistogramHovered}},
        {translucentAccent,
         {ImGuiCol_SeparatorHovered, ImGuiCol_ResizeGripHovered, ImGuiCol_TabHovered,
          ImGuiCol_TabDimmedSelectedOverline, ImGuiCol_TextSelectedBg}},
        {{0.92f, 0.92f, 0.93f, 1.0f}, {ImGuiCol_CheckMark, ImGuiCol_SliderGrab}},
    };
    // Rows apply in order, so a slot listed twice would take the later colour.
    for (const auto& row : rows) {
        for (const ImGuiCol slot : row.slots) style.Colors[slot] = row.colour;
    }
}

}  // namespace XPlaneImGui
