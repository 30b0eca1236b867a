// One prefab set ("templates.fi" or "locations.fi"): a grid of cells per prefab with its placed
// actors, creatures and loot, one message per prefab, and the depth bands each may appear in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/DepthBandManagerBinary.h"
#include "game/data/PrefabGrid.h"

namespace game {

class ActorData;
class DataFileReader;
class DataRecord;

class PrefabData {
public:
    static inline const std::string PREFAB_EMPTY_TILE = "-";
    static inline const std::string PREFAB_SOLID_TILE = "?";
    static inline const std::string PREFAB_LOCATION_TILE = "!";
    // Art pixels per tile side: placements are authored at this size.
    static constexpr std::int32_t ART_TILE_SIZE = 31;

    // Reads the whole file. Positions are scaled by the screen's bitmapScaler and bounds become
    // cells of tileWidth x tileHeight pixels (the hub's screen metrics; a size below 1 means
    // 31 x bitmapScaler). The tables must outlive this.
    PrefabData(const std::vector<std::uint8_t>& prefabData, const ActorData& actors,
               const ActorData& creatures, const ActorData& loot, std::int32_t bitmapScaler,
               std::int32_t tileWidth, std::int32_t tileHeight);
    // The same with square tiles of the art size (31 x bitmapScaler pixels).
    PrefabData(const std::vector<std::uint8_t>& prefabData, const ActorData& actors,
               const ActorData& creatures, const ActorData& loot, std::int32_t bitmapScaler);

    // Prefab id n is at index n - 1.
    std::vector<PrefabGrid> grids;
    std::vector<std::string> messageList;
    const ActorData* actors;
    const ActorData* creatures;
    const ActorData* loot;

    // A fresh copy of the set's bands at every call, so one dive's removals stay its own.
    std::shared_ptr<DepthBandManager> bandList() const { return bandList_.clone(); }
    // The message of prefab `prefabId` (from 1); empty when there is none.
    std::string getMessageId(std::int32_t prefabId) const;
    // Whether the prefab passed the load-time checks (its id is then in the bands).
    bool isAccepted(std::int32_t prefabId) const;
    // "templates.fi" or "locations.fi", after the file's root element, for trace lines.
    const std::string& file() const { return fileName; }

private:
    void read(const std::vector<std::uint8_t>& prefabData);
    // The fields of a table entry that every placement of it copies.
    struct EntryFields {
        std::string asset;
        std::string behaviour;
        std::string type;
        std::int32_t toughness;
    };
    using EntryFieldsCache = std::unordered_map<const DataRecord*, EntryFields>;
    void placeItem(DataFileReader& reader, std::string_view element, EntryFieldsCache& entryFields);

    DepthBandManagerBinary bandList_;
    std::vector<bool> accepted; // by position
    std::string fileName;
    std::int32_t bitmapScaler;
    std::int32_t tileWidth;
    std::int32_t tileHeight;
};

} // namespace game
