// What the simulator shows behind the windows in a screenshot: an outside view from the
// user's aircraft, level along its heading from a little behind and above it, with every
// object instance's triangles flat-shaded against sky and ground. Drawn on the CPU, so a
// picture repeats exactly.
#pragma once

#include "Image.h"

#include "model/Vec3.h"

#include <array>
#include <vector>

namespace xpsim {

struct ViewCamera {
    Vec3 position;                 // local metres
    double headingDeg = 0.0;       // true, the direction the view looks
    double fieldOfViewDeg = 90.0;  // horizontal
};

// One drawn object: its triangles' corners in object coordinates (x right, y up, z aft) and
// its pose as XPLMDrawInfo_t gives it.
struct ViewObject {
    const std::vector<std::array<float, 3>>* corners = nullptr;
    Vec3 position;
    double headingDeg = 0.0, pitchDeg = 0.0, rollDeg = 0.0;
};

class OutsideView {
public:
    static constexpr Pixel kSkyHigh{52, 102, 178, 255};
    static constexpr Pixel kSkyLow{150, 186, 224, 255};
    static constexpr Pixel kGround{96, 112, 78, 255};
    static constexpr Pixel kModel{236, 236, 240, 255};

    // Behind and above the aircraft, so that traffic beside it in formation is in the picture.
    static constexpr double kBehindM = 150.0;
    static constexpr double kAboveM = 15.0;
    static ViewCamera FromAircraft(const Vec3& position, double headingDeg);

    Image render(int width, int height, const ViewCamera& camera, const std::vector<ViewObject>& objects) const;

    // Where a local point appears in a picture of that size (x right, y down, from the top
    // left); false when it lies behind the camera.
    static bool Project(const ViewCamera& camera, int width, int height, const Vec3& point, double& x, double& y);
};

}  // namespace xpsim
