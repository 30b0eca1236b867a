// Consumables, supply purchases and emergency torpedoes: the room rules of the nine-unit cap,
// value packs of three, and at most two torpedoes of a kind bought.
#include "utils/InventorySupplies.h"

#include "game/data/SuppliesData.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryCoins.h"
#include "utils/InventoryContext.h"
#include "utils/InventoryManager.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "utils/TutorialManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

namespace utils {

namespace {
// Keeps the held counts of consumables and emergency torpedoes in step with the save state: a
// change goes into the array first, then the whole new number is written under the item's key. A
// supply's type string is parsed by supplyType into a consumable and a form, and the room, count
// and purchase methods all work from that pair. Purchases finish their checks before they change
// anything. Counts and the pending gift list must both be loaded before takeBackPendingGifts,
// which subtracts from them. The names here are indexed by Torpedo, so their order has to follow
// that enum.
const std::string TORPEDO_NAMES[] = {"Air Torpedo", "Attack Torpedo", "Defence Torpedo"};
} // namespace

const std::string& InventorySupplies::consumableKey(Consumable consumable) {
    switch (consumable) {
    case KEY:
        return InventoryManager::KEY_KEYS_TOTAL;
    case AIR_BOOST:
        return InventoryManager::KEY_AIR_BOOST_TOTAL;
    case ATTACK_BUFF:
        return InventoryManager::KEY_ATT_BUFF_TOTAL;
    case DEFENCE_BUFF:
        return InventoryManager::KEY_DEF_BUFF_TOTAL;
    case SUPER_BOOST:
        return InventoryManager::KEY_SUPER_BOOSTS_TOTAL;
    // TURBO_BOOST arrives here. A new consumable needs its own case, or it would share the turbo
    // boosts' saved count.
    default:
        return InventoryManager::KEY_TURBO_BOOSTS_TOTAL;
    }
}

const std::string& InventorySupplies::torpedoKey(Torpedo kind) {
    switch (kind) {
    case AIR_TORPEDO:
        return InventoryManager::KEY_EMERGENCY_AIR;
    case ATTACK_TORPEDO:
        return InventoryManager::KEY_EMERGENCY_ATT;
    default:
        return InventoryManager::KEY_EMERGENCY_DEF;
    }
}

void InventorySupplies::loadCounts() {
    // The enum's closing entry is the loop limit, so a consumable added before it is loaded too.
    for (int c = 0; c < CONSUMABLES; ++c) {
        context.loadCount(consumableKey(static_cast<Consumable>(c)), consumables[c], 0, 0);
    }
}

void InventorySupplies::loadTorpedoes() {
    for (int kind = 0; kind < TORPEDOES; ++kind) {
        std::optional<std::int32_t> count =
            context.saveState.getInt(torpedoKey(static_cast<Torpedo>(kind)));
        // A missing or negative entry counts as 0 in memory: a saved -2 reads as 0.
        torpedoes[kind] = count && *count >= 0 ? *count : 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Consumables

void InventorySupplies::store(Consumable consumable, bool allowCache) {
    context.saveState.setValue(consumableKey(consumable), std::to_string(consumables[consumable]),
                               allowCache);
}

void InventorySupplies::add(Consumable consumable) {
    // The cap of nine is not checked here; buySupply asks isRoomForSupply before it calls this.
    consumables[consumable] = SavedValue::add(consumables[consumable], 1);
    store(consumable, false);
}

bool InventorySupplies::use(Consumable consumable) {
    // With none held nothing is written, and the count cannot go below zero.
    if (consumables[consumable] < 1) {
        return false;
    }
    --consumables[consumable];
    // A key is spent at a chest and written at once; the boosts may wait for the next write.
    store(consumable, consumable != KEY);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Supplies

std::optional<InventorySupplies::SupplyType>
InventorySupplies::supplyType(const std::string& type) {
    // The table points at the manager's names instead of copying them, and is built on the first
    // call.
    static const std::pair<const std::string*, Consumable> singles[] = {
        {&InventoryManager::SUPPLY_TYPE_AIR_BOOST, AIR_BOOST},
        {&InventoryManager::SUPPLY_TYPE_ATTACK_BUFF, ATTACK_BUFF},
        {&InventoryManager::SUPPLY_TYPE_DEFENCE_BUFF, DEFENCE_BUFF},
        {&InventoryManager::SUPPLY_TYPE_KEY, KEY},
        {&InventoryManager::SUPPLY_TYPE_SUPER_BOOST, SUPER_BOOST},
        {&InventoryManager::SUPPLY_TYPE_TURBO_BOOST, TURBO_BOOST}};
    // Whole strings are compared. A base name alone means one unit, with "Value" appended a pack
    // of three, with "Max" appended a fill.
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

std::int32_t InventorySupplies::getSupplyCost(const std::string& type) const {
    if (!context.tables.supplies) {
        return -1;
    }
    const game::DataRecord* record = context.tables.supplies->getParamsByIconName(type);
    // -1 stands for "no price" and must not be used as an amount.
    return record ? record->integer("cost") : -1;
}

bool InventorySupplies::canAffordSupply(const std::string& type) const {
    // The record is looked up before the price is asked for, so that the -1 for a missing one
    // never reaches the purse.
    if (!context.tables.supplies || !context.tables.supplies->getParamsByIconName(type)) {
        return false;
    }
    return purse.covers(getSupplyCost(type));
}

bool InventorySupplies::isRoomForSupply(const std::string& type) const {
    std::optional<SupplyType> supply = supplyType(type);
    if (!supply) {
        return false;
    }
    // Counts may sit at the 32-bit limit (loot adds without a cap): compare in 64 bits.
    std::int64_t count = consumables[supply->consumable];
    switch (supply->form) {
    case SupplyForm::SINGLE:
        // One more unit must fit under nine: 8 has room, 9 has none.
        return count < InventoryManager::MAX_SUPPLY_COUNT;
    case SupplyForm::VALUE_PACK:
        // The whole pack must fit: 6 + 3 = 9 is allowed, 7 + 3 = 10 is not.
        return count + InventoryManager::VALUE_PACK_COUNT <= InventoryManager::MAX_SUPPLY_COUNT;
    default:
        return count * 2 < InventoryManager::MAX_SUPPLY_COUNT; // below 4.5: 4 has room, 5 none
    }
}

std::int32_t InventorySupplies::getSupplyCount(const std::string& type) const {
    std::optional<SupplyType> supply = supplyType(type);
    // A fill has no count of its own and reads 0, as an unknown type does. A value pack type gives
    // the units held, not the number of packs.
    if (!supply || supply->form == SupplyForm::FILL) {
        return 0;
    }
    return consumables[supply->consumable];
}

void InventorySupplies::maxOutSupply(const std::string& type) {
    std::optional<SupplyType> supply = supplyType(type);
    if (!supply || supply->form == SupplyForm::FILL) {
        return;
    }
    // Takes no coins and does not look at the price; the count is set to nine whatever it was.
    consumables[supply->consumable] = InventoryManager::MAX_SUPPLY_COUNT;
    store(supply->consumable, false);
}

bool InventorySupplies::buySupply(const std::string& type) {
    if (!context.tables.supplies) {
        platform::trace("Supplies XML was not avaiable!");
        return false;
    }
    std::optional<SupplyType> supply = supplyType(type);
    // Fills are turned away here even when isRoomForSupply would accept them; maxOutSupply is the
    // method that sets a count to nine.
    if (!supply || supply->form == SupplyForm::FILL || !isRoomForSupply(type)) {
        return false;
    }
    const game::DataRecord* record = context.tables.supplies->getParamsByIconName(type);
    if (!record) {
        return false;
    }
    std::int32_t cost = record->integer("cost");
    if (!purse.covers(cost)) {
        return false;
    }
    int units = supply->form == SupplyForm::VALUE_PACK ? InventoryManager::VALUE_PACK_COUNT : 1;
    // Each unit is added and stored by itself, so a pack bought at 4 stores 5, 6 and then 7. The
    // room check above covered the whole pack, so the loop cannot pass nine.
    for (int i = 0; i < units; ++i) {
        add(supply->consumable);
    }
    purse.take(cost);
    purse.storeTotal(false);
    context.reportSpent(cost);
    context.cancelHintStep(TutorialManager::SUPPLIES, 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Emergency torpedoes

bool InventorySupplies::buyTorpedo(Torpedo kind) {
    // Tested with >= because addTorpedo has no limit of its own: a player given three already
    // holds more than may be bought.
    if (torpedoes[kind] >= InventoryManager::MAX_EMERGENCY_BUYABLE || !context.tables.supplies) {
        return false;
    }
    // Torpedoes are found by their name in the table, unlike the other supplies, which are found
    // by icon name.
    const game::DataRecord* record = context.tables.supplies->getParamsByName(TORPEDO_NAMES[kind]);
    if (!record) {
        return false;
    }
    std::int32_t cost = record->integer("cost");
    if (!purse.covers(cost)) {
        return false;
    }
    torpedoes[kind] = SavedValue::add(torpedoes[kind], 1);
    purse.take(cost);
    context.saveState.setValue(torpedoKey(kind), std::to_string(torpedoes[kind]));
    purse.storeTotal(true);
    // Comes after both the new count and the coin total are set, so that the forced update has the
    // torpedo together with its payment.
    context.saveState.forceUpdate();
    context.reportSpent(cost);
    return true;
}

void InventorySupplies::addTorpedo(Torpedo kind) {
    // The limit of two is for purchases alone and is not applied here.
    torpedoes[kind] = SavedValue::add(torpedoes[kind], 1);
    context.saveState.setValue(torpedoKey(kind), std::to_string(torpedoes[kind]), false);
}

void InventorySupplies::removeTorpedo(Torpedo kind) {
    // Stops at 0, so taking back a torpedo that has already been launched leaves no negative
    // count.
    torpedoes[kind] = std::max(0, torpedoes[kind] - 1);
    context.saveState.setValue(torpedoKey(kind), std::to_string(torpedoes[kind]), false);
}

bool InventorySupplies::launchTorpedo(Torpedo kind) {
    // Read before the count drops, otherwise launching the last torpedo would report that none was
    // held.
    bool held = torpedoes[kind] > 0;
    torpedoes[kind] = std::max(0, torpedoes[kind] - 1);
    context.saveState.setValue(torpedoKey(kind), std::to_string(torpedoes[kind]));
    return held;
}

// ---------------------------------------------------------------------------------------------
// The dive's gifts
//
// A gift is stored the moment it is given, so a dive that never reaches its end (the program
// killed or crashed) would leave it for good. Each one is therefore noted as pending beside it;
// the list is written in the same frame as the count, and the next load takes back whatever the
// list still holds.

namespace {
// A name added here needs its own branch in takeBackPendingGifts, where whatever is left over is
// handled as a defence torpedo.
bool isGiftName(const std::string& gift) {
    return gift == InventoryManager::GIFT_AIR_BOOST || gift == InventoryManager::GIFT_AIR_TORPEDO ||
           gift == InventoryManager::GIFT_ATTACK_TORPEDO ||
           gift == InventoryManager::GIFT_DEFENCE_TORPEDO;
}
} // namespace

void InventorySupplies::storePending() {
    context.saveState.storeArray(InventoryManager::KEY_PENDING_DIVE_GIFTS,
                                 InventoryContext::textList(pending));
}

void InventorySupplies::loadPendingGifts() {
    pending.clear();
    std::optional<std::vector<std::string>> saved =
        context.saveState.getTextList(InventoryManager::KEY_PENDING_DIVE_GIFTS);
    if (!saved) {
        // No entry at all is the normal case and passes silently; only an entry of the wrong kind
        // is traced.
        if (context.saveState.hasValue(InventoryManager::KEY_PENDING_DIVE_GIFTS)) {
            platform::trace("Pending dive gifts are not a list; none taken back");
        }
        return;
    }
    for (const std::string& gift : *saved) {
        // Repeated names are kept, because each entry stands for one gift: two air boosts are two
        // entries. Dropped names stay in the save until the list is next written.
        if (isGiftName(gift)) {
            pending.push_back(gift);
        } else {
            platform::trace("Unknown pending dive gift dropped:", gift);
        }
    }
}

void InventorySupplies::addPendingGift(const std::string& gift) {
    if (!isGiftName(gift)) {
        platform::trace("Unknown dive gift not noted:", gift);
        return;
    }
    // Only the note is made here; the gift's count is not touched, so the caller has to add the
    // item itself.
    pending.push_back(gift);
    storePending();
}

bool InventorySupplies::clearPendingGift(const std::string& gift) {
    auto it = std::find(pending.begin(), pending.end(), gift);
    if (it == pending.end()) {
        return false;
    }
    // Removes a single entry, so that of two equal gifts one stays pending after the other is
    // used.
    pending.erase(it);
    storePending();
    return true;
}

void InventorySupplies::takeBackPendingGifts() {
    if (pending.empty()) {
        // A list that held nothing known (or was no list) is emptied all the same.
        std::optional<nlohmann::json> saved =
            context.saveState.rawEntry(InventoryManager::KEY_PENDING_DIVE_GIFTS);
        // Writes only when there is something to clear: a missing entry or an empty list is left
        // alone.
        if (saved && !(saved->is_array() && saved->empty())) {
            storePending();
        }
        return;
    }
    // The calls in this loop must not change the pending list while it is being walked; use and
    // removeTorpedo touch only counts. Both stop at zero if the gift is already gone.
    for (const std::string& gift : pending) {
        platform::trace("Dive gift taken back:", gift);
        if (gift == InventoryManager::GIFT_AIR_BOOST) {
            use(AIR_BOOST);
        } else if (gift == InventoryManager::GIFT_AIR_TORPEDO) {
            removeTorpedo(AIR_TORPEDO);
        } else if (gift == InventoryManager::GIFT_ATTACK_TORPEDO) {
            removeTorpedo(ATTACK_TORPEDO);
        } else {
            removeTorpedo(DEFENCE_TORPEDO);
        }
    }
    // The emptied list is stored after the counts, so that the next load does not subtract the
    // same gifts again.
    pending.clear();
    storePending();
}

} // namespace utils
