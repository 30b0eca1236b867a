// The help screen: its page buttons, the page shown in a new clip from its top, and the page
// scrolled by touch. Over a paused dive it leaves the backdrop and the dive's music alone.
#include "menu/screens/HelpScreen.h"

#include "Main.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/MouseEvent.h"
#include "utils/InventoryManager.h"
#include "vorn/ui/InertialScroller.h"
#include "vorn/ui/ScrollBar.h"
#include "vorn/utils/AudioManager.h"

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;

// Shows one help page at a time in a masked, scrolled area. PAGES ties a page's name to its
// button, tab and clip; the constructor walks it to wire the buttons and showHelp walks it to
// switch pages, so a new page needs a row here and a larger array size in the header. A click goes
// through onPageButton, which stores the name in helpMode and has showHelp rebuild the content. On
// each frame onFrame carries the scroller's position over to the content and the scroll bar.
const std::array<HelpScreen::Page, 7> HelpScreen::PAGES = {{
    {&HELP_BASICS, "BasicsButton", "BasicsTab", "Help_Content_Basics"},
    {&HELP_UPGRADES, "UpgradesButton", "UpgradesTab", "Help_Content_Upgrades"},
    {&HELP_LOOT, "LootButton", "LootTab", "Help_Content_Loot"},
    {&HELP_DRILLING, "DrillingButton", "DrillingTab", "Help_Content_Drilling"},
    {&HELP_FIGHTING, "FightingButton", "FightingTab", "Help_Content_Fighting"},
    {&HELP_SUPPLIES, "SuppliesButton", "SuppliesTab", "Help_Content_Supplies"},
    {&HELP_MISSIONS, "MissionsButton", "MissionsTab", "Help_Content_Missions"},
}};

namespace {
const std::string SOUND_FORWARD = "menu forward";
} // namespace

HelpScreen::HelpScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto buttons = buttonHolder();
    if (!buttons) {
        return;
    }
    // Without an inventory the total reads as zero coins.
    const std::int32_t coins = Main::inventory != nullptr ? Main::inventory->coinTotal() : 0;
    auto coinTotal = buttons->getChildByName("CoinTotal");
    labels().setText(MenuLabels::firstField(coinTotal), Main::formatCoinCount(coins));

    spreadRows({"HelpHolder"});
    playIn();
    // Over a dive there is no backdrop, and the dive's music goes on.
    if (Main::gameModule == nullptr) {
        trackBackdrop(buttons);
        fadeMusic();
    }
    labels().show(buttons->getChildByName("CoinLabel"), *buttons);
    labels().show(coinTotal, *buttons);

    // Made ahead of showHelp, which hands it the page height, and of touches.attach, which
    // dereferences it.
    scrollController = ScrollArea::makeScroller(100, HELP_PANEL_HEIGHT);
    auto area = contentHolder();
    if (area) {
        scrollBar = area->getChildByNameAs<vorn::ui::ScrollBar>("Scrollbar");
        if (scrollBar) {
            scrollBar->windowHeight(HELP_PANEL_HEIGHT);
        }
        // The colour constant has no alpha, so it is added here: 0xFF000000 | 0x1C558F gives
        // 0xFF1C558F. The bitmap goes in at index 0 to lie behind the text.
        auto page = platform::make<platform::BitmapData>(TOUCH_AREA_WIDTH, TOUCH_AREA_HEIGHT, false,
                                                         0xFF000000u | TOUCH_AREA_COLOUR);
        area->addChildAt(platform::make<platform::Bitmap>(page), 0);
        if (auto shown = content()) {
            // The mask sits on the Content holder and not on a page clip, so it outlasts the page
            // changes, which replace only the holder's children.
            shown->setMask(area->getChildByName("ContentMask"));
        }
    }

    // The first page is set directly: onPageButton would return at once, because helpMode already
    // holds this name, and would otherwise play a sound.
    helpMode = HELP_BASICS;
    showHelp();

    touches.attach(area, *this, *scrollController);
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);

    armButton(buttons->getChildByName("BackButton"), HELP_SCREEN_BACK);
    if (auto holder = helpHolder()) {
        for (const Page& page : PAGES) {
            if (auto button = holder->getChildByName(page.button)) {
                const std::string name = *page.name;
                button->addEventListener(
                    MouseEvent::CLICK, [this, name](Event&) { onPageButton(name); }, buttonScope);
            }
        }
    }
}

std::shared_ptr<DisplayObjectContainer> HelpScreen::helpHolder() const {
    auto buttons = buttonHolder();
    return buttons ? buttons->getChildByNameAs<DisplayObjectContainer>("HelpHolder") : nullptr;
}

std::shared_ptr<DisplayObjectContainer> HelpScreen::contentHolder() const {
    auto holder = helpHolder();
    return holder ? holder->getChildByNameAs<DisplayObjectContainer>("ContentHolder") : nullptr;
}

// The lookup runs from the button holder through HelpHolder and ContentHolder to Content; a gap at
// any step gives null, which the callers test.
std::shared_ptr<DisplayObjectContainer> HelpScreen::content() const {
    auto area = contentHolder();
    return area ? area->getChildByNameAs<DisplayObjectContainer>("Content") : nullptr;
}

void HelpScreen::showHelp() {
    auto holder = helpHolder();
    if (!holder) {
        return;
    }
    // Every page is first put back to its unselected state, so showHelp need not know which page
    // was open before.
    for (const Page& page : PAGES) {
        if (auto button = holder->getChildByName(page.button)) {
            button->setVisible(true);
        }
        if (auto tab = holder->getChildByName(page.tab)) {
            tab->setVisible(false);
            // The tab is only a marker for the open page. A container's children have a mouse
            // switch of their own, so both are turned off.
            tab->setMouseEnabled(false);
            if (auto tabs = std::dynamic_pointer_cast<DisplayObjectContainer>(tab)) {
                tabs->setMouseChildren(false);
            }
        }
    }
    auto shown = content();
    if (shown) {
        while (shown->numChildren() > 0) {
            shown->removeChildAt(0);
        }
    }
    for (const Page& page : PAGES) {
        if (*page.name != helpMode) {
            continue;
        }
        if (auto button = holder->getChildByName(page.button)) {
            button->setVisible(false);
        }
        if (auto tab = holder->getChildByName(page.tab)) {
            tab->setVisible(true);
        }
        if (auto clip = platform::assets().create(page.clip); clip && shown) {
            shown->addChild(clip);
        }
    }
    // Measured only after the new clip is in place; earlier it would be the height of an emptied
    // holder. The scroller and the bar must both get this same value.
    helpContentHeight = shown ? static_cast<int>(shown->height()) : 0;
    if (scrollController) {
        scrollController->scrollPos(0);
        scrollController->contentSize(helpContentHeight);
    }
    if (scrollBar) {
        scrollBar->contentHeight(helpContentHeight);
    }
}

void HelpScreen::onPageButton(const std::string& page) {
    // A click on the open page is ignored, as showHelp would throw the reader back to its top.
    if (isGoingOut() || page == helpMode) {
        return;
    }
    if (Main::audio != nullptr) {
        Main::audio->play(SOUND_FORWARD);
    }
    helpMode = page;
    showHelp();
}

void HelpScreen::onFrame() {
    if (!scrollController) {
        return;
    }
    const double p = scrollController->update();
    if (auto shown = content()) {
        // Scrolling down moves the content up: a position of 150 puts it at y -150.
        shown->setY(-p);
    }
    if (scrollBar) {
        scrollBar->pos(ScrollArea::barPos(p, helpContentHeight, HELP_PANEL_HEIGHT));
    }
}

// Defaulted here and not in the header, where InertialScroller is only declared: unique_ptr needs
// the full type to delete it.
HelpScreen::~HelpScreen() = default;

void HelpScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // The touches were attached with a reference to the scroller, so they are detached before
    // anything else is taken down.
    touches.detach();
    frameScope.reset();
    scrollBar.reset();
    MenuScreen::dispose();
}

} // namespace menu
