// Every kind of actor that goes back into the tiles when it drifts out of sight, in a real dive:
// the real hub and dive on a seed, a cave broken open around the diver, the actor built from its
// real record in the cave. The player scrolls it out of view and back five times; each time the
// tiles build it again, on the pixel where it fell asleep.
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "main/HubWorld.h"
#include "platform/input/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

namespace {

using game::TileNode;

constexpr std::uint64_t SEED = 25;
constexpr int TRIPS = 5;

enum class Table { Loot, Actors, Creatures };

struct Kind {
    const char* record;
    Table table;
    // Where it stands in the cave, in tiles from the diver's tile; upwards only as far as the
    // grid reaches (the diver starts a few rows below its top).
    int across;
    int up;
    // Placed facing the other way.
    bool flipped = false;
    std::string label() const { return std::string(record) + (flipped ? "_Flipped" : ""); }
    friend void PrintTo(const Kind& k, std::ostream* out) { *out << k.label(); }
};

struct Size {
    int width;
    int height;
    friend void PrintTo(const Size& s, std::ostream* out) { *out << s.width << "x" << s.height; }
};

class SleepRoundTrip : public hubtest::HubWorld,
                       public ::testing::WithParamInterface<std::tuple<Kind, Size>> {
protected:
    game::Game& game() { return *Main::gameModule; }
    game::Player& player() { return *game().player(); }

    void startDive(int w, int h) { ASSERT_NO_FATAL_FAILURE(startRestingDive(SEED, w, h)); }

    static TileNode* walk(TileNode* t, int dir, int n) {
        for (int i = 0; i < n && t != nullptr && t->leaves[dir] != nullptr; ++i) {
            t = t->leaves[dir];
        }
        return t;
    }

    // Breaks the rock `across` tiles either side of the diver, from `up` rows above him to his
    // own row, so that the floor under him stays.
    void openCave(int across, int up) {
        TileNode* row = walk(player().mapNode(), TileNode::NORTH, up);
        for (int r = 0; r <= up && row != nullptr; ++r) {
            TileNode* t = walk(row, TileNode::WEST, across);
            for (int c = 0; c <= 2 * across && t != nullptr; ++c) {
                if (t->isSolid) {
                    t->destroy(false);
                }
                t = t->leaves[TileNode::EAST];
            }
            row = row->leaves[TileNode::SOUTH];
        }
        game::Game::tileLayer1->viewportMoved();
    }

    // The real record, with its own name, placed in the tile and built by it as a prefab's
    // record is: loot centred on the tile, the others with their top-left corner on it.
    game::Actor* place(const Kind& kind, TileNode* tile) {
        const game::ActorData* data = kind.table == Table::Loot     ? hub->lootData()
                                      : kind.table == Table::Actors ? Main::actorData
                                                                    : hub->creatureData();
        const game::DataRecord* source = data ? data->getParamsByName(kind.record) : nullptr;
        EXPECT_NE(source, nullptr) << kind.record;
        if (source == nullptr || tile == nullptr) {
            return nullptr;
        }
        const bool loot = kind.table == Table::Loot;
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(tile->pos.x) + (loot ? Main::tileWidth / 2 : 0),
            static_cast<int>(tile->pos.y) + (loot ? Main::tileHeight / 2 : 0), 0.0,
            source->text("name"), loot ? "lootItem" : "actor", source->text("asset"),
            source->text("behaviour"), source->text("type"), source->integer("toughness"),
            std::make_shared<game::TextMap>(source->properties ? *source->properties
                                                               : game::TextMap{}),
            loot ? game::ActorDef::LAYER_FOREGROUND : game::ActorDef::LAYER_MIDGROUND, 0,
            kind.flipped, false);
        def->instanceName = std::string("RoundTrip_") + kind.record;
        tile->addActor(def);
        return game::Game::actorMan->spawnWorldActor(def);
    }

    game::Actor* live(const std::string& name) {
        for (const auto& actor : game::Game::actorMan->actors()) {
            if (actor->name == name && !actor->isRemove) {
                return actor.get();
            }
        }
        return nullptr;
    }

    // Holds the arrow key until the actor has gone back into the tiles and its tiles are well out
    // of view, then the opposite one as long: the camera ends where it began. False when it
    // never fell asleep.
    bool scrollAwayAndBack(const std::string& name, std::uint32_t away, std::uint32_t back) {
        stage->queueKey(true, away);
        int frames = 0;
        for (; frames < 400 && live(name) != nullptr; ++frames) {
            ticks(1);
        }
        ticks(5);
        frames += 5;
        stage->queueKey(false, away);
        stage->queueKey(true, back);
        ticks(frames);
        stage->queueKey(false, back);
        ticks(2);
        return frames < 405;
    }
};

TEST_P(SleepRoundTrip, ScrolledOutAndBackFiveTimesItIsRebuiltOnTheSamePixel) {
    const auto& [kind, size] = GetParam();
    startDive(size.width, size.height);
    openCave(6, 4);
    TileNode* home = player().mapNode();
    TileNode* tile =
        walk(walk(home, kind.across < 0 ? TileNode::WEST : TileNode::EAST, std::abs(kind.across)),
             TileNode::NORTH, kind.up);
    const std::string name = std::string("RoundTrip_") + kind.record;
    ASSERT_NE(place(kind, tile), nullptr) << kind.record;
    // Loot sinks onto the cave's floor first; the others stand where they were built.
    for (int still = 0, i = 0; still < 30 && i < 600; ++i) {
        const game::Actor* a = live(name);
        ASSERT_NE(a, nullptr);
        const auto before = std::make_pair(a->worldX, a->worldY);
        ticks(1);
        ASSERT_NE(live(name), nullptr);
        still = before == std::make_pair(live(name)->worldX, live(name)->worldY) ? still + 1 : 0;
    }
    const game::Actor* first = live(name);
    const std::int32_t x = first->worldX;
    const std::int32_t y = first->worldY;
    const bool flip = first->flipHoriz;
    const double cameraX = game::Game::viewPort->x;
    const double cameraY = game::Game::viewPort->y;

    using platform::Keyboard;
    const std::uint32_t ways[][2] = {{Keyboard::RIGHT, Keyboard::LEFT},
                                     {Keyboard::DOWN, Keyboard::UP},
                                     {Keyboard::LEFT, Keyboard::RIGHT}};
    for (int trip = 1; trip <= TRIPS; ++trip) {
        const auto& way = ways[(trip - 1) % 3];
        ASSERT_TRUE(scrollAwayAndBack(name, way[0], way[1])) << "trip " << trip << " never slept";
        ASSERT_EQ(game::Game::viewPort->x, cameraX);
        ASSERT_EQ(game::Game::viewPort->y, cameraY);
        const game::Actor* back = live(name);
        ASSERT_NE(back, nullptr) << "trip " << trip << ": the tiles built it again";
        EXPECT_EQ(back->worldX, x)
            << "trip " << trip << " (" << back->worldX - x << ", " << back->worldY - y << ")";
        EXPECT_EQ(back->worldY, y) << "trip " << trip;
        EXPECT_EQ(back->flipHoriz, flip) << "trip " << trip;
        first = back;
    }
}

// Each kind that writes itself back, some placed facing the other way, at 960 x 640 and at an
// odd size, whose camera stands on half pixels. At 960 x 640 three rows up is the grid's top
// row, where the big creatures centred on a tile stand a pixel above the grid.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SleepRoundTrip,
    ::testing::Combine(::testing::Values(Kind{"Coin_Copper", Table::Loot, 2, 2},
                                         Kind{"GoldPearlLoot", Table::Loot, -4, 3},
                                         Kind{"Air_Crate", Table::Loot, 4, 3},
                                         Kind{"Mine_Length1", Table::Actors, -2, 1},
                                         Kind{"Tang_Blue", Table::Creatures, 3, 2},
                                         Kind{"Puffer_Spotted", Table::Creatures, 2, 3},
                                         Kind{"Jelly_Small_Pink", Table::Creatures, -3, 2},
                                         Kind{"Jelly_Tall_Moon", Table::Creatures, -3, 3},
                                         Kind{"LongFish_Angler", Table::Creatures, 2, 2},
                                         Kind{"Crab_Sand", Table::Creatures, 3, 0},
                                         Kind{"Mutoid_Green", Table::Creatures, 2, 3},
                                         Kind{"Droid_Atlantis", Table::Creatures, 3, 2},
                                         Kind{"Shark_Reef", Table::Creatures, 1, 3},
                                         Kind{"Shark_Reef", Table::Creatures, -4, 2, true},
                                         Kind{"LongFish_Manta", Table::Creatures, -3, 1, true},
                                         Kind{"Tang_Coral", Table::Creatures, 3, 1, true},
                                         Kind{"Crab_Spikey", Table::Creatures, -3, 0, true},
                                         Kind{"Probe_TypeA", Table::Creatures, -2, 2},
                                         Kind{"RefineryCore", Table::Creatures, 3, 2}),
                       ::testing::Values(Size{960, 640}, Size{1281, 721})),
    [](const auto& info) {
        const Kind& kind = std::get<0>(info.param);
        const Size& size = std::get<1>(info.param);
        return kind.label() + "_" + std::to_string(size.width) + "x" + std::to_string(size.height);
    });

} // namespace
