// Dear ImGui inside X-Plane windows: one ImGui context per plug-in, fonts by name,
// draw callbacks run once per simulator frame, and every top-level ImGui window and
// open popup mirrored into an X-Plane window of its own.
//
// Start-up order: Init, LoadFont (any number), BuildFonts, GetFont; callbacks and hooks
// any time after Init; the styled widgets only inside a draw callback; Shutdown last.
// Everything runs on X-Plane's main thread.
#pragma once

#include "imgui.h"

#include <cstddef>
#include <functional>
#include <string>

namespace XPlaneImGui {

// A function run once per frame between ImGui's NewFrame and Render. A non-null
// `visible` pointing at false skips it for that frame; the flag must outlive the
// registration. Ids come from DrawCallbackIdCounter (take the value, then increment).
struct DrawCallback {
    std::function<void()> function;
    const bool* visible = nullptr;
    int id = 0;
};

extern int DrawCallbackIdCounter;

// Called for every key passed to ImGui: the ImGui key, down (press or repeat), the
// key's character as a signed 8-bit value widened to int, and ImGui's IO.
using KeyHook = void (*)(ImGuiKey key, bool down, int character, ImGuiIO& io);
// Called with the ImGui window name when the user closes its X-Plane window.
using WindowClosedHook = void (*)(const char* windowName);

void Init();
void Shutdown();

// A relative path is taken from the folder that holds the plug-in library. Null (and
// the error line "Failed to load font: ") when the file cannot be read as a font.
ImFont* LoadFont(const std::string& name, const std::string& path, float sizePixels);
void BuildFonts();
ImFont* GetFont(const std::string& name);
// Merges compressed TTF glyphs (typically icons) into ImGui's default font.
void MergeCompressedFont(const void* compressedData, int compressedSize, const ImWchar* glyphRanges,
                         float sizePixels, float advanceFactor);

void AddDrawCallback(const DrawCallback& callback);
// Removes the first callback with the same id; nothing when none has it.
void RemoveDrawCallback(const DrawCallback& callback);

void SetKeyHook(KeyHook hook);
void SetWindowClosedHook(WindowClosedHook hook);

// Gives X-Plane's keyboard focus back from the first layer window that holds it.
void ReleaseKeyboardFocus();

// Widgets in the layer's look.
bool StyledCheckbox(const char* label, bool* value);
void PushLightFieldColors();  // seven colours; pop them with ImGui::PopStyleColor(7)
bool StyledInputText(const char* label, char* buffer, std::size_t bufferSize, ImGuiInputTextFlags flags = 0);
bool StyledInputFloat(const char* label, float* value, float step = 0.0f, float stepFast = 0.0f,
                      const char* format = "%.3f", ImGuiInputTextFlags flags = 0);
bool StyledInputInt(const char* label, int* value, int step = 1, int stepFast = 100, ImGuiInputTextFlags flags = 0);
bool StyledSliderFloat(const char* label, float* value, float minimum, float maximum, const char* format = "%.3f",
                       ImGuiSliderFlags flags = 0);
bool StyledVSliderFloat(const char* label, const ImVec2& size, float* value, float minimum, float maximum,
                        const char* format = "%.3f", ImGuiSliderFlags flags = 0);

}  // namespace XPlaneImGui
