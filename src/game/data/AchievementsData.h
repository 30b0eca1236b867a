// The achievements ("achievements.fi"). The services refer to an achievement by its "linkName"
// ("Technomaniac", "New_Toy"); the screens show its "name", "description", "icon" and points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class AchievementsData : public IdTable<DataRecord> {
public:
    explicit AchievementsData(const std::vector<std::uint8_t>& source);

    // The largest id read (0 for an empty file); ids may have gaps below it.
    std::int32_t highestId = 0;
    // The sum of the "appleGameCenterPoints" of every record element read (non-numbers count 0).
    std::int32_t maxPoints = 0;

    const DataRecord* getParamsByName(const std::string& name) const {
        return findByField("name", name);
    }
    const DataRecord* getParamsByLinkName(const std::string& linkName) const {
        return findByField("linkName", linkName);
    }
};

} // namespace game
