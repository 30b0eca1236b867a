// The blast area by its chains of links, and the strike over it.
#include "game/actors/Blast.h"

#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"

#include <memory>

namespace game {

namespace {
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;
constexpr int END = -1;

// Each tile's chain of links from the centre, in the area's order; the first row is the centre.
constexpr std::array<std::array<int, 3>, Blast::AREA_SIZE> CHAINS = {{
    {END, END, END}, {N, END, END}, {N, N, END}, {N, E, END}, {N, E, N}, {N, W, END},
    {N, W, N},       {E, END, END}, {E, E, END}, {E, E, N},   {E, E, S}, {S, END, END},
    {S, S, END},     {S, E, END},   {S, E, S},   {S, W, END}, {S, W, S}, {W, END, END},
    {W, W, END},     {W, W, N},     {W, W, S},
}};
} // namespace

std::vector<TileNode*> Blast::area(TileNode* centre) {
    std::vector<TileNode*> tiles;
    if (centre == nullptr) {
        return tiles;
    }
    tiles.reserve(AREA_SIZE);
    for (const auto& chain : CHAINS) {
        TileNode* tile = centre;
        for (int link : chain) {
            if (link == END || tile == nullptr) {
                break;
            }
            tile = tile->leaves[static_cast<std::size_t>(link)];
        }
        if (tile != nullptr) {
            tiles.push_back(tile);
        }
    }
    return tiles;
}

void Blast::strike(Actor& blaster, TileNode* centre, std::int32_t strength,
                   const std::string& damageClass) {
    const std::vector<TileNode*> tiles = area(centre);
    if (tiles.empty()) {
        return;
    }
    bool broke = false;
    for (TileNode* tile : tiles) {
        if (tile->isSolid) {
            tile->destroy();
            broke = true;
        }
    }
    if (broke && Game::tileLayer1 != nullptr) {
        Game::tileLayer1->viewportMoved();
    }
    ActorManager* actors = Game::actorMan;
    if (actors == nullptr) {
        return;
    }
    // Asked after the break, so the nuggets that fell out are hit too (and ignore it).
    for (Actor* actor : actors->getActorsInTiles(tiles)) {
        if (actor != &blaster) {
            actor->damageResponse(strength, damageClass);
        }
    }
    if (Game::combatMan != nullptr && actors->isPlayerInArea(tiles)) {
        // An actor not held by a shared owner is credited as nobody.
        const auto self = std::static_pointer_cast<Actor>(blaster.weak_from_this().lock());
        Game::combatMan->applyPlayerDamage(self, strength, damageClass);
    }
}

} // namespace game
