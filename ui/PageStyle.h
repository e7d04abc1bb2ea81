// Colours, frames and coloured buttons shared by the status window's pages.
#pragma once

#include "Style.h"

#include "imgui.h"

namespace PageStyle {

inline constexpr ImVec4 kWarningRed(0.9f, 0.3f, 0.3f, 1.0f);
inline constexpr ImVec4 kCountGreen(0.40f, 0.85f, 0.40f, 1.0f);

// Button, ButtonHovered and ButtonActive of one coloured button.
struct ButtonColours {
    ImVec4 normal;
    ImVec4 hovered;
    ImVec4 active;
};
inline constexpr ButtonColours kBlueButton{XPlaneImGui::Palette::kAccent, XPlaneImGui::Palette::kLightAccent,
                                           ImVec4(0.09f, 0.44f, 0.68f, 1.0f)};
inline constexpr ButtonColours kRedButton{ImVec4(0.55f, 0.14f, 0.14f, 1.0f), ImVec4(0.65f, 0.18f, 0.18f, 1.0f),
                                          ImVec4(0.45f, 0.12f, 0.12f, 1.0f)};
inline constexpr ButtonColours kGreenButton{ImVec4(0.12f, 0.42f, 0.12f, 1.0f), ImVec4(0.16f, 0.52f, 0.16f, 1.0f),
                                            ImVec4(0.10f, 0.36f, 0.10f, 1.0f)};

// The pages' framed groups: a bordered child window as wide as the pane and as tall as its
// content.
inline constexpr ImGuiChildFlags kFrameFlags =
    ImGuiChildFlags_Borders | ImGuiChildFlags_AutoResizeY | ImGuiChildFlags_FrameStyle;

inline void PushButtonColours(const ButtonColours& colours)
{
    ImGui::PushStyleColor(ImGuiCol_Button, colours.normal);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, colours.hovered);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, colours.active);
}

// A button of automatic size in these colours; true when clicked.
inline bool ColouredButton(const char* label, const ButtonColours& colours)
{
    PushButtonColours(colours);
    const bool clicked = ImGui::Button(label);
    ImGui::PopStyleColor(3);
    return clicked;
}

}  // namespace PageStyle
