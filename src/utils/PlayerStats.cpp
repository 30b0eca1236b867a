// The statistics service: the lifetime keys and their load and save, the dive's counting with
// its bonuses and total, every report with its feeds, and the screens' statistic lists.
#include "utils/PlayerStats.h"

#include "Main.h"
#include "platform/gameservice/GameService.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/DiveLink.h"
#include "utils/InventoryManager.h"
#include "utils/MissionManager.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "utils/TutorialManager.h"

#include <algorithm>
#include <cmath>

namespace utils {

namespace {

using Form = PlayerStats::Form;
using P = PlayerStats;

// The hit and miss counters are numbers once an end-of-dive save has stored them.
constexpr std::array<P::Counter, 6> HIT_COUNTERS = {
    P::PLAYER_NORMAL_HITS,   P::PLAYER_CRITICAL_HITS,   P::PLAYER_MISSES,
    P::CREATURE_NORMAL_HITS, P::CREATURE_CRITICAL_HITS, P::CREATURE_MISSES};

// Totals that the end of a dive raises by the dive's counter.
constexpr std::array<P::Counter, 29> ADDED_AT_END = {
    P::DURATION,
    P::PLAYER_NORMAL_HITS,
    P::PLAYER_CRITICAL_HITS,
    P::PLAYER_MISSES,
    P::CREATURE_NORMAL_HITS,
    P::CREATURE_CRITICAL_HITS,
    P::CREATURE_MISSES,
    P::LOOT_ITEMS_COLLECTED,
    P::PEARLS_COLLECTED,
    P::GOLD_PEARLS_COLLECTED,
    P::BLOCKS_MINED,
    P::ORE_COLLECTED,
    P::NORMAL_CHESTS_OPENED,
    P::LOCKED_CHESTS_OPENED,
    P::LOCKED_CHESTS_BASHED,
    P::MINES_DETONATED,
    P::REFINERY_CORES_DESTROYED,
    P::AIR_USED,
    P::ATTACK_BUFFS_USED,
    P::DEFENCE_BUFFS_USED,
    P::AIR_BOOSTERS_USED,
    P::MISSIONS_COMPLETED,
    P::EMERGENCY_AIR_LAUNCHED,
    P::EMERGENCY_ATT_BUFFS_LAUNCHED,
    P::EMERGENCY_DEF_BUFFS_LAUNCHED,
    P::LANTERNS_ACTIVATED,
    P::PUFFER_KILLS,
    P::LANTERN_KILLS,
    P::CRYSTALS_COLLECTED,
};

// Location ids that count toward LINK_BAD_ON_PORPOISE in foundLocation. That method divides by a
// literal 5.0, so a change in the number of ids here has to change the divisor too.
const std::array<std::string, 5> PORPOISE_LOCATIONS = {"85", "86", "87", "88", "89"};

// Takes 64 bits because the tally sums are 64-bit, and clamps them before the formatter sees them.
// getImportantDiveStats drops every pair whose text is exactly "0", so the formatted form of zero
// is part of that method's logic.
std::string format(std::int64_t value) {
    return Main::formatCoinCount(SavedValue::saturate(value));
}

} // namespace

// One row per stored lifetime statistic: the save key, how it is stored, and its index. The form
// decides which container the index belongs to: a MAP row points into the tallies, a TEXT or
// NUMBER row into the counters, so the same number can occur in both. Row order matters, because
// init reads DivesCompleted before it needs it as the fallback for DivesStarted. The array size
// has to follow the number of rows: with too few rows the rest would be blank entries with an
// empty key.
const std::array<PlayerStats::Key, 47>& PlayerStats::keys() {
    static const std::array<Key, 47> table = {{
        {"DivesCompleted", Form::TEXT, DIVES_COMPLETED},
        {"DivesStarted", Form::TEXT, DIVES_STARTED},
        {"CoinsEarned", Form::TEXT, COINS_EARNED},
        {"CoinsSpent", Form::TEXT, COINS_SPENT},
        {"BestCoinTotal", Form::TEXT, BEST_COIN_TOTAL},
        {"MaxDepth", Form::TEXT, MAX_DEPTH},
        {"Duration", Form::TEXT, DURATION},
        {"LocationsFound", Form::MAP, LOCATIONS_FOUND},
        {"PlayerNormalHits", Form::NUMBER, PLAYER_NORMAL_HITS},
        {"PlayerCriticalHits", Form::NUMBER, PLAYER_CRITICAL_HITS},
        {"PlayerMisses", Form::NUMBER, PLAYER_MISSES},
        {"CreatureNormalHits", Form::NUMBER, CREATURE_NORMAL_HITS},
        {"CreatureCriticalHits", Form::NUMBER, CREATURE_CRITICAL_HITS},
        {"CreatureMisses", Form::NUMBER, CREATURE_MISSES},
        {"CreaturesDefeated", Form::MAP, CREATURES_DEFEATED},
        {"DefeatedByCreatures", Form::MAP, DEFEATED_BY_CREATURES},
        {"LootItemsCollected", Form::TEXT, LOOT_ITEMS_COLLECTED},
        {"PearlsCollected", Form::TEXT, PEARLS_COLLECTED},
        {"GoldPearlsCollected", Form::TEXT, GOLD_PEARLS_COLLECTED},
        {"BlocksMined", Form::TEXT, BLOCKS_MINED},
        {"OreCollected", Form::TEXT, ORE_COLLECTED},
        {"NormalChestsOpened", Form::TEXT, NORMAL_CHESTS_OPENED},
        {"LockedChestsOpened", Form::TEXT, LOCKED_CHESTS_OPENED},
        {"LockedChestsBashed", Form::TEXT, LOCKED_CHESTS_BASHED},
        {"SuperBoostsUsed", Form::TEXT, SUPER_BOOSTS_USED},
        {"TurboBoostsUsed", Form::TEXT, TURBO_BOOSTS_USED},
        {"MinesDetonated", Form::TEXT, MINES_DETONATED},
        {"RefineryCoresDestroyed", Form::TEXT, REFINERY_CORES_DESTROYED},
        {"AirUsed", Form::TEXT, AIR_USED},
        {"AttackBuffsUsed", Form::TEXT, ATTACK_BUFFS_USED},
        {"DefenceBuffsUsed", Form::TEXT, DEFENCE_BUFFS_USED},
        {"AirBoostersUsed", Form::TEXT, AIR_BOOSTERS_USED},
        {"TerrorsDefeated", Form::MAP, TERRORS_DEFEATED},
        {"TitansDefeated", Form::MAP, TITANS_DEFEATED},
        {"SeagullsExploded", Form::TEXT, SEAGULLS_EXPLODED},
        {"BuoysRung", Form::TEXT, BUOYS_RUNG},
        {"MissionsCompleted", Form::TEXT, MISSIONS_COMPLETED},
        {"EmergencyAirLaunched", Form::TEXT, EMERGENCY_AIR_LAUNCHED},
        {"EmergencyAttBuffsLaunched", Form::TEXT, EMERGENCY_ATT_BUFFS_LAUNCHED},
        {"EmergencyDefBuffsLaunched", Form::TEXT, EMERGENCY_DEF_BUFFS_LAUNCHED},
        {"LanternsActivated", Form::TEXT, LANTERNS_ACTIVATED},
        {"ProbesCollected", Form::MAP, PROBES_COLLECTED},
        {"PufferKills", Form::TEXT, PUFFER_KILLS},
        {"MaxMineChain", Form::TEXT, MAX_MINE_CHAIN},
        {"MaxLanternCombo", Form::TEXT, MAX_LANTERN_COMBO},
        {"LanternKills", Form::TEXT, LANTERN_KILLS},
        {"CrystalsCollected", Form::TEXT, CRYSTALS_COLLECTED},
    }};
    return table;
}

// Finds the save key of a counter by a linear search through the table. MAP rows are skipped
// because their index counts tallies, and an equal number there would give the wrong name.
const std::string& PlayerStats::counterKey(Counter counter) {
    for (const Key& key : keys()) {
        if (key.form != Form::MAP && key.index == counter) {
            return key.name;
        }
    }
    // Static, so that the reference returned for a counter without a row stays valid after the
    // call.
    static const std::string none;
    return none;
}

// Loads the lifetime values first and then zeroes the dive's. No dive is counted as started here;
// that happens in startDive.
PlayerStats::PlayerStats(SaveProxy& saveState) : saveState(saveState) {
    init();
    initDiveVars();
}

// --- Store ---

void PlayerStats::init() {
    // Follows the table's order, which the DivesStarted fallback below relies on.
    for (const Key& key : keys()) {
        if (key.form == Form::MAP) {
            CountMap& total = overallTallies[key.index];
            total.clear();
            // Dropped before the read, so that a second init on a save without this record does
            // not write the earlier one back.
            carried[key.index].reset();
            std::optional<nlohmann::json> record = saveState.retrieveObject(key.name);
            // A missing map simply stays empty and nothing is written for it, unlike a missing
            // counter, which is stored at once further down.
            if (!record) {
                continue;
            }
            // No method here adds to these two tallies. The record is kept just as it was read, so
            // that saveStats can put it back unchanged, including members that the loop below
            // leaves out.
            if (key.index == TERRORS_DEFEATED || key.index == TITANS_DEFEATED) {
                carried[key.index] = *record;
            }
            // The values may be numbers or numeric texts; both end up as 32-bit counts.
            for (const auto& [name, value] : record->items()) {
                // A member that is no count (a damaged or hostile save) is left out.
                if (value.is_number_integer() || value.is_number_float()) {
                    // Fractions are cut toward zero, so 3.7 loads as 3.
                    total[name] = SavedValue::saturate(
                        static_cast<std::int64_t>(std::trunc(value.get<double>())));
                } else if (value.is_string()) {
                    // The check comes first so that a text that is no number leaves no entry at
                    // all, instead of an entry of 0.
                    if (SavedValue::parseNumber(value.get<std::string>())) {
                        total[name] = SavedValue::toInt(value.get<std::string>()).value_or(0);
                    }
                }
            }
            continue;
        }
        // A save that has no count of started dives takes the completed ones: with 12 completed,
        // started begins at 12 and not at 0, which would put it below completed. This works
        // because DivesCompleted was loaded earlier in the same loop.
        std::int32_t fallback = key.index == DIVES_STARTED ? overall[DIVES_COMPLETED] : 0;
        std::optional<std::string> text = saveState.getValue(key.name);
        // An empty text is handled like a missing key.
        if (text && !text->empty()) {
            // A text that cannot be read gives the fallback in memory only; the stored text stays
            // until the next saveStats.
            overall[key.index] = SavedValue::toInt(*text).value_or(fallback);
        } else {
            overall[key.index] = fallback;
            // A missing counter gets its starting value in the store straight away. NUMBER keys
            // are written as text here too, and become numbers with the first saveStats.
            saveState.setValue(key.name, std::to_string(fallback), true);
        }
    }
}

// Writes every row of the table in its stored form, then asks the proxy once to push the result.
// It writes only lifetime values, so endDive has to fold the dive in before calling it.
void PlayerStats::saveStats() {
    for (const Key& key : keys()) {
        if (key.form == Form::MAP) {
            // The record kept by init wins over the tally of the same index. Counting these two
            // tallies in future would have no effect on the store while this branch is taken.
            if (carried[key.index]) {
                saveState.storeObject(key.name, *carried[key.index]);
                continue;
            }
            // Starting from an explicit object makes an empty tally save as {} and not as null.
            nlohmann::json record = nlohmann::json::object();
            for (const auto& [name, value] : overallTallies[key.index]) {
                record[name] = value;
            }
            saveState.storeObject(key.name, std::move(record));
        } else if (key.form == Form::NUMBER) {
            saveState.storeObject(key.name, nlohmann::json(overall[key.index]));
        } else {
            saveState.setValue(key.name, std::to_string(overall[key.index]), true);
        }
    }
    saveState.forceUpdate();
}

// Adds each count of source to dest: {A: 3} with a source of {A: 2, B: 1} becomes {A: 5, B: 1}.
// The source is left as it is, so committing the same dive twice would add it twice.
void PlayerStats::commitList(const CountMap& source, CountMap& dest) {
    for (const auto& [key, value] : source) {
        auto it = dest.find(key);
        if (it != dest.end() && it->second != 0) {
            it->second = SavedValue::add(it->second, value);
        } else {
            dest[key] = value;
        }
    }
}

// Clears what belongs to a single dive: counters, tallies, bonuses and the two "best" flags. It
// leaves isAllAirUsed and pendingMines alone; startDive resets those itself. Lifetime values are
// not touched.
void PlayerStats::initDiveVars() {
    diveCounts.fill(0);
    for (CountMap& map : diveTallies) {
        map.clear();
    }
    currentDepthId = 0;
    diveCompleteBonus_ = 0;
    locationBonus_ = 0;
    creatureBonus_ = 0;
    lootValue_ = 0;
    additionalBonus_ = 0;
    isBestDepth_ = false;
    isBestCoins_ = false;
}

// --- The dive ---

void PlayerStats::startDive() {
    // This flag decides in endDive whether the dive counts as completed, so a value left from the
    // previous dive must not carry over.
    isAllAirUsed = false;
    // Mines still pending from an earlier dive would otherwise lengthen the first chain of this
    // one.
    pendingMines = 0;
    initDiveVars();
    // Raised in memory; it reaches the store with the next saveStats.
    overall[DIVES_STARTED] = SavedValue::add(overall[DIVES_STARTED], 1);
    if (missions) {
        // Puts the single-dive goals of the missions back to 0 before any report of the new dive
        // can move them.
        missions->reportDiveStart();
    }
}

// Folds the dive into the lifetime values, saves, and then judges the results. It has to run once
// per dive, because the dive's counters are kept afterwards and a second call would add them
// again. They stay readable until the next startDive.
void PlayerStats::endDive() {
    // Has to come first: mines detonated since the last finished turn may form a chain, which must
    // be in the dive's best before that is compared below.
    closeMineChain();
    // Only the tallies that the reports here fill are folded in. Terrors and titans are left out,
    // as their stored record is carried through unchanged.
    for (Tally tally :
         {LOCATIONS_FOUND, CREATURES_DEFEATED, DEFEATED_BY_CREATURES, PROBES_COLLECTED}) {
        commitList(diveTallies[tally], overallTallies[tally]);
    }
    // Every dive counts as started, but only one that ended with this flag set counts as
    // completed.
    if (isAllAirUsed) {
        overall[DIVES_COMPLETED] = SavedValue::add(overall[DIVES_COMPLETED], 1);
    }
    if (diveCounts[MAX_DEPTH] > overall[MAX_DEPTH]) {
        // The first dive that reaches any depth is no new best.
        isBestDepth_ = overall[MAX_DEPTH] > 0;
        overall[MAX_DEPTH] = diveCounts[MAX_DEPTH];
    }
    // Coins earned and spent, boosts, seagulls and started dives are absent from this list because
    // their reports raise the lifetime value directly. Adding one of them here as well would mix
    // the two ways of counting.
    for (Counter counter : ADDED_AT_END) {
        overall[counter] = SavedValue::add(overall[counter], diveCounts[counter]);
    }
    // A best is compared, not added: a lifetime best of 5 and a dive best of 3 leave 5.
    overall[MAX_MINE_CHAIN] = std::max(overall[MAX_MINE_CHAIN], diveCounts[MAX_MINE_CHAIN]);
    overall[MAX_LANTERN_COMBO] =
        std::max(overall[MAX_LANTERN_COMBO], diveCounts[MAX_LANTERN_COMBO]);
    // Comes after all the folding, so that the store gets the finished totals in one save.
    saveStats();
    // Needs a completed dive in which the player made no attack of any kind; even a miss rules it
    // out. Hits made by creatures do not matter.
    if (isAllAirUsed && diveCounts[PLAYER_NORMAL_HITS] == 0 &&
        diveCounts[PLAYER_CRITICAL_HITS] == 0 && diveCounts[PLAYER_MISSES] == 0) {
        achievement(AchievementManager::LINK_PACIFISHTIC, 100);
    }
    // Posted after the folding, so the scores include the dive that has just ended.
    if (gameService.signedIn()) {
        postScores();
    }
}

// Posts the lifetime values as they stand. During a dive, the counters that endDive folds in do
// not yet include the present dive, while coins already do.
void PlayerStats::forceGCSync() {
    if (gameService.signedIn()) {
        postScores();
    }
}

// Depth only ever grows within a dive; going back up or staying level changes nothing and reports
// nothing.
void PlayerStats::setDepth(std::int32_t metres) {
    if (metres <= diveCounts[MAX_DEPTH]) {
        return;
    }
    if (metres >= AchievementManager::TARGET_DEPTH) {
        achievement(AchievementManager::LINK_OUT_OF_YOUR_DEPTH, 100);
    }
    // The increment is the gain over the dive's previous maximum, so going from 30 to 42 reports
    // 12. This is why the maximum is updated only after the report: set earlier, the gain would
    // always be 0. The overall value is the larger of this depth and the lifetime best.
    mission("depth", std::nullopt,
            SavedValue::saturate(std::int64_t{metres} - diveCounts[MAX_DEPTH]),
            std::max(metres, overall[MAX_DEPTH]));
    diveCounts[MAX_DEPTH] = metres;
}

// Tracks the present depth id, which foundLocation multiplies its pay by, and the bonus for the
// highest id reached. Going from id 3 back to id 2 keeps the bonus at 3 times the multiplier, but
// later finds pay by 2.
void PlayerStats::depthEntered(std::int32_t depthId) {
    if (depthId == currentDepthId) {
        return;
    }
    // Multiplied in 64 bits and clamped, so a large id cannot overflow.
    std::int32_t candidate = SavedValue::saturate(std::int64_t{depthId} * DIVE_COMPLETE_MULTIPLIER);
    diveCompleteBonus_ = std::max(diveCompleteBonus_, candidate);
    currentDepthId = depthId;
}

// Counts the turn and ends its mine chain: mines detonated between two calls belong to the same
// chain.
void PlayerStats::reportTurnComplete() {
    count(DURATION);
    // The count is raised first, so that the overall value sent to the missions already includes
    // this turn. The other counting reports keep the same order.
    mission("duration", std::nullopt, 1, both(DURATION));
    closeMineChain();
}

// Pays and reports a location once per dive, on its first find. The two suit and set checks at the
// end run on every call, repeated finds included.
void PlayerStats::foundLocation(const std::string& locationName, std::int32_t bonus) {
    CountMap& found = diveTallies[LOCATIONS_FOUND];
    if (countIn(found, locationName) == 0) {
        // Recorded before anything else, since the sums and the set check below rely on this find
        // being in the dive's tally.
        found[locationName] = 1;
        if (sound) {
            sound(LOCATION_FOUND_SOUND);
        }
        // The pay grows with the present depth id: a bonus of 50 at id 3 gives 150. Until
        // depthEntered has been called the id is 0, and so is the pay.
        std::int64_t pay = std::int64_t{bonus} * currentDepthId;
        locationBonus_ = SavedValue::add(locationBonus_, pay);
        overall[COINS_EARNED] = SavedValue::add(overall[COINS_EARNED], pay);
        // The overall value is for this location alone: earlier dives' finds plus this one.
        mission("locationsFound", locationName, 1,
                SavedValue::add(countIn(overallTallies[LOCATIONS_FOUND], locationName), 1));
        // Counts finds, not different locations: the same place found in three dives adds 3. The
        // present dive is added separately, as it is not in the lifetime tally yet.
        double finds = static_cast<double>(sum(overallTallies[LOCATIONS_FOUND]) + sum(found));
        achievement(AchievementManager::LINK_OCEANOGRAPHER,
                    finds / AchievementManager::LOCATION_FIND_COUNT * 100);
    }
    // Outside the first-find block, so it also holds when the location was already found in this
    // dive.
    if (locationName == "95" && equippedSuit() == "Cthulhu") {
        achievement(AchievementManager::LINK_HI_DAD, 100);
    }
    if (std::find(PORPOISE_LOCATIONS.begin(), PORPOISE_LOCATIONS.end(), locationName) !=
        PORPOISE_LOCATIONS.end()) {
        // Progress is the share of the five ids seen in this dive or any recorded one, the present
        // find included: 3 of 5 gives 60.
        int seen = 0;
        for (const std::string& id : PORPOISE_LOCATIONS) {
            seen += isFoundLocationBefore(id) ? 1 : 0;
        }
        achievement(AchievementManager::LINK_BAD_ON_PORPOISE, seen / 5.0 * 100);
    }
}

// Looks at both tallies, because finds of the present dive reach the lifetime one only in endDive.
// Called after foundLocation has recorded a location, it is true for that location.
bool PlayerStats::isFoundLocationBefore(const std::string& locationName) const {
    return countIn(overallTallies[LOCATIONS_FOUND], locationName) != 0 ||
           countIn(diveTallies[LOCATIONS_FOUND], locationName) != 0;
}

// Each defeat feeds two mission statistics: one with the lifetime count of this category, one with
// the count over all categories. The category goes along with both, so a goal on the total can
// still be given a category.
void PlayerStats::defeatedCreature(const std::string& category, std::int32_t bonus) {
    CountMap& defeated = diveTallies[CREATURES_DEFEATED];
    defeated[category] = SavedValue::add(countIn(defeated, category), 1);
    mission(
        "creaturesDefeated", category, 1,
        SavedValue::add(countIn(overallTallies[CREATURES_DEFEATED], category), defeated[category]));
    cancelHint(TutorialManager::FIRST_CREATURE, TutorialManager::DEFAULT_CANCEL_THRESHOLD);
    // Lifetime plus dive, with this defeat already included: 95 recorded and 5 in this dive give
    // 100.
    std::int64_t total = sum(overallTallies[CREATURES_DEFEATED]) + sum(defeated);
    achievement(AchievementManager::LINK_SASHIMI_SUPPER,
                static_cast<double>(total) / AchievementManager::BASIC_DEFEAT_COUNT * 100);
    achievement(AchievementManager::LINK_SERIAL_KRILLER,
                static_cast<double>(total) / AchievementManager::ADVANCED_DEFEAT_COUNT * 100);
    mission("totalCreaturesDefeated", category, 1, SavedValue::saturate(total));
    // Goes both into the dive's total and straight into the lifetime coins; endDive does not add
    // it again.
    creatureBonus_ = SavedValue::add(creatureBonus_, bonus);
    overall[COINS_EARNED] = SavedValue::add(overall[COINS_EARNED], bonus);
}

void PlayerStats::defeatedByCreature(const std::string& category) {
    // A missing category is traced and dropped, so no entry with an empty name gets into the saved
    // record.
    if (category.empty()) {
        platform::trace("Error - Defeated by a null creature type");
        return;
    }
    CountMap& defeats = diveTallies[DEFEATED_BY_CREATURES];
    defeats[category] = SavedValue::add(countIn(defeats, category), 1);
    mission("defeatedByCreatures", category, 1,
            SavedValue::add(countIn(overallTallies[DEFEATED_BY_CREATURES], category),
                            defeats[category]));
    // The lifetime sum holds only dives that have ended, and the 1 stands for the present defeat.
    if (sum(overallTallies[DEFEATED_BY_CREATURES]) + 1 >= AchievementManager::DEFEATED_BY_AMOUNT) {
        achievement(AchievementManager::LINK_SWIMMING_WITH_THE_FISHES, 100);
    }
}

// Raises the dive's loot and the lifetime coins together. Loot has no lifetime counter of its own,
// so the overall value sent to the missions is all coins earned, bonuses included.
void PlayerStats::collectLoot(std::int32_t value) {
    lootValue_ = SavedValue::add(lootValue_, value);
    overall[COINS_EARNED] = SavedValue::add(overall[COINS_EARNED], value);
    mission("lootValue", std::nullopt, value, overall[COINS_EARNED]);
}

// Raises only the lifetime coins, not the dive's total, and stores them at once instead of waiting
// for the next saveStats.
void PlayerStats::sellCollection(std::int32_t value) {
    overall[COINS_EARNED] = SavedValue::add(overall[COINS_EARNED], value);
    saveState.setValue(counterKey(COINS_EARNED), std::to_string(overall[COINS_EARNED]), true);
}

// The coins count for the dive's total and for the lifetime at once, but are stored only with a
// later save.
void PlayerStats::awardBonus(std::int32_t bonus) {
    additionalBonus_ = SavedValue::add(additionalBonus_, bonus);
    overall[COINS_EARNED] = SavedValue::add(overall[COINS_EARNED], bonus);
}

// Adds location, creature, loot and additional bonuses; diveCompleteBonus_ is not part of it. The
// first term is widened so that the whole sum is in 64 bits, and the clamp comes after the
// doubling: 100 + 50 + 200 + 0 gives 350, or 700 for a loot expert.
std::int32_t PlayerStats::getDiveTotal(bool isLootExpert) const {
    std::int64_t total =
        std::int64_t{locationBonus_} + creatureBonus_ + lootValue_ + additionalBonus_;
    return SavedValue::saturate(isLootExpert ? total * 2 : total);
}

// --- Reports of the dive's events ---

void PlayerStats::reportTileMined() {
    count(BLOCKS_MINED);
    mission("blocksMined", std::nullopt, 1, both(BLOCKS_MINED));
    cancelHint(TutorialManager::MINING, TutorialManager::DEFAULT_CANCEL_THRESHOLD);
}

// Translates the way a chest was opened into its counter and mission statistic.
void PlayerStats::reportChestOpened(const std::string& method) {
    Counter counter;
    const char* statName;
    if (method == CHEST_NORMAL_OPEN) {
        counter = NORMAL_CHESTS_OPENED;
        statName = "normalChestsOpened";
    } else if (method == CHEST_LOCKED_OPEN) {
        counter = LOCKED_CHESTS_OPENED;
        statName = "lockedChestsOpened";
    } else if (method == CHEST_LOCKED_BASH) {
        counter = LOCKED_CHESTS_BASHED;
        statName = "lockedChestsBashed";
    } else {
        // An unknown method counts nothing. The return also keeps the two variables above from
        // being used without a value.
        return;
    }
    count(counter);
    mission(statName, std::nullopt, 1, both(counter));
}

// Regular and gold pearls have separate counters, mission statistics and achievements, and add up
// only for the ship reward.
void PlayerStats::reportPearlCollected(bool isGold) {
    Counter counter = isGold ? GOLD_PEARLS_COLLECTED : PEARLS_COLLECTED;
    count(counter);
    mission(isGold ? "goldPearlsCollected" : "pearlsCollected", std::nullopt, 1, both(counter));
    // Held as a double so that the division below keeps its fraction; in whole numbers the
    // progress would stay at 0 until the goal was reached.
    double goal = isGold ? AchievementManager::GOLD_PEARL_AMOUNT : AchievementManager::PEARL_AMOUNT;
    achievement(isGold ? AchievementManager::LINK_MASTER_PEARL_HUNTER
                       : AchievementManager::LINK_PEARL_HUNTER,
                both(counter) / goal * 100);
    // Has to follow the count, since it decides by the new total.
    pearlShipReward();
}

void PlayerStats::reportOreCollected() {
    count(ORE_COLLECTED);
    mission("oreCollected", std::nullopt, 1, both(ORE_COLLECTED));
}

void PlayerStats::reportCollectableFound(const std::string& iconName) {
    count(LOOT_ITEMS_COLLECTED);
    mission("lootItemsCollected", std::nullopt, 1, both(LOOT_ITEMS_COLLECTED));
    std::string suit = equippedSuit();
    // Either suit with either crown will do.
    if ((suit == "Queenie" || suit == "Zeena") &&
        (iconName == "Royal_KingCrown" || iconName == "Royal_QueenCrown")) {
        achievement(AchievementManager::LINK_CORONATION, 100);
    }
    if (tutorial) {
        // An item found while the hint cannot show counts toward dropping it.
        tutorial->triggerStep(TutorialManager::COLLECTABLES);
        // Uses its own threshold of 6 in place of the default one that the other hints take.
        tutorial->cancelStep(TutorialManager::COLLECTABLES, 6);
    }
}

void PlayerStats::reportAirUsed(std::int32_t amount) {
    count(AIR_USED);
    mission("airUsed", std::nullopt, amount, both(AIR_USED));
}

void PlayerStats::reportAttackBuffUsed() {
    count(ATTACK_BUFFS_USED);
    mission("attackBuffsUsed", std::nullopt, 1, both(ATTACK_BUFFS_USED));
}

void PlayerStats::reportDefenceBuffUsed() {
    count(DEFENCE_BUFFS_USED);
    mission("defenceBuffsUsed", std::nullopt, 1, both(DEFENCE_BUFFS_USED));
}

void PlayerStats::reportAirBoostersUsed() {
    platform::trace("Report air booster used");
    count(AIR_BOOSTERS_USED);
    mission("airBoostersUsed", std::nullopt, 1, both(AIR_BOOSTERS_USED));
    achievement(AchievementManager::LINK_LAST_GASP, 100);
}

// Looks up the pair of assailant and kind of attack in a small table. A pair that matches no row
// is ignored without a trace.
void PlayerStats::reportAttack(const std::string& assailant, const std::string& type) {
    struct Pair {
        const std::string& assailant;
        const std::string& type;
        Counter counter;
        const char* statName;
    };
    const Pair pairs[] = {
        {ASSAILANT_PLAYER, ATTACK_HIT, PLAYER_NORMAL_HITS, "playerNormalHits"},
        {ASSAILANT_CREATURE, ATTACK_HIT, CREATURE_NORMAL_HITS, "creatureNormalHits"},
        {ASSAILANT_PLAYER, ATTACK_CRITICAL, PLAYER_CRITICAL_HITS, "playerCriticalHits"},
        {ASSAILANT_CREATURE, ATTACK_CRITICAL, CREATURE_CRITICAL_HITS, "creatureCriticalHits"},
        {ASSAILANT_PLAYER, ATTACK_MISS, PLAYER_MISSES, "playerMisses"},
        {ASSAILANT_CREATURE, ATTACK_MISS, CREATURE_MISSES, "creatureMisses"},
    };
    for (const Pair& pair : pairs) {
        if (pair.assailant == assailant && pair.type == type) {
            count(pair.counter);
            mission(pair.statName, std::nullopt, 1, both(pair.counter));
            return;
        }
    }
}

void PlayerStats::reportMineDetonated() {
    count(MINES_DETONATED);
    // Gathers the mines of the present turn; closeMineChain turns them into a chain when the turn
    // or the dive ends.
    pendingMines = SavedValue::add(pendingMines, 1);
    // Converted to double before dividing, so that the progress moves before the goal is reached.
    achievement(AchievementManager::LINK_BUSINESS_IS_BOOMING,
                static_cast<double>(both(MINES_DETONATED)) / AchievementManager::MINES_AMOUNT *
                    100);
    mission("minesDetonated", std::nullopt, 1, both(MINES_DETONATED));
    cancelHint(TutorialManager::MINES, TutorialManager::DEFAULT_CANCEL_THRESHOLD);
}

void PlayerStats::reportRefineryCoreDestroyed() {
    count(REFINERY_CORES_DESTROYED);
    mission("refineryCoresDestroyed", std::nullopt, 1, both(REFINERY_CORES_DESTROYED));
}

void PlayerStats::reportLanternActivated() {
    count(LANTERNS_ACTIVATED);
    mission("lanternsActivated", std::nullopt, 1, both(LANTERNS_ACTIVATED));
}

// Counted by type, and the overall value is for this type only: earlier dives' probes plus those
// of this dive.
void PlayerStats::reportProbeCollected(const std::string& type) {
    CountMap& probes = diveTallies[PROBES_COLLECTED];
    probes[type] = SavedValue::add(countIn(probes, type), 1);
    mission("probesCollected", type, 1,
            SavedValue::add(countIn(overallTallies[PROBES_COLLECTED], type), probes[type]));
}

// One report can cover several kills: the amount raises the counter and is also the mission
// increment.
void PlayerStats::reportPufferKill(std::int32_t amount) {
    count(PUFFER_KILLS, amount);
    mission("pufferKills", std::nullopt, amount, both(PUFFER_KILLS));
}

void PlayerStats::reportLanternKill(std::int32_t amount) {
    count(LANTERN_KILLS, amount);
    mission("lanternKills", std::nullopt, amount, both(LANTERN_KILLS));
}

void PlayerStats::reportCrystalCollected(std::int32_t amount) {
    count(CRYSTALS_COLLECTED, amount);
    mission("crystalsCollected", std::nullopt, amount, both(CRYSTALS_COLLECTED));
}

// Only counts; neither missions nor achievements are told. endDive adds it to the lifetime value.
void PlayerStats::reportMissionComplete(std::int32_t missionCompleteCount) {
    count(MISSIONS_COMPLETED, missionCompleteCount);
}

// hasSupplyLaunched knows the same three texts, so a new type has to be added in both. An unknown
// type is ignored here and reads as not launched there.
void PlayerStats::reportEmergencySupplyLaunched(const std::string& type) {
    if (type == "Air") {
        count(EMERGENCY_AIR_LAUNCHED);
    } else if (type == "Att") {
        count(EMERGENCY_ATT_BUFFS_LAUNCHED);
    } else if (type == "Def") {
        count(EMERGENCY_DEF_BUFFS_LAUNCHED);
    }
}

// The increment is the length of the chain, not its gain over the best. A chain of 4 after a dive
// best of 3 and a lifetime best of 6 makes the dive best 4 and sends 4 as increment and 6 as
// overall value.
void PlayerStats::reportMineChain(std::int32_t chain) {
    diveCounts[MAX_MINE_CHAIN] = std::max(diveCounts[MAX_MINE_CHAIN], chain);
    mission("mineChain", std::nullopt, chain,
            std::max(diveCounts[MAX_MINE_CHAIN], overall[MAX_MINE_CHAIN]));
}

// Works like reportMineChain, but reports every combo it is given, while closeMineChain holds back
// chains shorter than 2.
void PlayerStats::reportLanternCombo(std::int32_t combo) {
    diveCounts[MAX_LANTERN_COMBO] = std::max(diveCounts[MAX_LANTERN_COMBO], combo);
    mission("maxLanternCombo", std::nullopt, combo,
            std::max(diveCounts[MAX_LANTERN_COMBO], overall[MAX_LANTERN_COMBO]));
}

// Answers for the present dive only, as it reads the counters that startDive clears.
bool PlayerStats::hasSupplyLaunched(const std::string& type) const {
    if (type == "Air") {
        return diveCounts[EMERGENCY_AIR_LAUNCHED] > 0;
    }
    if (type == "Att") {
        return diveCounts[EMERGENCY_ATT_BUFFS_LAUNCHED] > 0;
    }
    if (type == "Def") {
        return diveCounts[EMERGENCY_DEF_BUFFS_LAUNCHED] > 0;
    }
    return false;
}

// --- Lifetime reports ---

void PlayerStats::reportCoinsSpent(std::int32_t amount) {
    overall[COINS_SPENT] = SavedValue::add(overall[COINS_SPENT], amount);
    saveState.setValue(counterKey(COINS_SPENT), std::to_string(overall[COINS_SPENT]), true);
    if (achievements) {
        int id = achievements->getIdByName(AchievementManager::LINK_SPLASHED_THE_CASH);
        // Progress is written only while it is below 100, so spending after the goal is reached
        // leaves the achievement alone.
        if (achievements->getAchievementProgress(id) < 100) {
            achievements->setAchievementProgress(id, static_cast<double>(overall[COINS_SPENT]) /
                                                         AchievementManager::COIN_SPEND_AMOUNT *
                                                         100);
        }
    }
}

// An amount that only equals the best changes nothing: no save, no flag, no score.
void PlayerStats::reportBestCoinTotal(std::int32_t amount) {
    if (amount <= overall[BEST_COIN_TOTAL]) {
        return;
    }
    std::int32_t old = overall[BEST_COIN_TOTAL];
    overall[BEST_COIN_TOTAL] = amount;
    saveState.setValue(counterKey(BEST_COIN_TOTAL), std::to_string(amount), true);
    // The first best ever recorded is not called a new best.
    if (old > 0) {
        isBestCoins_ = true;
    }
    if (gameService.signedIn()) {
        // The score sent is the lifetime coins earned, as in postScores, and not the amount passed
        // in.
        gameService.service->submitScore(leaderboards.coinsEarned, overall[COINS_EARNED]);
    }
}

// Boosts are counted in the lifetime value directly and saved at once; endDive does not add them,
// and the mission gets that value without a dive part.
void PlayerStats::reportSuperBoostUsed() {
    overall[SUPER_BOOSTS_USED] = SavedValue::add(overall[SUPER_BOOSTS_USED], 1);
    saveState.setValue(counterKey(SUPER_BOOSTS_USED), std::to_string(overall[SUPER_BOOSTS_USED]),
                       true);
    mission("superBoostsUsed", std::nullopt, 1, overall[SUPER_BOOSTS_USED]);
    achievement(AchievementManager::LINK_FIRST_PLUNGE, 100);
    // Super and turbo boosts share this progress. The sum is made in 64 bits so that two large
    // counters cannot overflow, and the percentage is cut to a whole number: 17.5 becomes 17.
    achievement(AchievementManager::LINK_ADRENALINE_JUNKIE,
                std::trunc(static_cast<double>(std::int64_t{overall[SUPER_BOOSTS_USED]} +
                                               overall[TURBO_BOOSTS_USED]) /
                           AchievementManager::USE_BOOST_COUNT * 100));
}

// Mirrors reportSuperBoostUsed, including the shared progress, so a change to that formula has to
// be made in both.
void PlayerStats::reportTurboBoostUsed() {
    overall[TURBO_BOOSTS_USED] = SavedValue::add(overall[TURBO_BOOSTS_USED], 1);
    saveState.setValue(counterKey(TURBO_BOOSTS_USED), std::to_string(overall[TURBO_BOOSTS_USED]),
                       true);
    mission("turboBoostsUsed", std::nullopt, 1, overall[TURBO_BOOSTS_USED]);
    achievement(AchievementManager::LINK_FIRST_PLUNGE, 100);
    achievement(AchievementManager::LINK_ADRENALINE_JUNKIE,
                std::trunc(static_cast<double>(std::int64_t{overall[SUPER_BOOSTS_USED]} +
                                               overall[TURBO_BOOSTS_USED]) /
                           AchievementManager::USE_BOOST_COUNT * 100));
}

void PlayerStats::reportSeagullExploded() {
    // In memory only: the count reaches the store with the next end-of-dive save.
    overall[SEAGULLS_EXPLODED] = SavedValue::add(overall[SEAGULLS_EXPLODED], 1);
    // Set to 100 on every call, so the first seagull is enough.
    achievement(AchievementManager::LINK_BIRD_SPOTTING, 100);
}

// --- Lists ---

std::vector<StatPair> PlayerStats::getImportantDiveStats(int wanted) {
    // Counts the different locations with a non-zero entry, while the other tallies in this list
    // are summed.
    std::int64_t locations = 0;
    for (const auto& [name, n] : diveTallies[LOCATIONS_FOUND]) {
        locations += n != 0 ? 1 : 0;
    }
    std::vector<StatPair> list = {
        {"Coins Found", format(lootValue_)},
        {"Total Turns Played", format(diveCounts[DURATION])},
        {"Locations Found", format(locations)},
        {"Player Normal Hits", format(diveCounts[PLAYER_NORMAL_HITS])},
        {"Player Critical Hits", format(diveCounts[PLAYER_CRITICAL_HITS])},
        {"Player Misses", format(diveCounts[PLAYER_MISSES])},
        {"Creature Normal Hits", format(diveCounts[CREATURE_NORMAL_HITS])},
        {"Creature Critical Hits", format(diveCounts[CREATURE_CRITICAL_HITS])},
        {"Creature Misses", format(diveCounts[CREATURE_MISSES])},
        {"Creatures Defeated", format(sum(diveTallies[CREATURES_DEFEATED]))},
        {"Collectables Found", format(diveCounts[LOOT_ITEMS_COLLECTED])},
        {"Pearls Collected", format(diveCounts[PEARLS_COLLECTED])},
        {"Blocks Drilled", format(diveCounts[BLOCKS_MINED])},
        {"Ore Collected", format(diveCounts[ORE_COLLECTED])},
        {"Normal Chests Opened", format(diveCounts[NORMAL_CHESTS_OPENED])},
        {"Locked Chests Opened", format(diveCounts[LOCKED_CHESTS_OPENED])},
        {"Locked Chests Bashed", format(diveCounts[LOCKED_CHESTS_BASHED])},
        {"Mines Detonated", format(diveCounts[MINES_DETONATED])},
        {"Refinery Cores Destroyed", format(diveCounts[REFINERY_CORES_DESTROYED])},
        {"Air Used", format(diveCounts[AIR_USED])},
        {"Air boosters used", format(diveCounts[AIR_BOOSTERS_USED])},
        {"Attack Buffs Used", format(diveCounts[ATTACK_BUFFS_USED])},
        {"Defense Buffs Used", format(diveCounts[DEFENCE_BUFFS_USED])},
        {"Missions Completed", format(diveCounts[MISSIONS_COMPLETED])},
        {"Beacons Activated", format(diveCounts[LANTERNS_ACTIVATED])},
        {"Probes Collected", format(sum(diveTallies[PROBES_COLLECTED]))},
        {"Tactical Puffs", format(diveCounts[PUFFER_KILLS])},
        {"Max Mine Chain", format(diveCounts[MAX_MINE_CHAIN])},
        {"Max Beacon Combo", format(diveCounts[MAX_LANTERN_COMBO])},
        {"Beacon Defeats", format(diveCounts[LANTERN_KILLS])},
        {"Crystals Collected", format(diveCounts[CRYSTALS_COLLECTED])},
    };
    // Drop the zeros by moving the last pair into each gap, back to front; the screen shows
    // the survivors in the order this leaves them.
    for (std::size_t i = list.size(); i-- > 0;) {
        // Going backward, the last pair has already been checked when it is moved into a gap. With
        // A, 0, B, C the zero is overwritten by C, which leaves A, C, B. If the zero is itself the
        // last pair, it is merely removed.
        if (list[i].value == "0") {
            list[i] = list.back();
            list.pop_back();
        }
    }
    // A negative number is treated as 0, which gives an empty list.
    std::size_t count = wanted > 0 ? static_cast<std::size_t>(wanted) : 0;
    if (list.size() > count) {
        // A given stream replaces the gameplay stream, so the choice can be made repeatable.
        platform::RandomStream& draw = random ? *random : platform::random().gameplay();
        std::vector<StatPair> picked;
        picked.reserve(count);
        while (picked.size() < count) {
            // Scales the draw to a position: 0.5 with 5 pairs left gives 2. The next line keeps
            // the position inside the list even if the draw were 1.
            auto position = static_cast<std::size_t>(draw.uniform() * list.size());
            position = std::min(position, list.size() - 1);
            picked.push_back(list[position]);
            // The chosen pair is overwritten by the last one and the list shrinks, so no pair is
            // picked twice.
            list[position] = list.back();
            list.pop_back();
        }
        return picked;
    }
    while (list.size() < count) {
        list.push_back({"---", "-"});
    }
    return list;
}

// Shows lifetime values only. Counters that endDive folds in do not include a dive still running.
std::vector<StatPair> PlayerStats::getStatList() const {
    std::vector<StatPair> list = {
        {"Dives Completed", format(overall[DIVES_COMPLETED])},
        {"Coins Earned", format(overall[COINS_EARNED])},
        {"Coins Spent", format(overall[COINS_SPENT])},
        {"Maximum depth", format(overall[MAX_DEPTH]) + "m"},
        {"Total Turns Played", format(overall[DURATION])},
        {"Locations Found", format(sum(overallTallies[LOCATIONS_FOUND]))},
        {"Player Normal Hits", format(overall[PLAYER_NORMAL_HITS])},
        {"Player Critical Hits", format(overall[PLAYER_CRITICAL_HITS])},
        {"Creature Normal Hits", format(overall[CREATURE_NORMAL_HITS])},
        {"Creature Critical Hits", format(overall[CREATURE_CRITICAL_HITS])},
        {"Creature Misses", format(overall[CREATURE_MISSES])},
        {"Creatures Defeated", format(sum(overallTallies[CREATURES_DEFEATED]))},
        {"Defeated by a Creature", format(sum(overallTallies[DEFEATED_BY_CREATURES]))},
        {"Collectables Found", format(overall[LOOT_ITEMS_COLLECTED])},
        {"Regular Pearls Collected", format(overall[PEARLS_COLLECTED])},
    };
    // Shown only once there is one, right after the regular pearls. The list is built in two parts
    // so that this line can go between them.
    if (overall[GOLD_PEARLS_COLLECTED] > 0) {
        list.push_back({"Gold Pearls Collected", format(overall[GOLD_PEARLS_COLLECTED])});
    }
    std::vector<StatPair> rest = {
        {"Blocks Drilled", format(overall[BLOCKS_MINED])},
        {"Ore Collected", format(overall[ORE_COLLECTED])},
        {"Normal Chests Opened", format(overall[NORMAL_CHESTS_OPENED])},
        {"Locked Chests Opened", format(overall[LOCKED_CHESTS_OPENED])},
        {"Locked Chests Bashed", format(overall[LOCKED_CHESTS_BASHED])},
        {"Super Boosts Used", format(overall[SUPER_BOOSTS_USED])},
        {"Turbo Boosts Used", format(overall[TURBO_BOOSTS_USED])},
        {"Mines Detonated", format(overall[MINES_DETONATED])},
        {"Refinery Cores Destroyed", format(overall[REFINERY_CORES_DESTROYED])},
        {"Air Used", format(overall[AIR_USED])},
        {"Air boosters used", format(overall[AIR_BOOSTERS_USED])},
        {"Attack Buffs Used", format(overall[ATTACK_BUFFS_USED])},
        {"Defense Buffs Used", format(overall[DEFENCE_BUFFS_USED])},
        {"Missions Completed", format(overall[MISSIONS_COMPLETED])},
        {"Beacons Activated", format(overall[LANTERNS_ACTIVATED])},
        {"Probes Collected", format(sum(overallTallies[PROBES_COLLECTED]))},
        {"Tactical Puffs", format(overall[PUFFER_KILLS])},
        {"Max Mine Chain", format(overall[MAX_MINE_CHAIN])},
        {"Max Beacon Combo", format(overall[MAX_LANTERN_COMBO])},
        {"Creatures Defeated By Beacons", format(overall[LANTERN_KILLS])},
    };
    list.insert(list.end(), rest.begin(), rest.end());
    // Hidden until the first one, like the gold pearls; crystals still come last either way.
    if (overall[SEAGULLS_EXPLODED] > 0) {
        list.push_back({"Seagulls Exploded", format(overall[SEAGULLS_EXPLODED])});
    }
    list.push_back({"Crystals Collected", format(overall[CRYSTALS_COLLECTED])});
    return list;
}

std::int32_t PlayerStats::missionsCompleted() const {
    return both(MISSIONS_COMPLETED);
}

// --- Helpers ---

void PlayerStats::count(Counter counter, std::int64_t by) {
    diveCounts[counter] = SavedValue::add(diveCounts[counter], by);
}

// The up-to-date total during a dive: the lifetime value does not hold the dive's part until
// endDive adds it.
std::int32_t PlayerStats::both(Counter counter) const {
    return SavedValue::add(overall[counter], diveCounts[counter]);
}

// Passes a report on to the missions, or does nothing when none are attached. The increment is
// what this event added; the overall value is the statistic's new standing.
void PlayerStats::mission(const std::string& statName, const std::optional<std::string>& statParam,
                          std::int32_t increment, std::int32_t overallValue) {
    if (missions) {
        missions->reportStat(statName, statParam, increment, overallValue);
    }
}

// Turns the link name into the id that the achievements use. Without an achievement manager the
// progress is simply dropped.
void PlayerStats::achievement(const std::string& linkName, double percent) {
    if (achievements) {
        achievements->setAchievementProgress(achievements->getIdByName(linkName), percent);
    }
}

void PlayerStats::cancelHint(const std::string& stepId, int threshold) {
    if (tutorial) {
        tutorial->cancelStep(stepId, threshold);
    }
}

void PlayerStats::closeMineChain() {
    std::int32_t chain = pendingMines;
    // Cleared even when the chain is too short to report, so that single mines of separate turns
    // never add up to one.
    pendingMines = 0;
    // A lone mine is no chain.
    if (chain > 1) {
        reportMineChain(chain);
    }
}

// Offers the ship once regular and gold pearls together reach the target. Every pearl report calls
// this, and the test is "at least" and not "exactly", so a reward that could not be given is tried
// again with the next pearl. Once the inventory has the ship, it stops.
void PlayerStats::pearlShipReward() {
    std::int64_t pearls = std::int64_t{both(PEARLS_COLLECTED)} + both(GOLD_PEARLS_COLLECTED);
    if (pearls < RETRO_SHIP_PEARL_COUNT || !inventory || inventory->isShipAvailable(RETRO_SHIP)) {
        return;
    }
    // The reward is given through the running dive; without one nothing happens here.
    if (dive && dive->isDiveRunning()) {
        dive->giveReward("UnlockShip:" + RETRO_SHIP);
    }
}

// Uses the service pointer without a check, so callers must first make sure that signedIn() holds.
// All scores are lifetime values.
void PlayerStats::postScores() {
    platform::GameService& service = *gameService.service;
    service.submitScore(leaderboards.coinsEarned, overall[COINS_EARNED]);
    service.submitScore(leaderboards.coinsSpent, overall[COINS_SPENT]);
    service.submitScore(leaderboards.creaturesDefeated, sum(overallTallies[CREATURES_DEFEATED]));
    service.submitScore(leaderboards.divesCompleted, overall[DIVES_COMPLETED]);
    service.submitScore(leaderboards.maxDepth, overall[MAX_DEPTH]);
    service.submitScore(leaderboards.blocksDrilled, overall[BLOCKS_MINED]);
}

// Adds in 64 bits, because many 32-bit counts together can exceed 32 bits.
std::int64_t PlayerStats::sum(const CountMap& map) {
    std::int64_t total = 0;
    for (const auto& [key, value] : map) {
        total += value;
    }
    return total;
}

// Uses find because operator[] would insert a zero entry for every name asked about, and such
// entries would end up in the save.
std::int32_t PlayerStats::countIn(const CountMap& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// Without an inventory or a suit this is an empty text, which matches none of the suit names
// compared above.
std::string PlayerStats::equippedSuit() const {
    return inventory ? inventory->equippedSuit().value_or("") : std::string();
}

} // namespace utils
