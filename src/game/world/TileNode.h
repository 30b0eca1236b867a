// One square cell of the dive's world: open water or a block of rock, plain or ore, linked to its
// four side neighbours. The grid makes and links the nodes; nodes live as long as the dive.
#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {

class ActorDef;

class TileNode {
public:
    static constexpr std::int32_t EMPTY_TILE = -1;
    // Indices into `leaves`.
    static constexpr int NORTH = 0;
    static constexpr int EAST = 1;
    static constexpr int SOUTH = 2;
    static constexpr int WEST = 3;

    TileNode(std::int32_t id, std::int32_t minedId, std::uint32_t minedColour, std::int32_t type,
             std::int32_t toughness, double x, double y, TileNode* n = nullptr,
             TileNode* e = nullptr, TileNode* s = nullptr, TileNode* w = nullptr);

    // Top-left corner in world pixels, whole numbers (the tile shake moves x for a few frames).
    platform::Point pos;
    // The tile type shown, or EMPTY_TILE for open water.
    std::int32_t id;
    std::int32_t minedId;
    std::uint32_t minedColour;
    // 1 top, 2 middle, 3 bottom; 4 to 6 the same with ore; 0 for the open row.
    std::int32_t type;
    bool isLocation = false;
    std::int32_t locationId = 0;
    std::int32_t hitPoints;
    bool isSolid;
    // North, east, south, west; null where no neighbour is linked yet. Links come in pairs.
    std::array<TileNode*, 4> leaves;
    // The actor records anchored here, matched by identity; none when the list is empty.
    std::optional<std::vector<std::shared_ptr<ActorDef>>> actorList;
    // The mined tint, set when the tile breaks.
    std::optional<platform::ColorTransform> colorTransform;
    // The just-broken mark, cleared once the grid has drawn the mined look.
    bool wasDestroyed = false;

    bool isOre() const { return type > 3; }

    // Open water from now on: no mark, no tint, no loot.
    void empty();
    // Breaks the tile: open, marked, tinted with the water of the moment; with spawning allowed,
    // loot falls out (3 to 5 nuggets from ore, a buried item one time in five from other rock).
    void destroy(bool isSpawnAllowed = true);

    // False when that very record is already anchored here.
    bool addActor(const std::shared_ptr<ActorDef>& def);
    // False when it is not anchored here. Order is not kept.
    bool removeActor(const ActorDef* def);
    bool isActorInTile(const ActorDef* def) const;

    std::string toString() const;

private:
    void spawnLoot(const std::string& lootType, std::int32_t row);
};

} // namespace game
