// The device's back key over stand-in screens for the menus that are not built yet: outside a
// dive left to the device, quitting, consumed, one move back per press until "Screen out"; over a
// dive the pause screen and nothing else.
#include "HubWorld.h"

#include "game/dive/Game.h"
#include "menu/screens/PauseScreen.h"
#include "platform/store/StoreWriter.h"
#include "utils/MissionEvent.h"
#include "utils/MissionManager.h"
#include "utils/PreferencesManager.h"
#include "vorn/framework/Screen.h"
#include "vorn/utils/AudioManager.h"

#include <nlohmann/json.hpp>

using namespace hubtest;

namespace {
// A menu screen that slides out in 10 frames and then reports its exit.
class StandIn : public vorn::framework::Screen {
public:
    // The bool is ignored. The asset may be absent, so it is tested before use, and the slide-out
    // is counted in frames instead of read from the clip.
    explicit StandIn(bool) : Screen("DeveloperScreen_design") {
        if (screenAsset) {
            screenAsset->gotoAndStop(1);
        }
        addEventListener(
            platform::Event::ENTER_FRAME,
            [this](platform::Event&) {
                // Zero means the screen is not leaving, and the first test keeps the count from
                // going below it. From 10, the tenth frame reaches 0 and reports the exit once.
                if (leaving > 0 && --leaving == 0) {
                    vorn::framework::ScreenEvent out(vorn::framework::ScreenEvent::SCREEN_OUT,
                                                     "Stand-in screen");
                    dispatchEvent(out);
                }
            },
            scope);
    }
    // Merely sets the count; the exit event follows from the frame listener. A second call while
    // leaving starts the count at 10 again.
    void transitionOut(bool) override { leaving = 10; }
    int leaving = 0;
    platform::ListenerScope scope;
};

struct BackKey : HubWorld {
    // Sends the key to the stage and returns whether a listener prevented its default, which is
    // how the app shows the device that it consumed the press.
    bool press() {
        platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
        stage->dispatchEvent(key);
        return key.isDefaultPrevented();
    }
    void startOn(const std::vector<std::string>& path) {
        start();
        for (const char* name :
             {"menu.MainMenu", "menu.HelpScreen", "menu.ResultsScreen", "menu.SettingsScreen"}) {
            hub->screenRegistry().addScreen<StandIn>(name);
        }
        for (const std::string& name : path) {
            hub->gotoScreen(name);
        }
    }
};
} // namespace

TEST_F(BackKey, WhatThePressDoesDependsOnTheScreen) {
    struct Case {
        std::vector<std::string> path; // screens shown after the splash
        bool consumed;
        bool quits;
        std::string after; // current screen once the move has run
    };
    const Case cases[] = {
        {{}, false, false, "menu.DeveloperScreen"},
        {{"menu.TitleScreen"}, false, false, "menu.TitleScreen"},
        {{"menu.MainMenu"}, false, true, "menu.MainMenu"},
        {{"menu.MainMenu", "menu.ResultsScreen"}, true, false, "menu.ResultsScreen"},
        {{"menu.MainMenu", "menu.HelpScreen"}, true, false, "menu.MainMenu"},
        {{"menu.MainMenu", "menu.HelpScreen", "menu.SettingsScreen"},
         true,
         false,
         "menu.HelpScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after + " after " + std::to_string(c.path.size()) + " screens");
        startOn(c.path);
        EXPECT_EQ(press(), c.consumed);
        EXPECT_EQ(platform::device().quitRequested(), c.quits);
        // A move off the settings screen waits TRANSITION_DELAY frames; one frame more is given so
        // that rows where nothing should move have had their chance to.
        ticks(Main::TRANSITION_DELAY + 1);
        EXPECT_EQ(*hub->currScreenName(), c.after);
        stop();
    }
}

TEST_F(BackKey, ASecondPressWaitsForTheScreenOut) {
    startOn({"menu.MainMenu", "menu.HelpScreen", "menu.SettingsScreen"});
    EXPECT_TRUE(press());
    EXPECT_FALSE(Main::isBackButtonEnabled);
    EXPECT_TRUE(press()) << "still consumed, but ignored";
    ticks(Main::TRANSITION_DELAY);
    // Had the second press counted as well, the run would have moved on to the main menu.
    EXPECT_EQ(*hub->currScreenName(), "menu.HelpScreen");
    EXPECT_EQ(hub->prevScreenName(), std::optional<std::string>("menu.MainMenu"))
        << "one move back only";
    ticks(10);
    EXPECT_TRUE(Main::isBackButtonEnabled) << "the settings screen's exit re-armed the key";
    EXPECT_TRUE(press());
    EXPECT_EQ(*hub->currScreenName(), "menu.MainMenu") << "to the main menu at once";
}

namespace {
// Starts each test inside a running dive, reached as a player would through the main menu's start
// event.
struct BackKeyInADive : HubWorld {
    void SetUp() override {
        HubWorld::SetUp();
        start();
        registerStandIns(true);
        hub->gotoScreen(Main::MAIN_MENU);
        ScreenEvent go(ScreenEvent::BUTTON_CLICKED, "Main menu start game");
        hub->dispatchEvent(go);
        ticks(3);
        // Sounds are watched from here on, so that the list holds what the tests' own presses play
        // and not the way into the dive.
        watchSounds();
    }
    bool press() {
        platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
        stage->dispatchEvent(key);
        return key.isDefaultPrevented();
    }
};
} // namespace

TEST_F(BackKeyInADive, PausesThenLeavesThePauseScreenAndResumes) {
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_TRUE(press());
    EXPECT_TRUE(Main::gameModule->isPaused());
    EXPECT_EQ(*hub->currScreenName(), "menu.PauseScreen");
    EXPECT_EQ(sounds, std::vector<std::string>{"menu forward"});
    EXPECT_TRUE(press());
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(Main::gameModule->isPaused()) << "until the pause screen has left";
    ticks(10);
    EXPECT_FALSE(Main::gameModule->isPaused()) << "its exit resumed the dive";
    EXPECT_FALSE(hub->screen());
    EXPECT_TRUE(hub->menuStack().empty());
}

TEST_F(BackKeyInADive, PressesWhileThePauseScreenComesInLeaveAtOnceAndResumeOnce) {
    ASSERT_NE(Main::gameModule, nullptr);
    // Looks the clip up afresh at each call, because the hub drops the pause screen on its exit.
    // Gives null when another screen or none is current.
    auto clip = [this]() -> platform::MovieClip* {
        auto* pause = dynamic_cast<menu::PauseScreen*>(hub->screen().get());
        return pause != nullptr ? pause->screenAsset.get() : nullptr;
    };
    EXPECT_TRUE(press());
    ticks(2);
    ASSERT_NE(clip(), nullptr);
    ASSERT_EQ(clip()->currentLabel(), "topIn");
    EXPECT_TRUE(press());
    EXPECT_EQ(clip()->currentLabel(), "topOut") << "it leaves at once, before it has settled";
    // Frame where the way out begins. Three frames later the clip has moved on, so finding it here
    // again after the third press shows a restart.
    const int firstOut = clip()->currentFrame();
    EXPECT_TRUE(Main::gameModule->isPaused());
    ticks(3);
    ASSERT_NE(clip()->currentFrame(), firstOut);
    EXPECT_TRUE(press());
    EXPECT_EQ(clip()->currentFrame(), firstOut)
        << "a press while it leaves starts the way out again";
    EXPECT_EQ(sounds, std::vector<std::string>(3, "menu forward"));
    // Waits for the exit at most 40 frames; if it never comes, the count below fails instead of
    // the loop hanging.
    for (int i = 0; i < 40 && heardCount("Screen out Pause screen exit") == 0; ++i) {
        ticks(1);
    }
    EXPECT_EQ(heardCount("Screen out Pause screen exit"), 1u);
    EXPECT_FALSE(Main::gameModule->isPaused());
    EXPECT_FALSE(hub->screen());
    EXPECT_TRUE(hub->menuStack().empty());
    // Long enough for a second exit to turn up, should a restarted slide have left one behind.
    ticks(30);
    EXPECT_EQ(heardCount("Screen out Pause screen exit"), 1u) << "one exit for all the presses";
    EXPECT_FALSE(Main::gameModule->isPaused());
}

TEST_F(BackKeyInADive, OverAnotherScreenOrAPopUpOrAfterTheEndItDoesNoMore) {
    Main::gameModule->pause();
    hub->gotoScreen("menu.PauseScreen");
    hub->gotoScreen("menu.EmergencyScreen");
    // The pause screen has been shown but is not the current one, so the press does not resume the
    // dive.
    EXPECT_TRUE(press());
    EXPECT_EQ(sounds, std::vector<std::string>{"menu forward"}) << "the sound only";
    EXPECT_EQ(*hub->currScreenName(), "menu.EmergencyScreen");
    EXPECT_TRUE(Main::gameModule->isPaused());

    // The mission pop-up's exit pays its experience: the key leaves it alone.
    hub->gotoScreen("menu.PauseScreen");
    utils::MissionEvent done(utils::MissionEvent::COMPLETE, {1, std::nullopt, std::nullopt});
    Main::missionMan->dispatchEvent(done);
    ASSERT_TRUE(hub->popUp());
    sounds.clear();
    EXPECT_TRUE(press());
    EXPECT_TRUE(sounds.empty());
    ticks(12);
    EXPECT_TRUE(hub->popUp());
    EXPECT_EQ(*hub->currScreenName(), "menu.PauseScreen");
    // The pop-up would swallow the press by itself, so it goes before the ended dive is tried.
    hub->clearPopUps();

    Main::gameModule->endDive();
    ASSERT_TRUE(Main::gameModule->isDiveComplete());
    sounds.clear();
    EXPECT_TRUE(press()) << "still the dive's key";
    EXPECT_TRUE(sounds.empty());
}

TEST_F(BackKey, WhileADelayedMoveWaitsOrTheMissionPopUpIsUpThePressIsIgnored) {
    startOn({"menu.MainMenu", "menu.HelpScreen", "menu.SettingsScreen"});
    registerStandIns();
    vorn::framework::ScreenEvent back(vorn::framework::ScreenEvent::BUTTON_CLICKED,
                                      "Settings screen back");
    // The button's move is now waiting out its delay. If the press added another, the hub would
    // end on the main menu instead of help.
    hub->dispatchEvent(back);
    ASSERT_TRUE(hub->transitionWaiting());
    EXPECT_TRUE(press());
    ticks(Main::TRANSITION_DELAY);
    EXPECT_EQ(*hub->currScreenName(), "menu.HelpScreen");
    EXPECT_EQ(hub->prevScreenName(), std::optional<std::string>("menu.MainMenu"))
        << "the waiting move alone ran";

    utils::MissionEvent done(utils::MissionEvent::COMPLETE, {std::nullopt, 2, std::nullopt});
    Main::missionMan->dispatchEvent(done);
    ASSERT_TRUE(hub->popUp());
    EXPECT_TRUE(press());
    ticks(Main::TRANSITION_DELAY + 1);
    EXPECT_EQ(*hub->currScreenName(), "menu.HelpScreen");
    EXPECT_TRUE(hub->popUp());
}

TEST_F(BackKey, LeavingAShopOverTheNotEnoughCoinsPopUpKeepsTheRememberedItem) {
    startOn({"menu.MainMenu", "menu.HelpScreen"});
    registerStandIns();
    hub->gotoScreen("menu.SuitScreen");
    auto item = std::make_shared<nlohmann::json>(nlohmann::json{{"suitId", "Captain"}});
    // The shop's remembered item. The last check compares pointers, so it must be this very object
    // that survives.
    Main::setSharedMenuData(item);
    hub->showPopUp("menu.NotEnoughCoinsPopUp");
    EXPECT_TRUE(press());
    ticks(Main::TRANSITION_DELAY + 1);
    EXPECT_EQ(*hub->currScreenName(), "menu.HelpScreen");
    EXPECT_FALSE(hub->popUp()) << "removed without its exit";
    EXPECT_EQ(Main::getSharedMenuData(), item);
}

TEST_F(HubWorld, DeactivationWritesTheStoreAndActivationGivesTheSoundBack) {
    start();
    ticks(1);
    // The file itself, as the next start would find it: nothing here hands a write over (a store
    // opened on the file would).
    const auto onDisk = [this]() -> std::optional<std::string> {
        // Parsing without exceptions turns text that is not valid JSON into a value that is not an
        // object, and so into no probe at all.
        const auto record = nlohmann::json::parse(dir.read("Settings.json"), nullptr, false);
        const auto probe = record.is_object()
                               ? record.value(nlohmann::json::json_pointer("/customSettings/Probe"),
                                              nlohmann::json())
                               : nlohmann::json();
        return probe.is_string() ? std::optional<std::string>(probe.get<std::string>())
                                 : std::nullopt;
    };
    // Past the cache interval, the first change is written on the next frame. The second falls
    // into the new interval and stays in memory.
    clock.advance(vorn::framework::SaveSettings::CACHE_INTERVAL + 1);
    hub->settingsStore().setValue("Probe", "timed");
    ticks(1);
    hub->settingsStore().setValue("Probe", "cached");
    ticks(1);
    // Only what the frames handed over.
    platform::StoreWriter::shared().waitAll();
    ASSERT_EQ(onDisk(), std::optional<std::string>("timed")) << "the second change waits";
    platform::Event off(platform::Event::DEACTIVATE);
    // No frame or wait stands between this event and the file check: the write must be finished
    // during the dispatch, since frames stop with the app.
    stage->dispatchEvent(off);
    EXPECT_EQ(stage->frameRate(), 0) << "no frame will come";
    EXPECT_EQ(onDisk(), std::optional<std::string>("cached")) << "on the disk as the app goes";
    EXPECT_TRUE(Main::audio->muteEffects());
    platform::Event on(platform::Event::ACTIVATE);
    stage->dispatchEvent(on);
    // Sound returns to the player's own setting, so a muted player stays muted.
    EXPECT_EQ(Main::audio->muteEffects(), Main::preferences->soundMute());
    EXPECT_EQ(Main::audio->muteMusic(), Main::preferences->soundMute());

    // Ended in the background, the run leaves the writes of the next one to their frames.
    stage->dispatchEvent(off);
    stop();
    // The background flag is static and would otherwise carry over into the next test of the same
    // process.
    EXPECT_FALSE(platform::LocalStore::inBackground());
}
