// The turn engine over a real dive: the order in which the parties act, the end of a turn and
// its cost, chaining, taps during a turn, and parties taken off while a turn waits for them.
#include "game/turns/DiveWorld.h"
#include "utils/PlayerStats.h"

using namespace turnstest;
using game::TurnManager;

TEST_F(DiveWorld, ATapOnOpenWaterWithNoActorsIsOneTurnOneCompleteOneAir) {
    const auto east = openEast(1);
    ASSERT_EQ(east.size(), 1u);
    // Air and turns are read beforehand and compared as differences, while the dive duration below
    // is compared with a plain 1, so the test relies on the statistics standing at zero when it
    // begins.
    const std::int32_t before = air();
    const std::int64_t turnsBefore = turns().turnCount();
    tapTile(east[0]);
    settle();
    EXPECT_EQ(count("diver done"), 1u);
    EXPECT_EQ(turns().turnCount(), turnsBefore + 1);
    EXPECT_EQ(air(), before - 1);
    EXPECT_EQ(player().mapNode(), east[0]);
    EXPECT_EQ(Main::playerStats->diveDuration(), 1);
}

TEST_F(DiveWorld, AnActorCompletingNoneInsideItsCallIsStartedOnce) {
    const auto east = openEast(1);
    // This party reports its end from within the call that starts it, so the completion arrives
    // while the engine is still inside that call. A second start or a second post-turn call would
    // show up in the counts below.
    Party& p = party("p");
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    settle();
    EXPECT_EQ(p.started, 1);
    EXPECT_EQ(p.postTurns, 1);
    EXPECT_FALSE(turns().isProcessingTurn());
}

TEST_F(DiveWorld, ActorsAttackOneAtATimeThenEveryMoveTogether) {
    const auto east = openEast(1);
    // Finish::Later keeps an attack open until the test calls done(), so the engine can be
    // inspected between two attacks. No ticks run in between: each done() must start what comes
    // next before it returns.
    Party& c1 = party("c1", Intention::ATTACK, Finish::Later);
    Party& c2 = party("c2", Intention::ATTACK, Finish::Later);
    Party& mover = party("m", Intention::MOVE);
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    EXPECT_EQ(log, (std::vector<std::string>{"c1 attack"}));
    // The tap is already accepted, but the diver's step counts as a move and is held back until
    // both attacks are over.
    EXPECT_EQ(player().behaviourState(), game::Player::STATE_IDLE);
    c1.done();
    EXPECT_EQ(log.back(), "c2 attack");
    EXPECT_EQ(mover.started, 0);
    EXPECT_EQ(player().behaviourState(), game::Player::STATE_IDLE);
    c2.done();
    // The diver's step and the mover start together.
    EXPECT_EQ(player().behaviourState(), game::Player::STATE_MOVING);
    EXPECT_EQ(mover.started, 1);
    settle();
    EXPECT_EQ(count("diver done"), 1u);
    EXPECT_FALSE(turns().isProcessingTurn());
}

TEST_F(DiveWorld, TheDiversShotAndItsAnswerComeBeforeTheTargetsOwnAttack) {
    Party& target = party("t", Intention::ATTACK, Finish::Later);
    // Two things are held open separately: the target's answer to the shot, released by
    // answered(), and its own attack, released by done().
    target.answer = Finish::Later;
    Party& mover = party("m", Intention::MOVE);
    // The tap carries a tile and no actor, so the target is set on the actor manager first.
    // parties[0] is the target, the first party made here.
    game::Game::actorMan->targetActor = parties[0];
    game::Game::actorMan->targetActorNode = target.originTile;
    const std::int32_t before = air();
    turns().reportUserAction(TurnManager::TAP_ATTACKED, target.originTile);
    // The shot flies and the weapon's clip ends the diver's part.
    for (int i = 0; i < 200 && count("diver done") == 0; ++i) {
        ticks(1);
    }
    // The diver's part is over, but the target's attack is not in the log yet: the turn still
    // waits for the answer.
    EXPECT_EQ(log, (std::vector<std::string>{"t shot", "diver done"}));
    EXPECT_EQ(turns().waitingAttackResponse(), &target);
    target.answered();
    EXPECT_EQ(log.back(), "t attack");
    EXPECT_EQ(mover.started, 0);
    target.done();
    // The mover finishes inside its own call and the diver has no step to swim, so the turn is
    // over as soon as done() returns.
    EXPECT_EQ(mover.started, 1);
    EXPECT_FALSE(turns().isProcessingTurn());
    // Shot, answer, attack and move together cost one air, because they share one turn.
    EXPECT_EQ(air(), before - 1);
    // The shot is not fired again when the feet come to rest.
    settle();
    EXPECT_EQ(target.shots, 1);
    EXPECT_EQ(player().currentIntention()->type, Intention::NONE);
}

TEST_F(DiveWorld, AChestTappedDuringASwimStepIsTappedOnceAtOnceAndTheDiverStopsAfterTheStep) {
    const auto east = openEast(3);
    ASSERT_EQ(east.size(), 3u);
    platform::TraceCapture traces;
    // The creature holds the turn open so that the tap surely falls inside it. The chest is built
    // directly and not through party(), so it is no party to the turn.
    Party& creature = party("c", Intention::MOVE, Finish::Later);
    auto chest = std::make_shared<Party>("chest", log);
    turns().reportUserAction(TurnManager::TAP_NONE, east[2]);
    ASSERT_TRUE(turns().isProcessingTurn());
    const std::int32_t before = air();
    game::Game::actorMan->targetActor = chest;
    turns().reportUserAction(TurnManager::TAP_TAPPED, nullptr);
    EXPECT_EQ(chest->taps, 1);
    EXPECT_EQ(air(), before - 1);
    EXPECT_TRUE(traces.contains("Turn already in progress:"));
    EXPECT_TRUE(traces.contains("  Intention: move, status pending, , "));
    creature.done();
    settle();
    // One step, then the path was given up for the tap.
    EXPECT_EQ(player().mapNode(), east[0]);
    EXPECT_EQ(turns().turnCount(), 1);
    EXPECT_EQ(chest->taps, 1);
    // The tap costs one air at once and the end of the turn costs another, yet only one turn is
    // counted: from 20 air, 19 after the tap and 18 after the step.
    EXPECT_EQ(air(), before - 2);
    EXPECT_TRUE(player().currPath().empty());
}

TEST_F(DiveWorld, APathTappedDuringAnAttackTurnIsWalkedAfterIt) {
    const auto east = openEast(2);
    Party& target = party("t");
    target.answer = Finish::Later;
    game::Game::actorMan->targetActor = parties[0];
    turns().reportUserAction(TurnManager::TAP_ATTACKED, target.originTile);
    ASSERT_TRUE(turns().isProcessingTurn());
    turns().reportUserAction(TurnManager::TAP_NONE, east[1]);
    target.answered();
    settle();
    EXPECT_EQ(player().mapNode(), east[1]);
    // The attack is the first turn and the two steps are the second and third, so the path tapped
    // meanwhile was kept whole.
    EXPECT_EQ(turns().turnCount(), 3);
}

TEST_F(DiveWorld, ThreeOpenStepsAreThreeTurnsAndNoFourth) {
    const auto east = openEast(3);
    const std::int32_t before = air();
    party("p");
    turns().reportUserAction(TurnManager::TAP_NONE, east[2]);
    // Both conditions are needed: a turn can end while the feet are still easing after the follow
    // point.
    for (int i = 0; i < 200 && (turns().isProcessingTurn() || !player().isAtRest()); ++i) {
        ticks(1);
    }
    EXPECT_EQ(turns().turnCount(), 3);
    EXPECT_EQ(air(), before - 3);
    EXPECT_EQ(Main::playerStats->diveDuration(), 3);
    EXPECT_EQ(player().mapNode(), east[2]);
    EXPECT_EQ(parties[0]->started, 3);
    // Idle ticks give a wrongly chained fourth turn time to appear before the count is checked
    // again.
    ticks(30);
    EXPECT_EQ(turns().turnCount(), 3);
}

TEST_F(DiveWorld, ATurnThatEmptiesTheAirChainsNone) {
    const auto east = openEast(3);
    // With one air left, the first of three steps uses it up. The dive ends there and the other
    // two steps are dropped, leaving the count at 1.
    Main::hudMan->setCurrAir(1);
    turns().reportUserAction(TurnManager::TAP_NONE, east[2]);
    ticks(20);
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_EQ(turns().turnCount(), 1);
    EXPECT_TRUE(game().isDiveComplete());
    EXPECT_EQ(player().behaviourState(), game::Player::STATE_EXIT);
    EXPECT_TRUE(player().currPath().empty());
}

TEST_F(DiveWorld, PartiesTakenOffWhileTheTurnWaitsForThemAreNotWaitedFor) {
    struct Case {
        const char* name;
        bool awaitedTarget; // removed before it answers the shot, else the last pending party
    };
    for (const Case& c : {Case{"awaited target", true}, Case{"last pending", false}}) {
        SCOPED_TRACE(c.name);
        const std::int64_t turnsBefore = turns().turnCount();
        const std::int32_t before = air();
        Party& other = party("o", Intention::MOVE);
        Party& gone = party("g", Intention::MOVE, Finish::Never);
        gone.answer = Finish::Never;
        if (c.awaitedTarget) {
            // The newest party is the one to shoot, as the other was made just before it.
            game::Game::actorMan->targetActor = parties.back();
            turns().reportUserAction(TurnManager::TAP_ATTACKED, gone.originTile);
            EXPECT_EQ(turns().waitingAttackResponse(), &gone);
        } else {
            const auto east = openEast(1);
            turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
            // The turn cannot end while this party is registered, so the wait has to be a limited
            // one.
            settle(60);
            EXPECT_EQ(other.started, 1);
        }
        ASSERT_TRUE(turns().isProcessingTurn());
        // The removed party will never report, so its removal alone has to let the turn go on to
        // its end.
        turns().unregisterActor(&gone);
        settle();
        EXPECT_FALSE(turns().isProcessingTurn());
        EXPECT_EQ(turns().waitingAttackResponse(), nullptr);
        EXPECT_EQ(turns().turnCount(), turnsBefore + 1);
        EXPECT_EQ(air(), before - 1);
        // The next tap works.
        const auto next = openEast(1);
        turns().reportUserAction(TurnManager::TAP_NONE, next[0]);
        settle();
        EXPECT_EQ(turns().turnCount(), turnsBefore + 2);
        // Both parties of this round are now off the engine, so the next case starts without them.
        turns().unregisterActor(&other);
    }
}

TEST_F(DiveWorld, AnActorTakenOffBeforeItsIntentionStartsIsDropped) {
    const auto east = openEast(1);
    Party& attacker = party("a", Intention::ATTACK, Finish::Later);
    // Had this party been started, it would never finish, so the turn ending below also proves
    // that it was dropped.
    Party& waiting = party("w", Intention::MOVE, Finish::Never);
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    turns().unregisterActor(&waiting);
    EXPECT_EQ(turns().actorIntentionList().size(), 1u);
    attacker.done();
    settle();
    EXPECT_EQ(waiting.started, 0);
    EXPECT_FALSE(turns().isProcessingTurn());
}

TEST_F(DiveWorld, EveryTurnWritesItsStateLine) {
    const auto east = openEast(2);
    platform::TraceCapture traces;
    turns().reportUserAction(TurnManager::TAP_NONE, east[1]);
    settle();
    // The space after the number keeps 1 from matching 10 or 11. The shorter text below counts the
    // lines of all turns, so an extra turn would be noticed.
    EXPECT_EQ(traces.count("Turn state 1 "), 1u);
    EXPECT_EQ(traces.count("Turn state 2 "), 1u);
    EXPECT_EQ(traces.count("Turn state "), 2u);
}

TEST(TurnManagerIntentionText, NamesTypeStatusSourceTargetsAndTheDiverFlag) {
    Intention none;
    EXPECT_EQ(none.toString(), "Intention: none, status queried, , null, null, false");
    game::TileNode tile(-1, -1, 1, 0, 0, 62, 93);
    Intention move(Intention::MOVE, nullptr, &tile, {}, true);
    move.status = Intention::STATUS_PENDING;
    // The expected text takes the tile's part from the tile itself, so this test does not depend
    // on how a tile is written. The empty field after the status is the missing source.
    EXPECT_EQ(move.toString(),
              "Intention: move, status pending, , " + tile.toString() + ", null, true");
}
