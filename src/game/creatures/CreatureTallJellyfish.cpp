// The tall jellyfish's two-tile body, its drift box and its touch area.
#include "game/creatures/CreatureTallJellyfish.h"

#include "Main.h"
#include "game/world/TileNode.h"

namespace game {

namespace {
// Adapts the shared jellyfish to a body of two stacked tiles. The origin tile holds the upper
// square, and both the occupied area and the tiles a drift requires are worked out from it through
// its neighbours.
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;
} // namespace

CreatureTallJellyfish::CreatureTallJellyfish(const ActorParts& parts)
    : CreatureJellyfish(parts, 62, SpawnRule::TopTile) {}

std::vector<TileNode*> CreatureTallJellyfish::getAreaOccupied(TileNode* newOrigin) {
    TileNode* top = newOrigin != nullptr ? newOrigin : originTile;
    std::vector<TileNode*> area{top};
    // At the bottom of the grid the area shrinks to the top tile alone.
    if (TileNode* below = neighbour(top, S)) {
        area.push_back(below);
    }
    return area;
}

std::vector<TileNode*> CreatureTallJellyfish::driftNeeds(Drift drift) const {
    TileNode* o = originTile;
    TileNode* east = neighbour(o, E);
    TileNode* west = neighbour(o, W);
    TileNode* south = neighbour(o, S);
    TileNode* south2 = neighbour(south, S);
    TileNode* southEast = neighbour(south, E);
    TileNode* southWest = neighbour(south, W);
    // A missing tile is never free, so a needed tile beyond the grid stops the drift.
    switch (drift) {
    // No list names the tile the upper square would enter. Drifting E therefore lists southEast
    // for the lower square, and drifting S lists south2.
    case Drift::N:
        return {};
    case Drift::NE:
        return {east, southEast};
    case Drift::NW:
        return {west, southWest};
    case Drift::E:
        return {southEast};
    case Drift::S:
        return {south2};
    case Drift::SE:
        return {south2, east, neighbour(southEast, S)};
    case Drift::SW:
        return {south2, west, neighbour(southWest, S)};
    case Drift::W:
        return {southWest};
    }
    return {};
}

platform::Rectangle CreatureTallJellyfish::collisionBounds() const {
    platform::Rectangle r = Actor::collisionBounds();
    // The inset is a quarter tile, not a quarter picture: with 32-pixel tiles, a 32 by 64 body
    // keeps 16 by 48.
    const auto insetX = static_cast<double>(Main::tileWidth / 4);
    const auto insetY = static_cast<double>(Main::tileHeight / 4);
    return {r.x + insetX, r.y + insetY, r.width - 2 * insetX, r.height - 2 * insetY};
}

} // namespace game
