// Frame pacing.
#include "platform/time/FrameRate.h"

#include <cmath>

namespace platform {

// Due times are computed from an origin and a frame number instead of by adding intervals, so
// rounding does not build up.
FrameTicker::FrameTicker(double frameRate) {
    setFrameRate(frameRate, 0);
}

void FrameTicker::setFrameRate(double frameRate, std::int64_t nowMs) {
    // Rate 0 means stopped, and both public queries test for it before dueAt() divides by it.
    rate = (frameRate > 0 && std::isfinite(frameRate)) ? frameRate : 0;
    originMs = nowMs;
    framesDone = 0;
}

double FrameTicker::dueAt(std::int64_t frame) const {
    return static_cast<double>(originMs) + static_cast<double>(frame) * 1000.0 / rate;
}

int FrameTicker::framesDue(std::int64_t nowMs, int maxCatchUp) {
    if (rate <= 0) {
        return 0;
    }
    int n = 0;
    while (dueAt(framesDone + 1) <= static_cast<double>(nowMs) + 1e-9) {
        ++framesDone;
        ++n;
        if (n >= maxCatchUp) {
            // Still behind at the cap: at rate 10 and cap 4, a call at 1000 counts the frames of
            // 100 to 400, finds 500 due too and restarts from 1000.
            if (dueAt(framesDone + 1) <= static_cast<double>(nowMs)) {
                originMs = nowMs;
                framesDone = 0;
            }
            break;
        }
    }
    return n;
}

std::int64_t FrameTicker::millisToNextFrame(std::int64_t nowMs) const {
    if (rate <= 0) {
        return -1;
    }
    const double wait = dueAt(framesDone + 1) - static_cast<double>(nowMs);
    // Rounded up so the wait reaches the frame: 33.3 gives 34.
    return wait <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(wait));
}

} // namespace platform
