// The placeholder that becomes a tall jellyfish.
#include "game/actors/CreatureTallJellySpawner.h"

#include "game/actors/CreatureSpawnManager.h"

namespace game {

const std::string& CreatureTallJellySpawner::kind() const {
    return CreatureSpawnManager::TALL_JELLYFISH;
}

} // namespace game
