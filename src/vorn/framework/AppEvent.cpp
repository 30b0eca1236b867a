// The application event: only its type.
#include "vorn/framework/AppEvent.h"

namespace vorn::framework {

const std::string AppEvent::GAME_SUCCESS = "Game success";

// The event neither bubbles nor can be cancelled, so only the type varies.
AppEvent::AppEvent(std::string type) : Event(std::move(type), false, false) {}

std::shared_ptr<platform::Event> AppEvent::clone() const {
    // The type is all the state there is, so it rebuilds the event.
    return std::make_shared<AppEvent>(type());
}

std::string AppEvent::toString() const {
    return formatFields("AppEvent", "");
}

} // namespace vorn::framework
