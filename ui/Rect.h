// A rectangle in X-Plane's coordinates: y grows upwards, so top > bottom.
#pragma once

namespace XPlaneImGui {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return top - bottom; }
    // left <= x < right and bottom < y <= top: the pixel right of and below the point
    // lies inside, as ImGui's top-down coordinates see it.
    bool contains(int x, int y) const { return left <= x && x < right && bottom < y && y <= top; }
    // Touching edges do not count.
    bool overlaps(const Rect& o) const { return o.left < right && o.right > left && o.top > bottom && o.bottom < top; }
    bool operator==(const Rect&) const = default;
};

}  // namespace XPlaneImGui
