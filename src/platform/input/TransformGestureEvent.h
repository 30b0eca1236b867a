// Gesture events. Only the swipe is produced: a fast, straight drag of the pointer.
#pragma once

#include "platform/events/Event.h"

namespace platform {

class TransformGestureEvent : public Event {
public:
    static const std::string GESTURE_SWIPE; // "gestureSwipe"

    // offsetX is 1 for a swipe towards +x (right), -1 towards -x; offsetY likewise with +y down.
    // A swipe has one non-zero offset: the axis it mostly moved along.
    TransformGestureEvent(std::string type, double offsetX = 0, double offsetY = 0);

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;

    double offsetX = 0;
    double offsetY = 0;
    // Where the swipe began.
    double stageX = 0;
    double stageY = 0;
    double localX = 0;
    double localY = 0;
};

} // namespace platform
