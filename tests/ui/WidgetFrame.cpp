/*
 * Drives ImGui one frame at a time and checks the result without any pixels. The mouse calls only
 * queue events, which take effect in the next frame(); drag and click are built from both. The
 * readers then search the draw data of the last Render, which holds until the next NewFrame.
 */
#include "WidgetFrame.h"

#include "Style.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ui_test {

namespace {

// A fixed step makes ImGui's timers depend on the number of frames alone: 30 frames are half a
// second.
constexpr float kFrameSec = 1.0f / 60.0f;

std::string PrintableAscii()
{
    std::string text;
    for (char c = 33; c < 127; ++c) text += c;
    return text;
}

}  // namespace

WidgetFrame::WidgetFrame()
{
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    // The atlas is updated by ImGui itself; nothing is uploaded anywhere.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    // Otherwise ImGui may spread queued events over several frames, and the frame counts in drag
    // and click would no longer fit.
    io.ConfigInputTrickleEventQueue = false;
    io.Fonts->AddFontDefault();
    XPlaneImGui::ApplyStyle(ImGui::GetStyle());
    // Every glyph baked once, so that none moves in the atlas while a test reads text.
    frame([] { ImGui::TextUnformatted(PrintableAscii().c_str()); });
    // Replaces the draw data, so that no reader finds the glyphs of the frame before.
    frame([] {});
}

WidgetFrame::~WidgetFrame()
{
    ImGui::DestroyContext(context_);
}

void WidgetFrame::frame(const std::function<void()>& body)
{
    ImGui::GetIO().DeltaTime = kFrameSec;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("Widgets", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
    ImGui::Render();
}

void WidgetFrame::frames(int count, const std::function<void()>& body)
{
    for (int i = 0; i < count; ++i) frame(body);
}

void WidgetFrame::moveMouse(ImVec2 p)
{
    ImGui::GetIO().AddMousePosEvent(p.x, p.y);
}

void WidgetFrame::pressMouse(bool down)
{
    ImGui::GetIO().AddMouseButtonEvent(ImGuiMouseButton_Left, down);
}

// `body` must submit the same widgets in all four frames, as ImGui knows the pressed item by its
// ID.
void WidgetFrame::drag(ImVec2 from, ImVec2 to, const std::function<void()>& body)
{
    moveMouse(from);
    frame(body);
    pressMouse(true);
    frame(body);
    moveMouse(to);
    frame(body);
    pressMouse(false);
    frame(body);
}

void WidgetFrame::click(ImVec2 at, const std::function<void()>& body)
{
    moveMouse(at);
    frame(body);
    pressMouse(true);
    frame(body);
    pressMouse(false);
    frame(body);
}

bool WidgetFrame::drewColour(ImU32 colour) const
{
    const ImDrawData* data = ImGui::GetDrawData();
    for (const ImDrawList* list : data->CmdLists) {
        for (const ImDrawVert& vertex : list->VtxBuffer) {
            if (vertex.col == colour) return true;
        }
    }
    return false;
}

// Anti-aliased edges end in transparent vertices, which do not match an opaque colour; vertices
// outside a clip rectangle still count.
WidgetFrame::Extent WidgetFrame::extentOf(ImU32 colour) const
{
    Extent extent;
    const ImDrawData* data = ImGui::GetDrawData();
    for (const ImDrawList* list : data->CmdLists) {
        for (const ImDrawVert& vertex : list->VtxBuffer) {
            if (vertex.col != colour) continue;
            extent.min = ImVec2(std::min(extent.min.x, vertex.pos.x), std::min(extent.min.y, vertex.pos.y));
            extent.max = ImVec2(std::max(extent.max.x, vertex.pos.x), std::max(extent.max.y, vertex.pos.y));
        }
    }
    return extent;
}

std::string WidgetFrame::drawnText(ImU32 colour) const
{
    // A glyph is a quad of four vertices whose first and third carry its corner UVs.
    ImFontBaked* baked = ImGui::GetIO().Fonts->Fonts[0]->GetFontBaked(ImGui::GetIO().Fonts->Fonts[0]->LegacySize);
    // Exact float keys work because ImGui copies a glyph's UVs into its vertices; text baked at
    // another size has other UVs and is skipped.
    std::map<std::pair<float, float>, char> glyphs;
    for (char c = 33; c < 127; ++c) {
        if (const ImFontGlyph* glyph = baked->FindGlyphNoFallback(static_cast<ImWchar>(c)))
            glyphs[{glyph->U0, glyph->V0}] = c;
    }
    std::string text;
    const ImDrawData* data = ImGui::GetDrawData();
    for (const ImDrawList* list : data->CmdLists) {
        const ImVector<ImDrawVert>& v = list->VtxBuffer;
        // Shapes vary in vertex count, so the search moves one vertex at a time until a glyph's
        // quad fits.
        for (int i = 0; i + 3 < v.Size; ++i) {
            if (v[i].col != colour || v[i + 2].col != colour) continue;
            const auto found = glyphs.find({v[i].uv.x, v[i].uv.y});
            if (found == glyphs.end()) continue;
            const ImFontGlyph* glyph = baked->FindGlyphNoFallback(static_cast<ImWchar>(found->second));
            if (v[i + 2].uv.x != glyph->U1 || v[i + 2].uv.y != glyph->V1) continue;
            text += found->second;
            // With the loop's own step this passes the whole quad: a match at 8 goes on at 12.
            i += 3;
        }
    }
    return text;
}

// The style's alpha at the time of the call is multiplied in.
ImU32 StyleColour(ImGuiCol colour)
{
    return ImGui::GetColorU32(colour);
}

std::string WithoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace ui_test
