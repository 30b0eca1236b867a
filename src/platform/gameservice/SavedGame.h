// One saved-game slot of the game service: what the game writes and what the pickers list.
#pragma once

#include "platform/bytes/ByteArray.h"
#include "platform/gameservice/GamePlayer.h"

#include <cstdint>
#include <string>

namespace platform {

// Whether the service could read a slot. One it cannot read is still listed and named, so that
// the player learns of it; opening it fails with OPEN_FAILED carrying the slot and this mark.
enum class SlotReadability {
    Readable,
    Damaged, // truncated, changed or foreign bytes
    Newer,   // written by a newer version of the game, in a form this one does not know
};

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
    SlotReadability readability = SlotReadability::Readable;
};

} // namespace platform
