// The inventory's face: its load with the save-format upgrade, the starting kit and the
// playable kit; every other rule is forwarded to the part that owns it.
#include "utils/InventoryManager.h"

#include "game/data/SuitsData.h"
#include "platform/json/Json.h"
#include "platform/trace/Trace.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"

namespace utils {

using Torpedo = InventorySupplies::Torpedo;

// The load runs inside the constructor, when the context's service pointers are still null.
// Achievements, spending and hint steps that come up during it are therefore dropped without an
// error.
InventoryManager::InventoryManager(SaveProxy& proxy, const InventoryTables& contentTables)
    : context(proxy, contentTables) {
    init();
}

// ---------------------------------------------------------------------------------------------
// Load, save format, kits

void InventoryManager::init() {
    // Must be asked before any part loads: loadCount stores the fallback for a missing key, and
    // after that a new profile could not be told from a saved one.
    newProfile = !context.saveState.hasValue(KEY_COIN_TOTAL);
    purse.load();
    supplies.loadCounts();
    gear.load();
    collections.load();
    gear.loadLevels();
    supplies.loadTorpedoes();
    // No dive runs while the profile loads: a gift still pending belongs to one that never ended.
    supplies.loadPendingGifts();
    // Needs the supply counts and the pending gifts in memory, so it follows both loads.
    supplies.takeBackPendingGifts();
    // Comes after collections.load because ratingFix works on the loaded collections, and a later
    // load would replace its result. The answer is kept for isShowNewVersion.
    newVersion = updateSaveFormat();
    // Runs at each load but takes effect only once: after the first time the ship is owned and
    // unlock returns false. It must follow gear.load, which replaces the owned list.
    gear.unlock(true, INITIAL_SHIP_PARTY);
    // A saved profile that lost its suit, its ship or a level (a damaged or half-written save)
    // must still dive. A new one waits for its starting kit, which pays for the levels.
    if (!newProfile) {
        // Skipped for a new profile because levels raised to 1 here would make the kit's
        // buyUpgrade calls for level 1 return false, and their price would never be taken.
        ensurePlayable();
    }
}

// Returns true when the stored version was anything but the current 2.5. An absent key or a 0
// clears the old progress and fixes the ratings, a 1 only fixes the ratings, and another number
// such as 3, or an unreadable value, changes nothing but the version.
bool InventoryManager::updateSaveFormat() {
    // Only a save without the key comes from before versions. A value that does not read as a
    // number ("2.5x", "", null) is a damaged or foreign save, not an old one: clearing the
    // missions and achievements over it would lose them for a typo.
    std::optional<nlohmann::json> entry = context.saveState.rawEntry(KEY_SAVE_FORMAT_VERSION);
    // Two facts are kept apart here: version is empty both for an absent key and for an unreadable
    // value, and readable tells which. Without it a damaged value would fall into the branch that
    // clears progress.
    std::optional<double> version;
    bool readable = true;
    if (entry) {
        // The raw entry shows that something is stored, and getValue gives its text. An entry that
        // yields no text counts as unreadable, not as absent.
        std::optional<std::string> stored = context.saveState.getValue(KEY_SAVE_FORMAT_VERSION);
        version = stored ? SavedValue::parseNumber(*stored) : std::nullopt;
        readable = version.has_value();
    }
    // A stored 0 is treated as if there were no version. readable stays true, so it goes on to the
    // clearing branch below.
    if (version && *version == 0) {
        version.reset();
    }
    bool raise = false;
    if (!readable) {
        // entry can be dereferenced without a test, as readable turns false only when an entry was
        // found.
        platform::trace("Unrecognised save format:", platform::dumpJson(*entry));
        raise = true;
    } else if (!version) {
        // Before versions existed the missions and achievements were kept differently: start
        // them again.
        std::string cleared;
        // All the listed keys are reset, but only those that held a value are named in the trace
        // line. The test has to come before the reset, which would hide what was there.
        for (const std::string& key : PRE_VERSION_CLEARED_KEYS) {
            if (context.saveState.hasValue(key)) {
                cleared += (cleared.empty() ? "" : ", ") + key;
            }
            context.saveState.setValue(key, std::nullopt, false);
        }
        // Losing mission progress is never silent: the line says what went and why.
        if (!cleared.empty()) {
            // In this branch an entry is present only if its value read as 0; otherwise the line
            // says absent.
            platform::trace("Save format",
                            entry ? platform::dumpJson(*entry) : std::string("absent"),
                            "counts as a save from before versions, whose missions and achievement "
                            "progress start again; cleared:",
                            cleared);
        }
        collections.ratingFix();
        raise = true;
    } else if (*version == 1) {
        // Version 1 shares the rating fix with the older saves but keeps its missions and
        // achievements.
        collections.ratingFix();
        raise = true;
    } else if (*version == 2.5) {
        platform::trace("Up to date");
    } else {
        platform::trace("Unrecognised save format:", SavedValue::numberText(*version));
        raise = true;
    }
    // Written on all paths, the unrecognised ones included, and only after the branches have used
    // the old value. Were it written first, an interruption could leave an old save marked as
    // upgraded.
    context.saveState.setValue(KEY_SAVE_FORMAT_VERSION, SAVE_VERSION, false);
    return raise;
}

bool InventoryManager::isShowNewVersion() {
    // The answer is given once: the flag is cleared as it is read, so a second call returns false
    // until another load sets it. A caller that only wants to look uses it up.
    bool show = newVersion;
    newVersion = false;
    return show;
}

// Gives the starting coins and kit to a new profile only; a saved one just gets the last suit
// below. A negative coinCount asks for INITIAL_COINS, while 0 is taken as it is and adds nothing.
void InventoryManager::initialSetUp(std::int32_t coinCount) {
    if (newProfile) {
        // The coins come first because even awards are refused when the purse does not cover their
        // price.
        addCoins(coinCount < 0 ? INITIAL_COINS : coinCount, false);
        buySuit(INITIAL_SUIT_PANTS, true);
        buySuit(INITIAL_SUIT_SHIPWRECKED, true);
        // equipSuit works only on an owned suit, so it follows the awards. If the award was
        // refused this does nothing, and ensurePlayable below gives and wears the same suit.
        equipSuit(INITIAL_SUIT_PANTS);
        buyShip(INITIAL_SHIP_WAVE, true);
        buyShip(INITIAL_SHIP_WOOD, true);
        equipShip(INITIAL_SHIP_WAVE);
        // The suits and ships above leave the coins untouched, but these three levels are paid for
        // although they are marked as awards. With 100 coins and levels at 40 each, air and gun
        // would be raised, leaving 20, and drill would be left to ensurePlayable.
        buyUpgrade(UPGRADE_TYPE_AIR, 1, true);
        buyUpgrade(UPGRADE_TYPE_GUN, 1, true);
        buyUpgrade(UPGRADE_TYPE_DRILL, 1, true);
        // Awards the coins did not cover (a reset with few coins noted) and tables without the
        // kit's records must still leave a playable profile: what is missing comes free.
        ensurePlayable();
    }
    // Stands outside the test, so saved profiles that do not have this suit get it too. For those
    // that do, unlockSuit returns false and nothing changes.
    unlockSuit(INITIAL_SUIT_ANDROIDBOT);
}

void InventoryManager::ensurePlayable() {
    // The same suit and ship that initialSetUp equips, so a repaired profile and a new one end up
    // with the same basic kit.
    gear.ensurePlayable(INITIAL_SUIT_PANTS, INITIAL_SHIP_WAVE);
}

void InventoryManager::purgeAchievements() {
    gear.purgeAchievements();
}

// ---------------------------------------------------------------------------------------------
// Coins, experience, rank

std::int32_t InventoryManager::addCoins(std::int64_t coinAmount, bool allowCache) {
    return purse.add(coinAmount, allowCache);
}
bool InventoryManager::addXp(std::int64_t xpAmount) {
    return purse.addXp(xpAmount);
}
std::optional<std::string> InventoryManager::rankName() const {
    return purse.rankName();
}

// ---------------------------------------------------------------------------------------------
// Consumables and supplies

void InventoryManager::addKey() {
    supplies.add(InventorySupplies::KEY);
}
void InventoryManager::addAirBoost() {
    supplies.add(InventorySupplies::AIR_BOOST);
}
void InventoryManager::addAttackBuff() {
    supplies.add(InventorySupplies::ATTACK_BUFF);
}
void InventoryManager::addDefenceBuff() {
    supplies.add(InventorySupplies::DEFENCE_BUFF);
}
void InventoryManager::addSuperBoost() {
    supplies.add(InventorySupplies::SUPER_BOOST);
}
void InventoryManager::addTurboBoost() {
    supplies.add(InventorySupplies::TURBO_BOOST);
}
bool InventoryManager::useKey() {
    return supplies.use(InventorySupplies::KEY);
}
bool InventoryManager::useAirBoost() {
    return supplies.use(InventorySupplies::AIR_BOOST);
}
bool InventoryManager::useAttackBuff() {
    return supplies.use(InventorySupplies::ATTACK_BUFF);
}
bool InventoryManager::useDefenceBuff() {
    return supplies.use(InventorySupplies::DEFENCE_BUFF);
}
bool InventoryManager::useSuperBoost() {
    return supplies.use(InventorySupplies::SUPER_BOOST);
}
bool InventoryManager::useTurboBoost() {
    return supplies.use(InventorySupplies::TURBO_BOOST);
}

std::int32_t InventoryManager::getSupplyCost(const std::string& type) const {
    return supplies.getSupplyCost(type);
}
bool InventoryManager::canAffordSupply(const std::string& type) const {
    return supplies.canAffordSupply(type);
}
bool InventoryManager::buySupply(const std::string& type) {
    return supplies.buySupply(type);
}
bool InventoryManager::isRoomForSupply(const std::string& type) const {
    return supplies.isRoomForSupply(type);
}
std::int32_t InventoryManager::getSupplyCount(const std::string& type) const {
    return supplies.getSupplyCount(type);
}
void InventoryManager::maxOutSupply(const std::string& type) {
    supplies.maxOutSupply(type);
}

// ---------------------------------------------------------------------------------------------
// Emergency torpedoes

bool InventoryManager::buyEmergencyAir() {
    return supplies.buyTorpedo(Torpedo::AIR_TORPEDO);
}
bool InventoryManager::buyEmergencyAttBuff() {
    return supplies.buyTorpedo(Torpedo::ATTACK_TORPEDO);
}
bool InventoryManager::buyEmergencyDefBuff() {
    return supplies.buyTorpedo(Torpedo::DEFENCE_TORPEDO);
}
void InventoryManager::addEmergencyAir() {
    supplies.addTorpedo(Torpedo::AIR_TORPEDO);
}
void InventoryManager::addEmergencyAttBuff() {
    supplies.addTorpedo(Torpedo::ATTACK_TORPEDO);
}
void InventoryManager::addEmergencyDefBuff() {
    supplies.addTorpedo(Torpedo::DEFENCE_TORPEDO);
}
void InventoryManager::removeEmergencyAir() {
    supplies.removeTorpedo(Torpedo::AIR_TORPEDO);
}
void InventoryManager::removeEmergencyAttBuff() {
    supplies.removeTorpedo(Torpedo::ATTACK_TORPEDO);
}
void InventoryManager::removeEmergencyDefBuff() {
    supplies.removeTorpedo(Torpedo::DEFENCE_TORPEDO);
}
bool InventoryManager::launchEmergencyAirSupply() {
    return supplies.launchTorpedo(Torpedo::AIR_TORPEDO);
}
bool InventoryManager::launchEmergencyAttBuff() {
    return supplies.launchTorpedo(Torpedo::ATTACK_TORPEDO);
}
bool InventoryManager::launchEmergencyDefBuff() {
    return supplies.launchTorpedo(Torpedo::DEFENCE_TORPEDO);
}

// ---------------------------------------------------------------------------------------------
// Suits and ships

bool InventoryManager::equipSuit(const std::string& suitName) {
    return gear.equip(false, suitName);
}
bool InventoryManager::equipShip(const std::string& shipName) {
    return gear.equip(true, shipName);
}
bool InventoryManager::isSuitAvailable(const std::string& suitName) const {
    return gear.owns(false, suitName);
}
bool InventoryManager::isShipAvailable(const std::string& shipName) const {
    return gear.owns(true, shipName);
}
// Gives -1 for a suit the table does not have, so test for that before showing or adding the
// price.
std::int32_t InventoryManager::getSuitCost(const std::string& suitName) const {
    return gear.cost(false, suitName);
}
std::int32_t InventoryManager::getShipCost(const std::string& shipName) const {
    return gear.cost(true, shipName);
}
bool InventoryManager::canAffordSuit(const std::string& suitName) const {
    return gear.canAfford(false, suitName);
}
bool InventoryManager::canAffordShip(const std::string& shipName) const {
    return gear.canAfford(true, shipName);
}
// An award costs nothing but still returns false when the coins would not cover the price, so the
// result must be checked for awards too.
bool InventoryManager::buySuit(const std::string& suitName, bool isAwarded) {
    return gear.buy(false, suitName, isAwarded);
}
bool InventoryManager::buyShip(const std::string& shipName, bool isAwarded) {
    return gear.buy(true, shipName, isAwarded);
}
// False does not mean that the suit can be worn: it is also the answer for an unlocked suit not
// yet bought and for an unknown name.
bool InventoryManager::isSuitLocked(const std::string& suitName) const {
    return gear.isLocked(false, suitName);
}
bool InventoryManager::isShipLocked(const std::string& shipName) const {
    return gear.isLocked(true, shipName);
}
std::optional<std::string> InventoryManager::getSuitUnlockHint(const std::string& suitName) const {
    return gear.unlockHint(false, suitName);
}
std::optional<std::string> InventoryManager::getShipUnlockHint(const std::string& shipName) const {
    return gear.unlockHint(true, shipName);
}
std::optional<std::string> InventoryManager::getSuitUnlockMode(const std::string& suitName) const {
    return gear.suitUnlockMode(suitName);
}
// False covers three cases: no suit table, no suit of that name, and a suit already owned. Only
// the first two leave a trace line.
bool InventoryManager::unlockSuit(const std::string& suitName) {
    // A name from a reward or a social link that no suit answers to would sit in the owned list
    // for good and count towards the suit achievements.
    const game::SuitsData* suits = context.tables.suits;
    if (suits == nullptr || suits->getParamsByIconName(suitName) == nullptr) {
        platform::trace("Suit not unlocked, no such suit:", suitName);
        return false;
    }
    return gear.unlock(false, suitName);
}
bool InventoryManager::unlockShip(const std::string& shipName) {
    return gear.unlock(true, shipName);
}
void InventoryManager::unlockAllShips() {
    gear.unlockAllShips();
}
bool InventoryManager::isSuitNew(const std::string& suitName) const {
    return gear.isNew(false, suitName);
}
bool InventoryManager::isShipNew(const std::string& shipName) const {
    return gear.isNew(true, shipName);
}
// Drops the new mark of all suits at once and stores the empty list; there is no call here for a
// single suit.
void InventoryManager::clearNewSuitStatus() {
    gear.clearNew(false);
}
void InventoryManager::clearNewShipStatus() {
    gear.clearNew(true);
}
std::int32_t InventoryManager::activeAttPerkBonus() const {
    // The text is a field name in the suit's record, so it has to match the table. Without a worn
    // suit the bonus is 0.
    return gear.suitBonus("att");
}
std::int32_t InventoryManager::activeDefPerkBonus() const {
    return gear.suitBonus("def");
}
std::int32_t InventoryManager::activeAirPerkBonus() const {
    return gear.suitBonus("air");
}

// ---------------------------------------------------------------------------------------------
// Upgrades

std::int32_t InventoryManager::getUpgradeCost(const std::string& type) const {
    return gear.getUpgradeCost(type);
}
bool InventoryManager::canAffordUpgrade(const std::string& type) const {
    return gear.canAffordUpgrade(type);
}
bool InventoryManager::isAffordableUpgrade() const {
    return gear.isAffordableUpgrade();
}
// Unlike an awarded suit or ship, an awarded level is charged in full; isAwarded only holds back
// one achievement. The level asked for must be above the present one.
bool InventoryManager::buyUpgrade(const std::string& type, std::int32_t upgradeLevel,
                                  bool isAwarded) {
    return gear.buyUpgrade(type, upgradeLevel, isAwarded);
}

// ---------------------------------------------------------------------------------------------
// Collections and the market

bool InventoryManager::addItemToCollection(const std::string& itemName) {
    return collections.addItemToCollection(itemName);
}
bool InventoryManager::isItemInCollection(const std::string& itemName) const {
    return collections.isItemInCollection(itemName);
}
void InventoryManager::unlockAllCollections() {
    collections.unlockAllCollections();
}
bool InventoryManager::isCollectionStarted(const std::string& collectionName) const {
    return collections.isCollectionStarted(collectionName);
}
bool InventoryManager::isCollectionNew(const std::string& collectionName) const {
    return collections.isCollectionNew(collectionName);
}
void InventoryManager::clearNewItemStatus() {
    collections.clearNewItemStatus();
}
std::int32_t InventoryManager::collectionCount() const {
    return collections.collectionCount();
}
std::int32_t InventoryManager::completeCollectionCount() const {
    return collections.completeCollectionCount();
}
std::int32_t InventoryManager::uniqueCollectionsFinished() const {
    return collections.uniqueCollectionsFinished();
}
bool InventoryManager::isCollectionCompleted(const std::string& collectionName) const {
    return collections.isCollectionCompleted(collectionName);
}
std::int32_t InventoryManager::collectionItemTotal(const std::string& collectionName) const {
    return collections.collectionItemTotal(collectionName);
}
std::int32_t InventoryManager::collectionItemsOwned(const std::string& collectionName) const {
    return collections.collectionItemsOwned(collectionName);
}
std::int32_t InventoryManager::getCollectionRating(const std::string& collectionName) const {
    return collections.getCollectionRating(collectionName);
}
void InventoryManager::incrementCollectionRating(const std::string& collectionName) {
    collections.incrementCollectionRating(collectionName);
}
void InventoryManager::emptyCollection(const std::string& collectionName) {
    collections.emptyCollection(collectionName);
}

// The offer on a collection is spread over four records: bidder, value, sell time and duration.
// Each has its own get, set and clear, forwarded singly under the collection's name, so a caller
// that ends an offer calls all four clears.
std::optional<std::string>
InventoryManager::getCollectionBidder(const std::string& collectionName) const {
    return collections.getCollectionBidder(collectionName);
}
void InventoryManager::setCollectionBidder(const std::string& collectionName,
                                           const std::string& bidderName) {
    collections.setCollectionBidder(collectionName, bidderName);
}
void InventoryManager::clearBidder(const std::string& collectionName) {
    collections.clearBidder(collectionName);
}
std::int32_t InventoryManager::getCollectionBidValue(const std::string& collectionName) const {
    return collections.getCollectionBidValue(collectionName);
}
void InventoryManager::setCollectionBidValue(const std::string& collectionName,
                                             std::int32_t bidValue) {
    collections.setCollectionBidValue(collectionName, bidValue);
}
void InventoryManager::clearBidValue(const std::string& collectionName) {
    collections.clearBidValue(collectionName);
}
std::optional<InventoryManager::Date>
InventoryManager::getCollectionSellTimestamp(const std::string& collectionName) const {
    return collections.getCollectionSellTimestamp(collectionName);
}
// The time is a point on the system clock, which follows the calendar and so still has a meaning
// after a restart, as a steady clock's would not. It also moves when the device's clock is
// changed.
void InventoryManager::setCollectionSellTimestamp(const std::string& collectionName,
                                                  Date timestamp) {
    collections.setCollectionSellTimestamp(collectionName, timestamp);
}
void InventoryManager::clearSellTimestamp(const std::string& collectionName) {
    collections.clearSellTimestamp(collectionName);
}
std::int32_t InventoryManager::getCollectionBidDuration(const std::string& collectionName) const {
    return collections.getCollectionBidDuration(collectionName);
}
void InventoryManager::setCollectionBidDuration(const std::string& collectionName,
                                                std::int32_t bidDuration) {
    collections.setCollectionBidDuration(collectionName, bidDuration);
}
void InventoryManager::clearBidDuration(const std::string& collectionName) {
    collections.clearBidDuration(collectionName);
}

} // namespace utils
