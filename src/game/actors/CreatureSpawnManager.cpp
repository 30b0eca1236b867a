// The dive's creature picker.
#include "game/actors/CreatureSpawnManager.h"

#include "game/actors/ActorDef.h"

namespace game {

CreatureSpawnManager::CreatureSpawnManager(const ActorData* creatureData)
    : creatureData(creatureData) {}

std::shared_ptr<ActorDef> CreatureSpawnManager::generate(const std::string&, std::int32_t) {
    return nullptr;
}

} // namespace game
