// The player ranks ("ranks.fi"): the experience at which each is reached and its reward list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class RanksData : public IdTable<DataRecord> {
public:
    explicit RanksData(const std::vector<std::uint8_t>& source);

    // The record of highest id whose "name" equals `name` exactly, or null.
    const DataRecord* getParamsByName(const std::string& name) const {
        return findByField("name", name);
    }
};

} // namespace game
