// The diver on its own and in a real dive: the follow point's speed for every scaler, the
// descent onto the seabed, paths and claims, the deferred attack, the end of the dive and pause.
#include "game/turns/DiveWorld.h"

#include <cmath>
#include <numbers>

using namespace turnstest;
using game::Player;
using game::TileNode;
using game::TurnManager;

namespace {

struct ScalerScope {
    int scaler = Main::bitmapScaler;
    int tile = Main::tileWidth;
    ~ScalerScope() {
        Main::bitmapScaler = scaler;
        Main::tileWidth = Main::tileHeight = tile;
    }
};

} // namespace

TEST(PlayerSteps, TheFollowPointMovesAFixedSpeedForEachScaler) {
    const int speeds[] = {3, 6, 10, 13, 16, 20};
    ScalerScope keep;
    for (int scaler = 1; scaler <= 6; ++scaler) {
        SCOPED_TRACE(scaler);
        Main::bitmapScaler = scaler;
        Main::tileWidth = Main::tileHeight = 31 * scaler;
        auto diver = platform::make<Player>(nullptr, "Pants");
        // A step far to the south-east: both axes move at full speed.
        TileNode far(-1, -1, 1, 0, 0, 10.0 * Main::tileWidth, 10.0 * Main::tileHeight);
        diver->performIntention(std::make_shared<Intention>(Intention::MOVE, nullptr, &far));
        ASSERT_EQ(diver->behaviourState(), Player::STATE_MOVING);
        for (int frame = 1; frame <= 3; ++frame) {
            diver->update();
            EXPECT_EQ(diver->followPointX(), frame * speeds[scaler - 1]);
            EXPECT_EQ(diver->followPointY(), frame * speeds[scaler - 1]);
        }
        // The feet ease at least one pixel toward it, with a tilt into the swim.
        EXPECT_GT(diver->worldX(), 0);
        EXPECT_GT(diver->tilt(), 0);
    }
}

TEST(PlayerSteps, AStepEndsOnTheStandingPointAndReportsOnce) {
    auto diver = platform::make<Player>(nullptr, "Pants");
    TileNode tile(-1, -1, 1, 0, 0, Main::tileWidth, 0);
    int completes = 0;
    diver->addEventListener(
        Player::COMPLETE, [&completes](platform::Event&) { ++completes; },
        platform::ListenerOwner::strong());
    diver->performIntention(std::make_shared<Intention>(Intention::MOVE, nullptr, &tile));
    int frames = 0;
    while (diver->behaviourState() == Player::STATE_MOVING && frames < 100) {
        diver->update();
        ++frames;
    }
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(diver->followPointX(), static_cast<int>(Main::tileWidth + Main::tileWidth / 2.0));
    EXPECT_EQ(diver->followPointY(), Main::tileHeight);
    for (int i = 0; i < 100 && !diver->isAtRest(); ++i) {
        diver->update();
    }
    EXPECT_EQ(diver->worldX(), diver->followPointX());
    EXPECT_EQ(diver->worldY(), diver->followPointY());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(diver->currentIntention()->type, Intention::NONE);
}

TEST(PlayerStates, AnUnknownStateIsRefused) {
    auto diver = platform::make<Player>(nullptr, "Pants");
    platform::TraceCapture traces;
    diver->setBehaviourState("Player state flying");
    EXPECT_TRUE(traces.contains("Unknown behaviour state"));
    EXPECT_EQ(diver->behaviourState(), Player::STATE_IDLE);
}

TEST_F(DiveWorld, TheDescentLandsOnTheFirstTileWithASolidSouthNeighbour) {
    TileNode* landed = player().mapNode();
    ASSERT_NE(landed, nullptr);
    ASSERT_NE(landed->leaves[TileNode::SOUTH], nullptr);
    EXPECT_TRUE(landed->leaves[TileNode::SOUTH]->isSolid);
    // Every tile the diver fell through had open water below it.
    for (TileNode* above = landed->leaves[TileNode::NORTH]; above != nullptr;
         above = above->leaves[TileNode::NORTH]) {
        EXPECT_FALSE(above->leaves[TileNode::SOUTH]->isSolid);
    }
    EXPECT_EQ(player().worldY(), static_cast<int>(landed->pos.y + Main::tileHeight));
}

TEST_F(DiveWorld, ADescentOntoALocationTileEntersItTheFrameItLands) {
    TileNode* landed = player().mapNode();
    ASSERT_NE(landed, nullptr);
    ASSERT_NE(landed->leaves[TileNode::NORTH], nullptr);
    TileNode* twoAbove = landed->leaves[TileNode::NORTH]->leaves[TileNode::NORTH];
    ASSERT_NE(twoAbove, nullptr);
    ASSERT_FALSE(twoAbove->isSolid);
    landed->isLocation = true;
    struct Case {
        const char* name;
        TileNode* from;     // the first tile the falling diver finds
        bool overOpenWater; // that tile has open water below it
    };
    const Case cases[] = {{"over open water", twoAbove, true},
                          {"straight onto the floor", landed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, TileNode*>> entered; // tick, the diver's tile then
        platform::ListenerScope scope;
        player().addEventListener(
            Player::ENTER_LOCATION,
            [this, &entered](platform::Event&) { entered.emplace_back(tick, player().mapNode()); },
            scope);
        // Feet half a tile into the first tile: its look-up comes on the first frame.
        player().setDivePos({double(player().worldX()), c.from->pos.y + Main::tileHeight / 2.0});
        ASSERT_EQ(player().behaviourState(), Player::STATE_DIVING);
        int landedAt = 0;
        bool sankFromFirst = false;
        for (int i = 0; i < 200 && landedAt == 0; ++i) {
            ticks(1);
            if (player().behaviourState() == Player::STATE_SINKING && i == 0) {
                sankFromFirst = player().mapNode() == c.from;
            }
            if (player().behaviourState() == Player::STATE_MOVING) {
                landedAt = tick;
            }
        }
        ASSERT_NE(landedAt, 0) << "the diver never landed";
        EXPECT_EQ(sankFromFirst, c.overOpenWater);
        EXPECT_EQ(player().mapNode(), landed);
        ASSERT_FALSE(entered.empty());
        EXPECT_EQ(entered.front(), std::make_pair(landedAt, landed));
        settle();
        EXPECT_EQ(player().mapNode(), landed);
        EXPECT_EQ(player().worldY(), static_cast<int>(landed->pos.y + Main::tileHeight));
        for (const auto& [when, tile] : entered) {
            EXPECT_EQ(tile, landed) << "at tick " << when;
        }
    }
    EXPECT_EQ(turns().turnCount(), 0);
}

// A tap while the diver sinks through open water: the step starts from where the diver is.
// It once started from the first tile of the descent, and the diver shot back up to it.
TEST_F(DiveWorld, ATapDuringTheDescentNeverLiftsTheDiverBackUp) {
    TileNode* landed = player().mapNode();
    ASSERT_NE(landed, nullptr);
    TileNode* oneAbove = landed->leaves[TileNode::NORTH];
    ASSERT_NE(oneAbove, nullptr);
    TileNode* twoAbove = oneAbove->leaves[TileNode::NORTH];
    ASSERT_NE(twoAbove, nullptr);
    ASSERT_FALSE(twoAbove->isSolid);
    player().setDivePos({double(player().worldX()), twoAbove->pos.y + Main::tileHeight / 2.0});
    // Well into the tile below the first one.
    for (int i = 0; i < 200 && player().worldY() < oneAbove->pos.y + Main::tileHeight * 0.75; ++i) {
        ticks(1);
    }
    ASSERT_EQ(player().behaviourState(), Player::STATE_SINKING);
    const int atTap = player().worldY();
    turns().reportUserAction(TurnManager::TAP_NONE, landed);
    int highest = atTap;
    for (int i = 0;
         i < 300 && !(player().behaviourState() == Player::STATE_IDLE && turns().turnCount() > 0);
         ++i) {
        ticks(1);
        highest = std::min(highest, player().worldY());
    }
    EXPECT_GE(highest, atTap) << "the diver rose " << atTap - highest << " pixels";
    settle();
    EXPECT_EQ(player().mapNode(), landed);
    EXPECT_EQ(player().worldY(), static_cast<int>(landed->pos.y + Main::tileHeight));
}

TEST_F(DiveWorld, APathWhoseFirstStepIsSolidClaimsTheDiversOwnTile) {
    TileNode* east = player().mapNode()->leaves[TileNode::EAST];
    ASSERT_NE(east, nullptr);
    east->isSolid = true;
    east->hitPoints = 1;
    east->id = 0;
    turns().reportUserAction(TurnManager::TAP_NONE, east);
    EXPECT_EQ(turns().occupiedList, (std::vector<TileNode*>{player().mapNode()}));
    // One stroke, then the step into the drilled block.
    settle();
    EXPECT_EQ(turns().turnCount(), 2);
    EXPECT_TRUE(player().currPath().empty());
    EXPECT_EQ(player().mapNode(), east);
}

TEST_F(DiveWorld, ANewPathDuringASwimStepStartsWithTheTileBeingSwumTo) {
    const auto east = openEast(3);
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    ASSERT_EQ(player().behaviourState(), Player::STATE_MOVING);
    // Held: the last step of a one-step path is still the path.
    turns().reportUserAction(TurnManager::TAP_NONE, east[2]);
    ASSERT_FALSE(player().currPath().empty());
    EXPECT_EQ(player().currPath().front(), east[0]);
    EXPECT_EQ(player().currPath().back(), east[2]);
    settle();
    EXPECT_EQ(player().mapNode(), east[2]);
    // The step in hand plus two more.
    EXPECT_EQ(turns().turnCount(), 3);
}

TEST_F(DiveWorld, ATapOnTheDiversOwnTileMakesNoPathAndNoTurn) {
    platform::TraceCapture traces;
    turns().reportUserAction(TurnManager::TAP_NONE, player().mapNode());
    EXPECT_TRUE(traces.contains("No valid path found!"));
    EXPECT_FALSE(turns().isProcessingTurn());
    EXPECT_EQ(turns().turnCount(), 0);
}

TEST_F(DiveWorld, AnAttackTurnEndingBeforeTheFeetRestFiresOnce) {
    const auto east = openEast(1);
    Party& target = party("t");
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    // The step has arrived; the feet still ease after the follow point.
    for (int i = 0; i < 60 && turns().isProcessingTurn(); ++i) {
        ticks(1);
    }
    ASSERT_FALSE(player().isAtRest());
    game::Game::actorMan->targetActor = parties[0];
    platform::TraceCapture traces;
    turns().reportUserAction(TurnManager::TAP_ATTACKED, target.originTile);
    settle();
    ticks(10);
    EXPECT_EQ(target.shots, 1);
    EXPECT_EQ(turns().turnCount(), 2);
    // The shot's end started the party's own action, which ended the turn: one end only.
    EXPECT_FALSE(traces.contains(TurnManager::NOT_PROCESSING));
}

TEST_F(DiveWorld, AnAttackRefusedDuringASwimStepRunsOnceTheFeetRest) {
    const auto east = openEast(2);
    Party& target = party("t");
    turns().reportUserAction(TurnManager::TAP_NONE, east[1]);
    ASSERT_TRUE(turns().isProcessingTurn());
    game::Game::actorMan->targetActor = parties[0];
    game::Game::actorMan->targetActorNode = target.originTile;
    turns().reportUserAction(TurnManager::TAP_ATTACKED, target.originTile);
    EXPECT_EQ(target.shots, 0);
    settle();
    // The step ended the path; at rest the shot was taken, once.
    EXPECT_EQ(player().mapNode(), east[0]);
    EXPECT_EQ(target.shots, 1);
    EXPECT_EQ(turns().turnCount(), 2);
}

TEST_F(DiveWorld, AShotWaitingOnAStepAimsOneTileTowardWhereTheCreatureWent) {
    using T = TileNode;
    auto go = [](TileNode* t, std::initializer_list<int> dirs) {
        for (int d : dirs) {
            t = t != nullptr ? t->leaves[d] : nullptr;
        }
        return t;
    };
    TileNode* home = player().mapNode();
    openEast(2);
    TileNode* west = home->leaves[T::WEST];
    ASSERT_NE(west, nullptr);
    west->empty();
    west->hitPoints = 0;
    // Where the creature stood when it was tapped, with tiles all round it.
    TileNode* tapped = go(home, {T::EAST, T::EAST, T::EAST, T::EAST, T::NORTH});
    ASSERT_NE(tapped, nullptr);
    struct Case {
        const char* moved;
        std::vector<int> to;   // from the tapped tile to where it went
        std::vector<int> shot; // from the tapped tile to where the shot is aimed
    };
    const Case cases[] = {
        {"stayed", {}, {}},
        {"two east", {T::EAST, T::EAST}, {T::EAST}},
        {"west and south", {T::WEST, T::SOUTH}, {T::WEST, T::SOUTH}},
        {"two north and one east", {T::NORTH, T::NORTH, T::EAST}, {T::EAST, T::NORTH}},
    };
    Party& target = party("t");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.moved);
        TileNode* wentTo = tapped;
        for (int d : c.to) {
            wentTo = go(wentTo, {d});
        }
        TileNode* aimed = tapped;
        for (int d : c.shot) {
            aimed = go(aimed, {d});
        }
        ASSERT_TRUE(wentTo != nullptr && aimed != nullptr);
        // A step east and a step back by turns, each a path of two dropped after one step.
        target.originTile = tapped;
        turns().reportUserAction(TurnManager::TAP_NONE,
                                 i % 2 == 0 ? go(home, {T::EAST, T::EAST}) : west);
        ASSERT_TRUE(turns().isProcessingTurn());
        game::Game::actorMan->targetActor = parties[0];
        game::Game::actorMan->targetActorNode = tapped;
        turns().reportUserAction(TurnManager::TAP_ATTACKED, tapped);
        ASSERT_EQ(player().currentIntention()->type, Intention::ATTACK);
        target.originTile = wentTo;
        settle();
        // The aim, in whole degrees: 180 to the right, 90 above.
        auto aimAt = [this](const TileNode* t) {
            const TileNode* own = player().mapNode();
            return static_cast<std::int32_t>(
                std::atan2(t->pos.y - own->pos.y, t->pos.x - own->pos.x) * 180 / std::numbers::pi +
                180);
        };
        if (aimed != tapped) {
            ASSERT_NE(aimAt(aimed), aimAt(tapped)) << "the aim tells the two tiles apart";
        }
        EXPECT_EQ(player().weaponAngle(), aimAt(aimed));
    }
}

TEST_F(DiveWorld, AfterTheDiveEndsOnlyActorTapsAreTakenEachAtOnce) {
    const auto east = openEast(1);
    auto chest = std::make_shared<Party>("chest", log);
    game().endDive();
    EXPECT_EQ(player().behaviourState(), Player::STATE_EXIT);
    EXPECT_FALSE(player().setUserIntention(std::make_shared<Intention>(
        Intention::PATH, nullptr, east[0], std::weak_ptr<game::Actor>(), true)));
    game::Game::actorMan->targetActor = chest;
    turns().reportUserAction(TurnManager::TAP_TAPPED, nullptr);
    EXPECT_EQ(chest->taps, 1);
    EXPECT_FALSE(turns().isProcessingTurn());
    EXPECT_EQ(count("diver done"), 1u);
}

TEST_F(DiveWorld, WhilePausedNothingMoves) {
    const auto east = openEast(1);
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    ticks(2);
    game().pause();
    const int fx = player().followPointX();
    const int x = player().worldX();
    EXPECT_FALSE(player().update());
    ticks(5);
    EXPECT_EQ(player().followPointX(), fx);
    EXPECT_EQ(player().worldX(), x);
    game().resume();
    settle();
    EXPECT_EQ(player().mapNode(), east[0]);
}
