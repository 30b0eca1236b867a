// The shop hub.
#include "menu/shops/ChooseShopScreen.h"

#include "Main.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "utils/InventoryManager.h"

namespace menu {

using platform::DisplayObjectContainer;
using platform::MovieClip;

// Fills in the shop hub once, in its constructor, and then leaves it to the armed buttons, which
// report the chosen shop by event name. The coin total and the new-item marks are read from the
// inventory here and are not refreshed later. Without a button holder nothing is set up.
ChooseShopScreen::ChooseShopScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    // A missing inventory shows as a total of 0.
    const std::int32_t coins = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
    labels().setText(holder->getChildByName("CoinTotal"), Main::formatCoinCount(coins));

    spreadRows({"SuitShopButton", "ShipShopButton", "UpgradeShopButton", "SuppliesShopButton",
                "Sparkle1", "Sparkle2", "Sparkle3"});
    // The sparkles lie over the buttons: a tap on one must reach the button below.
    for (const char* name : {"Sparkle1", "Sparkle2", "Sparkle3"}) {
        if (auto sparkle = holder->getChildByName(name)) {
            sparkle->setMouseEnabled(false);
            // Switching off the mouse on a container does not reach its children, so they are
            // switched off separately.
            if (auto* inner = dynamic_cast<DisplayObjectContainer*>(sparkle.get())) {
                inner->setMouseChildren(false);
            }
        }
    }

    playIn();
    trackBackdrop(holder);
    labels().show(holder->getChildByName("CoinLabel"), *holder);
    labels().show(holder->getChildByName("CoinTotal"), *holder);
    fadeMusic();

    auto suits = holder->getChildByNameAs<MovieClip>("SuitShopButton");
    auto ships = holder->getChildByNameAs<MovieClip>("ShipShopButton");
    if (Main::inventory != nullptr) {
        // The mark is a frame of the button's own clip; with nothing new the clip is left as it
        // was.
        if (suits && Main::inventory->isNewSuits()) {
            suits->gotoAndStop(NEW_ITEMS);
        }
        if (ships && Main::inventory->isNewShips()) {
            ships->gotoAndStop(NEW_ITEMS);
        }
    }

    armButton(holder->getChildByName("BackButton"), CHOOSE_SHOP_BACK);
    // armButton gets suits and ships without a null check here, just as it gets the direct
    // lookups.
    armButton(suits, CHOOSE_SHOP_SUITS);
    armButton(ships, CHOOSE_SHOP_SHIPS);
    armButton(holder->getChildByName("UpgradeShopButton"), CHOOSE_SHOP_UPGRADES);
    armButton(holder->getChildByName("SuppliesShopButton"), CHOOSE_SHOP_SUPPLIES);
}

} // namespace menu
