/*
 * Counts frames and works out the time from them.
 */
#include "Clock.h"

#include <stdexcept>

namespace xpsim {

void FrameClock::setFrameRate(double fps) {
    // Negated so that NaN is rejected as well.
    if (!(fps > 0.0)) throw std::invalid_argument("frame rate must be positive");
    baseTime_ = now_;
    baseFrame_ = frame_;
    fps_ = fps;
}

void FrameClock::advance() {
    held_ = false;
    ++frame_;
    now_ = baseTime_ + (frame_ - baseFrame_) / fps_;
}

void FrameClock::hold() {
    held_ = true;
    ++frame_;
    // Moving the base too keeps frame_ - baseFrame_ unchanged, so the next advance() adds just one
    // step.
    ++baseFrame_;
}

}  // namespace xpsim
