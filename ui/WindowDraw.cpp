// X-Plane's draw callback of a mirrored window: renders that window's share of ImGui's
// draw data (itself, its child windows and its tooltips) into X-Plane's viewport.
#include "LayerState.h"

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_opengl3_loader.h"
#include "imgui_internal.h"

#include <cstdlib>
#include <optional>

namespace XPlaneImGui {

namespace {

// A rectangle in ImGui's coordinates: the origin at the desktop's top left corner, y growing
// downwards.
struct Display {
    ImVec2 pos;
    ImVec2 size;
};

bool Overlaps(const ImRect& box, const Display& d) {
    // The comparisons are strict, so touching edges do not overlap: a box starting at x = 1920 is
    // outside a display covering 0 to 1920.
    return box.Max.x > d.pos.x && box.Min.x < d.pos.x + d.size.x && box.Max.y > d.pos.y &&
           box.Min.y < d.pos.y + d.size.y;
}

// The part of the global desktop X-Plane is drawing: the monitor whose OS-pixel size is
// the viewport's. Of several such monitors the first one under the window is taken
// (else the first one), so a window on a second monitor of the same size is drawn
// there too. With none, the whole desktop.
Display DesktopDisplay(LayerState& state, int width, int height, const ImRect& box) {
    const float left = float(state.screen.left);
    const float top = float(state.screen.top);
    std::optional<Display> first;
    for (const MonitorBounds& os : state.osMonitors.monitors()) {
        if (std::abs(os.bounds.width()) != width || std::abs(os.bounds.height()) != height) continue;
        for (const MonitorBounds& g : state.globalMonitors.monitors()) {
            // The index joins the two lists: the OS list supplies the pixel size to compare with
            // the viewport, the global list the monitor's place on the desktop.
            if (g.index != os.index) continue;
            // X-Plane's y grows upwards and ImGui's downwards, hence the subtraction from the
            // desktop's top: with a desktop top of 1440, a monitor top of 1080 becomes y = 360.
            const Display d{ImVec2(float(g.bounds.left) - left, top - float(g.bounds.top)),
                            ImVec2(float(g.bounds.width()), float(g.bounds.height()))};
            if (Overlaps(box, d)) return d;
            if (!first) first = d;
        }
    }
    if (first) return *first;
    return {ImVec2(0.0f, 0.0f), ImVec2(float(state.screen.width()), float(state.screen.height()))};
}

bool IsTooltipOf(const ImGuiWindow& tooltip, const ImGuiWindow& window) {
    return tooltip.WasActive && !tooltip.Hidden && (tooltip.Flags & ImGuiWindowFlags_Tooltip) &&
           tooltip.DrawList != nullptr && tooltip.ParentWindowInBeginStack != nullptr &&
           tooltip.ParentWindowInBeginStack->RootWindow == &window;
}

ImRect Bounds(const ImGuiWindow& w) { return ImRect(w.Pos.x, w.Pos.y, w.Pos.x + w.Size.x, w.Pos.y + w.Size.y); }

bool IsEmpty(const ImDrawList& list) {
    // A list may hold a single command without elements, which draws nothing; a user callback
    // makes even that command count as content.
    return list.CmdBuffer.Size == 0 ||
           (list.CmdBuffer.Size == 1 && list.CmdBuffer[0].ElemCount == 0 && list.CmdBuffer[0].UserCallback == nullptr);
}

// Nothing the plug-in draws may reach outside its own X-Plane windows: ImGui draws the
// dimming of a modal popup over the whole display, from the popup's own draw list. Every
// list drawn for a window is cut to that window's rectangle (a tooltip's to its own).
void ClipLists(ImVector<ImDrawList*>& lists, int from, const ImRect& rect) {
    for (int i = from; i < lists.Size; ++i) {
        for (ImDrawCmd& cmd : lists[i]->CmdBuffer) {
            cmd.ClipRect.x = ImMax(cmd.ClipRect.x, rect.Min.x);
            cmd.ClipRect.y = ImMax(cmd.ClipRect.y, rect.Min.y);
            cmd.ClipRect.z = ImMin(cmd.ClipRect.z, rect.Max.x);
            cmd.ClipRect.w = ImMin(cmd.ClipRect.w, rect.Max.y);
        }
    }
}

// The dimming ImGui would have laid over this window for an open modal popup: for every
// window displayed behind the modal and whatever it opened. 0 when none.
ImU32 ModalDimming(ImGuiWindow& window) {
    ImGuiContext& g = *GImGui;
    ImGuiWindow* modal = ImGui::GetTopMostAndVisiblePopupModal();
    if (modal == nullptr || g.DimBgRatio <= 0.0f || ImGui::IsWindowWithinBeginStackOf(&window, modal)) return 0;
    ImGuiWindow* front = ImGui::FindBottomMostVisibleWindowWithinBeginStack(modal);
    if (front == &window || !ImGui::IsWindowAbove(front, &window)) return 0;
    return ImGui::GetColorU32(modal->DC.ModalDimBgColor, g.DimBgRatio);
}

// So the layer dims each such window itself, inside that window: one rectangle over it, in a
// draw list of the layer's own (ImGui's lists belong to their windows).
ImDrawList* DimmingList(LayerState& state, const ImGuiWindow& window, ImU32 colour) {
    if (!state.dimming) state.dimming = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
    ImDrawList& list = *state.dimming;
    list._Data = ImGui::GetDrawListSharedData();  // the current context's
    list._ResetForNewFrame();
    list.PushTexture(ImGui::GetIO().Fonts->TexRef);
    const ImRect rect = Bounds(window);
    list.PushClipRect(rect.Min, rect.Max);
    list.AddRectFilled(rect.Min, rect.Max, colour, window.WindowRounding);
    list.PopClipRect();
    return &list;
}

}  // namespace

void CollectDrawLists(const ImGuiWindow& window, ImVector<ImDrawList*>& lists) {
    // The parent goes in before its children, so they are painted over it. A hidden or inactive
    // child is left out with everything below it.
    if (!IsEmpty(*window.DrawList)) lists.push_back(window.DrawList);
    for (const ImGuiWindow* child : window.DC.ChildWindows) {
        if (child->Active && !child->Hidden) CollectDrawLists(*child, lists);
    }
}

void OnDrawWindow(XPLMWindowID window, void* refcon) {
    const auto* record = static_cast<const WindowRecord*>(refcon);
    if (record == nullptr) return;
    ImDrawData* frameData = ImGui::GetDrawData();
    if (frameData == nullptr || !frameData->Valid) return;
    ImGuiWindow* imWindow = ImGui::FindWindowByName(record->name.c_str());
    if (imWindow == nullptr || !imWindow->WasActive || imWindow->DrawList == nullptr) return;

    auto& state = State();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];

    state.tooltips.resize(0);
    ImRect box = Bounds(*imWindow);
    for (ImGuiWindow* candidate : GImGui->Windows) {
        if (!IsTooltipOf(*candidate, *imWindow)) continue;
        state.tooltips.push_back(candidate);
        box.Add(Bounds(*candidate));
    }

    Display display;
    if (XPLMWindowIsPoppedOut(window)) {
        display = {ImVec2(0.0f, 0.0f), imWindow->Size};
    } else {
        display = DesktopDisplay(state, width, height, box);
        if (display.size.x > 0.0f) state.framebufferScale = float(width) / display.size.x;
    }
    if (!Overlaps(box, display)) return;

    ImDrawData& data = state.drawData;
    data.Clear();
    CollectDrawLists(*imWindow, data.CmdLists);
    ClipLists(data.CmdLists, 0, Bounds(*imWindow));
    if (const ImU32 dimming = ModalDimming(*imWindow)) data.CmdLists.push_back(DimmingList(state, *imWindow, dimming));
    for (const ImGuiWindow* tooltip : state.tooltips) {
        const int from = data.CmdLists.Size;
        CollectDrawLists(*tooltip, data.CmdLists);
        ClipLists(data.CmdLists, from, Bounds(*tooltip));
    }
    data.Valid = true;
    data.CmdListsCount = data.CmdLists.Size;
    for (const ImDrawList* list : data.CmdLists) {
        data.TotalIdxCount += list->IdxBuffer.Size;
        data.TotalVtxCount += list->VtxBuffer.Size;
    }
    data.DisplayPos = display.pos;
    data.DisplaySize = display.size;
    data.FramebufferScale = ImVec2(display.size.x > 0.0f ? float(width) / display.size.x : 1.0f,
                                   display.size.y > 0.0f ? float(height) / display.size.y : 1.0f);
    data.OwnerViewport = nullptr;
    data.Textures = frameData->Textures;
    ImGui_ImplOpenGL3_RenderDrawData(&data);
}

}  // namespace XPlaneImGui
