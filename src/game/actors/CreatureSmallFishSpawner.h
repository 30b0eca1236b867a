// The placeholder that becomes a small fish suited to its depth: a tang, a small jellyfish, a
// pufferfish, a mutoid or a droid.
#pragma once

#include "game/actors/CreatureSpawner.h"

namespace game {

class CreatureSmallFishSpawner : public CreatureSpawner {
public:
    using CreatureSpawner::CreatureSpawner;

protected:
    const std::string& kind() const override;
    // Pufferfish and mutoids draw a 3 x 3-tile sprite round their tile: one tile up, and one
    // tile back against their facing.
    void place(ActorDef& creature) const override;
};

} // namespace game
