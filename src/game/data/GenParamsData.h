// World generation parameters ("genparams.fi"): the depth records with their music, weighted
// tile lists and chances, the neighbour-copy chances and the backdrop's colour stops.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"

namespace game {

class GenParamsData {
public:
    // One weighted entry of a depth record's tile list.
    struct TileChance {
        std::int32_t id = 0;
        std::int32_t chance = 0;
    };
    // One depth record: "id", "value" (first row), "music", "oreChance", "corridorChance" and
    // "actorGenChance" as texts, and its tile list in file order.
    struct DepthRecord : DataRecord {
        std::vector<TileChance> tiles;
    };
    // A backdrop colour stop: a tile row and a 0xRRGGBB colour.
    struct ColourStop {
        std::int32_t depth = 0;
        std::uint32_t rgb = 0;
    };

    explicit GenParamsData(const std::vector<std::uint8_t>& source);

    // Depth records at the integer of their id. Position 0 holds none of the data file's: a
    // record without a usable id is kept there, out of reach of the look-up.
    std::vector<std::shared_ptr<DepthRecord>> depthParams{nullptr};
    std::int32_t depthCount = 0;
    std::vector<ColourStop> depthColours;
    std::int32_t horizChance = 0;
    std::int32_t vertChance = 0;

    const DepthRecord* getDepthParamsById(std::int32_t id) const;
};

} // namespace game
