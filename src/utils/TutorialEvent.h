// Sent by the hint-step service when it accepts a step; the running dive shows its radio message.
#pragma once

#include "platform/events/Event.h"

#include <cstdint>

namespace utils {

class TutorialEvent : public platform::Event {
public:
    static inline const std::string STEP_TRIGGERED = "step triggered";

    TutorialEvent(std::string type, std::string radioMessageId, std::int32_t locationId = -1)
        : Event(std::move(type)), radioMessageId(std::move(radioMessageId)),
          locationId(locationId) {}

    std::string radioMessageId;
    // The location being announced; -1 for an ordinary hint.
    std::int32_t locationId;

    std::shared_ptr<platform::Event> clone() const override;
    std::string toString() const override;
};

} // namespace utils
