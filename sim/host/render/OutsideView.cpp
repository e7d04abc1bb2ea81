/*
 * Renders triangles in software over a painted sky and ground. Each corner goes from object to
 * local coordinates, then into the camera's axes and by perspective division to the screen, where
 * the rasteriser fills pixels against a depth buffer. The camera has a heading but no pitch or
 * roll, which keeps the horizon at half height. Project repeats the projection in render for a
 * single point, so the two must change together.
 */
#include "OutsideView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xpsim {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The nearest depth that is still drawn; it also keeps the perspective division away from zero and
// negative depths.
constexpr double kNearM = 0.5;

double Radians(double deg) { return deg * kPi / 180.0; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Pixel Mix(Pixel a, Pixel b, double t) {
    const auto mix = [t](std::uint8_t p, std::uint8_t q) {
        return static_cast<std::uint8_t>(std::lround(p + (q - p) * std::clamp(t, 0.0, 1.0)));
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
}

// The light must stay within 0 to 1, or the result may not fit in a byte. The darkest face, at
// 0.35, turns 236 into 83.
Pixel Shade(Pixel p, double light) {
    const auto scale = [light](std::uint8_t c) { return static_cast<std::uint8_t>(std::lround(c * light)); };
    return {scale(p.r), scale(p.g), scale(p.b), 255};
}

// The camera's axes: right, up and forward, level along the heading (x east, z south).
struct Axes {
    Vec3 right, up{0, 1, 0}, forward;
    // Heading 0 gives forward (0, 0, -1), which is north; heading 90 gives forward (1, 0, 0),
    // east, with right pointing south.
    explicit Axes(double headingDeg)
        : right{std::cos(Radians(headingDeg)), 0, std::sin(Radians(headingDeg))},
          forward{std::sin(Radians(headingDeg)), 0, -std::cos(Radians(headingDeg))} {}
};

// Distance to the image plane in pixels: 800 wide at 90 degrees gives 400 / tan(45) = 400. The
// clamp keeps the tangent away from zero and from its pole. The same value scales the vertical
// axis, so pixels are square.
double FocalPixels(const ViewCamera& camera, int width) {
    return (width / 2.0) / std::tan(Radians(std::clamp(camera.fieldOfViewDeg, 10.0, 170.0)) / 2.0);
}

// Object to local: roll about the nose axis, then pitch, then heading, as X-Plane poses objects.
Vec3 Place(const std::array<float, 3>& corner, const ViewObject& object) {
    // The signs make positive angles lower the right wing, raise the nose and turn it clockwise
    // seen from above. At heading 90 the nose (0, 0, -1) ends up at (1, 0, 0).
    const double r = -Radians(object.rollDeg), p = Radians(object.pitchDeg), h = -Radians(object.headingDeg);
    Vec3 v{corner[0], corner[1], corner[2]};
    v = {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r), v.z};
    v = {v.x, v.y * std::cos(p) - v.z * std::sin(p), v.y * std::sin(p) + v.z * std::cos(p)};
    v = {v.x * std::cos(h) + v.z * std::sin(h), v.y, -v.x * std::sin(h) + v.z * std::cos(h)};
    return v + object.position;
}

struct ScreenPoint {
    double x, y, depth;
};

class Rasteriser {
public:
    // Depths start at infinity, so the first triangle to cover a pixel wins over the background.
    Rasteriser(Image& image) : image_(image), depth_(static_cast<std::size_t>(image.width()) * image.height(),
                                                      std::numeric_limits<double>::infinity()) {}

    void triangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, Pixel colour) {
        const double area = Edge(a, b, c.x, c.y);
        // Triangles seen edge-on have almost no area, and the weights below divide by it.
        if (std::fabs(area) < 1e-9) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(image_.width() - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(image_.height() - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // Dividing by the signed area makes inside weights positive for either winding.
                // For corners (0,0), (4,0), (0,4) the area value is 16, and the centre of pixel
                // (0,0) gets weights 0.75, 0.125 and 0.125.
                const double wa = Edge(b, c, px, py) / area, wb = Edge(c, a, px, py) / area, wc = 1.0 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                const double depth = wa * a.depth + wb * b.depth + wc * c.depth;
                double& stored = depth_[static_cast<std::size_t>(y) * image_.width() + x];
                // At equal depth the triangle drawn earlier stays.
                if (depth >= stored) continue;
                stored = depth;
                image_.set(x, y, colour);
            }
        }
    }

private:
    // Twice the signed area of the triangle a, b, (x, y); the sign tells on which side of the line
    // the point lies.
    static double Edge(const ScreenPoint& a, const ScreenPoint& b, double x, double y) {
        return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
    }
    Image& image_;
    std::vector<double> depth_;
};

}  // namespace

// At heading 0 an aircraft at the origin gets its camera at (0, 15, 150): above it and to the
// south.
ViewCamera OutsideView::FromAircraft(const Vec3& position, double headingDeg) {
    const Axes axes(headingDeg);
    return ViewCamera{position - axes.forward * kBehindM + Vec3{0, kAboveM, 0}, headingDeg};
}

// On false, x and y are left untouched. True does not mean the point is inside the picture, as the
// coordinates may lie beyond its edges.
bool OutsideView::Project(const ViewCamera& camera, int width, int height, const Vec3& point, double& x, double& y) {
    const Axes axes(camera.headingDeg);
    const Vec3 d = point - camera.position;
    const double depth = Dot(d, axes.forward);
    if (depth < kNearM) return false;
    const double f = FocalPixels(camera, width);
    // With a focal length of 400 and a width of 800, a point 100 m ahead and 50 m to the right
    // lands at 400 + 200 = 600.
    x = width / 2.0 + Dot(d, axes.right) / depth * f;
    y = height / 2.0 - Dot(d, axes.up) / depth * f;
    return true;
}

Image OutsideView::render(int width, int height, const ViewCamera& camera,
                          const std::vector<ViewObject>& objects) const {
    Image image(width, height);
    // Level view: the horizon across the middle, sky paler towards it.
    for (int y = 0; y < height; ++y) {
        const Pixel colour = y < height / 2 ? Mix(kSkyHigh, kSkyLow, y / (height / 2.0)) : kGround;
        for (int x = 0; x < width; ++x) image.set(x, y, colour);
    }
    const Axes axes(camera.headingDeg);
    const Vec3 light = Vec3{0.3, 0.8, 0.5} * (1.0 / Vec3{0.3, 0.8, 0.5}.length());
    const double f = FocalPixels(camera, width);
    Rasteriser raster(image);
    for (const ViewObject& object : objects) {
        if (object.corners == nullptr) continue;
        const auto& corners = *object.corners;
        // Three corners in a row make a triangle; one or two left over at the end are ignored.
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            const Vec3 world[3] = {Place(corners[i], object), Place(corners[i + 1], object),
                                   Place(corners[i + 2], object)};
            ScreenPoint screen[3];
            bool visible = true;
            for (int k = 0; k < 3 && visible; ++k) {
                const Vec3 d = world[k] - camera.position;
                const double depth = Dot(d, axes.forward);
                // One corner nearer than the limit drops the whole triangle, as there is no
                // clipping against the near plane.
                visible = depth >= kNearM;
                screen[k] = {width / 2.0 + Dot(d, axes.right) / depth * f, height / 2.0 - Dot(d, axes.up) / depth * f,
                             depth};
            }
            if (!visible) continue;
            // Taken from the local positions before projection, so the shade depends on the
            // object's pose and not on the camera. Corners on one line give a zero normal, which
            // cannot be scaled to length 1.
            Vec3 normal = Cross(world[1] - world[0], world[2] - world[0]);
            const double length = normal.length();
            if (length <= 0.0) continue;
            normal = normal * (1.0 / length);
            // Two-sided: flat shading by the face's angle to the light, whichever side shows.
            raster.triangle(screen[0], screen[1], screen[2], Shade(kModel, 0.35 + 0.65 * std::fabs(Dot(normal, light))));
        }
    }
    return image;
}

}  // namespace xpsim
