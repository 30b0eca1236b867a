// The air, drill and harpoon ("gun") upgrades by level ("upgrades.fi"), with the properties the
// dive reads: "airAmount", "damagePoints", the harpoon's damage classes and strength mods.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"

namespace game {

class UpgradesData : public IdTable<DataRecord> {
public:
    explicit UpgradesData(const std::vector<std::uint8_t>& source);

    // The upgrade of that type whose "level" reads as `level`; the higher id wins a tie.
    const DataRecord* getParamsByTypeAndLevel(const std::string& type, std::int32_t level) const;
};

} // namespace game
