// Sent by the mission service when one report completes missions: one entry per slot, the id
// of the mission that the report completed there or nothing.
#pragma once

#include "platform/events/Event.h"

#include <array>
#include <cstdint>
#include <optional>

namespace utils {

class MissionEvent : public platform::Event {
public:
    static inline const std::string COMPLETE = "complete";
    using MissionIds = std::array<std::optional<std::int32_t>, 3>;

    MissionEvent(std::string type, MissionIds missionIds)
        : Event(std::move(type)), missionIds(missionIds) {}

    MissionIds missionIds;

    // The entries that name a mission.
    int completedCount() const;

    std::shared_ptr<platform::Event> clone() const override;
    std::string toString() const override;
};

} // namespace utils
