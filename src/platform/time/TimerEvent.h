// Events of a Timer.
#pragma once

#include "platform/events/Event.h"

namespace platform {

class TimerEvent : public Event {
public:
    static const std::string TIMER;          // "timer": one period has passed
    static const std::string TIMER_COMPLETE; // "timerComplete": the repeat count is reached

    explicit TimerEvent(std::string type) : Event(std::move(type), false, false) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<TimerEvent>(type()); }
    std::string toString() const override { return formatFields("TimerEvent", ""); }
};

} // namespace platform
