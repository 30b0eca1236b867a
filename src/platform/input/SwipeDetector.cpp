// Swipe recognition from press and release samples.
#include "platform/input/SwipeDetector.h"

#include <cmath>

namespace platform {

// Judges a drag by its two ends: a press stores position and time, moves are ignored, and a
// release is measured against the press and ends it.
bool SwipeDetector::feed(PointerKind kind, double x, double y, std::int64_t timeMs, Swipe& out) {
    switch (kind) {
    case PointerKind::Down:
        pressed = true;
        startX = x;
        startY = y;
        startMs = timeMs;
        return false;
    case PointerKind::Move:
        return false;
    case PointerKind::Up:
        break;
    }
    if (!pressed) {
        return false;
    }
    pressed = false;
    if (timeMs - startMs > MAX_DURATION_MS) {
        return false;
    }
    const double dx = x - startX;
    const double dy = y - startY;
    const double ax = std::fabs(dx);
    const double ay = std::fabs(dy);
    // Overwritten even when the drag then fails the tests below, so callers must go by the return
    // value.
    out = Swipe{};
    out.startX = startX;
    out.startY = startY;
    // 60 across and 20 down passes (60 >= 40); 60 and 40 fails on both axes.
    if (ax >= MIN_DISTANCE && ax >= AXIS_RATIO * ay) {
        out.offsetX = dx > 0 ? 1 : -1;
        return true;
    }
    if (ay >= MIN_DISTANCE && ay >= AXIS_RATIO * ax) {
        out.offsetY = dy > 0 ? 1 : -1;
        return true;
    }
    return false;
}

} // namespace platform
