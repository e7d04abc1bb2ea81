/*
 * Compares two screenshots pixel by pixel within a box, skipping the boxes left out, and counts
 * the pixels that differ visibly.
 */
#include "WindowsWindowFixture.h"

#include <algorithm>
#include <cstdlib>

namespace windows_test {

namespace {

bool Inside(const PixelBox& box, int x, int y)
{
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

}  // namespace

int DifferingPixels(const xpsim::Image& a, const xpsim::Image& b, PixelBox box, const std::vector<PixelBox>& leftOut)
{
    // Pictures of different sizes count as wholly different: for kWindowBox this gives 1020 * 680
    // = 693600, far above kDifferingPixelsAllowed.
    if (a.width() != b.width() || a.height() != b.height()) return box.right * box.bottom;
    int differing = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, a.height()); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, a.width()); ++x) {
            if (std::any_of(leftOut.begin(), leftOut.end(), [x, y](const PixelBox& out) { return Inside(out, x, y); }))
                continue;
            const xpsim::Pixel p = a.at(x, y);
            const xpsim::Pixel q = b.at(x, y);
            // One channel over the tolerance is enough: a difference of 16 passes, 17 counts.
            if (std::abs(p.r - q.r) > kChannelTolerance || std::abs(p.g - q.g) > kChannelTolerance ||
                std::abs(p.b - q.b) > kChannelTolerance)
                ++differing;
        }
    }
    return differing;
}

}  // namespace windows_test
