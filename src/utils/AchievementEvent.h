// Raised by the achievement service when an achievement completes; the hub plays its toast.
#pragma once

#include "platform/events/Event.h"

namespace utils {

class AchievementEvent : public platform::Event {
public:
    static inline const std::string COMPLETE = "complete";

    AchievementEvent(std::string type, int id) : Event(std::move(type)), id(id) {}

    int id;

    std::shared_ptr<platform::Event> clone() const override;
    std::string toString() const override;
};

} // namespace utils
