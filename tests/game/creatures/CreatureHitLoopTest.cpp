// The hit-loop creatures when a blow lands between their turn's query and its performing (another
// creature's strike earlier in the same turn): the bite or the turn they chose does not cut the
// hit loop, whose end answers once and leaves them free to take the next turn.
#include "CreatureWorld.h"
#include "game/dive/TurnManagerIntention.h"

#include <gtest/gtest.h>

namespace {

using creaturestest::CreatureWorld;
using game::TurnManagerIntention;

class HitLoopBetweenQueryAndPerform : public CreatureWorld {};

TEST_F(HitLoopBetweenQueryAndPerform, TheChosenBiteOrTurnWaitsAndTheHitLoopsEndAnswers) {
    build({"............", "............", "............", "............", "............",
           "############"});
    struct Case {
        const char* record;
        const std::string* intention;
    };
    const std::vector<Case> cases = {
        {"LongFish_Manta", &TurnManagerIntention::ATTACK},
        {"LongFish_Angler", &TurnManagerIntention::TURN_AROUND},
        {"Shark_Reef", &TurnManagerIntention::ATTACK},
        {"Shark_Great", &TurnManagerIntention::TURN_AROUND},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + *c.intention);
        auto* creature = spawnAt(c.record, 4, 2, "c" + std::to_string(k++));
        ASSERT_NE(creature, nullptr);
        auto held = creature->shared_from_this();
        creature->toughness = 1000;
        auto done = completes(*creature);
        creature->damageResponse(1, "1d2");
        ASSERT_TRUE(creature->isHitAnim);
        creature->performIntention(
            std::make_shared<TurnManagerIntention>(*c.intention, creature, nullptr));
        for (int i = 0; i < 120 && creature->isHitAnim; ++i) {
            frames(1);
        }
        EXPECT_FALSE(creature->isHitAnim) << "the hit loop ran to its end";
        frames(60);
        EXPECT_EQ(*done, 1) << "one answer for the turn";
        creature->isRemove = true;
        frames(1);
    }
}

} // namespace
