// The dive's actors.
#include "game/actors/ActorManager.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/data/ActorDef.h"
#include "game/dive/Game.h"
#include "game/world/TileNode.h"

#include <algorithm>
#include <cmath>

namespace game {

ActorManager::ActorManager(Game* gameRef, Viewport* viewPort, Player* player)
    : gameRef(gameRef), viewPort(viewPort), player(player) {}

Actor* ActorManager::spawnAutoActor(const std::shared_ptr<ActorDef>&) {
    return nullptr;
}

std::string ActorManager::tapAt(double, double) {
    clearTarget();
    return "none";
}

bool ActorManager::isLineOfSight(TileNode* tileA, TileNode* tileB) const {
    if (tileA == nullptr || tileB == nullptr) {
        return false;
    }
    if (tileA == tileB) {
        return !tileA->isSolid;
    }
    const double w = Main::tileWidth;
    const double h = Main::tileHeight;
    const double ax = tileA->pos.x + w / 2;
    const double ay = tileA->pos.y + h / 2;
    const double bx = tileB->pos.x + w / 2;
    const double by = tileB->pos.y + h / 2;
    // Samples a quarter tile apart cannot step over a whole tile.
    const double length = std::hypot(bx - ax, by - ay);
    const int samples = std::max(1, static_cast<int>(std::ceil(length / (std::min(w, h) / 4))));
    for (int i = 0; i <= samples; ++i) {
        const double t = double(i) / samples;
        const TileNode* tile =
            Game::getTileAt(static_cast<std::int32_t>(std::floor(ax + (bx - ax) * t)),
                            static_cast<std::int32_t>(std::floor(ay + (by - ay) * t)));
        if (tile != nullptr && tile->isSolid) {
            return false;
        }
    }
    return true;
}

void ActorManager::clearTarget() {
    targetActor.reset();
    targetActorNode = nullptr;
}

} // namespace game
