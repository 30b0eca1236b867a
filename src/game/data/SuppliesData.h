// The consumables and torpedoes on sale ("supplies.fi"); "iconName" is the supply kind the
// inventory counts, such as "Air" or "AirValue". Supply ids run from 1 without gaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class SuppliesData : public IdTable<DataRecord> {
public:
    explicit SuppliesData(const std::vector<std::uint8_t>& source);

    // The record of highest id whose "name" equals `name` exactly, or null.
    const DataRecord* getParamsByName(const std::string& name) const {
        return findByField("name", name);
    }
    // The record of highest id whose "iconName" equals `iconName` exactly, or null.
    const DataRecord* getParamsByIconName(const std::string& iconName) const {
        return findByField("iconName", iconName);
    }
};

} // namespace game
