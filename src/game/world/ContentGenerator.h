// Decides what each new tile of the dive's world is, by depth: open water or a block of a tile
// type, its shape, toughness and mined look. It also places creatures and chests on freshly grown
// open water and builds prefabs through the prefab generator it owns.
#pragma once

#include "game/world/PrefabGenerator.h"
#include "game/world/TileParameter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class GenParamsData;
class PrefabData;
class TileData;
class TileNode;
class TilePoolManager;

class ContentGenerator {
public:
    static constexpr std::int32_t EMPTY_TILE = -1;
    static inline const std::string SMALL_FISH = "Small fish";
    static inline const std::string LONG_FISH = "Long fish";
    static inline const std::string TALL_JELLY = "Tall jelly";
    static inline const std::string CRAB = "Crab";
    static inline const std::string CHEST = "Chest";
    static inline const std::string SMALL_CHEST = "Small chest";
    static inline const std::string FORCING_TOP_EDGE = "We should be forcing a top edge";
    static inline const std::string FAILING_SAFE = "FAILING SAFE!!!!";

    // The tables must outlive the generator. A depth's tile entry naming a type that the tile
    // types lack is dropped, and a mined id outside the table reads as id 0, colour 0; each is
    // traced once here.
    ContentGenerator(const TileData& tileTypes, const GenParamsData& genParams,
                     const PrefabData* templateData, const PrefabData* locationData,
                     TilePoolManager* tileManRef, std::int32_t floorLevel);
    virtual ~ContentGenerator() = default;

    // The current row; setting it selects the depth record whose rows hold it.
    std::int32_t depth() const { return depth_; }
    void setDepth(std::int32_t row);
    std::int32_t currentDepthId() const { return depthId; }

    // The tile id of a new tile from the nodes round it (any may be null). Two to four draws
    // from the gameplay stream.
    std::int32_t getTileId(const TileNode* n, const TileNode* e, const TileNode* s,
                           const TileNode* w, bool forceTopEdge = false, bool forceSolid = false);
    // The shape type of the tile last made.
    std::int32_t getTileType() const { return genType; }
    // For a negative id the toughness of the tile last made, else that type's (0 when unknown).
    std::int32_t getTileToughness(std::int32_t tileId = -1) const;
    // Of the tile type most recently chosen or copied.
    std::int32_t minedId() const { return minedId_; }
    std::uint32_t minedColour() const { return minedColour_; }
    // -1 (colour 0) for a negative id or one that no tile type has.
    std::int32_t lookUpMinedTile(std::int32_t tileId) const;
    std::uint32_t lookUpMinedColour(std::int32_t tileId) const;

    // Places creatures and chests on the nodes that plain growth made, by the current depth's
    // actor chance; an open node with no open side neighbour ends the pass.
    virtual void generateActors(const std::vector<TileNode*>& nodeList);
    // Builds a prefab of `type` at (x, y) towards `direction`, chosen for the current row; on
    // success its corners and size are in `prefabCorners`, `prefabWidth`, `prefabHeight`.
    virtual bool generatePrefab(const std::string& type, std::int32_t x, std::int32_t y,
                                const std::string& direction);

    // Per depth id (index 0 stays empty).
    std::vector<std::int32_t> depthValues;
    std::vector<std::vector<TileParameter>> chooseTileList;
    std::vector<std::int32_t> oreChances;
    std::vector<std::int32_t> corridorChances;
    std::vector<std::int32_t> actorChances;
    std::int32_t horizChance = 0;
    std::int32_t vertChance = 0;
    std::int32_t totalChance = 0;
    std::int32_t floorLevel;
    // The corners of the prefab last built: top-left, top-right, bottom-right, bottom-left.
    std::array<TileNode*, 4> prefabCorners{};
    std::int32_t prefabWidth = 0;
    std::int32_t prefabHeight = 0;
    std::int32_t actorId = 1;
    std::unique_ptr<PrefabGenerator> prefabGenerator;

private:
    // What generation reads of one tile type, by id.
    struct TileInfo {
        bool exists = false;
        std::int32_t toughness = 0;
        std::int32_t minedId = 0;
        std::uint32_t minedColour = 0;
    };
    const TileInfo* info(std::int32_t tileId) const;
    // The actor pass's steps: the current depth's chance, then on each node drawn a chest or a
    // creature of the kind picked, from the spawn pickers for its row.
    std::int32_t actorChance() const;
    void placeChest(const std::string& kind, const TileNode& node, std::int32_t row);
    // False when a large fish has no room: the pass ends there.
    bool placeCreature(const std::string& kind, const TileNode& node, std::int32_t row);

    const TileData& tileTypes;
    const GenParamsData& genParams;
    const PrefabData* templateData;
    const PrefabData* locationData;
    TilePoolManager* tileManRef;
    std::vector<TileInfo> tileInfo;

    std::int32_t depth_ = 0;
    std::int32_t depthId = 0;
    std::int32_t minedId_ = -1;
    std::uint32_t minedColour_ = 0;
    std::int32_t genType = 0;
    std::int32_t genToughness = 0;
};

} // namespace game
