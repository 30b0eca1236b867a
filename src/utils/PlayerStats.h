// What the player does, counted twice: a dive counter in memory, cleared at every dive start,
// and a lifetime total in the store, to which the dive is added and saved once when it ends.
// Each report also feeds the missions, the achievements, the hint steps and the leaderboards.
#pragma once

#include "utils/GameServiceLink.h"
#include "utils/ProfileService.h"
#include "utils/StatsReporter.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class RandomStream;
}

namespace utils {

class SaveProxy;
class AchievementReporter;
class MissionManager;
class TutorialManager;
class InventoryManager;
class DiveLink;

// One labelled value of the results and profile screens.
struct StatPair {
    std::string name;
    std::string value;
    bool operator==(const StatPair&) const = default;
};

// The leaderboard of each of the six scores (configuration values).
struct LeaderboardIds {
    std::string coinsEarned = "leaderboard_coins_earned";
    std::string coinsSpent = "leaderboard_coins_spent";
    std::string creaturesDefeated = "leaderboard_creatures_defeated";
    std::string divesCompleted = "leaderboard_dives_completed";
    std::string maxDepth = "leaderboard_max_depth";
    std::string blocksDrilled = "leaderboard_blocks_drilled";
};

class PlayerStats : public StatsReporter, public ProfileService {
public:
    using CountMap = std::map<std::string, std::int32_t>;

    static inline const std::string CHEST_NORMAL_OPEN = "Chest normal open";
    static inline const std::string CHEST_LOCKED_OPEN = "Chest locked open";
    static inline const std::string CHEST_LOCKED_BASH = "Chest locked bash";
    static inline const std::string CREATURE_CATEGORY_TANG = "tang";
    static inline const std::string CREATURE_CATEGORY_CORALFISH = "coralfish";
    static inline const std::string CREATURE_CATEGORY_BANNERFISH = "bannerfish";
    static inline const std::string CREATURE_CATEGORY_CRAB = "crab";
    static inline const std::string CREATURE_CATEGORY_JELLYFISH = "jellyfish";
    static inline const std::string CREATURE_CATEGORY_PUFFERFISH = "pufferfish";
    static inline const std::string CREATURE_CATEGORY_ANGLERFISH = "anglerfish";
    static inline const std::string CREATURE_CATEGORY_MANTARAY = "mantaray";
    static inline const std::string CREATURE_CATEGORY_SHARK = "shark";
    static inline const std::string CREATURE_CATEGORY_MUTANT = "mutant";
    static inline const std::string CREATURE_CATEGORY_DROID = "droid";
    static inline const std::string PROBE_TYPE_A = "TypeA";
    static inline const std::string PROBE_TYPE_B = "TypeB";
    static inline const std::string PROBE_TYPE_C = "TypeC";
    static inline const std::string PROBE_TYPE_D = "TypeD";
    static inline const std::string PROBE_TYPE_E = "TypeE";
    static inline const std::string ASSAILANT_PLAYER = "Assailant player";
    static inline const std::string ASSAILANT_CREATURE = "Assailant creature";
    static inline const std::string ATTACK_HIT = "Attack hit";
    static inline const std::string ATTACK_CRITICAL = "Attack critical";
    static inline const std::string ATTACK_MISS = "Attack miss";
    static constexpr std::int32_t DIVE_COMPLETE_MULTIPLIER = 50;
    static constexpr std::int32_t RETRO_SHIP_PEARL_COUNT = 50;
    static inline const std::string RETRO_SHIP = "Classic";
    static inline const std::string LOCATION_FOUND_SOUND = "location found";

    // The 41 counters, in the order of their keys.
    enum Counter {
        DIVES_COMPLETED,
        DIVES_STARTED,
        COINS_EARNED,
        COINS_SPENT,
        BEST_COIN_TOTAL,
        MAX_DEPTH,
        DURATION,
        PLAYER_NORMAL_HITS,
        PLAYER_CRITICAL_HITS,
        PLAYER_MISSES,
        CREATURE_NORMAL_HITS,
        CREATURE_CRITICAL_HITS,
        CREATURE_MISSES,
        LOOT_ITEMS_COLLECTED,
        PEARLS_COLLECTED,
        GOLD_PEARLS_COLLECTED,
        BLOCKS_MINED,
        ORE_COLLECTED,
        NORMAL_CHESTS_OPENED,
        LOCKED_CHESTS_OPENED,
        LOCKED_CHESTS_BASHED,
        SUPER_BOOSTS_USED,
        TURBO_BOOSTS_USED,
        MINES_DETONATED,
        REFINERY_CORES_DESTROYED,
        AIR_USED,
        ATTACK_BUFFS_USED,
        DEFENCE_BUFFS_USED,
        AIR_BOOSTERS_USED,
        SEAGULLS_EXPLODED,
        BUOYS_RUNG,
        MISSIONS_COMPLETED,
        EMERGENCY_AIR_LAUNCHED,
        EMERGENCY_ATT_BUFFS_LAUNCHED,
        EMERGENCY_DEF_BUFFS_LAUNCHED,
        LANTERNS_ACTIVATED,
        PUFFER_KILLS,
        MAX_MINE_CHAIN,
        MAX_LANTERN_COMBO,
        LANTERN_KILLS,
        CRYSTALS_COLLECTED,
        COUNTER_COUNT
    };
    // The 6 keyed counts.
    enum Tally {
        LOCATIONS_FOUND,
        CREATURES_DEFEATED,
        DEFEATED_BY_CREATURES,
        TERRORS_DEFEATED,
        TITANS_DEFEATED,
        PROBES_COLLECTED,
        TALLY_COUNT
    };
    enum class Form { TEXT, NUMBER, MAP };
    struct Key {
        std::string name;
        Form form;
        int index; // a Counter or a Tally
    };
    // All 47 keys in load and save order.
    static const std::array<Key, 47>& keys();
    static const std::string& counterKey(Counter counter);

    // Keeps the proxy, loads the lifetime totals and clears the dive.
    explicit PlayerStats(SaveProxy& saveState);

    // --- What the reports feed; each may be unset, and is then skipped ---
    void setMissions(MissionManager* missions) { this->missions = missions; }
    void setAchievements(AchievementReporter* achievements) { this->achievements = achievements; }
    void setTutorial(TutorialManager* tutorial) { this->tutorial = tutorial; }
    void setInventory(const InventoryManager* inventory) { this->inventory = inventory; }
    void setDiveLink(DiveLink* dive) { this->dive = dive; }
    void setSoundPlayer(std::function<void(const std::string&)> play) { sound = std::move(play); }
    void setGameService(GameServiceLink link) { gameService = std::move(link); }
    void setLeaderboards(LeaderboardIds ids) { leaderboards = std::move(ids); }
    // The draws of getImportantDiveStats (the game's gameplay stream when unset).
    void setRandom(platform::RandomStream* random) { this->random = random; }

    // --- Store ---
    void init() override;
    void saveStats();
    // Adds each of the source's counts to the destination's.
    static void commitList(const CountMap& source, CountMap& dest);
    void initDiveVars();

    // --- The dive ---
    void startDive();
    // Folds the dive into the lifetime totals, saves them, and posts the leaderboard scores.
    void endDive();
    // Posts the six scores when signed in.
    void forceGCSync();
    // The diver's depth in metres; only a greater one counts.
    void setDepth(std::int32_t metres);
    std::int32_t depth() const { return diveCounts[MAX_DEPTH]; }
    void depthEntered(std::int32_t depthId);
    std::int32_t depthId() const { return currentDepthId; }
    void reportTurnComplete();
    void foundLocation(const std::string& locationName, std::int32_t bonus);
    bool isFoundLocationBefore(const std::string& locationName) const;
    void defeatedCreature(const std::string& category, std::int32_t bonus);
    void defeatedByCreature(const std::string& category);
    void collectLoot(std::int32_t value);
    void sellCollection(std::int32_t value);
    void awardBonus(std::int32_t bonus);
    std::int32_t getDiveTotal(bool isLootExpert = true) const;

    // --- Reports of the dive's events ---
    void reportTileMined();
    void reportChestOpened(const std::string& method);
    void reportPearlCollected(bool isGold = false);
    void reportOreCollected();
    void reportCollectableFound(const std::string& iconName);
    void reportAirUsed(std::int32_t amount);
    void reportAttackBuffUsed();
    void reportDefenceBuffUsed();
    void reportAirBoostersUsed();
    void reportAttack(const std::string& assailant, const std::string& type);
    void reportMineDetonated();
    void reportRefineryCoreDestroyed();
    void reportLanternActivated();
    void reportProbeCollected(const std::string& type);
    void reportPufferKill(std::int32_t count);
    void reportLanternKill(std::int32_t count = 1);
    void reportCrystalCollected(std::int32_t count = 1);
    void reportMissionComplete(std::int32_t missionCompleteCount);
    void reportEmergencySupplyLaunched(const std::string& type);
    void reportMineChain(std::int32_t count);
    void reportLanternCombo(std::int32_t count);
    void reportAllAirUsed() { isAllAirUsed = true; }
    bool hasSupplyLaunched(const std::string& type) const;

    // --- Lifetime reports ---
    void reportCoinsSpent(std::int32_t amount) override;
    void reportBestCoinTotal(std::int32_t amount);
    void reportSuperBoostUsed();
    void reportTurboBoostUsed();
    void reportSeagullExploded();

    // --- Lists for the results and profile screens ---
    std::vector<StatPair> getImportantDiveStats(int count);
    std::vector<StatPair> getStatList() const;

    // --- Read-only values ---
    std::int32_t diveDuration() const { return diveCounts[DURATION]; }
    std::int32_t locationBonus() const { return locationBonus_; }
    std::int32_t creatureBonus() const { return creatureBonus_; }
    std::int32_t lootValue() const { return lootValue_; }
    std::int32_t additionalBonus() const { return additionalBonus_; }
    std::int32_t diveCompleteBonus() const { return diveCompleteBonus_; }
    bool isCompletedDive() const { return isAllAirUsed; }
    bool isBestDepth() const { return isBestDepth_; }
    bool isBestCoins() const { return isBestCoins_; }
    std::int32_t diveCount() const { return overall[DIVES_COMPLETED]; }
    std::int32_t divesStartedCount() const { return overall[DIVES_STARTED]; }
    std::int32_t missionsCompleted() const;
    std::int32_t airBoostersUsed() const { return overall[AIR_BOOSTERS_USED]; }
    std::int32_t defenceBuffsUsed() const { return overall[DEFENCE_BUFFS_USED]; }
    std::int32_t keysUsed() const { return overall[LOCKED_CHESTS_OPENED]; }
    std::int32_t mineChainCount() const { return pendingMines; }

    // The lifetime total and this dive's counter of each count (for screens and checks).
    std::int32_t lifetime(Counter counter) const { return overall[counter]; }
    std::int32_t thisDive(Counter counter) const { return diveCounts[counter]; }
    const CountMap& lifetime(Tally tally) const { return overallTallies[tally]; }
    const CountMap& thisDive(Tally tally) const { return diveTallies[tally]; }

private:
    void count(Counter counter, std::int64_t by = 1);
    std::int32_t both(Counter counter) const;
    void mission(const std::string& statName, const std::optional<std::string>& statParam,
                 std::int32_t increment, std::int32_t overallValue);
    void achievement(const std::string& linkName, double percent);
    void cancelHint(const std::string& stepId, int threshold);
    void closeMineChain();
    void pearlShipReward();
    void postScores();
    static std::int64_t sum(const CountMap& map);
    static std::int32_t countIn(const CountMap& map, const std::string& key);
    std::string equippedSuit() const;

    SaveProxy& saveState;
    MissionManager* missions = nullptr;
    AchievementReporter* achievements = nullptr;
    TutorialManager* tutorial = nullptr;
    const InventoryManager* inventory = nullptr;
    DiveLink* dive = nullptr;
    std::function<void(const std::string&)> sound;
    GameServiceLink gameService;
    LeaderboardIds leaderboards;
    platform::RandomStream* random = nullptr;

    std::array<std::int32_t, COUNTER_COUNT> overall{};
    std::array<CountMap, TALLY_COUNT> overallTallies;
    // Terrors and titans are never counted: their stored records go back out as they came.
    std::array<std::optional<nlohmann::json>, TALLY_COUNT> carried;

    // This dive. Depth and turns live at MAX_DEPTH and DURATION.
    std::array<std::int32_t, COUNTER_COUNT> diveCounts{};
    std::array<CountMap, TALLY_COUNT> diveTallies;
    std::int32_t currentDepthId = 0;
    std::int32_t diveCompleteBonus_ = 0;
    std::int32_t locationBonus_ = 0;
    std::int32_t creatureBonus_ = 0;
    std::int32_t lootValue_ = 0;
    std::int32_t additionalBonus_ = 0;
    bool isBestDepth_ = false;
    bool isBestCoins_ = false;
    bool isAllAirUsed = false;
    std::int32_t pendingMines = 0;
};

} // namespace utils
