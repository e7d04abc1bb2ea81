// A dial's dashed distance rings and shaded region drawn in one piece each: the same vertices,
// texture coordinates, colours and triangles as ImGui's own arc strokes and triangle fills,
// whatever the draw list's flags.
#include "DialShapes.h"
#include "WidgetFrame.h"

#include "imgui_internal.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

#include <cmath>
#include <ostream>
#include <vector>

namespace ui_test {
namespace {

// What one drawing added to a draw list: its vertices, and its indices counted from its
// first vertex.
struct Drawn {
    std::vector<ImDrawVert> vertices;
    std::vector<unsigned> indices;
};

template <typename Draw>
Drawn Capture(ImDrawList& list, Draw&& draw)
{
    const int firstVertex = list.VtxBuffer.Size;
    const int firstIndex = list.IdxBuffer.Size;
    const unsigned base = list._VtxCurrentIdx;
    draw();
    Drawn drawn;
    drawn.vertices.assign(list.VtxBuffer.Data + firstVertex, list.VtxBuffer.Data + list.VtxBuffer.Size);
    for (int i = firstIndex; i < list.IdxBuffer.Size; ++i) drawn.indices.push_back(list.IdxBuffer[i] - base);
    return drawn;
}

// Both drawings as the same list holds them: vertex by vertex, and the same triangles.
void ExpectSameDrawing(const Drawn& ours, const Drawn& imguis)
{
    ASSERT_EQ(ours.vertices.size(), imguis.vertices.size());
    for (std::size_t i = 0; i < ours.vertices.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "vertex " << i);
        EXPECT_NEAR(ours.vertices[i].pos.x, imguis.vertices[i].pos.x, 1e-3f);
        EXPECT_NEAR(ours.vertices[i].pos.y, imguis.vertices[i].pos.y, 1e-3f);
        EXPECT_EQ(ours.vertices[i].uv.x, imguis.vertices[i].uv.x);
        EXPECT_EQ(ours.vertices[i].uv.y, imguis.vertices[i].uv.y);
        EXPECT_EQ(ours.vertices[i].col, imguis.vertices[i].col);
    }
    EXPECT_EQ(ours.indices, imguis.indices);
}

// One frame's drawing of both into the window's list with the given flags.
template <typename Ours, typename Imguis>
void DrawBoth(WidgetFrame& ui, ImDrawListFlags flags, float fringeScale, Ours&& ours, Imguis&& imguis, Drawn& oursDrawn,
              Drawn& imguisDrawn)
{
    ui.frame([&] {
        ImDrawList& list = *ImGui::GetWindowDrawList();
        constexpr ImDrawListFlags kShapeFlags = ImDrawListFlags_AntiAliasedLines |
                                                ImDrawListFlags_AntiAliasedLinesUseTex |
                                                ImDrawListFlags_AntiAliasedFill;
        list.Flags = (list.Flags & ~kShapeFlags) | flags;
        list._FringeScale = fringeScale;
        oursDrawn = Capture(list, [&] { ours(list); });
        imguisDrawn = Capture(list, [&] { imguis(list); });
    });
}

struct RingCase {
    const char* name;
    ImDrawListFlags flags;  // the line flags the draw list has
    float fringeScale;
    float radius;
    ImU32 colour;
    std::size_t vertices;  // what ImGui's strokes draw
};

// Cases print as their names.
template <typename Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

template <typename Case>
class ShapeTest : public testing::TestWithParam<Case> {
protected:
    WidgetFrame ui;
};

using DashedRingTest = ShapeTest<RingCase>;

TEST_P(DashedRingTest, DrawsWhatTheArcStrokesDraw)
{
    const RingCase& c = GetParam();
    const ImVec2 centre(312.25f, 207.5f);
    Drawn ours, imguis;
    DrawBoth(
        ui, c.flags, c.fringeScale, [&](ImDrawList& list) { AddDashedRing(list, centre, c.radius, c.colour); },
        [&](ImDrawList& list) { StrokeDashedRing(list, centre, c.radius, c.colour); }, ours, imguis);
    EXPECT_EQ(imguis.vertices.size(), c.vertices);
    ExpectSameDrawing(ours, imguis);
}

constexpr ImDrawListFlags kTextured = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex;
constexpr ImU32 kGrey = IM_COL32(128, 128, 128, 255);
// 24 dashes of 4 points: 2 vertices a point on a textured line, 3 on a fringed one, 4 where the
// fringe is thinner than the line; 4 a segment unsmoothed.
constexpr std::size_t kTexturedVertices = 24 * 4 * 2;
constexpr std::size_t kFringedVertices = 24 * 4 * 3;
constexpr std::size_t kThickVertices = 24 * 4 * 4;

INSTANTIATE_TEST_SUITE_P(
    Cases, DashedRingTest,
    testing::Values(RingCase{"TexturedRim", kTextured, 1.0f, 80.0f, kGrey, kTexturedVertices},
                    RingCase{"TexturedSmallestRing", kTextured, 1.0f, 1.25f, kGrey, kTexturedVertices},
                    RingCase{"TexturedHalfTransparent", kTextured, 1.0f, 48.0f, IM_COL32(200, 10, 10, 128),
                             kTexturedVertices},
                    RingCase{"FringedWithoutTexture", ImDrawListFlags_AntiAliasedLines, 1.0f, 48.0f, kGrey,
                             kFringedVertices},
                    RingCase{"FringeScaledForAHighDensityDisplay", kTextured, 0.5f, 48.0f, kGrey, kThickVertices},
                    RingCase{"NotAntiAliased", ImDrawListFlags_None, 1.0f, 48.0f, kGrey, 24 * 3 * 4},
                    RingCase{"BelowHalfAPixel", kTextured, 1.0f, 0.4f, kGrey, 0},
                    RingCase{"Transparent", kTextured, 1.0f, 48.0f, IM_COL32(128, 128, 128, 0), 0}),
    CaseName());

struct FanCase {
    const char* name;
    ImDrawListFlags flags;  // the fill flag the draw list has
    float fringeScale;
    std::vector<float> radii;  // of the rim points, at even directions
    ImU32 colour;
};

using TriangleFanTest = ShapeTest<FanCase>;

TEST_P(TriangleFanTest, DrawsWhatTheTriangleFillsDraw)
{
    const FanCase& c = GetParam();
    const ImVec2 centre(401.5f, 288.75f);
    std::vector<ImVec2> rim;
    for (std::size_t i = 0; i < c.radii.size(); ++i) {
        const float a = 6.2831853f * float(i) / float(c.radii.size());
        rim.emplace_back(centre.x + std::sin(a) * c.radii[i], centre.y - std::cos(a) * c.radii[i]);
    }
    Drawn ours, imguis;
    DrawBoth(
        ui, c.flags, c.fringeScale, [&](ImDrawList& list) { AddTriangleFan(list, centre, rim, c.colour); },
        [&](ImDrawList& list) { FillTriangleFan(list, centre, rim, c.colour); }, ours, imguis);
    ExpectSameDrawing(ours, imguis);
}

// A collision region: 90 directions, a cap of 80 pixels where a pass comes near whatever the
// offset, points at the centre where none does.
std::vector<float> RegionRadii()
{
    std::vector<float> radii(90);
    for (std::size_t i = 0; i < radii.size(); ++i)
        radii[i] = i < 20 ? 80.0f : i < 30 ? 0.0f : 10.0f + 60.0f * std::fabs(std::sin(float(i) * 0.1f));
    return radii;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleFanTest,
    testing::Values(FanCase{"AntiAliasedRegion", ImDrawListFlags_AntiAliasedFill, 1.0f, RegionRadii(), kGrey},
                    FanCase{"AntiAliasedThreeTriangles", ImDrawListFlags_AntiAliasedFill, 1.0f, {30, 50, 70}, kGrey},
                    FanCase{"OneTriangleOnItself", ImDrawListFlags_AntiAliasedFill, 1.0f, {40}, kGrey},
                    FanCase{"FringeScaledForAHighDensityDisplay", ImDrawListFlags_AntiAliasedFill, 0.5f, RegionRadii(),
                            IM_COL32(140, 36, 36, 110)},
                    FanCase{"NotAntiAliased", ImDrawListFlags_None, 1.0f, RegionRadii(), kGrey},
                    FanCase{"Empty", ImDrawListFlags_AntiAliasedFill, 1.0f, {}, kGrey},
                    FanCase{"Transparent", ImDrawListFlags_AntiAliasedFill, 1.0f, RegionRadii(),
                            IM_COL32(128, 128, 128, 0)}),
    CaseName());

}  // namespace
}  // namespace ui_test
