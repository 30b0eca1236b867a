// The dive's actors.
#include "game/actors/ActorManager.h"

#include "game/actors/Actor.h"
#include "game/data/ActorDef.h"

namespace game {

ActorManager::ActorManager(Game* gameRef, Viewport* viewPort, Player* player)
    : gameRef(gameRef), viewPort(viewPort), player(player) {}

Actor* ActorManager::spawnAutoActor(const std::shared_ptr<ActorDef>&) {
    return nullptr;
}

} // namespace game
