// Generation by depth: the neighbour copies, the corridor draw and the weighted pick with
// scripted draws, shape and toughness, the depth walk, and the unchecked ids of the data.
#include "WorldFixture.h"

#include "game/world/ContentGenerator.h"
#include "platform/trace/Trace.h"

using game::ContentGenerator;
using game::TileNode;
using worldtest::ScriptedDraws;

namespace {

// Both minable ids turn into tile 2 but with different colours, so the mined colour tells which
// entry a pick took. Tile 2 has no mined element at all.
const std::string TILES = R"(
<tile id="0" toughness="1"><mined id="2" colour="0x111111"/></tile>
<tile id="1" toughness="3"><mined id="2" colour="0x222222"/></tile>
<tile id="2" toughness="5"/>)";

// Depth 1 starts at row 5 with the given weighted tiles, ore 10, corridor 20 and actor 5. Depth 2
// starts at row 50 and names one tile and nothing else, so that its missing chances can be
// checked.
std::string genParams(int horiz, int vert, const std::string& depth1Tiles = R"(
<tile id="0" chance="3"/><tile id="1" chance="5"/>)") {
    return "<horiz chance=\"" + std::to_string(horiz) + "\"/><vert chance=\"" +
           std::to_string(vert) + "\"/>" + R"(<depth id="1" value="5" music="dive 1">)" +
           depth1Tiles + R"(<oreChance value="10"/><corridorChance value="20"/>
<actorGenChance value="5"/></depth>
<depth id="2" value="50" music="dive 2"><tile id="2" chance="1"/></depth>)";
}

// Owns the two tables along with the generator built from them. The generator is declared last, so
// it is constructed after the tables and destroyed before them.
struct Generator {
    std::unique_ptr<game::TileData> tiles;
    std::unique_ptr<game::GenParamsData> gen;
    std::unique_ptr<ContentGenerator> generator;
    Generator(int horiz, int vert, const std::string& depth1Tiles = R"(
<tile id="0" chance="3"/><tile id="1" chance="5"/>)")
        : tiles(worldtest::tileTable(TILES)),
          gen(worldtest::genTable(genParams(horiz, vert, depth1Tiles))),
          generator(
              std::make_unique<ContentGenerator>(*tiles, *gen, nullptr, nullptr, nullptr, 310)) {
        // Row 10 is in depth 1's band of rows 5 to 49, so a test can pick at once from the weights
        // it passed in.
        generator->setDepth(10);
    }
};

TileNode node(std::int32_t id) {
    return TileNode(id, 0, 0, 2, 1, 0, 0);
}

// One draw r decides between the copies: below 0.30 across, from there up to 0.60 vertical, and
// from 0.60 a free choice. North is tile 1 and east tile 0, so the id shows which side was copied.
TEST(ContentGenerator, NeighbourCopiesShareOneDraw) {
    Generator g(30, 60);
    TileNode north = node(1);
    TileNode east = node(0);
    struct Case {
        double r;
        const TileNode* n;
        const TileNode* e;
        std::int32_t id;
        size_t draws;
    };
    const std::vector<Case> cases = {
        {0.29, &north, &east, 0, 2}, // across first
        {0.30, &north, &east, 1, 2}, // from horiz up to vert - 1: north
        {0.59, &north, &east, 1, 2},
        {0.59, nullptr, &east, 1, 4}, // no one to copy vertically: free pick (r2 0.5 -> id 1)
        {0.60, &north, &east, 1, 4},  // free choice: corridor draw, pick, ore
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        ScriptedDraws draws({c.r, 0.99, 0.5, 0.99});
        // A free choice draws the corridor (0.99: rock), then the pick, then the ore.
        EXPECT_EQ(g.generator->getTileId(c.n, c.e, nullptr, nullptr), c.id);
        // The number of draws used tells a copy of north from a free pick, since both can end in
        // id 1: a copy takes r and the ore draw, a free choice all four.
        EXPECT_EQ(4 - draws.left(), c.draws);
    }
    // The south slot copies when north is empty, the west slot when east is.
    TileNode south = node(2);
    // Each call below is a copy and takes two draws: 0.4 is in the vertical range and copies
    // south, then 0.1 is in the across range and copies the west slot.
    ScriptedDraws draws({0.4, 0.99, 0.1, 0.99});
    EXPECT_EQ(g.generator->getTileId(nullptr, nullptr, &south, nullptr), 2);
    EXPECT_EQ(g.generator->getTileId(nullptr, nullptr, nullptr, &east), 0);
}

TEST(ContentGenerator, CopiedWaterWithForceSolidGoesStraightToThePick) {
    Generator g(30, 60);
    TileNode water = node(TileNode::EMPTY_TILE);
    // r 0.5 copies the water from north, but forceSolid does not accept it. The next draw, 0.0, is
    // already the weighted pick and gives id 0; the last is the ore.
    ScriptedDraws draws({0.5, 0.0, 0.99});
    EXPECT_EQ(g.generator->getTileId(&water, nullptr, nullptr, nullptr, false, true), 0);
    EXPECT_EQ(draws.left(), 0u);
    // Without forceSolid the copied water stands.
    ScriptedDraws again({0.5, 0.99});
    EXPECT_EQ(g.generator->getTileId(&water, nullptr, nullptr, nullptr), TileNode::EMPTY_TILE);
    EXPECT_EQ(again.left(), 0u);
}

TEST(ContentGenerator, WeightedPickTakesTheFirstSumAtOrAboveTheDraw) {
    Generator g(0, 0);
    EXPECT_EQ(g.generator->totalChance, 8);
    // Weights [3, 5]: r2 = int(u x 8); the first entry for 0 to 3, the second for 4 to 7.
    for (int r2 = 0; r2 < 8; ++r2) {
        SCOPED_TRACE(r2);
        // The half puts the draw in the middle of its eighth, away from rounding at the borders:
        // for r2 = 3 it is 0.4375, times 8 is 3.5, cut to 3. The running sums are 3 and 8, so 3
        // still takes the first entry and 4 the second.
        ScriptedDraws draws({0.5, 0.99, (r2 + 0.5) / 8, 0.99});
        EXPECT_EQ(g.generator->getTileId(nullptr, nullptr, nullptr, nullptr), r2 <= 3 ? 0 : 1);
        EXPECT_EQ(g.generator->minedColour(), r2 <= 3 ? 0x111111u : 0x222222u);
        EXPECT_EQ(g.generator->minedId(), 2);
    }

    // With a total of 0 the draw becomes int(0.7 x 0) = 0, which the first sum, also 0, already
    // reaches. Id 1 is listed first to show that list order decides, not the lowest id.
    Generator zero(0, 0, R"(<tile id="1" chance="0"/><tile id="0" chance="0"/>)");
    EXPECT_EQ(zero.generator->totalChance, 0);
    ScriptedDraws draws({0.5, 0.99, 0.7, 0.99});
    EXPECT_EQ(zero.generator->getTileId(nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(draws.left(), 0u);
}

// No side neighbour is passed, so each case is a free choice and north and south affect just the
// shape. Ore changes the type too: forced water is 2 without it and 5 with it.
TEST(ContentGenerator, ShapeOreAndToughness) {
    Generator g(100, 0);
    TileNode water = node(TileNode::EMPTY_TILE);
    TileNode rock = node(1);
    struct Case {
        const char* name;
        const TileNode* n;
        const TileNode* s;
        bool forceTopEdge;
        double free;    // corridor draw of the free choice
        double oreDraw; // 0.05 x 100 < 10: ore
        std::int32_t id, type, toughness;
    };
    const std::vector<Case> cases = {
        {"middle", &rock, &rock, false, 0.99, 0.99, 0, 2, 1},
        {"water above: top", &water, &rock, false, 0.99, 0.99, 0, 1, 1},
        {"water below: bottom", &rock, &water, false, 0.99, 0.05, 0, 6, 1},
        {"top edge forced", &rock, &water, true, 0.99, 0.99, 0, 1, 1},
        {"top edge on water stays middle", nullptr, nullptr, true, 0.1, 0.99, -1, 2, 0},
        {"top edge on water with ore", nullptr, nullptr, true, 0.1, 0.05, -1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TraceCapture capture;
        // r 0.99: no copy (horiz 100 needs a side neighbour; none is given); pick 0 -> id 0.
        ScriptedDraws draws(c.free < 0.2 ? std::vector<double>{0.99, c.free, c.oreDraw}
                                         : std::vector<double>{0.99, c.free, 0.0, c.oreDraw});
        EXPECT_EQ(g.generator->getTileId(c.n, nullptr, c.s, nullptr, c.forceTopEdge), c.id);
        EXPECT_EQ(draws.left(), 0u);
        EXPECT_EQ(g.generator->getTileType(), c.type);
        EXPECT_EQ(g.generator->getTileToughness(), c.toughness);
        // The trace follows the flag alone: it also appears when the cell turns out to be water
        // and keeps its middle shape.
        EXPECT_EQ(capture.contains("We should be forcing a top edge"), c.forceTopEdge);
    }
    EXPECT_EQ(g.generator->getTileToughness(1), 3);
    EXPECT_EQ(g.generator->getTileToughness(9), 0);
    EXPECT_EQ(g.generator->lookUpMinedTile(1), 2);
    EXPECT_EQ(g.generator->lookUpMinedTile(2), 0); // no mined look: id 0, colour 0
    EXPECT_EQ(g.generator->lookUpMinedColour(2), 0u);
    // An id outside the table gives -1, which keeps it apart from a known tile without a mined
    // look, which gives 0.
    EXPECT_EQ(g.generator->lookUpMinedTile(-1), -1);
    EXPECT_EQ(g.generator->lookUpMinedTile(9), -1);
}

TEST(ContentGenerator, UnknownCopiedIdFailsSafeAndKeepsTheMinedLook) {
    Generator g(100, 0);
    TileNode known = node(1);
    TileNode unknown = node(7);
    ScriptedDraws draws({0.0, 0.99, 0.0, 0.99});
    EXPECT_EQ(g.generator->getTileId(nullptr, &known, nullptr, nullptr), 1);
    EXPECT_EQ(g.generator->minedColour(), 0x222222u);
    platform::TraceCapture capture;
    EXPECT_EQ(g.generator->getTileId(nullptr, &unknown, nullptr, nullptr), 7);
    // A generated tile of unknown type gets toughness 1, unlike the lookup by id, which gives 0
    // for an unknown id.
    EXPECT_EQ(g.generator->getTileToughness(), 1);
    EXPECT_TRUE(capture.contains("FAILING SAFE!!!!"));
    EXPECT_EQ(g.generator->minedId(), 2);
    EXPECT_EQ(g.generator->minedColour(), 0x222222u);
}

TEST(ContentGenerator, RowsPickTheirDepthRecord) {
    Generator g(0, 0);
    struct Case {
        std::int32_t row, depthId, total;
    };
    // Rows before the first band, even negative ones, use depth 1, and rows far past the last
    // start stay in depth 2. The totals 8 and 1 show that the weights change along with the depth
    // id.
    for (const Case& c : std::vector<Case>{
             {0, 1, 8}, {4, 1, 8}, {5, 1, 8}, {49, 1, 8}, {50, 2, 1}, {5000, 2, 1}, {-3, 1, 8}}) {
        SCOPED_TRACE(c.row);
        g.generator->setDepth(c.row);
        EXPECT_EQ(g.generator->depth(), c.row);
        EXPECT_EQ(g.generator->currentDepthId(), c.depthId);
        EXPECT_EQ(g.generator->totalChance, c.total);
    }
    EXPECT_EQ(g.generator->oreChances[1], 10);
    EXPECT_EQ(g.generator->corridorChances[1], 20);
    EXPECT_EQ(g.generator->actorChances[1], 5);
    EXPECT_EQ(g.generator->oreChances[2], 0); // missing: 0
}

TEST(ContentGenerator, UncheckedIdsOfTheDataAreDroppedOrDefaulted) {
    // The capture must exist before the generator is constructed, because the constructor writes
    // both messages.
    platform::TraceCapture capture;
    auto tiles = worldtest::tileTable(R"(
<tile id="0" toughness="1"><mined id="9" colour="0x333333"/></tile>
<tile id="1" toughness="2"><mined id="0" colour="0x444444"/></tile>)");
    auto gen = worldtest::genTable(R"(<horiz chance="0"/><vert chance="0"/>
<depth id="1" value="0"><tile id="4" chance="7"/><tile id="1" chance="2"/></depth>)");
    ContentGenerator generator(*tiles, *gen, nullptr, nullptr, nullptr, 310);
    EXPECT_TRUE(capture.contains("depth 1 names tile 4"));
    EXPECT_TRUE(capture.contains("tile 0 names mined id 9"));
    ASSERT_EQ(generator.chooseTileList[1].size(), 1u);
    EXPECT_EQ(generator.chooseTileList[1][0].id, 1);
    EXPECT_EQ(generator.chooseTileList[1][0].minedColour, 0x444444u);
    // Mined id 9 is no tile type, so the mined look is reset as a whole: the colour 0x333333 goes
    // with it.
    EXPECT_EQ(generator.lookUpMinedTile(0), 0);
    EXPECT_EQ(generator.lookUpMinedColour(0), 0u);
    generator.setDepth(10);
    EXPECT_EQ(generator.totalChance, 2);
    // Every pick lands on a real tile type.
    ScriptedDraws draws({0.5, 0.99, 0.99, 0.99});
    EXPECT_EQ(generator.getTileId(nullptr, nullptr, nullptr, nullptr), 1);
}

// The game's own data: nothing dropped or defaulted, and no depth whose first entry has weight
// 0 (the pick gives the first entry one value more than its weight, so a first entry of weight
// 0 would still be chosen).
TEST(ContentGenerator, RealContentNeedsNoMending) {
    worldtest::RealTables real;
    platform::TraceCapture capture;
    ContentGenerator generator(*real.tiles, *real.genParams, nullptr, nullptr, nullptr, 310);
    // The streamed front() is evaluated only when the check fails, and then there is at least one
    // line to read.
    EXPECT_TRUE(capture.lines().empty()) << capture.lines().front();
    ASSERT_GT(real.genParams->depthCount, 0);
    for (std::int32_t id = 1; id <= real.genParams->depthCount; ++id) {
        SCOPED_TRACE(id);
        const auto* record = real.genParams->getDepthParamsById(id);
        ASSERT_TRUE(record);
        ASSERT_EQ(generator.chooseTileList[id].size(), record->tiles.size());
        ASSERT_FALSE(generator.chooseTileList[id].empty());
        EXPECT_GT(generator.chooseTileList[id].front().chance, 0);
        if (id > 1) {
            // Each depth must start below the one before it: with equal start rows one of the two
            // bands would hold no rows.
            EXPECT_GT(generator.depthValues[id], generator.depthValues[id - 1]);
        }
        for (const auto& tile : generator.chooseTileList[id]) {
            EXPECT_GE(tile.minedId, 0);
            EXPECT_GT(tile.toughness, 0);
        }
    }
}

} // namespace
