// The dive's loot picker: one item of a loot type allowed at a depth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class ActorData;
class ActorDef;

class LootManager {
public:
    static inline const std::string LOOT_NUGGETS = "Nuggets";
    static inline const std::string LOOT_BURIED = "Buried";

    explicit LootManager(const ActorData* lootData = nullptr);
    virtual ~LootManager() = default;

    // The shared template of one item of `type` allowed at `depth` (tile rows), chosen
    // uniformly among those that pass their generation chance; the template itself, not a copy.
    // Null when none qualifies, and always null until loot is generated.
    virtual std::shared_ptr<ActorDef> generate(const std::string& type, std::int32_t depth,
                                               bool ignoreGenChance = false);

protected:
    const ActorData* lootData;
};

} // namespace game
