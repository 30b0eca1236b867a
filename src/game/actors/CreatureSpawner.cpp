// The creature spawners' one step.
#include "game/actors/CreatureSpawner.h"

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/dive/Game.h"
#include "platform/trace/Trace.h"

namespace game {

void CreatureSpawner::spawned() {
    ActorManager* actors = Game::actorMan;
    if (actors == nullptr || !actorDef) {
        return;
    }
    // Never offered again, whatever the picker answers.
    actors->deleteFromWorldData(*this);
    std::shared_ptr<ActorDef> creature =
        Game::creatureSpawnMan ? Game::creatureSpawnMan->generate(kind(), row()) : nullptr;
    if (creature) {
        creature->x = worldX;
        creature->y = worldY;
        creature->flipHoriz = actorDef->flipHoriz;
        creature->flipVert = actorDef->flipVert;
        creature->layer = ActorDef::LAYER_MIDGROUND;
        creature->instanceName = actorDef->instanceName;
        creature->zOrder = actorDef->zOrder;
        place(*creature);
        actors->spawnAutoActor(creature);
    } else {
        platform::trace(NO_CREATURE);
    }
    // The creature bears the same name, but the spawner was listed first and is found first.
    const std::shared_ptr<ActorDef> own = actorDef;
    actors->removeActor(*own);
}

} // namespace game
