// The tile node: solidity by id, breaking with and without loot, anchored actor records.
#include "WorldFixture.h"

#include "platform/trace/Trace.h"
#include "vorn/utils/Colour.h"

using game::TileNode;
using worldtest::DiveServices;
using worldtest::ScriptedDraws;

namespace {

// Checks a single tile node on its own, without a grid: how its id sets solidity, what breaking
// and emptying change, and how it keeps actor records. The fixture sets a tile size of 93 and a
// water tint before each test, because breaking a tile takes its centre from the one and its
// colour transform from the other. The loot tests first put recording services and a script of
// random draws in place, then call destroy() and compare the requests, spawn points, impulses and
// unused draws.
class TileNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        worldtest::setTileSize(93);
        game::Game::bkTint = 0x204060;
    }
    // The tint is static and outlives the fixture, so a value left set would carry over into later
    // tests.
    void TearDown() override { game::Game::bkTint = 0; }
};

TEST_F(TileNodeTest, SolidByIdAndFourLinksAlways) {
    TileNode water(TileNode::EMPTY_TILE, 0, 0, 2, 0, 0, 0);
    TileNode rock(3, 19, 0x4A5A3A, 1, 4, 93, 930);
    EXPECT_FALSE(water.isSolid);
    EXPECT_TRUE(rock.isSolid);
    EXPECT_EQ(rock.hitPoints, 4);
    EXPECT_EQ(rock.pos, platform::Point(93, 930));
    EXPECT_EQ(rock.leaves.size(), 4u);
    // The last four arguments are the links in the order north, east, south, west; a null one
    // still keeps its slot.
    TileNode linked(0, 0, 0, 2, 1, 0, 0, &water, &rock, nullptr, &water);
    EXPECT_EQ(linked.leaves[TileNode::NORTH], &water);
    EXPECT_EQ(linked.leaves[TileNode::EAST], &rock);
    EXPECT_EQ(linked.leaves[TileNode::SOUTH], nullptr);
    EXPECT_EQ(linked.leaves[TileNode::WEST], &water);
    // Ore is decided by type, not id: both tiles have id 0, and the line runs between types 3 and
    // 4.
    EXPECT_FALSE(TileNode(0, 0, 0, 3, 1, 0, 0).isOre());
    EXPECT_TRUE(TileNode(0, 0, 0, 4, 1, 0, 0).isOre());
}

TEST_F(TileNodeTest, DestroyWithoutSpawnMarksAndTintsAndAsksNoLoot) {
    DiveServices services;
    TileNode ore(0, 18, 0x6B5A3A, 5, 1, 0, 1116);
    ScriptedDraws draws({});
    const auto before = platform::random().gameplay().draws();
    ore.destroy(false);
    EXPECT_FALSE(ore.isSolid);
    EXPECT_TRUE(ore.wasDestroyed);
    // Breaking does not swap in the mined id: the tile keeps 0 here, not 18.
    EXPECT_EQ(ore.id, 0);
    EXPECT_EQ(ore.type, 5);
    EXPECT_TRUE(services.loot.requests.empty());
    EXPECT_EQ(platform::random().gameplay().draws(), before);
    ASSERT_TRUE(ore.colorTransform);
    // Each channel: 0.4 x (0.8 c + round(0.2 x water)) + round(0.6 x mined).
    const platform::ColorTransform& tint = *ore.colorTransform;
    EXPECT_DOUBLE_EQ(tint.redMultiplier, 0.4 * 0.8);
    EXPECT_DOUBLE_EQ(tint.alphaMultiplier, 1);
    // Red worked through: round(6.4) = 6 and 0.4 x 6 = 2.4, plus round(64.2) = 64, gives 66.4.
    // Rounding comes before the 0.4 is applied, so the offset need not be whole.
    EXPECT_DOUBLE_EQ(tint.redOffset, 0.4 * std::round(0.2 * 0x20) + std::round(0.6 * 0x6B));
    EXPECT_DOUBLE_EQ(tint.greenOffset, 0.4 * std::round(0.2 * 0x40) + std::round(0.6 * 0x5A));
    EXPECT_DOUBLE_EQ(tint.blueOffset, 0.4 * std::round(0.2 * 0x60) + std::round(0.6 * 0x3A));
    EXPECT_DOUBLE_EQ(tint.alphaOffset, 0);
    // The copy is the node's own: the next colour call leaves it alone.
    vorn::utils::Colour::mixTints(0xFFFFFF, 1, 0xFFFFFF, 1);
    EXPECT_EQ(*ore.colorTransform, tint);
    EXPECT_DOUBLE_EQ(ore.colorTransform->redMultiplier, 0.4 * 0.8);
}

TEST_F(TileNodeTest, LootRequestsByKindOfRock) {
    struct Case {
        const char* name;
        std::int32_t type;
        // Used in order: the first value sets the ore's item count or decides whether rock gives
        // anything, then each spawned item takes one for x and one for y. The impulses fit x =
        // round(10 d) - 5 and y = -(2 + round(2 d)): 0.05 gives -4 and 0.74 gives -3.
        std::vector<double> draws;
        size_t requests; // and so many spawns at the tile's truncated centre
        const char* lootType;
        std::vector<std::pair<double, double>> impulses;
    };
    const std::vector<Case> cases = {
        // 3 + round(0.1 x 2) = 3; each item two impulse draws.
        {"ore, three",
         4,
         {0.1, 0.0, 0.0, 0.5, 0.5, 0.999, 0.999},
         3,
         "Nuggets",
         {{-5, -2}, {0, -3}, {5, -4}}},
        // round(0.25 x 2) = 1 (half up): four items.
        {"ore, four",
         6,
         {0.25, 0, 0, 0, 0, 0, 0, 0, 0},
         4,
         "Nuggets",
         {{-5, -2}, {-5, -2}, {-5, -2}, {-5, -2}}},
        {"ore, five",
         5,
         {0.75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         5,
         "Nuggets",
         {{-5, -2}, {-5, -2}, {-5, -2}, {-5, -2}, {-5, -2}}},
        {"rock, buried item", 2, {0.1999, 0.05, 0.74}, 1, "Buried", {{-4, -3}}},
        {"rock, nothing", 1, {0.2}, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiveServices services;
        // The negative x matters: the centre is at -139.5, where truncating gives -139 but
        // rounding down would give -140. The y of 1209 is 13 x 93, hence row 13 in the requests.
        TileNode tile(0, 18, 0x6B5A3A, c.type, 1, -186, 1209);
        ScriptedDraws draws(c.draws);
        tile.destroy();
        EXPECT_EQ(draws.left(), 0u);
        ASSERT_EQ(services.loot.requests.size(), c.requests);
        for (const auto& [type, row] : services.loot.requests) {
            EXPECT_EQ(type, c.lootType);
            EXPECT_EQ(row, 13);
        }
        ASSERT_EQ(services.actors.spawnedAt.size(), c.requests);
        for (const auto& at : services.actors.spawnedAt) {
            // int(-186 + 46.5) truncates toward zero; int(1209 + 46.5).
            EXPECT_EQ(at, std::make_pair(-139, 1255));
        }
        std::vector<std::pair<double, double>> impulses;
        for (const auto& actor : services.actors.actors) {
            impulses.insert(impulses.end(), actor->impulses.begin(), actor->impulses.end());
        }
        EXPECT_EQ(impulses, c.impulses);
        EXPECT_TRUE(tile.wasDestroyed);
    }
}

TEST_F(TileNodeTest, NoLootFoundOrNoActorSpawnsNothingAndDrawsNoImpulse) {
    {
        DiveServices services;
        services.loot.give = false;
        TileNode ore(0, 18, 0x6B5A3A, 4, 1, 0, 930);
        // The count is 3 + round(0.5 x 2) = 4, and all four requests are made although each finds
        // nothing. The two 0.9 values would be the first impulse and must stay unused.
        ScriptedDraws draws({0.5, 0.9, 0.9});
        ore.destroy();
        EXPECT_EQ(services.loot.requests.size(), 4u);
        EXPECT_TRUE(services.actors.spawnedAt.empty());
        EXPECT_EQ(draws.left(), 2u); // only the count was drawn
        EXPECT_TRUE(ore.wasDestroyed);
        EXPECT_FALSE(ore.isSolid);
        EXPECT_TRUE(ore.colorTransform);
    }
    {
        DiveServices services;
        services.actors.spawn = false;
        TileNode rock(0, 18, 0x6B5A3A, 2, 1, 0, 930);
        // A draw of 0.0 passes the rock's chance, so one spawn is tried and recorded; the impulse
        // is drawn only once there is an actor to push.
        ScriptedDraws draws({0.0, 0.9, 0.9});
        rock.destroy();
        EXPECT_EQ(services.actors.spawnedAt.size(), 1u);
        EXPECT_EQ(draws.left(), 2u);
    }
}

TEST_F(TileNodeTest, AnchoredRecordsByIdentity) {
    TileNode tile(0, 18, 0, 2, 1, 0, 930);
    auto chest = worldtest::lootDef("Chest");
    auto twin = worldtest::lootDef("Chest");
    auto lamp = worldtest::lootDef("Lantern");
    // Removing from a tile that has no list fails without creating one.
    EXPECT_FALSE(tile.removeActor(chest.get()));
    EXPECT_FALSE(tile.actorList);
    EXPECT_TRUE(tile.addActor(chest));
    EXPECT_FALSE(tile.addActor(chest));
    EXPECT_TRUE(tile.addActor(twin)); // same name, another record
    EXPECT_TRUE(tile.addActor(lamp));
    ASSERT_TRUE(tile.actorList);
    EXPECT_EQ(tile.actorList->size(), 3u);
    EXPECT_TRUE(tile.isActorInTile(twin.get()));
    EXPECT_TRUE(tile.removeActor(chest.get()));
    // The last record fills the gap.
    EXPECT_EQ((*tile.actorList)[0], lamp);
    EXPECT_FALSE(tile.isActorInTile(chest.get()));
    EXPECT_FALSE(tile.removeActor(chest.get()));
    EXPECT_TRUE(tile.removeActor(lamp.get()));
    EXPECT_TRUE(tile.removeActor(twin.get()));
    // Removing the last record drops the list itself, so an unused tile holds null, not an empty
    // list.
    EXPECT_FALSE(tile.actorList);
}

TEST_F(TileNodeTest, EmptyKeepsMarkTintTypeAndHitPoints) {
    TileNode tile(3, 19, 0x4A5A3A, 6, 4, 0, 930);
    tile.destroy(false);
    const platform::ColorTransform tint = *tile.colorTransform;
    // A value set by hand after the break shows that empty() does not reset hit points.
    tile.hitPoints = -2;
    tile.empty();
    EXPECT_EQ(tile.id, TileNode::EMPTY_TILE);
    EXPECT_FALSE(tile.isSolid);
    EXPECT_TRUE(tile.wasDestroyed);
    EXPECT_EQ(*tile.colorTransform, tint);
    EXPECT_EQ(tile.type, 6);
    EXPECT_EQ(tile.hitPoints, -2);

    // Emptying without breaking first adds neither mark nor tint; those come from destroy() alone.
    TileNode fresh(3, 19, 0x4A5A3A, 2, 4, 0, 930);
    fresh.empty();
    EXPECT_FALSE(fresh.wasDestroyed);
    EXPECT_FALSE(fresh.colorTransform);
    EXPECT_EQ(fresh.toString(), "pos: (x=0, y=930)  id: -1  type: 2  hit points: 4  ore?: false");
}

} // namespace
