// Jellyfish and probes in a real dive: the real hub and dive on a seed, a small cave broken open
// around the diver with the creatures placed in it, the diver stepping to and fro turn after
// turn. The turns never wait on a creature, and the frames are written out to be looked at.
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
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
#include "utils/PlayerStats.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using creaturestest::CreatureDiveWorld;
using game::TileNode;

constexpr std::uint64_t SEED = 25;

struct CreatureDive : creaturestest::CreatureDiveWorld {
    CreatureDive() : CreatureDiveWorld(SEED) {}

    // The jellyfish of both sizes and a probe, spread over the cave's upper rows.
    void populate(const std::vector<TileNode*>& cave) {
        const std::vector<std::pair<std::string, size_t>> cast = {
            {"Jelly_Small_Pink", 0}, {"Jelly_Tall_Moon", 2},   {"Jelly_Small_Glow", 4},
            {"Jelly_Tall_Box", 8},   {"Jelly_Small_Pink", 10}, {"Probe_TypeB", 6}};
        for (const auto& [name, index] : cast) {
            if (index < cave.size()) {
                place(name, cave[index]);
            }
        }
    }
};

class CreatureDiveSizes : public CreatureDive,
                          public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(CreatureDiveSizes, JellyfishDriftAroundTheDiver) {
    const auto [w, h] = GetParam();
    startDive(w, h);
    auto cave = openCave(3, 2, 0);
    populate(cave);
    ASSERT_GE(placed.size(), 5u);
    std::vector<std::weak_ptr<game::Actor>> creatures;
    std::vector<TileNode*> startTiles;
    for (auto* c : placed) {
        EXPECT_EQ(c->renderObject->parent(), game::Game::midground);
        creatures.push_back(std::static_pointer_cast<game::Actor>(c->shared_from_this()));
        startTiles.push_back(c->originTile);
    }
    TileNode* home = player().mapNode();
    TileNode* away = step(home, TileNode::EAST);
    ASSERT_NE(away, nullptr);
    for (int turn = 0; turn < 12; ++turn) {
        tapTile(turn % 2 == 0 ? away : home);
        ASSERT_TRUE(settle(400)) << waitingOn();
    }
    ticks(8);
    int moved = 0;
    for (size_t i = 0; i < creatures.size(); ++i) {
        if (auto c = creatures[i].lock()) {
            moved += c->originTile != startTiles[i];
        }
    }
    EXPECT_GT(moved, 0) << "the jellyfish drift";
    screenshot("creatures-dive-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
}

INSTANTIATE_TEST_SUITE_P(Screens, CreatureDiveSizes,
                         ::testing::Values(std::pair{960, 640}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST_F(CreatureDive, AHarpoonedJellyfishLosesToughnessThroughTheDiveAndDiesAtItsHitsEnd) {
    startDive(960, 640);
    auto cave = openCave(3, 2, 0);
    game::Creature* jelly = place("Jelly_Small_Glow", cave[0]);
    ASSERT_NE(jelly, nullptr);
    auto keep = std::static_pointer_cast<game::Actor>(jelly->shared_from_this());
    const int bonus = Main::playerStats->creatureBonus();
    jelly->toughness = 1;
    platform::random().gameplay().script({0.5, 0.5, 0.5, 0.5});
    jelly->attacked();
    platform::random().gameplay().clearScript();
    EXPECT_LE(jelly->toughness, 0) << "the dive took the harpoon's damage off at once";
    EXPECT_TRUE(jelly->isHitAnim);
    ticks(30);
    EXPECT_TRUE(jelly->isRemove);
    EXPECT_EQ(Main::playerStats->creatureBonus() - bonus, jelly->stats().coinValue);
    EXPECT_EQ(liveCreatures(), 0);
}

TEST_F(CreatureDive, TwoThousandTurnsNeverWaitOnACreature) {
    startDive(960, 640);
    auto cave = openCave(3, 2, 0);
    populate(cave);
    TileNode* home = player().mapNode();
    TileNode* away = step(home, TileNode::EAST);
    ASSERT_NE(away, nullptr);
    const auto first = turns().turnCount();
    int taps = 0;
    platform::TraceCapture lines;
    while (turns().turnCount() - first < 2000 && taps < 4000) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        if (liveCreatures() < 3) {
            populate(cave);
        }
        if (game().isPaused()) {
            ASSERT_TRUE(closePausingPopUp()) << "paused with no pop-up to close";
        }
        // A step to the other tile; a creature in the way may keep him where he is.
        tapTile(player().mapNode() == home ? away : home);
        ++taps;
        ASSERT_TRUE(settle(400)) << "tap " << taps << " waits on:\n" << waitingOn();
        ASSERT_FALSE(game().isDiveComplete()) << "tap " << taps;
    }
    EXPECT_GE(turns().turnCount() - first, 2000);
    // Every report belonged to a turn.
    EXPECT_FALSE(lines.contains(game::TurnManager::NOT_PROCESSING));
}

} // namespace
