// The simulator's window side in process, with windows of a plug-in that records what
// its callbacks were told.
#pragma once

#include "xplm/Simulator.h"

#include "XPLMDisplay.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace xpsim {
inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "{left " << b.left << ", top " << b.top << ", right " << b.right << ", bottom " << b.bottom << "}";
}
}  // namespace xpsim

namespace windows_test {

// Everything one window's callbacks received, in order.
struct Recorder {
    struct Event {
        std::string what;  // "click", "right", "key", "cursor", "wheel", "draw"
        int x = 0, y = 0;
        int status = 0;  // mouse status, key flags or wheel clicks
        int extra = 0;   // key: virtual key; wheel: axis; draw: viewport width
        int extra2 = 0;  // key: character / losing focus (as 1000 + flag); draw: viewport height
        xpsim::PluginId as = xpsim::kNoPluginId;
    };
    std::vector<Event> events;
    int clickResult = 1;  // what the click callbacks return
    int wheelResult = 1;
    XPLMCursorStatus cursorResult = xplm_CursorArrow;

    std::vector<Event> only(const std::string& what) const;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override { sim().reset(); }

    static xpsim::Simulator& sim() { return xpsim::Simulator::instance(); }
    xpsim::WindowManager& windows() { return sim().windows(); }

    // A window of the test plug-in whose callbacks all report to `recorder`.
    XPLMWindowID create(Recorder& recorder, xpsim::Box geometry,
                        XPLMWindowDecoration decoration = xplm_WindowDecorationRoundRectangle,
                        XPLMWindowLayer layer = xplm_WindowLayerFloatingWindows);
    xpsim::WindowInfo info(XPLMWindowID id) { return windows().info(id).value(); }

    xpsim::PluginId plugin = xpsim::kNoPluginId;
};

}  // namespace windows_test
