// X-Plane's monitor list, enumerated at most every 2 s.
#pragma once

#include "Rect.h"

#include <chrono>
#include <optional>
#include <vector>

namespace XPlaneImGui {

struct MonitorBounds {
    int index = 0;
    Rect bounds;
};

class MonitorCache {
public:
    enum class Space { Global, OS };
    using Clock = std::chrono::steady_clock;

    explicit MonitorCache(Space space) : space_(space) {}

    // Enumerates again when never filled or older than 2 s; returns the list.
    const std::vector<MonitorBounds>& monitors();
    // Forgets the list, so that the next use enumerates again.
    void invalidate() { refreshed_.reset(); }

    static void Receive(int index, int left, int top, int right, int bottom, void* refcon);

private:
    Space space_;
    std::vector<MonitorBounds> list_;
    std::optional<Clock::time_point> refreshed_;
};

// The first monitor (in X-Plane's order) holding the global point.
std::optional<MonitorBounds> FindMonitorAt(int x, int y);
// True when some monitor overlaps the rectangle, or when no monitor is known at all.
bool RectOverlapsMonitor(const Rect& rect);

}  // namespace XPlaneImGui
