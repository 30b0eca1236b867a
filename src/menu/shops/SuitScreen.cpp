// The suit shop on the item grid.
#include "menu/shops/SuitScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/SuitsData.h"
#include "menu/MenuText.h"
#include "platform/device/Device.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/filters/GlowFilter.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"

namespace menu {

using platform::DisplayObjectContainer;

// Fits the common item grid to suits: a Setup of names and a GearKind of suit functions go to the
// base class, and construct() then builds the screen. When a suit is picked, keepPending stores
// its three perk values, and fillDetails writes them later, at the panel's switch, so old and new
// texts never mix. Each perk value goes through perkLook, which picks text and colours by sign. A
// click on a locked suit sends its unlock hint, and processUnlock unlocks a suit and builds the
// grid again.
SuitScreen::PerkLook SuitScreen::perkLook(std::int32_t value) {
    if (value == 0) {
        return {"---", 0xFFFFFF, 0x6D0000};
    }
    if (value > 0) {
        return {"+" + std::to_string(value) + "%", 0x00FD05, 0x174800};
    }
    // Negative numbers bring their own minus sign, so only gains need one added: 15 gives "+15%",
    // -5 gives "-5%".
    return {std::to_string(value) + "%", 0xDF0000, 0x6D0000};
}

namespace {
// The suits table and the profile's answers for suits.
const GearKind SUITS{
    []() -> const game::IdTable<game::DataRecord>* { return Main::suits; },
    [](const std::string& icon) -> const game::DataRecord* {
        // The table is read at each call, not captured once, so a null Main::suits simply finds no
        // record.
        return Main::suits ? Main::suits->getParamsByIconName(icon) : nullptr;
    },
    &utils::InventoryManager::isSuitAvailable,
    &utils::InventoryManager::isSuitLocked,
    &utils::InventoryManager::isSuitNew,
    &utils::InventoryManager::canAffordSuit,
    &utils::InventoryManager::getSuitCost,
    &utils::InventoryManager::equippedSuit,
    &utils::InventoryManager::buySuit,
    &utils::InventoryManager::equipSuit,
    &utils::InventoryManager::clearNewSuitStatus,
    "Somehow attempting to equip the suit failed",
};
} // namespace

SuitScreen::SuitScreen(bool isNesting)
    : GearShopScreen(Setup{DESIGN,
                           DETAILS,
                           PREFIX,
                           LIST_COL_MAX,
                           SUIT_ID,
                           BUY_NOW,
                           BUY_REMINDER,
                           BACK,
                           true,
                           true,
                           {}},
                     SUITS, isNesting) {
    // Must stay in this body: virtual calls reach SuitScreen's overrides only once the base
    // constructors have finished.
    construct();
}

std::string SuitScreen::largePicture(const std::string& icon) const {
    return PREFIX + icon + POSTFIX_LARGE;
}

void SuitScreen::keepPending(const game::DataRecord& record) {
    pendingDetailsAir = record.integer("air");
    pendingDetailsAtt = record.integer("att");
    pendingDetailsDef = record.integer("def");
}

void SuitScreen::fillDetails() {
    labels().setText(detailsChild("Description.Holder.Label"),
                     MenuText::fromData(pendingDetailsDescription));
    showPerk("AirValue", pendingDetailsAir);
    showPerk("DefValue", pendingDetailsDef);
    showPerk("AttValue", pendingDetailsAtt);
}

void SuitScreen::showPerk(const std::string& name, std::int32_t value) {
    // The name picks a child of the panel's Perk clip, as in "Perk.AirValue"; a design without
    // that child is skipped.
    auto holder = detailsChild("Perk." + name);
    if (!holder) {
        return;
    }
    const PerkLook look = perkLook(value);
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
    auto field =
        container
            ? std::dynamic_pointer_cast<platform::TextField>(container->getChildByName("Label"))
            : nullptr;
    if (field) {
        field->setTextColor(look.colour);
    }
    auto filters = holder->filters();
    for (auto& filter : filters) {
        // Only the first glow filter is recoloured; the other filters go back in the same order.
        if (auto* glow = dynamic_cast<platform::GlowFilter*>(filter.get())) {
            glow->color = look.glow;
            break;
        }
    }
    holder->setFilters(filters);
    // Writing the text draws the value's snapshot again, with the new colours.
    labels().setText(field, look.text);
}

void SuitScreen::makeSnapshots() {
    if (auto perk = std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("Perk"))) {
        // These names must match the clips that showPerk writes to, since its final setText relies
        // on their snapshots being redrawn.
        for (const char* name : {"PerkLabel", "AirLabel", "DefLabel", "AttLabel", "AirValue",
                                 "DefValue", "AttValue"}) {
            labels().show(perk->getChildByName(name), *perk);
        }
    }
    if (auto description =
            std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("Description"))) {
        labels().show(description->getChildByName("Holder"), *description);
    }
}

void SuitScreen::onLockedClicked() {
    const std::string hint =
        Main::inventory ? Main::inventory->getSuitUnlockHint(selected).value_or("") : "";
    const std::string mode =
        Main::inventory ? Main::inventory->getSuitUnlockMode(selected).value_or("") : "";
    // Both colons are sent even when hint or mode is empty, so the suit stays the third field:
    // with neither known, suit "X" goes out as "::X".
    send(SHOW_UNLOCK_HINT, hint + ":" + mode + ":" + selected);
}

void SuitScreen::processUnlock(const std::string& destination, const std::string& unlockSuit) {
    destination_ = destination;
    unlockSuit_ = unlockSuit;
    if (Main::inventory) {
        Main::inventory->unlockSuit(unlockSuit);
    }
    // The grid is rebuilt after the unlock so that its pictures are made from the new state.
    buildGrid();
    if (const auto equipped = equippedItem()) {
        select(*equipped);
    }
    // Rebuilding takes the tick off the list area, so it is put back before markEquipped deals
    // with it.
    if (tick && area) {
        area->addChild(tick);
        markEquipped();
    }
    // Any destination other than DESTINATION_GAME, an empty one included, opens the maker's link.
    platform::device().openNamedLink(destination == DESTINATION_GAME ? LINK_GAME : LINK_MAKER);
}

} // namespace menu
