// The gear shops' answers, read through the kind's table and the profile.
#include "menu/shops/GearShopScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/IdTable.h"
#include "utils/InventoryManager.h"

namespace menu {

// Answers the item grid's questions about one kind of gear by calling through the pointers in its
// GearKind. Records come from the kind's table, while ownership, locks, prices and purchases go to
// Main::inventory at the moment of asking, with no copy kept here. Without an inventory those
// questions get false, zero or no item, and the orders do nothing.
GearShopScreen::GearShopScreen(Setup setup, const GearKind& kind, bool isNesting)
    : ShopGridScreen(std::move(setup), isNesting), kind(kind) {}

std::vector<const game::DataRecord*> GearShopScreen::listedItems() const {
    std::vector<const game::DataRecord*> items;
    const game::IdTable<game::DataRecord>* table = kind.table();
    if (table == nullptr) {
        return items;
    }
    // Slot 0 is left out, and so are null slots and records with no icon name, because the grid
    // names its buttons and pictures by it. Slots 1 to 3 with slot 2 null give two items, in id
    // order.
    for (std::size_t id = 1; id < table->lookUp.size(); ++id) {
        const game::DataRecord* record = table->lookUp[id].get();
        if (record != nullptr && !record->text("iconName").empty()) {
            items.push_back(record);
        }
    }
    return items;
}

const game::DataRecord* GearShopScreen::recordOf(const std::string& icon) const {
    return kind.recordOf(icon);
}

bool GearShopScreen::isOwned(const std::string& icon) const {
    return Main::inventory && (Main::inventory->*kind.owns)(icon);
}

// Ownership wins over the lock: an owned item is never reported as locked, whatever the profile's
// lock answer says.
bool GearShopScreen::isLocked(const std::string& icon) const {
    return !isOwned(icon) && Main::inventory && (Main::inventory->*kind.locked)(icon);
}

bool GearShopScreen::isNew(const std::string& icon) const {
    return Main::inventory && (Main::inventory->*kind.fresh)(icon);
}

std::optional<std::string> GearShopScreen::equippedItem() const {
    return Main::inventory ? (Main::inventory->*kind.equipped)() : std::nullopt;
}

bool GearShopScreen::canAfford(const std::string& icon) const {
    return Main::inventory && (Main::inventory->*kind.affords)(icon);
}

std::int32_t GearShopScreen::costOf(const std::string& icon) const {
    return Main::inventory ? (Main::inventory->*kind.cost)(icon) : 0;
}

bool GearShopScreen::buyItem(const std::string& icon) {
    return Main::inventory && (Main::inventory->*kind.buy)(icon, false);
}

bool GearShopScreen::equipItem(const std::string& icon) {
    return Main::inventory && (Main::inventory->*kind.equip)(icon);
}

std::string GearShopScreen::equipFailure() const {
    return kind.equipFailure;
}

void GearShopScreen::clearNewMarks() {
    if (Main::inventory) {
        (Main::inventory->*kind.clearFresh)();
    }
}

void GearShopScreen::afterConstruct() {
    if (Main::inventory) {
        Main::inventory->purgeAchievements();
    }
}

} // namespace menu
