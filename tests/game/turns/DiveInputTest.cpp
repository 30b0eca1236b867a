// The dive's input through the real stage: presses and releases on the world, drags, the HUD's
// button, pauses and freezes, the radio messages above the seabed, and the keys.
#include "game/turns/DiveWorld.h"
#include "platform/input/KeyboardEvent.h"

using namespace turnstest;
using game::TileNode;

namespace {
constexpr std::uint32_t KEY_LEFT = 37;
constexpr std::uint32_t KEY_DOWN = 40;
constexpr std::uint32_t KEY_H = 72;
} // namespace

struct DiveInput : DiveWorld {
    void press(const TileNode* tile) {
        const auto [x, y] = screenOf(tile);
        stage->queuePointer(platform::PointerKind::Down, x, y);
        ticks(1);
    }
    void release(const TileNode* tile) {
        const auto [x, y] = screenOf(tile);
        stage->queuePointer(platform::PointerKind::Up, x, y);
        ticks(1);
    }
    void key(const std::string& type, std::uint32_t code) {
        platform::KeyboardEvent event(type, code);
        stage->dispatchEvent(event);
    }
};

TEST_F(DiveInput, AReleaseWithoutAPressOnTheWorldTakesNoTurn) {
    const auto east = openEast(2);
    struct Case {
        const char* name;
        std::function<void(DiveInput&)> between; // what ends the press before the release
    };
    const Case cases[] = {
        {"HUD button up",
         [](DiveInput&) { Main::hudMan->dispatchEvent(game::HUDManager::HUD_BUTTON_UP); }},
        {"pause",
         [](DiveInput& t) {
             t.game().pause();
             t.game().resume();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t before = turns().turnCount();
        press(east[1]);
        EXPECT_TRUE(game().isPressHeld());
        EXPECT_EQ(game().dragNode(), east[1]);
        c.between(*this);
        EXPECT_FALSE(game().isPressHeld());
        EXPECT_EQ(game().dragNode(), nullptr);
        EXPECT_TRUE(game::Game::actorMan->targetActor.expired());
        release(east[1]);
        settle();
        EXPECT_EQ(turns().turnCount(), before);
    }
    // A release after a finished tap does not replay it either.
    tapTile(east[0]);
    settle();
    const std::int64_t afterTap = turns().turnCount();
    EXPECT_EQ(afterTap, 1);
    release(east[1]);
    settle();
    EXPECT_EQ(turns().turnCount(), afterTap);
}

TEST_F(DiveInput, PressesAreIgnoredWhilePausedOrFrozen) {
    const auto east = openEast(1);
    game().pause();
    tapTile(east[0]);
    game().resume();
    settle();
    EXPECT_EQ(turns().turnCount(), 0);
    game().freezeControls();
    tapTile(east[0]);
    settle();
    EXPECT_EQ(turns().turnCount(), 0);
    game().unfreezeControls();
    tapTile(east[0]);
    settle();
    EXPECT_EQ(turns().turnCount(), 1);
}

TEST_F(DiveInput, ADragSearchesAgainOnlyOnAnotherTile) {
    const auto east = openEast(2);
    platform::TraceCapture traces;
    press(east[0]);
    const auto [x0, y0] = screenOf(east[0]);
    const auto [x1, y1] = screenOf(east[1]);
    const std::size_t shown = Main::hudMan->pathShowCount;
    stage->queuePointer(platform::PointerKind::Move, x0 + 5, y0 + 5);
    ticks(1);
    EXPECT_EQ(Main::hudMan->pathShowCount, shown);
    EXPECT_EQ(game().dragNode(), east[0]);
    stage->queuePointer(platform::PointerKind::Move, x1, y1);
    ticks(1);
    EXPECT_EQ(Main::hudMan->pathShowCount, shown + 1);
    EXPECT_EQ(game().dragNode(), east[1]);
    release(east[1]);
    settle();
    EXPECT_EQ(player().mapNode(), east[1]);
}

TEST_F(DiveInput, PressesAboveTheSeabedCallTheCaptainInOrderUpToTheLast) {
    // Scrolled up until the open water above the seabed shows.
    game::Game::viewPort->y = 0;
    std::vector<std::string> shown;
    for (int i = 1; i <= 26; ++i) {
        tap(480, 50);
        ASSERT_TRUE(Main::hudMan->isPopUpShowing());
        EXPECT_TRUE(game().isPaused());
        EXPECT_TRUE(Main::hudMan->isPauseBlockerShown());
        shown.push_back(Main::hudMan->radioMessageName());
        // Read to the end and closed: the dive goes on.
        for (int frame = 0; frame < 400 && Main::hudMan->isPopUpShowing(); ++frame) {
            Main::hudMan->clickPopUpNext();
            Main::hudMan->clickPopUpOk();
            ticks(1);
        }
        EXPECT_FALSE(game().isPaused());
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= 26; ++i) {
        expected.push_back("go_loot_" + std::to_string(std::min(i, 24)));
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(game().goLootMessage(), 24);
    EXPECT_EQ(turns().turnCount(), 0);
}

TEST_F(DiveInput, ArrowsScrollTheCameraAndHTogglesTheHud) {
    const std::int32_t y = game::Game::viewPort->focusY();
    const std::int32_t x = game::Game::viewPort->focusX();
    key(platform::KeyboardEvent::KEY_DOWN, KEY_DOWN);
    key(platform::KeyboardEvent::KEY_DOWN, KEY_LEFT);
    ticks(3);
    key(platform::KeyboardEvent::KEY_UP, KEY_DOWN);
    key(platform::KeyboardEvent::KEY_UP, KEY_LEFT);
    ticks(2);
    EXPECT_EQ(game::Game::viewPort->focusY(), y + 30);
    EXPECT_EQ(game::Game::viewPort->focusX(), x - 30);
    // Heard while paused too.
    game().pause();
    const bool shown = Main::hudMan->visible();
    key(platform::KeyboardEvent::KEY_DOWN, KEY_H);
    EXPECT_EQ(Main::hudMan->visible(), !shown);
    key(platform::KeyboardEvent::KEY_DOWN, KEY_H);
    EXPECT_EQ(Main::hudMan->visible(), shown);
}
