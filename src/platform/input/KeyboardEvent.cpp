// Keyboard event types and copies.
#include "platform/input/KeyboardEvent.h"

namespace platform {

// Builds key events that bubble and can be cancelled, with copying and a printable form.
const std::string KeyboardEvent::KEY_DOWN = "keyDown";
const std::string KeyboardEvent::KEY_UP = "keyUp";

KeyboardEvent::KeyboardEvent(std::string type, std::uint32_t key, std::uint32_t ch)
    : Event(std::move(type), true, true), keyCode(key), charCode(ch) {}

// The constructor takes only the type and the two codes, so the modifier flags are copied by hand.
// A field added to the class must be added here too, or copies lose it.
std::shared_ptr<Event> KeyboardEvent::clone() const {
    auto copy = std::make_shared<KeyboardEvent>(type(), keyCode, charCode);
    copy->shiftKey = shiftKey;
    copy->ctrlKey = ctrlKey;
    copy->altKey = altKey;
    return copy;
}

std::string KeyboardEvent::toString() const {
    return formatFields("KeyboardEvent", "keyCode=" + std::to_string(keyCode) +
                                             " charCode=" + std::to_string(charCode));
}

} // namespace platform
