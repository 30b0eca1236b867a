// The dive's loot picker: one item of a loot type, or of a list of types, allowed at a depth;
// the supply crates on offer, taken at the dive's start; the story bottles in their order; and
// the supply that a reward grade gives.
#pragma once

#include "game/actors/ActorTemplates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ActorData;
class ActorDef;

class LootManager {
public:
    static inline const std::string LOOT_NONE = "None";
    static inline const std::string LOOT_NUGGETS = "Nuggets";
    static inline const std::string LOOT_STANDARD = "Standard";
    static inline const std::string LOOT_PEARL = "Pearl";
    static inline const std::string LOOT_COLLECTION_SMALL = "CollectionSmall";
    static inline const std::string LOOT_COLLECTION_LARGE = "CollectionLarge";
    static inline const std::string LOOT_CONSUMABLE = "Consumable";
    static inline const std::string LOOT_BURIED = "Buried";
    static inline const std::string LOOT_MESSAGE_BOTTLE = "MessageBottle";
    static inline const std::string LOOT_SPAWNER = "Spawner";
    static inline const std::string LOOT_SKELETON = "Skeleton";
    static inline const std::string LOOT_VINYL = "Vinyl";

    static inline const std::string REWARD_STANDARD = "Standard";
    static inline const std::string REWARD_GOOD = "Good";
    static inline const std::string REWARD_SUPER_AWESOME = "SuperAwesome";
    static inline const std::string REWARD_COINS = "Coins";

    static inline const std::string TYPE_NOT_RECOGNISED = "Type not recognised:";
    static inline const std::string IGNORING_GEN_CHANCE = "Ignoring gen chance";
    static inline const std::string UNKNOWN_CONSUMABLE_TYPE = "Unknown consumable type";

    // The story bottles, in the order they are found.
    static inline const std::vector<std::string> MESSAGE_BOTTLES = {
        "Story_Red",    "Story_Green", "Story_Grey", "Story_Cyan",
        "Story_Yellow", "Story_Pink",  "Story_Blue", "Story_Black"};

    // The crates on offer are those with room for one more of their supply now.
    explicit LootManager(const ActorData* lootData = nullptr);
    virtual ~LootManager() = default;

    // The shared template of one item of `type` (a word or comma-separated words, a word twice
    // weighing its items twice) allowed at `depth` (tile rows), chosen uniformly among those
    // that pass their generation chance; the template itself, not a copy. A crate picked leaves
    // the offer. Null when none qualifies.
    virtual std::shared_ptr<ActorDef> generate(const std::string& type, std::int32_t depth,
                                               bool ignoreGenChance = false);
    // The reward that a grade ("Standard", "Good", "SuperAwesome") gives: a crate's reward
    // (withdrawing the crate for the first two), a supply filled to the top, or "Coins".
    std::string randomConsumble(const std::string& type = REWARD_STANDARD);

    const ActorTemplates& templates() const { return table; }

    std::vector<std::int32_t> nuggestList;
    std::vector<std::int32_t> standardList;
    std::vector<std::int32_t> pearlList;
    std::vector<std::int32_t> collectionSmallList;
    // The crates still on offer this dive; it only shrinks.
    std::vector<std::int32_t> consumableList;
    std::vector<std::int32_t> buriedList;
    std::vector<std::int32_t> skeletonList;
    std::vector<std::int32_t> vinylList;

protected:
    const ActorData* lootData;

private:
    // The next story bottle not yet found, when its band allows it at the row.
    void appendMessageBottle(std::int32_t depth, std::vector<std::int32_t>& out) const;
    // The name of the table record with that id ("" for none).
    std::string recordName(std::int32_t id) const;

    ActorTemplates table;
};

} // namespace game
