// The story bottle's placeholder.
#include "game/actors/MessageBottleSpawner.h"

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/LootManager.h"
#include "game/dive/Game.h"
#include "platform/display/DisplayObject.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace game {

// Swaps the placeholder for a bottle as soon as it is spawned. It leaves the world data, asks the
// loot manager for a bottle that suits its row, spawns a copy under its own instance name, and
// removes itself whether or not a bottle came.
void MessageBottleSpawner::spawned() {
    ActorManager* actors = Game::actorMan;
    if (actors == nullptr || !actorDef) {
        return;
    }
    actors->deleteFromWorldData(*this);
    std::shared_ptr<ActorDef> bottle =
        Game::lootMan ? Game::lootMan->generate(LootManager::LOOT_MESSAGE_BOTTLE, row()) : nullptr;
    if (bottle) {
        // generate hands out the shared template, so the placeholder's name, flips and layer must
        // go onto a copy.
        std::shared_ptr<ActorDef> copy = bottle->instantiateAt(worldX, worldY, std::string());
        copy->instanceName = actorDef->instanceName;
        copy->flipHoriz = actorDef->flipHoriz;
        copy->flipVert = actorDef->flipVert;
        copy->layer = actorDef->layer;
        copy->zOrder = actorDef->zOrder;
        Actor* loot = actors->spawnAutoActor(copy);
        if (loot != nullptr && loot->renderObject) {
            // Loot centres itself on its position; this puts its corner back there.
            loot->worldX += static_cast<std::int32_t>(std::ceil(loot->renderObject->width() / 2));
            loot->worldY += static_cast<std::int32_t>(std::ceil(loot->renderObject->height() / 2));
        }
    } else {
        platform::trace(NO_BOTTLE);
    }
    // This local pointer keeps the record alive through the call, even if the removal lets go of
    // this actor and its member.
    const std::shared_ptr<ActorDef> own = actorDef;
    actors->removeActor(*own);
}

} // namespace game
