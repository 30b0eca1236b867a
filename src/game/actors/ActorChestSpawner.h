// The one-shot placeholder that becomes a chest suited to its depth, standing on the floor of
// its tile: a wide one where the tiles beside it leave room, else a small one.
#pragma once

#include "game/actors/Spawner.h"

#include <string>

namespace game {

class ActorChestSpawner : public Spawner {
public:
    static inline const std::string NO_CHEST = "Didn't generate an appropriate chest";

    using Spawner::Spawner;

    void spawned() override;

private:
    // "chest", or "small chest" when a tile beside the anchor's tile is rock or stands over
    // open water.
    std::string kindAt(double anchorX, double anchorY) const;
};

} // namespace game
