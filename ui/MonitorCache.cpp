/*
 * Caches X-Plane's monitor list and answers position questions from it. The two free functions use
 * the global-desktop cache in State(), and monitors() refills a stale list through Receive before
 * returning it.
 */
#include "MonitorCache.h"

#include "LayerState.h"

#include "XPLMDisplay.h"

#include <algorithm>

namespace XPlaneImGui {

namespace {
constexpr auto kRefreshInterval = std::chrono::seconds(2);
}

const std::vector<MonitorBounds>& MonitorCache::monitors() {
    const auto now = Clock::now();
    // An empty result counts as refreshed too, so it also stands for 2 s.
    if (refreshed_ && now - *refreshed_ < kRefreshInterval) return list_;
    list_.clear();
    if (space_ == Space::Global) {
        XPLMGetAllMonitorBoundsGlobal(&MonitorCache::Receive, &list_);
    } else {
        XPLMGetAllMonitorBoundsOS(&MonitorCache::Receive, &list_);
    }
    refreshed_ = now;
    return list_;
}

void MonitorCache::Receive(int index, int left, int top, int right, int bottom, void* refcon) {
    // The refcon is the list being filled, which X-Plane extends by one call per monitor.
    static_cast<std::vector<MonitorBounds>*>(refcon)->push_back({index, {left, top, right, bottom}});
}

std::optional<MonitorBounds> FindMonitorAt(int x, int y) {
    for (const auto& m : State().globalMonitors.monitors()) {
        if (m.bounds.contains(x, y)) return m;
    }
    return std::nullopt;
}

bool RectOverlapsMonitor(const Rect& rect) {
    const auto& list = State().globalMonitors.monitors();
    // With no monitors known, no rectangle is reported as off-screen.
    if (list.empty()) return true;
    return std::any_of(list.begin(), list.end(), [&](const MonitorBounds& m) { return m.bounds.overlaps(rect); });
}

}  // namespace XPlaneImGui
