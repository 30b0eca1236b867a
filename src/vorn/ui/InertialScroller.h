// A touch scroller with no display of its own: tells taps from drags by time, lets drags run past
// the ends, carries flicks on with inertia and pulls overshoots back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorn::ui {

class InertialScroller {
public:
    static const std::string STATE_IDLE;
    static const std::string STATE_DRAGGING;
    static const std::string STATE_INERTIAL_SLOWING;
    static const std::string STATE_BOUNCING_BACK;
    static constexpr std::int32_t MAX_CLICK_DURATION = 125;
    static constexpr double OVER_SCROLL_MARGIN = 100;
    static constexpr double BOUNCE_BACK_FORCE_SCALER = 0.3;
    static constexpr double INERTIAL_SLOWDOWN_FACTOR = 0.95;
    static constexpr double MIN_SCROLL_SPEED = 0.001;

    // The millisecond clock; the game's own clock unless a test gives a fake one.
    using TimeSource = std::function<std::int32_t()>;

    InertialScroller(double contentSize, double viewSize, bool isVertical = true,
                     TimeSource clock = {});

    void contentSize(double value) { content = value; }
    void viewSize(double value) { view = value; }

    double scrollPos() const { return currScrollPos; }
    void scrollPos(double value);
    const std::string& state() const { return currentState; }
    double scrollSpeed() const { return speed; }

    void reportMouseDown(int x, int y);
    void reportMouseMove(int x, int y);
    // True when the press was a click.
    bool reportMouseUp(int x, int y);
    // Advances the motion; call once per frame. Gives the position.
    double update();
    void cancelInertia();

private:
    std::int32_t now() const;
    double farBound() const;
    bool withinBounds(double pos) const;
    int axis(int x, int y) const { return isVertical ? y : x; }

    TimeSource clock;
    std::string currentState;
    bool isMouseDown = false;
    int anchorX = 0;
    int anchorY = 0;
    std::int32_t timeStamp = 0;
    std::int32_t lastFrameTime = 0;
    double currScrollPos = 0;
    double prevScrollPos = 0;
    double content;
    double view;
    bool isVertical;
    double prevDragDistance = 0;
    double speed = 0;
};

} // namespace vorn::ui
