// Turns one prefab of a prefab set into tile nodes at a place in the world: chosen by depth from
// the dive's own copy of the set's bands, built row by row, linked among themselves, location
// cells marked, one placed record per item anchored in every node it covers. The grid stitches
// the result in through its corners.
#pragma once

#include "game/world/TileNode.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace game {

class ActorDef;
class ContentGenerator;
class DepthBandManager;
class PrefabCell;
class PrefabData;
class PrefabGrid;

class PrefabGenerator {
public:
    static constexpr std::int32_t EMPTY_TILE = -1;
    static inline const std::string TYPE_TEMPLATE = "Type template";
    static inline const std::string TYPE_LOCATION = "Type location";
    static inline const std::string DIR_DOWN = "Dir down";
    static inline const std::string DIR_LEFT = "Dir left";
    static inline const std::string DIR_RIGHT = "Dir right";
    static inline const std::string PREFAB_EMPTY_TILE = "-";
    static inline const std::string PREFAB_SOLID_TILE = "?";
    static inline const std::string PREFAB_LOCATION_TILE = "!";

    // Either set may be absent (no prefabs of that kind). The sets must outlive the generator;
    // each set's bands are copied once here, so a location built in this dive is back in the next.
    PrefabGenerator(ContentGenerator* contentGenRef, const PrefabData* templateData,
                    const PrefabData* locationData, std::int32_t floorLevel);

    // Builds a prefab of `type` chosen for row `depth` with its top-left cell at (x, y) ("Dir
    // down", "Dir right") or its top-right cell there ("Dir left"). False, with nothing changed,
    // when no prefab of the type is allowed at the row.
    bool generate(const std::string& type, std::int32_t x, std::int32_t y,
                  const std::string& direction, std::int32_t depth);

    ContentGenerator* contentGenRef;
    std::int32_t floorLevel;
    TileNode* topLeftNode = nullptr;
    TileNode* topRightNode = nullptr;
    TileNode* bottomLeftNode = nullptr;
    TileNode* bottomRightNode = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t uniqueActorId = 1;
    std::shared_ptr<DepthBandManager> bandListTemplate;
    std::shared_ptr<DepthBandManager> bandListLocation;

    // Every node built, in order; they live as long as the generator (the dive).
    const std::deque<TileNode>& allNodes() const { return nodes; }

private:
    // The prefab chosen: its grid (null for none), its set's file name for trace lines, its id.
    struct Chosen {
        const PrefabGrid* grid = nullptr;
        std::string setName;
        std::int32_t id = 0;
    };
    // The records placed so far in one prefab, by their templates' names.
    using PlacedRecords = std::map<std::string, std::shared_ptr<ActorDef>>;

    // The building's steps: the choice, the size, then row by row each cell's node, its corner
    // and its items.
    Chosen choose(const std::string& type, std::int32_t depth);
    std::int32_t measure(const PrefabGrid& grid, std::int32_t x, const std::string& direction);
    TileNode* buildRow(const Chosen& chosen, std::int32_t r, std::int32_t left, std::int32_t top,
                       TileNode* rowAbove, PlacedRecords& placed);
    TileNode* makeNode(const Chosen& chosen, const PrefabCell& cell, std::int32_t cellX,
                       std::int32_t cellY, const TileNode* north, const TileNode* west);
    void noteCorner(TileNode* node, std::int32_t r, std::int32_t c);
    void placeActors(const std::vector<std::shared_ptr<const ActorDef>>& items, TileNode& node,
                     PlacedRecords& placed);
    // The tile type id of a numeric cell code, or -1 with a trace line when the code names no
    // tile type (the cell is then built as a generated block).
    std::int32_t knownTileId(const std::string& code, const std::string& set,
                             std::int32_t prefabId);

    const PrefabData* templateData;
    const PrefabData* locationData;
    std::deque<TileNode> nodes;
    std::set<std::string> traced;
};

} // namespace game
