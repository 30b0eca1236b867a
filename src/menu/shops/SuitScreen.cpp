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

SuitScreen::PerkLook SuitScreen::perkLook(std::int32_t value) {
    if (value == 0) {
        return {"---", 0xFFFFFF, 0x6D0000};
    }
    if (value > 0) {
        return {"+" + std::to_string(value) + "%", 0x00FD05, 0x174800};
    }
    return {std::to_string(value) + "%", 0xDF0000, 0x6D0000};
}

SuitScreen::SuitScreen(bool isNesting)
    : ShopGridScreen(Setup{DESIGN,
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
                     isNesting) {
    construct();
}

std::vector<const game::DataRecord*> SuitScreen::listedItems() const {
    std::vector<const game::DataRecord*> items;
    if (Main::suits == nullptr) {
        return items;
    }
    for (std::size_t id = 1; id < Main::suits->lookUp.size(); ++id) {
        const game::DataRecord* record = Main::suits->lookUp[id].get();
        if (record != nullptr && !record->text("iconName").empty()) {
            items.push_back(record);
        }
    }
    return items;
}

const game::DataRecord* SuitScreen::recordOf(const std::string& icon) const {
    return Main::suits ? Main::suits->getParamsByIconName(icon) : nullptr;
}

bool SuitScreen::isOwned(const std::string& icon) const {
    return Main::inventory && Main::inventory->isSuitAvailable(icon);
}

bool SuitScreen::isLocked(const std::string& icon) const {
    return !isOwned(icon) && Main::inventory && Main::inventory->isSuitLocked(icon);
}

bool SuitScreen::isNew(const std::string& icon) const {
    return Main::inventory && Main::inventory->isSuitNew(icon);
}

std::optional<std::string> SuitScreen::equippedItem() const {
    return Main::inventory ? Main::inventory->equippedSuit() : std::nullopt;
}

bool SuitScreen::canAfford(const std::string& icon) const {
    return Main::inventory && Main::inventory->canAffordSuit(icon);
}

std::int32_t SuitScreen::costOf(const std::string& icon) const {
    return Main::inventory ? Main::inventory->getSuitCost(icon) : 0;
}

bool SuitScreen::buyItem(const std::string& icon) {
    return Main::inventory && Main::inventory->buySuit(icon);
}

bool SuitScreen::equipItem(const std::string& icon) {
    return Main::inventory && Main::inventory->equipSuit(icon);
}

std::string SuitScreen::equipFailure() const {
    return "Somehow attempting to equip the suit failed";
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

void SuitScreen::clearNewMarks() {
    if (Main::inventory) {
        Main::inventory->clearNewSuitStatus();
    }
}

void SuitScreen::afterConstruct() {
    if (Main::inventory) {
        Main::inventory->purgeAchievements();
    }
}

void SuitScreen::onLockedClicked() {
    const std::string hint =
        Main::inventory ? Main::inventory->getSuitUnlockHint(selected).value_or("") : "";
    const std::string mode =
        Main::inventory ? Main::inventory->getSuitUnlockMode(selected).value_or("") : "";
    send(SHOW_UNLOCK_HINT, hint + ":" + mode + ":" + selected);
}

void SuitScreen::processUnlock(const std::string& destination, const std::string& unlockSuit) {
    destination_ = destination;
    unlockSuit_ = unlockSuit;
    if (Main::inventory) {
        Main::inventory->unlockSuit(unlockSuit);
    }
    buildGrid();
    if (const auto equipped = equippedItem()) {
        select(*equipped);
    }
    if (tick && area) {
        area->addChild(tick);
        markEquipped();
    }
    platform::device().openNamedLink(destination == DESTINATION_GAME ? LINK_GAME : LINK_MAKER);
}

} // namespace menu
