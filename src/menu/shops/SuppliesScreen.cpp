// The supplies shop on the item grid: owned-count badges, Buy only with room, and the
// after-purchase steps that bring every badge up to date.
#include "menu/shops/SuppliesScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/SuppliesData.h"
#include "menu/MenuText.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"

#include <nlohmann/json.hpp>

namespace menu {

using platform::DisplayObjectContainer;
using platform::Event;
using platform::MovieClip;

namespace {
// Adds badges of owned counts to the common grid and lets a supply be bought only while there is
// room for more. The counters vector ties it together: pictureAdded appends one entry per picture,
// gridBuilt puts the badges on the list, and the same index later finds the supply and its
// listener. After a purchase updateCounters stores the new number and plays the badge's "out"
// part; the number is written only when the clip sends COUNTER_UPDATE. A badge's number is the
// frame its Label stands on, so counts and frames are compared directly.
std::shared_ptr<MovieClip> labelOf(const std::shared_ptr<MovieClip>& badge) {
    return badge ? badge->getChildByNameAs<MovieClip>("Label") : nullptr;
}
} // namespace

// The two false values turn off ownership marks and list movement, and "ListPanel" is spread by
// the vertical scale along with the details panel.
SuppliesScreen::SuppliesScreen(bool isNesting)
    : ShopGridScreen(Setup{DESIGN,
                           DETAILS,
                           PREFIX,
                           LIST_COL_MAX,
                           SUPPLY_TYPE,
                           BUY_NOW,
                           BUY_REMINDER,
                           BACK,
                           false,
                           false,
                           {"ListPanel"}},
                     isNesting) {
    // Heard before the grid's own arrival check, which then finds no record to offer.
    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { forgetFullReminder(); }, arrivalScope);
    construct();
}

std::vector<const game::DataRecord*> SuppliesScreen::listedItems() const {
    std::vector<const game::DataRecord*> items;
    if (Main::supplies == nullptr) {
        return items;
    }
    // Ids start at 1, and the list keeps table order. Badge code takes grid position k for id k +
    // 1, which holds only while the dive supplies fill the ids from 1 without a gap: with ids 1, 2
    // and 4, position 2 would be read as id 3.
    for (std::size_t id = 1; id < Main::supplies->lookUp.size(); ++id) {
        const game::DataRecord* record = Main::supplies->lookUp[id].get();
        if (record != nullptr && record->text("type") == DIVE_SUPPLY) {
            items.push_back(record);
        }
    }
    return items;
}

const game::DataRecord* SuppliesScreen::recordOf(const std::string& icon) const {
    return Main::supplies ? Main::supplies->getParamsByIconName(icon) : nullptr;
}

bool SuppliesScreen::canAfford(const std::string& icon) const {
    return Main::inventory && Main::inventory->canAffordSupply(icon);
}

std::int32_t SuppliesScreen::costOf(const std::string& icon) const {
    return Main::inventory ? Main::inventory->getSupplyCost(icon) : 0;
}

bool SuppliesScreen::buyItem(const std::string& icon) {
    return Main::inventory && Main::inventory->buySupply(icon);
}

std::string SuppliesScreen::largePicture(const std::string& icon) const {
    return PREFIX + icon + POSTFIX_LARGE;
}

// Without an inventory the answer is no room, which hides Buy and stops a purchase.
bool SuppliesScreen::isRoom(const std::string& icon) {
    return Main::inventory && Main::inventory->isRoomForSupply(icon);
}

std::string SuppliesScreen::iconOfId(std::size_t id) {
    const game::DataRecord* record =
        Main::supplies ? Main::supplies->getParamsById(static_cast<std::int32_t>(id)) : nullptr;
    return record ? record->text("iconName") : "";
}

void SuppliesScreen::fillDetails() {
    labels().setText(detailsChild("Description.Holder"),
                     MenuText::fromData(pendingDetailsDescription));
}

void SuppliesScreen::showItemState() {
    showPriceBadge(PRICE_IN_STOCK, true);
    // Room alone decides here, not the coins held. The pending icon is asked about because it
    // belongs to the item whose details are being written.
    if (auto buyNow = detailsChild("BuyNowButton")) {
        buyNow->setVisible(isRoom(pendingDetailsImage));
    }
}

void SuppliesScreen::pictureAdded(const std::shared_ptr<platform::SimpleButton>& button,
                                  std::size_t index) {
    // Index 0 means a new walk over the grid. The old listeners and badges go first, or new
    // entries would be appended behind them and no longer match their index.
    if (index == 0) {
        counterScope.reset();
        counters.clear();
    }
    auto badge = platform::assets().createAs<MovieClip>(OWNED_COUNTER);
    if (!badge) {
        platform::trace("Supplies shop has no badge art:", OWNED_COUNTER);
        // An empty entry holds the place, so later badges keep the index of their picture.
        counters.push_back({});
        return;
    }
    badge->setX(button->x() + OWNED_COUNT_X);
    badge->setY(button->y() + OWNED_COUNT_Y);
    badge->setRotation(OWNED_COUNT_ROT);
    // The handler keeps the index, not a reference to the entry, because entries can move in
    // memory as the vector grows.
    badge->addEventListener(
        COUNTER_UPDATE, [this, index](Event&) { onCounterUpdate(index); }, counterScope);
    const int count = Main::inventory ? Main::inventory->getSupplyCount(button->name()) : 0;
    auto label = labelOf(badge);
    if (count > 0) {
        badge->gotoAndStop(COUNTER_IDLE);
        // The count is used as the frame number: three held stops the Label on frame 3. Zero has
        // no frame of its own, so that badge is hidden instead.
        if (label) {
            label->gotoAndStop(count);
        }
    } else {
        badge->stop();
        if (label) {
            label->stop();
        }
        badge->setVisible(false);
    }
    counters.push_back({badge, 0});
}

void SuppliesScreen::gridBuilt() {
    // The badges go by table position: the one at k shows when supply k + 1 says so.
    for (std::size_t k = 0; k < counters.size(); ++k) {
        const game::DataRecord* record =
            Main::supplies ? Main::supplies->getParamsById(static_cast<std::int32_t>(k + 1))
                           : nullptr;
        // A badge whose record lacks showCount stays in the vector, to keep the positions, but is
        // not put on the list.
        if (counters[k].clip && area && record && record->isTrue("showCount")) {
            area->addChild(counters[k].clip);
        }
    }
}

void SuppliesScreen::makeSnapshots() {
    if (auto description =
            std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("Description"))) {
        filterDescription = labels().show(description->getChildByName("Holder"), *description);
    }
}

void SuppliesScreen::onBuyNowClicked() {
    if (animLock) {
        return;
    }
    // Room is checked before the common step, so a full supply never gets as far as being bought.
    if (!isRoom(selected)) {
        platform::trace(MAXED_OUT);
        return;
    }
    ShopGridScreen::onBuyNowClicked();
}

void SuppliesScreen::afterPurchase(const std::string& icon) {
    resetButtons();
    select(icon);
    // Buy is hidden here directly, without relying on the swap that select began, since the
    // flourish below takes its place.
    if (!isRoom(icon)) {
        if (auto buyNow = detailsChild("BuyNowButton")) {
            buyNow->setVisible(false);
        }
    }
    // The flourish replaces the swap just started: the panel already shows this supply.
    if (details) {
        details->gotoAndPlay(LABEL_BUY);
    }
    updateCounters();
    refreshCoinTotal();
    // From here until the lock is released, onBuyNowClicked ignores further clicks.
    animLock = true;
    playSound(SOUND_PURCHASE);
}

void SuppliesScreen::updateCounters() {
    for (std::size_t k = 0; k < counters.size(); ++k) {
        OwnedCounter& counter = counters[k];
        if (!counter.clip || Main::inventory == nullptr) {
            continue;
        }
        const int count = Main::inventory->getSupplyCount(iconOfId(k + 1));
        auto label = labelOf(counter.clip);
        // A badge changes only if it is hidden or its frame differs from the count. On frame 2
        // with three now held, pendingCount becomes 3 and the clip plays out; already visible on
        // frame 3, it is left alone.
        if (!counter.clip->visible() || !label || label->currentFrame() != count) {
            counter.pendingCount = count;
            counter.clip->gotoAndPlay(COUNTER_OUT);
        }
    }
}

void SuppliesScreen::onCounterUpdate(std::size_t index) {
    // A hidden badge with a count of 0 is also played by updateCounters; its pendingCount of 0
    // ends here, so it stays hidden.
    if (index >= counters.size() || counters[index].pendingCount <= 0) {
        return;
    }
    OwnedCounter& counter = counters[index];
    if (auto label = labelOf(counter.clip)) {
        label->gotoAndStop(counter.pendingCount);
    }
    counter.clip->setVisible(true);
}

void SuppliesScreen::forgetFullReminder() {
    // Only the first arrival on the stage is checked; later ones leave the shared record alone.
    if (arrivalChecked) {
        return;
    }
    arrivalChecked = true;
    const auto record = Main::getSharedMenuData();
    if (!record || !record->is_object()) {
        return;
    }
    const auto type = record->find(SUPPLY_TYPE);
    // A record without this shop's key is left untouched.
    if (type == record->end() || !type->is_string()) {
        return;
    }
    // Its buy would buy nothing: a full kind is not offered again.
    if (!isRoom(type->get<std::string>())) {
        platform::trace("Supply reminder dropped: no room for", type->get<std::string>());
        // This clears the whole shared record, not just the supply key.
        Main::setSharedMenuData(nullptr);
    }
}

void SuppliesScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // The listeners go before the counters they index, and the common teardown comes last.
    counterScope.reset();
    arrivalScope.reset();
    counters.clear();
    ShopGridScreen::dispose();
}

} // namespace menu
