/*
 * Rebuilds the browser's arrangement from ImGui's internal windows and style, adding up widths in
 * drawing order. BrowserWindow finds the popup, the top row is walked from its cursor start, and
 * the list's child window gives the origin for the rows and the controls below. Windows count by
 * WasActive, which tells of the previous frame, so a popup must have been drawn for a second frame
 * before it has places.
 */
#include "BrowserLayout.h"

#include "imgui_internal.h"

namespace ui_test {

namespace {

float SmallButtonWidth(const char* text)
{
    return ImGui::CalcTextSize(text).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

// Old child windows stay in ImGui's list after they stop being drawn, hence the WasActive test.
const ImGuiWindow* ListOf(const ImGuiWindow* popup)
{
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (window->ParentWindow == popup && (window->Flags & ImGuiWindowFlags_ChildWindow) && window->WasActive) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace

const ImGuiWindow* BrowserWindow(const BrowserPopup& browser)
{
    if (const ImGuiWindow* window = ImGui::FindWindowByName(browser.popupLabel().c_str())) return window;
    return GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.front().Window;
}

std::map<std::string, ImVec2> BrowserLayout(const BrowserPopup& browser, int rows)
{
    std::map<std::string, ImVec2> at;
    const ImGuiWindow* popup = BrowserWindow(browser);
    if (popup == nullptr || !popup->WasActive) return at;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 start = popup->DC.CursorStartPos;
    const float rowY = start.y + ImGui::GetTextLineHeight() / 2.0f;
    float x = start.x;
    // Notes a button's centre and moves x past it, so calls must follow the drawing order, and a
    // skipped optional button shifts those after it.
    const auto topButton = [&](const std::string& name, float width) {
        at[name] = ImVec2(x + width / 2.0f, rowY);
        x += width + style.ItemSpacing.x;
    };
    int index = 0;
    for (const auto& element : browser.currentDirectory()) {
        topButton("path" + std::to_string(index++), SmallButtonWidth(element.string().c_str()));
    }
    if (browser.flags() & BrowserPopup::EditablePath) topButton("edit", SmallButtonWidth("#"));
    topButton("refresh", SmallButtonWidth("*"));
    if (browser.flags() & BrowserPopup::NewFolderButton) topButton("new", SmallButtonWidth("+"));

    if (const ImGuiWindow* list = ListOf(popup)) {
        const float pitch = ImGui::GetTextLineHeightWithSpacing();
        for (int row = 0; row < rows; ++row) {
            at["row" + std::to_string(row)] = ImVec2(
                list->Pos.x + 40.0f, list->Pos.y + style.WindowPadding.y + row * pitch + ImGui::GetTextLineHeight() / 2.0f);
        }
        // Middle of the first line below the list; a typed-name field takes that line and pushes
        // the buttons one down.
        float y = list->Pos.y + list->Size.y + style.ItemSpacing.y + ImGui::GetFrameHeight() / 2.0f;
        if (browser.flags() & BrowserPopup::TypedFileName) {
            at["typed"] = ImVec2(start.x + 40.0f, y);
            y += ImGui::GetFrameHeightWithSpacing();
        }
        const float ok = SmallButtonWidth((browser.flags() & BrowserPopup::PickFolders) ? " ok " : "ok");
        at["ok"] = ImVec2(start.x + ok / 2.0f, y);
        at["cancel"] = ImVec2(start.x + ok + style.ItemSpacing.x + SmallButtonWidth("cancel") / 2.0f, y);
    }
    // The new-folder popup: its field first, its button at its right edge.
    const ImGuiPopupData* top = GImGui->OpenPopupStack.empty() ? nullptr : &GImGui->OpenPopupStack.back();
    // The last popup on the stack counts only if it is not the browser itself.
    if (top != nullptr && top->Window != nullptr && top->Window != popup && top->Window->WasActive) {
        const ImGuiWindow* box = top->Window;
        const float y = box->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2.0f;
        at["newname"] = ImVec2(box->DC.CursorStartPos.x + 10.0f, y);
        at["newok"] = ImVec2(box->Pos.x + box->Size.x - style.WindowPadding.x - SmallButtonWidth("ok") / 2.0f, y);
    }
    return at;
}

}  // namespace ui_test
