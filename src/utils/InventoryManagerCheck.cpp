// The inventory's check of a profile's saved keys before they may replace this one: the rules
// and tables its load reads them with, applied without touching the store.
#include "utils/InventoryManager.h"

#include "game/data/RanksData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/UpgradesData.h"
#include "platform/json/Json.h"
#include "utils/SavedValue.h"

#include <limits>

namespace utils {

// Goes through the saved keys in a fixed order (counts, upgrade levels, then the worn suit and the
// ship in use) and returns at the first value that fails, so a payload with several bad values
// reports just one. The lambdas split the work: one finds a value, one reads it as a count, one
// builds the report. The limits come from the tables in the context, and a table that is not set
// switches off its own test instead of failing the profile.
std::optional<InventoryManager::SavedKeyProblem>
InventoryManager::checkSavedKeys(const nlohmann::json& keys) const {
    // The pointer leads into the caller's JSON, not to a copy. A null value counts as absent, and
    // absent keys pass every test below.
    const auto entry = [&keys](const std::string& key) -> const nlohmann::json* {
        auto it = keys.find(key);
        return it == keys.end() || it->is_null() ? nullptr : &*it;
    };
    // A string is taken as it stands, because JSON text would put quotes round it.
    const auto asText = [](const nlohmann::json& value) {
        return value.is_string() ? value.get<std::string>() : platform::dumpJson(value);
    };
    const auto problem = [&](const std::string& key, const nlohmann::json& value, std::string why,
                             const std::string& words) {
        return SavedKeyProblem{key, asText(value), std::move(why), words + " " + asText(value)};
    };
    // A count as the load reads it: a number (a fraction is cut off) within 32 bits.
    const auto countOf = [&](const nlohmann::json& value) -> std::optional<std::int32_t> {
        // Booleans, arrays and objects are turned away before any parsing; a number saved as a
        // string, such as "12", goes on.
        if (!value.is_string() && !value.is_number()) {
            return std::nullopt;
        }
        const std::string text = asText(value);
        return SavedValue::parseNumber(text) ? SavedValue::toInt(text) : std::nullopt;
    };
    constexpr std::int32_t MOST = std::numeric_limits<std::int32_t>::max();
    // Without a ranks table, or with an empty one, a top rank of 0 would lie below the minimum of
    // 1 and refuse every rank, so the limit falls back to the largest 32-bit value.
    const std::int32_t topRank = context.tables.ranks && context.tables.ranks->count > 0
                                     ? context.tables.ranks->count
                                     : MOST;
    struct Count {
        const std::string& key;
        const char* words;
        std::int32_t minimum;
        std::int32_t maximum;
    };
    // Rows that end in MOST can fail only by parsing or by their minimum. With a table of 20
    // ranks, rank 0 is "below 1" and rank 21 is "above 20".
    const Count counts[] = {
        {KEY_COIN_TOTAL, "coins", 0, MOST},
        {KEY_XP_TOTAL, "experience", 0, MOST},
        {KEY_CURRENT_RANK, "rank", 1, topRank},
        {KEY_KEYS_TOTAL, "keys", 0, MOST},
        {KEY_AIR_BOOST_TOTAL, "air boosts", 0, MOST},
        {KEY_ATT_BUFF_TOTAL, "attack boosts", 0, MOST},
        {KEY_DEF_BUFF_TOTAL, "defence boosts", 0, MOST},
        {KEY_SUPER_BOOSTS_TOTAL, "super boosts", 0, MOST},
        {KEY_TURBO_BOOSTS_TOTAL, "turbo boosts", 0, MOST},
        {KEY_EMERGENCY_AIR, "air torpedoes", 0, MOST},
        {KEY_EMERGENCY_ATT, "attack torpedoes", 0, MOST},
        {KEY_EMERGENCY_DEF, "defence torpedoes", 0, MOST},
    };
    for (const Count& c : counts) {
        const nlohmann::json* value = entry(c.key);
        if (value == nullptr) {
            continue;
        }
        std::optional<std::int32_t> n = countOf(*value);
        if (!n) {
            return problem(c.key, *value, "not a count of 32 bits", c.words);
        }
        if (*n < c.minimum) {
            return problem(c.key, *value, "below " + std::to_string(c.minimum), c.words);
        }
        if (*n > c.maximum) {
            return problem(c.key, *value, "above " + std::to_string(c.maximum), c.words);
        }
    }
    struct Level {
        const std::string& key;
        const std::string& type;
        const char* words;
    };
    // Each save key is paired with the type name the table uses: "AirUpgradeLevel" is looked up as
    // "air".
    for (const Level& l :
         {Level{KEY_AIR_UPGRADE_LEVEL, UPGRADE_TYPE_AIR, "air upgrade level"},
          Level{KEY_GUN_UPGRADE_LEVEL, UPGRADE_TYPE_GUN, "gun upgrade level"},
          Level{KEY_DRILL_UPGRADE_LEVEL, UPGRADE_TYPE_DRILL, "drill upgrade level"}}) {
        const nlohmann::json* value = entry(l.key);
        if (value == nullptr) {
            continue;
        }
        std::optional<std::int32_t> n = countOf(*value);
        if (!n || *n < 0) {
            return problem(l.key, *value, "not a level", l.words);
        }
        // Level 0 is no upgrade bought; every other level is a record of the table.
        if (*n > 0 && context.tables.upgrades &&
            !context.tables.upgrades->getParamsByTypeAndLevel(l.type, *n)) {
            return problem(l.key, *value, "no such level in the upgrades table", l.words);
        }
    }
    for (bool ship : {false, true}) {
        const std::string& key = ship ? KEY_EQUIPPED_SHIP : KEY_EQUIPPED_SUIT;
        const nlohmann::json* value = entry(key);
        if (value == nullptr) {
            continue;
        }
        // The string test must come first, since get on a number would throw. Without a table any
        // string passes, but a number still fails.
        const bool known =
            value->is_string() &&
            (ship ? !context.tables.ships ||
                        context.tables.ships->getParamsByIconName(value->get<std::string>())
                  : !context.tables.suits ||
                        context.tables.suits->getParamsByIconName(value->get<std::string>()));
        if (!known) {
            return problem(key, *value,
                           ship ? "no such ship in the ships table"
                                : "no such suit in the suits table",
                           ship ? "ship" : "suit");
        }
    }
    // An empty payload also ends here, so no problem does not mean that the profile is complete.
    return std::nullopt;
}

} // namespace utils
