// The missions ("missions.fi"): texts, experience reward, difficulty and numbered goals, each a
// statistic with its parameter, target and kind ("overall", "dive" or "accumulated").
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class MissionRecord : public DataRecord {
public:
    // Goals by their id, 1 to goalCount: "statName", "statParam", "targetValue", "type".
    std::map<std::int32_t, TextMap> goals;
    std::int32_t goalCount = 0;

    const TextMap* goal(std::int32_t id) const {
        auto it = goals.find(id);
        return it == goals.end() ? nullptr : &it->second;
    }
};

class MissionsData : public IdTable<MissionRecord> {
public:
    explicit MissionsData(const std::vector<std::uint8_t>& source);
};

} // namespace game
