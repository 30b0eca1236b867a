// Gesture event types and copies.
#include "platform/input/TransformGestureEvent.h"

#include <sstream>

namespace platform {

// Builds gesture events that bubble but cannot be cancelled, with copying and a printable form.
const std::string TransformGestureEvent::GESTURE_SWIPE = "gestureSwipe";

TransformGestureEvent::TransformGestureEvent(std::string type, double ox, double oy)
    : Event(std::move(type), true, false), offsetX(ox), offsetY(oy) {}

// The constructor takes only the offsets, so both positions are copied field by field; a new field
// needs a line here as well.
std::shared_ptr<Event> TransformGestureEvent::clone() const {
    auto copy = std::make_shared<TransformGestureEvent>(type(), offsetX, offsetY);
    copy->stageX = stageX;
    copy->stageY = stageY;
    copy->localX = localX;
    copy->localY = localY;
    return copy;
}

std::string TransformGestureEvent::toString() const {
    std::ostringstream extra;
    extra << "offsetX=" << offsetX << " offsetY=" << offsetY;
    return formatFields("TransformGestureEvent", extra.str());
}

} // namespace platform
