// The profile screen: everything is read once, when the sheet is built; only the scrolling
// changes afterwards.
#include "menu/screens/ProfileScreen.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"
#include "platform/gameservice/GamePlayer.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/ui/InertialScroller.h"
#include "vorn/ui/ScrollBar.h"

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::TextField;

namespace {
// Sets the text and gives it back the format it had in the design.
void keepFormat(const std::shared_ptr<TextField>& field, const std::string& text) {
    if (!field) {
        return;
    }
    const platform::TextFormat format = field->getTextFormat();
    field->setText(text);
    field->setTextFormat(format);
}
} // namespace

// The order matters from the sheet onwards: rows and paper are built first, their height is
// measured, the scroller is made from that height, and only then are touches and the frame handler
// connected. Without a button holder the constructor stops early and scrollController stays null,
// which onFrame checks for.
ProfileScreen::ProfileScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto buttons = buttonHolder();
    if (!buttons) {
        return;
    }
    const std::int32_t coins = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
    auto coinTotal = buttons->getChildByName("CoinTotal");
    labels().setText(MenuLabels::firstField(coinTotal), Main::formatCoinCount(coins));

    playIn();
    trackBackdrop(buttons);
    labels().show(buttons->getChildByName("CoinLabel"), *buttons);
    labels().show(coinTotal, *buttons);

    if (Main::inventory != nullptr) {
        const auto& suit = Main::inventory->equippedSuit();
        const auto& ship = Main::inventory->equippedShip();
        // With no suit equipped the name becomes "PolaroidSuit__Large". If the library has no art
        // under that name, placePicture leaves the holder as it is.
        placePicture("SuitHolder",
                     SUIT_ASSET_PREFIX + suit.value_or(std::string()) + SUIT_ASSET_POSTFIX);
        placePicture("ShipHolder", SHIP_ASSET_PREFIX + ship.value_or(std::string()));
    }

    auto panel = sheet();
    if (panel) {
        // Both conditions are needed, and the displayName below is read only when googlePlayer is
        // known to exist.
        const bool signedIn = Main::isCloudGaming && Main::googlePlayer != nullptr;
        labels().setText(panel->getChildByName("Name"),
                         signedIn ? Main::googlePlayer->displayName : NOT_LOGGED_IN);
        std::optional<std::string> rank;
        if (Main::inventory != nullptr) {
            rank = Main::inventory->rankName();
        }
        labels().setText(panel->getChildByName("Rank"), rank.value_or(std::string()));
        // The rows come first because buildPaper needs the last of them to know how far down the
        // paper must reach.
        buildPaper(*panel, buildRows(*panel));
        // Measured after the rows and the paper are in, since both add to the height. The fraction
        // is cut off, so 1210.7 becomes 1210. Without a sheet the value stays 0.
        panelContentHeight = static_cast<int>(panel->height());
        // The design's window keeps the sheet inside the screen's frame.
        panel->setMask(buttons->getChildByName("ProfileMask"));
    }
    // On a tall screen the back button spreads downwards, and the window reaches down as far,
    // rather than ending where the design's screen did.
    spreadRows({"BackButton"});
    listHeight_ = ScrollArea::spreadWindow(SCROLL_OFFSET, LIST_PANEL_HEIGHT);
    if (auto mask = buttons->getChildByName("ProfileMask")) {
        // The constant is the height at which the mask was designed. A window of 600 against 500
        // stretches the mask by 1.2; a window of 500 leaves it at 1.
        mask->setScaleY(listHeight_ / LIST_PANEL_HEIGHT);
    }
    scrollController = ScrollArea::makeScroller(panelContentHeight, listHeight_);
    scrollBar = buttons->getChildByNameAs<vorn::ui::ScrollBar>("ProfileScroller");
    if (scrollBar) {
        // The bar's track is drawn as tall as the design's window: stretched with the window,
        // thumb and track keep their proportions.
        scrollBar->setScaleY(listHeight_ / LIST_PANEL_HEIGHT);
        scrollBar->windowHeight(listHeight_);
        scrollBar->contentHeight(panelContentHeight);
    }

    // The scroller is dereferenced here, so it has to be made before this line.
    touches.attach(panel, *this, *scrollController);
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);
    fadeMusic();
    armButton(buttons->getChildByName("BackButton"), PROFILE_SCREEN_BACK);
}

std::shared_ptr<DisplayObjectContainer> ProfileScreen::sheet() const {
    auto buttons = buttonHolder();
    return buttons ? buttons->getChildByNameAs<DisplayObjectContainer>("ProfilePanel") : nullptr;
}

void ProfileScreen::placePicture(const std::string& holderName, const std::string& assetName) {
    auto panel = sheet();
    auto holder = panel ? panel->getChildByNameAs<DisplayObjectContainer>(holderName) : nullptr;
    if (!holder) {
        return;
    }
    // The new picture is created before the old one is removed, so a failure cannot leave the
    // holder empty.
    auto picture = platform::assets().create(assetName);
    if (!picture) {
        // The placeholder stays; the library has traced the missing name.
        return;
    }
    if (holder->numChildren() > 0) {
        holder->removeChildAt(0);
    }
    // Index 0 is the rearmost position, the one the removed child had, so anything else in the
    // holder is still drawn over the picture.
    holder->addChildAt(picture, 0);
}

// Returns null when the row art is missing. A row that lacks one of its three fields is returned
// with whatever could be filled, but without a fitted leader. The fields are filled before
// anything is measured, because the leader depends on the width of the new name and on where the
// new value starts.
std::shared_ptr<DisplayObjectContainer> ProfileScreen::makeRow(const std::string& name,
                                                               const std::string& value) {
    auto row =
        std::dynamic_pointer_cast<DisplayObjectContainer>(platform::assets().create(STAT_ROW));
    if (!row) {
        return nullptr;
    }
    auto nameField = row->getChildByNameAs<TextField>("StatName");
    auto valueField = row->getChildByNameAs<TextField>("StatValue");
    auto dots = row->getChildByNameAs<TextField>("Dots");
    keepFormat(nameField, name);
    keepFormat(valueField, value);
    if (!nameField || !valueField || !dots) {
        return row;
    }
    // The leader runs from just after the name to just before the value's first character.
    const int w = static_cast<int>(nameField->textWidth());
    dots->setX(w + DOT_MARGIN);
    // With a name 100 wide, a value field at 300 and its text starting 40 into the field, the gap
    // is 300 + 40 - 100 - 10 = 230, one margin being kept at either end.
    const int gap =
        static_cast<int>(valueField->x() + valueField->getLineMetrics(0).x - w - 2 * DOT_MARGIN);
    // Measured while the field still holds the design's INITIAL_DOTS dots, which gives the width
    // of one dot. If those five are 20 wide, a gap of 230 takes 5 * 230 / 20 = 57.5, cut to 57
    // dots. Replacing the text first would spoil this measure.
    const double designWidth = dots->textWidth();
    int n = 0;
    if (gap > 0 && designWidth > 0) {
        n = static_cast<int>(INITIAL_DOTS * gap / designWidth);
    }
    // A name and value that meet or overlap give a count of zero, and the leader becomes an empty
    // text.
    keepFormat(dots, std::string(static_cast<std::size_t>(n > 0 ? n : 0), '.'));
    return row;
}

// Places one row per statistic in the order of the list, at a fixed spacing: the first at 346, the
// second at 386, the third at 426. The result is null when there are no statistics to show, and
// buildPaper accepts that.
std::shared_ptr<DisplayObject> ProfileScreen::buildRows(DisplayObjectContainer& panel) {
    if (Main::playerStats == nullptr) {
        return nullptr;
    }
    std::shared_ptr<DisplayObject> last;
    int i = 0;
    for (const utils::StatPair& pair : Main::playerStats->getStatList()) {
        auto row = makeRow(pair.name, pair.value);
        if (!row) {
            platform::trace("Profile row art not found:", STAT_ROW);
            // Every row is made from the same asset, so there is no point in trying the remaining
            // ones. The rows already placed stay.
            return last;
        }
        row->setX(STAT_ROW_LEFT_MARGIN);
        row->setY(STAT_ROW_FIRST_ROW_Y + STAT_ROW_LINE_SPACING * i);
        panel.addChild(row);
        last = row;
        ++i;
    }
    return last;
}

void ProfileScreen::buildPaper(DisplayObjectContainer& panel,
                               const std::shared_ptr<DisplayObject>& lastRow) {
    auto backing = panel.getChildByNameAs<DisplayObjectContainer>("BackingHolder");
    if (!backing) {
        return;
    }
    // The design's own backing is cleared out, so that the pieces below can be stacked from y = 0.
    while (backing->numChildren() > 0) {
        backing->removeChildAt(0);
    }
    auto lowest = platform::assets().create(PAPER_TOP);
    if (!lowest) {
        return;
    }
    lowest->setY(0);
    backing->addChild(lowest);
    // Middle pieces until one more would end below the last row; the comparison is made in
    // the sheet's space.
    const double end = lastRow ? lastRow->y() + lastRow->height() : 0;
    // The next piece is taken to be as tall as the current lowest one. With the backing at 0, a
    // top 200 high, middles 100 high and rows ending at 466, the sums are 400, 400 and then 500,
    // so two middles are added and the bottom lands at 400.
    while (lastRow && backing->y() + lowest->y() + 2 * lowest->height() <= end) {
        auto mid = platform::assets().create(PAPER_MID);
        if (!mid) {
            break;
        }
        mid->setY(lowest->y() + lowest->height());
        backing->addChild(mid);
        lowest = mid;
    }
    // The bottom closes the sheet under the lowest piece, which is the top itself when there are
    // no rows.
    if (auto bottom = platform::assets().create(PAPER_BTM)) {
        bottom->setY(lowest->y() + lowest->height());
        backing->addChild(bottom);
    }
}

void ProfileScreen::onFrame() {
    if (!scrollController) {
        return;
    }
    // The scroller advances once per frame and its result moves both sheet and bar, so the two
    // cannot drift apart. A position of 150 puts the sheet at 98 - 150 = -52.
    const double p = scrollController->update();
    if (auto panel = sheet()) {
        panel->setY(SCROLL_OFFSET - p);
    }
    if (scrollBar) {
        scrollBar->pos(ScrollArea::barPos(p, panelContentHeight, listHeight_));
    }
}

// Defined here and not in the header because scrollController owns a type that the header only
// declares; deleting it needs the full definition included above.
ProfileScreen::~ProfileScreen() = default;

// Touches and the frame handler are disconnected before the base class takes the screen apart, so
// neither can act on a half-dismantled sheet. The scroller itself lives until the object is
// destroyed. A second call returns at once.
void ProfileScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    touches.detach();
    frameScope.reset();
    scrollBar.reset();
    MenuScreen::dispose();
}

} // namespace menu
