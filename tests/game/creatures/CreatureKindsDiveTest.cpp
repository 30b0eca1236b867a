// Every creature kind the factory builds, in a real dive: the real hub and dive on a seed, a cave
// broken open around the diver with one creature of each behaviour in it, screenshots at both
// screen sizes and of the droid's beam, and thousands of seeded turns (steps and harpoon shots)
// that never wait on a creature.
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureAtlantisDroid.h"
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
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using game::TileNode;

constexpr std::uint64_t SEED = 32;

struct KindsDive : creaturestest::CreatureDiveWorld {
    KindsDive() : CreatureDiveWorld(SEED) {}
    std::vector<std::weak_ptr<game::Actor>> kinds;
    std::set<std::string> behaviours;
    int serial = 0;

    // The cave around the diver without the tiles of his own row.
    std::vector<TileNode*> openCaveBesideTheDiver(int across, int up, int down) {
        const double row = player().mapNode()->pos.y;
        std::vector<TileNode*> tiles = openCave(across, up, down);
        std::erase_if(tiles, [row](const TileNode* t) { return t->pos.y == row; });
        return tiles;
    }

    // The record at the tile, as the dive's spawners place one; null for a behaviour the
    // factory does not build.
    game::Actor* placeKind(const game::DataRecord& source, TileNode* tile) {
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(tile->pos.x), static_cast<int>(tile->pos.y), 0.0, source.text("name"),
            "creature", source.text("asset"), source.text("behaviour"), source.text("type"),
            source.integer("toughness"), source.properties, game::ActorDef::LAYER_MIDGROUND, 0,
            false, false);
        def->instanceName = "Kinds_Creature_" + std::to_string(++serial);
        game::Actor* actor = game::Game::actorMan->spawnAutoActor(def);
        if (actor != nullptr) {
            kinds.push_back(std::static_pointer_cast<game::Actor>(actor->shared_from_this()));
            behaviours.insert(source.text("behaviour"));
        }
        return actor;
    }

    // One creature of each behaviour over the cave's tiles, every other tile first.
    void populate(const std::vector<TileNode*>& cave) {
        std::set<std::string> seen;
        size_t slot = 0;
        const size_t free = cave.size();
        for (const auto& [name, record] : hub->creatureData()->lookUp) {
            const std::string behaviour = record->text("behaviour");
            if (!seen.insert(behaviour).second || slot >= free) {
                continue;
            }
            // Every other tile, so that the movers have room.
            if (placeKind(*record, cave[(slot * 2) % free + (slot * 2 / free) % 2]) != nullptr) {
                ++slot;
            }
        }
    }

    int live() const {
        int n = 0;
        for (const auto& p : kinds) {
            n += !p.expired();
        }
        return n;
    }

    std::string screenName(const std::string& what) const {
        return "creatures-kinds-" + what + "-" + std::to_string(width) + "x" +
               std::to_string(height) + ".png";
    }
};

class KindsDiveSizes : public KindsDive,
                       public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(KindsDiveSizes, EveryKindTakesItsTurnsAndTheDroidsBeamIsSeen) {
    const auto [w, h] = GetParam();
    startDive(w, h);
    auto cave = openCaveBesideTheDiver(4, 2, 1);
    populate(cave);
    EXPECT_TRUE(behaviours.contains(game::ActorDef::BEHAVIOUR_CREATUREATLANTISDROID));
    EXPECT_TRUE(behaviours.contains(game::ActorDef::BEHAVIOUR_REFINERYCORE));
    ticks(2);
    screenshot(screenName("all"));
    TileNode* home = player().mapNode();
    TileNode* away = step(home, TileNode::EAST);
    ASSERT_NE(away, nullptr);
    std::shared_ptr<game::CreatureAtlantisDroid> droid;
    for (const auto& p : kinds) {
        if (auto a = std::dynamic_pointer_cast<game::CreatureAtlantisDroid>(p.lock())) {
            droid = a;
        }
    }
    ASSERT_NE(droid, nullptr);
    bool beamSeen = false;
    for (int turn = 0; turn < 12 && !beamSeen; ++turn) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        tapTile(turn % 2 == 0 ? away : home);
        for (int i = 0; i < 400 && (turns().isProcessingTurn() || !player().isAtRest()); ++i) {
            ticks(1);
            if (!beamSeen && droid->isBeamUp()) {
                beamSeen = true;
                EXPECT_GT(droid->beamHolder()->numChildren(), 0);
                screenshot(screenName("beam"));
            }
        }
        ASSERT_FALSE(turns().isProcessingTurn()) << waitingOn();
    }
    EXPECT_TRUE(beamSeen) << "the droid sees the diver across the open cave";
    settle(400);
    EXPECT_FALSE(droid->isBeamUp()) << "no beam outlives the attack";
}

INSTANTIATE_TEST_SUITE_P(Screens, KindsDiveSizes,
                         ::testing::Values(std::pair{960, 640}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

// Sanitizer builds look for memory faults, which a fifth of the run meets as well; the whole run
// there would take most of the CI's time.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SOAK_TURNS = 1000;
#else
constexpr int SOAK_TURNS = 5000;
#endif

TEST_F(KindsDive, FiveThousandSeededTurnsAmongEveryKindNeverWaitOnACreature) {
    startDive(960, 640);
    auto cave = openCaveBesideTheDiver(4, 2, 1);
    populate(cave);
    TileNode* home = player().mapNode();
    TileNode* away = step(home, TileNode::EAST);
    ASSERT_NE(away, nullptr);
    const auto first = turns().turnCount();
    int taps = 0;
    platform::TraceCapture lines;
    while (turns().turnCount() - first < SOAK_TURNS && taps < 2 * SOAK_TURNS) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        if (live() < 4) {
            populate(cave);
        }
        // Mostly a step to and fro; every fifth tap a harpoon shot at a creature still there.
        const TileNode* target = player().mapNode() == home ? away : home;
        std::string aimedAt = "a step";
        if (taps % 5 == 4) {
            for (const auto& p : kinds) {
                if (auto a = p.lock(); a && !a->isRemove && a->originTile != nullptr) {
                    target = a->originTile;
                    aimedAt = "a shot at " + a->actorDef->behaviour + " " + a->name.value_or("");
                    break;
                }
            }
        }
        tapTile(target);
        ++taps;
        ASSERT_TRUE(settle(600)) << "tap " << taps << " (" << aimedAt << ") waits on:\n"
                                 << waitingOn();
        ASSERT_FALSE(game().isDiveComplete()) << "tap " << taps;
    }
    EXPECT_GE(turns().turnCount() - first, SOAK_TURNS);
    EXPECT_FALSE(lines.contains(game::TurnManager::NOT_PROCESSING));
}

} // namespace
