// One square cell of the dive's world.
#include "game/world/TileNode.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/FloatingLoot.h"
#include "game/actors/LootManager.h"
#include "game/dive/Game.h"
#include "platform/random/Random.h"
#include "vorn/utils/Colour.h"

#include <cmath>
#include <sstream>

namespace game {

namespace {
// The runtime's rounding: halves go up.
double roundHalfUp(double value) {
    // Adding a half before the floor sends 2.5 to 3 and -2.5 to -2, where std::round would give
    // -3.
    return std::floor(value + 0.5);
}
} // namespace

// Solidity is taken from the id once, here; empty() and destroy() change it later. The four links
// are set on this side only, so whoever builds the node has to set the opposite link in each
// neighbour.
TileNode::TileNode(std::int32_t id, std::int32_t minedId, std::uint32_t minedColour,
                   std::int32_t type, std::int32_t toughness, double x, double y, TileNode* n,
                   TileNode* e, TileNode* s, TileNode* w)
    : pos(x, y), id(id), minedId(minedId), minedColour(minedColour), type(type),
      hitPoints(toughness), isSolid(id != EMPTY_TILE), leaves{n, e, s, w} {}

void TileNode::empty() {
    id = EMPTY_TILE;
    isSolid = false;
}

// Unlike empty(), this keeps the id, so a broken tile is told from open water by isSolid and not
// by EMPTY_TILE. The ore test reads type, which breaking does not change.
void TileNode::destroy(bool isSpawnAllowed) {
    isSolid = false;
    wasDestroyed = true;
    if (isSpawnAllowed) {
        const auto row = static_cast<std::int32_t>(pos.y / Main::tileHeight);
        if (isOre()) {
            // The rounded draw adds 0, 1 or 2, with 1 twice as likely as either end: a draw of 0.6
            // gives 1.2, rounds to 1 and makes 4 nuggets.
            const int count = 3 + static_cast<int>(roundHalfUp(platform::random().uniform() * 2));
            for (int i = 0; i < count; ++i) {
                spawnLoot(LootManager::LOOT_NUGGETS, row);
            }
        } else if (platform::random().uniform() < 0.2) {
            spawnLoot(LootManager::LOOT_BURIED, row);
        }
    }
    // The shared transform is overwritten by the next colour call: keep a copy of our own.
    colorTransform = vorn::utils::Colour::mixTints(minedColour, 0.6, Game::bkTint, 0.2);
}

void TileNode::spawnLoot(const std::string& lootType, std::int32_t row) {
    if (!Game::lootMan) {
        return;
    }
    std::shared_ptr<ActorDef> def = Game::lootMan->generate(lootType, row);
    if (!def) {
        return;
    }
    // Items of one table entry must not share a name: the manager tells actors apart by it.
    def->instanceName = FloatingLoot::uniqueInstanceName(def->defName);
    // Loot starts at the tile's centre. Dividing by 2.0 keeps the half until the cast drops it: x
    // 62 with a width of 31 gives 77.5, stored as 77.
    def->x = static_cast<std::int32_t>(pos.x + Main::tileWidth / 2.0);
    def->y = static_cast<std::int32_t>(pos.y + Main::tileHeight / 2.0);
    Actor* actor = Game::actorMan ? Game::actorMan->spawnAutoActor(def) : nullptr;
    if (!actor) {
        return;
    }
    // Both draws are made for every actor, so the stream does not depend on its class.
    const double dx = roundHalfUp(platform::random().uniform() * 10) - 5;
    // The sideways push runs from -5 to 5 and this one from -4 to -2, so loot always starts
    // upwards, as y grows downwards.
    const double dy = -2 - roundHalfUp(platform::random().uniform() * 2);
    if (auto* loot = dynamic_cast<FloatingLoot*>(actor)) {
        loot->impulse(dx, dy);
    }
}

bool TileNode::addActor(const std::shared_ptr<ActorDef>& def) {
    if (!actorList) {
        actorList.emplace();
    }
    // A list made just above cannot hold the record, so a refusal never leaves an empty list
    // behind.
    if (isActorInTile(def.get())) {
        return false;
    }
    actorList->push_back(def);
    return true;
}

bool TileNode::removeActor(const ActorDef* def) {
    if (!actorList) {
        return false;
    }
    auto& list = *actorList;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].get() == def) {
            // The last entry fills the gap, which avoids shifting the rest. This may release the
            // final reference to the record, so def must not be read from here on.
            list[i] = list.back();
            list.pop_back();
            if (list.empty()) {
                actorList.reset();
            }
            return true;
        }
    }
    return false;
}

bool TileNode::isActorInTile(const ActorDef* def) const {
    if (!actorList) {
        return false;
    }
    for (const auto& anchored : *actorList) {
        if (anchored.get() == def) {
            return true;
        }
    }
    return false;
}

std::string TileNode::toString() const {
    std::ostringstream out;
    out << "pos: (x=" << pos.x << ", y=" << pos.y << ")  id: " << id << "  type: " << type
        << "  hit points: " << hitPoints << "  ore?: " << (isOre() ? "true" : "false");
    return out.str();
}

} // namespace game
