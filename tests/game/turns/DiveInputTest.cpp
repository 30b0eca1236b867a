// The dive's input through the real stage: presses and releases on the world, drags, the HUD's
// button, pauses and freezes, the radio messages above the seabed, and the keys.
#include "game/actors/ActorDef.h"
#include "game/actors/SpawnerMakers.h"
#include "game/turns/DiveWorld.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/input/KeyboardEvent.h"

using namespace turnstest;
using game::TileNode;

namespace {
constexpr std::uint32_t KEY_LEFT = 37;
constexpr std::uint32_t KEY_DOWN = 40;
constexpr std::uint32_t KEY_H = 72;
} // namespace

// Pointer events are only queued, so `press` and `release` each run one tick to have the stage
// deliver them before the test looks. `key` dispatches straight to the stage and runs no frame, so
// a key's effect can be checked at once, and time passes only where a test calls `ticks`.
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
    // Both tiles are opened so that a stray release could really start a move; on closed rock an
    // unchanged turn count would prove less.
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
             // Resuming at once shows that the pause itself drops the press and that the resume
             // does not bring it back.
             t.game().pause();
             t.game().resume();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so that one failing case does not upset the next comparison.
        const std::int64_t before = turns().turnCount();
        press(east[1]);
        EXPECT_TRUE(game().isPressHeld());
        EXPECT_EQ(game().dragNode(), east[1]);
        c.between(*this);
        EXPECT_FALSE(game().isPressHeld());
        EXPECT_EQ(game().dragNode(), nullptr);
        EXPECT_TRUE(game::Game::actorMan->targetActor.expired());
        // Released on the very tile that was pressed, so only the dropped press can keep the turn
        // from starting.
        release(east[1]);
        settle();
        EXPECT_EQ(turns().turnCount(), before);
    }
    // A release after a finished tap does not replay it either.
    tapTile(east[0]);
    settle();
    const std::int64_t afterTap = turns().turnCount();
    // An absolute count: the cases above took no turn, so this tap's turn is the dive's first.
    EXPECT_EQ(afterTap, 1);
    release(east[1]);
    settle();
    EXPECT_EQ(turns().turnCount(), afterTap);
}

TEST_F(DiveInput, PressesAreIgnoredWhilePausedOrFrozen) {
    const auto east = openEast(1);
    game().pause();
    tapTile(east[0]);
    // Resumed before settling, so that a tap merely held back by the pause would now run and show
    // up in the count.
    game().resume();
    settle();
    EXPECT_EQ(turns().turnCount(), 0);
    game().freezeControls();
    tapTile(east[0]);
    settle();
    EXPECT_EQ(turns().turnCount(), 0);
    // The frozen tap is not kept for later either: after this, one new tap must bring the count to
    // exactly 1, not 2.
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
    // Read after the press, whose own path display must not be counted.
    const std::size_t shown = Main::hudMan->pathShowCount;
    // Five pixels off the centre is still the same tile, so neither the path nor the drag node may
    // change.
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
    // The diver ends on the tile dragged to, not on the one first pressed.
    EXPECT_EQ(player().mapNode(), east[1]);
}

TEST_F(DiveInput, PressesAboveTheSeabedCallTheCaptainInOrderUpToTheLast) {
    // Scrolled up until the open water above the seabed shows.
    game::Game::viewPort->y = 0;
    std::vector<std::string> shown;
    // Two presses more than there are messages: presses 24, 25 and 26 must all show `go_loot_24`.
    for (int i = 1; i <= 26; ++i) {
        tap(480, 50);
        ASSERT_TRUE(Main::hudMan->isPopUpShowing());
        EXPECT_TRUE(game().isPaused());
        EXPECT_TRUE(Main::hudMan->isPauseBlockerShown());
        shown.push_back(Main::hudMan->radioMessageName());
        // Read to the end and closed: the dive goes on.
        for (int frame = 0; frame < 400 && Main::hudMan->isPopUpShowing(); ++frame) {
            // Both buttons are clicked each frame, so the loop need not know how many pages a
            // message has. The limit of 400 frames keeps a message that won't close from hanging
            // the test.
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
    // Two frames with the keys up: the 30 pixels must come from the three held frames alone, and a
    // scroll running on at that pace would reach 50.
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

namespace {
// A creature the test places: it answers an attack under its tap box and claims the tiles the
// test gives it.
class Claimer : public game::Actor {
public:
    explicit Claimer(const game::ActorParts& parts)
        : Actor(parts.def->x, parts.def->y, 0, false, false, 0, parts.def->instanceName, 1,
                platform::make<platform::Bitmap>(
                    std::make_shared<platform::BitmapData>(4, 4, true, 0xFF00FF00)),
                parts.originTile, parts.def) {}
    bool isAttackResponse() const override { return true; }
    bool isAgro() const override { return true; }
    std::vector<TileNode*> queryNextMove() override { return claims; }
    platform::Rectangle tapBounds() const override { return box; }

    // Handed out in this order, which matters because ties are settled by position in the list.
    // The box is in screen pixels and independent of the small picture.
    std::vector<TileNode*> claims;
    platform::Rectangle box;
};

// The behaviour slot the claimer borrows; the dive's own maker goes back afterwards.
const std::string& claimerSlot() {
    return game::ActorDef::BEHAVIOUR_BUBBLESPAWNER;
}

// Tiles of 62 pixels, so that a tile's centre lies on a whole pixel.
struct AttackPress : DiveInput {
    AttackPress() {
        // Set in the constructor because `DiveWorld::SetUp` passes the size on when it starts the
        // dive.
        screenWidth = 640;
        screenHeight = 480;
    }
    void TearDown() override {
        // Makers are registered for the whole program, not for one dive, so the claimer's would
        // otherwise still fill this slot in later tests.
        game::registerSpawnerMakers();
        DiveInput::TearDown();
    }
};
} // namespace

TEST_F(AttackPress, ThePressAimsAtTheTruncatedNearestClaimTheFirstWinningTiesElseTheLatest) {
    ASSERT_EQ(Main::tileWidth, 62);
    game::ActorManager::setMaker(claimerSlot(), [](const game::ActorParts& parts) {
        return std::make_shared<Claimer>(parts);
    });
    using T = TileNode;
    TileNode* base = player().mapNode()->leaves[T::EAST]->leaves[T::EAST];
    ASSERT_NE(base, nullptr);
    TileNode* west = base->leaves[T::WEST];
    TileNode* east = base->leaves[T::EAST];
    TileNode* north = base->leaves[T::NORTH];
    // Three tiles east of `base`, 186 pixels from its centre against 62 for its direct neighbours,
    // so it never wins.
    TileNode* far = east->leaves[T::EAST]->leaves[T::EAST];
    ASSERT_TRUE(west && east && north && far);
    auto record = std::make_shared<game::ActorDef>(
        static_cast<int>(base->pos.x), static_cast<int>(base->pos.y), 0.0, "Claimer", "actor", "",
        claimerSlot(), game::ActorDef::TYPE_NAME_FIGHTABLE, 1, nullptr,
        game::ActorDef::LAYER_FOREGROUND, 0, false, false);
    record->instanceName = "claimer";
    auto* claimer = dynamic_cast<Claimer*>(game::Game::actorMan->spawnAutoActor(record));
    ASSERT_NE(claimer, nullptr);

    struct Case {
        const char* what;
        std::vector<TileNode*> claims;
        double dx, dy; // the press, from the centre of `base`
        TileNode* aimed;
    };
    // The first claim keeps a tie, but among later ones the last takes it: {far, west, east}
    // measures 186, 62, 62 and gives east. One pixel to the right makes west 63 and east 61. In
    // the last case west is really nearer, yet north wins as the first of two equal whole
    // distances.
    const Case cases[] = {
        {"the first ties with a later one", {west, far, east}, 0, 0, west},
        {"two later ones tie", {far, west, east}, 0, 0, east},
        {"a later one is a pixel nearer", {west, east}, 1, 0, east},
        // 62.5 and 62.25 pixels away: both 62 once cut to whole pixels.
        {"a tie once cut to whole pixels", {north, west}, 0.25, 0.5, north},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        claimer->claims = c.claims;
        // Half a tile, 31 pixels, leads to the centre, and taking off the viewport turns the world
        // point into a screen point.
        const double x = base->pos.x + 31 + c.dx - game::Game::viewPort->x;
        const double y = base->pos.y + 31 + c.dy - game::Game::viewPort->y;
        // The tap box moves with the press, so each case hits the claimer and only the claims
        // decide the aim.
        claimer->box = platform::Rectangle(x - 5, y - 5, 10, 10);
        stage->queuePointer(platform::PointerKind::Down, x, y);
        ticks(1);
        EXPECT_EQ(game().tapResponse(), game::ActorManager::TAP_RESPONSE_ATTACKED);
        // The aim is a claimed tile, although the pointer is over `base`.
        EXPECT_EQ(game().dragNode(), c.aimed);
        // Let go over the HUD: no shot.
        Main::hudMan->dispatchEvent(game::HUDManager::HUD_BUTTON_UP);
        ticks(1);
    }
    EXPECT_EQ(turns().turnCount(), 0);
}
