// Everything the player owns: coins, experience and rank, consumables, suits, ships, upgrades,
// emergency torpedoes, and collections with their ratings and market offers. Every change is
// set in the store through the save proxy the moment it happens.
#pragma once

#include "utils/InventoryCoins.h"
#include "utils/InventoryCollections.h"
#include "utils/InventoryContext.h"
#include "utils/InventoryGear.h"
#include "utils/InventorySupplies.h"
#include "utils/InventoryTables.h"
#include "utils/ProfileService.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

// The inventory's rules live in four parts behind this one face: coins and ranks
// (InventoryCoins), consumables and supplies (InventorySupplies), gear (InventoryGear), and
// collections and the market (InventoryCollections). This class holds the save keys and names,
// runs the load with the save-format upgrade and the starting kit, and forwards the rest.
class InventoryManager : public ProfileService {
public:
    using Date = InventoryCollections::Date;

    static constexpr std::int32_t INITIAL_COINS = 1000;
    static inline const std::string INITIAL_SUIT_PANTS = "Pants";
    static inline const std::string INITIAL_SUIT_SHIPWRECKED = "Shipwrecked";
    static inline const std::string INITIAL_SUIT_ANDROIDBOT = "AndroidBot";
    static inline const std::string INITIAL_SHIP_WAVE = "Wave";
    static inline const std::string INITIAL_SHIP_WOOD = "Wood";
    static inline const std::string INITIAL_SHIP_PARTY = "Party";
    static constexpr std::int32_t MAX_SUPPLY_COUNT = 9;
    static constexpr std::int32_t VALUE_PACK_COUNT = 3;
    static constexpr std::int32_t MAX_UPGRADE_LEVEL = 5;
    static constexpr std::int32_t MAX_COLLECTION_RATING = 3;
    static constexpr std::int32_t MAX_EMERGENCY_BUYABLE = 2;
    static inline const std::string SAVE_VERSION = "2.5";

    static inline const std::string SUPPLY_TYPE_AIR_BOOST = "Air";
    static inline const std::string SUPPLY_TYPE_AIR_BOOST_VALUEPACK = "AirValue";
    static inline const std::string SUPPLY_TYPE_AIR_BOOST_MAX = "AirMax";
    static inline const std::string SUPPLY_TYPE_ATTACK_BUFF = "Att";
    static inline const std::string SUPPLY_TYPE_ATTACK_BUFF_VALUEPACK = "AttValue";
    static inline const std::string SUPPLY_TYPE_ATTACK_BUFF_MAX = "AttMax";
    static inline const std::string SUPPLY_TYPE_DEFENCE_BUFF = "Def";
    static inline const std::string SUPPLY_TYPE_DEFENCE_BUFF_VALUEPACK = "DefValue";
    static inline const std::string SUPPLY_TYPE_DEFENCE_BUFF_MAX = "DefMax";
    static inline const std::string SUPPLY_TYPE_KEY = "Key";
    static inline const std::string SUPPLY_TYPE_KEY_VALUEPACK = "KeyValue";
    static inline const std::string SUPPLY_TYPE_KEY_MAX = "KeyMax";
    static inline const std::string SUPPLY_TYPE_SUPER_BOOST = "Super";
    static inline const std::string SUPPLY_TYPE_SUPER_BOOST_VALUEPACK = "SuperValue";
    static inline const std::string SUPPLY_TYPE_SUPER_BOOST_MAX = "SuperMax";
    static inline const std::string SUPPLY_TYPE_TURBO_BOOST = "Turbo";
    static inline const std::string SUPPLY_TYPE_TURBO_BOOST_VALUEPACK = "TurboValue";
    static inline const std::string SUPPLY_TYPE_TURBO_BOOST_MAX = "TurboMax";

    static inline const std::string UPGRADE_TYPE_AIR = "air";
    static inline const std::string UPGRADE_TYPE_GUN = "gun";
    static inline const std::string UPGRADE_TYPE_DRILL = "drill";

    static inline const std::string SHIP_PERK_NOEFFECT = "noEffect";
    static inline const std::string SHIP_PERK_ONEFREEAIRBOOST = "OneFreeAirBoost";
    static inline const std::string SHIP_PERK_SEAGULLFRIENDS = "SeagullFriends";
    static inline const std::string SHIP_PERK_BANANAS = "Bananas";
    static inline const std::string SHIP_PERK_AUTODEFENCE = "AutoDefence";
    static inline const std::string SHIP_PERK_TOUGHERPUFFERS = "TougherPuffers";
    static inline const std::string SHIP_PERK_BOMBPROOF = "BombProof";
    static inline const std::string SHIP_PERK_FISHEXPLODE = "FishExplode";
    static inline const std::string SHIP_PERK_MORESPECIALCHESTS = "MoreSpecialChests";
    static inline const std::string SHIP_PERK_INFINITESUPERBOOSTS = "InfiniteSuperBoosts";
    static inline const std::string SHIP_PERK_INFINITETURBOBOOSTS = "InfiniteTurboBoosts";
    static inline const std::string SHIP_PERK_SKELETONKEY = "SkeletonKey";
    static inline const std::string SHIP_PERK_SCAREDFISHES = "ScaredFishes";
    static inline const std::string SHIP_PERK_CHESTSARECLAMS = "ChestsAreClams";
    static inline const std::string SHIP_PERK_SHARKBUFFS = "SharkBuffs";
    static inline const std::string SHIP_PERK_LOOTMAGNET = "LootMagnet";
    static inline const std::string SHIP_PERK_ALWAYSCRITICAL = "AlwaysCritical";
    static inline const std::string SHIP_PERK_NOSTINGS = "NoStings";
    static inline const std::string SHIP_PERK_SUPPLYTORPEDOES = "SupplyTorpedoes";

    // Save keys.
    static inline const std::string KEY_COIN_TOTAL = "CoinTotal";
    static inline const std::string KEY_XP_TOTAL = "XpTotal";
    static inline const std::string KEY_CURRENT_RANK = "CurrentRank";
    static inline const std::string KEY_KEYS_TOTAL = "KeysTotal";
    static inline const std::string KEY_AIR_BOOST_TOTAL = "AirBoostTotal";
    static inline const std::string KEY_ATT_BUFF_TOTAL = "AttBuffTotal";
    static inline const std::string KEY_DEF_BUFF_TOTAL = "DefBuffTotal";
    static inline const std::string KEY_SUPER_BOOSTS_TOTAL = "SuperBoostsTotal";
    static inline const std::string KEY_TURBO_BOOSTS_TOTAL = "TurboBoostsTotal";
    static inline const std::string KEY_SUITS_UNLOCKED = "SuitsUnlocked";
    static inline const std::string KEY_RECENT_SUITS_UNLOCKED = "RecentSuitsUnlocked";
    static inline const std::string KEY_EQUIPPED_SUIT = "EquippedSuit";
    static inline const std::string KEY_SHIPS_UNLOCKED = "ShipsUnlocked";
    static inline const std::string KEY_RECENT_SHIPS_UNLOCKED = "RecentShipsUnlocked";
    static inline const std::string KEY_EQUIPPED_SHIP = "EquippedShip";
    static inline const std::string KEY_COLLECTED_ITEMS = "CollectedItems";
    static inline const std::string KEY_COLLECTION_RATINGS = "CollectionRatings";
    static inline const std::string KEY_NEW_COLLECTIONS = "NewCollections";
    static inline const std::string KEY_COLLECTION_BIDDERS = "CollectionBidders";
    static inline const std::string KEY_COLLECTION_BID_VALUES = "CollectionBidValues";
    static inline const std::string KEY_COLLECTION_SELL_TIMESTAMPS = "CollectionSellTimestamps";
    static inline const std::string KEY_COLLECTION_BID_DURATIONS = "CollectionBidDurations";
    static inline const std::string KEY_AIR_UPGRADE_LEVEL = "AirUpgradeLevel";
    static inline const std::string KEY_GUN_UPGRADE_LEVEL = "GunUpgradeLevel";
    static inline const std::string KEY_DRILL_UPGRADE_LEVEL = "DrillUpgradeLevel";
    static inline const std::string KEY_EMERGENCY_AIR = "EmergencySupplyAirCount";
    static inline const std::string KEY_EMERGENCY_ATT = "EmergencySupplyAttBuffsCount";
    static inline const std::string KEY_EMERGENCY_DEF = "EmergencySupplyDefBuffsCount";
    static inline const std::string KEY_SAVE_FORMAT_VERSION = "SaveFormatVersion";
    // The ship perks' gifts of the running dive that are not used yet: a list of gift names.
    static inline const std::string KEY_PENDING_DIVE_GIFTS = "PendingDiveGifts";
    static inline const std::string GIFT_AIR_BOOST = "Air";
    static inline const std::string GIFT_AIR_TORPEDO = "AirTorpedo";
    static inline const std::string GIFT_ATTACK_TORPEDO = "AttTorpedo";
    static inline const std::string GIFT_DEFENCE_TORPEDO = "DefTorpedo";
    // Keys of other services that the format upgrade clears in saves without a version.
    static inline const std::vector<std::string> PRE_VERSION_CLEARED_KEYS = {
        "MissionsStarted", "Mission1", "Mission2", "Mission3", "AchievementsProgress"};

    // Keeps the proxy and the tables and loads.
    InventoryManager(SaveProxy& saveState, const InventoryTables& tables);

    // The services this one reports to; each may be unset (reports are then skipped).
    void setAchievementReporter(AchievementReporter* reporter) { context.achievements = reporter; }
    void setStatsReporter(StatsReporter* reporter) { context.stats = reporter; }
    void setHintStepReporter(HintStepReporter* reporter) { context.hintSteps = reporter; }
    void setDiveLink(DiveLink* link) { context.dive = link; }
    void setTables(const InventoryTables& newTables) { context.tables = newTables; }

    // --- Life cycle ---
    void init() override;
    // The starting kit of a new profile (1000 coins unless a count of 0 or more is given), then
    // the suit "AndroidBot" for every profile.
    void initialSetUp(std::int32_t coinCount = -1);
    // Gives, free, whatever a profile needs to dive: a worn suit, a ship in use and level 1 of
    // every upgrade track, with a trace line naming what it gave. Leaves a profile that has
    // them alone. Every load of a profile that is not new runs it.
    void ensurePlayable();
    bool isNew() const { return newProfile; }
    bool isShowNewVersion();
    void purgeAchievements();

    // A value of a profile that the game cannot take as it stands.
    struct SavedKeyProblem {
        std::string key;   // "AirUpgradeLevel"
        std::string value; // as saved: "999"
        std::string why;   // "no such level in the upgrades table"
        std::string words; // the same for the player: "air upgrade level 999"
    };
    // Checks saved keys (a cloud payload's, before they may replace this profile) by the rules
    // this load reads them with: counts whole, 32-bit and within their ranges (no fewer than 0
    // coins, a rank of the ranks table), upgrade levels that the upgrades table has, a worn suit
    // and a ship in use that their tables know. The first value that fails, or none.
    std::optional<SavedKeyProblem> checkSavedKeys(const nlohmann::json& keys) const;

    // --- Coins, experience, rank ---
    std::int32_t coinTotal() const { return purse.total(); }
    std::int32_t addCoins(std::int64_t coinAmount, bool allowCache = true);
    std::int32_t xpTotal() const { return purse.xpTotal(); }
    bool addXp(std::int64_t xpAmount);
    std::int32_t rank() const { return purse.rank(); }
    std::optional<std::string> rankName() const;

    // --- Consumables ---
    void addKey();
    void addAirBoost();
    void addAttackBuff();
    void addDefenceBuff();
    void addSuperBoost();
    void addTurboBoost();
    bool useKey();
    bool useAirBoost();
    bool useAttackBuff();
    bool useDefenceBuff();
    bool useSuperBoost();
    bool useTurboBoost();

    // --- Supplies ---
    std::int32_t getSupplyCost(const std::string& type) const;
    bool canAffordSupply(const std::string& type) const;
    bool buySupply(const std::string& type);
    bool isRoomForSupply(const std::string& type) const;
    std::int32_t getSupplyCount(const std::string& type) const;
    void maxOutSupply(const std::string& type);

    // --- Emergency torpedoes ---
    bool buyEmergencyAir();
    bool buyEmergencyAttBuff();
    bool buyEmergencyDefBuff();
    void addEmergencyAir();
    void addEmergencyAttBuff();
    void addEmergencyDefBuff();
    void removeEmergencyAir();
    void removeEmergencyAttBuff();
    void removeEmergencyDefBuff();
    bool isEmergencyAirAvailable() const { return emergencyAirCount() > 0; }
    bool isEmergencyAttBuffAvailable() const { return emergencyAttBuffCount() > 0; }
    bool isEmergencyDefBuffAvailable() const { return emergencyDefBuffCount() > 0; }
    bool launchEmergencyAirSupply();
    bool launchEmergencyAttBuff();
    bool launchEmergencyDefBuff();
    std::int32_t emergencyAirCount() const {
        return supplies.torpedoCount(InventorySupplies::AIR_TORPEDO);
    }
    std::int32_t emergencyAttBuffCount() const {
        return supplies.torpedoCount(InventorySupplies::ATTACK_TORPEDO);
    }
    std::int32_t emergencyDefBuffCount() const {
        return supplies.torpedoCount(InventorySupplies::DEFENCE_TORPEDO);
    }

    // --- The dive's gifts ---
    // A gift of the ship perks is noted as pending when given and forgotten when it is used,
    // launched or taken back by its dive; every load takes back what is still pending, so a
    // dive that never ended leaves no free supply behind.
    void addPendingGift(const std::string& gift) { supplies.addPendingGift(gift); }
    bool clearPendingGift(const std::string& gift) { return supplies.clearPendingGift(gift); }
    const std::vector<std::string>& pendingGifts() const { return supplies.pendingGifts(); }

    // --- Suits and ships ---
    const std::optional<std::string>& equippedSuit() const { return gear.suits().equipped; }
    const std::optional<std::string>& equippedShip() const { return gear.ships().equipped; }
    const std::optional<std::string>& activeShipPerk() const { return gear.activeShipPerk(); }
    const std::vector<std::string>& availableSuits() const { return gear.suits().owned; }
    const std::vector<std::string>& availableShips() const { return gear.ships().owned; }
    const std::vector<std::string>& newlyUnlockedSuits() const { return gear.suits().fresh; }
    const std::vector<std::string>& newlyUnlockedShips() const { return gear.ships().fresh; }
    bool equipSuit(const std::string& suitName);
    bool equipShip(const std::string& shipName);
    bool isSuitAvailable(const std::string& suitName) const;
    bool isShipAvailable(const std::string& shipName) const;
    std::int32_t suitsOwnedCount() const { return gear.ownedCount(false); }
    std::int32_t shipsOwnedCount() const { return gear.ownedCount(true); }
    std::int32_t getSuitCost(const std::string& suitName) const;
    std::int32_t getShipCost(const std::string& shipName) const;
    bool canAffordSuit(const std::string& suitName) const;
    bool canAffordShip(const std::string& shipName) const;
    // An award is given free, but is refused like a purchase when its cost exceeds the coins.
    bool buySuit(const std::string& suitName, bool isAwarded = false);
    bool buyShip(const std::string& shipName, bool isAwarded = false);
    bool isSuitLocked(const std::string& suitName) const;
    bool isShipLocked(const std::string& shipName) const;
    std::optional<std::string> getSuitUnlockHint(const std::string& suitName) const;
    std::optional<std::string> getShipUnlockHint(const std::string& shipName) const;
    std::optional<std::string> getSuitUnlockMode(const std::string& suitName) const;
    bool unlockSuit(const std::string& suitName);
    bool unlockShip(const std::string& shipName);
    void unlockAllShips();
    bool isNewSuits() const { return !gear.suits().fresh.empty(); }
    bool isNewShips() const { return !gear.ships().fresh.empty(); }
    bool isSuitNew(const std::string& suitName) const;
    bool isShipNew(const std::string& shipName) const;
    void clearNewSuitStatus();
    void clearNewShipStatus();
    std::int32_t activeAttPerkBonus() const;
    std::int32_t activeDefPerkBonus() const;
    std::int32_t activeAirPerkBonus() const;

    // --- Upgrades ---
    std::int32_t airUpgradeLevel() const { return gear.level(0); }
    std::int32_t gunUpgradeLevel() const { return gear.level(1); }
    std::int32_t drillUpgradeLevel() const { return gear.level(2); }
    std::int32_t getUpgradeCost(const std::string& type) const;
    bool canAffordUpgrade(const std::string& type) const;
    bool isAffordableUpgrade() const;
    // An awarded level is paid like a bought one and refused like one for lack of coins.
    bool buyUpgrade(const std::string& type, std::int32_t upgradeLevel, bool isAwarded = false);

    // --- Collections ---
    bool addItemToCollection(const std::string& itemName);
    bool isItemInCollection(const std::string& itemName) const;
    void unlockAllCollections();
    bool isCollectionStarted(const std::string& collectionName) const;
    bool isCollectionNew(const std::string& collectionName) const;
    bool isAnyNewCollections() const { return collections.isAnyNewCollections(); }
    void clearNewItemStatus();
    std::int32_t collectionCount() const;
    std::int32_t completeCollectionCount() const;
    std::int32_t uniqueCollectionsFinished() const;
    bool isCollectionCompleted(const std::string& collectionName) const;
    std::int32_t collectionItemTotal(const std::string& collectionName) const;
    std::int32_t collectionItemsOwned(const std::string& collectionName) const;
    std::int32_t getCollectionRating(const std::string& collectionName) const;
    void incrementCollectionRating(const std::string& collectionName);
    void emptyCollection(const std::string& collectionName);
    const std::vector<std::string>& collectedItems() const { return collections.collectedItems(); }
    const std::vector<std::int32_t>& collectionRatings() const {
        return collections.collectionRatings();
    }

    // --- The market ---
    std::optional<std::string> getCollectionBidder(const std::string& collectionName) const;
    void setCollectionBidder(const std::string& collectionName, const std::string& bidderName);
    void clearBidder(const std::string& collectionName);
    std::int32_t getCollectionBidValue(const std::string& collectionName) const;
    void setCollectionBidValue(const std::string& collectionName, std::int32_t bidValue);
    void clearBidValue(const std::string& collectionName);
    std::optional<Date> getCollectionSellTimestamp(const std::string& collectionName) const;
    void setCollectionSellTimestamp(const std::string& collectionName, Date timestamp);
    void clearSellTimestamp(const std::string& collectionName);
    std::int32_t getCollectionBidDuration(const std::string& collectionName) const;
    void setCollectionBidDuration(const std::string& collectionName, std::int32_t bidDuration);
    void clearBidDuration(const std::string& collectionName);

private:
    bool updateSaveFormat();

    InventoryContext context;
    InventoryCoins purse{context};
    InventorySupplies supplies{context, purse};
    InventoryGear gear{context, purse};
    InventoryCollections collections{context};

    bool newProfile = false;
    bool newVersion = false;
};

} // namespace utils
