// The collection screen on the real hub, over profiles set up as dives leave them: the crates,
// the bubble by rating, taps on the row and on items, the label, confetti, the sale, and the
// hub's rows around the screen and its warehouse backdrop.
#include "main/HubWorld.h"

#include "game/data/CollectionsData.h"
#include "menu/MenuText.h"
#include "menu/collections/CollectionBkManager.h"
#include "menu/collections/CollectionScreen.h"
#include "menu/main/MainMenu.h"
#include "menu/screens/ResultsScreen.h"
#include "platform/TempFolder.h"
#include "platform/display/TextField.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "vorn/ui/InertialScroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

namespace {

using menu::CollectionScreen;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::TextField;
using vorn::framework::ScreenEvent;

constexpr int SHELLS = 3;
constexpr int BOTTLES = 1;

struct CollectionScreenTest : hubtest::HubWorld {
    // Every "Button clicked" the screen sends, with its param.
    std::vector<std::pair<std::string, std::string>> sent;

    CollectionScreen* screen() const {
        return dynamic_cast<CollectionScreen*>(hub->screen().get());
    }
    static const game::CollectionRecord& record(int id) {
        return *Main::collections->getParamsById(id);
    }
    static std::vector<std::string> items(int id) {
        std::vector<std::string> icons;
        for (const auto& item : record(id).items) {
            icons.push_back(item.at("iconName"));
        }
        return icons;
    }
    static void own(int id, std::size_t count) {
        const auto icons = items(id);
        for (std::size_t i = 0; i < count && i < icons.size(); ++i) {
            Main::inventory->addItemToCollection(icons[i]);
        }
    }
    static void complete(int id) { own(id, items(id).size()); }
    static std::string icon(int id) { return record(id).text("iconName"); }

    // Opens the screen and plays its way in up to the first details.
    void open() {
        if (!hub) {
            start();
        }
        sent.clear();
        hub->gotoScreen("menu.CollectionScreen", true);
        ASSERT_NE(screen(), nullptr);
        screen()->addEventListener(
            ScreenEvent::BUTTON_CLICKED,
            [this](platform::Event& e) {
                if (auto* s = dynamic_cast<ScreenEvent*>(&e)) {
                    sent.emplace_back(s->name, s->param);
                }
            },
            platform::ListenerOwner::strong());
        ticks(70);
        ASSERT_FALSE(screen()->isTransitionIn());
        ASSERT_TRUE(screen()->isDetailsShowing());
    }

    // Brings crate `id` to the middle, taps it and waits for its details.
    void focusOn(int id) {
        const auto crate = screen()->crates().at(id - 1);
        screen()->scroller()->scrollPos(crate.clip->x() + crate.originalWidth / 2 -
                                        CollectionScreen::CRATE_MARGIN);
        ticks(1);
        tapOn(crate.clip);
        ticks(40);
        ASSERT_EQ(screen()->collectionId(), id);
    }

    std::shared_ptr<DisplayObject> inHolder(const std::string& name) const {
        return screen()->detailsHolder()->getChildByName(name);
    }
    std::string textOf(const std::string& name) const {
        auto field = std::dynamic_pointer_cast<TextField>(inHolder(name));
        return field ? field->text() : "(no field)";
    }
    // "On", "Off" or "-" (hidden) for each of the three stars.
    std::string stars() const {
        std::string out;
        for (int n = 1; n <= 3; ++n) {
            auto star = std::dynamic_pointer_cast<MovieClip>(inHolder("Star" + std::to_string(n)));
            out +=
                (n > 1 ? " " : "") + (!star->visible() ? std::string("-") : star->currentLabel());
        }
        return out;
    }
    std::string total() const {
        auto holder =
            screen()->buttonHolder()->getChildByNameAs<DisplayObjectContainer>("CollectionTotal");
        return std::dynamic_pointer_cast<TextField>(holder->getChildByName("Label"))->text();
    }
    platform::Point centreOf(const std::shared_ptr<DisplayObject>& object) const {
        const auto b = object->getBounds(stage.get());
        return {b.left() + b.width / 2, b.top() + b.height / 2};
    }
    void tapOn(const std::shared_ptr<DisplayObject>& object) {
        const auto p = centreOf(object);
        tap(p.x, p.y);
    }
    // A press, a move after the tap time, and a release `dx` further along.
    void drag(double x, double y, double dx) {
        stage->queuePointer(platform::PointerKind::Down, x, y);
        ticks(6);
        for (int i = 1; i <= 4; ++i) {
            stage->queuePointer(platform::PointerKind::Move, x + dx * i / 4, y);
            ticks(1);
        }
        stage->queuePointer(platform::PointerKind::Up, x + dx, y);
        ticks(1);
    }
    std::shared_ptr<DisplayObject> item(int id, const std::string& iconName) const {
        return screen()->crates().at(id - 1).clip->getChildByName(iconName);
    }
};

TEST_F(CollectionScreenTest, AProfileWithNothingFoundShowsClosedCratesAndTheLockedFirstBubble) {
    open();
    ASSERT_EQ(screen()->crates().size(), std::size_t(Main::collections->count));
    for (const auto& crate : screen()->crates()) {
        EXPECT_FALSE(crate.isOpen);
        EXPECT_EQ(crate.clip->getChildByName(CollectionScreen::NEW_ITEM), nullptr);
    }
    EXPECT_EQ(screen()->collectionId(), 1);
    EXPECT_EQ(textOf("CollectionName"), "01. ????");
    EXPECT_EQ(textOf("ItemCount"), "");
    EXPECT_EQ(textOf("Description"), menu::MenuText::fromData(record(1).text("lockedDescription")));
    EXPECT_EQ(stars(), "- - -");
    EXPECT_FALSE(inHolder("SellButton")->visible());
    EXPECT_EQ(total(), "0 out of " + std::to_string(Main::collections->count));
    // The first crate stands in the middle of the window; the row reaches half a window past
    // the last crate's centre.
    const auto& first = screen()->crates().front();
    EXPECT_DOUBLE_EQ(first.clip->x() + first.originalWidth / 2, CollectionScreen::CRATE_MARGIN);
    const auto& last = screen()->crates().back();
    EXPECT_DOUBLE_EQ(screen()->panelContentWidth(),
                     last.clip->x() + last.clip->width() / 2 + CollectionScreen::CRATE_MARGIN);
}

TEST_F(CollectionScreenTest, OnlyOwnedItemsShowAndAnswerTapsAndTheNewMarkLastsOneVisit) {
    start();
    own(BOTTLES, 1);
    open();
    const auto icons = items(BOTTLES);
    const auto& crate = screen()->crates().front();
    ASSERT_TRUE(crate.isOpen);
    EXPECT_NE(crate.clip->getChildByName(CollectionScreen::NEW_ITEM), nullptr);
    EXPECT_TRUE(item(BOTTLES, icons[0])->visible());
    for (std::size_t i = 1; i < icons.size(); ++i) {
        EXPECT_FALSE(item(BOTTLES, icons[i])->visible()) << icons[i];
    }
    // A tap where an unowned bottle sits sends nothing; the owned one opens its story.
    tapOn(item(BOTTLES, icons[1]));
    tapOn(item(BOTTLES, icons[0]));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::make_pair(CollectionScreen::SHOW_BOTTLE_MESSAGE, icons[0]));
    EXPECT_EQ(textOf("CollectionName"), "01. " + record(BOTTLES).text("name"));
    EXPECT_EQ(textOf("ItemCount"), "1 / " + std::to_string(icons.size()) + " ITEMS");

    // A record opens its own pop-up through the hub, with its id.
    own(2, 1);
    stop();
    start();
    open();
    const std::string record = items(2)[0];
    tapOn(item(2, record));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), std::make_pair(CollectionScreen::SHOW_VINYL, record));
    EXPECT_EQ(screen()->collectionId(), 2);

    // The next visit, over the same store, shows no new mark.
    stop();
    start();
    open();
    EXPECT_TRUE(screen()->crates().front().isOpen);
    EXPECT_EQ(screen()->crates().front().clip->getChildByName(CollectionScreen::NEW_ITEM), nullptr);
}

// One profile state of the shells (five items) and what its bubble shows.
struct BubbleCase {
    const char* what;
    int owned; // -1: all
    int sales; // completions sold before this visit
    const char* frame;
    const char* count; // "" when hidden
    const char* stars;
    bool sell;
    bool confetti;
};

struct CollectionBubbleTest : CollectionScreenTest, ::testing::WithParamInterface<BubbleCase> {};

TEST_P(CollectionBubbleTest, TheBubbleShowsCountOrStarsBySellabilityAndRating) {
    const BubbleCase& c = GetParam();
    start();
    ASSERT_EQ(items(SHELLS).size(), 5u);
    for (int sale = 0; sale < c.sales; ++sale) {
        complete(SHELLS);
        Main::inventory->emptyCollection(icon(SHELLS));
    }
    own(SHELLS, c.owned < 0 ? items(SHELLS).size() : c.owned);
    open();
    focusOn(SHELLS);
    EXPECT_EQ(screen()->detailsHolder()->currentLabel(), c.frame);
    EXPECT_EQ(inHolder("ItemCount")->visible() ? textOf("ItemCount") : "", c.count);
    EXPECT_EQ(stars(), c.stars);
    EXPECT_EQ(inHolder("SellButton")->visible(), c.sell);
    EXPECT_EQ(screen()->isCurrCollectionComplete(), c.confetti);
    EXPECT_EQ(screen()->confettiEffects() > 0, c.confetti);
    const std::string name = record(SHELLS).text("name");
    EXPECT_EQ(textOf("CollectionName"), "03. " + name);
}

INSTANTIATE_TEST_SUITE_P(
    Ratings, CollectionBubbleTest,
    ::testing::Values(
        BubbleCase{"started", 2, 0, "Incomplete", "2 / 5 ITEMS", "- - -", false, false},
        BubbleCase{"soldOncePartlyFoundAgain", 2, 1, "Incomplete", "", "On Off Off", false, false},
        BubbleCase{"completeRating1", -1, 0, "Complete", "", "On Off Off", true, false},
        BubbleCase{"completeRating2", -1, 1, "Complete", "", "On On Off", true, false},
        BubbleCase{"completeRating3", -1, 2, "Incomplete", "", "On On On", false, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(CollectionScreenTest, AThreeStarCollectionThrowsConfettiWhileFocusedOnly) {
    start();
    for (int sale = 0; sale < 2; ++sale) {
        complete(SHELLS);
        Main::inventory->emptyCollection(icon(SHELLS));
    }
    complete(SHELLS);
    open();
    const auto crate = screen()->crates().at(SHELLS - 1);
    screen()->scroller()->scrollPos(crate.clip->x() + crate.originalWidth / 2 -
                                    CollectionScreen::CRATE_MARGIN);
    ticks(1);
    EXPECT_FALSE(screen()->isCurrCollectionComplete());
    EXPECT_EQ(screen()->confettiEffects(), 0u);
    // The tap focuses the crate; the first burst comes on that very frame.
    tapOn(crate.clip);
    ASSERT_TRUE(screen()->isCurrCollectionComplete());
    EXPECT_EQ(screen()->confettiEffects(), 1u);
    // Then a burst every 10 to 49 frames.
    int bursts = 0;
    int since = 0;
    int lastCount = 1;
    for (int frame = 0; frame < 400; ++frame) {
        const int before = screen()->nextConfettiBurst();
        ticks(1);
        ++since;
        if (screen()->nextConfettiBurst() > before) {
            EXPECT_GE(since, CollectionScreen::MIN_CONFETTI_INTERVAL);
            EXPECT_LT(since, CollectionScreen::MAX_CONFETTI_INTERVAL);
            EXPECT_GE(screen()->nextConfettiBurst(), CollectionScreen::MIN_CONFETTI_INTERVAL);
            EXPECT_LT(screen()->nextConfettiBurst(), CollectionScreen::MAX_CONFETTI_INTERVAL);
            ++bursts;
            since = 0;
        }
        lastCount = static_cast<int>(screen()->confettiEffects());
    }
    EXPECT_GE(bursts, 400 / 50);
    EXPECT_GT(lastCount, 0);
    // Focus moved away: the countdown stands and the flying bursts finish.
    focusOn(SHELLS + 1);
    EXPECT_FALSE(screen()->isCurrCollectionComplete());
    const int standing = screen()->nextConfettiBurst();
    ticks(200);
    EXPECT_EQ(screen()->nextConfettiBurst(), standing);
    EXPECT_EQ(screen()->confettiEffects(), 0u);
}

TEST_F(CollectionScreenTest, AShortTapFocusesTheNearestCrateAndReplaysTheBubble) {
    open();
    const auto& second = screen()->crates().at(1);
    // Empty row space just right of the second crate.
    const auto right = second.clip->getBounds(stage.get());
    tap(right.left() + right.width + 20, right.top() + right.height / 2);
    EXPECT_TRUE(screen()->isFocussing());
    EXPECT_EQ(screen()->collectionId(), 2);
    ticks(60);
    EXPECT_NEAR(screen()->scroller()->scrollPos(),
                second.clip->x() + second.originalWidth / 2 - CollectionScreen::CRATE_MARGIN, 1e-9);
    EXPECT_EQ(textOf("CollectionName"), "02. ????");

    // A tap on the focused crate runs the bubble's "out" ten frames later, then "in" again.
    tapOn(second.clip);
    ticks(CollectionScreen::DETAILS_DELAY - 2);
    EXPECT_EQ(screen()->details()->currentLabel(), "in");
    ticks(1);
    EXPECT_EQ(screen()->details()->currentLabel(), "out");
    ticks(15);
    EXPECT_EQ(screen()->details()->currentLabel(), "in");
    EXPECT_EQ(screen()->collectionId(), 2);

    // A long press without movement lets the row coast at no speed: the next frame focuses the
    // crate nearest the middle.
    screen()->scroller()->scrollPos(screen()->crates().at(2).clip->x() - 300);
    ticks(1);
    stage->queuePointer(platform::PointerKind::Down, 300, 300);
    ticks(6);
    stage->queuePointer(platform::PointerKind::Up, 300, 300);
    ticks(1);
    EXPECT_TRUE(screen()->isFocussing());
    EXPECT_EQ(screen()->collectionId(), 3);
}

TEST_F(CollectionScreenTest, ADragPastEitherEndSpringsBackToTheEndCrate) {
    open();
    drag(300, 300, 400); // pulls the row right, past its start
    ticks(120);
    EXPECT_EQ(screen()->scroller()->state(), vorn::ui::InertialScroller::STATE_IDLE);
    EXPECT_EQ(screen()->collectionId(), 1);
    EXPECT_NEAR(screen()->scroller()->scrollPos(), 0, 1);
    EXPECT_EQ(textOf("CollectionName"), "01. ????");

    const auto& last = screen()->crates().back();
    screen()->scroller()->scrollPos(last.clip->x() + last.originalWidth / 2 -
                                    CollectionScreen::CRATE_MARGIN);
    ticks(40);
    drag(700, 300, -400); // past the far end
    ticks(120);
    EXPECT_EQ(screen()->collectionId(), Main::collections->count);
    EXPECT_EQ(textOf("CollectionName"), std::to_string(Main::collections->count) + ". ????");
}

TEST_F(CollectionScreenTest, TheNumberHasTwoDigitsWhetherOrNotItNeedsTheLeadingZero) {
    start();
    own(12, 1);
    open();
    const std::pair<int, std::string> cases[] = {
        {9, "09. ????"},
        {10, "10. ????"},
        {12, "12. " + record(12).text("name")},
    };
    for (const auto& [id, shown] : cases) {
        focusOn(id);
        EXPECT_EQ(textOf("CollectionName"), shown) << id;
    }
}

TEST_F(CollectionScreenTest, ASecondLabelledItemMovesTheOneLabelAndRestartsIt) {
    start();
    own(SHELLS, 2);
    open();
    focusOn(SHELLS);
    const auto icons = items(SHELLS);
    const auto crate = screen()->crates().at(SHELLS - 1).clip;
    tapOn(item(SHELLS, icons[0]));
    auto label = screen()->itemLabel();
    ASSERT_EQ(label->parent(), crate.get());
    const auto labelText = [&] {
        return std::dynamic_pointer_cast<TextField>(
                   std::dynamic_pointer_cast<DisplayObjectContainer>(
                       label->getChildByName("Holder"))
                       ->getChildByName("Label"))
            ->text();
    };
    EXPECT_EQ(labelText(), *Main::collections->getItemNameByIconName(icons[0]));
    // The label stands a third of the way down the item, at its centre.
    const auto first = item(SHELLS, icons[0]);
    EXPECT_DOUBLE_EQ(label->x(), first->x() + first->width() / 2);
    EXPECT_DOUBLE_EQ(label->y(), first->y() + first->height() / 3);
    EXPECT_EQ(crate->getChildIndex(label.get()), crate->numChildren() - 1);
    ticks(100);
    tapOn(item(SHELLS, icons[1]));
    EXPECT_EQ(label->parent(), crate.get());
    EXPECT_EQ(labelText(), *Main::collections->getItemNameByIconName(icons[1]));
    EXPECT_EQ(screen()->itemLabelTimer(), CollectionScreen::TIMER_MAX - 1);
    EXPECT_DOUBLE_EQ(label->alpha(), 1);
    // Full for 150 frames, then fading over the last 30; it stays, unseen, after.
    ticks(CollectionScreen::TIMER_MAX - CollectionScreen::FADE_TIME - 1);
    EXPECT_DOUBLE_EQ(label->alpha(), 1);
    ticks(15);
    EXPECT_DOUBLE_EQ(label->alpha(), 15.0 / CollectionScreen::FADE_TIME);
    ticks(40);
    EXPECT_DOUBLE_EQ(label->alpha(), 0);
    EXPECT_EQ(label->parent(), crate.get());
    EXPECT_TRUE(sent.empty());
}

TEST_F(CollectionScreenTest, ASalePaysTheBidEmptiesTheCrateAndKeepsTheStars) {
    start();
    complete(SHELLS);
    open();
    focusOn(SHELLS);
    const std::string shells = icon(SHELLS);
    const int coins = Main::inventory->coinTotal();
    const int earned = Main::playerStats->lifetime(utils::PlayerStats::COINS_EARNED);
    const std::string before = total();
    ASSERT_TRUE(inHolder("SellButton")->visible());

    tapOn(inHolder("SellButton"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CollectionScreen::COLLECTION_SELL);
    const int bid = Main::inventory->getCollectionBidValue(shells);
    EXPECT_GE(bid, record(SHELLS).integer("auctionMin"));
    EXPECT_LT(bid, record(SHELLS).integer("auctionMax"));

    // The card's Ok comes back to the hub, which sells on this screen.
    ScreenEvent confirmed(ScreenEvent::SCREEN_OUT, "Sell collection popup",
                          "Sell collection confirmed");
    hub->dispatchEvent(confirmed);
    EXPECT_EQ(Main::inventory->coinTotal(), coins + bid);
    EXPECT_EQ(Main::playerStats->lifetime(utils::PlayerStats::COINS_EARNED), earned + bid);
    EXPECT_EQ(total(), "0 out of " + std::to_string(Main::collections->count));
    EXPECT_NE(total(), before);
    EXPECT_EQ(Main::inventory->getCollectionBidValue(shells), -1);
    EXPECT_FALSE(Main::inventory->getCollectionSellTimestamp(shells).has_value());
    EXPECT_TRUE(Main::inventory->isCollectionStarted(shells));
    EXPECT_EQ(screen()->floatingItems(), items(SHELLS).size());
    EXPECT_EQ(screen()->starBursts(), 4u);
    EXPECT_EQ(screen()->coinLabels(), 1u);
    EXPECT_EQ(screen()->detailsHolder()->currentLabel(), "Incomplete");
    EXPECT_EQ(stars(), "On Off Off");
    EXPECT_FALSE(inHolder("SellButton")->visible());
    EXPECT_FALSE(inHolder("ItemCount")->visible());
    // A second confirmation sells nothing more.
    hub->dispatchEvent(confirmed);
    EXPECT_EQ(Main::inventory->coinTotal(), coins + bid);

    // The items rise off the screen and leave the crate; the coin label fades away.
    ticks(120);
    EXPECT_EQ(screen()->floatingItems(), 0u);
    EXPECT_EQ(screen()->coinLabels(), 0u);
    for (const std::string& i : items(SHELLS)) {
        EXPECT_EQ(item(SHELLS, i), nullptr) << i;
    }

    // Sold twice and completed a third time: three stars, nothing to sell.
    complete(SHELLS);
    Main::inventory->emptyCollection(shells);
    complete(SHELLS);
    stop();
    start();
    open();
    focusOn(SHELLS);
    EXPECT_EQ(stars(), "On On On");
    EXPECT_FALSE(inHolder("SellButton")->visible());
    tapOn(inHolder("SellButton"));
    EXPECT_TRUE(sent.empty());
}

// The bidder names are the one table the screen reads itself, and it can do without them: a
// missing or cut buyers.fi is a trace line, never a FATAL one, and the screen still shows and
// focuses every crate.
TEST_F(CollectionScreenTest, WithoutAWholeBuyersTableTheScreenStillWorksAndNothingIsFatal) {
    const std::filesystem::path runtime = platform::installDir();
    const std::string buyers = testing_support::TempFolder::readFile(runtime / "buyers.fi");
    struct Case {
        const char* label;
        std::string bytes; // empty: missing
        const char* line;
    };
    const Case cases[] = {
        {"missing", "", "Data file missing or unreadable: buyers.fi"},
        {"cut before its last octet", buyers.substr(0, buyers.size() - 1), "Binary XML data ends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::TempFolder install;
        for (const auto& entry : std::filesystem::directory_iterator(runtime)) {
            if (entry.path().filename() != "buyers.fi") {
                std::filesystem::create_symlink(entry.path(),
                                                install.path() / entry.path().filename());
            }
        }
        if (!c.bytes.empty()) {
            std::ofstream(install.path() / "buyers.fi", std::ios::binary) << c.bytes;
        }
        platform::setInstallDir(install.path());
        start();
        complete(SHELLS);
        platform::TraceCapture traces;
        open();
        EXPECT_TRUE(traces.contains(c.line)) << c.line;
        EXPECT_FALSE(traces.contains("FATAL"));
        EXPECT_EQ(screen()->crates().size(), std::size_t(Main::collections->count));
        focusOn(SHELLS);
        EXPECT_EQ(stars(), "On Off Off");
        EXPECT_TRUE(inHolder("SellButton")->visible());
        stop();
        platform::setInstallDir(runtime);
    }
}

TEST_F(CollectionScreenTest, TheHubBringsTheWarehouseInWithTheScreenAndTakesItAway) {
    start();
    hub->gotoScreen(Main::MAIN_MENU, true);
    ticks(120);
    ASSERT_TRUE(Main::menuBackground);
    ScreenEvent museum(ScreenEvent::BUTTON_CLICKED, "Main menu collection");
    hub->dispatchEvent(museum);
    auto backdrop = Main::collectionBackground;
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(hub->getChildIndex(backdrop.get()),
              hub->getChildIndex(Main::menuBackground.get()) + 1);
    EXPECT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_TRACKING);
    EXPECT_TRUE(backdrop->isTrackingIn());
    ticks(1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_GT(backdrop->x(), 0);
    ticks(60);
    EXPECT_FALSE(screen()->isTransitionIn());
    EXPECT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_IDLE);
    EXPECT_EQ(backdrop->x(), 0);
    EXPECT_FALSE(Main::menuBackground->visible());

    // In, the row's mask spans the screen and is off; leaving, it is back on.
    auto leaving = hub->screen();
    auto* collections = screen();
    EXPECT_EQ(collections->listArea()->mask(), nullptr);
    // Back: the main menu comes again, the warehouse follows it out and then goes.
    ScreenEvent back(ScreenEvent::BUTTON_CLICKED, CollectionScreen::COLLECTION_SCREEN_BACK);
    hub->dispatchEvent(back);
    EXPECT_TRUE(collections->isTransitionOut());
    EXPECT_NE(collections->listArea()->mask(), nullptr);
    ticks(1);
    // Leaving, the crates show only over the warehouse as it slides away: each frame the mask
    // spans from the warehouse's left edge to the screen's right edge, as the panel stands at
    // the end of that frame (the panel slides too: taken where it stood before the frame, the
    // mask would be a frame's slide off).
    ticks(4);
    backdrop->stopTracking();
    backdrop->setX(480);
    auto mask = collections->listArea()->mask();
    auto* panel = collections->listArea()->parent();
    ticks(1);
    const double left = panel->globalToLocal(platform::Point(480, 0)).x;
    const double right = panel->globalToLocal(platform::Point(Main::screenWidth, 0)).x;
    EXPECT_NEAR(mask->x(), left, 1e-6);
    EXPECT_NEAR(mask->x() + mask->width(), right, 1e-6);
    EXPECT_TRUE(Main::menuBackground->visible());
    EXPECT_FALSE(backdrop->isTrackingIn());
    ticks(60);
    EXPECT_FALSE(Main::collectionBackground);
    EXPECT_EQ(backdrop->parent(), nullptr);
}

// The warehouse's crate strips keep in step with the row as the screen slides in, stands and
// slides out: where the slide ends and the row's own scroll takes over (and back), the strips
// move on no further than the slide's last (or first) step. On a screen wider or narrower than
// 3:2 the screen stands off the left edge; a slide read from the screen's edge, not the row's
// place, would make the strips leap by that margin there.
TEST_F(CollectionScreenTest, TheCrateStripsMoveOnSmoothlyWhereTheSlidesMeetTheRow) {
    for (const auto& [w, h] : {std::pair{960, 640}, std::pair{1280, 720}, std::pair{2400, 1080},
                               std::pair{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        stop();
        start(w, h);
        hub->gotoScreen(Main::MAIN_MENU, true);
        ticks(120);
        ScreenEvent museum(ScreenEvent::BUTTON_CLICKED, "Main menu collection");
        hub->dispatchEvent(museum);
        auto backdrop = Main::collectionBackground;
        ASSERT_TRUE(backdrop);
        std::vector<double> in;
        for (int frame = 0; frame < 40 && (!screen() || screen()->isTransitionIn()); ++frame) {
            ticks(1);
            in.push_back(backdrop->scrollX());
        }
        ASSERT_NE(screen(), nullptr);
        ASSERT_FALSE(screen()->isTransitionIn());
        // The frame that ends the slide writes nothing: the last slide step is two back.
        ticks(1);
        const double rest = backdrop->scrollX();
        ASSERT_GE(in.size(), 3u);
        const double last = in[in.size() - 2];
        EXPECT_LE(std::abs(rest - last), std::abs(last - in[in.size() - 3]) + 1)
            << "rest " << rest << ", last slide step " << last;
        ticks(10);
        ASSERT_DOUBLE_EQ(backdrop->scrollX(), rest) << "the row stands still";

        ScreenEvent back(ScreenEvent::BUTTON_CLICKED, CollectionScreen::COLLECTION_SCREEN_BACK);
        hub->dispatchEvent(back);
        std::vector<double> out;
        for (int frame = 0; frame < 3; ++frame) {
            ticks(1);
            out.push_back(backdrop->scrollX());
        }
        EXPECT_LE(std::abs(out[0] - rest), std::abs(out[1] - out[0]) + 1)
            << "first slide step " << out[0] << " from " << rest;
        ticks(40);
    }
}

// The museum button on the real main menu, at a 3:2 and a 20:9 screen: the slider leaves to the
// left and the warehouse follows its edge in from the right, all the way by itself, before the
// collection screen is in; back, the slider comes from the left and pushes the warehouse out to
// the right edge before the collection screen has gone.
// A tracked marker's screen x, or nothing once its screen has left the stage.
std::optional<double> screenX(const std::shared_ptr<DisplayObject>& marker) {
    if (!marker || marker->stage() == nullptr) {
        return std::nullopt;
    }
    return marker->localToGlobal(platform::Point(0, 0)).x;
}

struct WarehouseSlideTest : CollectionScreenTest,
                            ::testing::WithParamInterface<std::pair<int, int>> {
    menu::MainMenu* mainMenu() const { return dynamic_cast<menu::MainMenu*>(hub->screen().get()); }
    std::shared_ptr<DisplayObject> marker() const {
        return mainMenu()->slider()->getChildByName("SliderEdgePos");
    }
};

TEST_P(WarehouseSlideTest, TheWarehouseTracksTheSlidersEdgeInAndOut) {
    const auto [width, height] = GetParam();
    start(width, height);
    const double w = Main::screenWidth;
    hub->gotoScreen(Main::MAIN_MENU, true);
    ticks(150);
    ASSERT_NE(mainMenu(), nullptr);
    tapOn(mainMenu()->slider()->getChildByName("ShowHideMenuButton"));
    ticks(20);
    auto museum = mainMenu()->slider()->getChildByName("MuseumButton");
    ASSERT_TRUE(museum);
    // Shown, the slider's edge stands on the screen's right edge.
    EXPECT_NEAR(screenX(marker()).value_or(0), w, 1);
    const auto leaving = marker();
    tapOn(museum);
    auto backdrop = Main::collectionBackground;
    ASSERT_TRUE(backdrop);
    ASSERT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_TRACKING);

    // In: every frame the warehouse's left edge is where the slider's edge is in that same
    // frame (both start on the screen's right edge; a frame behind, a strip of sky would show
    // between them), never moving right, until it stands at 0 and stops by itself while the
    // collection screen is still sliding in.
    std::vector<double> in;
    for (int frame = 0;
         frame < 40 && backdrop->state() == menu::CollectionBkManager::STATE_TRACKING; ++frame) {
        ticks(1);
        const auto edge = screenX(leaving);
        in.push_back(backdrop->x());
        ASSERT_TRUE(edge) << "the menu left before the warehouse was in";
        if (backdrop->x() > 0) {
            EXPECT_NEAR(backdrop->x(), *edge, 1) << "frame " << frame;
        }
        // The crates slide in over the warehouse only, never over the leaving slider.
        ASSERT_NE(screen(), nullptr);
        auto mask = screen()->listArea()->mask();
        ASSERT_NE(mask, nullptr) << "frame " << frame;
        EXPECT_NEAR(mask->getBounds(stage.get()).left(), backdrop->x(), 1) << "frame " << frame;
    }
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_IDLE);
    EXPECT_EQ(in.back(), 0);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isTransitionIn()) << "the warehouse waited for the screen's own in";
    for (std::size_t i = 1; i < in.size(); ++i) {
        EXPECT_LE(in[i], in[i - 1]) << "frame " << i;
    }
    EXPECT_GE(std::count_if(in.begin(), in.end(), [&](double x) { return x > 0 && x < w; }), 3)
        << "the warehouse slid in over several frames";
    ticks(60);
    EXPECT_EQ(backdrop->x(), 0);

    // Back: the warehouse stays at 0 while the slider's edge is left of the screen, then its
    // left edge follows that edge right until it reaches the screen's right edge, where it stops
    // before the collection screen's out takes it away.
    tapOn(screen()->buttonHolder()->getChildByName("BackButton"));
    ASSERT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_TRACKING);
    std::vector<double> out;
    bool stoppedAtEdge = false;
    ASSERT_NE(mainMenu(), nullptr);
    const auto coming = marker();
    for (int frame = 0; frame < 40 && Main::collectionBackground; ++frame) {
        ticks(1);
        const auto edge = screenX(coming);
        out.push_back(backdrop->x());
        ASSERT_TRUE(edge);
        if (*edge < 0) {
            EXPECT_EQ(backdrop->x(), 0) << "frame " << frame;
        } else if (backdrop->state() == menu::CollectionBkManager::STATE_TRACKING) {
            EXPECT_NEAR(backdrop->x(), *edge, 1) << "frame " << frame;
        }
        if (Main::collectionBackground &&
            backdrop->state() == menu::CollectionBkManager::STATE_IDLE) {
            stoppedAtEdge = true;
            EXPECT_EQ(backdrop->x(), w);
        }
    }
    EXPECT_FALSE(Main::collectionBackground);
    EXPECT_TRUE(stoppedAtEdge) << "the warehouse went before it reached the right edge";
    ASSERT_FALSE(out.empty());
    // It leaves from the left: its first place is the slider's edge after one frame's slide.
    EXPECT_LT(out.front(), w / 2);
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_GE(out[i], out[i - 1]) << "frame " << i;
    }
    EXPECT_GE(std::count_if(out.begin(), out.end(), [&](double x) { return x > 0 && x < w; }), 3)
        << "the warehouse slid out over several frames";
}

INSTANTIATE_TEST_SUITE_P(Screens, WarehouseSlideTest,
                         ::testing::Values(std::pair{960, 640}, std::pair{2400, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// The collection button on the real results screen: the warehouse follows the results' hidden
// marker in from the right edge, moving exactly as far as the marker has moved, and stops at 0 by
// itself before the collection screen is in, even on a wide screen; back, it waits at 0 while
// the marker is left of the screen, then follows it out to the right edge before the collection
// screen has gone.
struct ResultsWarehouseTest : CollectionScreenTest,
                              ::testing::WithParamInterface<std::pair<int, int>> {
    menu::ResultsScreen* results() const {
        return dynamic_cast<menu::ResultsScreen*>(hub->screen().get());
    }
    std::shared_ptr<DisplayObject> button(const char* name) const {
        return results()->screenAsset->getChildByName(name);
    }
};

TEST_P(ResultsWarehouseTest, TheWarehouseTracksTheResultsMarkerInAndOut) {
    const auto [width, height] = GetParam();
    start(width, height);
    const double w = Main::screenWidth;
    hub->gotoScreen(Main::RESULTS_SCREEN, true);
    ASSERT_NE(results(), nullptr);
    ticks(1);
    tapOn(button("NextButton"));
    ticks(40);
    const auto leaving = results()->collectTracker();
    const auto from = screenX(leaving);
    ASSERT_TRUE(from);
    tapOn(button("CollectionButton"));
    auto backdrop = Main::collectionBackground;
    ASSERT_TRUE(backdrop);
    ASSERT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_TRACKING);

    std::vector<double> in;
    for (int frame = 0;
         frame < 40 && backdrop->state() == menu::CollectionBkManager::STATE_TRACKING; ++frame) {
        if (frame > 0) {
            ticks(1);
        }
        const auto marker = screenX(leaving);
        ASSERT_TRUE(marker) << "the results left before the warehouse was in";
        in.push_back(backdrop->x());
        if (backdrop->state() == menu::CollectionBkManager::STATE_TRACKING) {
            EXPECT_NEAR(backdrop->x(), w - (*from - *marker), 1e-6) << "frame " << frame;
        }
    }
    EXPECT_EQ(backdrop->state(), menu::CollectionBkManager::STATE_IDLE);
    EXPECT_EQ(in.back(), 0) << "the marker's travel fell short of the screen's width";
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isTransitionIn()) << "the warehouse came in by itself";
    EXPECT_GE(std::count_if(in.begin(), in.end(), [&](double x) { return x > 0 && x < w; }), 3)
        << "the warehouse slid in over several frames";
    ticks(60);
    EXPECT_EQ(backdrop->x(), 0);

    tapOn(screen()->buttonHolder()->getChildByName("BackButton"));
    std::optional<std::shared_ptr<DisplayObject>> coming;
    std::vector<double> out;
    bool stoppedAtEdge = false;
    for (int frame = 0; frame < 40 && Main::collectionBackground; ++frame) {
        ticks(1);
        if (!coming && results() != nullptr) {
            coming = results()->collectTracker();
        }
        out.push_back(backdrop->x());
        if (!coming) {
            EXPECT_EQ(backdrop->x(), 0) << "frame " << frame << ": the results are not back yet";
            continue;
        }
        const auto marker = screenX(*coming);
        ASSERT_TRUE(marker);
        if (*marker < 0) {
            EXPECT_EQ(backdrop->x(), 0) << "frame " << frame;
        } else if (backdrop->state() == menu::CollectionBkManager::STATE_TRACKING) {
            EXPECT_NEAR(backdrop->x(), *marker, 1e-6) << "frame " << frame;
        }
        if (Main::collectionBackground &&
            backdrop->state() == menu::CollectionBkManager::STATE_IDLE) {
            stoppedAtEdge = true;
            EXPECT_EQ(backdrop->x(), w);
        }
    }
    EXPECT_TRUE(coming) << "the results never came back";
    EXPECT_FALSE(Main::collectionBackground);
    EXPECT_TRUE(stoppedAtEdge) << "the warehouse went before it reached the right edge";
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_GE(out[i], out[i - 1]) << "frame " << i;
    }
    EXPECT_GE(std::count_if(out.begin(), out.end(), [&](double x) { return x > 0 && x < w; }), 2)
        << "the warehouse slid out over several frames";
}

INSTANTIATE_TEST_SUITE_P(Screens, ResultsWarehouseTest,
                         ::testing::Values(std::pair{960, 640}, std::pair{2400, 1080},
                                           std::pair{2048, 1536}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace
