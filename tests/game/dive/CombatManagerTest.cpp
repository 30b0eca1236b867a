// The dive's combat rules over the real hub's inventory, statistics and gun table, with the
// d20s and damage dice scripted on the gameplay draws.
#include "game/dive/CombatManager.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/Player.h"
#include "platform/trace/Trace.h"
#include "support/DiveHarness.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

using game::CombatEvent;
using game::CombatManager;
using utils::PlayerStats;

namespace {

// The draw that makes a die of `sides` show `face`.
double face(int value, int sides) {
    // The midpoint of the face's band keeps rounding at the edges from changing the result: a 4 on
    // a six-sided die is 3.5 / 6 = 0.583, and the band for 4 runs from 0.5 to 0.667.
    return (value - 0.5) / sides;
}

// Draws are consumed in the order they are chained, so a script must follow the order of the
// rules: attack d20, damage dice, confirming d20, then the second set of damage dice. A wrong
// order gives a die a draw meant for other sides.
struct Rolls {
    std::vector<double> draws;
    Rolls& d20(int value) {
        draws.push_back(face(value, 20));
        return *this;
    }
    Rolls& die(int value, int sides) {
        draws.push_back(face(value, sides));
        return *this;
    }
};

// Both script() and reported() walk this list, so a counter left out of it could move without a
// test noticing.
const std::vector<PlayerStats::Counter> ATTACK_COUNTERS = {
    PlayerStats::PLAYER_NORMAL_HITS,   PlayerStats::CREATURE_NORMAL_HITS,
    PlayerStats::PLAYER_CRITICAL_HITS, PlayerStats::CREATURE_CRITICAL_HITS,
    PlayerStats::PLAYER_MISSES,        PlayerStats::CREATURE_MISSES,
};

// A check runs in three steps: script() loads the draws and takes a snapshot, one call is made on
// the combat service, and expectOutcome() compares the event, the return value, the flags and the
// counters. Skipping script() between two calls leaves the first event in the list and breaks the
// one-event check.
struct CombatTest : divetest::DiveHarness {
    std::shared_ptr<game::Player> diver;
    std::unique_ptr<CombatManager> combat;
    // Copies of the events sent since the last script() call, kept by value so they can be read
    // after the dispatch has ended.
    std::vector<CombatEvent> events;
    // The dive's counters keep adding up across the several attacks of one test, so reported()
    // works on differences from this snapshot.
    std::map<PlayerStats::Counter, std::int32_t> countsBefore;

    void SetUp() override {
        DiveHarness::SetUp();
        startHub();
        // Tests start with the level 1 gun. Those needing another one call diverWithGun() again,
        // which replaces both the diver and the service.
        diverWithGun(1);
    }

    void TearDown() override {
        // Draws left by a failed test would otherwise be handed to the next one, since the random
        // source outlives the fixture.
        platform::random().gameplay().clearScript();
        // The service was built on a raw pointer to the diver, so it goes before the diver does.
        combat.reset();
        diver.reset();
        DiveHarness::TearDown();
    }

    // A diver with that gun level, and a combat service that reads the suit worn now.
    void diverWithGun(int gunLevel) {
        diver = platform::make<game::Player>(nullptr, "Pants", 1, 1, gunLevel, false);
        rebuildCombat();
    }

    // Listeners belong to one service, so a new one needs all four attached again. The static_cast
    // relies on these four types being sent as CombatEvent objects.
    void rebuildCombat() {
        combat = std::make_unique<CombatManager>(diver.get());
        for (const std::string* type :
             {&CombatManager::PLAYER_RECEIVED_DAMAGE, &CombatManager::PLAYER_MISSES,
              &CombatManager::CREATURE_RECEIVED_DAMAGE, &CombatManager::CREATURE_MISSES}) {
            combat->addEventListener(
                *type,
                [this](platform::Event& e) { events.push_back(*static_cast<CombatEvent*>(&e)); },
                platform::ListenerOwner::strong());
        }
    }

    // Only the behaviour differs between the actors made here; the other definition values are
    // fillers shared by all of them.
    static std::shared_ptr<game::Actor> actorOf(const std::string& behaviour) {
        auto actor = std::make_shared<game::Actor>();
        actor->actorDef = std::make_shared<game::ActorDef>(
            0, 0, 0, "thing", "", "", behaviour, "", 1, nullptr, "Midground", 0, false, false);
        return actor;
    }

    // Call this right before the attack under test. It drops unused draws and old events and takes
    // the counter snapshot, so whatever is seen afterwards comes from that attack alone.
    void script(const Rolls& rolls) {
        platform::random().gameplay().clearScript();
        platform::random().gameplay().script(rolls.draws);
        events.clear();
        for (PlayerStats::Counter c : ATTACK_COUNTERS) {
            countsBefore[c] = Main::playerStats->thisDive(c);
        }
    }

    // The one counter the attack raised, or none; fails when more than one moved.
    std::optional<PlayerStats::Counter> reported() const {
        std::optional<PlayerStats::Counter> moved;
        int total = 0;
        for (PlayerStats::Counter c : ATTACK_COUNTERS) {
            // The at() lookup throws if script() has not run yet, so a forgotten snapshot shows up
            // instead of counting from zero.
            const std::int32_t delta = Main::playerStats->thisDive(c) - countsBefore.at(c);
            EXPECT_GE(delta, 0);
            total += delta;
            if (delta > 0) {
                moved = c;
            }
        }
        EXPECT_LE(total, 1) << "more than one statistics report for one attack";
        return moved;
    }

    // The service has to be rebuilt after the suit changes, because it takes the suit's bonuses
    // when it is made. The ASSERT lines leave only this helper: after a failed purchase the
    // calling test goes on with the old suit.
    void wear(const std::string& suit) {
        Main::inventory->addCoins(100000, false);
        ASSERT_TRUE(Main::inventory->buySuit(suit));
        ASSERT_TRUE(Main::inventory->equipSuit(suit));
        rebuildCombat();
    }

    // Unlike wear(), this does not rebuild the service. The Minesweeper checks below rely on a
    // ship's perk taking effect in a service that already exists.
    void sail(const std::string& ship) {
        Main::inventory->addCoins(100000, false);
        ASSERT_TRUE(Main::inventory->buyShip(ship));
        ASSERT_TRUE(Main::inventory->equipShip(ship));
    }

    // Every scripted draw was used, and no more were asked for the rolls.
    void expectAllDrawsUsed() const { EXPECT_EQ(platform::random().gameplay().scriptedLeft(), 0u); }
};

// What one call should produce. The damage is compared with both the event and the returned value,
// the critical flag with both the event and the service, and the miss flag with the service alone.
// An empty report means that none of the attack counters moved.
struct Outcome {
    std::string type;
    std::int32_t damage;
    bool critical;
    bool miss;
    std::optional<PlayerStats::Counter> report;
};

// Callers often make the attack inside the argument list. That works because the fixture and the
// service are passed by reference and read only in the body, after the attack has finished.
void expectOutcome(const CombatTest& t, const CombatManager& combat, std::int32_t returned,
                   const Outcome& want, const std::string& name) {
    SCOPED_TRACE(name);
    // This must be a fatal check: the lines below read events[0], which does not exist when
    // nothing was sent.
    ASSERT_EQ(t.events.size(), 1u) << "one event per call";
    EXPECT_EQ(t.events[0].type(), want.type);
    EXPECT_EQ(t.events[0].damageDealt, want.damage);
    EXPECT_EQ(returned, want.damage);
    EXPECT_EQ(t.events[0].isCritical, want.critical);
    EXPECT_EQ(combat.isCritical(), want.critical);
    EXPECT_EQ(combat.isMiss(), want.miss);
    EXPECT_EQ(t.reported(), want.report);
    t.expectAllDrawsUsed();
}

} // namespace

TEST_F(CombatTest, DiceTextsSumTheirRollsAndAFaultyTextRollsNothingWithATrace) {
    struct Case {
        std::string text;
        std::vector<double> draws;
        std::int32_t want;
        bool traced;
    };
    // The number of draws listed is also part of the expectation. "2dx" still rolls twice, and
    // each roll without readable sides counts 1, giving 2 plus a trace. "d6" has no count, so it
    // takes no draw and gives 0. An upper-case D works like the lower-case one.
    const std::vector<Case> cases = {
        {"2d6", {0, 0}, 2, false},
        {"2d6", {0.99999, 0.99999}, 12, false},
        {"1D8", {0}, 1, false},
        {"1D8", {0.99999}, 8, false},
        {"3d4", {face(2, 4), face(3, 4), face(4, 4)}, 9, false},
        // A text without sides gives its count: each roll of no sides is 1.
        {"3", {0.7, 0.2, 0.9}, 3, false},
        // A second "d" and what follows it are not read.
        {"2d6d100", {face(6, 6), face(1, 6)}, 7, false},
        {"d6", {}, 0, true},
        {"", {}, 0, true},
        {"lots", {}, 0, true},
        {"2dx", {0.5, 0.5}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        platform::random().gameplay().clearScript();
        platform::random().gameplay().script(c.draws);
        // Made anew for each case, so a trace from an earlier faulty text cannot satisfy a later
        // one.
        platform::TraceCapture traces;
        EXPECT_EQ(combat->diceRoll(c.text), c.want);
        // The closing quote is part of the search, so the trace has to quote the text up to its
        // end. For the empty text only the quote itself is looked for.
        EXPECT_EQ(traces.contains(c.text + "\""), c.traced);
        expectAllDrawsUsed();
    }
}

TEST_F(CombatTest, UnscriptedDiceStayInsideTheirRangeAndReachBothEnds) {
    struct Case {
        std::string text;
        std::int32_t low;
        std::int32_t high;
    };
    for (const Case& c : {Case{"2d6", 2, 12}, Case{"1D8", 1, 8}, Case{"1d20", 1, 20}}) {
        SCOPED_TRACE(c.text);
        // Both trackers start at the opposite end, so the final checks pass only if the extremes
        // were really rolled.
        std::int32_t seenLow = c.high;
        std::int32_t seenHigh = c.low;
        // The rarest result here is an end of 2d6, with a chance of 1 in 36. Over 3000 rolls it is
        // expected about 83 times, so missing it by chance is practically impossible.
        for (int i = 0; i < 3000; ++i) {
            const std::int32_t roll = combat->diceRoll(c.text);
            ASSERT_GE(roll, c.low);
            ASSERT_LE(roll, c.high);
            seenLow = std::min(seenLow, roll);
            seenHigh = std::max(seenHigh, roll);
        }
        EXPECT_EQ(seenLow, c.low);
        EXPECT_EQ(seenHigh, c.high);
    }
    // A die without sides shows 1, the same rule that makes the text "3" worth 3.
    EXPECT_EQ(combat->dieRoll(0), 1);
}

TEST_F(CombatTest, ACreaturesAttackMissesHitsOrDealsNothingByItsRoll) {
    auto crab = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    struct Case {
        std::string name;
        bool defenceBuff;
        std::int32_t baseAttack;
        std::int32_t strength;
        Rolls rolls;
        Outcome want;
    };
    // The d20 plus base attack plus strength must be greater than the defence, 10 normally and 20
    // when buffed: 8 + 1 + 1 = 10 fails, 9 + 1 + 1 = 11 hits for 4 + 1 = 5. A natural 20 hits
    // regardless, but its confirming roll must beat the defence too: 19 does not beat 20, while 15
    // + 4 + 2 = 21 does and adds a second blow, (3 + 2) + (5 + 2) = 12. An unconfirmed 20 deals
    // one blow and raises no counter.
    const std::vector<Case> cases = {
        {"a natural 1 misses whatever the attack",
         false,
         50,
         5,
         Rolls().d20(1),
         {CombatManager::CREATURE_MISSES, 0, false, true, PlayerStats::CREATURE_MISSES}},
        {"a roll short of the defence deals 0",
         false,
         2,
         1,
         Rolls().d20(5),
         {CombatManager::PLAYER_RECEIVED_DAMAGE, 0, false, false, std::nullopt}},
        {"meeting the defence exactly is no hit",
         false,
         1,
         1,
         Rolls().d20(8),
         {CombatManager::PLAYER_RECEIVED_DAMAGE, 0, false, false, std::nullopt}},
        {"beating the defence hits for the dice and strength",
         false,
         1,
         1,
         Rolls().d20(9).die(4, 6),
         {CombatManager::PLAYER_RECEIVED_DAMAGE, 5, false, false,
          PlayerStats::CREATURE_NORMAL_HITS}},
        {"a natural 20 hits a buffed defence, unconfirmed",
         true,
         0,
         0,
         Rolls().d20(20).die(3, 6).d20(19),
         {CombatManager::PLAYER_RECEIVED_DAMAGE, 3, false, false, std::nullopt}},
        {"a natural 20 confirmed above the defence is critical",
         true,
         4,
         2,
         Rolls().d20(20).die(3, 6).d20(15).die(5, 6),
         {CombatManager::PLAYER_RECEIVED_DAMAGE, 12, true, false,
          PlayerStats::CREATURE_CRITICAL_HITS}},
        {"a confirming 1 never confirms",
         false,
         40,
         0,
         Rolls().d20(20).die(6, 6).d20(1),
         {CombatManager::PLAYER_RECEIVED_DAMAGE, 6, false, false, std::nullopt}},
    };
    for (const Case& c : cases) {
        // One diver serves all the cases, so the flag is set each time and not only when a case
        // wants the buff.
        diver->isDefBuff = c.defenceBuff;
        script(c.rolls);
        const std::int32_t dealt = combat->attackPlayer(crab, c.baseAttack, c.strength, "1d6");
        expectOutcome(*this, *combat, dealt, c.want, c.name);
        EXPECT_EQ(events[0].creatureRef.lock(), crab);
        EXPECT_EQ(events[0].isDefBuff, c.defenceBuff);
    }
}

TEST_F(CombatTest, TheDiversShotMissesOnlyOnANaturalOneAndGrazesForOne) {
    auto fish = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    struct Case {
        std::string name;
        int gunLevel; // level 1: 1d4, strength 0; level 4: 2d6, strength 3
        std::int32_t defence;
        Rolls rolls;
        Outcome want;
    };
    // A failed shot still deals 1, where a creature's failed attack deals 0. A threat hits even
    // against a defence of 50, then needs a confirming roll. With strength 3 the unconfirmed blow
    // is 2 + 3 + 3 = 8; the confirmed one adds 6 + 6 + 3 = 15 for 23. Grazes and unconfirmed
    // threats raise no counter.
    const std::vector<Case> cases = {
        {"a natural 1 misses",
         1,
         0,
         Rolls().d20(1),
         {CombatManager::PLAYER_MISSES, 0, false, true, PlayerStats::PLAYER_MISSES}},
        {"a failed roll grazes for 1",
         1,
         30,
         Rolls().d20(10),
         {CombatManager::CREATURE_RECEIVED_DAMAGE, 1, false, false, std::nullopt}},
        {"beating the defence hits",
         1,
         5,
         Rolls().d20(10).die(3, 4),
         {CombatManager::CREATURE_RECEIVED_DAMAGE, 3, false, false,
          PlayerStats::PLAYER_NORMAL_HITS}},
        {"strength 3 does not threaten on 16",
         4,
         50,
         Rolls().d20(16),
         {CombatManager::CREATURE_RECEIVED_DAMAGE, 1, false, false, std::nullopt}},
        {"strength 3 threatens on 17; unconfirmed it is one roll",
         4,
         50,
         Rolls().d20(17).die(2, 6).die(3, 6).d20(10),
         {CombatManager::CREATURE_RECEIVED_DAMAGE, 8, false, false, std::nullopt}},
        {"a confirmed threat adds a second roll",
         4,
         10,
         Rolls().d20(17).die(2, 6).die(3, 6).d20(10).die(6, 6).die(6, 6),
         {CombatManager::CREATURE_RECEIVED_DAMAGE, 23, true, false,
          PlayerStats::PLAYER_CRITICAL_HITS}},
    };
    for (const Case& c : cases) {
        // The gun level is fixed when the diver is made, so each case needs a new diver and
        // service.
        diverWithGun(c.gunLevel);
        script(c.rolls);
        const std::int32_t dealt = combat->attackCreature(fish, c.defence);
        expectOutcome(*this, *combat, dealt, c.want, c.name);
        EXPECT_EQ(events[0].creatureRef.lock(), fish);
    }
}

TEST_F(CombatTest, AlwaysCriticalConfirmsEveryRollButANaturalOne) {
    sail("Gunboat");
    auto fish = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    diverWithGun(4);

    script(Rolls().d20(1));
    expectOutcome(*this, *combat, combat->attackCreature(fish, 100),
                  {CombatManager::PLAYER_MISSES, 0, false, true, PlayerStats::PLAYER_MISSES},
                  "a natural 1 still misses");

    // Far below the defence, and a confirming 1: two damage rolls plus twice the strength.
    script(Rolls().d20(2).die(1, 6).die(1, 6).d20(1).die(2, 6).die(2, 6));
    // The sum is (1 + 1 + 3) + (2 + 2 + 3) = 12. The confirming d20 is still drawn although its 1
    // is ignored, so it has to stay in the script.
    expectOutcome(*this, *combat, combat->attackCreature(fish, 100),
                  {CombatManager::CREATURE_RECEIVED_DAMAGE, 12, true, false,
                   PlayerStats::PLAYER_CRITICAL_HITS},
                  "a 2 is a confirmed critical");
}

TEST_F(CombatTest, TheAttackBuffArmsTheShotAndEveryEventCarriesTheBuffs) {
    auto fish = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    diverWithGun(2); // 1d6 and 1 normally, 2d6 and 3 buffed
    // Set after the diver was made: strength, base attack and damage dice follow the flag whenever
    // they are asked for.
    diver->isAttBuff = true;
    EXPECT_EQ(diver->strength(), 3);
    EXPECT_EQ(diver->baseAttack(), 5);
    EXPECT_EQ(diver->damageClass(), "2d6");
    EXPECT_EQ(diver->defence(), 10);
    // 5 + 3 + 3 = 11 beats 10 without a threat (17 and up).
    script(Rolls().d20(3).die(4, 6).die(4, 6));
    // The damage is 4 + 4 + 3 = 11, which only happens to equal the attack total above.
    expectOutcome(*this, *combat, combat->attackCreature(fish, 10),
                  {CombatManager::CREATURE_RECEIVED_DAMAGE, 11, false, false,
                   PlayerStats::PLAYER_NORMAL_HITS},
                  "buffed hit");
    EXPECT_TRUE(events[0].isAttBuff);
    EXPECT_FALSE(events[0].isDefBuff);

    diver->isAttBuff = false;
    diver->isDefBuff = true;
    EXPECT_EQ(diver->defence(), 20);
    // A miss is enough here, because its event carries the buff flags as well.
    script(Rolls().d20(1));
    combat->attackPlayer(fish, 0, 0, "1d6");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].isAttBuff);
    EXPECT_TRUE(events[0].isDefBuff);
}

TEST_F(CombatTest, TheSuitsBonusesTakeTheirTruncatedShare) {
    wear("Diamond"); // att 20, def 20
    EXPECT_DOUBLE_EQ(combat->attackPerkMultiplier(), 0.2);
    EXPECT_DOUBLE_EQ(combat->defencePerkMultiplier(), 0.2);
    auto fish = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);

    // Shares are truncated toward zero: 9 x 0.2 = 1.8 counts as 1.
    script(Rolls().d20(19).die(9, 10));
    EXPECT_EQ(combat->attackPlayer(fish, 0, 0, "1d10"), 8) << "9 - 1";
    // The suit stays on in the inventory, so the rebuilt service has the same bonuses. An attack
    // roll of 15 is below the threat range of the three guns used here, so no confirming d20 is
    // scripted.
    diverWithGun(4); // 2d6 + 3
    script(Rolls().d20(15).die(3, 6).die(3, 6));
    EXPECT_EQ(combat->attackCreature(fish, 0), 10) << "9 + 1";
    diverWithGun(1);
    script(Rolls().d20(15).die(4, 4));
    EXPECT_EQ(combat->attackCreature(fish, 0), 4) << "4 x 0.2 truncates to 0";
    diverWithGun(5); // 3d6 + 4
    script(Rolls().d20(15).die(6, 6).die(6, 6).die(6, 6));
    EXPECT_EQ(combat->attackCreature(fish, 0), 26) << "22 + 4";
    // A graze stays 1, and area blows take no bonus.
    script(Rolls().d20(2));
    EXPECT_EQ(combat->attackCreature(fish, 100), 1);
    script(Rolls().die(6, 6).die(6, 6).die(6, 6));
    EXPECT_EQ(combat->applyCreatureDamage(fish, 4, "3d6"), 22);
    script(Rolls().die(6, 6).die(6, 6).die(6, 6));
    EXPECT_EQ(combat->applyPlayerDamage(fish, 4, "3d6"), 22);
}

TEST_F(CombatTest, AreaBlowsRollNoAttackAndLeaveTheAttackFlags) {
    auto mine = actorOf(game::ActorDef::BEHAVIOUR_MINE);
    auto core = actorOf(game::ActorDef::BEHAVIOUR_REFINERYCORE);
    auto puffer = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    diver->isAttBuff = true;
    diver->isDefBuff = true;

    // A real miss first, so the miss flag is already true. The area blows below must leave it that
    // way, which is why their outcomes expect a miss together with damage.
    script(Rolls().d20(1));
    combat->attackPlayer(puffer, 0, 0, "1d6");
    ASSERT_TRUE(combat->isMiss());

    script(Rolls().die(6, 6).die(6, 6));
    EXPECT_EQ(combat->applyPlayerDamage(mine, 0, "2d6"), 12);
    expectOutcome(*this, *combat, 12,
                  {CombatManager::PLAYER_RECEIVED_DAMAGE, 12, false, true, std::nullopt},
                  "a mine's blow without the perk");
    EXPECT_FALSE(events[0].isAttBuff) << "the diver's blows carry no buffs";
    EXPECT_FALSE(events[0].isDefBuff);

    script(Rolls().die(2, 4));
    EXPECT_EQ(combat->applyCreatureDamage(puffer, 3, "1d4"), 5);
    expectOutcome(*this, *combat, 5,
                  {CombatManager::CREATURE_RECEIVED_DAMAGE, 5, false, true, std::nullopt},
                  "a blast on a creature");
    EXPECT_TRUE(events[0].isAttBuff);
    EXPECT_TRUE(events[0].isDefBuff);
    EXPECT_EQ(events[0].creatureRef.lock(), puffer);

    sail("Minesweeper");
    struct Case {
        std::shared_ptr<game::Actor> actor;
        std::int32_t strength;
        std::int32_t want;
    };
    // With this ship the mine's blow is 1 whether its strength is 0 or 3, and the core's with
    // strength -3 is 0. The puffer fish and an actor given no definition still deal the full 6 + 6
    // = 12. Leftover draws are not checked here; the next script() or TearDown() drops them.
    for (const Case& c : {Case{mine, 0, 1}, Case{mine, 3, 1}, Case{core, -3, 0},
                          Case{puffer, 0, 12}, Case{std::make_shared<game::Actor>(), 0, 12}}) {
        SCOPED_TRACE(c.strength);
        script(Rolls().die(6, 6).die(6, 6));
        EXPECT_EQ(combat->applyPlayerDamage(c.actor, c.strength, "2d6"), c.want);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].damageDealt, c.want);
        EXPECT_EQ(reported(), std::nullopt);
    }
}

TEST_F(CombatTest, AnEventCopyCarriesEveryFieldAndNamesThemInItsText) {
    auto fish = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    const CombatEvent event(CombatManager::CREATURE_RECEIVED_DAMAGE, 7, true, fish, true, false);
    // The clone comes back as the base event type, so the cast also proves that the copy is still
    // a CombatEvent.
    const auto copy = std::dynamic_pointer_cast<CombatEvent>(event.clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), CombatManager::CREATURE_RECEIVED_DAMAGE);
    EXPECT_EQ(copy->damageDealt, 7);
    EXPECT_TRUE(copy->isCritical);
    EXPECT_EQ(copy->creatureRef.lock(), fish);
    EXPECT_TRUE(copy->isAttBuff);
    EXPECT_FALSE(copy->isDefBuff);
    EXPECT_NE(copy->toString().find("damageDealt=7"), std::string::npos);
    EXPECT_NE(copy->toString().find("isCritical=true"), std::string::npos);

    // Leaving out the last two arguments means no buffs, and an event may name no creature at all.
    const CombatEvent plain(CombatManager::PLAYER_MISSES, 0, false, {});
    EXPECT_FALSE(plain.isAttBuff);
    EXPECT_FALSE(plain.isDefBuff);
}

TEST_F(CombatTest, AfterDisposeTheRulesStillAnswerWithoutTheDiver) {
    auto fish = actorOf(game::ActorDef::BEHAVIOUR_CREATUREPUFFERFISH);
    // Dispose comes before the diver is released, and the calls after it must work without
    // touching him.
    combat->dispose();
    diver.reset();
    script(Rolls().d20(10));
    EXPECT_EQ(combat->attackCreature(fish, 30), 1);
    script(Rolls().d20(10).die(2, 6));
    // The attack total is 10 + 0 + 0 = 10, which would not beat the diver's usual defence of 10.
    // The hit for 2 shows that a lower defence applies once he is gone.
    EXPECT_EQ(combat->attackPlayer(fish, 0, 0, "1d6"), 2);
    // The list was cleared by the last script() call, so this one event shows that listeners are
    // still served after dispose().
    EXPECT_EQ(events.size(), 1u);
}
