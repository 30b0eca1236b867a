// Recognises a swipe in a stream of pointer samples: a press, then a release that comes soon
// after and far enough away, mostly along one axis.
#pragma once

#include "platform/input/PointerKind.h"

#include <cstdint>

namespace platform {

struct Swipe {
    int offsetX = 0;
    int offsetY = 0;
    double startX = 0;
    double startY = 0;
};

class SwipeDetector {
public:
    // A swipe covers at least this many stage pixels along its main axis...
    static constexpr double MIN_DISTANCE = 50;
    // ...within this many milliseconds of the press...
    static constexpr std::int64_t MAX_DURATION_MS = 500;
    // ...and moves along its main axis at least twice as far as along the other.
    static constexpr double AXIS_RATIO = 2;

    // Feeds one sample; returns true (and fills `out`) when a release completes a swipe.
    bool feed(PointerKind kind, double x, double y, std::int64_t timeMs, Swipe& out);
    void reset() { pressed = false; }

private:
    bool pressed = false;
    double startX = 0;
    double startY = 0;
    std::int64_t startMs = 0;
};

} // namespace platform
