// Suits, ships and upgrades: purchases and awards (both wait for the coins), free unlocks with
// their "new" mark, equipping, the suit bonuses, and the ownership achievements.
#include "utils/InventoryGear.h"

#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/UpgradesData.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryCoins.h"
#include "utils/InventoryContext.h"
#include "utils/InventoryManager.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "utils/TutorialManager.h"

namespace utils {

namespace {

// These are the addresses of InventoryManager's strings, not copies: a copy made while statics
// initialise could read a string another file has not built yet. The order air, gun, drill is also
// that of levels and of upgradeIndex, so all three must change together.
const std::string* const LEVEL_KEYS[] = {&InventoryManager::KEY_AIR_UPGRADE_LEVEL,
                                         &InventoryManager::KEY_GUN_UPGRADE_LEVEL,
                                         &InventoryManager::KEY_DRILL_UPGRADE_LEVEL};

} // namespace

// ---------------------------------------------------------------------------------------------
// Load, the playable kit, the ownership achievements

void InventoryGear::load() {
    // The flag picks the Gear and its saved keys. uniqueTexts turns a missing list into an empty
    // one and drops repeats, so a saved A, B, A loads as two names and ownedCount can rely on the
    // list's size.
    for (bool ship : {false, true}) {
        Gear& g = gear(ship);
        g.owned = InventoryContext::uniqueTexts(context.saveState.getTextList(
            ship ? InventoryManager::KEY_SHIPS_UNLOCKED : InventoryManager::KEY_SUITS_UNLOCKED));
        g.fresh = InventoryContext::uniqueTexts(
            context.saveState.getTextList(ship ? InventoryManager::KEY_RECENT_SHIPS_UNLOCKED
                                               : InventoryManager::KEY_RECENT_SUITS_UNLOCKED));
        // The equipped name is taken as saved, without asking whether it is owned; ensurePlayable
        // asks that once the lists are loaded.
        g.equipped = context.saveState.getValue(ship ? InventoryManager::KEY_EQUIPPED_SHIP
                                                     : InventoryManager::KEY_EQUIPPED_SUIT);
    }
    // The perk comes from the ship's record in the table, not from the save. It is reset first, so
    // loading with no ship in use, or with one the table lacks, leaves no earlier perk behind.
    shipPerk.reset();
    if (shipGear.equipped) {
        if (const game::DataRecord* ship = record(true, *shipGear.equipped)) {
            shipPerk = ship->text("perkName");
        }
    }
}

void InventoryGear::loadLevels() {
    for (int i = 0; i < 3; ++i) {
        std::optional<std::int32_t> saved = context.saveState.getInt(*LEVEL_KEYS[i]);
        // A missing or negative level becomes 0: a saved 3 stays 3, a saved -2 turns into 0. No
        // upper limit is applied, so later sums must not assume a small number.
        levels[i] = saved && *saved >= 0 ? *saved : 0;
    }
}

// No coins are taken and no achievement is reported. What is given is changed in memory, stored
// and noted for the single trace line at the end; a profile that lacks nothing passes through
// without a write.
void InventoryGear::ensurePlayable(const std::string& suit, const std::string& ship) {
    std::string given;
    auto note = [&given](const std::string& what) { given += given.empty() ? what : ", " + what; };
    auto wear = [&](bool isShip, const std::string& fallback) {
        Gear& g = gear(isShip);
        // Having a name in use is not enough, it must also be in the owned list. A profile that
        // owns other suits but wears none is still given the fallback.
        if (g.equipped && InventoryContext::contains(g.owned, *g.equipped)) {
            return;
        }
        // The fallback has to be in the owned list before equip is called, because equip refuses a
        // name that is not owned.
        if (!InventoryContext::contains(g.owned, fallback)) {
            g.owned.push_back(fallback);
            storeList(isShip, false);
        }
        equip(isShip, fallback);
        note((isShip ? "ship " : "suit ") + fallback);
    };
    wear(false, suit);
    wear(true, ship);
    bool raised = false;
    for (int i = 0; i < 3; ++i) {
        // Only levels below 1 are touched: 0, 2, 0 becomes 1, 2, 1 with two stores, followed by
        // one forceUpdate for both.
        if (levels[i] < 1) {
            levels[i] = 1;
            storeLevel(i);
            note(*LEVEL_KEYS[i] + " 1");
            raised = true;
        }
    }
    if (raised) {
        context.saveState.forceUpdate();
    }
    if (!given.empty()) {
        platform::trace("Profile made playable, given:", given);
    }
}

void InventoryGear::purgeAchievements() {
    // unlock tests these counts only when it adds a name, and a report is dropped while the
    // achievement service is unset, so they are tested afresh here. Calling this again just
    // reports the same 100 percent.
    if (ownedCount(false) >= AchievementManager::SUIT_UNLOCK_COUNT) {
        context.completeAchievement(AchievementManager::LINK_LOOK_AT_ME);
    }
    if (ownedCount(true) >= AchievementManager::SHIP_UNLOCK_COUNT) {
        context.completeAchievement(AchievementManager::LINK_FULL_BOAT);
    }
    checkForEverythingPurchased();
}

// ---------------------------------------------------------------------------------------------
// Suits and ships

const game::DataRecord* InventoryGear::record(bool ship, const std::string& name) const {
    // Null means either that the table is absent or that it has no such icon name; callers cannot
    // tell the two apart. The owned lists hold these same icon names.
    if (ship) {
        return context.tables.ships ? context.tables.ships->getParamsByIconName(name) : nullptr;
    }
    return context.tables.suits ? context.tables.suits->getParamsByIconName(name) : nullptr;
}

void InventoryGear::storeList(bool ship, bool fresh) {
    // The whole list is written each time, so the change in memory must come before this call.
    const Gear& g = gear(ship);
    if (fresh) {
        context.saveState.storeArray(ship ? InventoryManager::KEY_RECENT_SHIPS_UNLOCKED
                                          : InventoryManager::KEY_RECENT_SUITS_UNLOCKED,
                                     InventoryContext::textList(g.fresh));
    } else {
        context.saveState.storeArray(ship ? InventoryManager::KEY_SHIPS_UNLOCKED
                                          : InventoryManager::KEY_SUITS_UNLOCKED,
                                     InventoryContext::textList(g.owned));
    }
}

bool InventoryGear::owns(bool ship, const std::string& name) const {
    return InventoryContext::contains(gear(ship).owned, name);
}

std::int32_t InventoryGear::ownedCount(bool ship) const {
    return static_cast<std::int32_t>(gear(ship).owned.size());
}

// Fails only for a name that is not owned. An owned ship without a record can still be put in use;
// it just has no perk.
bool InventoryGear::equip(bool ship, const std::string& name) {
    if (!owns(ship, name)) {
        return false;
    }
    gear(ship).equipped = name;
    if (ship) {
        // Cleared before the lookup, so a ship without a record does not keep the perk of the one
        // before it.
        shipPerk.reset();
        if (const game::DataRecord* found = record(true, name)) {
            shipPerk = found->text("perkName");
        }
    }
    context.saveState.setValue(ship ? InventoryManager::KEY_EQUIPPED_SHIP
                                    : InventoryManager::KEY_EQUIPPED_SUIT,
                               name, false);
    return true;
}

std::int32_t InventoryGear::cost(bool ship, const std::string& name) const {
    const game::DataRecord* found = record(ship, name);
    // -1 marks an unknown item, which keeps it apart from a real price of 0.
    return found ? found->integer("cost") : -1;
}

bool InventoryGear::canAfford(bool ship, const std::string& name) const {
    const game::DataRecord* found = record(ship, name);
    // The record is tested first, so isLocked is not reached for an unknown name and writes no
    // trace line from here. An item already owned counts as not affordable, whatever the coins.
    if (!found || owns(ship, name) || isLocked(ship, name)) {
        return false;
    }
    return purse.covers(found->integer("cost"));
}

bool InventoryGear::isLocked(bool ship, const std::string& name) const {
    // Ownership overrules the table: an item whose record says locked stops being locked once
    // unlock has put it in the owned list.
    if (owns(ship, name)) {
        return false;
    }
    const game::DataRecord* found = record(ship, name);
    if (!found) {
        if (ship) {
            platform::trace("Ship", name, "was not avaiable!");
        } else {
            platform::trace("Suit", name, "was not found!");
        }
        // An unknown name is reported as not locked, so a false here does not prove that the item
        // exists; buy looks the record up again for that reason.
        return false;
    }
    return found->isTrue("locked");
}

bool InventoryGear::buy(bool ship, const std::string& name, bool isAwarded) {
    if (owns(ship, name) || isLocked(ship, name)) {
        return false;
    }
    const game::DataRecord* found = record(ship, name);
    if (!found) {
        platform::trace(ship ? "Ship" : "Suit", name, "was not found!");
        return false;
    }
    std::int32_t price = found->integer("cost");
    // An award is given free, but only when the coins held would cover it.
    if (!purse.covers(price)) {
        return false;
    }
    // All refusals lie above this line, so a failed call changes neither the list nor the coins.
    gear(ship).owned.push_back(name);
    storeList(ship, false);
    // With a price of 300 and 500 coins, a purchase leaves 200 and an award leaves 500; with 299
    // coins both are refused. An award reports no spending and no purchase achievement.
    if (!isAwarded) {
        purse.take(price);
        purse.storeTotal(false);
        context.reportSpent(price);
        context.completeAchievement(ship ? AchievementManager::LINK_BIGGER_BOAT
                                         : AchievementManager::LINK_FANCY_PANTS);
    }
    // Runs after the name has joined the owned list, as the test must count the new item.
    checkForEverythingPurchased();
    return true;
}

std::optional<std::string> InventoryGear::unlockHint(bool ship, const std::string& name) const {
    const game::DataRecord* found = record(ship, name);
    if (!found) {
        if (ship) {
            platform::trace("Ship", name, "was not avaiable!");
        } else {
            platform::trace("Suit", name, "was not found!");
        }
        return std::nullopt;
    }
    // An empty result has two causes: no record, which is traced, or a record without this field,
    // which is not.
    const std::string* hint = found->find("unlockHint");
    return hint ? std::optional<std::string>(*hint) : std::nullopt;
}

std::optional<std::string> InventoryGear::suitUnlockMode(const std::string& suitName) const {
    const game::DataRecord* found = record(false, suitName);
    if (!found) {
        platform::trace("Suit", suitName, "was not found!");
        return std::nullopt;
    }
    const std::string* mode = found->find("unlockMode");
    return mode ? std::optional<std::string>(*mode) : std::nullopt;
}

// Takes no coins and ignores the locked flag. The name is not looked up in the tables here;
// InventoryManager::unlockSuit does that for suits before calling. A name already owned returns
// false and does not become new again.
bool InventoryGear::unlock(bool ship, const std::string& name) {
    Gear& g = gear(ship);
    if (InventoryContext::contains(g.owned, name)) {
        return false;
    }
    g.owned.push_back(name);
    storeList(ship, false);
    // The new marks are saved separately from the owned list, so a name may already be there; the
    // test keeps it from appearing twice.
    if (!InventoryContext::contains(g.fresh, name)) {
        g.fresh.push_back(name);
    }
    storeList(ship, true);
    if (ship ? ownedCount(true) >= AchievementManager::SHIP_UNLOCK_COUNT
             : ownedCount(false) >= AchievementManager::SUIT_UNLOCK_COUNT) {
        context.completeAchievement(ship ? AchievementManager::LINK_FULL_BOAT
                                         : AchievementManager::LINK_LOOK_AT_ME);
    }
    return true;
}

void InventoryGear::unlockAllShips() {
    const game::ShipsData* ships = context.tables.ships;
    if (!ships) {
        return;
    }
    // Id 0 is passed over and empty slots are skipped. Ships already owned are left as they are by
    // unlock, new mark included.
    for (size_t id = 1; id < ships->lookUp.size(); ++id) {
        if (const game::DataRecord* ship = ships->lookUp[id].get()) {
            unlock(true, ship->text("iconName"));
        }
    }
}

bool InventoryGear::isNew(bool ship, const std::string& name) const {
    return InventoryContext::contains(gear(ship).fresh, name);
}

void InventoryGear::clearNew(bool ship) {
    gear(ship).fresh.clear();
    storeList(ship, true);
}

std::int32_t InventoryGear::suitBonus(const std::string& field) const {
    // No suit worn and a suit without a record both give 0, so callers can add the bonus without a
    // test.
    if (!suitGear.equipped) {
        return 0;
    }
    const game::DataRecord* suit = record(false, *suitGear.equipped);
    return suit ? suit->integer(field) : 0;
}

void InventoryGear::checkForEverythingPurchased() {
    // One track below the maximum settles the matter before the tables are walked.
    for (std::int32_t level : levels) {
        if (level < InventoryManager::MAX_UPGRADE_LEVEL) {
            return;
        }
    }
    auto allOwned = [&](const auto* table, bool ship) {
        if (!table) {
            return true;
        }
        for (size_t id = 1; id < table->lookUp.size(); ++id) {
            const game::DataRecord* item = table->lookUp[id].get();
            // Only items whose locked field reads exactly "false" have to be owned; locked ones do
            // not hold the achievement back.
            if (item && item->text("locked") == "false" && !owns(ship, item->text("iconName"))) {
                return false;
            }
        }
        return true;
    };
    if (!allOwned(context.tables.suits, false) || !allOwned(context.tables.ships, true)) {
        return;
    }
    context.completeAchievement(AchievementManager::LINK_SHOPAHOLIC);
}

// ---------------------------------------------------------------------------------------------
// Upgrades

int InventoryGear::upgradeIndex(const std::string& type) {
    if (type == InventoryManager::UPGRADE_TYPE_AIR) {
        return 0;
    }
    if (type == InventoryManager::UPGRADE_TYPE_GUN) {
        return 1;
    }
    if (type == InventoryManager::UPGRADE_TYPE_DRILL) {
        return 2;
    }
    return -1;
}

void InventoryGear::storeLevel(int index) {
    context.saveState.setValue(*LEVEL_KEYS[index], std::to_string(levels[index]));
}

std::int32_t InventoryGear::getUpgradeCost(const std::string& type) const {
    int index = upgradeIndex(type);
    if (index < 0) {
        platform::trace("Unknown upgrade type", type);
        return -1;
    }
    if (!context.tables.upgrades) {
        return -1;
    }
    // The record wanted is the one for the level after the present one: at level 2, that of level
    // 3. SavedValue::add does the sum because a loaded level can be as high as an int32 goes,
    // where a plain + 1 would overflow. Past the table's last level there is no record and the
    // cost is -1.
    const game::DataRecord* next =
        context.tables.upgrades->getParamsByTypeAndLevel(type, SavedValue::add(levels[index], 1));
    return next ? next->integer("cost") : -1;
}

bool InventoryGear::canAffordUpgrade(const std::string& type) const {
    int index = upgradeIndex(type);
    if (index < 0) {
        platform::trace("Unknown upgrade type", type);
        return false;
    }
    if (!context.tables.upgrades) {
        return false;
    }
    const game::DataRecord* next =
        context.tables.upgrades->getParamsByTypeAndLevel(type, SavedValue::add(levels[index], 1));
    // A track with no further level is not affordable, however many coins are held.
    return next && purse.covers(next->integer("cost"));
}

bool InventoryGear::isAffordableUpgrade() const {
    return canAffordUpgrade(InventoryManager::UPGRADE_TYPE_AIR) ||
           canAffordUpgrade(InventoryManager::UPGRADE_TYPE_DRILL) ||
           canAffordUpgrade(InventoryManager::UPGRADE_TYPE_GUN);
}

bool InventoryGear::buyUpgrade(const std::string& type, std::int32_t upgradeLevel, bool isAwarded) {
    if (!context.tables.upgrades) {
        platform::trace("Upgrades XML was not available!");
        return false;
    }
    int index = upgradeIndex(type);
    // A level already reached is refused before any coins move, so asking for level 1 twice
    // charges once.
    if (index < 0 || levels[index] >= upgradeLevel) {
        return false;
    }
    const game::DataRecord* target =
        context.tables.upgrades->getParamsByTypeAndLevel(type, upgradeLevel);
    if (!target) {
        return false;
    }
    std::int32_t price = target->integer("cost");
    // An awarded level is paid like a bought one, so it too waits for the coins.
    if (!purse.covers(price)) {
        return false;
    }
    // The level and the coins are both changed in memory and stored before forceUpdate, so that
    // one call covers the two together.
    levels[index] = upgradeLevel;
    purse.take(price);
    storeLevel(index);
    purse.storeTotal(true);
    context.saveState.forceUpdate();
    context.reportSpent(price);
    // One track at the maximum is enough here, while checkForEverythingPurchased wants all three,
    // plus the suits and ships.
    if (upgradeLevel >= InventoryManager::MAX_UPGRADE_LEVEL) {
        context.completeAchievement(AchievementManager::LINK_TECHNOMANIAC);
    }
    if (!isAwarded) {
        context.completeAchievement(AchievementManager::LINK_NEW_TOY);
    }
    checkForEverythingPurchased();
    context.cancelHintStep(TutorialManager::UPGRADES, 1);
    return true;
}

} // namespace utils
