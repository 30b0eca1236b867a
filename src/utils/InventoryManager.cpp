// The inventory: its load with the save-format upgrade, the starting kit, and the rules of
// coins, experience, consumables, supplies, torpedoes, gear, collections and the market.
#include "utils/InventoryManager.h"

#include "game/data/CollectionsData.h"
#include "game/data/RanksData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/UpgradesData.h"
#include "platform/json/Json.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/AchievementReporter.h"
#include "utils/DiveLink.h"
#include "utils/HintStepReporter.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "utils/StatsReporter.h"
#include "utils/TutorialManager.h"

#include <algorithm>
#include <limits>

namespace utils {

namespace {

const std::string REWARD_SUPER_AWESOME = "SuperAwesome";

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string text(std::int32_t value) {
    return std::to_string(value);
}

// A saved list of names: texts only, each once.
std::vector<std::string> uniqueTexts(const std::optional<std::vector<std::string>>& list) {
    std::vector<std::string> out;
    if (list) {
        for (const std::string& name : *list) {
            if (!contains(out, name)) {
                out.push_back(name);
            }
        }
    }
    return out;
}

nlohmann::json textList(const std::vector<std::string>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const std::string& name : list) {
        out.push_back(name);
    }
    return out;
}

// A number of a saved record (a bid value or lifetime) as a 32-bit count; none when the entry
// is null, of another kind or out of range.
std::optional<std::int32_t> recordCount(const nlohmann::json& value, const std::string& key) {
    if (value.is_null()) {
        return std::nullopt;
    }
    std::optional<std::int32_t> count;
    if (value.is_number()) {
        count = SavedValue::toInt(SavedValue::numberText(value.get<double>()));
    } else if (value.is_string()) {
        count = SavedValue::toInt(value.get<std::string>());
    }
    if (!count) {
        platform::trace("Saved record value unreadable:", key);
    }
    return count;
}

} // namespace

InventoryManager::InventoryManager(SaveProxy& proxy, const InventoryTables& contentTables)
    : saveState(proxy), tables(contentTables) {
    init();
}

// ---------------------------------------------------------------------------------------------
// Load and save format

void InventoryManager::loadScalar(const std::string& key, std::int32_t& target,
                                  std::int32_t fallback, std::int32_t minimum) {
    if (!saveState.hasValue(key)) {
        target = fallback;
        saveState.setValue(key, text(fallback));
        return;
    }
    std::optional<std::int32_t> value = saveState.getInt(key);
    if (!value || *value < minimum) {
        // Present but unreadable (an imported payload we cannot trust): the default, and the
        // key is left for the next change to overwrite.
        platform::trace("Saved value unusable, using its default:", key);
        target = fallback;
        return;
    }
    target = *value;
}

void InventoryManager::loadGear(bool ship) {
    Gear& g = gear(ship);
    g.owned = uniqueTexts(saveState.getTextList(ship ? KEY_SHIPS_UNLOCKED : KEY_SUITS_UNLOCKED));
    g.fresh = uniqueTexts(
        saveState.getTextList(ship ? KEY_RECENT_SHIPS_UNLOCKED : KEY_RECENT_SUITS_UNLOCKED));
    g.equipped = saveState.getValue(ship ? KEY_EQUIPPED_SHIP : KEY_EQUIPPED_SUIT);
    if (ship) {
        shipPerk.reset();
        if (g.equipped) {
            if (const game::DataRecord* record = gearRecord(true, *g.equipped)) {
                shipPerk = record->text("perkName");
            }
        }
    }
}

void InventoryManager::loadCollections() {
    items = uniqueTexts(saveState.getTextList(KEY_COLLECTED_ITEMS));
    collectionsStarted.clear();
    if (tables.collections) {
        for (const std::string& item : items) {
            if (const game::CollectionRecord* record =
                    tables.collections->getParamsByItemName(item)) {
                markCollectionStarted(record->text("iconName"));
            }
        }
    }
    ratings.clear();
    if (std::optional<nlohmann::json> list = saveState.retrieveArray(KEY_COLLECTION_RATINGS)) {
        for (const nlohmann::json& value : *list) {
            std::optional<std::int32_t> rating = recordCount(value, KEY_COLLECTION_RATINGS);
            if (!rating || *rating < 0 || *rating > MAX_COLLECTION_RATING) {
                if (rating) {
                    platform::trace("Saved value unusable, using its default:",
                                    KEY_COLLECTION_RATINGS);
                }
                rating = 0;
            }
            ratings.push_back(*rating);
        }
    }
    if (tables.collections) {
        for (size_t i = 0; i < ratings.size(); ++i) {
            if (ratings[i] > 0) {
                const game::CollectionRecord* record =
                    tables.collections->getParamsById(static_cast<std::int32_t>(i + 1));
                if (record) {
                    markCollectionStarted(record->text("iconName"));
                }
            }
        }
    }
    newCollections = uniqueTexts(saveState.getTextList(KEY_NEW_COLLECTIONS));
    loadMarket();
}

void InventoryManager::loadMarket() {
    bidders.clear();
    bidValues.clear();
    sellTimestamps.clear();
    bidDurations.clear();
    auto each = [&](const std::string& key, auto&& take) {
        if (std::optional<nlohmann::json> record = saveState.retrieveObject(key)) {
            for (const auto& [name, value] : record->items()) {
                take(name, value);
            }
        }
    };
    each(KEY_COLLECTION_BIDDERS, [&](const std::string& name, const nlohmann::json& value) {
        if (value.is_string()) {
            bidders[name] = value.get<std::string>();
        } else {
            if (!value.is_null()) {
                platform::trace("Saved record value unreadable:", KEY_COLLECTION_BIDDERS);
            }
            bidders[name] = std::nullopt;
        }
    });
    each(KEY_COLLECTION_BID_VALUES, [&](const std::string& name, const nlohmann::json& value) {
        bidValues[name] = recordCount(value, KEY_COLLECTION_BID_VALUES);
    });
    each(KEY_COLLECTION_SELL_TIMESTAMPS, [&](const std::string& name, const nlohmann::json& value) {
        sellTimestamps[name] = platform::dateFromJson(value);
    });
    each(KEY_COLLECTION_BID_DURATIONS, [&](const std::string& name, const nlohmann::json& value) {
        bidDurations[name] = recordCount(value, KEY_COLLECTION_BID_DURATIONS);
    });
}

void InventoryManager::init() {
    newProfile = false;
    if (!saveState.hasValue(KEY_COIN_TOTAL)) {
        newProfile = true;
    }
    loadScalar(KEY_COIN_TOTAL, coins, 0, std::numeric_limits<std::int32_t>::min());
    loadScalar(KEY_XP_TOTAL, xp, 0, 0);
    loadScalar(KEY_CURRENT_RANK, currentRank, 1, 1);
    if (tables.ranks && tables.ranks->count > 0 && currentRank > tables.ranks->count) {
        platform::trace("Saved rank beyond the ranks table:", currentRank);
        currentRank = tables.ranks->count;
    }
    for (int c = 0; c < CONSUMABLES; ++c) {
        loadScalar(consumableKey(static_cast<Consumable>(c)), consumables[c], 0, 0);
    }

    loadGear(false);
    loadGear(true);
    loadCollections();

    const std::string* levelKeys[] = {&KEY_AIR_UPGRADE_LEVEL, &KEY_GUN_UPGRADE_LEVEL,
                                      &KEY_DRILL_UPGRADE_LEVEL};
    const std::string* torpedoKeys[] = {&KEY_EMERGENCY_AIR, &KEY_EMERGENCY_ATT, &KEY_EMERGENCY_DEF};
    for (int i = 0; i < 3; ++i) {
        // Missing ones are 0 and are not stored.
        std::optional<std::int32_t> level = saveState.getInt(*levelKeys[i]);
        levels[i] = level && *level >= 0 ? *level : 0;
        std::optional<std::int32_t> torpedo = saveState.getInt(*torpedoKeys[i]);
        torpedoes[i] = torpedo && *torpedo >= 0 ? *torpedo : 0;
    }

    newVersion = updateSaveFormat();
    unlockShip(INITIAL_SHIP_PARTY);
}

bool InventoryManager::updateSaveFormat() {
    std::optional<double> version;
    if (std::optional<std::string> stored = saveState.getValue(KEY_SAVE_FORMAT_VERSION)) {
        version = SavedValue::parseNumber(*stored);
    }
    if (version && *version == 0) {
        version.reset();
    }
    bool raise = false;
    if (!version) {
        // Before versions existed the missions and achievements were kept differently: start
        // them again.
        for (const std::string& key : PRE_VERSION_CLEARED_KEYS) {
            saveState.setValue(key, std::nullopt, false);
        }
        ratingFix();
        raise = true;
    } else if (*version == 1) {
        ratingFix();
        raise = true;
    } else if (*version == 2.5) {
        platform::trace("Up to date");
    } else {
        platform::trace("Unrecognised save format:", SavedValue::numberText(*version));
        raise = true;
    }
    saveState.setValue(KEY_SAVE_FORMAT_VERSION, SAVE_VERSION, false);
    return raise;
}

void InventoryManager::ratingFix() {
    // Older saves completed collections without a star.
    if (!tables.collections) {
        return;
    }
    for (std::int32_t id = static_cast<std::int32_t>(tables.collections->lookUp.size()) - 1;
         id >= 1; --id) {
        const game::CollectionRecord* record = tables.collections->getParamsById(id);
        if (!record) {
            continue;
        }
        std::string name = record->text("iconName");
        if (isCollectionCompleted(name) && getCollectionRating(name) < 1) {
            incrementCollectionRating(name);
        }
    }
}

bool InventoryManager::isShowNewVersion() {
    bool show = newVersion;
    newVersion = false;
    return show;
}

void InventoryManager::initialSetUp(std::int32_t coinCount) {
    if (newProfile) {
        addCoins(coinCount < 0 ? INITIAL_COINS : coinCount, false);
        buySuit(INITIAL_SUIT_PANTS, true);
        buySuit(INITIAL_SUIT_SHIPWRECKED, true);
        equipSuit(INITIAL_SUIT_PANTS);
        buyShip(INITIAL_SHIP_WAVE, true);
        buyShip(INITIAL_SHIP_WOOD, true);
        equipShip(INITIAL_SHIP_WAVE);
        buyUpgrade(UPGRADE_TYPE_AIR, 1, true);
        buyUpgrade(UPGRADE_TYPE_GUN, 1, true);
        buyUpgrade(UPGRADE_TYPE_DRILL, 1, true);
        // Awards the coins did not cover (a reset with few coins noted) and tables without the
        // kit's records must still leave a playable profile: what is missing comes free.
        ensurePlayable();
    }
    unlockSuit(INITIAL_SUIT_ANDROIDBOT);
}

void InventoryManager::ensurePlayable() {
    auto wear = [&](bool ship, const std::string& fallback) {
        Gear& g = gear(ship);
        if (g.equipped && contains(g.owned, *g.equipped)) {
            return;
        }
        if (!contains(g.owned, fallback)) {
            g.owned.push_back(fallback);
            storeGearList(ship, false);
        }
        if (ship) {
            equipShip(fallback);
        } else {
            equipSuit(fallback);
        }
    };
    wear(false, INITIAL_SUIT_PANTS);
    wear(true, INITIAL_SHIP_WAVE);
    bool raised = false;
    for (int i = 0; i < 3; ++i) {
        if (levels[i] < 1) {
            levels[i] = 1;
            storeLevel(i);
            raised = true;
        }
    }
    if (raised) {
        saveState.forceUpdate();
    }
}

void InventoryManager::purgeAchievements() {
    if (suitsOwnedCount() >= AchievementManager::SUIT_UNLOCK_COUNT) {
        completeAchievement(AchievementManager::LINK_LOOK_AT_ME);
    }
    if (shipsOwnedCount() >= AchievementManager::SHIP_UNLOCK_COUNT) {
        completeAchievement(AchievementManager::LINK_FULL_BOAT);
    }
    checkForEverythingPurchased();
}

// ---------------------------------------------------------------------------------------------
// Reports to the other services

void InventoryManager::completeAchievement(const std::string& linkName) {
    setAchievementPercent(linkName, 100);
}

void InventoryManager::setAchievementPercent(const std::string& linkName, double percent) {
    // Before the achievement service exists (during the first load) completions are skipped;
    // purgeAchievements catches them up.
    if (!achievements) {
        return;
    }
    achievements->setAchievementProgress(achievements->getIdByName(linkName), percent);
}

void InventoryManager::reportSpent(std::int32_t amount) {
    if (stats) {
        stats->reportCoinsSpent(amount);
    }
}

// ---------------------------------------------------------------------------------------------
// Coins, experience, rank

std::int32_t InventoryManager::addCoins(std::int64_t coinAmount, bool allowCache) {
    coins = SavedValue::add(coins, coinAmount);
    saveState.setValue(KEY_COIN_TOTAL, text(coins), allowCache);
    if (coins >= AchievementManager::COIN_OWN_AMOUNT && achievements) {
        int id = achievements->getIdByName(AchievementManager::LINK_NET_PROFITS);
        if (achievements->getAchievementProgress(id) < 100) {
            achievements->setAchievementProgress(id, 100);
        }
    }
    return coins;
}

bool InventoryManager::addXp(std::int64_t xpAmount) {
    xp = SavedValue::add(xp, xpAmount);
    saveState.setValue(KEY_XP_TOTAL, text(xp));
    std::int32_t rankCount = tables.ranks ? tables.ranks->count : 0;
    if (!tables.ranks) {
        return false;
    }
    if (currentRank >= rankCount) {
        platform::trace("Max rank");
        return false;
    }
    const game::DataRecord* next = tables.ranks->getParamsById(currentRank + 1);
    if (!next || xp < next->integer("xpRequired")) {
        return false;
    }
    ++currentRank;
    saveState.setValue(KEY_CURRENT_RANK, text(currentRank), false);
    return true;
}

std::optional<std::string> InventoryManager::rankName() const {
    if (!tables.ranks) {
        return std::nullopt;
    }
    const game::DataRecord* record = tables.ranks->getParamsById(currentRank);
    if (!record || !record->find("name")) {
        return std::nullopt;
    }
    return *record->find("name");
}

// ---------------------------------------------------------------------------------------------
// Consumables

const std::string& InventoryManager::consumableKey(Consumable consumable) {
    switch (consumable) {
    case KEY:
        return KEY_KEYS_TOTAL;
    case AIR_BOOST:
        return KEY_AIR_BOOST_TOTAL;
    case ATTACK_BUFF:
        return KEY_ATT_BUFF_TOTAL;
    case DEFENCE_BUFF:
        return KEY_DEF_BUFF_TOTAL;
    case SUPER_BOOST:
        return KEY_SUPER_BOOSTS_TOTAL;
    default:
        return KEY_TURBO_BOOSTS_TOTAL;
    }
}

void InventoryManager::storeConsumable(Consumable consumable, bool allowCache) {
    saveState.setValue(consumableKey(consumable), text(consumables[consumable]), allowCache);
}

void InventoryManager::addConsumable(Consumable consumable) {
    consumables[consumable] = SavedValue::add(consumables[consumable], 1);
    storeConsumable(consumable, false);
}

bool InventoryManager::useConsumable(Consumable consumable) {
    if (consumables[consumable] < 1) {
        return false;
    }
    --consumables[consumable];
    // A key is spent at a chest and written at once; the boosts may wait for the next write.
    storeConsumable(consumable, consumable != KEY);
    return true;
}

void InventoryManager::addKey() {
    addConsumable(KEY);
}
void InventoryManager::addAirBoost() {
    addConsumable(AIR_BOOST);
}
void InventoryManager::addAttackBuff() {
    addConsumable(ATTACK_BUFF);
}
void InventoryManager::addDefenceBuff() {
    addConsumable(DEFENCE_BUFF);
}
void InventoryManager::addSuperBoost() {
    addConsumable(SUPER_BOOST);
}
void InventoryManager::addTurboBoost() {
    addConsumable(TURBO_BOOST);
}
bool InventoryManager::useKey() {
    return useConsumable(KEY);
}
bool InventoryManager::useAirBoost() {
    return useConsumable(AIR_BOOST);
}
bool InventoryManager::useAttackBuff() {
    return useConsumable(ATTACK_BUFF);
}
bool InventoryManager::useDefenceBuff() {
    return useConsumable(DEFENCE_BUFF);
}
bool InventoryManager::useSuperBoost() {
    return useConsumable(SUPER_BOOST);
}
bool InventoryManager::useTurboBoost() {
    return useConsumable(TURBO_BOOST);
}

// ---------------------------------------------------------------------------------------------
// Supplies

std::optional<InventoryManager::SupplyType> InventoryManager::supplyType(const std::string& type) {
    static const std::pair<const std::string*, Consumable> singles[] = {
        {&SUPPLY_TYPE_AIR_BOOST, AIR_BOOST},       {&SUPPLY_TYPE_ATTACK_BUFF, ATTACK_BUFF},
        {&SUPPLY_TYPE_DEFENCE_BUFF, DEFENCE_BUFF}, {&SUPPLY_TYPE_KEY, KEY},
        {&SUPPLY_TYPE_SUPER_BOOST, SUPER_BOOST},   {&SUPPLY_TYPE_TURBO_BOOST, TURBO_BOOST}};
    for (const auto& [name, consumable] : singles) {
        if (type == *name) {
            return SupplyType{consumable, SupplyForm::SINGLE};
        }
        if (type == *name + "Value") {
            return SupplyType{consumable, SupplyForm::VALUE_PACK};
        }
        if (type == *name + "Max") {
            return SupplyType{consumable, SupplyForm::FILL};
        }
    }
    return std::nullopt;
}

std::int32_t InventoryManager::getSupplyCost(const std::string& type) const {
    if (!tables.supplies) {
        return -1;
    }
    const game::DataRecord* record = tables.supplies->getParamsByIconName(type);
    return record ? record->integer("cost") : -1;
}

bool InventoryManager::canAffordSupply(const std::string& type) const {
    if (!tables.supplies || !tables.supplies->getParamsByIconName(type)) {
        return false;
    }
    return coins >= getSupplyCost(type);
}

bool InventoryManager::isRoomForSupply(const std::string& type) const {
    std::optional<SupplyType> supply = supplyType(type);
    if (!supply) {
        return false;
    }
    // Counts may sit at the 32-bit limit (loot adds without a cap): compare in 64 bits.
    std::int64_t count = consumables[supply->consumable];
    switch (supply->form) {
    case SupplyForm::SINGLE:
        return count < MAX_SUPPLY_COUNT;
    case SupplyForm::VALUE_PACK:
        return count + VALUE_PACK_COUNT <= MAX_SUPPLY_COUNT;
    default:
        return count * 2 < MAX_SUPPLY_COUNT; // below 4.5: 4 has room, 5 has none
    }
}

std::int32_t InventoryManager::getSupplyCount(const std::string& type) const {
    std::optional<SupplyType> supply = supplyType(type);
    if (!supply || supply->form == SupplyForm::FILL) {
        return 0;
    }
    return consumables[supply->consumable];
}

void InventoryManager::maxOutSupply(const std::string& type) {
    std::optional<SupplyType> supply = supplyType(type);
    if (!supply || supply->form == SupplyForm::FILL) {
        return;
    }
    consumables[supply->consumable] = MAX_SUPPLY_COUNT;
    storeConsumable(supply->consumable, false);
}

bool InventoryManager::buySupply(const std::string& type) {
    if (!tables.supplies) {
        platform::trace("Supplies XML was not avaiable!");
        return false;
    }
    std::optional<SupplyType> supply = supplyType(type);
    if (!supply || supply->form == SupplyForm::FILL || !isRoomForSupply(type)) {
        return false;
    }
    const game::DataRecord* record = tables.supplies->getParamsByIconName(type);
    if (!record) {
        return false;
    }
    std::int32_t cost = record->integer("cost");
    if (coins < cost) {
        return false;
    }
    int units = supply->form == SupplyForm::VALUE_PACK ? VALUE_PACK_COUNT : 1;
    for (int i = 0; i < units; ++i) {
        addConsumable(supply->consumable);
    }
    coins = SavedValue::add(coins, -static_cast<std::int64_t>(cost));
    saveState.setValue(KEY_COIN_TOTAL, text(coins), false);
    reportSpent(cost);
    if (hintSteps) {
        hintSteps->cancelStep(TutorialManager::SUPPLIES, 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Emergency torpedoes: one family of three kinds (air, attack, defence)

namespace {
const std::string TORPEDO_NAMES[] = {"Air Torpedo", "Attack Torpedo", "Defence Torpedo"};
const std::string* torpedoKey(int kind) {
    static const std::string* keys[] = {&InventoryManager::KEY_EMERGENCY_AIR,
                                        &InventoryManager::KEY_EMERGENCY_ATT,
                                        &InventoryManager::KEY_EMERGENCY_DEF};
    return keys[kind];
}
} // namespace

bool InventoryManager::buyEmergency(int kind) {
    if (torpedoes[kind] >= MAX_EMERGENCY_BUYABLE || !tables.supplies) {
        return false;
    }
    const game::DataRecord* record = tables.supplies->getParamsByName(TORPEDO_NAMES[kind]);
    if (!record) {
        return false;
    }
    std::int32_t cost = record->integer("cost");
    if (coins < cost) {
        return false;
    }
    torpedoes[kind] = SavedValue::add(torpedoes[kind], 1);
    coins = SavedValue::add(coins, -static_cast<std::int64_t>(cost));
    saveState.setValue(*torpedoKey(kind), text(torpedoes[kind]));
    saveState.setValue(KEY_COIN_TOTAL, text(coins));
    saveState.forceUpdate();
    reportSpent(cost);
    return true;
}

void InventoryManager::addEmergency(int kind) {
    torpedoes[kind] = SavedValue::add(torpedoes[kind], 1);
    saveState.setValue(*torpedoKey(kind), text(torpedoes[kind]), false);
}

void InventoryManager::removeEmergency(int kind) {
    torpedoes[kind] = std::max(0, torpedoes[kind] - 1);
    saveState.setValue(*torpedoKey(kind), text(torpedoes[kind]), false);
}

bool InventoryManager::launchEmergency(int kind) {
    bool held = torpedoes[kind] > 0;
    torpedoes[kind] = std::max(0, torpedoes[kind] - 1);
    saveState.setValue(*torpedoKey(kind), text(torpedoes[kind]));
    return held;
}

bool InventoryManager::buyEmergencyAir() {
    return buyEmergency(0);
}
bool InventoryManager::buyEmergencyAttBuff() {
    return buyEmergency(1);
}
bool InventoryManager::buyEmergencyDefBuff() {
    return buyEmergency(2);
}
void InventoryManager::addEmergencyAir() {
    addEmergency(0);
}
void InventoryManager::addEmergencyAttBuff() {
    addEmergency(1);
}
void InventoryManager::addEmergencyDefBuff() {
    addEmergency(2);
}
void InventoryManager::removeEmergencyAir() {
    removeEmergency(0);
}
void InventoryManager::removeEmergencyAttBuff() {
    removeEmergency(1);
}
void InventoryManager::removeEmergencyDefBuff() {
    removeEmergency(2);
}
bool InventoryManager::launchEmergencyAirSupply() {
    return launchEmergency(0);
}
bool InventoryManager::launchEmergencyAttBuff() {
    return launchEmergency(1);
}
bool InventoryManager::launchEmergencyDefBuff() {
    return launchEmergency(2);
}

// ---------------------------------------------------------------------------------------------
// Suits and ships

const game::DataRecord* InventoryManager::gearRecord(bool ship, const std::string& name) const {
    if (ship) {
        return tables.ships ? tables.ships->getParamsByIconName(name) : nullptr;
    }
    return tables.suits ? tables.suits->getParamsByIconName(name) : nullptr;
}

void InventoryManager::storeGearList(bool ship, bool fresh) {
    const Gear& g = gear(ship);
    if (fresh) {
        saveState.storeArray(ship ? KEY_RECENT_SHIPS_UNLOCKED : KEY_RECENT_SUITS_UNLOCKED,
                             textList(g.fresh));
    } else {
        saveState.storeArray(ship ? KEY_SHIPS_UNLOCKED : KEY_SUITS_UNLOCKED, textList(g.owned));
    }
}

bool InventoryManager::equipSuit(const std::string& suitName) {
    if (!isSuitAvailable(suitName)) {
        return false;
    }
    suits.equipped = suitName;
    saveState.setValue(KEY_EQUIPPED_SUIT, suitName, false);
    return true;
}

bool InventoryManager::equipShip(const std::string& shipName) {
    if (!isShipAvailable(shipName)) {
        return false;
    }
    ships.equipped = shipName;
    shipPerk.reset();
    if (const game::DataRecord* record = gearRecord(true, shipName)) {
        shipPerk = record->text("perkName");
    }
    saveState.setValue(KEY_EQUIPPED_SHIP, shipName, false);
    return true;
}

bool InventoryManager::isSuitAvailable(const std::string& suitName) const {
    return contains(suits.owned, suitName);
}

bool InventoryManager::isShipAvailable(const std::string& shipName) const {
    return contains(ships.owned, shipName);
}

std::int32_t InventoryManager::getSuitCost(const std::string& suitName) const {
    const game::DataRecord* record = gearRecord(false, suitName);
    return record ? record->integer("cost") : -1;
}

std::int32_t InventoryManager::getShipCost(const std::string& shipName) const {
    const game::DataRecord* record = gearRecord(true, shipName);
    return record ? record->integer("cost") : -1;
}

bool InventoryManager::canAffordSuit(const std::string& suitName) const {
    const game::DataRecord* record = gearRecord(false, suitName);
    if (!record || isSuitAvailable(suitName) || isSuitLocked(suitName)) {
        return false;
    }
    return coins >= record->integer("cost");
}

bool InventoryManager::canAffordShip(const std::string& shipName) const {
    const game::DataRecord* record = gearRecord(true, shipName);
    if (!record || isShipAvailable(shipName) || isShipLocked(shipName)) {
        return false;
    }
    return coins >= record->integer("cost");
}

bool InventoryManager::isGearLocked(bool ship, const std::string& name) const {
    if (contains(gear(ship).owned, name)) {
        return false;
    }
    const game::DataRecord* record = gearRecord(ship, name);
    if (!record) {
        if (ship) {
            platform::trace("Ship", name, "was not avaiable!");
        } else {
            platform::trace("Suit", name, "was not found!");
        }
        return false;
    }
    return record->isTrue("locked");
}

bool InventoryManager::isSuitLocked(const std::string& suitName) const {
    return isGearLocked(false, suitName);
}

bool InventoryManager::isShipLocked(const std::string& shipName) const {
    return isGearLocked(true, shipName);
}

bool InventoryManager::buyGear(bool ship, const std::string& name, bool isAwarded) {
    Gear& g = gear(ship);
    if (contains(g.owned, name) || isGearLocked(ship, name)) {
        return false;
    }
    const game::DataRecord* record = gearRecord(ship, name);
    if (!record) {
        platform::trace(ship ? "Ship" : "Suit", name, "was not found!");
        return false;
    }
    std::int32_t cost = record->integer("cost");
    // An award is given free, but only when the coins held would cover it.
    if (coins < cost) {
        return false;
    }
    g.owned.push_back(name);
    storeGearList(ship, false);
    if (!isAwarded) {
        coins = SavedValue::add(coins, -static_cast<std::int64_t>(cost));
        saveState.setValue(KEY_COIN_TOTAL, text(coins), false);
        reportSpent(cost);
        completeAchievement(ship ? AchievementManager::LINK_BIGGER_BOAT
                                 : AchievementManager::LINK_FANCY_PANTS);
    }
    checkForEverythingPurchased();
    return true;
}

bool InventoryManager::buySuit(const std::string& suitName, bool isAwarded) {
    return buyGear(false, suitName, isAwarded);
}

bool InventoryManager::buyShip(const std::string& shipName, bool isAwarded) {
    return buyGear(true, shipName, isAwarded);
}

std::optional<std::string> InventoryManager::getSuitUnlockHint(const std::string& suitName) const {
    const game::DataRecord* record = gearRecord(false, suitName);
    if (!record) {
        platform::trace("Suit", suitName, "was not found!");
        return std::nullopt;
    }
    const std::string* hint = record->find("unlockHint");
    return hint ? std::optional<std::string>(*hint) : std::nullopt;
}

std::optional<std::string> InventoryManager::getShipUnlockHint(const std::string& shipName) const {
    const game::DataRecord* record = gearRecord(true, shipName);
    if (!record) {
        platform::trace("Ship", shipName, "was not avaiable!");
        return std::nullopt;
    }
    const std::string* hint = record->find("unlockHint");
    return hint ? std::optional<std::string>(*hint) : std::nullopt;
}

std::optional<std::string> InventoryManager::getSuitUnlockMode(const std::string& suitName) const {
    const game::DataRecord* record = gearRecord(false, suitName);
    if (!record) {
        platform::trace("Suit", suitName, "was not found!");
        return std::nullopt;
    }
    const std::string* mode = record->find("unlockMode");
    return mode ? std::optional<std::string>(*mode) : std::nullopt;
}

bool InventoryManager::unlockGear(bool ship, const std::string& name) {
    Gear& g = gear(ship);
    if (contains(g.owned, name)) {
        return false;
    }
    g.owned.push_back(name);
    storeGearList(ship, false);
    if (!contains(g.fresh, name)) {
        g.fresh.push_back(name);
    }
    storeGearList(ship, true);
    if (ship ? shipsOwnedCount() >= AchievementManager::SHIP_UNLOCK_COUNT
             : suitsOwnedCount() >= AchievementManager::SUIT_UNLOCK_COUNT) {
        completeAchievement(ship ? AchievementManager::LINK_FULL_BOAT
                                 : AchievementManager::LINK_LOOK_AT_ME);
    }
    return true;
}

bool InventoryManager::unlockSuit(const std::string& suitName) {
    return unlockGear(false, suitName);
}

bool InventoryManager::unlockShip(const std::string& shipName) {
    return unlockGear(true, shipName);
}

void InventoryManager::unlockAllShips() {
    if (!tables.ships) {
        return;
    }
    for (size_t id = 1; id < tables.ships->lookUp.size(); ++id) {
        if (const game::DataRecord* record = tables.ships->lookUp[id].get()) {
            unlockShip(record->text("iconName"));
        }
    }
}

bool InventoryManager::isSuitNew(const std::string& suitName) const {
    return contains(suits.fresh, suitName);
}

bool InventoryManager::isShipNew(const std::string& shipName) const {
    return contains(ships.fresh, shipName);
}

void InventoryManager::clearNewSuitStatus() {
    suits.fresh.clear();
    storeGearList(false, true);
}

void InventoryManager::clearNewShipStatus() {
    ships.fresh.clear();
    storeGearList(true, true);
}

std::int32_t InventoryManager::suitBonus(const std::string& field) const {
    if (!suits.equipped) {
        return 0;
    }
    const game::DataRecord* record = gearRecord(false, *suits.equipped);
    return record ? record->integer(field) : 0;
}

std::int32_t InventoryManager::activeAttPerkBonus() const {
    return suitBonus("att");
}
std::int32_t InventoryManager::activeDefPerkBonus() const {
    return suitBonus("def");
}
std::int32_t InventoryManager::activeAirPerkBonus() const {
    return suitBonus("air");
}

void InventoryManager::checkForEverythingPurchased() {
    for (std::int32_t level : levels) {
        if (level < MAX_UPGRADE_LEVEL) {
            return;
        }
    }
    auto allOwned = [&](const auto* table, bool ship) {
        if (!table) {
            return true;
        }
        for (size_t id = 1; id < table->lookUp.size(); ++id) {
            const game::DataRecord* record = table->lookUp[id].get();
            if (record && record->text("locked") == "false" &&
                !contains(gear(ship).owned, record->text("iconName"))) {
                return false;
            }
        }
        return true;
    };
    if (!allOwned(tables.suits, false) || !allOwned(tables.ships, true)) {
        return;
    }
    completeAchievement(AchievementManager::LINK_SHOPAHOLIC);
}

// ---------------------------------------------------------------------------------------------
// Upgrades

int InventoryManager::upgradeIndex(const std::string& type) {
    if (type == UPGRADE_TYPE_AIR) {
        return 0;
    }
    if (type == UPGRADE_TYPE_GUN) {
        return 1;
    }
    if (type == UPGRADE_TYPE_DRILL) {
        return 2;
    }
    return -1;
}

void InventoryManager::storeLevel(int index) {
    const std::string* keys[] = {&KEY_AIR_UPGRADE_LEVEL, &KEY_GUN_UPGRADE_LEVEL,
                                 &KEY_DRILL_UPGRADE_LEVEL};
    saveState.setValue(*keys[index], text(levels[index]));
}

std::int32_t InventoryManager::getUpgradeCost(const std::string& type) const {
    int index = upgradeIndex(type);
    if (index < 0) {
        platform::trace("Unknown upgrade type", type);
        return -1;
    }
    if (!tables.upgrades) {
        return -1;
    }
    const game::DataRecord* record =
        tables.upgrades->getParamsByTypeAndLevel(type, SavedValue::add(levels[index], 1));
    return record ? record->integer("cost") : -1;
}

bool InventoryManager::canAffordUpgrade(const std::string& type) const {
    int index = upgradeIndex(type);
    if (index < 0) {
        platform::trace("Unknown upgrade type", type);
        return false;
    }
    if (!tables.upgrades) {
        return false;
    }
    const game::DataRecord* record =
        tables.upgrades->getParamsByTypeAndLevel(type, SavedValue::add(levels[index], 1));
    return record && record->integer("cost") <= coins;
}

bool InventoryManager::isAffordableUpgrade() const {
    return canAffordUpgrade(UPGRADE_TYPE_AIR) || canAffordUpgrade(UPGRADE_TYPE_DRILL) ||
           canAffordUpgrade(UPGRADE_TYPE_GUN);
}

bool InventoryManager::buyUpgrade(const std::string& type, std::int32_t upgradeLevel,
                                  bool isAwarded) {
    if (!tables.upgrades) {
        platform::trace("Upgrades XML was not available!");
        return false;
    }
    int index = upgradeIndex(type);
    if (index < 0 || levels[index] >= upgradeLevel) {
        return false;
    }
    const game::DataRecord* record = tables.upgrades->getParamsByTypeAndLevel(type, upgradeLevel);
    if (!record) {
        return false;
    }
    std::int32_t cost = record->integer("cost");
    // An awarded level is paid like a bought one, so it too waits for the coins.
    if (coins < cost) {
        return false;
    }
    levels[index] = upgradeLevel;
    coins = SavedValue::add(coins, -static_cast<std::int64_t>(cost));
    storeLevel(index);
    saveState.setValue(KEY_COIN_TOTAL, text(coins));
    saveState.forceUpdate();
    reportSpent(cost);
    if (upgradeLevel >= MAX_UPGRADE_LEVEL) {
        completeAchievement(AchievementManager::LINK_TECHNOMANIAC);
    }
    if (!isAwarded) {
        completeAchievement(AchievementManager::LINK_NEW_TOY);
    }
    checkForEverythingPurchased();
    if (hintSteps) {
        hintSteps->cancelStep(TutorialManager::UPGRADES, 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Collections

const game::CollectionRecord*
InventoryManager::collectionRecord(const std::string& collectionName) const {
    return tables.collections ? tables.collections->getParamsByCollectionIconName(collectionName)
                              : nullptr;
}

void InventoryManager::storeItems() {
    saveState.storeArray(KEY_COLLECTED_ITEMS, textList(items));
}

void InventoryManager::storeRatings() {
    nlohmann::json list = nlohmann::json::array();
    for (std::int32_t rating : ratings) {
        list.push_back(rating);
    }
    saveState.storeArray(KEY_COLLECTION_RATINGS, std::move(list));
}

void InventoryManager::markCollectionStarted(const std::string& collectionName) {
    if (!contains(collectionsStarted, collectionName)) {
        collectionsStarted.push_back(collectionName);
    }
}

void InventoryManager::markCollectionNew(const std::string& collectionName) {
    if (!contains(newCollections, collectionName)) {
        newCollections.push_back(collectionName);
        saveState.storeArray(KEY_NEW_COLLECTIONS, textList(newCollections));
    }
}

bool InventoryManager::isItemInCollection(const std::string& itemName) const {
    return contains(items, itemName);
}

bool InventoryManager::addItemToCollection(const std::string& itemName) {
    if (isItemInCollection(itemName)) {
        return false;
    }
    if (!tables.collections) {
        platform::trace("Collections was not avaiable!");
        return false;
    }
    const game::CollectionRecord* record = tables.collections->getParamsByItemName(itemName);
    if (!record) {
        platform::trace("Item", itemName, "was not part of a known collection");
        return false;
    }
    const std::string collection = record->text("iconName");
    bool allFinishedBefore = uniqueCollectionsFinished() >= collectionCount();

    items.push_back(itemName);
    storeItems();
    markCollectionStarted(collection);
    markCollectionNew(collection);

    bool diveRunning = dive && dive->isDiveRunning();
    if (isCollectionCompleted(collection)) {
        if (diveRunning) {
            dive->pauseDive();
            dive->showCollectionPopUp(collection);
            dive->giveReward(record->text("reward"));
        }
        incrementCollectionRating(collection);
    }
    std::int32_t finished = uniqueCollectionsFinished();
    if (finished >= 1) {
        completeAchievement(AchievementManager::LINK_BELONGS_IN_A_MUSEUM);
    }
    if (!allFinishedBefore && finished >= collectionCount() && diveRunning) {
        dive->pauseDive();
        dive->showAllCollectionsCompletePopUp();
        dive->giveReward(REWARD_SUPER_AWESOME);
    }
    setAchievementPercent(AchievementManager::LINK_COLLECTOMANIAC,
                          finished * 100.0 / AchievementManager::COLLECTION_COMPLETE_COUNT);
    return true;
}

void InventoryManager::unlockAllCollections() {
    if (!tables.collections) {
        return;
    }
    for (size_t id = 1; id < tables.collections->lookUp.size(); ++id) {
        if (const game::CollectionRecord* record = tables.collections->lookUp[id].get()) {
            for (const game::TextMap& item : record->items) {
                auto it = item.find("iconName");
                if (it != item.end()) {
                    addItemToCollection(it->second);
                }
            }
        }
    }
}

bool InventoryManager::isCollectionStarted(const std::string& collectionName) const {
    return contains(collectionsStarted, collectionName);
}

bool InventoryManager::isCollectionNew(const std::string& collectionName) const {
    return contains(newCollections, collectionName);
}

void InventoryManager::clearNewItemStatus() {
    newCollections.clear();
    saveState.storeArray(KEY_NEW_COLLECTIONS, nlohmann::json::array());
}

std::int32_t InventoryManager::collectionCount() const {
    if (!tables.collections) {
        platform::trace("Collections was not avaiable!");
        return -1;
    }
    return tables.collections->count;
}

std::int32_t InventoryManager::completeCollectionCount() const {
    if (!tables.collections) {
        platform::trace("Collections was not avaiable!");
        return -1;
    }
    std::int32_t complete = 0;
    for (std::int32_t id = tables.collections->count; id >= 1; --id) {
        const game::CollectionRecord* record = tables.collections->getParamsById(id);
        if (record && isCollectionCompleted(record->text("iconName"))) {
            ++complete;
        }
    }
    return complete;
}

std::int32_t InventoryManager::uniqueCollectionsFinished() const {
    if (!tables.collections) {
        platform::trace("Collections was not avaiable!");
        return -1;
    }
    std::int32_t finished = 0;
    for (std::int32_t id = tables.collections->count; id >= 1; --id) {
        const game::CollectionRecord* record = tables.collections->getParamsById(id);
        if (record && getCollectionRating(record->text("iconName")) >= 1) {
            ++finished;
        }
    }
    return finished;
}

bool InventoryManager::isCollectionCompleted(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return false;
    }
    for (const game::TextMap& item : record->items) {
        auto it = item.find("iconName");
        if (it == item.end() || !isItemInCollection(it->second)) {
            return false;
        }
    }
    return true;
}

std::int32_t InventoryManager::collectionItemTotal(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    return record ? record->itemCount : 0;
}

std::int32_t InventoryManager::collectionItemsOwned(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return 0;
    }
    std::int32_t owned = 0;
    std::vector<std::string> counted;
    for (const game::TextMap& item : record->items) {
        auto it = item.find("iconName");
        if (it != item.end() && isItemInCollection(it->second) && !contains(counted, it->second)) {
            counted.push_back(it->second);
            ++owned;
        }
    }
    return owned;
}

std::int32_t InventoryManager::getCollectionRating(const std::string& collectionName) const {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return 0;
    }
    std::int32_t id = record->integer("id");
    if (id < 1 || static_cast<size_t>(id) > ratings.size()) {
        return 0;
    }
    return ratings[id - 1];
}

void InventoryManager::incrementCollectionRating(const std::string& collectionName) {
    const game::CollectionRecord* record = collectionRecord(collectionName);
    if (!record) {
        return;
    }
    std::int32_t id = record->integer("id");
    if (id < 1) {
        return;
    }
    if (ratings.size() < static_cast<size_t>(id)) {
        ratings.resize(id, 0);
    }
    ratings[id - 1] = std::min(ratings[id - 1] + 1, MAX_COLLECTION_RATING);
    storeRatings();
    if (ratings[id - 1] == MAX_COLLECTION_RATING) {
        completeAchievement(AchievementManager::LINK_CERTIFIED_RESELLER);
        std::int32_t topRated = 0;
        for (std::int32_t rating : ratings) {
            if (rating == MAX_COLLECTION_RATING) {
                ++topRated;
            }
        }
        setAchievementPercent(AchievementManager::LINK_COLLECTION_COMPLETIONIST,
                              topRated * 100.0 / AchievementManager::MAX_STAR_COLLECTIONS_COUNT);
    }
}

void InventoryManager::emptyCollection(const std::string& collectionName) {
    for (size_t i = items.size(); i-- > 0;) {
        const game::CollectionRecord* record =
            tables.collections ? tables.collections->getParamsByItemName(items[i]) : nullptr;
        if (record && record->text("iconName") == collectionName) {
            items[i] = items.back();
            items.pop_back();
        }
    }
    storeItems();
}

// ---------------------------------------------------------------------------------------------
// The market

void InventoryManager::storeMarket(const std::string& key) {
    nlohmann::json record = nlohmann::json::object();
    if (key == KEY_COLLECTION_BIDDERS) {
        for (const auto& [name, value] : bidders) {
            record[name] = value ? nlohmann::json(*value) : nlohmann::json();
        }
    } else if (key == KEY_COLLECTION_BID_VALUES) {
        for (const auto& [name, value] : bidValues) {
            record[name] = value ? nlohmann::json(*value) : nlohmann::json();
        }
    } else if (key == KEY_COLLECTION_SELL_TIMESTAMPS) {
        for (const auto& [name, value] : sellTimestamps) {
            record[name] = value ? platform::dateToJson(*value) : nlohmann::json();
        }
    } else {
        for (const auto& [name, value] : bidDurations) {
            record[name] = value ? nlohmann::json(*value) : nlohmann::json();
        }
    }
    saveState.storeObject(key, std::move(record));
}

namespace {
// A cleared entry keeps its key with no value; one that never existed is not added.
template <class Map> void clearEntry(Map& map, const std::string& name) {
    auto it = map.find(name);
    if (it != map.end() && it->second) {
        it->second.reset();
    }
}
} // namespace

std::optional<std::string>
InventoryManager::getCollectionBidder(const std::string& collectionName) const {
    auto it = bidders.find(collectionName);
    return it != bidders.end() ? it->second : std::nullopt;
}

void InventoryManager::setCollectionBidder(const std::string& collectionName,
                                           const std::string& bidderName) {
    bidders[collectionName] = bidderName;
    storeMarket(KEY_COLLECTION_BIDDERS);
}

void InventoryManager::clearBidder(const std::string& collectionName) {
    clearEntry(bidders, collectionName);
    storeMarket(KEY_COLLECTION_BIDDERS);
}

std::int32_t InventoryManager::getCollectionBidValue(const std::string& collectionName) const {
    auto it = bidValues.find(collectionName);
    if (it == bidValues.end() || !it->second || *it->second == 0) {
        return -1;
    }
    return *it->second;
}

void InventoryManager::setCollectionBidValue(const std::string& collectionName,
                                             std::int32_t bidValue) {
    bidValues[collectionName] = bidValue;
    storeMarket(KEY_COLLECTION_BID_VALUES);
}

void InventoryManager::clearBidValue(const std::string& collectionName) {
    clearEntry(bidValues, collectionName);
    storeMarket(KEY_COLLECTION_BID_VALUES);
}

std::optional<InventoryManager::Date>
InventoryManager::getCollectionSellTimestamp(const std::string& collectionName) const {
    auto it = sellTimestamps.find(collectionName);
    return it != sellTimestamps.end() ? it->second : std::nullopt;
}

void InventoryManager::setCollectionSellTimestamp(const std::string& collectionName,
                                                  Date timestamp) {
    sellTimestamps[collectionName] = timestamp;
    storeMarket(KEY_COLLECTION_SELL_TIMESTAMPS);
}

void InventoryManager::clearSellTimestamp(const std::string& collectionName) {
    clearEntry(sellTimestamps, collectionName);
    storeMarket(KEY_COLLECTION_SELL_TIMESTAMPS);
}

std::int32_t InventoryManager::getCollectionBidDuration(const std::string& collectionName) const {
    auto it = bidDurations.find(collectionName);
    return it != bidDurations.end() && it->second ? *it->second : 0;
}

void InventoryManager::setCollectionBidDuration(const std::string& collectionName,
                                                std::int32_t bidDuration) {
    bidDurations[collectionName] = bidDuration;
    storeMarket(KEY_COLLECTION_BID_DURATIONS);
}

void InventoryManager::clearBidDuration(const std::string& collectionName) {
    clearEntry(bidDurations, collectionName);
    storeMarket(KEY_COLLECTION_BID_DURATIONS);
}

} // namespace utils
