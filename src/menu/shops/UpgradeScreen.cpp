// The upgrade shop's three panels: offers drawn from the upgrades table, buys with their lock,
// the "Owned" pause and the swoosh to the next offer, and the reminder of a remembered type.
#include "menu/shops/UpgradeScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/UpgradesData.h"
#include "menu/MenuText.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;

namespace {
const std::string PRICE_IN_STOCK = "InStock";
const std::string PRICE_OWNED = "Owned";
const std::string PRICE_MAX = "Max";
const std::string LABEL_BUY = "buy";
const std::string LABEL_OFF = "off";

// Walks down by child name, one container per name in `path`. A null start, a step that is not a
// container or a missing child makes the result null, and the null carries through the remaining
// names, so callers pass `panel.clip` without testing it first.
std::shared_ptr<DisplayObject> childAt(const std::shared_ptr<DisplayObject>& from,
                                       std::initializer_list<const char*> path) {
    auto at = from;
    for (const char* name : path) {
        auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at);
        at = container ? container->getChildByName(name) : nullptr;
    }
    return at;
}

void setShown(const std::shared_ptr<DisplayObject>& object, bool shown) {
    if (object) {
        object->setVisible(shown);
    }
}

// A panel without a PriceIcon clip keeps its look and nothing is reported; buy() and
// renderDetails() rely on this when a panel has no clip.
void showPriceFrame(const std::shared_ptr<DisplayObject>& panel, const std::string& frame) {
    if (auto icon = std::dynamic_pointer_cast<MovieClip>(childAt(panel, {"PriceIcon"}))) {
        icon->gotoAndStop(frame);
    }
}

// Empties `holder` and shows the bitmap `name` in it; an empty name leaves it empty.
void replacePicture(const std::shared_ptr<DisplayObject>& holder, const std::string& name) {
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
    if (!container) {
        return;
    }
    // The old picture goes before the new one is looked up, so a name the library cannot create
    // leaves the holder empty instead of showing a stale picture.
    container->removeChildren();
    if (name.empty()) {
        return;
    }
    if (auto picture = platform::assets().create(name)) {
        container->addChild(picture);
    }
}
} // namespace

UpgradeScreen::UpgradeScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    panels[0].type = TYPE_AIR;
    panels[0].clipName = "UpgradeAirTankDetails";
    panels[1].type = TYPE_DRILL;
    panels[1].clipName = "UpgradeDrillDetails";
    panels[2].type = TYPE_GUN;
    panels[2].clipName = "UpgradeHarpoonDetails";

    // The reminder needs the hub listening, which it is once the screen is on the stage.
    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { onFirstArrival(); }, arrivalScope);

    // Without a button holder the constructor stops here: the panels keep a null clip and a
    // `maxLevel` of 1, and only the arrival listener above is in place.
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    showCoinTotal();
    spreadRows({panels[0].clipName, panels[1].clipName, panels[2].clipName});

    for (Panel& panel : panels) {
        panel.clip = holder->getChildByNameAs<MovieClip>(panel.clipName);
        if (!panel.clip) {
            platform::trace("Upgrade screen has no panel", panel.clipName);
            continue;
        }
        // Hidden until renderDetails() has filled it; that call makes the clip visible as its last
        // step.
        panel.clip->setVisible(false);
        const std::string type = panel.type;
        // The listeners capture the type by value and look the panel up when the event comes. They
        // live in `panelScope`, which dispose() resets, because they also hold `this`.
        panel.clip->addEventListener(
            SWITCH_DETAILS, [this, type](Event&) { renderDetails(type); }, panelScope);
        panel.clip->addEventListener(
            DETAILS_ANIM_DONE,
            [this, type](Event&) {
                if (Panel* shown = find(type)) {
                    onDetailsAnimDone(*shown);
                }
            },
            panelScope);
    }
    // Has to come before the first showDetails() below: that call limits the offer to `maxLevel`,
    // which is still 1 for each panel until the table has been read.
    findMaxLevels();

    playIn();
    if (screenAsset) {
        screenAsset->addEventListener(
            Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);
    }
    armButton(holder->getChildByName("BackButton"), UPGRADE_SCREEN_BACK);
    for (Panel& panel : panels) {
        // A panel whose clip was not found yields no button here either, so it simply gets no
        // click listener.
        if (auto buyNow = childAt(panel.clip, {"BuyNowButton"})) {
            const std::string type = panel.type;
            buyNow->addEventListener(
                MouseEvent::CLICK,
                [this, type](Event&) {
                    if (Panel* tapped = find(type)) {
                        onBuyNowClicked(*tapped);
                    }
                },
                buttonScope);
        }
    }
    trackBackdrop(holder);

    labels().show(holder->getChildByName("CoinLabel"));
    labels().show(holder->getChildByName("CoinTotal"));
    for (Panel& panel : panels) {
        labels().show(childAt(panel.clip, {"Description", "Holder"}));
        labels().show(childAt(panel.clip, {"PriceIcon", "PriceStar", "PriceCopy"}));
        labels().show(childAt(panel.clip, {"PriceIcon", "PriceStar", "Holder"}));
    }

    // The first offers appear without a swoosh: showDetails() stores the pending values, then
    // renderDetails() draws them at once. The order within each pair matters, since
    // renderDetails() reads the texts, cost and picture names that showDetails() left.
    for (const std::string* type : {&TYPE_AIR, &TYPE_GUN, &TYPE_DRILL}) {
        showDetails(*type, true);
        renderDetails(*type);
    }
}

// Null for a type that has no panel. Callers use this as the test for a known type, so the result
// must be checked before use.
UpgradeScreen::Panel* UpgradeScreen::find(const std::string& upgradeType) {
    for (Panel& panel : panels) {
        if (panel.type == upgradeType) {
            return &panel;
        }
    }
    return nullptr;
}

const UpgradeScreen::Panel* UpgradeScreen::find(const std::string& upgradeType) const {
    // Casting const away lets both overloads share one loop; the lookup changes nothing, and the
    // result goes back as a pointer to const.
    return const_cast<UpgradeScreen*>(this)->find(upgradeType);
}

int UpgradeScreen::maxLevel(const std::string& upgradeType) const {
    const Panel* panel = find(upgradeType);
    return panel ? panel->maxLevel : 0;
}

bool UpgradeScreen::isAnimLock(const std::string& upgradeType) const {
    const Panel* panel = find(upgradeType);
    return panel && panel->isAnimLock;
}

std::shared_ptr<MovieClip> UpgradeScreen::panel(const std::string& upgradeType) const {
    const Panel* found = find(upgradeType);
    return found ? found->clip : nullptr;
}

// Without an inventory each type counts as level 1. Anything but air and drill reads the gun's
// level, so the type must already be known to be one of the three; the callers pass a panel's own
// type or one that find() accepted.
int UpgradeScreen::currentLevel(const std::string& upgradeType) {
    if (Main::inventory == nullptr) {
        return 1;
    }
    if (upgradeType == TYPE_AIR) {
        return Main::inventory->airUpgradeLevel();
    }
    if (upgradeType == TYPE_DRILL) {
        return Main::inventory->drillUpgradeLevel();
    }
    return Main::inventory->gunUpgradeLevel();
}

// An empty result means there is no record, and that is traced. showNamePlate() and
// renderDetails() turn the empty name into an empty holder.
std::string UpgradeScreen::iconName(const std::string& upgradeType, int level) {
    const game::DataRecord* record =
        Main::upgrades ? Main::upgrades->getParamsByTypeAndLevel(upgradeType, level) : nullptr;
    if (record == nullptr) {
        platform::trace("Upgrade screen: no upgrade record for", upgradeType, level);
        return "";
    }
    return record->text("iconName");
}

void UpgradeScreen::findMaxLevels() {
    if (Main::upgrades == nullptr) {
        return;
    }
    // The table keeps its own read position, so it is rewound first; otherwise the loop would
    // start wherever the last reader stopped.
    Main::upgrades->resetIndex();
    while (!Main::upgrades->isDone) {
        const game::DataRecord* record = Main::upgrades->getNextEntry();
        if (record == nullptr) {
            continue;
        }
        if (Panel* panel = find(record->text("type"))) {
            // Taking the larger value makes the row order irrelevant: levels 1, 3, 2 give 3. Rows
            // whose type has no panel are passed over, and a type without rows keeps 1.
            panel->maxLevel = std::max(panel->maxLevel, record->integer("level"));
        }
    }
}

void UpgradeScreen::showDetails(const std::string& upgradeType, bool suppressAnim) {
    Panel* panel = find(upgradeType);
    if (panel == nullptr) {
        return;
    }
    const int held = currentLevel(upgradeType);
    // With a maximum of 5, holding 2 offers level 3, while holding 5 gives min(6, 5) = 5, so the
    // text of the top level stays on show.
    const int offered = std::min(held + 1, panel->maxLevel);
    const game::DataRecord* offer =
        Main::upgrades ? Main::upgrades->getParamsByTypeAndLevel(upgradeType, offered) : nullptr;
    if (offer == nullptr) {
        platform::trace("Upgrade screen: no upgrade record for", upgradeType, offered);
    }
    // A missing record blanks the text and sets the cost to 0, so that nothing of the previous
    // offer remains in the pending values.
    panel->pendingDetailsDescription = offer ? offer->text("description") : "";
    panel->pendingDetailsCost = offer ? offer->integer("cost") : 0;
    panel->pendingDetailsLevel = offered;
    // Text and cost belong to the offered level, but the pictures belong to the level held.
    // Holding 2, the panel describes level 3 beside the name plate and picture of level 2.
    panel->pendingDetailsImage = iconName(upgradeType, held);
    // Only the large picture is capped. Holding 3 or 4 uses that level's own icon; holding 5 looks
    // up the icon of level 4, while the name plate keeps the icon of level 5.
    panel->pendingUpgradeIcon = held <= PICTURE_LEVEL_CAP
                                    ? panel->pendingDetailsImage
                                    : iconName(upgradeType, PICTURE_LEVEL_CAP);
    // The pending values must be complete before the clip starts moving, because the Switch
    // details listener draws whatever they hold when the event arrives.
    if (!suppressAnim) {
        playSound(SHOP_SWOOSH, true);
        if (panel->clip) {
            panel->clip->gotoAndPlay(LABEL_OFF);
        }
    }
}

void UpgradeScreen::showNamePlate(Panel& panel, const std::string& icon) {
    // An icon called Tank becomes "Upgrade_Tank_Desc". An empty icon is passed on as an empty
    // name, because prefix and postfix alone would ask the library for a symbol.
    replacePicture(childAt(panel.clip, {"NameHolder"}),
                   icon.empty() ? "" : PREFIX + icon + POSTFIX_DESC);
}

void UpgradeScreen::renderDetails(const std::string& upgradeType) {
    Panel* panel = find(upgradeType);
    if (panel == nullptr || !screenAsset || !panel->clip) {
        return;
    }
    const auto& clip = panel->clip;
    showNamePlate(*panel, panel->pendingDetailsImage);
    labels().setText(childAt(clip, {"Description", "Holder"}),
                     MenuText::fromData(panel->pendingDetailsDescription));
    labels().setText(childAt(clip, {"PriceIcon", "PriceStar", "Holder"}),
                     Main::formatCoinCount(panel->pendingDetailsCost));
    replacePicture(childAt(clip, {"ImageHolder"}),
                   panel->pendingUpgradeIcon.empty()
                       ? ""
                       : PREFIX + panel->pendingUpgradeIcon + POSTFIX_LARGE);

    // The level is read afresh from the inventory instead of from the pending values. With a
    // maximum of 5, level 4 shows the price and the Buy button; level 5 shows the Max frame and
    // the equipped message. Both branches set every part, which also undoes the "Owned" look that
    // buy() left.
    const bool atTop = currentLevel(upgradeType) >= panel->maxLevel;
    showPriceFrame(clip, atTop ? PRICE_MAX : PRICE_IN_STOCK);
    setShown(childAt(clip, {"PriceIcon", "PriceStar"}), !atTop);
    setShown(childAt(clip, {"BuyNowButton"}), !atTop);
    setShown(childAt(clip, {"EquippedMessage"}), atTop);
    clip->setVisible(true);
}

void UpgradeScreen::onBuyNowClicked(Panel& panel) {
    // Taps are dropped while the panel runs through a purchase or the screen is leaving.
    // triggerPurchase() goes straight to buy() and so passes by both tests.
    if (panel.isAnimLock || isGoingOut()) {
        return;
    }
    if (!buy(panel)) {
        auto record = std::make_shared<nlohmann::json>(nlohmann::json::object());
        (*record)["upgradeType"] = panel.type;
        // The record is shared before the message goes out, so that a listener can already read
        // which upgrade was refused. It replaces the earlier shared record, and onFirstArrival()
        // looks for this same "upgradeType" key.
        Main::setSharedMenuData(record);
        send(UPGRADE_SCREEN_BUY_NOW, NOT_ENOUGH_COINS);
    }
}

void UpgradeScreen::triggerPurchase(const std::string& upgradeType) {
    if (Panel* panel = find(upgradeType)) {
        buy(*panel);
    }
}

bool UpgradeScreen::buy(Panel& panel) {
    // Read before the purchase, so that the level bought is held + 1 even though the inventory may
    // report the new level afterwards.
    const int held = currentLevel(panel.type);
    // The panel is untouched until the inventory has agreed, so a refusal leaves its look, lock
    // and timers as they were.
    if (Main::inventory == nullptr || !Main::inventory->buyUpgrade(panel.type, held + 1)) {
        return false;
    }
    const int bought = held + 1;
    const auto& clip = panel.clip;
    showPriceFrame(clip, PRICE_OWNED);
    setShown(childAt(clip, {"PriceIcon", "PriceStar"}), false);
    setShown(childAt(clip, {"BuyNowButton"}), false);
    setShown(childAt(clip, {"EquippedMessage"}), true);
    if (clip) {
        clip->gotoAndPlay(LABEL_BUY);
    }

    // Empty for a gun level above 5; then the purchase is silent.
    const std::string sound = purchaseSound(panel.type, bought);
    if (!sound.empty()) {
        playSound(sound, false);
    }

    // Buying level 5 of 5 replaces the "Owned" frame with "Max" at once and asks for no pause, as
    // there is no next offer to swoosh in. Buying level 4 of 5 keeps "Owned" and sets the pause
    // flag.
    const bool atTop = bought >= panel.maxLevel;
    if (atTop) {
        showPriceFrame(clip, PRICE_MAX);
    }
    showCoinTotal();
    // Locked in both cases until the clip reports Details anim done. Below the top the lock lasts
    // longer: through the buy animation, the pause and the swoosh to the next offer.
    panel.isAnimLock = true;
    if (atTop) {
        // The offer already showed the top level's text; only the plate moves up.
        showNamePlate(panel, iconName(panel.type, bought));
    } else {
        panel.isTriggerBuyPause = true;
    }
    return true;
}

std::string UpgradeScreen::purchaseSound(const std::string& upgradeType, int level) {
    if (upgradeType == TYPE_AIR) {
        return "upgrade air";
    }
    if (upgradeType == TYPE_DRILL) {
        return "upgrade drill";
    }
    // Level 3 gives "upgrade harpoon 3"; the range test keeps a name from being made up for levels
    // outside 1 to 5.
    if (upgradeType == TYPE_GUN && level >= 1 && level <= 5) {
        return "upgrade harpoon " + std::to_string(level);
    }
    return "";
}

// The flag tells the two endings of a purchase apart. After the buy animation it is set, so the
// pause starts and the lock is taken again; after the following swoosh it is clear, so the panel
// stays unlocked.
void UpgradeScreen::onDetailsAnimDone(Panel& panel) {
    panel.isAnimLock = false;
    if (panel.isTriggerBuyPause) {
        panel.buyPauseTimer = BUY_PAUSE_DELAY;
        panel.isTriggerBuyPause = false;
        panel.isAnimLock = true;
    }
}

void UpgradeScreen::onFrame() {
    for (Panel& panel : panels) {
        // The first test keeps an idle timer at 0. A timer set to 15 reads 14 after the next frame
        // and reaches 0 on the fifteenth, which fires once.
        if (panel.buyPauseTimer > 0 && --panel.buyPauseTimer == 0) {
            // The swoosh is left on here. The inventory is asked for the level again, so the offer
            // is now the one after the level just bought.
            showDetails(panel.type);
        }
    }
}

void UpgradeScreen::onFirstArrival() {
    // Dropped before anything else, so that the reminder is considered once per screen, even when
    // one of the tests below ends it early.
    arrivalScope.reset();
    const auto record = Main::getSharedMenuData();
    if (!record || !record->is_object() || Main::inventory == nullptr) {
        return;
    }
    const auto field = record->find("upgradeType");
    // A record another shop left names no upgrade type, and offers nothing here.
    if (field == record->end() || !field->is_string()) {
        return;
    }
    // The string comes from a record that other screens also write, so it is checked with find()
    // before it is used for an icon or a cost.
    const std::string type = field->get<std::string>();
    if (find(type) == nullptr || !Main::inventory->canAffordUpgrade(type)) {
        return;
    }
    // The reminder shows the level the player has, at full size: no cap on the picture here.
    (*record)["icon"] = PREFIX + iconName(type, currentLevel(type)) + POSTFIX_LARGE;
    (*record)["cost"] = Main::inventory->getUpgradeCost(type);
    // Sent only once icon and cost are in the record beside the type, because the message itself
    // carries none of them.
    send(UPGRADES_BUY_REMINDER);
}

void UpgradeScreen::playSound(const std::string& id, bool isGroup) {
    // The watch is told before the audio manager is tested, so it hears the sounds even where no
    // audio exists.
    if (soundWatch) {
        soundWatch(id);
    }
    if (Main::audio == nullptr) {
        return;
    }
    if (isGroup) {
        Main::audio->triggerGroup(id);
    } else {
        Main::audio->play(id);
    }
}

// Called when the screen is built and again after each purchase, since the label does not follow
// the inventory by itself. Without a holder or an inventory the old text stays.
void UpgradeScreen::showCoinTotal() {
    auto holder = buttonHolder();
    if (!holder || Main::inventory == nullptr) {
        return;
    }
    labels().setText(childAt(holder, {"CoinTotal", "Value"}),
                     Main::formatCoinCount(Main::inventory->coinTotal()));
}

void UpgradeScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // The listeners hold `this`, so they are removed before the base class takes the screen apart;
    // no frame or panel event can then reach a half-disposed screen. The guard above makes a
    // second call do nothing.
    frameScope.reset();
    panelScope.reset();
    arrivalScope.reset();
    MenuScreen::dispose();
}

} // namespace menu
