// The placeholder that becomes a long fish.
#include "game/actors/CreatureLongFishSpawner.h"

#include "game/actors/CreatureSpawnManager.h"

namespace game {

const std::string& CreatureLongFishSpawner::kind() const {
    return CreatureSpawnManager::LONG_FISH;
}

} // namespace game
