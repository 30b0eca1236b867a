// The placeholder that becomes a crab.
#include "game/actors/CreatureCrabSpawner.h"

#include "game/actors/CreatureSpawnManager.h"

namespace game {

const std::string& CreatureCrabSpawner::kind() const {
    return CreatureSpawnManager::CRAB;
}

} // namespace game
