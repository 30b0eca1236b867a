// Pointer events (the mouse on desktop, the finger on a touch screen).
#pragma once

#include "platform/events/Event.h"

namespace platform {

class MouseEvent : public Event {
public:
    static const std::string MOUSE_DOWN;      // "mouseDown"
    static const std::string MOUSE_UP;        // "mouseUp"
    static const std::string CLICK;           // "click"
    static const std::string MOUSE_MOVE;      // "mouseMove"
    static const std::string MOUSE_OVER;      // "mouseOver" (bubbles)
    static const std::string MOUSE_OUT;       // "mouseOut" (bubbles)
    static const std::string ROLL_OVER;       // "rollOver" (each entered object, no bubbling)
    static const std::string ROLL_OUT;        // "rollOut" (each left object, no bubbling)
    static const std::string RELEASE_OUTSIDE; // "releaseOutside" (pressed object, released off it)

    // Pointer events bubble, except the roll events.
    MouseEvent(std::string type, bool bubbles = true, double localX = 0, double localY = 0,
               bool buttonDown = false);

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;

    double stageX = 0;
    double stageY = 0;
    // In the coordinates of the event's target.
    double localX = 0;
    double localY = 0;
    bool buttonDown = false;
    // The object the pointer came from (over/in events) or went to (out events), if any.
    EventDispatcher* relatedObject = nullptr;
};

} // namespace platform
