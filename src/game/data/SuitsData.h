// The diving suits ("suits.fi"): price, bonuses to air, attack and defence, and how a locked suit
// is unlocked. A suit is known everywhere by its "iconName".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class SuitsData : public IdTable<DataRecord> {
public:
    explicit SuitsData(const std::vector<std::uint8_t>& source);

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
