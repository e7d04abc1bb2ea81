// What a polar dial draws in one piece each, against the ImGui calls that draw the same: a
// distance ring (the Intruder and Fighter pages draw up to seven a frame) against its 24 arc
// strokes, and the Intruder page's collision region of 90 directions against 90 triangle fills.
#include "DialShapes.h"

#include "imgui.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// A context whose font atlas, and so the baked line texture, has been made by one frame.
class RingContext {
public:
    RingContext()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(800.0f, 600.0f);
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
        io.Fonts->AddFontDefault();
        ImGui::NewFrame();
        ImGui::EndFrame();
    }
    ~RingContext() { ImGui::DestroyContext(); }
    RingContext(const RingContext&) = delete;
    RingContext& operator=(const RingContext&) = delete;
};

constexpr ImVec2 kCentre(400.0f, 300.0f);
constexpr ImU32 kColour = IM_COL32(128, 128, 128, 255);

// Each iteration draws into a list emptied for it, as a frame's is.
template <typename Draw>
void Shapes(benchmark::State& state, Draw&& draw)
{
    RingContext context;
    ImDrawList list(ImGui::GetDrawListSharedData());
    for (auto _ : state) {
        list._ResetForNewFrame();
        list.PushClipRectFullScreen();
        list.PushTexture(ImGui::GetIO().Fonts->TexRef);
        draw(list);
        benchmark::DoNotOptimize(list.VtxBuffer.Data);
    }
    state.counters["vertices"] = static_cast<double>(list.VtxBuffer.Size);
}

void BM_DashedRingInOnePiece(benchmark::State& state)
{
    Shapes(state, [](ImDrawList& list) { AddDashedRing(list, kCentre, 64.0f, kColour); });
}
BENCHMARK(BM_DashedRingInOnePiece);

void BM_DashedRingAsTwentyFourStrokes(benchmark::State& state)
{
    Shapes(state, [](ImDrawList& list) { StrokeDashedRing(list, kCentre, 64.0f, kColour); });
}
BENCHMARK(BM_DashedRingAsTwentyFourStrokes);

std::vector<ImVec2> RegionRim()
{
    std::vector<ImVec2> rim;
    for (int i = 0; i < 90; ++i) {
        const float a = 6.2831853f * float(i) / 90.0f;
        const float r = 20.0f + 60.0f * std::fabs(std::sin(a * 3.0f));
        rim.emplace_back(kCentre.x + std::sin(a) * r, kCentre.y - std::cos(a) * r);
    }
    return rim;
}

void BM_RegionInOnePiece(benchmark::State& state)
{
    const std::vector<ImVec2> rim = RegionRim();
    Shapes(state, [&](ImDrawList& list) { AddTriangleFan(list, kCentre, rim, kColour); });
}
BENCHMARK(BM_RegionInOnePiece);

void BM_RegionAsNinetyTriangles(benchmark::State& state)
{
    const std::vector<ImVec2> rim = RegionRim();
    Shapes(state, [&](ImDrawList& list) { FillTriangleFan(list, kCentre, rim, kColour); });
}
BENCHMARK(BM_RegionAsNinetyTriangles);

}  // namespace

BENCHMARK_MAIN();
