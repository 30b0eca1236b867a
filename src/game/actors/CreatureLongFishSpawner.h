// The placeholder that becomes a long fish suited to its depth.
#pragma once

#include "game/actors/CreatureSpawner.h"

namespace game {

class CreatureLongFishSpawner : public CreatureSpawner {
public:
    using CreatureSpawner::CreatureSpawner;

protected:
    const std::string& kind() const override;
};

} // namespace game
