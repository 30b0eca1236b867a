// The placeholder that becomes a tall jellyfish suited to its depth.
#pragma once

#include "game/actors/CreatureSpawner.h"

namespace game {

class CreatureTallJellySpawner : public CreatureSpawner {
public:
    using CreatureSpawner::CreatureSpawner;

protected:
    const std::string& kind() const override;
};

} // namespace game
