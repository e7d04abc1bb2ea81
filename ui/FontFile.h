// Checks that a buffer holds a TrueType/OpenType font whose table directory lies inside
// it, before ImGui's rasteriser (which trusts its input and asserts on bad data) sees it.
#pragma once

#include <cstddef>

namespace XPlaneImGui {

bool IsUsableFontData(const unsigned char* data, std::size_t size);

}  // namespace XPlaneImGui
