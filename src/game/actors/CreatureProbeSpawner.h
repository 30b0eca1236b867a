// The placeholder that becomes a probe suited to its depth.
#pragma once

#include "game/actors/CreatureSpawner.h"

namespace game {

class CreatureProbeSpawner : public CreatureSpawner {
public:
    using CreatureSpawner::CreatureSpawner;

protected:
    const std::string& kind() const override;
};

} // namespace game
