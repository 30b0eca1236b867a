// The diver's harpoon in a real dive over the real diver clip: the aim and the pose, the beam,
// a shot that rock stops, the shot that waits for the drill, the second shot and the lock.
#include "game/turns/DiveWorld.h"
#include "platform/trace/Trace.h"

#include <cmath>
#include <memory>

using namespace turnstest;
using game::Player;
using game::TileNode;
using game::TurnManager;

namespace {

struct AttackWorld : DiveWorld {
    int diverDone = 0;
    int targetDone = 0;
    platform::ListenerScope scope;

    Party& target() {
        if (parties.empty()) {
            Party& p = party("t");
            p.addEventListener(
                Player::COMPLETE, [this](platform::Event&) { ++targetDone; }, scope);
            player().addEventListener(
                Player::COMPLETE, [this](platform::Event&) { ++diverDone; }, scope);
        }
        return *parties.front();
    }

    // Shoots and runs frames until the diver's own "complete".
    void shoot(TileNode* tile, int limit = 200) {
        Party& t = target();
        const int before = diverDone;
        player().attack(parties.front(), tile);
        for (int i = 0; i < limit && diverDone == before; ++i) {
            ticks(1);
        }
        (void)t;
    }

    void waitUnlocked() {
        for (int i = 0; i < 200 && player().isAnimLocked(); ++i) {
            ticks(1);
        }
    }
};

} // namespace

TEST_F(AttackWorld, TheAimAndThePoseFollowTheTargetsSide) {
    struct Case {
        double dx, dy;
        std::int32_t angle;
        const char* dir;
    };
    const Case cases[] = {
        {1, 0, 180, "r"},   {0, 1, 270, "d"},   {-1, 0, 360, "l"},
        {0, -1, 90, "u"},   {-1, -1, 45, "dl"}, {-1, 1, 315, "ul"},
        {1, -1, 135, "dr"}, {1, 1, 225, "ur"},  {0, 0, 90, "d"},
    };
    const TileNode* own = player().mapNode();
    std::vector<std::unique_ptr<TileNode>> tiles;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        tiles.push_back(std::make_unique<TileNode>(-1, -1, 1, 0, 0,
                                                   own->pos.x + c.dx * Main::tileWidth,
                                                   own->pos.y + c.dy * Main::tileHeight));
        const int diverBefore = diverDone;
        const int answersBefore = targetDone;
        shoot(tiles.back().get());
        EXPECT_EQ(player().weaponAngle(), c.angle);
        EXPECT_EQ(player().dir(), c.dir);
        EXPECT_EQ(player().animState(), Player::ANIM_SHOOT);
        // One answer from the target, one end from the diver, and the lock released.
        EXPECT_EQ(diverDone, diverBefore + 1);
        EXPECT_EQ(targetDone, answersBefore + 1);
        EXPECT_FALSE(player().isAnimLocked());
        EXPECT_TRUE(player().beamSegments().empty());
    }
}

TEST_F(AttackWorld, ARayStoppedByRockCompletesTheTargetAtOnceAndTheBeamEndsAtTheStop) {
    // Two open tiles east, rock, then the target beyond it.
    const auto open = openEast(2);
    ASSERT_EQ(open.size(), 2u);
    TileNode* rock = open[1]->leaves[TileNode::EAST];
    ASSERT_NE(rock, nullptr);
    rock->isSolid = true;
    rock->id = 1;
    rock->hitPoints = 5;
    TileNode* beyond = rock->leaves[TileNode::EAST];
    ASSERT_NE(beyond, nullptr);
    beyond->empty();
    beyond->hitPoints = 0;
    Party& t = target();

    // Watched at "attack init": the answer comes there, and the beam is laid there.
    std::size_t segments = 0;
    int answersAtInit = -1;
    player().clip()->addEventListener(
        Player::ATTACK_INIT,
        [&](platform::Event&) {
            segments = player().beamSegments().size();
            answersAtInit = targetDone;
        },
        scope);
    shoot(beyond);
    EXPECT_EQ(answersAtInit, 1);
    EXPECT_EQ(t.shots, 0);
    EXPECT_EQ(targetDone, 1);
    EXPECT_EQ(diverDone, 1);
    // The beam covers n x 64 clip units, the first step at or past the stop less one step.
    const TileNode* own = player().mapNode();
    const double cx = own->pos.x + Main::tileWidth / 2;
    const double cy = own->pos.y + Main::tileHeight / 2;
    const auto half = [](double v) { return static_cast<std::int32_t>(v / 2); };
    const platform::Point stop = game::Game::actorMan->castRay(
        static_cast<std::int32_t>(own->pos.x) + half(Main::tileWidth),
        static_cast<std::int32_t>(own->pos.y) + half(Main::tileHeight),
        static_cast<std::int32_t>(beyond->pos.x) + half(Main::tileWidth),
        static_cast<std::int32_t>(beyond->pos.y) + half(Main::tileHeight));
    ASSERT_EQ(game::Game::actorMan->blockingTile, rock);
    const double length =
        std::hypot(std::trunc(stop.x - cx), std::trunc(stop.y - cy)) / Main::mcScaler;
    const auto n = static_cast<std::size_t>(std::max(0.0, std::ceil(length / 64 - 1)));
    // n / 2 long segments and a short one when n is odd.
    EXPECT_EQ(segments, n / 2 + n % 2);
    EXPECT_GT(n, 1u);
    // Shorter than the beam to the target would be.
    const double full = std::hypot(beyond->pos.x - own->pos.x, 0) / Main::mcScaler;
    EXPECT_LT(n * 64.0, full - 64);

    // With the rock gone the target is hit and answers itself.
    rock->empty();
    rock->hitPoints = 0;
    shoot(beyond);
    EXPECT_EQ(t.shots, 1);
    EXPECT_EQ(targetDone, 2);
    EXPECT_EQ(diverDone, 2);
}

TEST_F(AttackWorld, AShotWithTheDrillInHandWaitsForTheDrillAndAimsWhereTheTargetWas) {
    TileNode* below = player().mapNode()->leaves[TileNode::SOUTH];
    below->hitPoints = 1000;
    player().startMining(below);
    waitUnlocked();
    ASSERT_TRUE(player().isDrillOut());
    Party& t = target();
    const TileNode* own = player().mapNode();
    TileNode left(-1, -1, 1, 0, 0, own->pos.x - Main::tileWidth, own->pos.y);
    TileNode above(-1, -1, 1, 0, 0, own->pos.x, own->pos.y - Main::tileHeight);
    t.originTile = &left;
    player().attack(parties.front(), &above);
    EXPECT_EQ(player().animLoop(), "dive_drill_d_out");
    EXPECT_EQ(player().queuedActionType(), Player::ATTACK_QUEUED);
    EXPECT_EQ(player().queuedActionTile(), &left);
    EXPECT_EQ(player().miningTile(), nullptr);
    // The creature moves on while the drill goes away.
    t.originTile = &above;
    for (int i = 0; i < 200 && diverDone == 0; ++i) {
        ticks(1);
    }
    EXPECT_FALSE(player().isDrillOut());
    EXPECT_EQ(player().dir(), "l");
    EXPECT_EQ(player().weaponAngle(), 360);
    EXPECT_EQ(diverDone, 1);
    EXPECT_EQ(player().queuedActionType(), Player::ATTACK_QUEUED);
}

TEST_F(AttackWorld, ASecondShotTheSameWayFiresWithoutBringingTheWeaponIn) {
    const TileNode* own = player().mapNode();
    TileNode above(-1, -1, 1, 0, 0, own->pos.x, own->pos.y - 2 * Main::tileHeight);
    shoot(&above);
    ASSERT_EQ(diverDone, 1);
    ticks(30);
    const std::string label = player().animLoop();
    const int frame = player().clip()->currentFrame();
    EXPECT_FALSE(player().clip()->isPlaying());
    bool init = false;
    player().clip()->addEventListener(
        Player::ATTACK_INIT, [&init](platform::Event&) { init = true; }, scope);
    shoot(&above);
    EXPECT_TRUE(init);
    EXPECT_EQ(diverDone, 2);
    EXPECT_EQ(player().animLoop(), label);
    EXPECT_EQ(player().clip()->currentFrame(), frame);
    EXPECT_EQ(parties.front()->shots, 2);
}

TEST_F(AttackWorld, ARequestDuringTheLockIsRefused) {
    const TileNode* own = player().mapNode();
    TileNode right(-1, -1, 1, 0, 0, own->pos.x + 2 * Main::tileWidth, own->pos.y);
    target();
    player().attack(parties.front(), &right);
    ASSERT_TRUE(player().isAnimLocked());
    platform::TraceCapture traces;
    player().performIntention(std::make_shared<Intention>(Intention::NONE, nullptr, nullptr));
    EXPECT_TRUE(traces.contains(Player::ANIM_LOCKED));
    EXPECT_EQ(player().animState(), Player::ANIM_SHOOT);
    // The bookkeeping still went on: "none" completed at once.
    EXPECT_EQ(diverDone, 1);
    waitUnlocked();
    EXPECT_EQ(diverDone, 2);
}

TEST_F(AttackWorld, AfterAPauseTheHeldWeaponStaysOnItsStillFrame) {
    const TileNode* own = player().mapNode();
    TileNode right(-1, -1, 1, 0, 0, own->pos.x + 2 * Main::tileWidth, own->pos.y);
    shoot(&right);
    ticks(30);
    const int frame = player().clip()->currentFrame();
    game().pause();
    ticks(3);
    game().resume();
    ticks(30);
    EXPECT_EQ(player().clip()->currentFrame(), frame);
    EXPECT_TRUE(player().isWeaponOut());
}

TEST_F(AttackWorld, TheBeamIsLaidInLongAndShortPiecesUpToTheTarget) {
    // Straight up the open shaft: 0, 124, 248 and 372 clip units at this size.
    ASSERT_EQ(Main::tileWidth / Main::mcScaler, 124);
    struct Case {
        int tilesUp;
        std::vector<double> widths; // 128 a long piece, 64 a short one
    };
    const Case cases[] = {{0, {}}, {1, {64}}, {2, {128, 64}}, {3, {128, 128, 64}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilesUp);
        TileNode* tile = player().mapNode();
        for (int i = 0; i < c.tilesUp; ++i) {
            tile = tile->leaves[TileNode::NORTH];
            ASSERT_FALSE(tile->isSolid);
        }
        std::vector<double> widths;
        std::vector<double> offsets;
        platform::ListenerScope watch;
        player().clip()->addEventListener(
            Player::ATTACK_INIT,
            [&](platform::Event&) {
                auto hold = player().clip()->getChildByNameAs<platform::MovieClip>("WeaponHold");
                auto weapon = hold->getChildByNameAs<platform::MovieClip>("Weapon");
                const double muzzle = weapon->getChildByName("BeamMarker")->x();
                for (const auto& piece : player().beamSegments()) {
                    widths.push_back(std::round(piece->width()));
                    offsets.push_back(piece->x() - muzzle);
                    // Beneath every other part of the weapon.
                    EXPECT_LT(weapon->getChildIndex(piece.get()),
                              static_cast<int>(player().beamSegments().size()));
                }
            },
            watch);
        shoot(tile);
        EXPECT_EQ(widths, c.widths);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            EXPECT_EQ(offsets[i], 128.0 * i);
        }
        EXPECT_TRUE(player().beamSegments().empty());
    }
}

TEST_F(AttackWorld, TheHeldPoseShownAgainAfterASupplyFiresNoSecondShot) {
    const TileNode* own = player().mapNode();
    // Up the open shaft, so the shot reaches the target.
    TileNode above(-1, -1, 1, 0, 0, own->pos.x, own->pos.y - 2 * Main::tileHeight);
    shoot(&above);
    ASSERT_EQ(diverDone, 1);
    ticks(20);
    player().holdSupply();
    ticks(5);
    player().resumeAnimState();
    EXPECT_EQ(player().animState(), Player::ANIM_SHOOT);
    EXPECT_TRUE(player().clip()->getChildByName("WeaponHold"));
    ticks(60);
    EXPECT_EQ(parties.front()->shots, 1);
    EXPECT_EQ(diverDone, 1);
    EXPECT_FALSE(player().isAnimLocked());
    // The next shot the same way still fires.
    shoot(&above);
    EXPECT_EQ(parties.front()->shots, 2);
    EXPECT_EQ(diverDone, 2);
}
