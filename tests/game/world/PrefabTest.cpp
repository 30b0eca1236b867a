// Prefabs: the generator's build of fixture sets (placement by direction, one record for an item
// over many cells, running names, top tiles, the channel, locations used once a dive, unknown
// tile types), and the grid's attachment beside a new line (fillers, stitching, overshoot and
// undershoot, edge lists, explored bounds and the left side's diagnostics).
#include "WorldFixture.h"

#include "game/data/ActorData.h"
#include "game/data/PrefabData.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/PrefabGenerator.h"
#include "platform/random/Random.h"

#include <algorithm>

using game::ContentGenerator;
using game::PrefabGenerator;
using game::TileLayer;
using game::TileNode;

namespace {

constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;
constexpr int T = 31;
// Positions are in pixels, so row r lies at y = r * T; this is row 10, y 310.
constexpr int FLOOR = 10 * T;

// The toughness differs from id to id and becomes a built cell's hitPoints, so 3 means tile 1 and
// 1 means tile 0.
const std::string TILES = R"(
<tile id="0" toughness="1"><mined id="2" colour="0x111111"/></tile>
<tile id="1" toughness="3"><mined id="2" colour="0x222222"/></tile>
<tile id="2" toughness="5"/>)";

// No copies, no corridors, no ore: every generated block is tile 0.
const std::string GEN = R"(<horiz chance="0"/><vert chance="0"/>
<depth id="1" value="1" music="dive 1"><tile id="0" chance="1"/><oreChance value="0"/>
<corridorChance value="0"/><actorGenChance value="0"/></depth>)";

// 1: three columns, a lamp over all six cells; 2: one cell; 3: a cell of an unknown tile type.
const std::string TEMPLATES = R"(<templates>
<prefab id="1"><depth restricted="false"/><message>None</message>
  <row>?,-,1</row><row>?,?,2</row>
  <actor name="Lamp" id="1" x="10" y="20" boundL="0" boundT="0" boundR="62" boundB="31"/>
</prefab>
<prefab id="2"><depth restricted="true"><min>100</min><max>110</max></depth><message>None</message>
  <row>1</row></prefab>
<prefab id="3"><depth restricted="true"><min>200</min><max>210</max></depth><message>None</message>
  <row>9,x</row></prefab>
</templates>)";

// Two locations at rows 10 to 20, one at rows 30 to 40.
const std::string LOCATIONS = R"(<locations>
<prefab id="1"><depth restricted="true"><min>10</min><max>20</max></depth><message>location_a</message>
  <row>!-,!?</row></prefab>
<prefab id="2"><depth restricted="true"><min>10</min><max>20</max></depth><message>None</message>
  <row>-</row></prefab>
<prefab id="3"><depth restricted="true"><min>30</min><max>40</max></depth><message>None</message>
  <row>-</row></prefab>
</locations>)";

// The tables, the prefab sets read against them and a trace capture. The capture is the first
// member, so it is already running when the tables and sets are read, and messages from loading
// are caught too.
struct Sets {
    platform::TraceCapture traces;
    std::unique_ptr<game::TileData> tiles = worldtest::tileTable(TILES);
    std::unique_ptr<game::GenParamsData> gen = worldtest::genTable(GEN);
    game::ActorData actors{fixtures::encodeXml(
        R"(<a><actor id="1"><name>Lamp</name><asset>Actor_Lantern</asset><behaviour>Lantern</behaviour></actor></a>)")};
    // An empty actor table, passed for the two other tables a prefab set is read with, as these
    // fixtures place no items from them.
    game::ActorData none{fixtures::encodeXml("<a/>")};
    std::unique_ptr<game::PrefabData> templates;
    std::unique_ptr<game::PrefabData> locations;
    Sets(const std::string& templateXml = TEMPLATES, const std::string& locationXml = LOCATIONS) {
        worldtest::setTileSize(T);
        // Which template a prefab takes is drawn from the shared random source: every case starts
        // it alike, whatever ran before it in the process.
        platform::random().seed(1);
        templates = std::make_unique<game::PrefabData>(fixtures::encodeXml(templateXml), actors,
                                                       none, none, 1);
        locations = std::make_unique<game::PrefabData>(fixtures::encodeXml(locationXml), actors,
                                                       none, none, 1);
    }
    // Each call gives a fresh generator over the same shared tables, as at the start of a new
    // dive. It keeps pointers into this struct, so the Sets must outlive it. Row 15 is inside the
    // band of locations 1 and 2 and outside the bands of templates 2 and 3.
    std::unique_ptr<ContentGenerator> generator() const {
        auto g = std::make_unique<ContentGenerator>(*tiles, *gen, templates.get(), locations.get(),
                                                    nullptr, FLOOR);
        g->setDepth(15);
        return g;
    }
};

// Rounds to the nearest column, so a position a fraction of a pixel short of a tile border does
// not fall into the column before.
long column(const TileNode* t) {
    return std::lround(t->pos.x / T);
}
long row(const TileNode* t) {
    return std::lround(t->pos.y / T);
}

// The x passed in is the column next to the attachment. Going left it is the prefab's right
// column, so three columns start at 20 - 2 = 18; going right or down it is the left column.
TEST(PrefabGenerator, PlacesByDirectionAndLinksTheCells) {
    Sets sets;
    struct Case {
        const std::string& direction;
        int topLeftX;
    };
    for (const Case& c :
         {Case{PrefabGenerator::DIR_LEFT, 20 * T - 2 * T}, Case{PrefabGenerator::DIR_RIGHT, 20 * T},
          Case{PrefabGenerator::DIR_DOWN, 20 * T}}) {
        SCOPED_TRACE(c.direction);
        auto g = sets.generator();
        ASSERT_TRUE(g->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 20 * T, 15 * T, c.direction));
        // The corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
        // bottom left.
        const auto& corners = g->prefabCorners;
        EXPECT_EQ(corners[0]->pos, platform::Point(c.topLeftX, 15 * T));
        EXPECT_EQ(corners[1]->pos, platform::Point(c.topLeftX + 2 * T, 15 * T));
        EXPECT_EQ(corners[2]->pos, platform::Point(c.topLeftX + 2 * T, 16 * T));
        EXPECT_EQ(corners[3]->pos, platform::Point(c.topLeftX, 16 * T));
        EXPECT_EQ(g->prefabWidth, 3 * T);
        EXPECT_EQ(g->prefabHeight, 2 * T);
        // Linked among themselves in pairs, and to nothing outside.
        EXPECT_EQ(corners[0]->leaves[E]->leaves[E], corners[1]);
        EXPECT_EQ(corners[0]->leaves[S], corners[3]);
        EXPECT_EQ(corners[1]->leaves[S], corners[2]);
        // Going west and back east must return to the same node, which checks the link in both
        // directions.
        EXPECT_EQ(corners[2]->leaves[W]->leaves[E], corners[2]);
        EXPECT_FALSE(corners[0]->leaves[N] || corners[0]->leaves[W] || corners[2]->leaves[E]);
        // The cells by code: "-" open, a fixed id, "?" generated (tile 0).
        const TileNode* open = corners[0]->leaves[E];
        EXPECT_EQ(open->id, TileNode::EMPTY_TILE);
        EXPECT_EQ(open->type, 0);
        EXPECT_EQ(open->minedId, 0);
        EXPECT_EQ(corners[1]->id, 1);
        EXPECT_EQ(corners[1]->hitPoints, 3);
        EXPECT_EQ(corners[1]->minedColour, 0x222222u);
        EXPECT_EQ(corners[0]->id, 0);
        EXPECT_EQ(corners[2]->id, 2);
        // The cell under open water is a top tile; the prefab's last row is the current depth.
        EXPECT_EQ(corners[2]->leaves[W]->type, 1);
        // The build moves the generator's depth along with its rows: two rows from row 15 end at
        // 16. Tests that build again set the depth back first.
        EXPECT_EQ(g->depth(), 16);
    }
}

TEST(PrefabGenerator, AnItemOverSixCellsIsOneRecordNamedApartInEveryBuild) {
    Sets sets;
    auto g = sets.generator();
    std::vector<std::string> names;
    for (int build = 0; build < 2; ++build) {
        ASSERT_TRUE(g->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 40 * T, 20 * T,
                                      PrefabGenerator::DIR_DOWN));
        TileNode* topLeft = g->prefabCorners[0];
        ASSERT_TRUE(topLeft->actorList);
        const auto record = (*topLeft->actorList)[0];
        std::vector<TileNode*> cells;
        // Walks the cells by their links from the top left. The walk ends at null links, which
        // works because a new prefab is linked to nothing outside itself.
        for (TileNode* r = topLeft; r; r = r->leaves[S]) {
            for (TileNode* c = r; c; c = c->leaves[E]) {
                cells.push_back(c);
            }
        }
        // The lamp's bounds reach 62 across and 31 down. With tiles of 31 these are the left edge
        // of the third column and the top edge of the second row, so it touches all 3 x 2 cells.
        ASSERT_EQ(cells.size(), 6u);
        for (TileNode* cell : cells) {
            ASSERT_TRUE(cell->actorList);
            EXPECT_EQ(cell->actorList->size(), 1u);
            // The cells are asked for the very record taken from the top left cell: an equal copy
            // in each cell would be six separate lamps.
            EXPECT_TRUE(cell->isActorInTile(record.get()));
        }
        // The item's own x and y count from the prefab's top left corner, here 10 and 20 pixels
        // into the first cell.
        EXPECT_EQ(record->x, 40 * T + 10);
        EXPECT_EQ(record->y, 20 * T + 20);
        names.push_back(*record->instanceName);
    }
    // The last number counts on from build to build, so two copies of one template in the same
    // dive do not share an instance name.
    EXPECT_EQ(names, (std::vector<std::string>{"Lamp_1_1", "Lamp_1_2"}));
}

TEST(PrefabGenerator, TheTopRowIsATopEdgeOnlyAtTheSeabed) {
    Sets sets;
    struct Case {
        int y;
        int type;
    };
    // Only the y passed in changes between the cases; the generator's depth is set to 15 in all of
    // them. One row below the seabed already gives the middle shape.
    for (const Case c : {Case{FLOOR, 1}, Case{FLOOR + T, 2}, Case{FLOOR + 9 * T, 2}}) {
        SCOPED_TRACE(c.y);
        auto g = sets.generator();
        ASSERT_TRUE(
            g->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 0, c.y, PrefabGenerator::DIR_RIGHT));
        EXPECT_EQ(g->prefabCorners[0]->type, c.type); // "?"
        EXPECT_EQ(g->prefabCorners[1]->type, c.type); // tile 1
    }
}

// The prefab covers columns 0 to 2 and rows 28 and 29, the channel columns 0 and 1. Four of the
// six cells are opened, among them one that was open water from the start, and column 2 stays as
// built.
TEST(PrefabGenerator, CellsInTheChannelOpenWithoutLoot) {
    Sets sets;
    worldtest::DiveServices services;
    auto g = sets.generator();
    game::Viewport camera(0, 0, 310, 310);
    TileLayer layer(nullptr, nullptr, &camera, nullptr, g.get(), T, T, FLOOR);
    layer.setBoostChannel(T, 2 * T, 30 * T); // columns 0 and 1 down to row 29
    // The layer is put in this shared pointer for the build and taken out right after it, because
    // it is a local that ends with the test.
    game::Game::tileLayer1 = &layer;
    ASSERT_TRUE(
        g->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 0, 28 * T, PrefabGenerator::DIR_RIGHT));
    game::Game::tileLayer1 = nullptr;
    for (const TileNode& cell : g->prefabGenerator->allNodes()) {
        const bool inside = column(&cell) < 2 && row(&cell) < 30;
        EXPECT_EQ(cell.wasDestroyed, inside) << cell.toString();
        if (inside) {
            EXPECT_FALSE(cell.isSolid);
            EXPECT_TRUE(cell.colorTransform);
        }
    }
    EXPECT_TRUE(g->prefabCorners[1]->isSolid);
    // Opening a cell for the channel marks it destroyed but must not pay out as mining does, so no
    // loot request may arrive.
    EXPECT_TRUE(services.loot.requests.empty());
}

TEST(PrefabGenerator, AOneCellPrefabHasAllFourCornersOnItsNode) {
    Sets sets;
    auto g = sets.generator();
    g->setDepth(105);
    // Row 105 is in template 2's band of 100 to 110. A width of one leaves nothing to shift for
    // the left direction, so the cell lies exactly at the x passed in.
    ASSERT_TRUE(g->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 7 * T, 105 * T,
                                  PrefabGenerator::DIR_LEFT));
    const auto& c = g->prefabCorners;
    EXPECT_TRUE(c[0] == c[1] && c[1] == c[2] && c[2] == c[3]);
    EXPECT_EQ(c[0]->pos, platform::Point(7 * T, 105 * T));
    EXPECT_EQ(c[0]->id, 1);
}

TEST(PrefabGenerator, LocationsAreBuiltOnceADive) {
    Sets sets;
    auto g = sets.generator();
    // Which of the two locations comes first is drawn, so the ids of both builds are collected in
    // a set and checked together afterwards.
    std::set<std::int32_t> built;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(g->generatePrefab(PrefabGenerator::TYPE_LOCATION, 0, 15 * T,
                                      PrefabGenerator::DIR_DOWN));
        for (const TileNode* t = g->prefabCorners[0]; t; t = t->leaves[E]) {
            built.insert(t->isLocation ? t->locationId : 0);
        }
        // A build leaves the generator at the prefab's last row, so the row is set again before
        // the next one.
        g->setDepth(15);
    }
    EXPECT_TRUE(built.count(1)) << "the location cells are marked with the prefab's id";
    const TileNode* corner = g->prefabCorners[0];
    // The last location allowed at the row is used: false, and the corners stay.
    EXPECT_FALSE(
        g->generatePrefab(PrefabGenerator::TYPE_LOCATION, 0, 15 * T, PrefabGenerator::DIR_DOWN));
    EXPECT_EQ(g->prefabCorners[0], corner);
    // Location 3, with its band of 30 to 40, has not been built yet, so using up the other two
    // does not affect it.
    g->setDepth(35);
    EXPECT_TRUE(
        g->generatePrefab(PrefabGenerator::TYPE_LOCATION, 0, 35 * T, PrefabGenerator::DIR_DOWN));
    // The next dive has them all again.
    auto next = sets.generator();
    EXPECT_TRUE(
        next->generatePrefab(PrefabGenerator::TYPE_LOCATION, 0, 15 * T, PrefabGenerator::DIR_DOWN));
    // No template past the deepest band: false.
    next->setDepth(500);
    EXPECT_FALSE(next->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 0, 500 * T,
                                      PrefabGenerator::DIR_DOWN));
}

TEST(PrefabGenerator, ACellNamingAnUnknownTileTypeIsBuiltAsAGeneratedBlock) {
    // A set of its own with a single template, so that no other template can be taken at row 205.
    // Neither "9" nor "x" is an id in the tile table.
    Sets sets(R"(<templates>
<prefab id="1"><depth restricted="true"><min>200</min><max>210</max></depth><message>None</message>
  <row>9,x</row></prefab></templates>)");
    auto g = sets.generator();
    for (int build = 0; build < 2; ++build) {
        g->setDepth(205);
        ASSERT_TRUE(g->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, 0, 205 * T,
                                      PrefabGenerator::DIR_DOWN));
        EXPECT_EQ(g->prefabCorners[0]->id, 0);
        EXPECT_EQ(g->prefabCorners[0]->hitPoints, 1);
        EXPECT_EQ(g->prefabCorners[1]->id, 0);
    }
    // Two builds but one message for each cell: the bad cell is reported once, not again with
    // every copy placed.
    EXPECT_EQ(sets.traces.count("templates.fi: prefab 1 cell \"9\" names no tile type"), 1u);
    EXPECT_EQ(sets.traces.count("templates.fi: prefab 1 cell \"x\" names no tile type"), 1u);
}

// --- attachment -------------------------------------------------------------------------------

// The attachments callable from a test.
class AttachLayer : public TileLayer {
public:
    using TileLayer::prefabBottom;
    using TileLayer::prefabLeft;
    using TileLayer::prefabRight;
    using TileLayer::TileLayer;
};

// A block of 12 x 9 tiles from row 13, the camera 10 x 8 tiles inside it, and one prefab set.
struct Grid {
    // The order of these members matters: the generator uses the sets, and the layer uses the
    // camera and the generator. They are constructed from top to bottom and destroyed in reverse,
    // so nothing outlives what it points to.
    Sets sets;
    std::unique_ptr<ContentGenerator> generator;
    game::Viewport camera{3 * T, 13 * T, 10 * T, 8 * T};
    std::unique_ptr<AttachLayer> layer;
    // The location set is empty, so an attachment that asks for a location first finds none and
    // goes on to a template.
    explicit Grid(const std::string& templateXml)
        : sets(templateXml, "<locations/>"), generator(sets.generator()) {
        layer = std::make_unique<AttachLayer>(nullptr, nullptr, &camera, nullptr, generator.get(),
                                              T, T, FLOOR);
        layer->populate();
        layer->initViewport();
    }
    // The left column's tile in the visible top row.
    TileNode* leftTop() const { return layer->rootNode; }
    TileNode* at(long c, long r) const { return layer->getTileAt(int(c * T) + 1, int(r * T) + 1); }
};

// Builds a set with one template of solid tile 1 blocks: 2 rows and 3 columns give two rows of
// "1,1,1". Its band of 0 to 500 covers the rows used here, so the size of the prefab is known in
// advance.
std::string prefabOfRows(int rows, int cols) {
    std::string xml = R"(<templates><prefab id="1"><depth restricted="true"><min>0</min>
        <max>500</max></depth><message>None</message>)";
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < cols; ++c) {
            line += c ? ",1" : "1";
        }
        xml += "<row>" + line + "</row>";
    }
    return xml + "</prefab></templates>";
}

// Looks for the node itself by pointer, not for one with equal contents.
bool has(const std::vector<TileNode*>& list, const TileNode* t) {
    return std::find(list.begin(), list.end(), t) != list.end();
}

TEST(PrefabAttachment, LeftWithOffsetZeroJoinsTheAttachTileAndTracesEveryStitch) {
    Grid g(prefabOfRows(3, 2));
    TileNode* attach = g.leftTop();
    // The layer's own node count before the attachment. Prefab cells are not added to it, so the
    // growth counts just the tiles the layer makes: fillers and new open row tiles.
    const size_t made = g.layer->allNodes().size();
    worldtest::ScriptedDraws draws({0.9}); // a location first: none, so a template
    g.layer->prefabLeft(attach, 0);
    const auto& corners = g.generator->prefabCorners;
    ASSERT_TRUE(corners[1]);
    // The prefab's right column comes to stand directly beside the line, one tile to the left of
    // the attach tile and, with offset 0, in its row.
    EXPECT_EQ(corners[1]->pos, platform::Point(attach->pos.x - T, attach->pos.y));
    EXPECT_EQ(corners[1]->leaves[E], attach);
    EXPECT_EQ(attach->leaves[W], corners[1]);
    EXPECT_FALSE(corners[1]->leaves[N]) << "no filler above the prefab";
    // The prefab's right column is stitched down the line; below it, fillers to one row past
    // the visible bottom row, the last filed at the bottom.
    TileNode* a = attach;
    TileNode* p = corners[1];
    // Steps down the line and the prefab's right column side by side. Afterwards a is the first
    // line tile below the prefab, where the next loop goes on.
    for (int k = 0; k < 3; ++k, a = a->leaves[S], p = p->leaves[S]) {
        ASSERT_EQ(a->leaves[W], p);
    }
    TileNode* filler = nullptr;
    // The limit is one row past the visible bottom row, because fillers are made just that far and
    // the line itself may be longer.
    for (; a && a->pos.y <= g.layer->bottomRightNode->pos.y + T; a = a->leaves[S]) {
        filler = a->leaves[W];
        ASSERT_TRUE(filler) << a->toString();
        EXPECT_TRUE(has(g.layer->edgesL, filler));
    }
    ASSERT_TRUE(filler);
    EXPECT_TRUE(has(g.layer->edgesB, filler));
    const size_t fillers = g.layer->allNodes().size() - made;
    // The open row reaches over the prefab: two tiles more on the left.
    EXPECT_EQ(g.layer->floorLeftNode->pos.x, attach->pos.x - 2 * T);
    // The 2 taken from the count are the open row tiles. The prefab takes rows 0 to 2 below the
    // attach tile, so a last filler 9 rows down would mean rows 3 to 9, seven fillers, which is 9
    // - 2.
    EXPECT_EQ(fillers - 2, static_cast<size_t>(row(filler) - row(attach) - 2));
    // The prefab's sides are filed, and the bounds hold it.
    EXPECT_TRUE(has(g.layer->edgesT, corners[0]) && has(g.layer->edgesT, corners[1]));
    EXPECT_TRUE(has(g.layer->edgesL, corners[0]) && has(g.layer->edgesL, corners[3]));
    EXPECT_TRUE(has(g.layer->edgesB, corners[3]));
    EXPECT_EQ(g.layer->mapBounds.left(), corners[0]->pos.x);
    // The diagnostics: the offsets, then one line per step.
    const auto lines = g.sets.traces.lines();
    auto first = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        // A search from the end limited to position 0 matches only at the start of the line, so
        // this finds lines that begin with the text.
        return l.rfind("Requested offset:", 0) == 0;
    });
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*first, "Requested offset: 0  actual offset: 0");
    EXPECT_EQ(g.sets.traces.count("Normal stitch"), 3u);
    EXPECT_EQ(g.sets.traces.count("Prefab undershoot"), fillers - 2);
    EXPECT_EQ(g.sets.traces.count("Prefab overshoot"), 0u);
}

TEST(PrefabAttachment, AnOffsetPastTheLineIsCutAndAPrefabPastItsEndOvershoots) {
    Grid g(prefabOfRows(12, 1));
    TileNode* attach = g.leftTop();
    long lineRows = 0;
    // Counts the line from the attach tile to its end, to work out below how much of the prefab
    // has a neighbour.
    for (TileNode* t = attach; t; t = t->leaves[S]) {
        ++lineRows;
    }
    worldtest::ScriptedDraws draws({0.2}); // a template only
    g.layer->prefabLeft(attach, 3);
    const auto& corners = g.generator->prefabCorners;
    // Three fillers above the prefab, each filed at the top, left and bottom.
    TileNode* filler = attach->leaves[W];
    for (int k = 0; k < 3; ++k, filler = filler->leaves[S]) {
        ASSERT_TRUE(filler);
        EXPECT_TRUE(has(g.layer->edgesT, filler) && has(g.layer->edgesL, filler));
        EXPECT_EQ(filler->leaves[E]->pos.x, attach->pos.x);
    }
    EXPECT_EQ(filler, corners[1]);
    EXPECT_EQ(row(corners[1]), row(attach) + 3);
    // The cells past the end of the line wait in the right edge list.
    long overshoot = 0;
    for (TileNode* p = corners[1]; p; p = p->leaves[S]) {
        if (!p->leaves[E]) {
            EXPECT_TRUE(has(g.layer->edgesR, p));
            ++overshoot;
        }
    }
    // Three rows of the line go to the fillers, so lineRows - 3 prefab cells get a neighbour and
    // the rest hang over. A line of 9 rows would join 6 of the 12 cells and leave 6.
    EXPECT_EQ(overshoot, 12 - (lineRows - 3));
    EXPECT_TRUE(has(g.layer->edgesB, corners[2]));
    // A position is a tile's top left corner, so the lower bound is one tile height further down.
    EXPECT_EQ(g.layer->mapBounds.bottom(), corners[2]->pos.y + T);
    EXPECT_EQ(g.sets.traces.count("Requested offset: 3  actual offset: 3"), 1u);
    EXPECT_EQ(g.sets.traces.count("Prefab overshoot"), static_cast<size_t>(overshoot));

    // An offset the line cannot give is cut to its length.
    Grid cut(prefabOfRows(1, 1));
    worldtest::ScriptedDraws more({0.2});
    cut.layer->prefabLeft(cut.leftTop(), 500);
    // The offset stops at the line's last tile, lineRows - 1 steps from the attach tile, so the
    // prefab still has one tile to join. The count from the first grid holds here because both
    // grids are built alike.
    EXPECT_EQ(cut.sets.traces.count("actual offset: " + std::to_string(lineRows - 1)), 1u);
}

TEST(PrefabAttachment, RightAndBottomStitchTheirNearSidesWithoutDiagnostics) {
    {
        Grid g(prefabOfRows(2, 3));
        TileNode* attach = g.layer->bottomRightNode;
        // Climbs from the visible bottom right tile to the visible top row, so the prefab is
        // attached at the top of the right line.
        while (attach->leaves[N] && attach->pos.y > g.layer->topLeftNode->pos.y) {
            attach = attach->leaves[N];
        }
        worldtest::ScriptedDraws draws({0.2});
        g.layer->prefabRight(attach, 1);
        const auto& corners = g.generator->prefabCorners;
        // To the right, the column next to the line is the prefab's left one, and the offset of 1
        // moves it one row down.
        EXPECT_EQ(corners[0]->pos, platform::Point(attach->pos.x + T, attach->pos.y + T));
        EXPECT_EQ(attach->leaves[E]->leaves[S], corners[0]) << "one filler above the prefab";
        EXPECT_EQ(attach->leaves[S]->leaves[E], corners[0]);
        EXPECT_TRUE(has(g.layer->edgesR, corners[1]) && has(g.layer->edgesR, corners[2]));
        EXPECT_EQ(g.layer->mapBounds.right(), corners[1]->pos.x + T);
        // The open row is carried on over the whole width of the prefab, three columns.
        EXPECT_EQ(g.layer->floorRightNode->pos.x, attach->pos.x + 3 * T);
        // Only the left side writes a line for each step; the right side does the same stitching
        // silently.
        EXPECT_EQ(g.sets.traces.count("stitch"), 0u);
    }
    {
        Grid g(prefabOfRows(2, 3));
        TileNode* attach = g.layer->bottomRightNode;
        // Goes west along the visible bottom row to its left end. Below a line the offset counts
        // columns instead of rows, so 2 moves the prefab two tiles to the right.
        while (attach->leaves[W] && attach->pos.x > g.layer->topLeftNode->pos.x) {
            attach = attach->leaves[W];
        }
        worldtest::ScriptedDraws draws({0.2});
        g.layer->prefabBottom(attach, 2);
        const auto& corners = g.generator->prefabCorners;
        EXPECT_EQ(corners[0]->pos, platform::Point(attach->pos.x + 2 * T, attach->pos.y + T));
        // Two fillers under the line before the prefab, then the prefab's top row under it.
        EXPECT_EQ(attach->leaves[S]->leaves[E]->leaves[E], corners[0]);
        // The line tile right above the prefab's first column, two columns on because of the
        // offset.
        TileNode* a = attach->leaves[E]->leaves[E];
        // The prefab's top row is already joined to the fillers on its right, so a null link does
        // not mark its end. The step stops at the right corner by comparing its east neighbour
        // with the corner's.
        for (TileNode* p = corners[0]; p;
             p = p->leaves[E] == corners[1]->leaves[E] ? nullptr : p->leaves[E]) {
            EXPECT_EQ(a->leaves[S], p);
            a = a->leaves[E];
        }
        // Undershoot fillers run to one column past the visible right column.
        TileNode* last = corners[1];
        while (last->leaves[E]) {
            last = last->leaves[E];
        }
        // The fillers stop one column past the visible right column, as they stop one row past the
        // bottom row on the left side.
        EXPECT_EQ(column(last), column(g.layer->bottomRightNode) + 1);
        EXPECT_TRUE(has(g.layer->edgesR, last));
        EXPECT_EQ(g.layer->mapBounds.bottom(), corners[2]->pos.y + T);
    }
}

TEST(PrefabAttachment, NoPrefabChangesNothing) {
    Grid g("<templates/>");
    const size_t made = g.layer->allNodes().size();
    const auto bounds = g.layer->mapBounds;
    // These are copies, not references, so they keep the state from before the three calls.
    const auto edges = g.layer->edgesL;
    worldtest::ScriptedDraws draws({0.9});
    g.layer->prefabLeft(g.leftTop(), 2);
    g.layer->prefabRight(g.layer->bottomRightNode, 2);
    g.layer->prefabBottom(g.layer->bottomRightNode, 2);
    // Although the offset of 2 asks for fillers, none may be made: without a prefab the attachment
    // must stop before it changes the layer.
    EXPECT_EQ(g.layer->allNodes().size(), made);
    EXPECT_EQ(g.layer->mapBounds, bounds);
    EXPECT_EQ(g.layer->edgesL, edges);
    // Even the left side's offset line is missing, so it is written only once there is a prefab to
    // attach.
    EXPECT_EQ(g.sets.traces.count("Requested offset:"), 0u);
}

} // namespace
