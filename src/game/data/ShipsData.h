// The ships ("ships.fi"): price, menu placement and the perk each gives, whose "perkName" is
// one of the inventory's ship perk names ("SkeletonKey", "LootMagnet", ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class ShipsData : public IdTable<DataRecord> {
public:
    explicit ShipsData(const std::vector<std::uint8_t>& source);

    const DataRecord* getParamsByName(const std::string& name) const {
        return findByField("name", name);
    }
    const DataRecord* getParamsByIconName(const std::string& iconName) const {
        return findByField("iconName", iconName);
    }
};

} // namespace game
