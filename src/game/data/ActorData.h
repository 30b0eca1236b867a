// One actor table ("actors.fi", "creatures.fi", "loot.fi" or "coral.fi"): every placeable
// object of a dive by its entry name, with its art, behaviour, categories, toughness, depth
// range and string properties.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/DataRecord.h"

namespace game {

class ActorData {
public:
    // `fileLabel` only names the file in trace lines.
    explicit ActorData(const std::vector<std::uint8_t>& source,
                       const std::string& fileLabel = "actor data");

    // Records by entry name; ordered by name, so walks over it are reproducible.
    std::map<std::string, std::shared_ptr<DataRecord>> lookUp;

    const DataRecord* getParamsByName(const std::string& name) const;
    // The record whose "id" text equals `id` exactly.
    const DataRecord* getParamsById(const std::string& id) const;
};

} // namespace game
