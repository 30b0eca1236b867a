// Pointer event types and copies.
#include "platform/input/MouseEvent.h"

#include <sstream>

namespace platform {

// Builds pointer events that cannot be cancelled, with copying and a printable form for each.
const std::string MouseEvent::MOUSE_DOWN = "mouseDown";
const std::string MouseEvent::MOUSE_UP = "mouseUp";
const std::string MouseEvent::CLICK = "click";
const std::string MouseEvent::MOUSE_MOVE = "mouseMove";
const std::string MouseEvent::MOUSE_OVER = "mouseOver";
const std::string MouseEvent::MOUSE_OUT = "mouseOut";
const std::string MouseEvent::ROLL_OVER = "rollOver";
const std::string MouseEvent::ROLL_OUT = "rollOut";
const std::string MouseEvent::RELEASE_OUTSIDE = "releaseOutside";

// The caller decides whether the event bubbles, because the type string is not examined: a roll
// event must be given false here.
MouseEvent::MouseEvent(std::string type, bool bubbles, double lx, double ly, bool down)
    : Event(std::move(type), bubbles, false), localX(lx), localY(ly), buttonDown(down) {}

// Stage position and relatedObject are not constructor arguments, so they are set afterwards. The
// copy holds the same raw relatedObject pointer, which neither event owns or keeps alive.
std::shared_ptr<Event> MouseEvent::clone() const {
    auto copy = std::make_shared<MouseEvent>(type(), bubbles(), localX, localY, buttonDown);
    copy->stageX = stageX;
    copy->stageY = stageY;
    copy->relatedObject = relatedObject;
    return copy;
}

std::string MouseEvent::toString() const {
    std::ostringstream extra;
    extra << "localX=" << localX << " localY=" << localY << " stageX=" << stageX
          << " stageY=" << stageY << " buttonDown=" << (buttonDown ? "true" : "false");
    return formatFields("MouseEvent", extra.str());
}

} // namespace platform
