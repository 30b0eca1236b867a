// The dive's creature picker: one creature of a kind allowed at a row by its depth bands.
#pragma once

#include "game/actors/ActorTemplates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ActorData;
class ActorDef;

class CreatureSpawnManager {
public:
    static inline const std::string SMALL_FISH = "small fish";
    static inline const std::string LONG_FISH = "long fish";
    static inline const std::string TALL_JELLYFISH = "tall jellyfish";
    static inline const std::string CRAB = "crab";
    static inline const std::string PROBE = "probe";

    explicit CreatureSpawnManager(const ActorData* creatureData = nullptr);
    virtual ~CreatureSpawnManager() = default;

    // The shared template of one creature of `kind` allowed at `row` and passing its generation
    // chance, picked uniformly; callers write its position, layer and instance name. Null when
    // none qualifies or the kind is no kind.
    virtual std::shared_ptr<ActorDef> generate(const std::string& kind, std::int32_t row,
                                               bool ignoreGenChance = false);

    const ActorTemplates& templates() const { return table; }

    std::vector<std::int32_t> smallList;
    std::vector<std::int32_t> longList;
    std::vector<std::int32_t> tallJellyList;
    std::vector<std::int32_t> crabList;
    std::vector<std::int32_t> probeList;

protected:
    const ActorData* creatureData;

private:
    const std::vector<std::int32_t>* listOf(const std::string& kind) const;

    ActorTemplates table;
};

} // namespace game
