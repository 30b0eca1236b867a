// The title on the real hub: covering any screen, the privacy corner, the title tune, the tap
// that starts the game once, the new-version request, and the end of the backdrop's drift.
#include "main/HubWorld.h"

#include "menu/main/MainMenu.h"
#include "menu/main/MenuBkManager.h"
#include "menu/main/TitleScreen.h"
#include "platform/display/SimpleButton.h"
#include "platform/files/AppConfig.h"

#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"
#include <algorithm>

using namespace hubtest;
using menu::TitleScreen;

namespace {
// Stands in for the main menu until its class is built.
class StandInMenu : public vorn::framework::Screen {
public:
    explicit StandInMenu(bool isNesting) : Screen("DeveloperScreen_design") {
        made().push_back(isNesting);
    }
    static std::vector<bool>& made() {
        static std::vector<bool> log;
        return log;
    }
};

struct Title : HubWorld {
    TitleScreen* title() const { return dynamic_cast<TitleScreen*>(hub->screen().get()); }
    void showTitle(int w = 960, int h = 640) {
        start(w, h);
        hub->gotoScreen(Main::TITLE_SCREEN);
        ASSERT_NE(title(), nullptr);
        // A first start puts the new-version notice over the title; these cases are about the
        // title beneath it.
        hub->clearPopUps();
    }
};
} // namespace

TEST_F(Title, FaderAndStartButtonCoverTheScreenAndPrivacySitsInItsTopRightCorner) {
    for (auto [w, h] : {std::pair{960, 640}, std::pair{1280, 720}, std::pair{2400, 1080},
                        std::pair{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        showTitle(w, h);
        EXPECT_DOUBLE_EQ(title()->y(), Main::menuOffsetY);
        for (const auto& cover : {title()->fader(), title()->startGameButton()}) {
            ASSERT_TRUE(cover);
            const auto b = cover->getBounds(stage.get());
            EXPECT_NEAR(b.left(), 0, 0.5);
            EXPECT_NEAR(b.top(), 0, 0.5);
            EXPECT_NEAR(b.right(), w, 0.5);
            EXPECT_NEAR(b.bottom(), h, 0.5);
        }
        const auto privacy = title()->privacyButton()->getBounds(stage.get());
        EXPECT_NEAR(privacy.right(), w, 0.5);
        EXPECT_NEAR(privacy.top(), 0, 0.5);
        EXPECT_FALSE(title()->logoAnim()->mouseEnabled());
        EXPECT_FALSE(title()->logoAnim()->mouseChildren());
        stop();
    }
}

TEST_F(Title, TheTitleTunePlaysAtOnceAndTheLogoHoldsAtFrame96) {
    showTitle();
    const auto& music = Main::audio->currMusic();
    ASSERT_TRUE(music);
    EXPECT_EQ(music->audioEntryRef->id, TitleScreen::TITLE_TUNE);
    EXPECT_EQ(Main::audio->fadeState(), vorn::utils::AudioManager::FADE_IDLE) << "no fade-in";
    ticks(150);
    EXPECT_EQ(title()->logoAnim()->currentFrame(), 96);
}

// Each hub of one test binary finds a channel for its tune, however many came before: the
// hubs before it leave none of the shared mixer's channels taken.
TEST_F(Title, EveryHubOfARunFindsAChannelForTheTitleTune) {
    for (int run = 0; run <= platform::SoundMixer::MAX_CHANNELS; ++run) {
        SCOPED_TRACE(run);
        showTitle();
        ASSERT_TRUE(Main::audio->currMusic());
        stop();
    }
}

TEST_F(Title, ATapStartsTheLogosOutAndTheHubHearsStartGameOnce) {
    StandInMenu::made().clear();
    showTitle();
    hub->screenRegistry().addScreen<StandInMenu>(Main::MAIN_MENU);
    ticks(100);
    tap(300, 500);
    EXPECT_EQ(title() == nullptr, true) << "the title is leaving";
    auto leaving = std::dynamic_pointer_cast<TitleScreen>(hub->outMenuScreen());
    ASSERT_TRUE(leaving);
    EXPECT_EQ(leaving->logoAnim()->currentLabel(), TitleScreen::OUT_LABEL);
    tap(300, 500); // the button stays live, but its clicks no longer reach the hub
    EXPECT_EQ(heardCount("Button clicked Title start game"), 1u);
    EXPECT_TRUE(StandInMenu::made().empty());
    ticks(Main::TITLE_TRANSITION_DELAY);
    EXPECT_EQ(StandInMenu::made(), (std::vector<bool>{true})) << "12 frames later, nesting";
    EXPECT_EQ(*hub->currScreenName(), Main::MAIN_MENU);
    ticks(20);
    EXPECT_EQ(heardCount("Screen out Title screen"), 1u);
    EXPECT_FALSE(hub->outMenuScreen()) << "the base let the title go";
}

// The start button's looks are transparent: hidden, they cost the first frame no screen-sized
// picture, and its hit area still takes a tap anywhere, the far corners of a wide screen too.
TEST_F(Title, TheStartButtonShowsNothingAndATapInAnyCornerStillStarts) {
    for (auto [x, y] : {std::pair{2, 2}, std::pair{2397, 1077}}) {
        showTitle(2400, 1080);
        auto button = std::dynamic_pointer_cast<platform::SimpleButton>(title()->startGameButton());
        ASSERT_TRUE(button);
        for (const auto& look : {button->upState(), button->overState(), button->downState()}) {
            ASSERT_TRUE(look);
            EXPECT_FALSE(look->visible());
        }
        tap(x, y);
        EXPECT_EQ(heardCount("Button clicked Title start game"), 1u) << x << "," << y;
        stop();
    }
}

TEST_F(Title, TheStartRequestOpensTheMainMenuNestingWithItsBoatPanningIn) {
    showTitle();
    tap(480, 320);
    ticks(Main::TITLE_TRANSITION_DELAY);
    EXPECT_EQ(*hub->currScreenName(), Main::MAIN_MENU);
    auto* menu = dynamic_cast<menu::MainMenu*>(hub->screen().get());
    ASSERT_NE(menu, nullptr);
    ticks(1);
    EXPECT_EQ(menu->state(), menu::MainMenu::STATE_PAN_LEFT_IN);
    EXPECT_FALSE(menu->isMenuShowing());
}

TEST_F(Title, PrivacyOpensTheConfiguredPage) {
    showTitle(1280, 720);
    std::vector<std::string> opened;
    platform::device().setOpenLinkHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    const auto b = title()->privacyButton()->getBounds(stage.get());
    tap(b.left() + b.width / 2, b.top() + b.height / 2);
    EXPECT_EQ(heardCount("Button clicked Title privacy"), 1u);
    EXPECT_EQ(heardCount("Button clicked Title start game"), 0u) << "privacy is above the button";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], platform::AppConfig::current().link("privacy"));
}

TEST_F(Title, AnUpgradedSaveAsksForTheNewVersionPopUpOnceBeforeTheScreenInit) {
    {
        auto store = openStore();
        store->setValue("SaveFormatVersion", "1", false);
        store->setValue("CoinTotal", "300", false);
    }
    showTitle();
    const auto request =
        std::find(heard.begin(), heard.end(), "0 Button clicked New version popup");
    const auto init = std::find(heard.begin(), heard.end(), "0 Screen init menu.TitleScreen");
    ASSERT_NE(request, heard.end());
    EXPECT_LT(request - heard.begin(), init - heard.begin());
    stop();
    showTitle();
    EXPECT_EQ(heardCount("New version popup"), 0u) << "an up-to-date save asks nothing";
}

TEST_F(Title, DisposingTheTitleEndsTheDriftTheSplashStarted) {
    showTitle();
    Main::menuBackground->scrollSpeed(5);
    EXPECT_EQ(Main::menuBackground->state(), menu::MenuBkManager::STATE_SCROLLING);
    hub->gotoScreen(Main::DEVELOPER_SCREEN);
    EXPECT_EQ(Main::menuBackground->state(), menu::MenuBkManager::STATE_IDLE);
}
