// The dive's actors.
#include "game/actors/ActorManager.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>

namespace game {

ActorManager::ActorManager(Game* gameRef, Viewport* viewPort, Player* player)
    : gameRef(gameRef), viewPort(viewPort), player(player) {}

ActorManager::~ActorManager() = default;

Actor* ActorManager::spawnAutoActor(const std::shared_ptr<ActorDef>&) {
    return nullptr;
}

std::unique_ptr<Actor> ActorManager::buildActor(const std::shared_ptr<ActorDef>&) {
    return nullptr;
}

Actor* ActorManager::spawnWorldActor(const std::shared_ptr<ActorDef>& def) {
    if (!def) {
        return nullptr;
    }
    const std::string name = def->instanceName.value_or(def->defName);
    auto live = worldActors.find(name);
    if (live != worldActors.end()) {
        ++live->second.uses;
        return nullptr;
    }
    std::unique_ptr<Actor> actor = buildActor(def);
    if (!actor) {
        return nullptr;
    }
    Actor* built = actor.get();
    worldActors[name] = WorldActor{std::move(actor), 1};
    return built;
}

void ActorManager::removeActor(const ActorDef& def) {
    auto live = worldActors.find(def.instanceName.value_or(def.defName));
    if (live == worldActors.end()) {
        return;
    }
    if (--live->second.uses <= 0) {
        worldActors.erase(live);
    }
}

int ActorManager::useCount(const std::string& instanceName) const {
    auto live = worldActors.find(instanceName);
    return live == worldActors.end() ? 0 : live->second.uses;
}

void ActorManager::insertActorIntoWorldData(Actor& actor) {
    if (!actor.actorDef) {
        return;
    }
    const ActorDef& old = *actor.actorDef;
    std::shared_ptr<ActorDef> copy =
        old.instantiateAt(actor.worldX, actor.worldY, old.instanceName.value_or(old.defName));
    copy->flipHoriz = old.flipHoriz;
    actor.actorDef = copy;
    if (!actor.renderObject || !Game::tileLayer1 || Main::tileWidth < 1 || Main::tileHeight < 1) {
        return;
    }
    // The drawn bounds in world pixels, rounded out to whole tiles.
    const platform::DisplayObject* space = actor.renderObject->parent();
    platform::Rectangle bounds = actor.renderObject->getBounds(
        space ? static_cast<const platform::DisplayObject*>(space) : actor.renderObject.get());
    const double originX = Game::viewPort ? Game::viewPort->x : 0;
    const double originY = Game::viewPort ? Game::viewPort->y : 0;
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    const double left = std::floor((bounds.left() + originX) / tw) * tw;
    const double top = std::floor((bounds.top() + originY) / th) * th;
    const double right = std::ceil((bounds.right() + originX) / tw) * tw;
    const double bottom = std::ceil((bounds.bottom() + originY) / th) * th;
    for (double y = top; y < bottom || y == top; y += th) {
        for (double x = left; x < right || x == left; x += tw) {
            if (TileNode* tile =
                    Game::getTileAt(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y))) {
                tile->addActor(copy);
            }
        }
    }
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
