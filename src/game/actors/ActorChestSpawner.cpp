// The chest's placeholder.
#include "game/actors/ActorChestSpawner.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/TileDef.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObject.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace game {

namespace {

bool isSolid(const TileNode* tile) {
    return tile != nullptr && tile->isSolid;
}

bool isOpen(const TileNode* tile) {
    return tile != nullptr && !tile->isSolid;
}

// A side tile leaves no room when it is rock or hangs over open water; a missing one is
// neither.
bool blocksWideChest(const TileNode* side) {
    return isSolid(side) || (side != nullptr && isOpen(side->leaves[TileNode::SOUTH]));
}

} // namespace

std::string ActorChestSpawner::kindAt(double anchorX, double anchorY) const {
    const std::int32_t tw = Main::tileWidth;
    const auto f = static_cast<std::int32_t>(std::fmod(anchorX, tw));
    // On a column boundary the room test means nothing: any chest will do.
    if (f > 0.9 * tw || f < 0.1 * tw) {
        return ActorSpawnManager::CHEST;
    }
    TileNode* tile = Game::tileLayer1
                         ? Game::tileLayer1->getTileAt(static_cast<std::int32_t>(anchorX),
                                                       static_cast<std::int32_t>(anchorY))
                         : nullptr;
    if (tile != nullptr && (blocksWideChest(tile->leaves[TileNode::EAST]) ||
                            blocksWideChest(tile->leaves[TileNode::WEST]))) {
        return ActorSpawnManager::SMALL_CHEST;
    }
    return ActorSpawnManager::CHEST;
}

void ActorChestSpawner::spawned() {
    ActorManager* actors = Game::actorMan;
    if (actors == nullptr || !actorDef) {
        return;
    }
    const std::shared_ptr<ActorDef> own = actorDef;
    actors->deleteFromWorldData(*this);
    // A world spawn builds nothing while a live actor bears the chest's name: go first.
    actors->removeActor(*own, true);

    const std::int32_t tw = Main::tileWidth;
    const std::int32_t th = Main::tileHeight;
    const double anchorX = worldX + tw / 2.0;
    const double anchorY = worldY + th / 2.0;
    std::shared_ptr<ActorDef> chest =
        Game::actorSpawnMan ? Game::actorSpawnMan->generate(kindAt(anchorX, anchorY), row())
                            : nullptr;
    if (!chest) {
        platform::trace(NO_CHEST);
        return;
    }
    std::shared_ptr<ActorDef> copy = chest->instantiateAt(
        static_cast<std::int32_t>(worldX + tw / 2.0), worldY + th, std::string());
    copy->instanceName = own->instanceName;
    copy->layer = own->layer;
    copy->flipHoriz = own->flipHoriz;
    copy->flipVert = own->flipVert;
    copy->zOrder = own->zOrder;
    Actor* placed = actors->spawnWorldActor(copy);
    if (placed == nullptr) {
        return;
    }
    const double camX = Game::viewPort ? Game::viewPort->x : 0;
    const double camY = Game::viewPort ? Game::viewPort->y : 0;
    if (placed->renderObject) {
        // The bottom centre of the drawn bounds onto the anchor.
        const platform::DisplayObject& art = *placed->renderObject;
        const platform::DisplayObject* space = art.parent();
        const platform::Rectangle bounds = art.getBounds(space ? space : &art);
        const double toLeft = art.x() - bounds.left();
        const double toTop = art.y() - bounds.top();
        placed->worldX = static_cast<std::int32_t>(placed->worldX - (bounds.width / 2 - toLeft));
        placed->worldY = static_cast<std::int32_t>(placed->worldY - (bounds.height - toTop));
    }
    placed->setScreenX(static_cast<std::int32_t>(placed->worldX - camX));
    placed->setScreenY(static_cast<std::int32_t>(placed->worldY - camY));
    // Once more, so that the chest anchors at its final position.
    placed->spawned();
    actors->insertActorIntoWorldData(*placed);

    // One use for each holding tile already drawn: those have offered their records already,
    // the others offer theirs when they come into view.
    int shown = 0;
    if (Game::tileLayer1 != nullptr) {
        for (const auto& drawn : Game::tileLayer1->renderTiles) {
            if (drawn->nodeRef != nullptr &&
                drawn->nodeRef->isActorInTile(placed->actorDef.get())) {
                ++shown;
            }
        }
    }
    for (int k = 1; k < shown; ++k) {
        placed->incUseCount();
    }
}

} // namespace game
