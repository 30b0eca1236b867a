// The dive's chest picker: one chest of a kind allowed at a row by its depth bands, under the
// rules of the two chest perks of the equipped ship.
#pragma once

#include "game/actors/ActorTemplates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ActorData;
class ActorDef;

class ActorSpawnManager {
public:
    static inline const std::string NORMAL_CHEST = "normal chest";
    static inline const std::string SMALL_CHEST = "small chest";
    static inline const std::string CHEST = "chest";
    static inline const std::string PERK_CHESTS_ARE_CLAMS = "ChestsAreClams";
    static inline const std::string PERK_MORE_SPECIAL_CHESTS = "MoreSpecialChests";
    static inline const std::string CLAM_CHEST = "ClamChest";

    explicit ActorSpawnManager(const ActorData* actorData = nullptr);
    virtual ~ActorSpawnManager() = default;

    // The shared template of one chest of `kind` allowed at `row`, picked uniformly among those
    // that pass their generation chance, or the perk's rule in its place (the perk is read at
    // every call). Null when none qualifies or the kind is no kind.
    virtual std::shared_ptr<ActorDef> generate(const std::string& kind, std::int32_t row,
                                               bool ignoreGenChance = false);

    const ActorTemplates& templates() const { return table; }

    std::vector<std::int32_t> smallChestList;
    std::vector<std::int32_t> normalChestList;

protected:
    const ActorData* actorData;

private:
    ActorTemplates table;
};

} // namespace game
