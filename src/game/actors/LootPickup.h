// What every find ends with once the diver takes it: stars at its middle, its coins banked and
// their label flown to the counter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class Actor;

class LootPickup {
public:
    static void finish(const Actor& loot, const std::string& starType, std::int32_t coinValue,
                       const std::optional<std::string>& displayName);
};

} // namespace game
