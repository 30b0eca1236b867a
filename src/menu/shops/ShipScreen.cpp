// The ship shop on the item grid.
#include "menu/shops/ShipScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/ShipsData.h"
#include "menu/MenuText.h"
#include "menu/main/Bobber.h"
#include "menu/main/WaveEffect.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"

namespace menu {

using platform::DisplayObjectContainer;
using platform::Event;
using platform::MovieClip;

namespace {
// The ships table and the profile's answers for ships.
const GearKind SHIPS{
    []() -> const game::IdTable<game::DataRecord>* { return Main::ships; },
    [](const std::string& icon) -> const game::DataRecord* {
        // Before the ships table is set there is no record, and select() then leaves the pending
        // details as they were.
        return Main::ships ? Main::ships->getParamsByIconName(icon) : nullptr;
    },
    &utils::InventoryManager::isShipAvailable,
    &utils::InventoryManager::isShipLocked,
    &utils::InventoryManager::isShipNew,
    &utils::InventoryManager::canAffordShip,
    &utils::InventoryManager::getShipCost,
    &utils::InventoryManager::equippedShip,
    &utils::InventoryManager::buyShip,
    &utils::InventoryManager::equipShip,
    &utils::InventoryManager::clearNewShipStatus,
    "Somehow attempting to equip the ship failed",
};
} // namespace

ShipScreen::ShipScreen(bool isNesting)
    : GearShopScreen(Setup{DESIGN,
                           DETAILS,
                           PREFIX,
                           LIST_COL_MAX,
                           SHIP_ID,
                           BUY_NOW,
                           BUY_REMINDER,
                           BACK,
                           true,
                           true,
                           {}},
                     SHIPS, isNesting) {
    // Must run here and not in a base constructor: it calls virtual methods such as keepPending()
    // and makeSnapshots(), which reach this class's versions only once the bases are built. It
    // also finds the details panel that the next lookup searches.
    construct();
    if (auto hitzone = detailsChild("PerkHitzone")) {
        hitzone->addEventListener(
            platform::MouseEvent::CLICK, [this](Event&) { onPerkClicked(); }, shopScope);
    }
}

// Defined here because the header only forward-declares Bobber, and the unique_ptr needs the full
// type to delete it.
ShipScreen::~ShipScreen() = default;

std::string ShipScreen::largePicture(const std::string& icon) const {
    return PREFIX_LARGE + icon + POSTFIX_LARGE;
}

std::shared_ptr<MovieClip> ShipScreen::perkHolder() const {
    return std::dynamic_pointer_cast<MovieClip>(detailsChild("Perk"));
}

// Copies the record's values at selection time. The panel still shows the previous ship then;
// fillDetails() and showLargePicture() use these values when the swap reaches its switch point.
void ShipScreen::keepPending(const game::DataRecord& record) {
    pendingDetailsName = record.text("name");
    pendingPerk = record.text("perkDescription");
    pendingOffsetX = record.integer("buyMenuOffsetX");
    pendingOffsetY = record.integer("buyMenuOffsetY");
    pendingWaterLevel = record.integer("buyMenuWaterLevel");
}

void ShipScreen::fillDetails() {
    labels().setText(detailsChild("Description.Holder.Details.Value"),
                     MenuText::fromData(pendingDetailsDescription));
    labels().setText(detailsChild("Description.Holder.Name.Value"), pendingDetailsName);
    // The perk's text is written as it stands.
    labels().setText(detailsChild("Perk.PerkPopOut.Description.Label"), pendingPerk);
    // Every swap puts the pop-out back on its "Out" frame and restarts the countdown, so time left
    // over from the previous ship does not carry over.
    if (auto perk = perkHolder()) {
        perk->gotoAndStop(PERK_OUT);
    }
    perkTimer_ = PERK_TIME;
}

void ShipScreen::showLargePicture() {
    const std::string name = largePicture(pendingDetailsImage);
    auto next = platform::assets().createAs<MovieClip>(name);
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("ImageHolder"));
    // Checked before the holder is emptied, so a missing picture leaves the previous boat in the
    // preview.
    if (!next || !holder) {
        platform::trace("Shop picture missing:", name);
        return;
    }
    next->setScaleX(SHIP_SCALE);
    next->setScaleY(SHIP_SCALE);
    // The preview shows the boat alone: no crew, no cargo, no birds or balloons, and nothing
    // on it takes a touch.
    if (auto diver = next->getChildByName("Diver")) {
        diver->setVisible(false);
        // Hiding a clip does not stop its timeline, so it is stopped as well.
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(diver)) {
            clip->stop();
        }
    }
    for (const char* name : {"Collector", "Captain", "ShipCoinsFront", "ShipCoinsBack"}) {
        if (auto part = next->getChildByName(name)) {
            part->setVisible(false);
        }
    }
    for (int i = 0; i < next->numChildren(); ++i) {
        auto child = next->getChildAt(i);
        const std::string& childName = child->name();
        bool hidden = false;
        // Gulls are matched up to 6 and balloons up to 9: "Gull6" and "Balloon7" are hidden,
        // "Gull7" is not.
        for (int n = 1; n <= 9 && !hidden; ++n) {
            hidden = (n <= 6 && childName == "Gull" + std::to_string(n)) ||
                     childName == "Balloon" + std::to_string(n);
        }
        if (hidden) {
            child->setVisible(false);
        } else if (auto clip = std::dynamic_pointer_cast<MovieClip>(child)) {
            clip->setMouseEnabled(false);
            clip->setMouseChildren(false);
        }
    }
    next->setX(pendingOffsetX);
    next->setY(pendingOffsetY);
    // One bobber serves all previews: it is made for the first boat and pointed at each later one,
    // after that boat has its offsets.
    if (!bobber) {
        bobber = std::make_unique<Bobber>(next, BOB_RATE, BOB_AMPLITUDE);
    } else {
        bobber->target(next);
    }
    // This takes the wave out along with the old boat, so the wave is added again below, after the
    // new boat, to lie in front of its hull.
    holder->removeChildren();
    holder->addChild(next);
    boat = next;
    if (!wave) {
        wave = platform::make<WaveEffect>(WAVE_WIDTH, WAVE_DEPTH, WAVE_SPLASH, WAVE_COLOUR,
                                          WAVE_ALPHA);
        wave->sliceWidth(WAVE_SLICE_WIDTH);
        wave->amplitude(WAVE_AMPLITUDE);
    }
    wave->setX(WAVE_X);
    // The water line comes from the ship's record, so it is set on each swap although the wave
    // itself is made once.
    wave->setY(pendingWaterLevel);
    holder->addChild(wave);
}

void ShipScreen::makeSnapshots() {
    if (auto popOut =
            std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("Perk.PerkPopOut"))) {
        labels().show(popOut->getChildByName("PerkLabel"), *popOut);
        labels().show(popOut->getChildByName("Description"), *popOut);
    }
    if (auto holder =
            std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("Description.Holder"))) {
        labels().show(holder->getChildByName("Name"), *holder);
        labels().show(holder->getChildByName("Details"), *holder);
    }
}

// The bobber and the wave do not exist until the first preview is shown, so both are tested on
// each frame.
void ShipScreen::onFrame() {
    if (bobber) {
        bobber->update();
    }
    if (wave) {
        wave->update();
    }
    // With PERK_TIME at 90, the pop-out plays on the 90th frame after the details were filled. The
    // test for a positive value makes it play once and keeps the count from going below zero.
    if (perkTimer_ > 0 && --perkTimer_ == 0) {
        if (auto perk = perkHolder()) {
            perk->play();
        }
    }
}

// Zeroing the countdown first keeps onFrame() from playing the clip a second time after the
// player's own click.
void ShipScreen::onPerkClicked() {
    perkTimer_ = 0;
    if (auto perk = perkHolder()) {
        perk->play();
    }
}

// The hint is for the selected ship and goes out as an empty text when there is no profile or no
// hint.
void ShipScreen::onLockedClicked() {
    send(SHOW_UNLOCK_HINT,
         Main::inventory ? Main::inventory->getShipUnlockHint(selected).value_or("") : "");
}

// The preview's objects are let go before the base disposal, which has its own guard and would
// return early if the screen were already marked disposed.
void ShipScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    bobber.reset();
    wave.reset();
    boat.reset();
    ShopGridScreen::dispose();
}

} // namespace menu
