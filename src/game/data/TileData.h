// The tile types of the seabed ("tiletypes.fi"): toughness, the art of each shape and the look
// a block takes once mined. Kept by id text; ids count from 0.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"

namespace game {

class TileData {
public:
    explicit TileData(const std::vector<std::uint8_t>& source);

    // Records by the id text exactly as written: "7" does not find a tile written "07".
    std::map<std::string, std::shared_ptr<DataRecord>> lookUp;

    // The number of distinct ids.
    std::int32_t count() const { return static_cast<std::int32_t>(lookUp.size()); }
    const DataRecord* getParamsById(const std::string& id) const;
};

} // namespace game
