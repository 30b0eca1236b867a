// The device's back key outside a dive, over stand-in screens for the menus that are not built
// yet: left to the device, quitting, consumed, and one move back per press until "Screen out".
#include "HubWorld.h"

#include "vorn/framework/Screen.h"

using namespace hubtest;

namespace {
// A menu screen that slides out in 10 frames and then reports its exit.
class StandIn : public vorn::framework::Screen {
public:
    explicit StandIn(bool) : Screen("DeveloperScreen_design") {
        if (screenAsset) {
            screenAsset->gotoAndStop(1);
        }
        addEventListener(
            platform::Event::ENTER_FRAME,
            [this](platform::Event&) {
                if (leaving > 0 && --leaving == 0) {
                    vorn::framework::ScreenEvent out(vorn::framework::ScreenEvent::SCREEN_OUT,
                                                     "Stand-in screen");
                    dispatchEvent(out);
                }
            },
            scope);
    }
    void transitionOut(bool) override { leaving = 10; }
    int leaving = 0;
    platform::ListenerScope scope;
};

struct BackKey : HubWorld {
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
    EXPECT_EQ(*hub->currScreenName(), "menu.HelpScreen");
    EXPECT_EQ(hub->prevScreenName(), std::optional<std::string>("menu.MainMenu"))
        << "one move back only";
    ticks(10);
    EXPECT_TRUE(Main::isBackButtonEnabled) << "the settings screen's exit re-armed the key";
    EXPECT_TRUE(press());
    EXPECT_EQ(*hub->currScreenName(), "menu.MainMenu") << "to the main menu at once";
}
