// One saved-game slot of the game service: what the game writes and what the pickers list.
#pragma once

#include "platform/bytes/ByteArray.h"
#include "platform/gameservice/GamePlayer.h"

#include <cstdint>
#include <string>

namespace platform {

struct SavedGame {
    std::string uniqueName;
    ByteArray data;
    std::string description;
    std::int64_t playedTime = 0; // milliseconds
    GamePlayer owner;
    std::int64_t modificationTime = 0; // milliseconds since the epoch; 0 lets the service stamp it
    // The service's version of the slot. A save carries the revision it was opened at; a save
    // over a newer copy is a conflict.
    std::int64_t revision = 0;
};

} // namespace platform
