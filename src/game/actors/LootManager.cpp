// The dive's loot picker.
#include "game/actors/LootManager.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/data/ActorData.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

// One supply crate: its record's name, the supply whose room puts it on offer (with "Value"
// and "Max" appended for the larger grades), and what the two smaller grades give for it.
struct Crate {
    const char* name;
    const char* supply;
    const char* standardReward;
    // The largest grade has no field here; randomConsumble keeps its rewards in a list of its own.
    const char* goodReward;
};

constexpr std::array<Crate, 6> CRATES = {{
    {"Chest_Key", "Key", "Key", "KeyTriple"},
    {"Air_Crate", "Air", "AirBuff", "AirBuffTriple"},
    {"Attack_Crate", "Att", "AttackBuff", "AttackBuffTriple"},
    {"Defence_Crate", "Def", "DefenceBuff", "DefenceBuffTriple"},
    {"SuperBoost_Crate", "Super", "SuperBoost", "SuperBoostTriple"},
    {"TurboBoost_Crate", "Turbo", "TurboBoost", "TurboBoostTriple"},
}};

// Compares the whole name, case included, and returns a pointer into the constant table, or null
// for a name that is not a crate's.
const Crate* crateNamed(const std::string& name) {
    for (const Crate& crate : CRATES) {
        if (name == crate.name) {
            return &crate;
        }
    }
    return nullptr;
}

// Without an inventory there is no room for anything, so no crate goes on offer and the rewards
// come down to coins.
bool hasRoom(const std::string& supply) {
    return Main::inventory != nullptr && Main::inventory->isRoomForSupply(supply);
}

// Without an inventory nothing counts as found, so the first story bottle is the next one.
bool isFound(const std::string& item) {
    return Main::inventory != nullptr && Main::inventory->isItemInCollection(item);
}

// Empty words are kept and nothing is trimmed: "Pearl,,Vinyl" gives three words, the middle one
// empty, and an empty text gives one empty word. A space after a comma becomes part of the word
// and stops it from matching.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(',', start);
        if (at == std::string::npos) {
            words.push_back(text.substr(start));
            return words;
        }
        words.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A record without properties or without the key gives an empty word, which the constructor traces
// as not recognised.
std::string lootTypeOf(const ActorDef& def) {
    if (!def.properties) {
        return {};
    }
    auto it = def.properties->find("lootType");
    return it == def.properties->end() ? std::string() : it->second;
}

// Takes the id out keeping the others' order.
void withdrawInOrder(std::vector<std::int32_t>& list, std::int32_t id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) {
        list.erase(it);
    }
}

} // namespace

// Sorts the template ids into one list for each type that generate draws from by list. Depth and
// generation chance are left for generate, because they belong to the single draw.
LootManager::LootManager(const ActorData* lootData)
    : lootData(lootData), table(lootData, "lootItem") {
    for (const auto& entry : table.entries()) {
        const std::string word = lootTypeOf(*entry.def);
        if (word == LOOT_NUGGETS) {
            nuggestList.push_back(entry.id);
        } else if (word == LOOT_STANDARD) {
            standardList.push_back(entry.id);
        } else if (word == LOOT_PEARL) {
            pearlList.push_back(entry.id);
        } else if (word == LOOT_COLLECTION_SMALL) {
            collectionSmallList.push_back(entry.id);
        } else if (word == LOOT_CONSUMABLE) {
            const Crate* crate = crateNamed(entry.def->defName);
            // Room is asked once, here. A crate whose supply is full now stays off the offer even
            // if that supply is used up later in the dive.
            if (crate != nullptr && hasRoom(crate->supply)) {
                consumableList.push_back(entry.id);
            }
        } else if (word == LOOT_BURIED) {
            buriedList.push_back(entry.id);
        } else if (word == LOOT_SKELETON) {
            skeletonList.push_back(entry.id);
        } else if (word == LOOT_VINYL) {
            vinylList.push_back(entry.id);
        } else if (word != LOOT_NONE && word != LOOT_COLLECTION_LARGE &&
                   word != LOOT_MESSAGE_BOTTLE && word != LOOT_SPAWNER) {
            // The four words let through above are known but have no list; message bottles are
            // looked up by name when asked for.
            platform::trace(TYPE_NOT_RECOGNISED + " " + word);
        }
    }
}

// Stops at the first bottle missing from the collection: with Story_Red and Story_Green found, the
// next is Story_Grey, even if Story_Blue is found as well.
void LootManager::appendMessageBottle(std::int32_t depth, std::vector<std::int32_t>& out) const {
    const std::string* next = nullptr;
    for (const std::string& bottle : MESSAGE_BOTTLES) {
        if (!isFound(bottle)) {
            next = &bottle;
            break;
        }
    }
    // With every bottle found, the candidates stay as they are.
    if (next == nullptr) {
        return;
    }
    // The first template of that name by ascending id; no later bottle stands in for it.
    std::int32_t found = -1;
    for (const auto& entry : table.entries()) {
        if (entry.def->defName == *next && (found < 0 || entry.id < found)) {
            found = entry.id;
        }
    }
    if (found >= 0 && table.isAllowed(found, depth)) {
        out.push_back(found);
    }
}

std::shared_ptr<ActorDef> LootManager::generate(const std::string& type, std::int32_t depth,
                                                bool ignoreGenChance) {
    std::vector<std::int32_t> candidates;
    // Each word adds its items to one common pool, so the final pick is made across all the types
    // asked for. A word without a branch adds nothing.
    for (const std::string& word : splitAtCommas(type)) {
        if (word == LOOT_NUGGETS) {
            table.appendAllowed(nuggestList, depth, candidates);
        } else if (word == LOOT_STANDARD) {
            table.appendAllowed(standardList, depth, candidates);
        } else if (word == LOOT_PEARL) {
            table.appendAllowed(pearlList, depth, candidates);
        } else if (word == LOOT_COLLECTION_SMALL) {
            table.appendAllowed(collectionSmallList, depth, candidates);
        } else if (word == LOOT_CONSUMABLE) {
            table.appendAllowed(consumableList, depth, candidates);
        } else if (word == LOOT_BURIED) {
            table.appendAllowed(buriedList, depth, candidates);
        } else if (word == LOOT_SKELETON) {
            // Skeleton loot lies at every depth.
            candidates.insert(candidates.end(), skeletonList.begin(), skeletonList.end());
        } else if (word == LOOT_VINYL) {
            table.appendAllowed(vinylList, depth, candidates);
        } else if (word == LOOT_MESSAGE_BOTTLE) {
            appendMessageBottle(depth, candidates);
        }
    }
    if (ignoreGenChance) {
        platform::trace(IGNORING_GEN_CHANCE);
    } else {
        // Chance thins the pool only after the depth has been applied, and the pick then falls
        // among what is left.
        table.dropByChance(candidates);
    }
    const std::int32_t picked = ActorTemplates::pick(candidates);
    std::shared_ptr<ActorDef> def = table.byId(picked);
    // The result can be null, so it is tested before its type is read. Only a crate is used up by
    // being picked; other loot can come again.
    if (def && lootTypeOf(*def) == LOOT_CONSUMABLE) {
        // Searched from the end; the last entry fills the gap.
        for (size_t i = consumableList.size(); i-- > 0;) {
            if (consumableList[i] == picked) {
                // With 4, 7 and 9 on offer and 4 picked, 9 takes the place of 4 and the list
                // becomes 9, 7. The order changes here, unlike in withdrawInOrder.
                consumableList[i] = consumableList.back();
                consumableList.pop_back();
                break;
            }
        }
    }
    return def;
}

std::string LootManager::recordName(std::int32_t id) const {
    if (lootData == nullptr) {
        return {};
    }
    // The table is keyed by the id as decimal text, hence the conversion.
    const DataRecord* record = lootData->getParamsById(std::to_string(id));
    return record ? record->text("name") : std::string();
}

std::string LootManager::randomConsumble(const std::string& type) {
    // This comes before the grade is looked at, so once the offer is empty even "SuperAwesome"
    // gives coins, and an unknown grade goes untraced.
    if (consumableList.empty()) {
        return REWARD_COINS;
    }
    if (type == REWARD_STANDARD) {
        const std::int32_t id = ActorTemplates::pick(consumableList);
        // generate draws from this same list, so a crate given as a reward no longer turns up as
        // loot.
        withdrawInOrder(consumableList, id);
        const Crate* crate = crateNamed(recordName(id));
        return crate ? crate->standardReward : REWARD_COINS;
    }
    if (type == REWARD_GOOD) {
        std::vector<std::int32_t> fitting;
        for (std::int32_t id : consumableList) {
            const Crate* crate = crateNamed(recordName(id));
            // Room is asked again at this moment and for the larger amount: Air_Crate is tested
            // with "AirValue", not with "Air".
            if (crate != nullptr && hasRoom(std::string(crate->supply) + "Value")) {
                fitting.push_back(id);
            }
        }
        if (fitting.empty()) {
            return REWARD_COINS;
        }
        const std::int32_t id = ActorTemplates::pick(fitting);
        withdrawInOrder(consumableList, id);
        // Needs no null check, because only ids whose name led to a crate were put into fitting.
        return crateNamed(recordName(id))->goodReward;
    }
    // Nothing is withdrawn for this grade and nothing is left to chance. Air comes first but needs
    // its crate still on offer; the other supplies need only room and are tried in the order
    // listed. With no room for "KeyMax" but some for "AttMax", the reward is "AttackBuffMax".
    if (type == REWARD_SUPER_AWESOME) {
        bool airOnOffer = false;
        for (std::int32_t id : consumableList) {
            airOnOffer = airOnOffer || recordName(id) == "Air_Crate";
        }
        if (airOnOffer && hasRoom("AirMax")) {
            return "AirBuffMax";
        }
        for (const auto& [supply, reward] :
             std::array<std::pair<const char*, const char*>, 5>{{{"KeyMax", "KeyMax"},
                                                                 {"AttMax", "AttackBuffMax"},
                                                                 {"DefMax", "DefenceBuffMax"},
                                                                 {"TurboMax", "TurboBoostMax"},
                                                                 {"SuperMax", "SuperBoostMax"}}}) {
            if (hasRoom(supply)) {
                return reward;
            }
        }
        return REWARD_COINS;
    }
    platform::trace(UNKNOWN_CONSUMABLE_TYPE);
    return REWARD_COINS;
}

} // namespace game
