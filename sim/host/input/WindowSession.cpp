/*
 * Connects the simulator's frame loop with user input and screenshots. run queues a screenshot or
 * hands any other action to InputScript. Within a frame, beforeFrame delivers the due input and
 * afterDraw writes the queued images once the windows are drawn. The outside view is requested
 * from the renderer only while a screenshot is pending.
 */
#include "input/WindowSession.h"

#include "render/OutsideView.h"
#include "xplm/Simulator.h"

namespace xpsim {

namespace {

// Out of the front of the user's aircraft, with every object instance that has a position.
Image OutsideViewOf(Simulator& sim, int width, int height) {
    std::vector<std::vector<std::array<float, 3>>> corners;
    std::vector<const InstanceRecord*> drawn;
    for (const InstanceRecord* instance : sim.objects().liveInstances())
        if (instance->positioned) drawn.push_back(instance);
    if (drawn.empty()) return {};
    // Each ViewObject points into corners, so the vector must not reallocate while it grows.
    // Collecting the positioned instances first gives the exact count to reserve.
    corners.reserve(drawn.size());
    std::vector<ViewObject> objects;
    for (const InstanceRecord* instance : drawn) {
        corners.push_back(instance->object->mesh.triangleCorners());
        const XPLMDrawInfo_t& p = instance->pose;
        objects.push_back({&corners.back(), Vec3{p.x, p.y, p.z}, p.heading, p.pitch, p.roll});
    }
    const OwnAircraftValues& own = sim.simData().own;
    const ViewCamera camera = OutsideView::FromAircraft(Vec3{own.localX, own.localY, own.localZ}, own.truePsi);
    return OutsideView().render(width, height, camera, objects);
}

}  // namespace

WindowSession::WindowSession(Simulator& sim) : sim_(sim), renderer_(sim.windows()), input_(sim.windows()) {
    // The callback keeps this, so the session must stay at its address while the renderer can call
    // it.
    renderer_.setScene([this](int width, int height) { return OutsideViewOf(sim_, width, height); });
}

void WindowSession::run(const WindowAction& action) {
    if (const auto* shot = std::get_if<ScreenshotAction>(&action)) {
        screenshots_.emplace_back(shot->file);
        renderer_.wantScene(true);
        return;
    }
    input_.start(action);
}

void WindowSession::beforeFrame() { input_.runFrame(); }

void WindowSession::afterDraw() {
    const auto files = std::move(screenshots_);
    screenshots_.clear();
    // Queue and scene request are reset before any file is written, so a save that throws leaves
    // neither behind for the next frame.
    renderer_.wantScene(false);
    for (const auto& file : files) {
        renderer_.saveScreenshot(file);
        sim_.logLine("screenshot " + file.string());
    }
}

}  // namespace xpsim
