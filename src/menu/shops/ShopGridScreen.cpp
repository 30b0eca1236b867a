// The item grid every shop is built on: pictures, selection, the details panel's swap, tap
// versus drag, scrolling, buying, equipping and the buy reminder.
#include "menu/shops/ShopGridScreen.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "menu/MenuText.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/input/MouseEvent.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "utils/FilterDisplayObject.h"
#include "utils/InventoryManager.h"
#include "utils/TutorialManager.h"
#include "vorn/ui/ScrollBar.h"
#include "vorn/utils/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using platform::SimpleButton;

namespace {
// The list's scroll bar is a code class; it must be known before the design is built.
const std::string& withScrollBar(const std::string& design) {
    // A static local is initialised on the first call only, so the symbol is registered once
    // however many shops are opened.
    static const bool registered = [] {
        vorn::ui::ScrollBar::registerSymbol(ShopGridScreen::SCROLL_BAR_SYMBOL);
        return true;
    }();
    (void)registered;
    return design;
}

// Walks a dotted path one name at a time: "CoinTotal.Value" finds CoinTotal in the start object,
// then Value inside it. A missing name, or a step that is not a container, ends the walk with
// null.
std::shared_ptr<DisplayObject> childAt(std::shared_ptr<DisplayObject> at, const std::string& path) {
    std::stringstream parts(path);
    std::string name;
    while (at && std::getline(parts, name, '.')) {
        auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(at);
        at = container ? container->getChildByName(name) : nullptr;
    }
    return at;
}

// Null is accepted, so callers can pass a lookup result straight in when a design lacks that part.
void setShown(const std::shared_ptr<DisplayObject>& object, bool shown) {
    if (object) {
        object->setVisible(shown);
    }
}
} // namespace

// The base is initialised before the member, so the design name is read while shopSetup is still
// whole; the move into setup comes after.
ShopGridScreen::ShopGridScreen(Setup shopSetup, bool isNesting)
    : MenuScreen(withScrollBar(shopSetup.design), isNesting), setup(std::move(shopSetup)) {}

// Builds the whole screen. The concrete shop calls it from its own constructor, since the steps
// below depend on virtual answers such as listedItems() and equippedItem(). Without a ButtonHolder
// it stops at once, leaving no grid, scroller or listeners of its own.
void ShopGridScreen::construct() {
    auto holder = buttonHolder();
    if (!holder) {
        platform::trace("Shop design without ButtonHolder:", setup.design);
        return;
    }
    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); }, shopScope);

    labels().setText(childAt(holder, "CoinTotal.Value"),
                     Main::formatCoinCount(Main::inventory ? Main::inventory->coinTotal() : 0));

    std::vector<std::string> rows{setup.detailsName};
    rows.insert(rows.end(), setup.spreadAlso.begin(), setup.spreadAlso.end());
    spreadRows(rows);
    details = holder->getChildByNameAs<MovieClip>(setup.detailsName);
    if (details) {
        // Hidden until onDetailsReady() has filled it for the first time, so the design's
        // placeholder contents are not seen.
        details->setVisible(false);
        details->addEventListener(
            SWITCH_DETAILS, [this](Event&) { onDetailsReady(); }, shopScope);
        // Ends the lock that a tap, a purchase or an equip sets while the panel is animating.
        details->addEventListener(
            DETAILS_ANIM_DONE, [this](Event&) { animLock = false; }, shopScope);
    }

    armButton(holder->getChildByName("BackButton"), setup.backEvent);
    // The action is captured by value because the listener outlives this lambda's call. It is
    // skipped once the screen is on its way out, so a late click cannot buy or equip.
    const auto onClick = [this](const std::string& name, std::function<void()> act) {
        if (auto button = detailsChild(name)) {
            button->addEventListener(
                MouseEvent::CLICK,
                [this, act](Event&) {
                    if (!isGoingOut()) {
                        act();
                    }
                },
                shopScope);
        }
    };
    onClick("BuyNowButton", [this] { onBuyNowClicked(); });
    if (setup.hasOwnership) {
        onClick("EquipButton", [this] { onEquipClicked(); });
        onClick("LockedButton", [this] { onLockedClicked(); });
    }

    area = std::dynamic_pointer_cast<DisplayObjectContainer>(childAt(holder, "ListPanel.ListArea"));
    hitzone = area ? area->getChildByName("Hitzone") : nullptr;
    bar = std::dynamic_pointer_cast<vorn::ui::ScrollBar>(childAt(holder, "ListPanel.ItemScroller"));
    if (bar) {
        bar->windowHeight(LIST_PANEL_HEIGHT);
        bar->contentHeight(SCROLL_BAR_START_CONTENT);
        if (!setup.scrolls) {
            bar->setVisible(false);
        }
    }
    // onFrameTick() is also what calls onFrame(), so a shop that does not scroll gets no per-frame
    // call from here either.
    if (setup.scrolls) {
        addEventListener(
            Event::ENTER_FRAME, [this](Event&) { onFrameTick(); }, shopScope);
    }

    // The order matters: select() needs the buttons buildGrid() makes, and buildGrid() asks
    // isNew() for its marks. Clearing the marks earlier would leave none to draw.
    buildGrid();
    select(firstSelection());
    clearNewMarks();

    wireListArea();
    // Measured after the grid is built, since the pictures, badges and blank slots give the list
    // its height. The scroll bar and the scroller both work from this value.
    contentHeight = area ? area->height() : 0;
    if (bar) {
        bar->contentHeight(contentHeight);
    }
    // The game's clock, so that a tap is told from a drag by the game's own time.
    scroller = std::make_unique<vorn::ui::InertialScroller>(contentHeight, LIST_PANEL_HEIGHT, true,
                                                            [] { return platform::getTimer(); });
    if (setup.hasOwnership && area) {
        // Added after the pictures, so the tick lies on top of them; markEquipped() then moves it
        // to the right cell.
        tick = platform::assets().create("EquippedTick");
        if (tick) {
            area->addChild(tick);
            markEquipped();
        }
    }
    maskList();

    playIn();
    trackBackdrop(holder);

    labels().show(holder->getChildByName("CoinLabel"), *holder);
    filterCoinTotal = labels().show(holder->getChildByName("CoinTotal"), *holder);
    if (auto star = std::dynamic_pointer_cast<DisplayObjectContainer>(
            detailsChild("PriceIcon.PriceStar"))) {
        labels().show(star->getChildByName("PriceCopy"), *star);
        filterPrice = labels().show(star->getChildByName("Holder"), *star);
    }
    makeSnapshots();
    afterConstruct();
}

// Prefers what the player has equipped, then the first item listed. With nothing listed the name
// is empty.
std::string ShopGridScreen::firstSelection() const {
    if (auto equipped = equippedItem()) {
        return *equipped;
    }
    const auto items = listedItems();
    return items.empty() ? "" : items.front()->text("iconName");
}

// --- the grid ----------------------------------------------------------------------------------

bool ShopGridScreen::isPictureOwned(const std::string& icon) const {
    // In a shop without ownership every picture counts as owned, so the locked variants are not
    // asked for.
    return !setup.hasOwnership || isOwned(icon);
}

std::shared_ptr<DisplayObject> ShopGridScreen::makePicture(const std::string& icon, bool on) const {
    const bool owned = isPictureOwned(icon);
    std::string name = setup.prefix + icon;
    // The four cases are owned and selected, locked and selected, locked, and owned, where the
    // last has no postfix. An owned, unselected ship is therefore just "PolaroidShip_" followed by
    // its icon name.
    if (on) {
        name += owned ? POSTFIX_ON : POSTFIX_LOCKED_ON;
    } else if (!owned) {
        name += POSTFIX_LOCKED;
    }
    auto picture = platform::assets().create(name);
    if (!picture) {
        platform::trace("Shop picture missing:", name);
        // An empty shape stands in, so callers can position the result and use it as a button
        // state without a null test.
        picture = platform::make<platform::Shape>();
    }
    return picture;
}

void ShopGridScreen::clearGrid() {
    if (!area) {
        return;
    }
    // Runs from the last child down, because removing one shifts those after it. The hit zone
    // belongs to the design and stays.
    for (int i = area->numChildren() - 1; i >= 0; --i) {
        auto child = area->getChildAt(i);
        if (child != hitzone) {
            area->removeChildAt(i);
        }
    }
    for (auto& button : buttons) {
        button->removeEventListener(MouseEvent::MOUSE_UP, shopScope);
    }
    buttons.clear();
}

void ShopGridScreen::buildGrid() {
    clearGrid();
    if (!area) {
        return;
    }
    // Cells fill from left to right; when x reaches this width it returns to 0 and y moves down
    // one row. With three columns the fourth item starts the second row.
    const int rowEnd = LIST_CELL_WIDTH * setup.columns;
    int x = 0;
    int y = 0;
    std::vector<platform::Point> cells;
    for (const game::DataRecord* record : listedItems()) {
        const std::string icon = record->text("iconName");
        auto up = makePicture(icon, false);
        // Up, over and hit test share one picture, while the down state gets its own. The icon
        // name becomes the button's name, which buttonOf() and resetButtons() rely on.
        auto button = platform::make<SimpleButton>(up, up, makePicture(icon, false), up);
        button->setName(icon);
        button->setX(x);
        button->setY(y);
        button->addEventListener(
            MouseEvent::MOUSE_UP, [this, icon](Event&) { onPictureReleased(icon); }, shopScope);
        buttons.push_back(button);
        area->addChild(button);
        cells.push_back({static_cast<double>(x), static_cast<double>(y)});
        if (hitzone) {
            // Stretches the hit zone to the bottom of the newest button, so gaps between pictures
            // also take the drag. A button at y 200 that is 150 high, with the zone at y 10, gives
            // a height of 340, ending at 350.
            hitzone->setHeight(button->y() + button->height() - hitzone->y());
        }
        pictureAdded(button, buttons.size() - 1);
        x += LIST_CELL_WIDTH;
        if (x >= rowEnd) {
            x = 0;
            y += LIST_CELL_HEIGHT;
        }
    }
    if (setup.hasOwnership) {
        // A second pass, so that badges lie above all the pictures and not under a neighbour added
        // later. A locked item gets the padlock even if it is also new.
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const std::string& icon = buttons[i]->name();
            if (isLocked(icon)) {
                if (auto padlock = platform::assets().create("LockedIcon")) {
                    padlock->setX(cells[i].x + EQUIPPED_TICK_X);
                    padlock->setY(cells[i].y + EQUIPPED_TICK_Y);
                    area->addChild(padlock);
                }
            } else if (isNew(icon)) {
                if (auto mark = platform::assets().create("Polaroid_Unlocked")) {
                    // Mirrored, so that it covers the cell's top right corner.
                    mark->setScaleX(-1);
                    mark->setX(cells[i].x + UNLOCKED_ICON_X);
                    mark->setY(cells[i].y + UNLOCKED_ICON_Y);
                    area->addChild(mark);
                }
            }
        }
    }
    gridBuilt();
    // Fills up the last row. Seven items in three columns leave x at the second cell, so two
    // blanks follow; nine items leave x at 0 and add none.
    while (x > 0 && x < rowEnd) {
        if (auto blank = platform::assets().create("ListPanelEmptySlot")) {
            blank->setX(x);
            blank->setY(y + LIST_CELL_BLANK_Y);
            area->addChild(blank);
        }
        x += LIST_CELL_WIDTH;
    }
}

// Puts every button back to its unselected picture. The pictures are made anew, not restored, so a
// change of ownership since the last call shows here.
void ShopGridScreen::resetButtons() {
    for (auto& button : buttons) {
        auto up = makePicture(button->name(), false);
        button->setUpState(up);
        button->setOverState(up);
        button->setDownState(makePicture(button->name(), false));
        button->setHitTestState(up);
    }
}

std::shared_ptr<SimpleButton> ShopGridScreen::buttonOf(const std::string& icon) const {
    for (const auto& button : buttons) {
        if (button->name() == icon) {
            return button;
        }
    }
    return nullptr;
}

// Shows the icon as selected and starts the panel's swap. The record's values are only stored as
// pending; onDetailsReady() writes them when the panel signals SWITCH_DETAILS. The previous
// selection is not undone here, so callers changing it run resetButtons() first. An icon with no
// button changes nothing.
void ShopGridScreen::select(const std::string& icon) {
    auto button = buttonOf(icon);
    if (!button) {
        return;
    }
    auto up = makePicture(icon, true);
    auto down = makePicture(icon, true);
    // The selected picture is shifted inside its button, so the button's own position still marks
    // the cell, as markEquipped() needs.
    for (auto* picture : {up.get(), down.get()}) {
        picture->setX(SELECTED_X);
        picture->setY(SELECTED_Y);
    }
    button->setUpState(up);
    button->setOverState(up);
    button->setDownState(down);
    button->setHitTestState(up);
    if (const game::DataRecord* record = recordOf(icon)) {
        pendingDetailsDescription = record->text("description");
        pendingDetailsImage = icon;
        pendingDetailsCost = record->integer("cost");
        keepPending(*record);
    }
    triggerSound(SOUND_SWOOSH);
    if (details) {
        details->gotoAndPlay(LABEL_OFF);
    }
    selected = icon;
}

// When nothing is equipped, or the equipped item is not in this grid, the tick stays where it was.
void ShopGridScreen::markEquipped() {
    const auto equipped = equippedItem();
    auto button = equipped ? buttonOf(*equipped) : nullptr;
    if (!tick || !button) {
        return;
    }
    tick->setX(button->x() + EQUIPPED_TICK_X);
    tick->setY(button->y() + EQUIPPED_TICK_Y);
}

void ShopGridScreen::maskList() {
    auto panel = area ? area->parent() : nullptr;
    if (!panel) {
        return;
    }
    // The pictures stand a little above and beside their cells: the window leaves room for that.
    auto window = platform::make<platform::Shape>();
    window->graphics().beginFill(0x000000);
    // The window starts 8 to the left and 10 above the list and is 16 wider. The extra 10 in
    // height only makes up for the higher top, so the lower edge stays at the panel's height.
    window->graphics().drawRect(area->x() - 8, area->y() - 10, LIST_CELL_WIDTH * setup.columns + 16,
                                LIST_PANEL_HEIGHT + 10);
    window->graphics().endFill();
    // The window is a child of the panel, not of the list, so it stays still while onFrameTick()
    // moves the list behind it.
    panel->addChild(window);
    area->setMask(window);
}

// --- the details panel -------------------------------------------------------------------------

std::shared_ptr<DisplayObject> ShopGridScreen::detailsChild(const std::string& path) const {
    return details ? childAt(details, path) : nullptr;
}

// Runs at the swap's switch point and writes what select() stored. The panel is made visible last,
// once text, picture and buttons all belong to the same item.
void ShopGridScreen::onDetailsReady() {
    labels().setText(detailsChild("PriceIcon.PriceStar.Holder"),
                     Main::formatCoinCount(pendingDetailsCost));
    fillDetails();
    showLargePicture();
    showItemState();
    if (details) {
        details->setVisible(true);
    }
}

void ShopGridScreen::showLargePicture() {
    auto holder = std::dynamic_pointer_cast<DisplayObjectContainer>(detailsChild("ImageHolder"));
    if (!holder) {
        return;
    }
    // Emptied before the new picture is looked up, so a missing one leaves the holder blank and
    // not showing another item.
    holder->removeChildren();
    const std::string name = largePicture(pendingDetailsImage);
    if (auto picture = platform::assets().create(name)) {
        holder->addChild(picture);
    } else {
        platform::trace("Shop picture missing:", name);
    }
}

// Ownership is tested first, then the lock, and what remains is for sale. A shop without ownership
// fails both tests and always offers the item. An owned item shows the equip button unless it is
// the one equipped, which shows the message instead.
void ShopGridScreen::showItemState() {
    const std::string& icon = pendingDetailsImage;
    if (setup.hasOwnership && isOwned(icon)) {
        showPriceBadge(PRICE_OWNED, false);
        const auto equipped = equippedItem();
        showDetailsState(equipped && *equipped == icon ? STATE_EQUIPPED : STATE_OWNED);
    } else if (setup.hasOwnership && isLocked(icon)) {
        showDetailsState(STATE_LOCKED);
        showPriceBadge(PRICE_LOCKED, false);
    } else {
        showDetailsState(STATE_BUY);
        showPriceBadge(PRICE_IN_STOCK, true);
    }
}

// Each part is compared with the same state, so showing one hides the other three.
void ShopGridScreen::showDetailsState(const std::string& state) {
    setShown(detailsChild("BuyNowButton"), state == STATE_BUY);
    setShown(detailsChild("LockedButton"), state == STATE_LOCKED);
    setShown(detailsChild("EquipButton"), state == STATE_OWNED);
    setShown(detailsChild("EquippedMessage"), state == STATE_EQUIPPED);
}

void ShopGridScreen::showPriceBadge(const std::string& frame, bool showStar) {
    if (auto badge = std::dynamic_pointer_cast<MovieClip>(detailsChild("PriceIcon"))) {
        badge->gotoAndStop(frame);
    }
    setShown(detailsChild("PriceIcon.PriceStar"), showStar);
}

void ShopGridScreen::refreshCoinTotal() {
    if (auto holder = buttonHolder()) {
        labels().setText(childAt(holder, "CoinTotal.Value"),
                         Main::formatCoinCount(Main::inventory ? Main::inventory->coinTotal() : 0));
    }
}

// --- pointer, frame and stage ------------------------------------------------------------------

platform::Point ShopGridScreen::designPoint(double stageX, double stageY) const {
    return screenAsset ? screenAsset->globalToLocal({stageX, stageY})
                       : globalToLocal({stageX, stageY});
}

void ShopGridScreen::wireListArea() {
    if (!area) {
        return;
    }
    const auto at = [this](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        const auto p = designPoint(m.stageX, m.stageY);
        // The cast drops the fraction: 12.9 becomes 12.
        return std::pair<int, int>(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    area->addEventListener(
        MouseEvent::MOUSE_DOWN,
        [this, at](Event& e) {
            if (scroller) {
                const auto [x, y] = at(e);
                scroller->reportMouseDown(x, y);
            }
        },
        shopScope);
    area->addEventListener(
        MouseEvent::MOUSE_UP,
        [this, at](Event& e) {
            if (scroller) {
                const auto [x, y] = at(e);
                scroller->reportMouseUp(x, y);
            }
        },
        shopScope);
    area->addEventListener(
        MouseEvent::MOUSE_MOVE,
        [this, at](Event& e) {
            if (scroller) {
                const auto [x, y] = at(e);
                scroller->reportMouseMove(x, y);
            }
        },
        shopScope);
    // Leaving the list with the pointer held ends the press there.
    area->addEventListener(
        MouseEvent::ROLL_OUT,
        [this, at](Event& e) {
            // Moving off the list with no button held is not a release, so it is not reported.
            if (scroller && static_cast<MouseEvent&>(e).buttonDown) {
                const auto [x, y] = at(e);
                scroller->reportMouseUp(x, y);
            }
        },
        shopScope);
}

void ShopGridScreen::onPictureReleased(const std::string& icon) {
    const bool dragging =
        scroller && scroller->state() == vorn::ui::InertialScroller::STATE_DRAGGING;
    // A release that ends a drag is not a tap. Tapping the selected item again would replay the
    // swap for nothing, and the lock keeps a second swap from starting during the first.
    if (dragging || animLock || icon == selected || isGoingOut()) {
        return;
    }
    resetButtons();
    select(icon);
    animLock = true;
}

// onFrame() comes first, so a shop's own animation runs even when there is no list to scroll.
void ShopGridScreen::onFrameTick() {
    onFrame();
    if (!scroller || !area) {
        return;
    }
    const double p = scroller->update();
    // The list moves opposite to the scroll position and may overshoot, while the bar is held
    // within its range. At -20 the list stands at 20 and the bar at 0; with content 100 taller
    // than the panel, 130 puts the list at -130 and the bar at 100.
    area->setY(-p);
    if (bar) {
        bar->pos(p < 0 ? 0 : std::min(p, contentHeight - LIST_PANEL_HEIGHT));
    }
}

void ShopGridScreen::onAddedToStage() {
    // An object can be added to the stage more than once, but the shared record is looked at only
    // the first time.
    if (reminderChecked) {
        return;
    }
    reminderChecked = true;
    auto record = Main::getSharedMenuData();
    if (!record) {
        return;
    }
    resetButtons();
    // Only an object with a string under this shop's key counts, which is the form
    // onBuyNowClicked() stores. Other data raises no reminder.
    const auto id = record->is_object() ? record->find(setup.idKey) : record->end();
    if (id == record->end() || !id->is_string()) {
        return;
    }
    const std::string icon = id->get<std::string>();
    select(icon);
    // The reminder goes out only if the item can be paid for now. Its picture name and cost are
    // written into the record before the event is sent, so they are in place for whoever handles
    // it.
    if (canAfford(icon)) {
        (*record)["icon"] = setup.prefix + icon;
        (*record)["cost"] = costOf(icon);
        send(setup.reminderEvent);
    }
}

// --- buying and equipping ----------------------------------------------------------------------

void ShopGridScreen::onBuyNowClicked() {
    // During a swap, selected already names the new item while the panel may still show the old
    // one, so a click then could buy something other than what is seen.
    if (animLock) {
        return;
    }
    if (buyItem(selected)) {
        afterPurchase(selected);
        return;
    }
    // Stored before the event goes out, so the wanted item is already on record when the event is
    // handled. onAddedToStage() reads the same key.
    Main::setSharedMenuData(
        std::make_shared<nlohmann::json>(nlohmann::json{{setup.idKey, selected}}));
    send(setup.buyNowEvent, NOT_ENOUGH_COINS);
}

// Buys by name without looking at the lock or the current selection. A refusal does nothing here,
// unlike the button's path, which sends an event.
void ShopGridScreen::triggerPurchase(const std::string& id) {
    if (buyItem(id)) {
        afterPurchase(id);
    }
}

// Brings the screen in line with a purchase already made. Equipping comes before markEquipped(),
// which asks the profile where the tick belongs, and the buttons are redrawn only now because the
// item's picture changes with ownership.
void ShopGridScreen::afterPurchase(const std::string& icon) {
    equipItem(icon);
    markEquipped();
    resetButtons();
    select(icon);
    // The badge and the message are set at once, without waiting for the panel to signal the
    // switch.
    showPriceBadge(PRICE_OWNED, false);
    showDetailsState(STATE_EQUIPPED);
    // The flourish replaces the swap just started: the panel already shows this item.
    if (details) {
        details->gotoAndPlay(LABEL_BUY);
    }
    refreshCoinTotal();
    animLock = true;
    playSound(SOUND_PURCHASE);
}

void ShopGridScreen::onEquipClicked() {
    if (animLock) {
        return;
    }
    // A refused equip leaves the selection, the tick and the lock as they were and is only traced.
    if (!equipItem(selected)) {
        platform::trace(equipFailure());
        return;
    }
    resetButtons();
    select(selected);
    showPriceBadge(PRICE_OWNED, false);
    showDetailsState(STATE_EQUIPPED);
    if (details) {
        // As after a purchase, this overrides the swap that select() has just started.
        details->gotoAndPlay(LABEL_BUY);
    }
    markEquipped();
    animLock = true;
    // Reached only after a successful equip, so a refused one leaves the tutorial step alone.
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->cancelStep(utils::TutorialManager::SHIPS_AND_SUITS, 1);
    }
    playSound(SOUND_EQUIP);
}

// --- sounds and disposal -----------------------------------------------------------------------

void ShopGridScreen::playSound(const std::string& id) {
    // The watcher is told before the audio test, so it hears of the sound even when there is no
    // audio manager.
    if (soundWatch) {
        soundWatch(id);
    }
    if (Main::audio != nullptr) {
        Main::audio->play(id);
    }
}

// Works like playSound() but passes a group's name, and the watcher receives that name, not a
// single sound's id.
void ShopGridScreen::triggerSound(const std::string& group) {
    if (soundWatch) {
        soundWatch(group);
    }
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(group);
    }
}

void ShopGridScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // The scope all the listeners here were added under is let go first, ahead of the buttons and
    // the scroller that those listeners use.
    shopScope.reset();
    buttons.clear();
    scroller.reset();
    MenuScreen::dispose();
}

} // namespace menu
