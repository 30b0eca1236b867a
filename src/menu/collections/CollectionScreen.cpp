// The collection screen: the row of crates, its glide and focus, the bubble, item taps, the
// collector, the transitions over the warehouse backdrop and the sale.
#include "menu/collections/CollectionScreen.h"

#include "Main.h"
#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "menu/MenuText.h"
#include "menu/collections/CollectionBkManager.h"
#include "menu/collections/CollectionMarket.h"
#include "menu/main/MenuBkManager.h"
#include "menu/main/MenuConfettiEffect.h"
#include "menu/main/MenuStarEffect.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/events/Event.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/input/MouseEvent.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "utils/XMLManager.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/ui/InertialScroller.h"
#include "vorn/ui/ScrollBar.h"
#include "vorn/ui/ScrollThumb.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using platform::Point;
using platform::TextField;
using vorn::framework::ScreenEvent;
using vorn::ui::InertialScroller;
using vorn::ui::ScrollBar;

namespace {

// Random draws for the decoration on this screen: where and when confetti bursts, and how fast
// sold items spin. Nothing that is stored or paid depends on them.
double uniform() {
    return platform::random().cosmeticUniform();
}

// Null when there is no holder, so callers can chain lookups and test just the field they get.
std::shared_ptr<TextField> fieldIn(const std::shared_ptr<DisplayObjectContainer>& at,
                                   const std::string& name) {
    return at ? at->getChildByNameAs<TextField>(name) : nullptr;
}

// Lit and shown are set apart because showDetails first sets the stars by rating and then hides
// all three for a collection without one. Stars are numbered from 1.
void setStar(const std::shared_ptr<DisplayObjectContainer>& holder, int n, bool on, bool shown) {
    auto star = holder ? holder->getChildByNameAs<MovieClip>("Star" + std::to_string(n)) : nullptr;
    if (star) {
        star->gotoAndStop(on ? "On" : "Off");
        star->setVisible(shown);
    }
}

// The collection number as the bubble shows it: two digits at least.
std::string number(int id) {
    // 7 gives "07", 12 gives "12" and 100 stays "100".
    return (id < 10 ? "0" : "") + std::to_string(id);
}

// Removes entry i of an unordered list by moving the last entry into its place.
template <class T> void unorderedErase(std::vector<T>& list, std::size_t i) {
    // The last entry needs no move, and moving it onto itself could spoil it. After the call, slot
    // i may hold an entry the caller has not visited yet, so loops must not step i on an erase.
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
    }
    list.pop_back();
}

} // namespace

// Called from the constructor's initialiser list, so the bar and thumb symbols are known before
// the base class receives the design. The local static makes the registration happen once, however
// many screens are opened; the design name passes through unchanged.
std::string CollectionScreen::registerArt(const std::string& design) {
    // The row's scroll bar is a code class on art of this screen.
    static const bool registered = [] {
        ScrollBar::registerSymbol(SCROLL_BAR_ART);
        vorn::ui::ScrollThumb::registerSymbol(SCROLL_THUMB_ART);
        return true;
    }();
    (void)registered;
    return design;
}

// The order of the calls matters. The collector is placed before armDetails, which takes the
// bubble's height on screen from him; the row is built before it is centred, measured by the
// scroller and searched for a focus. Without a button holder the set-up ends here, which is why
// later methods test their pointers.
CollectionScreen::CollectionScreen(bool isNesting) : MenuScreen(registerArt(DESIGN), isNesting) {
    auto holder = buttonHolder();
    if (!holder) {
        return;
    }
    readBuyers();
    totalLabel = holder->getChildByName("CollectionTotal");
    showTotal();
    findDetails(*holder);
    findListPanel(*holder);
    listenToFrames();
    placeCollector(*holder);
    armDetails();
    buildRow();
    centreRow();
    makeScroller();
    wireInput();
    focusNearestMiddle();
    // The new marks must be read first: buildRow asks the inventory which collections are new, and
    // clearing the status before it would leave the row without marks.
    if (Main::inventory != nullptr) {
        Main::inventory->clearNewItemStatus();
    }
    playIn();
    armButton(holder->getChildByName("BackButton"), COLLECTION_SCREEN_BACK);
    trackBackdrop(holder);
    showLabels(*holder);
    listenForScreenIn();
}

// Defined here, where the types held by unique_ptr, such as the buyers table and the scroller, are
// complete and can be deleted.
CollectionScreen::~CollectionScreen() = default;

// --- the set-up --------------------------------------------------------------------------------

void CollectionScreen::readBuyers() {
    // Read afresh at every opening: the market draws its bidders from it.
    if (auto bytes = utils::XMLManager::getBinaryXML(BUYERS_FILE)) {
        // When the file can't be read the pointer stays null, and onSellTapped then ignores the
        // button.
        buyersData = std::make_unique<game::BuyersData>(*bytes);
    } else {
        platform::trace("Collection screen: no buyers table");
    }
}

// The speech bubble, waiting at its way in, and the holder of its details.
void CollectionScreen::findDetails(DisplayObjectContainer& holder) {
    bubble = holder.getChildByNameAs<MovieClip>("CollectionDetails");
    if (bubble) {
        // Held on the first frame of its way in; showDetails plays it from there once there is
        // something to show.
        bubble->gotoAndStop("in");
        holderClip = bubble->getChildByNameAs<MovieClip>("DetailsHolder");
        bubble->setMouseEnabled(false);
    }
}

// The row's panel: its area (masked), the area's hit zone and the scroll bar, which only shows
// where the row stands.
void CollectionScreen::findListPanel(DisplayObjectContainer& holder) {
    panel = holder.getChildByNameAs<DisplayObjectContainer>("ListPanel");
    if (panel) {
        area = panel->getChildByNameAs<DisplayObjectContainer>("ListArea");
        areaMask = panel->getChildByName("ListAreaMask");
        itemScroller = panel->getChildByNameAs<ScrollBar>("ItemScroller");
    }
    if (area) {
        hitZone = area->getChildByName("HitZone");
        if (areaMask) {
            area->setMask(areaMask);
        }
    }
    if (itemScroller) {
        // On a horizontal bar the window and content "heights" are lengths along the row, hence
        // the panel's width. The content length of 100 holds until makeScroller sets the real one.
        itemScroller->orientation(ScrollBar::ORIENTATION_HORIZONTAL);
        itemScroller->windowHeight(LIST_PANEL_WIDTH);
        itemScroller->contentHeight(100);
        itemScroller->mouseActive(false);
        itemScroller->setMouseEnabled(false);
        itemScroller->setMouseChildren(false);
    }
}

// Two hooks per frame: onFrame moves the row and the effects at the start, and followSlide fits
// the mask and the backdrop at the end, during transitions. Both listeners live in frameScope,
// which dispose drops first.
void CollectionScreen::listenToFrames() {
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);
    addEventListener(
        Event::EXIT_FRAME, [this](Event&) { followSlide(); }, frameScope);
}

// The collector, or the loot expert when the profile shows him, standing on the screen's bottom
// edge; he rests while the row moves.
void CollectionScreen::placeCollector(DisplayObjectContainer& holder) {
    auto normal = holder.getChildByNameAs<MovieClip>("CollectorNormal");
    auto expertLook = holder.getChildByNameAs<MovieClip>("CollectorExpert");
    // Without preferences the normal collector stands in.
    const bool showExpert =
        Main::preferences != nullptr && Main::preferences->isShowingLootExpert();
    if (normal) {
        normal->setVisible(!showExpert);
    }
    if (expertLook) {
        expertLook->setVisible(showExpert);
    }
    // From here on expertClip means whichever of the two is showing, so it may well be the normal
    // collector.
    expertClip = showExpert ? expertLook : normal;
    if (normal) {
        // The screen's bottom edge is turned into the holder's own units before the height is
        // taken off. With a bottom of 640, a height of 300 and an offset of 20, y is 360. The
        // expert gets the same y, worked out from the normal collector's height.
        const double bottom = holder.globalToLocal(Point(0, Main::screenHeight)).y;
        const double y = bottom - normal->height() + COLLECTOR_OFFSET;
        normal->setY(y);
        if (expertLook) {
            expertLook->setY(y);
        }
    }
    if (expertClip) {
        expertClip->addEventListener(
            EXPERT_LOOP_DONE,
            [this](Event&) {
                // The collector finishes the segment he is in, then rests while the row moves.
                if (scrollController && scrollController->state() != InertialScroller::STATE_IDLE) {
                    expertClip->stop();
                }
            },
            clipScope);
        // He starts at rest; showDetails sets him going whenever it fills the bubble.
        expertClip->stop();
        expertClip->setMouseEnabled(false);
        expertClip->setMouseChildren(false);
    }
}

// The bubble beside the collector, showing the focused collection once its way out is done;
// its texts let taps through and its sell button sells.
void CollectionScreen::armDetails() {
    if (bubble) {
        // This has to come before centreRow, which measures the free space above the bubble from
        // this y.
        if (expertClip) {
            bubble->setY(expertClip->y());
        }
        bubble->addEventListener(
            DETAILS_OUT_DONE,
            [this](Event&) {
                if (isDisposed()) {
                    return;
                }
                // The row may have moved while the bubble was on its way out, so the focus is
                // taken anew and the bubble comes back with the crate that is in the middle now.
                focusNearestMiddle();
                showDetails(focusCrateId);
            },
            clipScope);
    }
    if (holderClip) {
        holderClip->setMouseEnabled(false);
        for (const char* name :
             {"CollectionName", "ItemCount", "Description", "Star1", "Star2", "Star3"}) {
            if (auto child = holderClip->getChildByName(name)) {
                child->setMouseEnabled(false);
                if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
                    c->setMouseChildren(false);
                }
            }
        }
        sellButton = holderClip->getChildByName("SellButton");
        if (sellButton) {
            sellButton->addEventListener(
                MouseEvent::CLICK, [this](Event&) { onSellTapped(); }, buttonScope);
        }
    }
}

// The scroller over the row's width (its hit zone's).
void CollectionScreen::makeScroller() {
    // buildRow has stretched the hit zone to the end of the row by now. Without one the content is
    // as wide as the panel, which leaves no distance to scroll.
    contentWidth = hitZone ? hitZone->width() : LIST_PANEL_WIDTH;
    if (itemScroller) {
        itemScroller->contentHeight(contentWidth);
    }
    // The game's clock, so that taps and flicks keep to frame time in headless runs too.
    scrollController =
        std::make_unique<InertialScroller>(contentWidth, LIST_PANEL_WIDTH, false, [] {
            return static_cast<std::int32_t>(platform::clock().millis());
        });
}

// The screen's labels, and the item label that a tapped item shows.
void CollectionScreen::showLabels(DisplayObjectContainer& holder) {
    labels().show(holder.getChildByName("CollectionLabel"));
    labels().show(totalLabel);
    // Made once and kept off the display list; onItemTapped hangs it in the crate of the tapped
    // item and detachLabel takes it out again.
    label = platform::assets().createAs<MovieClip>(ITEM_LABEL_ART);
    if (label) {
        label->setMouseEnabled(false);
        label->setMouseChildren(false);
        labelSnapshot = labels().show(label->getChildByName("Holder"));
    }
}

void CollectionScreen::listenForScreenIn() {
    addEventListener(
        ScreenEvent::SCREEN_IN,
        [this](Event& e) {
            auto* se = dynamic_cast<ScreenEvent*>(&e);
            // The event also carries the names of other screens; just this screen's own arrival
            // ends its transition.
            if (se != nullptr && se->name == SCREEN_NAME) {
                onScreenIn();
            }
        },
        screenInScope);
}

// --- the row -----------------------------------------------------------------------------------

void CollectionScreen::buildRow() {
    // Builds one crate per record from left to right, each placed after the one before it. The
    // position in crateList plus one is used as the collection's id everywhere else, so the row
    // must keep the table's order.
    auto* table = Main::collections;
    if (!area || table == nullptr) {
        return;
    }
    auto* inventory = Main::inventory;
    // The reading position is kept in the shared table, so it has to be rewound before the walk;
    // otherwise the row would begin wherever the last reader stopped.
    table->resetIndex();
    while (!table->isDone) {
        const game::CollectionRecord* record = table->getNextEntry();
        if (record == nullptr) {
            continue;
        }
        const std::string icon = record->text("iconName");
        // A started collection gets the open crate with its items; the others get the closed crate
        // and skip the item loop. The choice also picks which pair of offsets is read from the
        // record.
        const bool started = inventory != nullptr && inventory->isCollectionStarted(icon);
        const std::string art = record->text(started ? "openAsset" : "closedAsset");
        auto crate =
            std::dynamic_pointer_cast<DisplayObjectContainer>(platform::assets().create(art));
        if (!crate) {
            // A crate keeps its place in the row, so ids stay positions.
            platform::trace("Collection crate art missing:", art);
            crate = platform::make<platform::Sprite>();
        }
        crate->setMouseEnabled(false);
        crate->setScaleX(CRATE_SCALE);
        crate->setScaleY(CRATE_SCALE);
        // The width is taken after scaling, so it is in the row's units, and before the new mark
        // is added, so a mark can't shift the crates that follow or the focus point.
        Crate entry{crate, crate->width(), started};

        // The first crate has its centre exactly CRATE_MARGIN from the row's start: with a margin
        // of 240 and a width of 200 it begins at 140. Its own x offset is not used; offsets apply
        // from the second crate on.
        double x = CRATE_MARGIN - entry.originalWidth / 2;
        if (!crateList.empty()) {
            const Crate& previous = crateList.back();
            x = previous.clip->x() + previous.originalWidth + CRATE_GAP +
                record->integer(started ? "openAssetX" : "closedAssetX");
        }
        crate->setX(x);
        // Taking off the height sets the crate's bottom on the common line at CRATE_Y, moved by
        // the record's offset, so crates of different heights stand on one floor.
        crate->setY(CRATE_Y + record->integer(started ? "openAssetY" : "closedAssetY") -
                    crate->height());

        if (started) {
            for (int i = 0; i < crate->numChildren(); ++i) {
                auto item = crate->getChildAt(i);
                auto itemClip = std::dynamic_pointer_cast<DisplayObjectContainer>(item);
                // Items are the named containers inside the crate art. Anything unnamed or of
                // another kind belongs to the crate itself and is left as it is.
                if (!itemClip || item->name().empty()) {
                    continue;
                }
                // An item's instance name is also its inventory key. Owned items can be tapped;
                // those not yet found are hidden and take no taps.
                if (inventory != nullptr && inventory->isItemInCollection(item->name())) {
                    item->setMouseEnabled(true);
                    item->addEventListener(
                        MouseEvent::CLICK,
                        [this, weakItem = std::weak_ptr<DisplayObject>(item),
                         weakCrate = std::weak_ptr<DisplayObjectContainer>(crate)](Event&) {
                            auto tapped = weakItem.lock();
                            auto owner = weakCrate.lock();
                            if (tapped && owner) {
                                onItemTapped(tapped, owner);
                            }
                        },
                        inputScope);
                } else {
                    item->setVisible(false);
                    item->setMouseEnabled(false);
                }
            }
        }
        if (inventory != nullptr && inventory->isCollectionNew(icon)) {
            auto mark = platform::make<MovieClip>();
            // The name lets sellCollection tell the mark from the items, so that it is hidden
            // instead of floating away. The position is in the crate's own coordinates.
            mark->setName(NEW_ITEM);
            if (auto picture = platform::assets().create(NEW_ITEM_ART)) {
                mark->addChild(picture);
            }
            mark->setX(record->integer("newItemPosX"));
            mark->setY(record->integer("newItemPosY"));
            mark->setMouseEnabled(false);
            mark->setMouseChildren(false);
            crate->addChild(mark);
        }

        area->addChild(crate);
        if (hitZone) {
            // The zone ends CRATE_MARGIN beyond the centre of the newest crate, mirroring the
            // first crate, whose centre stands CRATE_MARGIN from the start. After the last crate
            // this is the width that makeScroller scrolls over.
            hitZone->setWidth(crate->x() + crate->width() / 2 + CRATE_MARGIN);
        }
        crateList.push_back(entry);
    }
}

void CollectionScreen::centreRow() {
    if (!panel || !area || !bubble) {
        return;
    }
    // The middle of the space between the header and the bubble: with a header of 60 and a bubble
    // at 400 it is 60 + 340 / 2 = 230, and an area 200 high then puts the panel at 130. The area's
    // height counts the crates, so the row must be built first.
    const double middle = MENU_HEADER_HEIGHT + (bubble->y() - MENU_HEADER_HEIGHT) / 2;
    panel->setY(middle - area->height() / 2);
}

// --- input -------------------------------------------------------------------------------------

void CollectionScreen::wireInput() {
    // The listeners sit on the area, so they reach the whole row. All of them pass stage
    // coordinates on, and the handlers convert these themselves.
    if (!area) {
        return;
    }
    area->addEventListener(
        MouseEvent::MOUSE_DOWN,
        [this](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            onPress(m.stageX, m.stageY);
        },
        inputScope);
    area->addEventListener(
        MouseEvent::MOUSE_MOVE,
        [this](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            onMove(m.stageX, m.stageY);
        },
        inputScope);
    area->addEventListener(
        MouseEvent::MOUSE_UP,
        [this](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            onRelease(m.stageX, m.stageY);
        },
        inputScope);
    area->addEventListener(
        MouseEvent::ROLL_OUT,
        [this](Event& e) {
            auto& m = static_cast<MouseEvent&>(e);
            // Leaving the row with the finger still down lets go of it.
            if (m.buttonDown) {
                onRelease(m.stageX, m.stageY);
            }
        },
        inputScope);
}

void CollectionScreen::onPress(double stageX, double stageY) {
    if (!scrollController) {
        return;
    }
    pressed = true;
    // Converted to the screen's coordinates and not the area's: the area moves with the scroll, so
    // a finger held still would seem to move over it.
    const Point p = globalToLocal(Point(stageX, stageY));
    scrollController->reportMouseDown(static_cast<int>(p.x), static_cast<int>(p.y));
}

void CollectionScreen::onMove(double stageX, double stageY) {
    if (!scrollController) {
        return;
    }
    // Moves are reported whether or not the finger is down; telling a drag from a hover is left to
    // the scroller.
    const Point p = globalToLocal(Point(stageX, stageY));
    scrollController->reportMouseMove(static_cast<int>(p.x), static_cast<int>(p.y));
}

void CollectionScreen::onRelease(double stageX, double stageY) {
    // A roll-out and the release that follows it are one letting go.
    if (!scrollController || !pressed) {
        return;
    }
    pressed = false;
    const Point p = globalToLocal(Point(stageX, stageY));
    // A true answer is handled as a tap. After any other release nothing more is done here, and
    // onFrame picks the focus once a coasting row is slow enough.
    if (!scrollController->reportMouseUp(static_cast<int>(p.x), static_cast<int>(p.y))) {
        return;
    }
    // The glide in onFrame gives up unless the scroller is idle, so leftover motion is stopped
    // before the focus is set.
    scrollController->cancelInertia();
    focussing = true;
    if (area) {
        // Crate positions are in the area's coordinates, so the tapped point is converted to
        // those, unlike the points given to the scroller.
        focusNearest(area->globalToLocal(Point(stageX, stageY)).x);
    }
    detailsTimer = DETAILS_DELAY;
}

void CollectionScreen::onItemTapped(const std::shared_ptr<DisplayObject>& item,
                                    const std::shared_ptr<DisplayObjectContainer>& crate) {
    // The countdown restarts and the old label goes before the item is looked up, so a tap on an
    // item without a name still clears the last label.
    timer = TIMER_MAX;
    detachLabel();
    const std::string* name =
        Main::collections ? Main::collections->getItemNameByIconName(item->name()) : nullptr;
    if (name == nullptr) {
        return;
    }
    // The table can't be null here, since a name was just found in it. An item with no tap type,
    // or one that matches none of the three below, does nothing more.
    const std::string* tapType = Main::collections->getItemTapTypeByIconName(item->name());
    const std::string type = tapType ? *tapType : "";
    if (type == TAP_LABEL) {
        if (label) {
            labels().setText(MenuLabels::firstField(label->getChildByName("Holder")), *name);
            label->setAlpha(1);
            if (area) {
                // The crate is drawn last so that its neighbours don't cover the label. This
                // alters the drawing order alone; crateList keeps the order of the row.
                area->setChildIndex(crate, area->numChildren() - 1);
            }
            // Centred across the item and a third of the way down, in crate coordinates: an item
            // at 100, 30 that is 40 wide and 60 high puts the label at 120, 50.
            label->setX(item->x() + item->width() / 2);
            label->setY(item->y() + item->height() / 3);
            crate->addChild(label);
        }
    } else if (type == TAP_STORY) {
        send(SHOW_BOTTLE_MESSAGE, item->name());
    } else if (type == TAP_VINYL) {
        send(SHOW_VINYL, item->name());
    }
}

// Can be called at any time, also with no label showing. The label object is kept for the next
// tap.
void CollectionScreen::detachLabel() {
    if (label && label->parent() != nullptr) {
        label->parent()->removeChild(label.get());
    }
}

// --- focus -------------------------------------------------------------------------------------

void CollectionScreen::focusNearestMiddle() {
    if (crateList.empty() || !area) {
        return;
    }
    std::size_t best = 0;
    double bestDistance = 0;
    for (std::size_t i = 0; i < crateList.size(); ++i) {
        const Crate& c = crateList[i];
        // The distance of the crate's centre from the focus point, CRATE_MARGIN into the panel.
        // With a margin of 240, the area at -300 and a centre at 560, it is |560 - 300 - 240| =
        // 20.
        const double d = std::abs(c.clip->x() + c.originalWidth / 2 + area->x() - CRATE_MARGIN);
        // The first crate seeds the search. The strict comparison gives a tie to the crate further
        // left.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    setFocus(best);
}

// Like focusNearestMiddle, but measured from a point x in the area's coordinates, so it finds the
// tapped crate even when it is off the middle. Ties again go to the left.
void CollectionScreen::focusNearest(double x) {
    if (crateList.empty()) {
        return;
    }
    std::size_t best = 0;
    double bestDistance = 0;
    for (std::size_t i = 0; i < crateList.size(); ++i) {
        const Crate& c = crateList[i];
        const double d = std::abs(c.clip->x() + c.originalWidth / 2 - x);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    setFocus(best);
}

void CollectionScreen::setFocus(std::size_t index) {
    focusIndex = index;
    // Indexes count from 0 and collection ids from 1: crate 0 is collection 1.
    focusCrateId = static_cast<int>(index) + 1;
    // Cleared first, so that confetti stops when the record or the inventory is missing. It is set
    // again just for a collection that is complete and also has the full rating, the one case the
    // bubble does not offer for sale.
    currCollectionComplete = false;
    if (const auto* record = focusRecord(); record != nullptr && Main::inventory != nullptr) {
        const std::string icon = record->text("iconName");
        currCollectionComplete = Main::inventory->isCollectionCompleted(icon) &&
                                 Main::inventory->getCollectionRating(icon) >= COMPLETE_RATING;
    }
}

const game::CollectionRecord* CollectionScreen::focusRecord() const {
    return Main::collections ? Main::collections->getParamsById(focusCrateId) : nullptr;
}

// --- each frame --------------------------------------------------------------------------------

void CollectionScreen::onFrame() {
    if (isDisposed()) {
        return;
    }
    // Holds a reference to the screen until the method returns, in case something called below
    // lets go of the last other one.
    auto keep = sharedSelf();
    // 1. The item label counts down and fades over its last frames.
    if (timer > 0) {
        --timer;
    }
    if (label && label->parent() != nullptr && timer <= FADE_TIME) {
        // With a FADE_TIME of 10 the label is opaque down to 10 frames left and at half alpha with
        // 5 left. At 0 it stays in its crate, invisible, until the next tap or sale takes it out.
        label->setAlpha(double(timer) / FADE_TIME);
    }
    // 2-3. The sale's effects and the confetti of a three-star collection.
    advanceSaleEffects();
    advanceConfetti();

    // 4-5 wait for the frame's end (followSlide); meanwhile the row stands still.
    if (transitionIn || transitionOut_) {
        return;
    }
    auto backdrop = Main::collectionBackground;
    if (!scrollController) {
        return;
    }
    // 6. A coasting row slow enough to focus.
    if (scrollController->state() == InertialScroller::STATE_INERTIAL_SLOWING && !focussing &&
        std::abs(scrollController->scrollSpeed()) <= FOCUS_THRESHOLD_SPEED) {
        scrollController->cancelInertia();
        focussing = true;
        focusNearestMiddle();
    }
    // 7. The glide that puts the focused crate in the middle.
    if (focussing && focusIndex < crateList.size()) {
        // Any touch or coasting takes the scroller out of idle and ends the glide at once, so the
        // player's finger wins.
        if (scrollController->state() != InertialScroller::STATE_IDLE) {
            focussing = false;
        } else {
            const Crate& c = crateList[focusIndex];
            const double target = c.clip->x() + c.originalWidth / 2;
            // The row coordinate now standing at the focus point. A crate is in the middle when
            // its centre equals this, which is when scrollPos is target - CRATE_MARGIN.
            const double middle = scrollController->scrollPos() + CRATE_MARGIN;
            // The step shrinks with the distance: at a factor of 0.1 a crate 200 away gives 20.
            // The lower limit keeps the last stretch from crawling for ever, and the upper one
            // stops a far crate from leaping in. The sign is set aside because the limits apply to
            // the size.
            double step = (target - middle) * FOCUS_SPEED_FACTOR;
            const double sign = step < 0 ? -1 : 1;
            step = sign * std::clamp(std::abs(step), CRATE_MIN_SPEED, FOCUS_MAX_SPEED);
            scrollController->scrollPos(scrollController->scrollPos() + step);
            // Close enough counts as arrived, and the exact position is then written. The
            // threshold must be at least half of CRATE_MIN_SPEED, or the smallest step could jump
            // over the target and back without end.
            if (std::abs(scrollController->scrollPos() + CRATE_MARGIN - target) <=
                CRATE_STOP_THRESHOLD) {
                focussing = false;
                scrollController->scrollPos(target - CRATE_MARGIN);
            }
        }
    }
    // 8. The row, the backdrop and the bar follow the scroll position.
    const double p = scrollController->update();
    if (area) {
        area->setX(-p);
    }
    if (backdrop) {
        // The row scrolls in menu units and the backdrop in screen pixels, hence the scaler.
        backdrop->scrollX(p * Main::menuScaler);
    }
    if (itemScroller) {
        // The bar stays within its ends even if the row is pulled past them. The inner max keeps
        // the upper limit from falling below 0 for a row narrower than the panel, which std::clamp
        // does not allow.
        itemScroller->pos(std::clamp(p, 0.0, std::max(0.0, contentWidth - LIST_PANEL_WIDTH)));
    }
    // 9. The bubble changes once the row has been still for a while.
    if (scrollController->state() != InertialScroller::STATE_IDLE) {
        detailsTimer = DETAILS_DELAY;
    } else if (detailsTimer > 0) {
        // The bubble changes at the step from 1 to 0 and so just once; the count starts again when
        // the row moves or a crate is tapped.
        if (--detailsTimer == 0) {
            changeBubble();
        }
    }
}

void CollectionScreen::followSlide() {
    if (isDisposed() || !(transitionIn || transitionOut_)) {
        return;
    }
    auto backdrop = Main::collectionBackground;
    if (!backdrop) {
        return;
    }
    // The warehouse may take its own step after this one: it takes it now, so that the mask
    // meets its edge of this frame.
    backdrop->followClip();
    auto holder = buttonHolder();
    // 4. The crates show only over the backdrop as it slides away, and as it comes in: the
    // row's slide starts faster than the leaving menu's, and its crates would run ahead of the
    // warehouse over the menu's slider.
    if (panel && areaMask) {
        const double left = panel->globalToLocal(Point(backdrop->x(), 0)).x;
        const double right = panel->globalToLocal(Point(Main::screenWidth, 0)).x;
        // The mask runs from the backdrop's left edge to the screen's right edge, in panel units.
        // If the backdrop is still beyond the right edge the difference is negative, and the width
        // is held at 0.
        areaMask->setX(left);
        areaMask->setWidth(std::max(0.0, right - left));
    }
    // 5. Sliding in or out: the backdrop's crates keep in step with the row. The row's place is
    // taken from its resting place, in screen pixels as the scroll writes it: taken from the
    // screen's left edge, the strips would leap by the screen's margin where a slide meets the
    // row's own scroll, on any screen that is not 3:2.
    if (holder && area) {
        // With the holder at rest at 0 and the area at -p this gives p * menuScaler, the same
        // value onFrame writes, so the change from one to the other shows no jump.
        backdrop->scrollX(-(holder->x() + area->x()) * Main::menuScaler);
    }
}

void CollectionScreen::advanceConfetti() {
    if (currCollectionComplete) {
        // The countdown runs just while the focused collection has its full rating; bursts already
        // released play on below after the focus has moved away.
        --confettiCountdown;
        if (confettiCountdown <= 0 && area && focusIndex < crateList.size()) {
            const auto& crate = crateList[focusIndex].clip;
            const double r = uniform();
            // Across the middle half of the crate, from a quarter to three quarters of its width:
            // at x 100, 200 wide, a draw of 0.5 gives 200. The height is fixed at about a third of
            // the way down.
            const auto x = static_cast<std::int32_t>(crate->x() + crate->width() * 0.25 +
                                                     crate->width() * 0.5 * r);
            const auto y = static_cast<std::int32_t>(crate->y() + crate->height() * 0.33);
            auto effect = std::make_unique<MenuConfettiEffect>(area.get(), x, y);
            effect->burst(x, y);
            confettiEffectList.push_back(std::move(effect));
            // The next wait lies between the two limits: with 20 and 60 a draw of 0.5 gives 40
            // frames.
            confettiCountdown =
                MIN_CONFETTI_INTERVAL +
                static_cast<int>(uniform() * (MAX_CONFETTI_INTERVAL - MIN_CONFETTI_INTERVAL));
        }
    }
    for (std::size_t i = 0; i < confettiEffectList.size();) {
        confettiEffectList[i]->update();
        if (confettiEffectList[i]->isFinished()) {
            confettiEffectList[i]->dispose();
            // i stays put, because the entry moved into this slot has not had its update yet.
            unorderedErase(confettiEffectList, i);
        } else {
            ++i;
        }
    }
}

void CollectionScreen::advanceSaleEffects() {
    for (std::size_t i = 0; i < floatOffList.size();) {
        FloatOff& f = floatOffList[i];
        f.lootItem->setRotation(f.lootItem->rotation() + f.rotSpeed);
        f.lootItem->setY(f.lootItem->y() + f.floatSpeed);
        // y grows downwards, so the speed becomes more negative and the item rises faster and
        // faster: from -1 it has climbed 1 + 2 + 3 = 6 after three frames.
        f.floatSpeed -= 1;
        const double bottom = f.lootItem->localToGlobal(Point(0, 0)).y + f.lootItem->height();
        // Compared in stage coordinates, where 0 is the top edge, since the item's own y is
        // relative to its crate.
        if (bottom < 0) {
            if (auto* parent = f.lootItem->parent()) {
                parent->removeChild(f.lootItem.get());
            }
            unorderedErase(floatOffList, i);
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < starBurstList.size();) {
        starBurstList[i]->update();
        if (starBurstList[i]->isFinished()) {
            starBurstList[i]->dispose();
            unorderedErase(starBurstList, i);
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < coinAmountList.size();) {
        CoinLabel& c = coinAmountList[i];
        ++c.life;
        // The label stands still for 14 frames so that the bid can be read, then rises, sways and
        // fades. The sine starts from 0 at frame 15, so there is no sideways jump. From full
        // alpha, steps of 0.03 take 34 frames to reach 0 or less.
        if (c.life >= 15) {
            c.bitmap->setX(c.origX + std::sin((c.life - 15) / 4.0) * 30);
            c.bitmap->setY(c.bitmap->y() - 8);
            c.bitmap->setAlpha(c.bitmap->alpha() - 0.03);
        }
        if (c.bitmap->alpha() <= 0) {
            if (auto* parent = c.bitmap->parent()) {
                parent->removeChild(c.bitmap.get());
            }
            unorderedErase(coinAmountList, i);
        } else {
            ++i;
        }
    }
}

// --- the bubble --------------------------------------------------------------------------------

void CollectionScreen::changeBubble() {
    // The first time there is nothing to play out, so the details come straight in. Later the way
    // out is played, and the listener set in armDetails fills the bubble at its end, so the texts
    // don't change in full view.
    if (!detailsShowing || !bubble) {
        focusNearestMiddle();
        showDetails(focusCrateId);
        return;
    }
    bubble->gotoAndPlay("out");
}

void CollectionScreen::showDetails(int id) {
    const game::CollectionRecord* record =
        Main::collections ? Main::collections->getParamsById(id) : nullptr;
    auto* inventory = Main::inventory;
    if (record == nullptr || inventory == nullptr || !holderClip) {
        return;
    }
    const std::string icon = record->text("iconName");
    const bool complete = inventory->isCollectionCompleted(icon);
    const bool started = inventory->isCollectionStarted(icon);
    const int rating = inventory->getCollectionRating(icon);
    // Complete but below the full rating is the one state that can be sold; a complete collection
    // with the full rating keeps its items and gets no button.
    const bool sellable = complete && rating < COMPLETE_RATING;

    // The frame is chosen before the fields and stars are looked up, so that the lookups find what
    // stands on the frame now showing.
    holderClip->gotoAndStop(sellable ? "Complete" : "Incomplete");
    if (sellButton) {
        sellButton->setVisible(sellable);
    }
    auto countField = fieldIn(holderClip, "ItemCount");
    for (int n = 1; n <= 3; ++n) {
        // A rating of 2 lights stars 1 and 2 and leaves star 3 unlit but visible.
        setStar(holderClip, n, n <= rating, true);
    }
    if (countField) {
        countField->setVisible(false);
    }
    // A collection with no star and nothing to sell shows its item count where the others show
    // their stars.
    if (rating <= 0 && !sellable) {
        for (int n = 1; n <= 3; ++n) {
            setStar(holderClip, n, false, false);
        }
        if (countField) {
            countField->setVisible(true);
        }
    }

    const std::string count = std::to_string(inventory->collectionItemsOwned(icon)) + " / " +
                              std::to_string(inventory->collectionItemTotal(icon)) + " ITEMS";
    auto nameField = fieldIn(holderClip, "CollectionName");
    auto description = fieldIn(holderClip, "Description");
    std::string nameText = number(id) + ". ????";
    std::string countText;
    std::string descriptionText = record->text("lockedDescription");
    // Complete is tested before started, so a collection that is both gets its completed
    // description.
    if (complete) {
        nameText = number(id) + ". " + record->text("name");
        countText = count;
        descriptionText = record->text("completedDescription");
    } else if (started) {
        nameText = number(id) + ". " + record->text("name");
        countText = count;
        descriptionText = record->text("description");
    }
    if (nameField) {
        nameField->setText(nameText);
    }
    if (countField) {
        countField->setText(countText);
    }
    if (description) {
        description->setText(MenuText::fromData(descriptionText));
    }

    if (bubble) {
        bubble->gotoAndPlay("in");
    }
    // From now on changeBubble takes the way through "out".
    detailsShowing = true;
    if (expertClip) {
        // Sets the collector going again after he came to rest during the row's movement.
        expertClip->play();
    }
}

// Reads for example "3 out of 12". Called at the opening and again after a sale, which empties a
// collection.
void CollectionScreen::showTotal() {
    if (Main::inventory == nullptr) {
        return;
    }
    labels().setText(totalLabel, std::to_string(Main::inventory->completeCollectionCount()) +
                                     " out of " +
                                     std::to_string(Main::inventory->collectionCount()));
}

// --- transitions -------------------------------------------------------------------------------

void CollectionScreen::onScreenIn() {
    // The arrival is handled once; after this the listener is gone. Clearing transitionIn hands
    // the backdrop from followSlide back to onFrame.
    screenInScope.reset();
    transitionIn = false;
    if (panel && areaMask) {
        areaMask->setX(panel->globalToLocal(Point(0, 0)).x);
        // Screen pixels divided by the menu's scale give menu units: 960 at a scale of 2 is a mask
        // 480 wide.
        areaMask->setWidth(Main::screenWidth / Main::menuScaler);
        // Spanning the whole width the mask cuts nothing off the sides, yet masking costs a
        // layer of its own every frame: the row goes unmasked until it leaves.
        if (area) {
            area->setMask(nullptr);
            // Once it no longer serves as a mask it would be drawn as an ordinary shape over the
            // row, so it is hidden.
            areaMask->setVisible(false);
        }
    }
}

void CollectionScreen::playOut(bool isNesting) {
    // From here onFrame leaves the row where it is and followSlide takes over. The mask goes back
    // on before the base class starts the slide, so that no crate shows outside the backdrop.
    transitionOut_ = true;
    if (area && areaMask) {
        areaMask->setVisible(true);
        area->setMask(areaMask);
    }
    MenuScreen::playOut(isNesting);
}

// --- the market and the sale -------------------------------------------------------------------

void CollectionScreen::onSellTapped() {
    const game::CollectionRecord* record = focusRecord();
    // The isGoingOut test stops a late tap from making an offer and opening the sell card while
    // the screen is already leaving.
    if (record == nullptr || Main::inventory == nullptr || !buyersData || isGoingOut()) {
        return;
    }
    if (CollectionMarket::offerFor(*record, *buyersData, *Main::inventory,
                                   platform::clock().wallMillis())) {
        send(COLLECTION_SELL);
    }
}

void CollectionScreen::sellCollection() {
    // Sells the focused collection for the bid stored in the inventory. Completeness is checked
    // again here, at the moment of paying, and nothing is changed if it fails.
    const game::CollectionRecord* record = focusRecord();
    auto* inventory = Main::inventory;
    if (record == nullptr || inventory == nullptr || focusIndex >= crateList.size()) {
        return;
    }
    const std::string icon = record->text("iconName");
    if (!inventory->isCollectionCompleted(icon)) {
        return;
    }
    detachLabel();
    // Copied out before the offer is cleared below; the label, the coins and the statistics all
    // use this one value.
    const std::int32_t bid = inventory->getCollectionBidValue(icon);
    const auto& crate = crateList[focusIndex].clip;

    // The bid rises off the crate as a coin label.
    if (auto coin = platform::assets().createAs<DisplayObjectContainer>(COIN_LABEL_ART);
        coin && area) {
        if (auto field = MenuLabels::firstField(coin->getChildByName("LabelHolder"))) {
            field->setText(std::to_string(bid));
        }
        const auto bounds = coin->getBounds(coin.get());
        // The label is drawn at one and a half times its size, rounded up so that no edge is cut:
        // 81 wide gives 121.5 and so 122. An empty label gives 0 and no bitmap is made.
        const int w = static_cast<int>(std::ceil(bounds.width * 1.5));
        const int h = static_cast<int>(std::ceil(bounds.height * 1.5));
        if (w > 0 && h > 0) {
            auto picture = std::make_shared<platform::BitmapData>(w, h, true, 0);
            platform::Matrix m;
            // The move comes before the scaling, so the bounds' corner lands exactly on 0, 0 and
            // stays there when scaled. Art that reaches left of or above its origin would
            // otherwise be cut off.
            m.translate(-bounds.x, -bounds.y);
            m.scale(1.5, 1.5);
            picture->draw(*coin, &m, nullptr, true);
            auto bitmap = platform::make<platform::Bitmap>(picture);
            bitmap->setX(crate->x() + crate->width() / 2 - w / 2.0);
            bitmap->setY(crate->y() + crate->height() / 2 - h / 2.0);
            area->addChild(bitmap);
            // The starting x is kept as the centre line of the sway; the life count begins at 0.
            coinAmountList.push_back({bitmap, bitmap->x(), 0});
        }
    }

    // The items float away; the new mark just goes.
    for (int i = 0; i < crate->numChildren(); ++i) {
        auto child = crate->getChildAt(i);
        // Items are containers; other children are parts of the crate and stay.
        if (!std::dynamic_pointer_cast<DisplayObjectContainer>(child)) {
            continue;
        }
        if (child->name() == NEW_ITEM) {
            child->setVisible(false);
            continue;
        }
        // The spin is between -1 and 1 a frame: a draw of 0.25 gives -0.5. The items are just
        // listed here and taken out by advanceSaleEffects, since removing them now would shift the
        // indexes of this loop.
        floatOffList.push_back({child, uniform() * 2 - 1, -1});
    }

    if (area) {
        const double x = crate->x();
        const double y = crate->y();
        const double w = crate->width();
        const double h = crate->height();
        // Four bursts, a third and two thirds of the way along both sides: on a crate 200 wide
        // they start 66 and 132 in from its left.
        for (const auto& [fx, fy] : {std::pair{0.33, 0.33}, std::pair{0.33, 0.66},
                                     std::pair{0.66, 0.33}, std::pair{0.66, 0.66}}) {
            const auto px = static_cast<std::int32_t>(x + w * fx);
            const auto py = static_cast<std::int32_t>(y + h * fy);
            auto stars = std::make_unique<MenuStarEffect>(area.get(), px, py);
            stars->burst(px, py);
            starBurstList.push_back(std::move(stars));
        }
    }

    if (Main::audio != nullptr) {
        Main::audio->play(SALE_SOUND);
    }
    inventory->addCoins(bid);
    if (Main::playerStats != nullptr) {
        Main::playerStats->sellCollection(bid);
    }
    // All four parts of the offer go, so that the market finds none standing when this collection
    // is next complete; a leftover would be taken up with its old bid.
    inventory->clearBidder(icon);
    inventory->clearBidValue(icon);
    inventory->clearSellTimestamp(icon);
    inventory->clearBidDuration(icon);
    inventory->emptyCollection(icon);
    showTotal();
    if (Main::achievementMan != nullptr) {
        const int achievement =
            Main::achievementMan->getIdByName(utils::AchievementManager::LINK_GOING_GOING_GONE);
        // One sale is enough to bring this achievement to 100.
        Main::achievementMan->setAchievementProgress(achievement, 100);
    }
    // The focus stays on the same crate, but whether it is complete with a full rating must be
    // read again after the sale, before the bubble is refilled.
    setFocus(focusIndex);
    showDetails(focusCrateId);
}

// --- the end -----------------------------------------------------------------------------------

void CollectionScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // The listeners go first, so that no frame or tap reaches the members released below.
    frameScope.reset();
    clipScope.reset();
    inputScope.reset();
    screenInScope.reset();
    for (auto& effect : confettiEffectList) {
        // The effects were built on a plain pointer to the area, so they are disposed of before
        // the base class takes the screen apart.
        effect->dispose();
    }
    confettiEffectList.clear();
    for (auto& effect : starBurstList) {
        effect->dispose();
    }
    starBurstList.clear();
    coinAmountList.clear();
    floatOffList.clear();
    // The label hangs in a crate, so it is taken out while the pointer to it is still held.
    detachLabel();
    labelSnapshot.reset();
    label.reset();
    buyersData.reset();
    scrollController.reset();
    crateList.clear();
    MenuScreen::dispose();
}

} // namespace menu
