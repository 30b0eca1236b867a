// Scroller motion. Bounds are [0, max(0, content - view)] so that a list shorter than its view
// still has a place to rest, and a bounce-back ends once it is within half a unit of its bound.
#include "vorn/ui/InertialScroller.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace vorn::ui {

// Turns pointer reports and frame ticks into one scroll position. A press stores an anchor, moves
// set the position by their distance from it, and the release chooses a speed and the next state.
// From there update carries the motion: inertial slowing ends in idle or, past a bound, in
// bouncing back, which ends in idle. All times come from now(), so the reports and update must
// share one clock.
const std::string InertialScroller::STATE_IDLE = "idle";
const std::string InertialScroller::STATE_DRAGGING = "dragging";
const std::string InertialScroller::STATE_INERTIAL_SLOWING = "inertial slowing";
const std::string InertialScroller::STATE_BOUNCING_BACK = "bouncing back";

InertialScroller::InertialScroller(double contentSize, double viewSize, bool vertical,
                                   TimeSource source)
    : clock(std::move(source)), currentState(STATE_IDLE), content(contentSize), view(viewSize),
      isVertical(vertical) {
    lastFrameTime = now();
}

std::int32_t InertialScroller::now() const {
    if (clock) {
        return clock();
    }
    // Fixed at the first call and shared by all scrollers without a clock of their own, so times
    // start near 0.
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
}

double InertialScroller::farBound() const {
    // Content 300 in a view of 100 gives 200; content 50 in the same view gives 0.
    return content - view > 0 ? content - view : 0;
}

bool InertialScroller::withinBounds(double pos) const {
    return pos >= 0 && pos <= farBound();
}

void InertialScroller::scrollPos(double value) {
    // Ends any motion first, so that the next update does not carry the new position away. The
    // value is taken as given, without clamping.
    cancelInertia();
    currScrollPos = value;
}

void InertialScroller::cancelInertia() {
    speed = 0;
    currentState = STATE_IDLE;
}

void InertialScroller::reportMouseDown(int x, int y) {
    // Leaving the moving states makes update hold the position still under the pointer.
    currentState = STATE_IDLE;
    anchorX = x;
    anchorY = y;
    prevScrollPos = currScrollPos;
    timeStamp = now();
    isMouseDown = true;
}

void InertialScroller::reportMouseMove(int x, int y) {
    // Moves in the first 125 ms are dropped, so a tap does not shift the list. The first later
    // move applies the whole distance from the anchor.
    if (!isMouseDown || now() - timeStamp <= MAX_CLICK_DURATION) {
        return;
    }
    currentState = STATE_DRAGGING;
    // Anchor minus pointer: dragging from 300 up to 260 gives 40 and scrolls 40 further on.
    const int d = axis(anchorX, anchorY) - axis(x, y);
    currScrollPos = prevScrollPos + d;
    if (std::abs(d) < prevDragDistance) {
        // The pointer turned back: measure the drag from here on.
        anchorX = x;
        anchorY = y;
        prevScrollPos = currScrollPos;
    }
    prevDragDistance = std::abs(d);
    // With content 300 and view 100 a drag can reach from -100 to 300, which is 100 past either
    // bound.
    if (currScrollPos < -OVER_SCROLL_MARGIN) {
        currScrollPos = -OVER_SCROLL_MARGIN;
    }
    if (currScrollPos + view > content + OVER_SCROLL_MARGIN) {
        currScrollPos = content - view + OVER_SCROLL_MARGIN;
    }
}

bool InertialScroller::reportMouseUp(int x, int y) {
    isMouseDown = false;
    prevDragDistance = 0;
    currentState = STATE_IDLE;
    const std::int32_t held = now() - timeStamp;
    if (held <= MAX_CLICK_DURATION) {
        return true;
    }
    // Units per millisecond: 50 units in 250 ms give 0.2. The click test above has returned for
    // short presses, so held is over 125 and never zero here.
    speed = static_cast<double>(axis(anchorX, anchorY) - axis(x, y)) / held;
    currentState = withinBounds(currScrollPos) ? STATE_INERTIAL_SLOWING : STATE_BOUNCING_BACK;
    return false;
}

double InertialScroller::update() {
    const std::int32_t t = now();
    if (currentState == STATE_INERTIAL_SLOWING) {
        // The move scales with the frame's time, the slowdown applies once per call: at speed 0.2
        // a 16 ms frame moves 3.2 units and leaves a speed of 0.19.
        currScrollPos += speed * (t - lastFrameTime);
        speed *= INERTIAL_SLOWDOWN_FACTOR;
        if (std::abs(speed) <= MIN_SCROLL_SPEED) {
            speed = 0;
            currentState = STATE_IDLE;
        }
        // Tested after the stop above, so motion that dies out beyond a bound still bounces back.
        if (!withinBounds(currScrollPos)) {
            currentState = STATE_BOUNCING_BACK;
        }
    } else if (currentState == STATE_BOUNCING_BACK) {
        const double bound = currScrollPos < 0 ? 0.0 : farBound();
        if (!withinBounds(currScrollPos)) {
            // Each call closes 30 percent of the gap, whatever the frame time: -100 becomes -70,
            // then -49.
            currScrollPos += (bound - currScrollPos) * BOUNCE_BACK_FORCE_SCALER;
        }
        // Rounding ends the approach, which would otherwise only creep closer: -0.4 rounds to 0,
        // is within bounds and becomes the resting place.
        const double whole = std::floor(currScrollPos + 0.5);
        if (withinBounds(whole)) {
            currentState = STATE_IDLE;
            currScrollPos = whole;
        } else if (std::abs(currScrollPos - bound) <= 0.5) {
            // A fractional far bound is never met by a whole value: settle on the bound itself.
            currentState = STATE_IDLE;
            currScrollPos = bound;
        }
    }
    // Refreshed in every state, so the first inertial step covers one frame and not the whole
    // drag.
    lastFrameTime = t;
    return currScrollPos;
}

} // namespace vorn::ui
