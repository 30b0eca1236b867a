// The achievements screen: one panel per listed achievement in id order, a pie or the earned
// icon on each, and the list scrolled by touch.
#include "menu/screens/AchievementsScreen.h"

#include "Main.h"
#include "game/data/AchievementsData.h"
#include "game/data/DataRecord.h"
#include "menu/MenuText.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "vorn/ui/InertialScroller.h"
#include "vorn/ui/ScrollBar.h"
#include "vorn/utils/UICircleFill.h"

#include <cmath>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::Sprite;

namespace {
// Builds a scrolling list of achievement panels. The constructor fills the counters, calls
// buildList and then measures the finished list; that height sets up both the scroller and the
// scroll bar, so the list must be complete before it is measured. buildList walks the ids, places
// the panels and hands each to showProgress, which chooses between a bare panel, a pie and the
// earned icon. After that onFrame moves the list and the bar to the scroller's position, while
// touches reach the scroller through ScrollArea.
std::shared_ptr<DisplayObjectContainer> containerOf(const std::shared_ptr<DisplayObject>& at) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(at);
}
std::shared_ptr<DisplayObject> childOf(const std::shared_ptr<DisplayObject>& at,
                                       const std::string& name) {
    auto c = containerOf(at);
    return c ? c->getChildByName(name) : nullptr;
}
} // namespace

AchievementsScreen::AchievementsScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto buttons = buttonHolder();
    if (!buttons) {
        return;
    }
    auto* achievements = Main::achievementMan;
    auto counter = buttons->getChildByName("AchievementCounter");
    auto points = buttons->getChildByName("AchievementPoints");
    // The counter texts are set before the labels are shown further down; without an achievement
    // manager they keep what the design holds.
    if (achievements != nullptr) {
        labels().setText(childOf(counter, "Value"),
                         std::to_string(achievements->achievementsEarned()) + "/" +
                             std::to_string(achievements->totalAchievementCount()));
        labels().setText(childOf(points, "Value"),
                         std::to_string(achievements->achievementPoints()) + "/" +
                             std::to_string(achievements->totalAchievementPoints()));
    }

    playIn();
    trackBackdrop(buttons);
    labels().show(counter, *buttons);
    labels().show(points, *buttons);

    auto panel = buttons->getChildByNameAs<DisplayObjectContainer>("AchievementPanel");
    // Created even when the design has no panel, because buildList, the height reading and onFrame
    // use it without a check.
    achievementHolder = platform::make<Sprite>();
    if (panel) {
        panel->addChild(achievementHolder);
    }
    buildList();

    panelContentHeight = static_cast<int>(achievementHolder->height());
    if (panel) {
        // The design's mask keeps the list inside its window.
        achievementHolder->setMask(panel->getChildByName("ListMask"));
    }
    scrollController = ScrollArea::makeScroller(panelContentHeight, LIST_PANEL_HEIGHT);
    scrollBar = buttons->getChildByNameAs<vorn::ui::ScrollBar>("AchievementScroller");
    if (scrollBar) {
        scrollBar->windowHeight(LIST_PANEL_HEIGHT);
        scrollBar->contentHeight(panelContentHeight);
    }

    // On a tall screen the back button spreads downwards, clear of the list panel's corner
    // beside it; the list keeps its height, as no room is left beside the button for more.
    spreadRows({"BackButton"});

    touches.attach(panel, *this, *scrollController);
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);
    fadeMusic();
    armButton(buttons->getChildByName("BackButton"), PROFILE_SCREEN_BACK);
}

bool AchievementsScreen::isListed(const game::DataRecord& record, double progress) {
    const std::string* hidden = record.find("isHidden");
    // A record with no isHidden field counts as hidden, as does any value other than "false", so
    // such an achievement appears only once its progress is above 0.
    return (hidden != nullptr && *hidden == "false") || progress > 0;
}

std::string AchievementsScreen::percentText(double progress) {
    // Adding 0.5 before the floor rounds halves up: 49.4 reads 49% and 49.5 reads 50%. A progress
    // of 99.5 therefore reads 100% while showProgress still draws the pie, as it is below 100.
    return std::to_string(static_cast<long long>(std::floor(progress + 0.5))) + "%";
}

std::uint32_t AchievementsScreen::pieColour(const std::string& panelAsset) {
    if (panelAsset == "AchievementHolder_Blue") {
        return 0x1574FF;
    }
    if (panelAsset == "AchievementHolder_Green") {
        return 0x24A306;
    }
    if (panelAsset == "AchievementHolder_Red") {
        return 0xEE0000;
    }
    if (panelAsset == "AchievementHolder_Turquoise") {
        return 0x32CDD2;
    }
    if (panelAsset == "AchievementHolder_Yellow") {
        return 0xFFF600;
    }
    // As a colour 0 is black, so an unknown panel class gives a black pie rather than an error.
    return 0;
}

void AchievementsScreen::buildList() {
    const game::AchievementsData* table = Main::achievements;
    if (table == nullptr || Main::achievementMan == nullptr) {
        return;
    }
    // Ids may have gaps: the walk ends once as many records as the table counts were met.
    int met = 0;
    // Counts the panels placed, separately from met, so that hidden or failed records leave no gap
    // in the list.
    int listed = 0;
    // Ids start at 1 and index 0 is passed over, so the last id is the size less one: a lookup of
    // 41 entries is walked up to id 40.
    const int last = static_cast<int>(table->lookUp.size()) - 1;
    for (int id = 1; id <= last && met < table->count; ++id) {
        const game::DataRecord* record = table->getParamsById(id);
        if (record == nullptr) {
            continue;
        }
        // Counted before the listing test, because hidden records are part of the table's count
        // too; otherwise the walk would run on past the last record.
        ++met;
        const double progress = Main::achievementMan->getAchievementProgress(id);
        if (!isListed(*record, progress)) {
            continue;
        }
        auto panel = containerOf(platform::assets().create(record->text("panelAsset")));
        if (!panel) {
            platform::trace("Achievement panel not found:", record->text("panelAsset"), id);
            continue;
        }
        auto texts = panel->getChildByName("LabelHolder");
        labels().setFittedText(childOf(texts, "AchievementName"),
                               MenuText::fromData(record->text("name")));
        labels().setText(childOf(texts, "Description"),
                         MenuText::fromData(record->text("description")));
        labels().setText(childOf(texts, "Reward"), record->text("appleGameCenterPoints") + "pts");
        if (texts) {
            labels().show(texts, *panel);
        }
        panel->setX(0);
        // With PANEL_DISTANCE at 125 the first panel sits at 0, the second at 125 and the third at
        // 250.
        panel->setY(PANEL_DISTANCE * listed);
        ++listed;
        showProgress(*panel, *record, progress);
        achievementHolder->addChild(panel);
    }
}

// The panel's design can bring both an icon holder and a pie, and each case takes away what it
// does not need. At 0 or below neither stays, between 0 and 100 only the pie, and from 100 on only
// the icon.
void AchievementsScreen::showProgress(DisplayObjectContainer& panel, const game::DataRecord& record,
                                      double progress) {
    auto icons = panel.getChildByNameAs<DisplayObjectContainer>("IconHolder");
    auto pie = panel.getChildByName("Progress");
    if (progress <= 0) {
        if (icons) {
            panel.removeChild(icons);
        }
        if (pie) {
            pie->setVisible(false);
        }
        return;
    }
    if (progress < 100) {
        if (icons) {
            panel.removeChild(icons);
        }
        labels().setText(childOf(pie, "Label"), percentText(progress));
        if (auto fill = std::dynamic_pointer_cast<Sprite>(childOf(pie, "FillHolder"))) {
            // The pie gets the unrounded progress, so it can differ slightly from its label: 33.4
            // is drawn as 33.4 but reads 33%.
            vorn::utils::UICircleFill::draw(fill->graphics(), pieColour(record.text("panelAsset")),
                                            progress, PIE_RADIUS);
        }
        return;
    }
    if (pie) {
        pie->setVisible(false);
    }
    if (!icons) {
        return;
    }
    auto picture = platform::assets().create(record.text("icon"));
    // When the picture cannot be created, the holder keeps whatever the design put in it.
    if (!picture) {
        return;
    }
    if (auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(picture)) {
        bitmap->setSmoothing(false);
    }
    // The new picture takes the place of the first child at index 0, so that any other children of
    // the holder stay drawn above it.
    if (icons->numChildren() > 0) {
        icons->removeChildAt(0);
    }
    icons->addChildAt(picture, 0);
}

void AchievementsScreen::onFrame() {
    if (!scrollController) {
        return;
    }
    const double p = scrollController->update();
    // The list moves up as the scroll position grows, hence the minus: a position of 200 puts its
    // top at -200.
    achievementHolder->setY(-p);
    if (scrollBar) {
        scrollBar->pos(ScrollArea::barPos(p, panelContentHeight, LIST_PANEL_HEIGHT));
    }
}

// Defined here because the header only forward-declares InertialScroller, and the unique_ptr needs
// the complete type to delete it.
AchievementsScreen::~AchievementsScreen() = default;

void AchievementsScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // Touches and the frame listener go before the list is released, since onFrame uses
    // achievementHolder without a check and would fail on a null one.
    touches.detach();
    frameScope.reset();
    scrollBar.reset();
    achievementHolder.reset();
    MenuScreen::dispose();
}

} // namespace menu
