/*
 * Draws one ImGui window of sample widgets and stores each one's rectangle and state in public
 * members, so that a test can aim input and pick pixels once a frame has run. ToGlobal and Centre
 * turn those rectangles into the simulator's global units. The rectangles mean nothing until
 * draw() has run with the panel shown, and they keep their last values while it is hidden.
 */
#include "ProbePanel.h"

#include <cmath>
#include <cstdio>

namespace ui_test {

namespace {

ImBox LastItem() { return {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()}; }

}  // namespace

void ProbePanel::draw() {
    if (!shown) return;
    ImGui::SetNextWindowPos(pos, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(size, ImGuiCond_FirstUseEver);
    ImGui::Begin(kName, nullptr, flags);
    window = {ImGui::GetWindowPos(),
              ImVec2(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x, ImGui::GetWindowPos().y + ImGui::GetWindowSize().y)};
    mousePos = ImGui::GetIO().MousePos;
    fontSize = ImGui::GetFontSize();
    framebufferScale = ImGui::GetIO().DisplayFramebufferScale.x;

    if (ImGui::Button("Press", ImVec2(120.0f, 40.0f))) ++presses;
    button = LastItem();
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::InputText("##field", text, sizeof text, fieldFlags)) {
        // InputText returns true on Enter with this flag but on edits without it, so plain typing
        // must not count.
        if (fieldFlags & ImGuiInputTextFlags_EnterReturnsTrue) ++returns;
    }
    field = LastItem();
    static const char* const kItems[] = {"Alpha", "Bravo", "Charlie"};
    ImGui::SetNextItemWidth(200.0f);
    ImGui::Combo("Pick", &comboItem, kItems, IM_ARRAYSIZE(kItems));
    combo = LastItem();
    ImGui::BeginChild("List", ImVec2(0.0f, 60.0f), ImGuiChildFlags_Borders);
    for (int i = 0; i < 40; ++i) ImGui::Text("Line %d", i);
    // Read before EndChild, because GetScrollY reports on the current window.
    listScroll = ImGui::GetScrollY();
    ImGui::EndChild();
    list = LastItem();
    contextMenuOpen = false;
    if (ImGui::BeginPopupContextWindow("Context")) {
        contextMenuOpen = true;
        ImGui::TextUnformatted("menu");
        ImGui::EndPopup();
    }
    ImGui::End();
}

GlobalPoint ToGlobal(const xpsim::Display& display, ImVec2 p) {
    const xpsim::Box desktop = display.desktopGlobal();
    // Y is flipped: with the desktop's left at 0 and top at 1080, (160.5, 100.0) becomes (160,
    // 980). Flooring also moves negative fractions left and up, where a bare cast would go towards
    // zero.
    return {desktop.left + static_cast<int>(std::floor(p.x)), desktop.top - static_cast<int>(std::floor(p.y))};
}

GlobalPoint Centre(const xpsim::Display& display, const ImBox& box) {
    return ToGlobal(display, ImVec2((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f));
}

}  // namespace ui_test
