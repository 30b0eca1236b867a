// The tile image pool over the installed tile art: shared scaled images, counts, recycling,
// the timed clean-up, and what a bad shape, id or art name gives.
#include "game/world/TilePoolManager.h"

#include "game/data/FiFixture.h"
#include "game/data/TileData.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/render/Install.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using game::TilePoolManager;
using namespace platform;

namespace {

// Tile 0 has ore art of its own, tile 1 none (its ore shapes fall back), tile 2 names art that
// the library lacks.
const char* TABLE = R"(<tiletypes>
  <tile id="0" toughness="1"><top assetName="Tile_Sand_Top"/><mid assetName="Tile_Sand_Mid"/>
    <btm assetName="Tile_Sand_Btm"/><topOre assetName="Tile_Sand_TopOre"/>
    <midOre assetName="Tile_Sand_MidOre"/><btmOre assetName="Tile_Sand_BtmOre"/></tile>
  <tile id="1" toughness="2"><top assetName="Tile_Slate_Top"/><mid assetName="Tile_Slate_Mid"/>
    <btm assetName="Tile_Slate_Btm"/></tile>
  <tile id="2" toughness="2"><top assetName="Tile_Nowhere_Top"/><mid assetName="Tile_Nowhere_Top"/>
    <btm assetName="Tile_Slate_Btm"/></tile>
</tiletypes>)";

// Each test gets a fresh pool at scale 3, on a clock that stands at 1000 until the test moves it.
// The member order matters: the scope needs the clock built before it, and the capture exists
// before SetUp runs, so lines traced while the pool is being built are caught too. A test that
// wants a warm pool must spawn and free its own tiles first.
struct PoolFixture : ::testing::Test {
    ManualClock clock{1000};
    ClockScope clockScope{clock};
    std::unique_ptr<game::TileData> table;
    std::unique_ptr<TilePoolManager> pool;
    TraceCapture traces;

    // The library is reached through a global call, so whatever an earlier test loaded is cleared
    // before the installed art goes in.
    void SetUp() override {
        render::install();
        assets().clear();
        ASSERT_TRUE(assets().loadInstalled());
        table = std::make_unique<game::TileData>(fixtures::encodeXml(TABLE));
        pool = std::make_unique<TilePoolManager>(*table, 3);
    }
    // The fixture's members outlive TearDown, so the pool is dropped by hand here, while the art
    // library is still loaded.
    void TearDown() override {
        pool.reset();
        assets().clear();
    }
};

TEST_F(PoolFixture, OreShapesFallBackToThePlainArtInSlotsOfTheirOwn) {
    struct Row {
        int id, type;
        const char* art;
    };
    // Types 1 to 3 are top, middle and bottom, and 4 to 6 are the same shapes with ore. Tile 1 has
    // no ore art, so its types 3 and 6 both name Tile_Slate_Btm.
    for (const Row& row :
         {Row{0, 1, "Tile_Sand_Top"}, Row{0, 4, "Tile_Sand_TopOre"}, Row{1, 4, "Tile_Slate_Top"},
          Row{1, 5, "Tile_Slate_Mid"}, Row{1, 6, "Tile_Slate_Btm"}, Row{1, 3, "Tile_Slate_Btm"}}) {
        EXPECT_EQ(pool->className(row.id, row.type), row.art) << row.id << "/" << row.type;
    }
    auto top = pool->spawnTile(1, TilePoolManager::TILE_TYPE_TOP);
    auto topOre = pool->spawnTile(1, TilePoolManager::TILE_TYPE_TOP_ORE);
    // One art name does not mean one image: each id and type pair has its own image and its own
    // count.
    EXPECT_NE(top->bitmapData(), topOre->bitmapData());
    EXPECT_EQ(pool->useCount(1, 1), 1);
    EXPECT_EQ(pool->useCount(1, 4), 1);
}

TEST_F(PoolFixture, ImagesAreTheArtScaledByWholePixelsAndSharedByEveryTile) {
    auto a = pool->spawnTile(0, TilePoolManager::TILE_TYPE_MID);
    auto b = pool->spawnTile(0, TilePoolManager::TILE_TYPE_MID);
    ASSERT_TRUE(a->bitmapData());
    EXPECT_EQ(a->bitmapData(), b->bitmapData());
    EXPECT_EQ(pool->useCount(0, 2), 2);
    auto art = assets().bitmapData("Tile_Sand_Mid");
    const auto& image = *a->bitmapData();
    ASSERT_EQ(image.width(), art->width() * 3);
    ASSERT_EQ(image.height(), art->height() * 3);
    for (int y = 0; y < art->height(); y += 5) {
        for (int x = 0; x < art->width(); x += 3) {
            // Each art pixel becomes a 3 x 3 block, read here along its rising diagonal so that
            // every row and column of the block is touched. Art pixel (3, 5) is looked for at (9,
            // 17), (10, 16) and (11, 15). Smooth scaling would blend neighbours and fail the exact
            // match.
            for (int d = 0; d < 3; ++d) {
                ASSERT_EQ(image.getPixel32(x * 3 + d, y * 3 + 2 - d), art->getPixel32(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(PoolFixture, AnUnusedImageStaysUntilACleanUpAndAWarmPoolMakesNone) {
    auto first = pool->spawnTile(0, 2);
    // This handle keeps the image object alive, so it can still be asked below whether the
    // clean-up disposed of it.
    auto image = first->bitmapData();
    pool->freeTile(0, 2, first);
    EXPECT_EQ(pool->useCount(0, 2), 0);
    EXPECT_TRUE(pool->hasImage(0, 2));
    EXPECT_FALSE(first->bitmapData());

    auto again = pool->spawnTile(0, 2);
    EXPECT_EQ(again, first) << "the free list hands the same bitmap back";
    EXPECT_EQ(again->bitmapData(), image) << "the image was kept, not drawn again";
    pool->freeTile(0, 2, again);

    pool->clean();
    EXPECT_FALSE(pool->hasImage(0, 2));
    EXPECT_TRUE(image->isDisposed());
    EXPECT_NE(pool->spawnTile(0, 2)->bitmapData(), nullptr);
}

TEST_F(PoolFixture, TheCleanUpRunsOnlyWhenAnImageIsMadeAMinuteOnAndSparesImagesInUse) {
    auto kept = pool->spawnTile(0, 1);
    auto dropped = pool->spawnTile(0, 3);
    pool->freeTile(0, 3, dropped);
    clock.advance(59999);
    // The clock reads 60999, one millisecond short of a minute after the start. The returned
    // bitmap is ignored, yet the tile still counts as in use because it was never given back
    // through freeTile.
    pool->spawnTile(0, 5);
    EXPECT_TRUE(pool->hasImage(0, 3)) << "not a minute yet";
    clock.advance(1);
    pool->spawnTile(0, 1); // an image that exists: nothing is made, so no clean-up
    EXPECT_EQ(traces.count("Cleaning"), 0u);
    // At 61000 a full minute has passed, and this spawn has to make an image, so the clean-up
    // runs. Only type 3 of tile 0 has a count of zero; types 1 and 5 are still out and keep
    // theirs.
    pool->spawnTile(1, 2);
    EXPECT_EQ(traces.count("Cleaning"), 1u);
    EXPECT_FALSE(pool->hasImage(0, 3));
    EXPECT_TRUE(pool->hasImage(0, 1));
    EXPECT_TRUE(pool->hasImage(0, 5));
    EXPECT_TRUE(kept->bitmapData() && !kept->bitmapData()->isDisposed());
}

TEST_F(PoolFixture, UnknownShapesAndIdsShowNothingAndCountNothing) {
    for (int type : {0, 7}) {
        auto bitmap = pool->spawnTile(0, type);
        ASSERT_TRUE(bitmap);
        EXPECT_FALSE(bitmap->bitmapData());
        pool->freeTile(0, type, bitmap); // pooled all the same
    }
    EXPECT_EQ(traces.count("Tile type not recognised"), 2u);
    // One and not two, because the second round took the bitmap the first had freed and then gave
    // it back.
    EXPECT_EQ(pool->freeCount(), 1u);
    // The table ends at id 2, so 3 is the first id past it.
    for (int id : {-1, 3, 99}) {
        auto bitmap = pool->spawnTile(id, 1);
        EXPECT_FALSE(bitmap->bitmapData());
        pool->freeTile(id, 1, bitmap);
    }
    EXPECT_EQ(traces.count("Tile id not in the table:"), 3u);
    for (int type = 1; type <= 6; ++type) {
        EXPECT_EQ(pool->useCount(0, type), 0);
    }
}

TEST_F(PoolFixture, AFreedBitmapLosesItsTint) {
    auto bitmap = pool->spawnTile(1, 2);
    ColorTransform tint;
    tint.redMultiplier = 0.3;
    tint.blueOffset = 40;
    bitmap->setColorTransform(tint);
    pool->freeTile(1, 2, bitmap);
    // Another tile and shape gets the very same bitmap, so the free list is common to all of them
    // and a tint left behind would colour an unrelated tile.
    auto again = pool->spawnTile(0, 1);
    EXPECT_EQ(again, bitmap);
    const ColorTransform& ct = again->colorTransform();
    EXPECT_EQ(ct.redMultiplier, 1.0);
    EXPECT_EQ(ct.blueOffset, 0.0);
}

TEST_F(PoolFixture, MissingArtIsTracedOncePerNameAndShowsAMagentaTile) {
    // Nothing has been spawned yet, so the line comes from building the pool. Top and middle name
    // the art, and their two ore shapes fall back to it.
    EXPECT_EQ(traces.count("Tile art not found: Tile_Nowhere_Top"), 1u)
        << "named by four slots of tile 2, traced once";
    auto bitmap = pool->spawnTile(2, TilePoolManager::TILE_TYPE_TOP);
    ASSERT_TRUE(bitmap->bitmapData());
    // The placeholder is a 31 pixel tile at the pool's scale, 93 wide, and is counted like any
    // other image.
    EXPECT_EQ(bitmap->bitmapData()->width(), 31 * 3);
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(10, 10), 0xFFFF00FFu);
    EXPECT_EQ(pool->useCount(2, 1), 1);
}

TEST_F(PoolFixture, DisposeFreesEveryImageAndIsHarmlessTwice) {
    auto bitmap = pool->spawnTile(0, 1);
    auto image = bitmap->bitmapData();
    // The tile is still out, so unlike clean, dispose does not spare an image in use.
    pool->dispose();
    pool->dispose();
    EXPECT_TRUE(image->isDisposed());
    EXPECT_EQ(pool->freeCount(), 0u);
}

TEST(TilePoolRealContent, EveryTileOfTheInstalledTableHasItsArt) {
    render::install();
    assets().clear();
    ASSERT_TRUE(assets().loadInstalled());
    std::string path = std::string(SALTVANE_RUNTIME_DIR) + "/tiletypes.fi";
    std::string bytes = fixtures::readText(path);
    game::TileData table(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // Pins the size, so that an empty table cannot pass the loops below without checking anything.
    ASSERT_EQ(table.count(), 24);
    TraceCapture traces;
    TilePoolManager pool(table, 2);
    EXPECT_FALSE(traces.contains("not found")) << traces.lines().front();
    for (int id = 0; id < table.count(); ++id) {
        for (int type = 1; type <= 6; ++type) {
            auto bitmap = pool.spawnTile(id, type);
            ASSERT_TRUE(bitmap->bitmapData());
            EXPECT_EQ(bitmap->bitmapData()->width(), 62);
            // The middle of a 62 pixel tile. The mask drops the alpha, so the placeholder's
            // magenta is caught at any opacity.
            EXPECT_NE(bitmap->bitmapData()->getPixel32(31, 31) & 0xFFFFFFu, 0xFF00FFu);
        }
    }
    assets().clear();
}

} // namespace
