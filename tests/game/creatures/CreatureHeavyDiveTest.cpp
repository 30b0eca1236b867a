// Pufferfish, crabs and a mutoid in a real dive: the real hub and dive on a seed, a cave broken
// open around the diver with them placed in it, the diver stepping to and fro. A puff and a slam
// are caught on screen, and the turns never wait on a creature.
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureCrab.h"
#include "game/creatures/CreatureDiveWorld.h"
#include "game/creatures/CreatureMutoid.h"
#include "game/creatures/CreaturePufferfish.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"
#include "vorn/utils/AnimBitmapDual.h"

#include <gtest/gtest.h>

namespace {

using game::TileNode;

// Steps the diver between two tiles among five toughened creatures above a solid floor, checking
// that turns finish and that a puff and a slam are seen. The home tile is taken from the diver's
// position after the dive starts, and the cave and the creatures are laid out around it. settle()
// calls the overridden frame() for each frame it runs, which sets the two flags and writes the
// pictures; the first test stops its turns once both flags are set.
constexpr std::uint64_t SEED = 25;
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

struct HeavyDive : creaturestest::CreatureDiveWorld {
    HeavyDive() : CreatureDiveWorld(SEED) {}
    bool sawPuff = false;
    bool sawSlam = false;

    // Breaks the rock `across` either side of the diver and `up` rows above him; the row under
    // him is left as the floor.
    void openCaveOverAFloor(int across, int up) {
        // As far up as the grid reaches.
        TileNode* row = player().mapNode();
        // Counts the steps really taken, so the loop below ends on the diver's own row even when
        // the grid stops the climb. With `up` at 3 and only two rows above, it clears those two
        // and his row, and leaves the floor alone.
        int rows = 0;
        while (rows < up && step(row, N) != nullptr) {
            row = step(row, N);
            ++rows;
        }
        for (int r = 0; r <= rows && row != nullptr; ++r) {
            // step() gives null if fewer than `across` tiles lie to the west, and then nothing in
            // this row is broken.
            TileNode* t = step(row, W, across);
            for (int c = 0; c < 2 * across + 1 && t != nullptr; ++c) {
                if (t->isSolid) {
                    t->destroy(false);
                }
                t = step(t, E);
            }
            row = step(row, S);
        }
        // The row under the diver is marked solid along the full width, 11 tiles for an `across`
        // of 5, so gaps already in the rock do not leave holes in the floor.
        TileNode* floor = step(step(player().mapNode(), S), W, across);
        for (int c = 0; c < 2 * across + 1 && floor != nullptr; ++c) {
            floor->isSolid = true;
            floor = step(floor, E);
        }
        game::Game::tileLayer1->viewportMoved();
    }

    // The creature on the tile, twenty times as tough; the 3 x 3 kinds are placed by their canvas
    // corner.
    game::Creature* placeTough(const std::string& name, TileNode* tile, bool wide = false) {
        const game::DataRecord* source = hub->creatureData()->getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr || tile == nullptr) {
            return nullptr;
        }
        // Moving the corner one tile left and up puts the centre of a 3 x 3 canvas on the given
        // tile.
        const int shift = wide ? Main::tileWidth : 0;
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(tile->pos.x) - shift, static_cast<int>(tile->pos.y) - shift, 0.0,
            source->text("name"), "creature", source->text("asset"), source->text("behaviour"),
            source->text("type"), source->integer("toughness"), source->properties,
            game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        // `placed` keeps defeated creatures too, so numbering runs on after a refill: the second
        // cast of five gets 6 to 10.
        def->instanceName = "Heavy_Creature_" + std::to_string(placed.size() + 1);
        auto* creature = dynamic_cast<game::Creature*>(game::Game::actorMan->spawnAutoActor(def));
        EXPECT_NE(creature, nullptr) << name;
        if (creature != nullptr) {
            // Raised on the spawned creature and not in its definition; a toughness of 3 becomes
            // 60.
            creature->toughness *= 20;
            placed.push_back(creature);
        }
        return creature;
    }

    // Positions count from the home tile, wherever the diver is now. The wide kinds are centred
    // one row up, so their canvases reach from two rows above home down to its own row, just over
    // the floor. The crabs stand on that row at both ends of a cave opened 5 tiles to each side.
    void populate(TileNode* home) {
        placeTough("Puffer_Spotted", step(step(home, N), W), true);
        placeTough("Puffer_Spiny", step(step(home, N), W, 4), true);
        placeTough("Crab_Sand", step(home, W, 5));
        placeTough("Crab_Spikey", step(home, E, 5));
        if (auto* mutoid = placeTough("Mutoid_Green", step(step(home, N), E, 3), true)) {
            // Starting out hunting spares the test from depending on the mutoid noticing the diver
            // first.
            mutoid->behaviourState = game::Creature::BEHAVIOURSTATE_HUNTING;
        }
    }

    void shot(const std::string& what) {
        screenshot("creatures-heavy-" + what + "-" + std::to_string(width) + "x" +
                   std::to_string(height) + ".png");
    }

    // One frame, with a look at the puff and the slam the first time they show.
    void frame() override {
        // The tick comes first, so a picture shows the very state that was tested.
        ticks(1);
        for (const auto& actor : game::Game::actorMan->actors()) {
            // Being puffed is not enough: the picture waits until the animation is idle as well.
            // The flag limits it to one picture per test.
            if (auto* fish = dynamic_cast<game::CreaturePufferfish*>(actor.get());
                fish != nullptr && !sawPuff && fish->isPuffed &&
                fish->animState == game::CreaturePufferfish::ANIMSTATE_IDLE) {
                sawPuff = true;
                shot("puff");
            }
            // Only frame 3 of the attack animation counts as the slam. That frame may last several
            // ticks, and the flag keeps it from being written again.
            if (auto* mutoid = dynamic_cast<game::CreatureMutoid*>(actor.get());
                mutoid != nullptr && !sawSlam &&
                mutoid->animState == game::CreatureMutoid::ANIMSTATE_ATTACK &&
                mutoid->dualSprite().frame() == 3) {
                sawSlam = true;
                shot("slam");
            }
        }
    }

    // Unlike liveCreatures(), leaves out creatures marked for removal that are still in the actor
    // list, so a refill need not wait for them to go.
    int live() const {
        int n = 0;
        for (const auto& actor : game::Game::actorMan->actors()) {
            n += dynamic_cast<game::Creature*>(actor.get()) != nullptr && !actor->isRemove;
        }
        return n;
    }
};

class HeavyDiveSizes : public HeavyDive,
                       public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HeavyDiveSizes, PufferfishCrabsAndAMutoidMeetTheDiver) {
    const auto [w, h] = GetParam();
    startDive(w, h);
    TileNode* home = player().mapNode();
    TileNode* away = step(home, E);
    ASSERT_NE(away, nullptr);
    openCaveOverAFloor(5, 3);
    populate(home);
    ASSERT_EQ(placed.size(), 5u);
    // These ticks bypass frame(), so a puff or slam during them would not be noted.
    ticks(2);
    shot("meet");
    for (int turn = 0; turn < 24 && !(sawPuff && sawSlam); ++turn) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        // The choice goes by where the diver really is, so a step that was blocked is simply tried
        // again.
        tapTile(player().mapNode() == home ? away : home);
        ASSERT_TRUE(settle(600)) << "turn " << turn << " waits on:\n" << waitingOn();
    }
    EXPECT_TRUE(sawPuff) << "the diver next to the pufferfish sets it off";
    EXPECT_TRUE(sawSlam) << "the hunting mutoid reaches him and slams";
}

INSTANTIATE_TEST_SUITE_P(Screens, HeavyDiveSizes,
                         ::testing::Values(std::pair{960, 640}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST_F(HeavyDive, FiveHundredTurnsAmongThemNeverWaitOnACreature) {
    startDive(960, 640);
    TileNode* home = player().mapNode();
    TileNode* away = step(home, E);
    ASSERT_NE(away, nullptr);
    openCaveOverAFloor(5, 3);
    populate(home);
    const auto first = turns().turnCount();
    int taps = 0;
    // The tap limit ends the run even if some taps do not advance the turn count.
    while (turns().turnCount() - first < 500 && taps < 1000) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        if (live() < 3) {
            populate(home);
        }
        tapTile(player().mapNode() == home ? away : home);
        ++taps;
        ASSERT_TRUE(settle(600)) << "tap " << taps << " waits on:\n" << waitingOn();
        // The dive may end before 500 turns, for which reason the final check asks only that some
        // turn has passed. The real test is the settle() assertion after each tap.
        if (game().isDiveComplete()) {
            break;
        }
    }
    EXPECT_GT(turns().turnCount() - first, 0);
}

} // namespace
