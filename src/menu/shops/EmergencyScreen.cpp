// The emergency torpedo screen.
#include "menu/shops/EmergencyScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/SuppliesData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AudioManager.h"

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;

// Sells and launches three torpedoes from one table that ties each row's clip to its supply
// record, its type code and its launch event. The constructor fills in prices and picks a state
// for each row, and setSupplyState shows that state by leaving one of three controls visible. A
// purchase moves its row from buy to launch; a launch marks the row out of stock, shuts the
// buttons and sends the event. No state is stored apart from the controls' visibility, which
// supplyState reads back.
const std::array<EmergencyScreen::Row, 3> EmergencyScreen::ROWS = {{
    {"SupplyAir", "Air Torpedo", "Air", LAUNCH_AIR},
    {"SupplyDefence", "Defence Torpedo", "Def", LAUNCH_DEFENCE},
    {"SupplyAttack", "Attack Torpedo", "Att", LAUNCH_ATTACK},
}};

namespace {
// Any type other than "Air" or "Def" is answered as the attack torpedo, so a new row in ROWS needs
// a branch both here and in buy.
bool isHeld(const std::string& type) {
    const utils::InventoryManager* inventory = Main::inventory;
    if (inventory == nullptr) {
        return false;
    }
    return type == "Air"   ? inventory->isEmergencyAirAvailable()
           : type == "Def" ? inventory->isEmergencyDefBuffAvailable()
                           : inventory->isEmergencyAttBuffAvailable();
}

// False means nothing was bought, which includes the case of no inventory.
bool buy(const std::string& type) {
    utils::InventoryManager* inventory = Main::inventory;
    if (inventory == nullptr) {
        return false;
    }
    return type == "Air"   ? inventory->buyEmergencyAir()
           : type == "Def" ? inventory->buyEmergencyDefBuff()
                           : inventory->buyEmergencyAttBuff();
}

// Passes a null parent through, so nested lookups can be chained with one check at the end.
std::shared_ptr<DisplayObjectContainer> child(const std::shared_ptr<DisplayObjectContainer>& of,
                                              const std::string& name) {
    return of ? of->getChildByNameAs<DisplayObjectContainer>(name) : nullptr;
}
} // namespace

EmergencyScreen::EmergencyScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    // Having opened this screen, the player needs no radio hint about torpedoes.
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->cancelStep(utils::TutorialManager::TORPEDOS, 1);
    }
    const std::int32_t coins = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
    labels().setText(holder->getChildByName("CoinTotal"), Main::formatCoinCount(coins));
    spreadRows({ROWS[0].clipName, ROWS[1].clipName, ROWS[2].clipName});
    // No backdrop to track: there is none while a dive runs.
    playIn();

    labels().show(holder->getChildByName("CoinLabel"), *holder);
    labels().show(holder->getChildByName("CoinTotal"), *holder);
    labels().show(holder->getChildByName("Title"), *holder);
    for (const Row& r : ROWS) {
        if (auto clip = row(r.clipName)) {
            labels().show(clip->getChildByName("Label"), *clip);
        }
    }
    for (const Row& r : ROWS) {
        auto priceIcon = child(row(r.clipName), "PriceIcon");
        // Holds the price icon on its first frame so that it does not play by itself.
        if (auto* icon = dynamic_cast<MovieClip*>(priceIcon.get())) {
            icon->gotoAndStop(1);
        }
        // The star sits inside the price icon, so a row missing either one goes without a price
        // but still gets its state and buttons below.
        auto star = child(priceIcon, "PriceStar");
        if (!star) {
            continue;
        }
        labels().show(star->getChildByName("PriceCopy"), *star);
        const game::DataRecord* record =
            Main::supplies != nullptr ? Main::supplies->getParamsByName(r.supplyName) : nullptr;
        if (record == nullptr) {
            platform::trace("Emergency screen: no supplies record named", r.supplyName);
        }
        // The price stands as the table writes it, without grouping.
        auto price = star->getChildByName("Holder");
        // A supply with no record gets an empty price, while the trace above names the missing
        // entry.
        labels().setText(price, record != nullptr ? record->text("cost") : "");
        labels().show(price, *star);
    }
    for (const Row& r : ROWS) {
        auto clip = row(r.clipName);
        // Launched is tested before held: a type already launched shows as out of stock even if
        // the inventory still holds one. Only a type neither launched nor held is offered for
        // sale.
        const bool launched =
            Main::playerStats != nullptr && Main::playerStats->hasSupplyLaunched(r.type);
        setSupplyState(clip, launched         ? SUPPLY_STATE_OUTOFSTOCK
                             : isHeld(r.type) ? SUPPLY_STATE_LAUNCH
                                              : SUPPLY_STATE_BUYNOW);
    }

    armButton(holder->getChildByName("BackButton"), EMERGENCY_SCREEN_BACK);
    for (const Row& r : ROWS) {
        auto clip = row(r.clipName);
        if (!clip) {
            continue;
        }
        if (auto buyNow = clip->getChildByName("BuyNowButton")) {
            // Capturing r by reference is sound because it refers to an element of the static ROWS
            // table, which outlives the screen and its listeners.
            buyNow->addEventListener(
                MouseEvent::CLICK, [this, &r](Event&) { onBuy(r); }, buttonScope);
        }
        if (auto launch = clip->getChildByName("LaunchButton")) {
            launch->addEventListener(
                MouseEvent::CLICK, [this, &r](Event&) { onLaunch(r); }, buttonScope);
        }
    }
}

std::shared_ptr<MovieClip> EmergencyScreen::row(const std::string& clipName) const {
    auto holder = buttonHolder();
    return holder ? holder->getChildByNameAs<MovieClip>(clipName) : nullptr;
}

// Shows the control paired with the given state and hides the other two; a string matching none of
// the three would hide them all. A null row is ignored, so callers can pass a failed lookup.
void EmergencyScreen::setSupplyState(const std::shared_ptr<DisplayObjectContainer>& row,
                                     const std::string& state) {
    if (!row) {
        return;
    }
    const std::pair<const char*, const std::string*> controls[] = {
        {"BuyNowButton", &SUPPLY_STATE_BUYNOW},
        {"LaunchButton", &SUPPLY_STATE_LAUNCH},
        {"OutOfStock", &SUPPLY_STATE_OUTOFSTOCK}};
    for (const auto& [name, shownIn] : controls) {
        if (auto control = row->getChildByName(name)) {
            control->setVisible(*shownIn == state);
        }
    }
}

// Works the state out from what is visible: launch is tested first, then out of stock, and buy is
// the answer when neither shows. An absent row gives an empty string.
std::string EmergencyScreen::supplyState(const std::string& clipName) const {
    auto clip = row(clipName);
    if (!clip) {
        return "";
    }
    const auto shown = [&clip](const char* name) {
        auto control = clip->getChildByName(name);
        return control && control->visible();
    };
    return shown("LaunchButton") ? SUPPLY_STATE_LAUNCH
           : shown("OutOfStock") ? SUPPLY_STATE_OUTOFSTOCK
                                 : SUPPLY_STATE_BUYNOW;
}

void EmergencyScreen::disableButtons() {
    // Lookups may add null entries here; the loop below skips them.
    std::vector<std::shared_ptr<DisplayObject>> buttons;
    if (auto holder = buttonHolder()) {
        buttons.push_back(holder->getChildByName("BackButton"));
    }
    for (const Row& r : ROWS) {
        if (auto clip = row(r.clipName)) {
            buttons.push_back(clip->getChildByName("BuyNowButton"));
            buttons.push_back(clip->getChildByName("LaunchButton"));
        }
    }
    for (const auto& button : buttons) {
        if (!button) {
            continue;
        }
        // Only a SimpleButton has the enabled flag, so other kinds of clip rely on the mouse
        // switch and the removed listener.
        if (auto* simple = dynamic_cast<platform::SimpleButton*>(button.get())) {
            simple->setEnabled(false);
        }
        button->setMouseEnabled(false);
        button->removeEventListener(MouseEvent::CLICK, buttonScope);
    }
}

void EmergencyScreen::onBuy(const Row& r) {
    if (isGoingOut()) {
        return;
    }
    // The purchase is tried before anything on screen changes, so a refusal leaves the row
    // offering the same button.
    if (!buy(r.type)) {
        // Buy is offered only while none is held, so the coins fell short.
        send(EMERGENCY_SCREEN_BUY_NOW, NOT_ENOUGH_COINS);
        return;
    }
    auto clip = row(r.clipName);
    if (clip) {
        clip->gotoAndPlay(BUY_LABEL);
    }
    // The total is read again after the purchase, so it shows what is left once the price has been
    // taken.
    if (auto holder = buttonHolder()) {
        const std::int32_t coins = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
        labels().setText(holder->getChildByName("CoinTotal"), Main::formatCoinCount(coins));
    }
    // The torpedo just bought is now held, so the row changes straight to its launch button; the
    // player can fire without reopening the screen.
    setSupplyState(clip, SUPPLY_STATE_LAUNCH);
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_PURCHASE);
    }
}

void EmergencyScreen::onLaunch(const Row& r) {
    if (isGoingOut()) {
        return;
    }
    // The screen only marks the row and sends the event; it does not use up the torpedo itself.
    setSupplyState(row(r.clipName), SUPPLY_STATE_OUTOFSTOCK);
    // Nothing may act between the launch and the hub taking the screen away.
    disableButtons();
    // r is still valid although disableButtons has just removed the click listeners, since it
    // refers to ROWS and not to anything a listener owned.
    send(r.launchEvent);
}

void EmergencyScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // Runs before the base class is disposed, because the buttons are found through
    // buttonHolder(). After a launch this is a second pass, which simply repeats the same
    // settings.
    disableButtons();
    MenuScreen::dispose();
}

} // namespace menu
