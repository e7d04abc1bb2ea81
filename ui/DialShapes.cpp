#include "DialShapes.h"

#include "imgui_internal.h"

#include <algorithm>
#include <array>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kDashSegments = 3;
constexpr int kDashPoints = kDashSegments + 1;
constexpr float kThickness = 1.0f;

float DashStart(int dash)
{
    return float(dash) * 2.0f * kPi / float(kRingDashes);
}

float DashEnd(int dash)
{
    return DashStart(dash) + kPi / 20.0f;
}

// ImGui strokes a 1-pixel line as a strip textured with its baked line, two vertices a point.
bool StrokesWithLineTexture(const ImDrawList& draw)
{
    const ImDrawListFlags wanted = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedLinesUseTex;
    return (draw.Flags & wanted) == wanted && draw._FringeScale == 1.0f;
}

// A point of a dash on the unit circle, at the angle PathArcTo gives it, and the offset from
// it to the strip's two edges, as ImDrawList::AddPolyline works it out for a textured line.
// The points lie on a circle, so each segment's normal, and with it the offset, is the same
// for every radius and centre: worked out once, the ring costs a multiply-add a vertex.
struct DashPoint {
    ImVec2 unit;
    ImVec2 edge;
};
using DashPoints = std::array<DashPoint, kRingDashes * kDashPoints>;

const DashPoints& RingDashPoints()
{
    static const DashPoints points = [] {
        DashPoints p{};
        const float halfDrawSize = kThickness * 0.5f + 1.0f;
        for (int dash = 0; dash < kRingDashes; ++dash) {
            DashPoint* d = &p[std::size_t(dash * kDashPoints)];
            const float from = DashStart(dash);
            const float to = DashEnd(dash);
            for (int i = 0; i < kDashPoints; ++i) {
                const float a = from + (float(i) / float(kDashSegments)) * (to - from);
                d[i].unit = ImVec2(ImCos(a), ImSin(a));
            }
            ImVec2 normals[kDashPoints];
            for (int i = 0; i < kDashSegments; ++i) {
                float dx = d[i + 1].unit.x - d[i].unit.x;
                float dy = d[i + 1].unit.y - d[i].unit.y;
                const float invLength = ImRsqrt(dx * dx + dy * dy);
                dx *= invLength;
                dy *= invLength;
                normals[i] = ImVec2(dy, -dx);
            }
            normals[kDashSegments] = normals[kDashSegments - 1];
            d[0].edge = ImVec2(normals[0].x * halfDrawSize, normals[0].y * halfDrawSize);
            for (int i = 1; i < kDashPoints; ++i) {
                // The two segments' normals averaged, stretched to keep the strip's width.
                float x = (normals[i - 1].x + normals[i].x) * 0.5f;
                float y = (normals[i - 1].y + normals[i].y) * 0.5f;
                const float stretch = std::min(1.0f / (x * x + y * y), 100.0f);
                d[i].edge = ImVec2(x * stretch * halfDrawSize, y * stretch * halfDrawSize);
            }
        }
        return p;
    }();
    return points;
}

}  // namespace

void StrokeDashedRing(ImDrawList& draw, ImVec2 centre, float radius, ImU32 colour)
{
    for (int dash = 0; dash < kRingDashes; ++dash) {
        draw.PathArcTo(centre, radius, DashStart(dash), DashEnd(dash), kDashSegments);
        draw.PathStroke(colour, ImDrawFlags_None, kThickness);
    }
}

void AddDashedRing(ImDrawList& draw, ImVec2 centre, float radius, ImU32 colour)
{
    // A radius below half a pixel makes each arc a single point, and a transparent colour
    // strokes nothing: no line either way.
    if (radius < 0.5f || (colour & IM_COL32_A_MASK) == 0) return;
    if (!StrokesWithLineTexture(draw)) {
        StrokeDashedRing(draw, centre, radius, colour);
        return;
    }
    const ImVec4 uvs = draw._Data->TexUvLines[int(kThickness)];
    const ImVec2 uv0(uvs.x, uvs.y);
    const ImVec2 uv1(uvs.z, uvs.w);
    draw.PrimReserve(kRingDashes * kDashSegments * 6, kRingDashes * kDashPoints * 2);
    ImDrawVert* vertex = draw._VtxWritePtr;
    for (const DashPoint& point : RingDashPoints()) {
        const float x = centre.x + point.unit.x * radius;
        const float y = centre.y + point.unit.y * radius;
        vertex[0].pos = ImVec2(x + point.edge.x, y + point.edge.y);
        vertex[0].uv = uv0;
        vertex[0].col = colour;
        vertex[1].pos = ImVec2(x - point.edge.x, y - point.edge.y);
        vertex[1].uv = uv1;
        vertex[1].col = colour;
        vertex += 2;
    }
    draw._VtxWritePtr = vertex;
    // Two triangles a segment between the edge vertices of its two points.
    ImDrawIdx* index = draw._IdxWritePtr;
    unsigned int first = draw._VtxCurrentIdx;
    for (int dash = 0; dash < kRingDashes; ++dash, first += kDashPoints * 2) {
        for (unsigned int from = first; from < first + kDashSegments * 2; from += 2, index += 6) {
            const unsigned int to = from + 2;
            index[0] = ImDrawIdx(to);
            index[1] = ImDrawIdx(from);
            index[2] = ImDrawIdx(from + 1);
            index[3] = ImDrawIdx(to + 1);
            index[4] = ImDrawIdx(from + 1);
            index[5] = ImDrawIdx(to);
        }
    }
    draw._IdxWritePtr = index;
    draw._VtxCurrentIdx = first;
}

namespace {

// ImDrawList's normal of the edge from a to b: the unit direction turned right.
ImVec2 EdgeNormal(ImVec2 a, ImVec2 b)
{
    float dx = b.x - a.x;
    float dy = b.y - a.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > 0.0f) {
        const float invLength = ImRsqrt(d2);
        dx *= invLength;
        dy *= invLength;
    }
    return ImVec2(dy, -dx);
}

// Half the fringe's offset at a corner between edges of normals n0 and n1, as ImDrawList's
// anti-aliased fill works it out.
ImVec2 CornerOffset(ImVec2 n0, ImVec2 n1, float halfFringe)
{
    float x = (n0.x + n1.x) * 0.5f;
    float y = (n0.y + n1.y) * 0.5f;
    const float d2 = x * x + y * y;
    if (d2 > 0.000001f) {
        const float stretch = std::min(1.0f / d2, 100.0f);
        x *= stretch;
        y *= stretch;
    }
    return ImVec2(x * halfFringe, y * halfFringe);
}

}  // namespace

void FillTriangleFan(ImDrawList& draw, ImVec2 centre, std::span<const ImVec2> rim, ImU32 colour)
{
    for (std::size_t i = 0; i < rim.size(); ++i)
        draw.AddTriangleFilled(centre, rim[i], rim[(i + 1) % rim.size()], colour);
}

void AddTriangleFan(ImDrawList& draw, ImVec2 centre, std::span<const ImVec2> rim, ImU32 colour)
{
    if (rim.empty() || (colour & IM_COL32_A_MASK) == 0) return;
    if ((draw.Flags & ImDrawListFlags_AntiAliasedFill) == 0) {
        FillTriangleFan(draw, centre, rim, colour);
        return;
    }
    // Each triangle as AddConvexPolyFilled fills three points: the inner triangle, then for
    // each corner an inner and an outer vertex a fringe apart and the fringe quad of the edge
    // before it. The edges from the centre are shared with the neighbours: the normal of one
    // run backwards is the other's, negated, so each is worked out once.
    const ImVec2 uv = draw._Data->TexUvWhitePixel;
    const ImU32 transparent = colour & ~IM_COL32_A_MASK;
    const float halfFringe = draw._FringeScale * 0.5f;
    const std::size_t count = rim.size();
    draw.PrimReserve(int(count) * (3 + 3 * 6), int(count) * 6);
    ImDrawVert* vertex = draw._VtxWritePtr;
    ImDrawIdx* index = draw._IdxWritePtr;
    unsigned int inner = draw._VtxCurrentIdx;
    const ImVec2 firstOut = EdgeNormal(centre, rim[0]);
    ImVec2 out = firstOut;  // centre to this triangle's first rim point
    for (std::size_t i = 0; i < count; ++i, inner += 6) {
        const ImVec2 points[3] = {centre, rim[i], rim[(i + 1) % count]};
        const ImVec2 next = i + 1 < count ? EdgeNormal(centre, points[2]) : firstOut;
        // Normal k belongs to the edge from point k to point k + 1.
        const ImVec2 normals[3] = {out, EdgeNormal(points[1], points[2]), ImVec2(-next.x, -next.y)};
        out = next;

        index[0] = ImDrawIdx(inner);
        index[1] = ImDrawIdx(inner + 2);
        index[2] = ImDrawIdx(inner + 4);
        index += 3;
        for (unsigned int i1 = 0, i0 = 2; i1 < 3; i0 = i1++) {
            const ImVec2 offset = CornerOffset(normals[i0], normals[i1], halfFringe);
            vertex[0].pos = ImVec2(points[i1].x - offset.x, points[i1].y - offset.y);
            vertex[0].uv = uv;
            vertex[0].col = colour;
            vertex[1].pos = ImVec2(points[i1].x + offset.x, points[i1].y + offset.y);
            vertex[1].uv = uv;
            vertex[1].col = transparent;
            vertex += 2;
            index[0] = ImDrawIdx(inner + (i1 << 1));
            index[1] = ImDrawIdx(inner + (i0 << 1));
            index[2] = ImDrawIdx(inner + 1 + (i0 << 1));
            index[3] = ImDrawIdx(inner + 1 + (i0 << 1));
            index[4] = ImDrawIdx(inner + 1 + (i1 << 1));
            index[5] = ImDrawIdx(inner + (i1 << 1));
            index += 6;
        }
    }
    draw._VtxWritePtr = vertex;
    draw._IdxWritePtr = index;
    draw._VtxCurrentIdx = inner;
}
