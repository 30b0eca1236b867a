// The results screen on the real hub, opened straight after statistics set up as a dive leaves
// them, or as the player comes back to it: its rows, summary, badges, shop button, Next, the
// fader, coming back and the ways on.
#include "main/HubWorld.h"

#include "menu/main/MenuBkManager.h"
#include "menu/screens/ResultsScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using menutest::find;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;
using platform::TextField;

// One dive's statistics, as the hub leaves them once it has credited the dive.
struct Dive {
    int loot = 1234;
    int location = 300;
    int creature = 50;
    int depthBand = 3; // a dive-complete bonus of 150
    int depth = 1000;
    bool airRanOut = true;
};

// The tests drive the real hub: dive() fills the statistics, open() shows the screen over them,
// and the lookups below read the display tree of whichever results screen is up. A test may open
// several screens on one hub, so the helpers ask the hub afresh each time and keep nothing.
struct ResultsScreenTest : hubtest::HubWorld {
    void startHub(int w = 960, int h = 640) { start(w, h); }

    // Plays one dive into the statistics without the game itself. The order matters: the depth
    // band comes before the location and the dive-complete bonus, which both depend on it, and the
    // air report has to fall between startDive() and endDive().
    static void dive(const Dive& d) {
        auto& stats = *Main::playerStats;
        stats.startDive();
        stats.depthEntered(d.depthBand);
        stats.collectLoot(d.loot);
        // A location pays its bonus times the depth band it was found in.
        stats.foundLocation("Test wreck " + std::to_string(d.loot), d.location / d.depthBand);
        stats.defeatedCreature("Jelly", d.creature);
        // The bonus is read from the statistics, not passed in, so it follows the band entered
        // above: band 3 gives 150.
        stats.awardBonus(stats.diveCompleteBonus());
        stats.setDepth(d.depth);
        if (d.airRanOut) {
            stats.reportAllAirUsed();
        }
        stats.endDive();
    }

    // True stands for arriving straight from a dive, false for coming back from another screen.
    // The single tick runs the screen's first frame, so every count of frames in the tests starts
    // one frame in. A failed assertion here ends only this helper, not the calling test.
    void open(bool isNesting) {
        hub->gotoScreen(Main::RESULTS_SCREEN, isNesting);
        ASSERT_NE(results(), nullptr);
        ticks(1);
    }

    // Null when some other screen is up. The pointer owns nothing, so it must not be kept across a
    // change of screen.
    menu::ResultsScreen* results() const {
        return dynamic_cast<menu::ResultsScreen*>(hub->screen().get());
    }

    // Walks down by child names from the row holder. Rows are placed by the timeline as it plays,
    // so an empty result also means that a row has not been reached yet.
    std::shared_ptr<DisplayObject> inHolder(std::initializer_list<const char*> path) const {
        return find(results()->rowHolder(), path);
    }
    // A missing child and a child that is no text field both give "(no field)", so a wrong path
    // fails as a readable text mismatch rather than a crash.
    std::string textIn(std::initializer_list<const char*> path) const {
        auto field = std::dynamic_pointer_cast<TextField>(inHolder(path));
        return field ? field->text() : "(no field)";
    }
    std::shared_ptr<DisplayObject> top(const char* name) const {
        return results()->screenAsset->getChildByName(name);
    }
    // Taps the middle of the object's bounds in stage coordinates, through the stage like a
    // finger. Whatever lies over that point can therefore take the tap, which a directly
    // dispatched event would not show.
    void tapOn(const DisplayObject& object) {
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
    // Progress in percent. Five dives that ran out of air fill it, so each is worth 100 / 5 = 20.
    double addiction() const {
        auto* man = Main::achievementMan;
        return man->getAchievementProgress(
            man->getIdByName(utils::AchievementManager::LINK_DIVE_ADDICTION));
    }
};

TEST_F(ResultsScreenTest, TheRowsAddUpWhetherTheAirRanOutOrThePlayerEndedTheDive) {
    // Each pass starts and stops a hub of its own, so the second dive is not added to the first
    // one's statistics.
    for (bool airRanOut : {true, false}) {
        SCOPED_TRACE(airRanOut ? "air ran out" : "ended from the pause screen");
        startHub();
        Dive d;
        d.airRanOut = airRanOut;
        dive(d);
        open(true);
        // With the tick in open() this makes 81 frames, past the 77 the row sequence needs, so the
        // values are read after the sequence has come to rest.
        ticks(80);
        EXPECT_EQ(textIn({"LootCollectedHolder", "LootCollected", "Value"}), "1,234");
        EXPECT_EQ(textIn({"LocationBonusHolder", "LocationBonus", "Value"}), "300");
        EXPECT_EQ(textIn({"CreatureBonusHolder", "CreatureBonus", "Value"}), "50");
        EXPECT_EQ(textIn({"DiveCompleteHolder", "DiveBonus", "Value"}), "150")
            << "the dive-complete bonus is credited for every dive, so its row shows it";
        EXPECT_EQ(results()->completedDiveBonus(), 150);
        // 1234 + 300 + 50 + 150 = 1734, and the expert total below is twice that, 3468.
        EXPECT_EQ(textIn({"TotalCoins", "Holder", "Value"}), "1,734 COINS");
        EXPECT_EQ(textIn({"TotalExpertCoins", "Holder", "Value"}), "3,468 COINS");
        EXPECT_EQ(results()->rowHolder()->currentFrame(), 77) << "the sequence ends on its stop";
        // Every filled value is shown by its snapshot.
        auto value = inHolder({"LootCollectedHolder", "LootCollected"});
        // The field keeps its text but is hidden, since its snapshot is drawn in its place. That
        // is why textIn() can still read the figures above.
        EXPECT_FALSE(value->visible());
        EXPECT_TRUE(results()->labels().snapshotOf(value.get()));
        stop();
    }
}

// Pressing Next in the middle of the rows has to skip straight to the totals and start the roll
// out in the same press.
TEST_F(ResultsScreenTest, NextShowsTheSummaryAtOnceAndWorksOnce) {
    startHub();
    dive(Dive{});
    open(true);
    EXPECT_EQ(results()->screenAsset->currentLabel(), "PreRoll");
    // Far enough for the first row to be placed and too early for the creature row. The checks
    // after the tap depend on this half-played state.
    ticks(10);
    EXPECT_TRUE(inHolder({"LootCollectedHolder"}));
    EXPECT_FALSE(inHolder({"CreatureBonusHolder"}));

    bool rolledOut = false;
    results()->screenAsset->addEventListener(
        "roll out done", [&](platform::Event&) { rolledOut = true; },
        platform::ListenerOwner::strong());
    auto next = top("NextButton");
    ASSERT_TRUE(next);
    tapOn(*next);
    EXPECT_EQ(results()->rowHolder()->currentLabel(), "Summary");
    EXPECT_EQ(results()->resultsPanel()->currentLabel(), "Shake");
    EXPECT_EQ(results()->screenAsset->currentLabel(), "RollOut");
    // The jump to the summary passes over the frames that place this row, so it must not turn up
    // afterwards.
    EXPECT_FALSE(inHolder({"CreatureBonusHolder"})) << "rows not yet placed are never shown";
    // The summary names the expert total, 2 x 1,734, not the plain one.
    EXPECT_EQ(textIn({"YouManagedToEarn", "Value"}), "3,468 COINS");
    EXPECT_EQ(textIn({"ReachedADepth", "Value"}), "1000 METRES") << "depths carry no comma";
    EXPECT_NE(textIn({"SummaryQuote"}), "");

    // More frames than the roll out needs: it stops on frame 41 and stays there, so the exact
    // count does not matter.
    ticks(60);
    EXPECT_TRUE(rolledOut);
    EXPECT_EQ(results()->screenAsset->currentFrame(), 41);
    EXPECT_FALSE(results()->rowHolder()->isPlaying());
    // The roll took the button away; bring it back under the pointer: a press still does nothing.
    results()->screenAsset->gotoAndStop(2);
    tapOn(*top("NextButton"));
    // A press that still worked would have sent the clip to "RollOut" again, away from frame 2.
    EXPECT_EQ(results()->screenAsset->currentFrame(), 2) << "Next works once";
}

// The wide stage shows that the fader is sized to the real screen and not to the 960 x 640 design,
// which would leave the sides uncovered.
TEST_F(ResultsScreenTest, TheFaderFadesOverTheWholeScreenThenCountsTheDiveTowardsAddiction) {
    startHub(2400, 1080);
    dive(Dive{});
    dive(Dive{});
    // Taken before the screen opens, as the value that must hold for as long as the fader is up.
    const double before = addiction();
    open(true);
    auto fader = results()->fader();
    ASSERT_TRUE(fader);
    const auto cover = fader->getBounds(stage.get());
    EXPECT_NEAR(cover.left(), 0, 1e-6);
    EXPECT_NEAR(cover.top(), 0, 1e-6);
    EXPECT_NEAR(cover.width, 2400, 1e-6);
    EXPECT_NEAR(cover.height, 1080, 1e-6);
    // The fade takes 0.03 off each frame, and the tick in open() has already taken the first step:
    // 1 - 0.03 = 0.97, then 0.94 after the next.
    EXPECT_NEAR(fader->alpha(), 1 - 0.03, 1e-9);
    ticks(1);
    EXPECT_NEAR(fader->alpha(), 1 - 0.06, 1e-9);
    // Now 32 steps are done and 1 - 32 x 0.03 = 0.04 is left, so the fader still stands. The fade
    // runs out at step 34, inside the five ticks further down.
    ticks(30);
    EXPECT_TRUE(results()->fader());
    EXPECT_DOUBLE_EQ(addiction(), before) << "counted only when the fade ends";
    ticks(5);
    EXPECT_FALSE(results()->fader());
    // The local pointer keeps the fader alive after the screen has let go of it, so its removal
    // from the display tree can be checked separately.
    EXPECT_FALSE(fader->parent());
    // Both dives ran out of air: 2 x 20 = 40 percent.
    EXPECT_DOUBLE_EQ(addiction(), 2 * 100.0 / 5);
}

// The first dive runs out of air and the second does not, so the progress must show one dive's
// share, 20 percent, and not 40.
TEST_F(ResultsScreenTest, ADiveEndedFromThePauseScreenLeavesTheAddictionWhereItWas) {
    startHub();
    dive(Dive{});
    Dive ended;
    ended.airRanOut = false;
    dive(ended);
    open(true);
    // 41 frames with the one in open(), longer than the 34 steps of the fade, so the counting at
    // its end has happened.
    ticks(40);
    EXPECT_DOUBLE_EQ(addiction(), 1 * 100.0 / 5);
}

TEST_F(ResultsScreenTest, BestBadgesOnlyWhenAnEarlierBestWasBeaten) {
    startHub();
    dive(Dive{});
    open(true);
    // Next brings the summary up at once; the badges belong to it, so without the tap they would
    // not be there to look up.
    tapOn(*top("NextButton"));
    for (const char* badge : {"PersonalBestDepth", "PersonalBestCoins"}) {
        EXPECT_FALSE(inHolder({badge})->visible()) << "the first dive beats nothing: " << badge;
    }

    // Both figures beat the first dive's, 2000 metres against 1000 and 5500 coins against 1734, so
    // both badges are due.
    Dive better;
    better.loot = 5000;
    better.depth = 2000;
    dive(better);
    open(true);
    tapOn(*top("NextButton"));
    auto holder = results()->rowHolder();
    for (const char* badge : {"PersonalBestDepth", "PersonalBestCoins"}) {
        // Looked up again on the newly opened screen, because the badges checked above belonged to
        // the previous one.
        auto shown = std::dynamic_pointer_cast<MovieClip>(inHolder({badge}));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->visible()) << badge;
        EXPECT_EQ(shown->currentLabel(), "In");
        // Two badges with one snapshot each take the top four places, so each badge must have an
        // index of at least numChildren() - 4.
        EXPECT_GE(holder->getChildIndex(shown), holder->numChildren() - 4)
            << "drawn above the rows (each badge and its label's snapshot on top)";
    }
}

// The label tells which face the button shows, and the event tells where it leads. They are
// checked together because new suits and a plain button both go to the shop, and only the upgrade
// face goes to the upgrades.
TEST_F(ResultsScreenTest, TheShopButtonPicksItsModeAndItsEvent) {
    struct Case {
        const char* what;
        bool newSuits;
        int coins;
        int airLevel;
        bool isNesting;
        const char* label; // empty: the first frame
        const char* event;
    };
    for (const Case& c : {
             Case{"new suits beat an upgrade", true, 100000, 1, true, "UnlockedItems",
                  "Results shop"},
             Case{"an affordable upgrade straight from a dive", false, 100000, 1, true, "Upgrades",
                  "Results upgrades"},
             Case{"nothing affordable", false, 0, 1, true, "", "Results shop"},
             Case{"a level at 2", false, 100000, 2, true, "", "Results shop"},
             Case{"coming back", false, 100000, 1, false, "", "Results shop"},
         }) {
        SCOPED_TRACE(c.what);
        startHub();
        auto& inventory = *Main::inventory;
        // The first case prepares nothing, as a freshly started hub already has new items waiting.
        // The others must clear them, or new suits would win over what they test.
        if (!c.newSuits) {
            inventory.clearNewSuitStatus();
            inventory.clearNewShipStatus();
        }
        // The purchase needs money first, whatever the case wants in the end, so it is done before
        // the total is set.
        if (c.airLevel > 1) {
            inventory.addCoins(100000);
            ASSERT_TRUE(inventory.buyUpgrade("air", c.airLevel, true));
        }
        // Adding the difference sets an exact total, whatever the hub started with: for a case
        // with 0 coins the whole balance is taken away.
        inventory.addCoins(c.coins - inventory.coinTotal());
        dive(Dive{});
        open(c.isNesting);
        // Straight from a dive the shop button only comes with the roll out that Next starts.
        // Coming back, the screen is already on its way there.
        if (c.isNesting) {
            tapOn(*top("NextButton"));
        }
        ticks(40);
        auto shop = std::dynamic_pointer_cast<MovieClip>(top("ShopButton"));
        ASSERT_TRUE(shop);
        // An unlabelled first frame reads as an empty string, which is how the plain button is
        // recognised.
        EXPECT_EQ(shop->currentFrameLabel(), c.label);
        EXPECT_EQ(results()->isUpgradePanel(), std::string(c.label) == "Upgrades");

        auto button = std::dynamic_pointer_cast<platform::SimpleButton>(find(shop, {"Button"}));
        ASSERT_TRUE(button);
        // The text sits inside the button's up state, not among its children, so the search has to
        // begin there.
        auto coins =
            std::dynamic_pointer_cast<TextField>(find(button->upState(), {"CoinsHolder", "Coins"}));
        if (std::string(c.label) != "Upgrades") {
            ASSERT_TRUE(coins);
            const std::string figure = Main::formatCoinCount(inventory.coinTotal());
            EXPECT_EQ(coins->text(), "YOU HAVE " + figure + " COINS");
            // "YOU HAVE " is 9 characters long, so the figure starts at index 9; "100,000" then
            // covers 9 up to 16. The two checks below take the words before it and a letter of
            // "COINS" after it, to show that only the figure is coloured.
            EXPECT_EQ(coins->getTextFormat(9, 9 + int(figure.size())).color,
                      menu::ResultsScreen::COIN_COLOUR);
            EXPECT_NE(coins->getTextFormat(0, 8).color, menu::ResultsScreen::COIN_COLOUR);
            EXPECT_NE(coins->getTextFormat(int(coins->text().size()) - 5).color,
                      menu::ResultsScreen::COIN_COLOUR);
        }
        // Next and the opening have been heard by now, so the list is emptied to leave just this
        // tap's event.
        heard.clear();
        tapOn(*button);
        EXPECT_EQ(heardCount(std::string("Button clicked ") + c.event), 1u);
        stop();
    }
}

TEST_F(ResultsScreenTest, ComingBackShowsTheSummaryWithNoFaderAndNoSecondReport) {
    startHub();
    dive(Dive{});
    open(true);
    // Lets the first visit's fade finish, so the dive is already counted. A second report would
    // then show as a change from the value read next.
    ticks(60);
    const double addicted = addiction();
    Main::playerStats->startDive(); // the best flags hold until the next dive...
    Main::playerStats->endDive();

    // False is the way back from another screen: no fader, no rows, and the summary standing from
    // the first frame.
    open(false);
    EXPECT_FALSE(results()->fader());
    EXPECT_TRUE(results()->isForceShopPanel());
    EXPECT_EQ(results()->screenAsset->currentLabel(), "leftIn");
    EXPECT_EQ(results()->rowHolder()->currentLabel(), "Summary");
    EXPECT_FALSE(results()->rowHolder()->isPlaying());
    ticks(40);
    // The animation begins at "leftIn" and rests on frame 73, where the shop panel and the other
    // panels are in place to be checked.
    EXPECT_EQ(results()->screenAsset->currentFrame(), 73) << "the in-animation ends on its stop";
    EXPECT_DOUBLE_EQ(addiction(), addicted);
    auto stats = std::dynamic_pointer_cast<MovieClip>(top("LeaderboardPanel"));
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->currentFrameLabel(), "Stats");
    EXPECT_FALSE(find(top("DiveTip"), {"Label"}) == nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TextField>(find(top("DiveTip"), {"Label"}))->text(), "");
}

TEST_F(ResultsScreenTest, TheScreenStandsLikeAPopUpAndTheBackdropFollowsThePanel) {
    startHub(960, 720);
    dive(Dive{});
    open(true);
    // Centred vertically like a pop-up: (720 - 640) / 2 = 40.
    EXPECT_DOUBLE_EQ(results()->y(), 40);
    ASSERT_TRUE(Main::menuBackground);
    // The backdrop must follow this very panel object, not merely one like it, so that it moves
    // along when the panel does.
    EXPECT_EQ(Main::menuBackground->trackAsset(), results()->resultsPanel());
    EXPECT_FALSE(results()->resultsPanel()->mouseChildren());
    auto tracker = results()->collectTracker();
    ASSERT_TRUE(tracker);
    EXPECT_FALSE(tracker->visible());
    EXPECT_EQ(tracker->name(), "CollectionMarker");
}

TEST_F(ResultsScreenTest, TheWaysOnReachTheHubAndContinueLeavesForTheMainMenu) {
    startHub();
    dive(Dive{});
    open(true);
    tapOn(*top("NextButton"));
    ticks(40);
    tapOn(*top("CollectionButton"));
    EXPECT_EQ(heardCount("Button clicked Results collection"), 1u);
    // The hub changes screens at once, while the results are still rolling out. "Screen out
    // Results" is therefore heard only after the ticks that follow.
    EXPECT_EQ(hub->currScreenName(), std::string("menu.CollectionScreen"));
    ticks(30);
    EXPECT_EQ(heardCount("Screen out Results"), 1u);

    open(true);
    tapOn(*top("NextButton"));
    ticks(40);
    // Holds the old screen past the change, so that its disposal can be asked about once the hub
    // has dropped it.
    auto leaving = hub->screen();
    tapOn(*top("ContinueButton"));
    EXPECT_EQ(heardCount("Button clicked Results continue"), 1u);
    EXPECT_EQ(hub->currScreenName(), Main::MAIN_MENU);
    ticks(30);
    // The list was not cleared in between, so the second departure brings the count to 2.
    EXPECT_EQ(heardCount("Screen out Results"), 2u);
    EXPECT_TRUE(leaving->isDisposed());
}

} // namespace
