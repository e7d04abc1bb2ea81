// The simulator's monitors: side by side, tops aligned, each with its size in OS pixels;
// one user-interface scale turns OS pixels into X-Plane's global units ("boxels"). Both
// spaces have y growing upwards and their origin at the bottom-left of the desktop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xpsim {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return top - bottom; }
    // A point's pixel lies right of and below it: a box holds left <= x < right and
    // bottom < y <= top, as ImGui's top-down coordinates see it.
    bool contains(int x, int y) const { return left <= x && x < right && bottom < y && y <= top; }
    bool overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
    bool operator==(const Box&) const = default;
};

struct Monitor {
    int index = 0;
    Box os;      // OS pixels
    Box global;  // boxels
};

struct MonitorSize {
    int width = 0;
    int height = 0;
};

class Display {
public:
    // One 1920x1080 monitor at scale 1.
    Display();
    // Throws std::invalid_argument for no monitors, a size below 1 or a scale not above 0.
    Display(const std::vector<MonitorSize>& sizes, double scale);

    const std::vector<Monitor>& monitors() const { return monitors_; }
    double scale() const { return scale_; }
    Box desktopGlobal() const { return desktopGlobal_; }
    Box desktopOS() const { return desktopOS_; }

    // Between the two spaces; the same linear map for monitors and windows.
    Box toOS(const Box& global) const;
    Box toGlobal(const Box& os) const;
    int toOS(int global) const;
    int toGlobal(int os) const;

    // The monitor with that index, or the first one for -1 and unknown indices.
    const Monitor& monitor(int index) const;
    // The first monitor holding the global point, or null.
    const Monitor* monitorAt(int x, int y) const;

    // "WxH[,WxH...][@SCALE]", a monitor also as "NxWxH" for N equal ones side by side,
    // e.g. "2x1920x1080@1.5". Throws std::invalid_argument naming the bad part.
    static Display Parse(std::string_view spec);
    std::string describe() const;

private:
    std::vector<Monitor> monitors_;
    double scale_ = 1.0;
    Box desktopGlobal_;
    Box desktopOS_;
};

}  // namespace xpsim
