// The placeholder that becomes a crab suited to its depth.
#pragma once

#include "game/actors/CreatureSpawner.h"

namespace game {

class CreatureCrabSpawner : public CreatureSpawner {
public:
    using CreatureSpawner::CreatureSpawner;

protected:
    const std::string& kind() const override;
};

} // namespace game
