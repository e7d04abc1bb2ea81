// The simulator's frame clock: a fixed step per frame, so that runs repeat exactly.
#pragma once

namespace xpsim {

class FrameClock {
public:
    // Takes effect from the next frame on; fps must be positive.
    void setFrameRate(double fps);
    double step() const { return 1.0 / fps_; }
    // What the current frame added to the time: the step, or nothing in a held frame.
    double frameStep() const { return held_ ? 0.0 : step(); }
    double frameRate() const { return fps_; }

    int frame() const { return frame_; }
    // Seconds since the start; both simulator time and the elapsed "real" time.
    double now() const { return now_; }
    void advance();
    // A frame in which the simulator's time stands still (a scenario waiting): the frame
    // number moves on, the time does not.
    void hold();

private:
    double fps_ = 60.0;
    int frame_ = 0;
    double now_ = 0.0;
    bool held_ = false;
    // Time and frame at the last rate change; now = base + (frame - baseFrame) / fps
    // keeps whole seconds exact instead of summing rounding errors.
    double baseTime_ = 0.0;
    int baseFrame_ = 0;
};

}  // namespace xpsim
