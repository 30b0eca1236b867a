// Key presses and releases. Cancelable, so a handler can consume a key (the back key above all)
// with preventDefault().
#pragma once

#include "platform/events/Event.h"

#include <cstdint>

namespace platform {

class KeyboardEvent : public Event {
public:
    static const std::string KEY_DOWN; // "keyDown"
    static const std::string KEY_UP;   // "keyUp"

    KeyboardEvent(std::string type, std::uint32_t keyCode = 0, std::uint32_t charCode = 0);

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;

    std::uint32_t keyCode = 0;
    std::uint32_t charCode = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
};

} // namespace platform
