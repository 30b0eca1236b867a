// The placeholder that becomes a probe.
#include "game/actors/CreatureProbeSpawner.h"

#include "game/actors/CreatureSpawnManager.h"

namespace game {

const std::string& CreatureProbeSpawner::kind() const {
    return CreatureSpawnManager::PROBE;
}

} // namespace game
