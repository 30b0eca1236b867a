// The results screen: what the dive earned, how it rates, and the ways on.
#include "menu/screens/ResultsScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/ResultsMessagesData.h"
#include "menu/MenuText.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"
#include "platform/events/Event.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/FilterDisplayObject.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "vorn/framework/ScreenMetrics.h"

#include <algorithm>
#include <array>
#include <functional>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using platform::TextField;
using vorn::framework::ScreenMetrics;

namespace {

// Shows the outcome of a dive by filling in the pieces of an animated design as its timelines
// place them. A listener for added objects hands each named piece to fill, which picks the text,
// badge or button set-up by the piece's name, so most figures are not written until their piece
// appears. Straight from a dive, the screen starts under a fading colour cover, and onNext later
// moves it on to the summary. When the player comes back, it opens on the summary directly.
// Figures come from the shared player statistics, which may be absent and then count as zero.
const std::string RESULTS_PANEL = "ResultsPanel";
const std::string HOLDER = "Holder";
const std::string VALUE = "Value";
const std::string LABEL = "Label";
// The leading space belongs to the suffix. writeCoins relies on its length of six to find the end
// of the figure, so the two must change together.
const std::string COINS_SUFFIX = " COINS";

// A null parent, or one that is not a container, gives null. Calls can therefore be nested without
// checking each step.
template <class T>
std::shared_ptr<T> childAs(const std::shared_ptr<DisplayObject>& parent, const std::string& name) {
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(parent);
    return container ? container->getChildByNameAs<T>(name) : nullptr;
}

// The first text field called `name`, children from the last to the first, each container
// searched through before the next sibling.
std::shared_ptr<TextField> findField(const std::shared_ptr<DisplayObject>& object,
                                     const std::string& name) {
    if (auto field = std::dynamic_pointer_cast<TextField>(object)) {
        return field->name() == name ? field : nullptr;
    }
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
    if (!container) {
        return nullptr;
    }
    for (int i = container->numChildren() - 1; i >= 0; --i) {
        if (auto found = findField(container->getChildAt(i), name)) {
            return found;
        }
    }
    return nullptr;
}

std::string coins(std::int32_t amount) {
    return Main::formatCoinCount(amount);
}

} // namespace

// The listener for placed objects is attached before any timeline is moved, because pieces placed
// earlier would never reach fill. The same holds for isForceShopPanel_, which is set before the
// summary frame can bring in the shop button that reads it.
ResultsScreen::ResultsScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    setY(ScreenMetrics::menuOffsetY);
    if (!screenAsset) {
        return;
    }
    auto keep = screenAsset;

    if (auto marker = screenAsset->getChildByName("CollectionMarker")) {
        // The marker is hidden but not removed, since collectTracker still hands it out as a
        // position to follow.
        marker->setVisible(false);
    }
    if (auto tip = screenAsset->getChildByName("DiveTip"); tip && Main::resultsMessages) {
        labels().setText(childAs<TextField>(tip, LABEL),
                         MenuText::fromData(Main::resultsMessages->getRandomTip()));
    }
    if (Main::preferences != nullptr && Main::preferences->isShowingLootExpert()) {
        if (auto holder = rowHolder()) {
            if (auto background = holder->getChildByNameAs<MovieClip>("ResultsBackground")) {
                background->gotoAndStop("Expert");
            }
        }
    }

    // Rows and buttons come in with the timelines; each is set up as it is placed.
    screenAsset->addEventListener(
        Event::ADDED, [this](Event& e) { onPlaced(e); }, placedScope);

    if (isNesting) {
        fader_ = platform::make<platform::Sprite>();
        const double s = ScreenMetrics::menuScaler > 0 ? ScreenMetrics::menuScaler : 1.0;
        fader_->graphics().beginFill(FADE_COLOUR, 1);
        // The rectangle is given in the screen's own coordinates, so the position and scale are
        // taken out again. With y at 60, a scale of 2 and a screen 1280 wide, it starts at -30 and
        // is 640 wide.
        fader_->graphics().drawRect(-x() / s, -y() / s, Main::screenWidth / s,
                                    Main::screenHeight / s);
        fader_->graphics().endFill();
        // The cover lies on top of everything while it fades, and must not catch the clicks meant
        // for the buttons under it.
        fader_->setMouseEnabled(false);
        addChild(fader_);
        addEventListener(
            Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);

        screenAsset->gotoAndStop("PreRoll");
        // The dive-complete bonus is credited for every dive, so the row shows it for every
        // dive and the rows add up to the totals.
        if (Main::playerStats != nullptr) {
            completedDiveBonus_ = Main::playerStats->diveCompleteBonus();
            // The total is asked for with the same argument as the one fill writes into
            // "YouManagedToEarn", so the reported best and the figure on screen agree.
            Main::playerStats->reportBestCoinTotal(Main::playerStats->getDiveTotal(true));
        }
        if (auto next = screenAsset->getChildByName("NextButton")) {
            // This listener has a scope of its own, so that onNext can drop it without touching
            // the other buttons.
            next->addEventListener(
                MouseEvent::CLICK, [this](Event&) { onNext(); }, nextScope);
        }
    } else {
        // Coming back rules out the upgrades version of the shop button, whatever the player could
        // afford.
        isForceShopPanel_ = true;
        screenAsset->gotoAndPlay(LEFT_IN);
        if (auto holder = rowHolder()) {
            holder->gotoAndStop("Summary");
        }
    }

    auto panel = resultsPanel();
    trackBackdrop(panel);
    fadeMusic(RESULTS_TUNE);
    if (panel) {
        // Both calls are needed: the first covers the panel itself, the second everything inside
        // it.
        panel->setMouseEnabled(false);
        panel->setMouseChildren(false);
    }
}

ResultsScreen::~ResultsScreen() = default;

std::shared_ptr<MovieClip> ResultsScreen::collectTracker() const {
    return screenAsset ? screenAsset->getChildByNameAs<MovieClip>("CollectionMarker") : nullptr;
}

std::shared_ptr<MovieClip> ResultsScreen::resultsPanel() const {
    return screenAsset ? screenAsset->getChildByNameAs<MovieClip>(RESULTS_PANEL) : nullptr;
}

std::shared_ptr<MovieClip> ResultsScreen::rowHolder() const {
    auto panel = resultsPanel();
    return panel ? panel->getChildByNameAs<MovieClip>(HOLDER) : nullptr;
}

// Fades the cover by a fixed step per frame, not by elapsed time. At 0.03 a full cover takes about
// 34 frames. On the last one it is removed, the frame handler is dropped, and the achievement is
// reported, so that happens once per screen and only after the fade.
void ResultsScreen::onFrame() {
    if (!fader_ || fader_->alpha() <= 0) {
        return;
    }
    fader_->setAlpha(fader_->alpha() - FADE_IN_RATE);
    if (fader_->alpha() > 0) {
        return;
    }
    removeChild(fader_);
    fader_.reset();
    frameScope.reset();
    if (Main::achievementMan != nullptr && Main::playerStats != nullptr) {
        const int id =
            Main::achievementMan->getIdByName(utils::AchievementManager::LINK_DIVE_ADDICTION);
        // Progress is a percentage: three dives out of five give 60. The factor is written as
        // 100.0 so that the division keeps its fraction.
        Main::achievementMan->setAchievementProgress(id, Main::playerStats->diveCount() * 100.0 /
                                                             ADDICTION_DIVES);
    }
}

void ResultsScreen::onPlaced(Event& event) {
    auto* object = dynamic_cast<DisplayObject*>(event.target());
    // Pieces without a name are passed over, because fill has nothing else to tell them apart by.
    if (object == nullptr || object->name().empty()) {
        return;
    }
    fill(object->sharedSelf());
}

// Writes a text two levels down: the child valueName of the row, and the text field fieldName
// inside that. An empty valueName means that the row itself holds the field, as with
// "ReachedADepth".
void ResultsScreen::fillValue(const std::shared_ptr<DisplayObject>& row,
                              const std::string& valueName, const std::string& text,
                              const std::string& fieldName) {
    auto value = valueName.empty() ? row : childAs<DisplayObject>(row, valueName);
    labels().setText(childAs<TextField>(value, fieldName), text);
    labels().show(value);
}

// Runs for each named object that is placed, and may run again for the same name if a timeline
// places it anew, so each branch must bear repeating. Names that match no branch are left alone.
void ResultsScreen::fill(const std::shared_ptr<DisplayObject>& child) {
    const std::string& name = child->name();
    utils::PlayerStats* stats = Main::playerStats;
    const auto total = [stats](bool doubled) { return stats ? stats->getDiveTotal(doubled) : 0; };

    struct BonusRow {
        const char* holder;
        const char* value;
        // The amount is a function so that only the matching row's figure is worked out, at the
        // moment it is needed. The dive bonus is then read from the member as it stands at that
        // time.
        std::function<std::int32_t()> amount;
    };
    const std::array<BonusRow, 4> bonusRows = {{
        {"LootCollectedHolder", "LootCollected",
         [stats] { return stats ? stats->lootValue() : 0; }},
        {"LocationBonusHolder", "LocationBonus",
         [stats] { return stats ? stats->locationBonus() : 0; }},
        {"CreatureBonusHolder", "CreatureBonus",
         [stats] { return stats ? stats->creatureBonus() : 0; }},
        {"DiveCompleteHolder", "DiveBonus", [this] { return completedDiveBonus_; }},
    }};
    for (const BonusRow& row : bonusRows) {
        if (name == row.holder) {
            labels().show(childAs<DisplayObject>(child, LABEL));
            fillValue(child, row.value, coins(row.amount()));
            return;
        }
    }
    if (name == "TotalCoins" || name == "TotalExpertCoins") {
        // The comparison doubles as the argument: "TotalCoins" asks for the plain total and
        // "TotalExpertCoins" for the doubled one.
        fillValue(child, HOLDER, coins(total(name == "TotalExpertCoins")) + COINS_SUFFIX);
    } else if (name.rfind("ExpertHolder", 0) == 0) {
        labels().show(childAs<DisplayObject>(child, "ExpertMultiplier"));
    } else if (name == "YouManagedToEarnLabel" || name == "ReachedADepthLabel") {
        labels().show(child);
    } else if (name == "YouManagedToEarn") {
        fillValue(child, "", coins(total(true)) + COINS_SUFFIX);
    } else if (name == "ReachedADepth") {
        fillValue(child, "", std::to_string(stats ? stats->depth() : 0) + " METRES");
    } else if (name == "SummaryQuote") {
        // The verdict is chosen by the doubled total and the depth. When nothing fits, or the data
        // is absent, the quote is emptied so that the design's sample text does not show.
        const game::DataRecord* summary =
            Main::resultsMessages && stats
                ? Main::resultsMessages->getHighestRatedSummary(total(true), stats->depth())
                : nullptr;
        if (summary == nullptr) {
            platform::trace("No results summary for this dive");
        }
        labels().setText(child, summary ? MenuText::fromData(summary->text("message")) : "");
    } else if (name == "PersonalBestDepth") {
        fillBadge(child, stats && stats->isBestDepth());
    } else if (name == "PersonalBestCoins") {
        fillBadge(child, stats && stats->isBestCoins());
    } else if (name == "LeaderboardPanel") {
        fillStats(child);
    } else if (name == "CollectionButton") {
        // Only the look depends on new collections. The button is armed below in either case.
        if (auto clip = std::dynamic_pointer_cast<MovieClip>(child);
            clip && Main::inventory != nullptr && Main::inventory->isAnyNewCollections()) {
            clip->gotoAndStop("NewItems");
        }
        armButton(child, RESULTS_COLLECTION);
    } else if (name == "ContinueButton") {
        armButton(child, RESULTS_CONTINUE);
    } else if (name == "ShopButton") {
        setUpShopButton(child);
    }
}

// An earned badge is moved to the last child index, in front of its siblings, before its entrance
// plays. With six children that is index 5. One that was not earned is just hidden.
void ResultsScreen::fillBadge(const std::shared_ptr<DisplayObject>& badge, bool shown) {
    if (!shown) {
        badge->setVisible(false);
        return;
    }
    labels().show(childAs<DisplayObject>(childAs<DisplayObject>(badge, HOLDER), LABEL));
    if (auto* parent = badge->parent()) {
        parent->setChildIndex(badge, parent->numChildren() - 1);
    }
    if (auto clip = std::dynamic_pointer_cast<MovieClip>(badge)) {
        clip->gotoAndPlay("In");
    }
}

void ResultsScreen::fillStats(const std::shared_ptr<DisplayObject>& panel) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(panel);
    if (!clip || Main::playerStats == nullptr) {
        return;
    }
    // The frame is changed before the fields are looked up, so that the names are resolved on the
    // frame that will be seen.
    clip->gotoAndStop("Stats");
    const auto pairs = Main::playerStats->getImportantDiveStats(3);
    // The fields are numbered from 1 and the list from 0, so the first pair goes to "Name1" and
    // "Value1". The loop follows the size of the list, so a shorter one leaves the remaining
    // fields untouched.
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        labels().setText(clip->getChildByNameAs<TextField>("Name" + n), pairs[i].name);
        labels().setText(clip->getChildByNameAs<TextField>("Value" + n), pairs[i].value);
    }
}

// Chooses one of three looks. New suits or ships come first, then upgrades, and otherwise the clip
// stays on its current frame. Upgrades need an affordable one, a screen that was not reopened, and
// air, gun and drill all below level 2: a gun at level 2 is enough to rule them out.
void ResultsScreen::setUpShopButton(const std::shared_ptr<DisplayObject>& shopButton) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(shopButton);
    utils::InventoryManager* inventory = Main::inventory;
    if (!clip || inventory == nullptr) {
        return;
    }
    // Cleared on each run, because the button may be placed again and an earlier choice must not
    // linger.
    isUpgradePanel_ = false;
    if (inventory->isNewSuits() || inventory->isNewShips()) {
        clip->gotoAndStop("UnlockedItems");
    } else if (inventory->isAffordableUpgrade() && !isForceShopPanel_ &&
               inventory->airUpgradeLevel() < 2 && inventory->gunUpgradeLevel() < 2 &&
               inventory->drillUpgradeLevel() < 2) {
        clip->gotoAndStop("Upgrades");
        isUpgradePanel_ = true;
    }
    // Fetched after the frame has been chosen, since the frames may hold different buttons.
    auto button = clip->getChildByNameAs<platform::SimpleButton>("Button");
    if (!button) {
        return;
    }
    if (!isUpgradePanel_) {
        writeCoins(*button);
    }
    // Any earlier click handler is taken off first, so that setting up the same button twice does
    // not send the message twice.
    button->removeEventListener(MouseEvent::CLICK, buttonScope);
    button->addEventListener(
        MouseEvent::CLICK,
        [this](Event&) {
            if (!isGoingOut()) {
                send(isUpgradePanel_ ? RESULTS_UPGRADES : RESULTS_SHOP);
            }
        },
        buttonScope);
}

// Each state of the button has its own copy of the text, so all three are written. The caller must
// have made sure that Main::inventory exists, as it is used here unchecked.
void ResultsScreen::writeCoins(platform::SimpleButton& button) {
    std::vector<DisplayObject*> done;
    for (const auto& state : {button.upState(), button.overState(), button.downState()}) {
        auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(state);
        // One object can serve as several states; the list of finished ones keeps it from being
        // handled twice.
        if (!container || std::find(done.begin(), done.end(), state.get()) != done.end()) {
            continue;
        }
        done.push_back(state.get());
        auto field = findField(state, "Coins");
        if (!field) {
            continue;
        }
        const std::string text = "YOU HAVE " + coins(Main::inventory->coinTotal()) + COINS_SUFFIX;
        field->setText(text);
        // Only the figure is coloured. If it is five characters long, the whole text has 9 + 5 + 6
        // = 20, and the range runs from 9 to 14.
        platform::TextFormat colour;
        colour.color = COIN_COLOUR;
        // "YOU HAVE " is nine characters and " COINS" six: between them stands the figure.
        field->setTextFormat(colour, 9, static_cast<int>(text.size()) - 6);
        if (auto* parent = field->parent()) {
            auto holder = parent->sharedSelf();
            labels().show(holder, *container);
        }
    }
}

// Dropping the listener first makes the button work only once. The rows then jump to the summary
// while the panel shakes and the outer clip rolls out, and whatever these moves place is filled
// through onPlaced.
void ResultsScreen::onNext() {
    nextScope.reset();
    if (auto panel = resultsPanel()) {
        panel->gotoAndPlay("Shake");
    }
    if (auto holder = rowHolder()) {
        holder->gotoAndStop("Summary");
    }
    if (screenAsset) {
        screenAsset->gotoAndPlay("RollOut");
    }
}

// All listeners are dropped before anything is taken down, so that no frame or placement handler
// runs during the process. The cover may still be there if the screen is left in the middle of the
// fade.
void ResultsScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    frameScope.reset();
    placedScope.reset();
    nextScope.reset();
    if (fader_) {
        removeChild(fader_);
        fader_.reset();
    }
    MenuScreen::dispose();
}

} // namespace menu
