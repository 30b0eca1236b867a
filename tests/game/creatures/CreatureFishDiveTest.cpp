// The shark, the long fish and the tangs in a real dive: the real hub and dive on a seed, a cave
// broken open around the diver with them placed in it, the diver stepping to and fro and now and
// then harpooning the nearest of them. The turns never wait on a creature, and the frames are
// written out to be looked at.
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/FloatingLoot.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureDiveWorld.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "main/HubWorld.h"
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using creaturestest::CreatureDiveWorld;
using game::TileNode;

// Drives a seeded dive with real creatures and checks that turns finish, and that defeating or
// hitting a shark has its side effects. Each test starts the dive, then opens the cave, whose
// returned tile list supplies the spots for placing. The turn tests tap a tile and let settle()
// run frames until the turn is over, while the two shark tests call attacked() directly under
// scripted random values. Tests share the fixture's record of placed creatures.
constexpr std::uint64_t SEED = 31;

struct FishDive : creaturestest::CreatureDiveWorld {
    FishDive() : CreatureDiveWorld(SEED) {}

    // A reef shark, both long fish and the four tangs, spread over a cave 13 tiles wide and five
    // rows high with the diver on its fourth row.
    void populate(const std::vector<TileNode*>& cave) {
        // The cave lists its tiles row by row from the top, west to east, so with no row cut short
        // an index is row * 13 + column. 35 is row 2, column 9; the diver stands at 3 * 13 + 6 =
        // 45, which no entry uses.
        const std::vector<std::pair<std::string, size_t>> cast = {
            {"Shark_Reef", 0},  {"LongFish_Manta", 8}, {"LongFish_Angler", 35}, {"Tang_Blue", 19},
            {"Tang_Coral", 24}, {"Tang_Banner", 31},   {"Tang_Angler", 54}};
        for (const auto& [name, index] : cast) {
            // A cave cut short by the grid's edge skips the entries beyond it; the last one needs
            // at least 55 tiles.
            if (index < cave.size()) {
                place(name, cave[index]);
            }
        }
    }
};

class FishDiveSizes : public FishDive, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(FishDiveSizes, SharksLongFishAndTangsMeetTheDiver) {
    const auto [w, h] = GetParam();
    startDive(w, h);
    auto cave = openCave(6, 3, 1);
    populate(cave);
    ASSERT_EQ(placed.size(), 7u);
    for (auto* c : placed) {
        EXPECT_EQ(c->renderObject->parent(), game::Game::midground);
    }
    screenshot("fish-dive-start-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    TileNode* home = player().mapNode();
    TileNode* away = step(home, TileNode::EAST);
    ASSERT_NE(away, nullptr);
    for (int turn = 0; turn < 16; ++turn) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        // The target follows the turn's parity, not the diver's position, so after a blocked step
        // the next tap can land on the tile he already stands on.
        tapTile(turn % 2 == 0 ? away : home);
        ASSERT_TRUE(settle(600)) << waitingOn();
        // settle() also returns early when the dive completes, which is an accepted end here.
        if (game().isDiveComplete()) {
            break;
        }
    }
    ticks(6);
    screenshot("fish-dive-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, FishDiveSizes,
                         ::testing::Values(std::pair{960, 640}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// A tap need not advance the turn count, so the loop has a second limit of 2000 taps. Running out
// of taps first fails the turn count check at the end.
TEST_F(FishDive, AThousandTurnsWithHarpoonsNeverWaitOnAFish) {
    startDive(960, 640);
    auto cave = openCave(6, 3, 1);
    populate(cave);
    TileNode* home = player().mapNode();
    TileNode* away = step(home, TileNode::EAST);
    ASSERT_NE(away, nullptr);
    const auto first = turns().turnCount();
    int taps = 0;
    // Captures trace lines from here on, so the last check covers the whole loop but not the start
    // of the dive.
    platform::TraceCapture lines;
    while (turns().turnCount() - first < 1000 && taps < 2000) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        // The cast is refilled whole: with two left, seven more make nine. Tiles of the cave that
        // are solid by now are broken again first, so that the fish get open water.
        if (liveCreatures() < 3) {
            for (const TileNode* t : cave) {
                if (t->isSolid) {
                    const_cast<TileNode*>(t)->destroy(false);
                }
            }
            game::Game::tileLayer1->viewportMoved();
            populate(cave);
        }
        // settle() looks for a pause only while its loop runs, so a pop-up raised on the turn's
        // last frame is still open here and has to go before the next tap.
        if (game().isPaused()) {
            ASSERT_TRUE(closePausingPopUp()) << "paused with no pop-up to close";
        }
        ++taps;
        game::Creature* target = nullptr;
        // Taps 4, 8, 12 and so on aim at a creature. The first fitting one in the actor list is
        // taken, whatever its distance, and with none found the tap becomes an ordinary step.
        if (taps % 4 == 0) {
            for (const auto& actor : game::Game::actorMan->actors()) {
                auto* c = dynamic_cast<game::Creature*>(actor.get());
                // A creature marked for removal can still be in the list, and one without an
                // origin tile gives nothing to tap.
                if (c != nullptr && !c->isRemove && c->originTile != nullptr) {
                    target = c;
                    break;
                }
            }
        }
        if (target != nullptr) {
            tapTile(target->originTile);
        } else {
            // A step to the other tile; a creature in the way may keep him where he is.
            tapTile(player().mapNode() == home ? away : home);
        }
        ASSERT_TRUE(settle(600)) << "tap " << taps << " waits on:\n" << waitingOn();
        ASSERT_FALSE(game().isDiveComplete()) << "tap " << taps;
    }
    EXPECT_GE(turns().turnCount() - first, 1000);
    EXPECT_FALSE(lines.contains(game::TurnManager::NOT_PROCESSING));
}

TEST_F(FishDive, ADefeatedSharkThatNeverBitGivesTheSurpriseAndDropsOneToThreeNamedItems) {
    startDive(960, 640);
    auto cave = openCave(6, 3, 1);
    game::Creature* shark = place("Shark_Reef", cave[0]);
    ASSERT_NE(shark, nullptr);
    // Shares ownership of the shark, so its fields can still be read below once the actor manager
    // has let go of it.
    auto keep = std::static_pointer_cast<game::Actor>(shark->shared_from_this());
    const int surprise = Main::achievementMan->getIdByName("Shark_Surprise");
    ASSERT_GE(surprise, 0);
    const double before = Main::achievementMan->getAchievementProgress(surprise);
    // Loot without a name is listed as an empty string, so two nameless drops would fail the
    // pairwise comparison at the end.
    auto lootNames = [] {
        std::vector<std::string> names;
        for (const auto& actor : game::Game::actorMan->actors()) {
            if (dynamic_cast<game::FloatingLoot*>(actor.get()) != nullptr) {
                names.push_back(actor->name.value_or(""));
            }
        }
        return names;
    };
    const size_t lootBefore = lootNames().size();
    const int bonus = Main::playerStats->creatureBonus();
    // One point left makes a single attacked() call enough to defeat it.
    shark->toughness = 1;
    platform::random().gameplay().script({0.5, 0.5, 0.5, 0.5});
    shark->attacked();
    // The script covers the attack alone; the frames that follow draw ordinary random values.
    platform::random().gameplay().clearScript();
    ASSERT_LE(shark->toughness, 0);
    ticks(30);
    EXPECT_TRUE(shark->isRemove);
    EXPECT_EQ(Main::playerStats->creatureBonus() - bonus, shark->stats().coinValue);
    EXPECT_EQ(Main::achievementMan->getAchievementProgress(surprise), 100) << before;
    const auto names = lootNames();
    // The sizes are unsigned: if loot went from 2 down to 1, the difference would wrap to a huge
    // number, pass this check and fail the next.
    EXPECT_GE(names.size() - lootBefore, 1u);
    EXPECT_LE(names.size() - lootBefore, 3u);
    for (size_t i = 0; i < names.size(); ++i) {
        for (size_t j = i + 1; j < names.size(); ++j) {
            EXPECT_NE(names[i], names[j]) << "each drop has its own instance name";
        }
    }
}

TEST_F(FishDive, SharkBuffsSwitchTheDiversBuffsOnBeforeEveryHarpoonOnAShark) {
    startDive(960, 640);
    Main::inventory->unlockShip("Whaler");
    Main::inventory->buyShip("Whaler", true);
    ASSERT_TRUE(Main::inventory->equipShip("Whaler"));
    ASSERT_EQ(Main::inventory->activeShipPerk(), std::optional<std::string>("SharkBuffs"));
    auto cave = openCave(6, 3, 1);
    game::Creature* shark = place("Shark_Reef", cave[0]);
    ASSERT_NE(shark, nullptr);
    // The ship is equipped with the dive already running, so a zero here ties the later rise to
    // the attack and not to the equipping.
    ASSERT_EQ(game().attBuffLeft(), 0);
    // Far more than the 1 used in the defeat test, so that the shark is still there to turn on the
    // diver.
    shark->toughness = 100;
    platform::random().gameplay().script({0.5, 0.5, 0.5, 0.5});
    shark->attacked();
    platform::random().gameplay().clearScript();
    EXPECT_GT(game().attBuffLeft(), 0);
    EXPECT_GT(game().defBuffLeft(), 0);
    EXPECT_TRUE(shark->isAgro());
}

} // namespace
