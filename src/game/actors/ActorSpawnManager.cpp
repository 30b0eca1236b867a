// The dive's chest picker.
#include "game/actors/ActorSpawnManager.h"

#include "game/actors/ActorDef.h"

namespace game {

ActorSpawnManager::ActorSpawnManager(const ActorData* actorData) : actorData(actorData) {}

std::shared_ptr<ActorDef> ActorSpawnManager::generate(const std::string&, std::int32_t) {
    return nullptr;
}

} // namespace game
