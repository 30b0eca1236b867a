// The hub's share of a dive over the real start-up and a real dive: the boost and torpedo
// cut-scenes (small clips that send the cues in the order the real ones do), the start and end of
// a dive, the emergency launch, the mission pop-up's pay-out and the achievement toasts.
#include "HubWorld.h"

#include "game/data/AchievementsData.h"
#include "game/data/DataRecord.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/hud/HUDManager.h"
#include "menu/screens/PauseScreen.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/geom/Point.h"
#include "platform/input/KeyboardEvent.h"
#include "utils/AchievementEvent.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/MissionEvent.h"
#include "utils/MissionManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/AppEvent.h"

using namespace hubtest;

namespace {
// Clips with the children and cues the hub relies on; each cue a frame or two after the last.
const char* const CUT_SCENES = R"({"symbols": {
 "HubTestBoostAnim": {"kind": "clip", "frames": 12,
  "scripts": {"3": ["event:Bk blocker"], "5": ["event:Ready for game"],
              "12": ["stop", "event:Boost anim complete"]},
  "children": [
   {"name": "Bk", "tween": "linear", "keys": [{"frame": 6, "alpha": 0.5}],
    "symbol": {"kind": "shape", "draw": [["fill", "#FFFFFF"], ["rect", 0, 0, 100, 100]]}},
   {"name": "Message", "x": 100, "y": 50, "tween": "linear", "keys": [{"frame": 6, "y": 60}],
    "symbol": {"kind": "shape", "draw": [["fill", "#000000"], ["rect", 0, 0, 50, 20]]}},
   {"name": "BoostBellHolder", "x": 200, "y": 100, "symbol": {"kind": "clip", "frames": 12,
     "scripts": {"7": ["event:Begin descent", "audioEvent:play:boost crash"]},
     "children": [{"name": "Diver", "x": 20, "y": 30, "symbol": {"kind": "clip", "frames": 12,
       "children": [{"name": "PlayerHolder", "symbol": {"kind": "clip", "children": [
         {"name": "Stand", "symbol": {"kind": "shape",
           "draw": [["fill", "#FF0000"], ["rect", 0, 0, 80, 40]]}}]}}]}}]}},
   {"name": "WhiteOut1", "frames": [9, 11],
    "symbol": {"kind": "shape", "draw": [["fill", "#FFFFFF"], ["rect", 0, 0, 10, 10]]}}]},
 "HubTestTorpedoAnim": {"kind": "clip", "frames": 6,
  "scripts": {"6": ["stop", "event:Supply anim complete"]},
  "children": [
   {"name": "Bk", "symbol": {"kind": "shape", "draw": [["fill", "#FFFFFF"], ["rect", 0, 0, 10, 10]]}},
   {"name": "Torpedo", "x": 100, "y": 100,
    "symbol": {"kind": "shape", "draw": [["fill", "#333333"], ["rect", 0, 0, 40, 10]]}},
   {"name": "Bubbles", "x": 50, "y": 200,
    "symbol": {"kind": "shape", "draw": [["fill", "#AACCFF"], ["circle", 0, 0, 5]]}},
   {"name": "Shine", "frames": [3, 6], "x": 10, "y": 20,
    "symbol": {"kind": "shape", "draw": [["fill", "#FFFF00"], ["circle", 0, 0, 5]]}}]}
}})";

// Each row is a pair: the name a class is registered under, then the test clip made in its place.
// Both boosts share one clip and the three torpedoes another. SetUp and TearDown walk the same
// table, so a row added here is registered and removed without further change.
const char* const CUT_SCENE_NAMES[][2] = {{"SuperBoostAnim", "HubTestBoostAnim"},
                                          {"TurboBoostAnim", "HubTestBoostAnim"},
                                          {"TorpedoAirAnim", "HubTestTorpedoAnim"},
                                          {"TorpedoAttackAnim", "HubTestTorpedoAnim"},
                                          {"TorpedoDefenceAnim", "HubTestTorpedoAnim"}};

// A clip somewhere below `root` that has the label.
platform::MovieClip* clipWithLabel(platform::DisplayObject& root, const std::string& label) {
    // The root itself is tried before its children, so a clip that carries the label wins over one
    // nested inside it. The pointer returned owns nothing and is good only while the display tree
    // keeps the clip.
    if (auto* clip = dynamic_cast<platform::MovieClip*>(&root); clip && clip->hasLabel(label)) {
        return clip;
    }
    // Depth first in child order: the first match ends the search, and a root without a match
    // anywhere below it gives null, which callers assert on before reading the pose.
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&root)) {
        for (int i = 0; i < container->numChildren(); ++i) {
            if (auto* found = clipWithLabel(*container->getChildAt(i), label)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Fixture for the tests below. The helpers send the hub and the managers the events that screens,
// missions and achievements would send, so a test can drive the hub without playing through each
// screen's own animation.
struct HubDive : HubWorld {
    static void SetUpTestSuite() {
        HubWorld::SetUpTestSuite();
        // The asset store is reached through a global accessor and not rebuilt for each test, so
        // the clips are loaded once, and the check keeps a second suite set-up from loading them
        // again.
        if (!platform::assets().has("HubTestBoostAnim")) {
            platform::assets().loadText(CUT_SCENES, "hub-test-cut-scenes.json");
        }
    }
    void SetUp() override {
        HubWorld::SetUp();
        // Registered classes come before any installed clip of the same name.
        for (const auto& [name, clip] : CUT_SCENE_NAMES) {
            // The factory runs long after this loop step has ended, so it captures its own copy of
            // the clip's name by value.
            const std::string symbol = clip;
            platform::assets().registerClass(name, [symbol](const platform::Symbol*) {
                return platform::assets().create(symbol);
            });
        }
    }
    void TearDown() override {
        // The base tears down first, so the substitute classes stay registered while it runs. Only
        // then are the names released, which keeps them from reaching other suites in the same
        // process.
        HubWorld::TearDown();
        for (const auto& names : CUT_SCENE_NAMES) {
            platform::assets().unregisterClass(names[0]);
        }
    }

    // On the main menu (a stand-in) with every screen to come stood in for.
    void startOnMenu(int width = 960, int height = 640) {
        start(width, height);
        registerStandIns(true);
        hub->gotoScreen(Main::MAIN_MENU);
        watchSounds();
    }
    void startDive() {
        // Goes through the hub's own click handling rather than building a dive directly, so the
        // start-up path is the real one. A failed assertion here returns from this helper only,
        // not from the calling test.
        ScreenEvent go(ScreenEvent::BUTTON_CLICKED, "Main menu start game");
        hub->dispatchEvent(go);
        ASSERT_NE(Main::gameModule, nullptr);
        ticks(3);
    }
    void click(const std::string& name) {
        ScreenEvent e(ScreenEvent::BUTTON_CLICKED, name);
        hub->dispatchEvent(e);
    }
    void screenOut(const std::string& name, const std::string& param = "") {
        // Stands for the moment a screen reports that it has left; sending it directly spares the
        // test the exit animation.
        ScreenEvent e(ScreenEvent::SCREEN_OUT, name, param);
        hub->dispatchEvent(e);
    }
    void completeMissions(utils::MissionEvent::MissionIds ids) {
        // The ids are three optional slots, one per mission on offer; an empty slot means that one
        // was not completed. The manager is the sender, so the hub hears it just as it would in
        // play.
        utils::MissionEvent done(utils::MissionEvent::COMPLETE, ids);
        Main::missionMan->dispatchEvent(done);
    }
    void completeAchievement(int id) {
        utils::AchievementEvent done(utils::AchievementEvent::COMPLETE, id);
        Main::achievementMan->dispatchEvent(done);
    }
    void endTheDive() {
        // The handover to the results runs inside this dispatch: when it returns, Main::gameModule
        // is already null, so a pointer to the dive taken earlier must not be used afterwards.
        platform::Event success(vorn::framework::AppEvent::GAME_SUCCESS);
        Main::gameModule->dispatchEvent(success);
    }
    int indexOf(const platform::DisplayObject* child) const {
        // Compares addresses and never follows the child pointer, so a test can still ask about a
        // cut-scene the hub has already dropped; the answer is then -1.
        for (int i = 0; i < hub->numChildren(); ++i) {
            if (hub->getChildAt(i).get() == child) {
                return i;
            }
        }
        return -1;
    }
    // Ticks until the condition holds, at most `limit` frames; false when it never did.
    bool tickUntil(const std::function<bool()>& condition, int limit = 30) {
        // The condition is tested before each frame, so one that already holds costs no tick. It
        // is evaluated once more for the return value, so it must have no side effects.
        for (int i = 0; i < limit && !condition(); ++i) {
            ticks(1);
        }
        return condition();
    }
};
} // namespace

TEST_F(HubDive, ASuperBoostCoversTheMenuStartsTheDiveBeneathAndThenGoes) {
    // A stage this large gives a menu scale above 1, which the assertion below insists on; at a
    // scale of exactly 1 a piece that was never scaled would pass the size checks.
    startOnMenu(2400, 1080);
    const double s = Main::menuScaler;
    ASSERT_GT(s, 1.0);
    hub->triggerBoostSequence("Super boost", platform::Point(700, 300));
    // Kept for the whole test as an identity as well as a clip: after the cut-scene has ended it
    // is only compared by address.
    platform::MovieClip* anim = hub->boostAnim();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(indexOf(anim), hub->numChildren() - 1) << "on top of the hub's display";
    EXPECT_TRUE(hub->screen()) << "the menu stays until the screen is covered";

    auto bk = anim->getChildByName("Bk");
    // The backing is drawn 100 by 100 and must fill the screen exactly, so it is stretched to the
    // screen's size, while the message beside it is scaled and offset like the menu.
    EXPECT_DOUBLE_EQ(bk->width(), Main::screenWidth);
    EXPECT_DOUBLE_EQ(bk->height(), Main::screenHeight);
    auto message = anim->getChildByName("Message");
    EXPECT_DOUBLE_EQ(message->scaleX(), s);
    EXPECT_DOUBLE_EQ(message->x(), 100 * s + Main::menuOffsetX);
    EXPECT_DOUBLE_EQ(message->y(), 50 * s + Main::menuOffsetY);
    auto bell = anim->getChildByNameAs<platform::MovieClip>("BoostBellHolder");
    auto bellDiver = bell->getChildByNameAs<platform::MovieClip>("Diver");
    EXPECT_DOUBLE_EQ(bell->x(), 200 * s + Main::menuOffsetX) << "across, only mapped";
    // The height is read through the nested transforms of bell and diver, which can leave rounding
    // error, hence a tolerance here where the directly set values are compared as doubles.
    EXPECT_NEAR(bellDiver->localToGlobal(platform::Point(0, 0)).y, 300, 1e-9)
        << "the bell's diver starts at the jumping diver's height";
    // The clip's holder starts with one child of its own, the 80 by 40 Stand shape. Finding one
    // child that is a Player shows that the art was replaced and not merely added to.
    auto holder = bellDiver->getChildByNameAs<platform::DisplayObjectContainer>("PlayerHolder");
    ASSERT_EQ(holder->numChildren(), 1);
    auto diver = std::dynamic_pointer_cast<game::Player>(holder->getChildAt(0));
    ASSERT_NE(diver, nullptr) << "a dressed diver in place of the holder's art";
    // The Stand shape is 80 wide, and 80 / 2 = 40, so the width has to be measured before that art
    // is taken out.
    EXPECT_DOUBLE_EQ(diver->x(), 40) << "half the holder's width";
    EXPECT_DOUBLE_EQ(diver->y(), diver->height());
    // The same pose clip is held on to so that its label can be read again once the descent
    // begins.
    auto* pose = clipWithLabel(*diver, "boost_brace");
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->currentFrameLabel(), "boost_brace");

    // The menu goes at the clip's blocker cue on frame 3, two frames before the cue on frame 5
    // that starts the dive. The gap is what lets the next checks see neither a menu nor a dive.
    ASSERT_TRUE(tickUntil([&] { return !hub->screen(); }));
    EXPECT_EQ(Main::menuBackground, nullptr) << "the backdrop goes with the menu";
    EXPECT_EQ(Main::gameModule, nullptr) << "the dive waits for its cue";

    // Stops on the first frame that has a dive, so the stacking is checked right after the dive
    // and its layers were added beneath a cut-scene that was there before them.
    ASSERT_TRUE(tickUntil([&] { return Main::gameModule != nullptr; }));
    EXPECT_EQ(Main::gameModule->boostType(), "Super boost");
    EXPECT_EQ(indexOf(anim), hub->numChildren() - 1) << "the cut-scene stays above the dive";
    EXPECT_LT(indexOf(hub->hudLayer()), indexOf(anim));
    // Two frames on from the cue on frame 5 take the clip past its key on frame 6, where Message
    // moves from y 50 to y 60. The timeline writes raw positions, so the hub has to map the piece
    // afresh.
    ticks(2);
    EXPECT_DOUBLE_EQ(anim->getChildByName("Bk")->width(), Main::screenWidth)
        << "still stretched while its keys play";
    EXPECT_DOUBLE_EQ(anim->getChildByName("Message")->y(), 60 * s + Main::menuOffsetY)
        << "a keyed piece is mapped again";
    EXPECT_DOUBLE_EQ(anim->getChildByName("Message")->scaleX(), s);

    // The emptiness test must come first, since back() on an empty vector is undefined. In the
    // clip the descent cue is listed ahead of this sound on the same frame, so once the sound is
    // heard the pose should have changed.
    ASSERT_TRUE(tickUntil([&] { return !sounds.empty() && sounds.back() == "boost crash"; }));
    EXPECT_EQ(pose->currentFrameLabel(), "boost_idle") << "the descent's look with its cue";

    // WhiteOut1 exists only on frames 9 to 11, so it was not there when the hub first laid the
    // clip out and can only be caught by waiting for it.
    ASSERT_TRUE(tickUntil([&] { return anim->getChildByName("WhiteOut1") != nullptr; }));
    EXPECT_DOUBLE_EQ(anim->getChildByName("WhiteOut1")->width(), Main::screenWidth)
        << "covers the timeline adds are stretched too";

    // The clip sends its completion cue on frame 12, which is when the hub lets it go; the HUD
    // layer is then the topmost child again.
    ASSERT_TRUE(tickUntil([&] { return hub->boostAnim() == nullptr; }));
    EXPECT_EQ(indexOf(anim), -1);
    EXPECT_EQ(indexOf(hub->hudLayer()), hub->numChildren() - 1);
    EXPECT_NE(Main::gameModule, nullptr);

    // A plain launch after it starts from the surface again.
    endTheDive();
    // The boost type has to be forgotten between dives: after the results and a return to the
    // menu, an ordinary start must report no boost both in the hub and in the new dive.
    EXPECT_EQ(*hub->currScreenName(), Main::RESULTS_SCREEN);
    hub->gotoScreen(Main::MAIN_MENU);
    click("Main menu start game");
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_EQ(Main::gameModule->boostType(), "No boost");
    EXPECT_EQ(hub->boostType(), "No boost");
}

TEST_F(HubDive, ADiveStartsUnderItsPathAndHudLayersAndEndsOnTheResultsScreenPaidOut) {
    startOnMenu(2400, 1080);
    startDive();
    ASSERT_NE(Main::hudMan, nullptr);
    // Dive, path layer and HUD layer must sit on neighbouring indices in that order, so that the
    // path draws over the dive and the HUD over both.
    const int dive = indexOf(Main::gameModule);
    EXPECT_GE(dive, 0);
    EXPECT_EQ(indexOf(hub->pathLayer()), dive + 1);
    EXPECT_EQ(indexOf(hub->hudLayer()), dive + 2);
    // The HUD layer takes the menu's offset and scale, while the path layer stays at scale 1.
    EXPECT_DOUBLE_EQ(hub->hudLayer()->x(), Main::menuOffsetX);
    EXPECT_DOUBLE_EQ(hub->hudLayer()->scaleX(), Main::menuScaler);
    EXPECT_DOUBLE_EQ(hub->pathLayer()->scaleX(), 1);
    EXPECT_FALSE(hub->screen());
    EXPECT_EQ(Main::menuBackground, nullptr);

    // Loot is noted in the statistics and credited to the inventory as two separate steps, so both
    // are done here to set up a dive whose 40 coins of loot are already paid.
    Main::playerStats->collectLoot(40);
    Main::inventory->addCoins(40);
    // Taken after the 40 coins went in. If the dive's total came to 140 with that loot, the end
    // would add 140 - 40 = 100 on top of this figure.
    const auto coins = Main::inventory->coinTotal();
    // The dive was counted when it began, so ending it must leave this number as it is.
    const auto dives = Main::playerStats->divesStartedCount();
    hub->showPopUp("menu.AlertPopUp");
    endTheDive();
    EXPECT_EQ(Main::gameModule, nullptr);
    EXPECT_EQ(Main::hudMan, nullptr);
    EXPECT_EQ(hub->hudLayer(), nullptr);
    EXPECT_NE(Main::menuBackground, nullptr);
    EXPECT_EQ(*hub->currScreenName(), Main::RESULTS_SCREEN);
    EXPECT_FALSE(hub->prevScreenName()) << "nothing to go back to from the results";
    EXPECT_FALSE(hub->popUp()) << "the results clear any pop-up";
    // The dive's total, bonus included, less the loot already credited.
    EXPECT_EQ(Main::inventory->coinTotal(),
              coins + Main::playerStats->getDiveTotal() - Main::playerStats->lootValue());
    // Without a bonus above zero the coin check would also pass for a pay-out that left the bonus
    // out.
    EXPECT_GT(Main::playerStats->diveCompleteBonus(), 0);
    EXPECT_EQ(Main::playerStats->divesStartedCount(), dives);
}

TEST_F(HubDive, EndDiveOnThePauseScreenEndsTheDiveThenLeavesAndTheEndPlaysOnToTheResults) {
    startOnMenu();
    startDive();
    // Each sound with whether the dive had ended when it played.
    std::vector<std::string> played;
    // The null test is needed because sounds can play when there is no dive; those are tagged as
    // before the end.
    hub->setSoundWatch([&](const std::string& id) {
        const bool over = Main::gameModule != nullptr && Main::gameModule->isDiveComplete();
        played.push_back(id + (over ? " after the end" : " before the end"));
    });
    platform::KeyboardEvent back(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
    stage->dispatchEvent(back);
    auto* pause = dynamic_cast<menu::PauseScreen*>(hub->screen().get());
    ASSERT_NE(pause, nullptr);
    // Gives the pause screen time to come in before its button is tapped, then drops the sounds
    // made so far so that the list holds only what the tap causes.
    ticks(20);
    played.clear();
    auto button = pause->panel()
                      ->getChildByNameAs<platform::DisplayObjectContainer>("PauseButtons")
                      ->getChildByName("EndDiveButton");
    ASSERT_NE(button, nullptr);
    // The button sits several containers deep, so its bounds are asked for in stage coordinates,
    // the space in which the tap is made.
    const auto b = button->getBounds(stage.get());
    tap(b.left() + b.width / 2, b.top() + b.height / 2);
    EXPECT_EQ(heardCount("Button clicked Pause screen end dive"), 1u);
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_TRUE(Main::gameModule->isDiveComplete());
    // Comparing the whole list proves two things at once: one sound played, and the dive was
    // already marked complete when it did.
    EXPECT_EQ(played, std::vector<std::string>{"menu forward after the end"});
    EXPECT_TRUE(Main::gameModule->isPaused()) << "until the pause screen has left";
    EXPECT_EQ(pause->screenAsset->currentLabel(), "topOut");
    EXPECT_EQ(*hub->currScreenName(), "menu.PauseScreen") << "no move to another screen";

    // The pause screen's exit event is the turning point: only after it is the dive unpaused, the
    // menu stack empty and the diver in the exit state.
    ASSERT_TRUE(tickUntil([&] { return heardCount("Screen out Pause screen exit") == 1; }));
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_FALSE(Main::gameModule->isPaused());
    EXPECT_FALSE(hub->screen());
    EXPECT_TRUE(hub->menuStack().empty());
    EXPECT_EQ(Main::gameModule->player()->behaviourState(), game::Player::STATE_EXIT);
    // The diver's exit and the fade-out run, and the hub hands over to the results.
    ASSERT_TRUE(tickUntil([] { return Main::gameModule == nullptr; }, 600));
    EXPECT_EQ(*hub->currScreenName(), Main::RESULTS_SCREEN);
}

TEST_F(HubDive, AnEmergencyLaunchUnloadsTheMenuInsideTheWhiteOutThenFreezesAndResumes) {
    startOnMenu();
    startDive();
    // One row per torpedo: the button's event name, the type the hub and the HUD should report,
    // and the inventory method that puts one in stock.
    struct Launch {
        const char* button;
        const char* type;
        void (utils::InventoryManager::*stock)();
    };
    const Launch launches[] = {
        {"Emergency launch air", "Air", &utils::InventoryManager::addEmergencyAir},
        {"Emergency launch defence", "Def", &utils::InventoryManager::addEmergencyDefBuff},
        {"Emergency launch attack", "Att", &utils::InventoryManager::addEmergencyAttBuff},
    };
    // All three launches happen in the same dive, so each round must hand back a live HUD before
    // the next begins; the last wait in the loop sees to that.
    for (const Launch& launch : launches) {
        SCOPED_TRACE(launch.type);
        (Main::inventory->*launch.stock)();
        // Rebuilds the state a player launches from: a paused dive with the emergency screen
        // opened over the pause screen.
        Main::gameModule->pause();
        hub->gotoScreen("menu.PauseScreen");
        hub->gotoScreen("menu.EmergencyScreen");

        std::vector<std::string> log;
        // Declared after the log and inside the loop, so each round destroys it before the list
        // its listener writes to.
        platform::ListenerScope watch;
        Main::hudMan->addEventListener(
            game::HUDManager::WHITE_OUT_SOLID,
            [&](platform::Event&) {
                log.push_back(std::string("white out: menu ") + (hub->screen() ? "up" : "gone") +
                              ", stack " + std::to_string(hub->menuStack().size()) +
                              ", cut-scene " + (hub->supplyAnim() ? "on" : "off") + ", hud " +
                              (Main::hudMan->isFrozen() ? "frozen" : "live") + ", controls " +
                              (Main::gameModule->isControlFrozen() ? "frozen" : "live") +
                              ", dive " + (Main::gameModule->isPaused() ? "paused" : "running"));
            },
            watch);
        sounds.clear();
        click(launch.button);
        // The listener runs in the middle of the launch, so its line captures the state at the
        // solid white-out: the menu is already unloaded and the cut-scene in place, while freezing
        // and resuming are still to come. One entry also means the event came once.
        EXPECT_EQ(log, std::vector<std::string>{"white out: menu gone, stack 0, cut-scene on, hud "
                                                "live, controls live, dive paused"});
        // By the time the click returns, the flags logged above have turned: HUD and controls are
        // frozen and the dive runs.
        EXPECT_TRUE(Main::hudMan->isFrozen());
        EXPECT_TRUE(Main::gameModule->isControlFrozen());
        EXPECT_FALSE(Main::gameModule->isPaused());
        EXPECT_EQ(sounds, std::vector<std::string>{"menu forward"});
        EXPECT_EQ(hub->launchSupplyType(), launch.type);

        platform::MovieClip* anim = hub->supplyAnim();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(indexOf(anim), hub->numChildren() - 1);
        EXPECT_DOUBLE_EQ(anim->getChildByName("Bk")->width(), Main::screenWidth);
        EXPECT_DOUBLE_EQ(anim->getChildByName("Torpedo")->x(),
                         100 * Main::menuScaler + Main::menuOffsetX);
        // Filled only inside the clip's last cue, so it stays empty and fails the check below if
        // that cue never comes.
        std::string delivered;
        anim->addEventListener(
            "Supply anim complete",
            [&](platform::Event&) { delivered = Main::hudMan->supplyDelivered(); }, watch);
        ASSERT_TRUE(tickUntil([&] { return hub->supplyAnim() == nullptr; }));
        EXPECT_EQ(delivered, launch.type) << "the dive took the torpedo at the clip's end";
        EXPECT_EQ(indexOf(anim), -1);
        // The HUD stays frozen beyond the cut-scene while the delivery plays, so this wait gets a
        // longer limit than the clip needed.
        ASSERT_TRUE(tickUntil([&] { return !Main::hudMan->isFrozen(); }, 300))
            << "the delivery hands the HUD back";
    }
}

TEST_F(HubDive, ATorpedoNotInStockLaunchesNothing) {
    startOnMenu();
    startDive();
    // A precondition: the test means nothing if the inventory already holds an air torpedo.
    ASSERT_FALSE(Main::inventory->isEmergencyAirAvailable());
    Main::gameModule->pause();
    hub->gotoScreen("menu.PauseScreen");
    hub->gotoScreen("menu.EmergencyScreen");
    bool whitedOut = false;
    platform::ListenerScope watch;
    Main::hudMan->addEventListener(
        game::HUDManager::WHITE_OUT_SOLID, [&](platform::Event&) { whitedOut = true; }, watch);
    sounds.clear();
    // Capturing starts just before the click, so the line found afterwards was written by the
    // refused launch and not by opening the screens.
    platform::TraceCapture traces;
    click("Emergency launch air");
    EXPECT_FALSE(whitedOut);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(*hub->currScreenName(), "menu.EmergencyScreen");
    EXPECT_TRUE(Main::gameModule->isPaused());
    EXPECT_FALSE(Main::hudMan->isFrozen());
    EXPECT_TRUE(traces.contains("Emergency torpedo not launched, none in stock: Air"));
}

TEST_F(HubDive, APopUpCrossingTwoRanksOutsideADivePaysBothIntoTheInventory) {
    startOnMenu();
    // The expected pay-out counts on starting at rank 1, so that the experience below crosses
    // exactly ranks 2 and 3.
    ASSERT_EQ(Main::inventory->rank(), 1);
    completeMissions({1, std::nullopt, 3});
    EXPECT_TRUE(hub->popUp());
    EXPECT_EQ(sounds, std::vector<std::string>{"menu pop up on"});
    // The pop-up's experience: rank 2 ("Standard") and rank 3 ("AddCoins:500").
    Main::inventory->addXp(100);
    // The experience is added while the pop-up is still up, in two steps: 100 reaches rank 2 and a
    // further 200 reaches rank 3. The hub pays for ranks only when the pop-up leaves.
    Main::inventory->addXp(200);
    ASSERT_EQ(Main::inventory->rank(), 3);
    // Read after the ranks were gained but before the pop-up closes, so the difference is just
    // what the exit pays: 250 for the tier and 500 for the coin reward.
    const auto coins = Main::inventory->coinTotal();
    const int lovingTheJob = Main::achievementMan->getIdByName("Loving_the_job");
    ASSERT_GT(lovingTheJob, 0);
    screenOut("Mission complete popup");
    EXPECT_FALSE(hub->popUp());
    EXPECT_EQ(Main::inventory->coinTotal(), coins + 250 + 500)
        << "outside a dive a tier pays its coins, and every rank gained pays";
    EXPECT_DOUBLE_EQ(Main::achievementMan->getAchievementProgress(1), 100);
    EXPECT_DOUBLE_EQ(Main::achievementMan->getAchievementProgress(2), 100);
    // Progress is the share of five missions, capped at 100: two completed missions give 2 / 5.0 *
    // 100 = 40. Dividing by 5.0 keeps the fraction that integer division would lose.
    EXPECT_DOUBLE_EQ(Main::achievementMan->getAchievementProgress(lovingTheJob),
                     std::min(100.0, Main::playerStats->missionsCompleted() / 5.0 * 100));

    // Without a rank gained nothing more is paid.
    completeMissions({std::nullopt, 2, std::nullopt});
    // The rank is unchanged since the last pay-out, so this second exit shows that ranks already
    // paid for are not paid again.
    const auto after = Main::inventory->coinTotal();
    screenOut("Mission complete popup");
    EXPECT_EQ(Main::inventory->coinTotal(), after);
}

TEST_F(HubDive, AMissionInADivePausesItAndItsExitResumesAndTheDiveGivesTheReward) {
    startOnMenu();
    startDive();
    ASSERT_FALSE(Main::gameModule->isPaused());
    completeMissions({std::nullopt, std::nullopt, 7});
    EXPECT_TRUE(Main::gameModule->isPaused());
    EXPECT_TRUE(hub->popUp());
    // Enough for rank 2 only, earned while the hub's pop-up holds the dive, so the exit has one
    // rank reward to pass on to the HUD.
    Main::inventory->addXp(100);
    ASSERT_EQ(Main::inventory->rank(), 2);
    screenOut("Mission complete popup");
    EXPECT_FALSE(hub->popUp());
    EXPECT_TRUE(Main::gameModule->isPaused()) << "resumed, then paused by the reward's pop-up";
    EXPECT_TRUE(Main::hudMan->isPopUpShowing()) << "the dive shows the rank's reward";
    EXPECT_DOUBLE_EQ(Main::achievementMan->getAchievementProgress(1), 100);
}

// A record found and a mission completed by the same pick-up: the mission's pop-up comes over
// the record's. Its exit used to resume the dive under the record's pop-up, and the next pause
// laid the dimming over that pop-up's OK, which no tap could reach again.
TEST_F(HubDive, AMissionClosedOverTheDivesOwnPopUpLeavesTheDivePausedUntilThatOneIsDone) {
    startOnMenu();
    startDive();
    // Puts the dive in the state a found record leaves it in, paused with the HUD's own pop-up
    // showing, before the hub's mission pop-up arrives on top.
    Main::gameModule->pause();
    Main::hudMan->showVinylPopUp("Vinyl_Blue");
    ASSERT_TRUE(Main::hudMan->isPopUpShowing());
    completeMissions({std::nullopt, std::nullopt, 7});
    ASSERT_TRUE(hub->popUp());
    screenOut("Mission complete popup");
    EXPECT_FALSE(hub->popUp());
    // The hub's exit must look at whether the HUD still shows a pop-up before it resumes; the
    // dive's pause belongs to that one until it is closed.
    EXPECT_TRUE(Main::gameModule->isPaused()) << "the record's pop-up still holds the dive";
    EXPECT_TRUE(Main::hudMan->isPauseBlockerShown());
    ASSERT_TRUE(closePausingPopUp());
    EXPECT_FALSE(Main::gameModule->isPaused()) << "its done event resumes the dive";
    EXPECT_FALSE(Main::hudMan->isPauseBlockerShown());
}

TEST_F(HubDive, AMissionCompletedWhileTheDiveIsHandedOverShowsOverTheResults) {
    startOnMenu();
    startDive();
    platform::ListenerScope watch;
    bool sent = false;
    // The statistics close between the dive's disposal and the results screen.
    hub->addEventListener(
        platform::Event::ADDED,
        [&](platform::Event& e) {
            // The menu's backdrop being added marks the narrow moment when the dive is gone and
            // the results are not yet up. The flag keeps the mission from being completed a second
            // time.
            if (!sent && e.target() == Main::menuBackground.get()) {
                sent = true;
                completeMissions({2, std::nullopt, std::nullopt});
            }
        },
        watch);
    endTheDive();
    // Proves that the listener fired at all; without it the pop-up check would not be testing that
    // moment.
    ASSERT_TRUE(sent);
    EXPECT_EQ(*hub->currScreenName(), Main::RESULTS_SCREEN);
    EXPECT_TRUE(hub->popUp()) << "the mission's pop-up over the results, its experience to come";
}

TEST_F(HubDive, AMissionTheLaunchCompletesShowsOnceTheMenuIsGone) {
    startOnMenu();
    startDive();
    Main::inventory->addEmergencyAir();
    Main::gameModule->pause();
    hub->gotoScreen("menu.PauseScreen");
    hub->gotoScreen("menu.EmergencyScreen");
    hub->setSoundWatch([this](const std::string& id) {
        // The launch plays this sound while it is still under way, which makes it a handy hook for
        // completing a mission in the middle of the launch.
        if (id == "menu forward") {
            completeMissions({1, std::nullopt, std::nullopt});
        }
    });
    click("Emergency launch air");
    // A pop-up opened at once would be cleared along with the menu, so the hub has to show it
    // after the unloading; it then pauses a dive that the launch has just set running.
    EXPECT_TRUE(hub->popUp()) << "not lost to the launch's unloading of the menu";
    EXPECT_TRUE(Main::gameModule->isPaused()) << "the pop-up pauses the dive that resumed";
}

// Outside a dive the hub's own toast shows every achievement's name whole on its one line,
// however long ("We're Gonna Need a Bigger Boat" is earned in the ship shop).
TEST_F(HubDive, EveryAchievementsNameFitsTheHubsToast) {
    startOnMenu(960, 640);
    int shown = 0;
    // Ids start at 1 and may have gaps, so the loop runs to the highest one and skips those
    // without a record.
    for (int id = 1; id <= Main::achievements->highestId; ++id) {
        const game::DataRecord* record = Main::achievements->getParamsById(id);
        if (record == nullptr) {
            continue;
        }
        SCOPED_TRACE(record->text("name"));
        hub->showAchievementPopUp(id);
        platform::MovieClip* toast = hub->achievementPopUp();
        ASSERT_NE(toast, nullptr);
        auto holder = toast->getChildByNameAs<platform::DisplayObjectContainer>("Holder");
        ASSERT_NE(holder, nullptr);
        // The panel is taken as the holder's last child, the one drawn on top.
        auto panel = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
            holder->getChildAt(holder->numChildren() - 1));
        ASSERT_NE(panel, nullptr);
        auto labels = panel->getChildByNameAs<platform::DisplayObjectContainer>("LabelHolder");
        auto name = labels->getChildByNameAs<platform::TextField>("AchievementName");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), record->text("name"));
        // The text must leave 4 units free, with half a unit of tolerance: in a field 200 wide, a
        // name measuring up to 196.5 passes.
        EXPECT_LE(name->textWidth() + 4, name->width() + 0.5);
        ++shown;
        // Each toast must be gone before the next id is shown, or the next would be queued and the
        // lookups above would read the old one.
        ASSERT_TRUE(tickUntil([&] { return hub->achievementPopUp() == nullptr; }, 200));
    }
    // Keeps the test from passing without having looked at anything, as it would with an empty
    // table.
    EXPECT_GT(shown, 30);
}

// An id the achievements table does not hold gets no toast outside a dive either (an empty
// frame), nothing waiting behind a toast on show, and one line.
TEST_F(HubDive, AnAchievementWithoutARecordGetsNoHubToast) {
    startOnMenu(960, 640);
    // One past the highest id is certain to have no record, however far the table grows.
    const int id = Main::achievements->highestId + 1;
    ASSERT_EQ(Main::achievements->getParamsById(id), nullptr);
    const std::string line = "Achievement without a record, no toast: " + std::to_string(id);
    // Both situations matter because a toast already on show sends a new id down the queueing
    // path. The trace capture is made anew each round, so the count of one holds for each
    // separately.
    for (const bool behindAToast : {false, true}) {
        SCOPED_TRACE(behindAToast ? "behind a toast" : "alone");
        platform::TraceCapture traces;
        if (behindAToast) {
            hub->showAchievementPopUp(3);
            ASSERT_NE(hub->achievementPopUp(), nullptr);
        }
        hub->showAchievementPopUp(id);
        // A toast may be up only if the test put one there first; the unknown id must neither
        // create one nor remove it.
        EXPECT_EQ(hub->achievementPopUp() != nullptr, behindAToast);
        EXPECT_TRUE(hub->achievementQueue().empty());
        EXPECT_EQ(traces.count(line), 1u);
        ASSERT_TRUE(tickUntil([&] { return hub->achievementPopUp() == nullptr; }, 200));
    }
}

TEST_F(HubDive, AchievementsGoToTheHudInADiveAndToTheHubsToastsOneAfterAnotherOutside) {
    startOnMenu(2400, 1080);
    completeAchievement(3);
    completeAchievement(5);
    // Both sounds play at once, although the second toast has to wait for the first.
    EXPECT_EQ(sounds, (std::vector<std::string>{"achievement unlocked", "achievement unlocked"}));
    platform::MovieClip* toast = hub->achievementPopUp();
    ASSERT_NE(toast, nullptr);
    // The queue holds only those still waiting; the one on show has already left it.
    EXPECT_EQ(hub->achievementQueue(), std::vector<int>{5});
    // The toast is 390 wide in menu units, which the x check below centres on the screen. The
    // ratio 390 / 678 is about 0.575, and the menu's scale is applied on top of it.
    const double scale = 390.0 / 678.0 * Main::menuScaler;
    EXPECT_DOUBLE_EQ(toast->scaleX(), scale);
    EXPECT_DOUBLE_EQ(toast->x(), Main::screenWidth / 2.0 - 390 * Main::menuScaler / 2);
    EXPECT_DOUBLE_EQ(toast->y(), 7 * Main::menuScaler);
    auto holder = toast->getChildByNameAs<platform::DisplayObjectContainer>("Holder");
    ASSERT_EQ(holder->numChildren(), 1);
    auto panel = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(holder->getChildAt(0));
    ASSERT_NE(panel, nullptr);
    auto labels = panel->getChildByNameAs<platform::DisplayObjectContainer>("LabelHolder");
    const game::DataRecord* record = Main::achievements->getParamsById(3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(labels->getChildByNameAs<platform::TextField>("AchievementName")->text(),
              record->text("name"));
    EXPECT_EQ(labels->getChildByNameAs<platform::TextField>("Reward")->text(),
              record->text("appleGameCenterPoints"))
        << "the bare points";
    EXPECT_FALSE(panel->getChildByName("Progress")->visible());
    auto icons = panel->getChildByNameAs<platform::DisplayObjectContainer>("IconHolder");
    ASSERT_EQ(icons->numChildren(), 1);
    EXPECT_EQ(icons->getChildByName("Placeholder"), nullptr)
        << "the achievement's picture in place of the placeholder";

    // Waits for the clip to change rather than to vanish. The following check then requires a
    // non-null toast, so the queued one has to take over without an empty frame between them.
    ASSERT_TRUE(tickUntil([&] { return hub->achievementPopUp() != toast; }, 90));
    ASSERT_NE(hub->achievementPopUp(), nullptr) << "the queued one follows";
    EXPECT_TRUE(hub->achievementQueue().empty());
    ASSERT_TRUE(tickUntil([&] { return hub->achievementPopUp() == nullptr; }, 90));

    startDive();
    completeAchievement(4);
    // The same completion event now takes the other route: with a dive running the HUD shows the
    // toast and the hub's own stays empty.
    EXPECT_NE(Main::hudMan->toastClip(), nullptr) << "the HUD's own toast";
    EXPECT_EQ(hub->achievementPopUp(), nullptr);
    EXPECT_FALSE(Main::gameModule->isPaused()) << "toasts never pause";
}
