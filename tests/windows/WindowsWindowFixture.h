#pragma once
// The Windows plug-in's status window end to end: xpsim.exe draws it under Wine on the test's
// own display, in the test's own Wine prefix, and the Linux build flies the same scenario for
// the pictures it is compared with. Places are the Linux runs' (see WindowSpots.h).
#include "WindowRun.h"
#include "WindowSpots.h"
#include "WineDesktop.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <vector>

namespace windows_test {

// Screenshot pixels from left to right and top to bottom, the right and bottom ones excluded.
struct PixelBox {
    int left, top, right, bottom;
};

// The status window at its first place and size, with X-Plane's frame around it.
inline constexpr PixelBox kWindowBox{40, 20, 1020, 680};
// The General page's folder list names the CSL folder as each system writes it ("Z:/tmp/..."
// under Wine), so that line differs between the builds.
inline constexpr PixelBox kCslFolderLine{215, 288, 1000, 312};

// How far two pictures may differ: a colour channel by this much is still the same pixel ...
inline constexpr int kChannelTolerance = 16;
// ... and this many pixels may differ by more.
inline constexpr int kDifferingPixelsAllowed = 100;

// Pixels of the box whose colours differ by more than kChannelTolerance in a channel, outside
// the boxes left out.
int DifferingPixels(const xpsim::Image& a, const xpsim::Image& b, PixelBox box,
                    const std::vector<PixelBox>& leftOut = {});

class WindowsWindowTest : public testing::Test {
protected:
    WineDesktop desktop_{"window"};
    window_test::WindowRunner windows_{"window-windows", selvara_test::Build::Windows, &desktop_.place()};
    window_test::WindowRunner linux_{"window-linux"};
};

}  // namespace windows_test
