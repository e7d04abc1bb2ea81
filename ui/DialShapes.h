#pragma once
// What a polar dial draws many of each frame, in one piece of geometry each instead of one
// ImGui call per dash or triangle: its distance rings and its shaded region. Each draws what
// those ImGui calls draw: the same triangles, their vertices within a thousandth of a pixel.
#include "imgui.h"

#include <span>

// A distance ring is a dashed circle of 24 arcs, arc k running from k × 2π / 24 to that angle
// + π / 20, stroked 1 pixel wide.

inline constexpr int kRingDashes = 24;

// Draws what 24 PathArcTo (3 segments) and PathStroke calls draw, in one piece where ImGui
// strokes 1-pixel lines with its baked line texture, as it does by default; otherwise
// through those calls.
void AddDashedRing(ImDrawList& draw, ImVec2 centre, float radius, ImU32 colour);

// The same through 24 PathArcTo and PathStroke calls, whatever the draw list's flags.
void StrokeDashedRing(ImDrawList& draw, ImVec2 centre, float radius, ImU32 colour);

// The filled triangles (centre, rim[i], rim[i + 1]), the last one closing on rim[0]: what one
// AddTriangleFilled call each draws, in one piece where ImGui fills anti-aliased, as it does
// by default; otherwise through those calls.
void AddTriangleFan(ImDrawList& draw, ImVec2 centre, std::span<const ImVec2> rim, ImU32 colour);

// The same through one AddTriangleFilled call a triangle, whatever the draw list's flags.
void FillTriangleFan(ImDrawList& draw, ImVec2 centre, std::span<const ImVec2> rim, ImU32 colour);
