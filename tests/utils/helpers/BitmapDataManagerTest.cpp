// The dive's shared, reference-counted cache of scaled art, on the installed asset library: one
// sheet per art class, cells drawn only as they are shown, and the sheets let go of kept within
// a byte bound for actors that come back.
#include "utils/BitmapDataManager.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <cstring>

using utils::BitmapDataManager;
using vorn::utils::ScaledSheet;

namespace {
struct CacheFixture : ::testing::Test {
    void SetUp() override {
        platform::render::install();
        platform::assets().clear();
        ASSERT_TRUE(platform::assets().loadInstalled());
        ASSERT_TRUE(platform::assets().has("Tile_Sand_top"));
    }
    void TearDown() override { platform::assets().clear(); }

    // One cell of a sheet of 31-pixel cells, at the sheet's own scale.
    static std::shared_ptr<platform::BitmapData> cellOf(ScaledSheet& sheet, int column, int row) {
        const int w = 31 * sheet.scaleX(), h = 31 * sheet.scaleY();
        return sheet.cell(platform::Rectangle(column * w, row * h, w, h), w, h);
    }
};

// The art drawn whole at a scale, as the cache drew every sheet before it drew cells.
std::shared_ptr<platform::BitmapData> drawnWhole(const std::string& name, int scale) {
    auto art = platform::assets().bitmapData(name);
    auto whole = std::make_shared<platform::BitmapData>(art->width() * scale, art->height() * scale,
                                                        true, 0);
    platform::Matrix m;
    m.scale(scale, scale);
    whole->draw(art, &m, nullptr, false);
    return whole;
}

// How many words of `part` differ from the same rectangle of `whole` laid at (x, y).
long differing(const platform::BitmapData& part, const platform::BitmapData& whole, int x, int y) {
    long n = 0;
    for (int row = 0; row < part.height(); ++row) {
        const std::uint32_t* a = part.data() + row * part.width();
        const std::uint32_t* b = whole.data() + (y + row) * whole.width() + x;
        for (int col = 0; col < part.width(); ++col) {
            n += a[col] != b[col] ? 1 : 0;
        }
    }
    return n;
}
} // namespace

TEST_F(CacheFixture, OneSheetPerArtClassAtTheFirstRequestsScaleWithNoCellDrawnYet) {
    BitmapDataManager cache;
    auto art = platform::assets().bitmapData("Tile_Sand_top");
    const long drawnBefore = ScaledSheet::drawnEverywhere();
    auto first = cache.getBMD("Tile_Sand_top", 3, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), art->width() * 3);
    EXPECT_EQ(first->height(), art->height() * 3);
    // Each art pixel is a 3x3 block.
    EXPECT_EQ(first->getPixel32(4, 7), art->getPixel32(1, 2));
    EXPECT_EQ(first->bytes(), 0u) << "nothing is drawn until a cell is shown";
    auto second = cache.getBMD("Tile_Sand_top", 1, 1);
    EXPECT_EQ(second, first);
    ASSERT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries()[0].refCount, 2);
    cache.freeBMD(first);
    EXPECT_EQ(cache.entries().size(), 1u);
    cache.freeBMD(second);
    EXPECT_TRUE(cache.entries().empty());
    ASSERT_EQ(cache.kept().size(), 1u) << "kept for a return";
    EXPECT_FALSE(first->isDisposed());
    EXPECT_EQ(ScaledSheet::drawnEverywhere(), drawnBefore);
    cache.dispose();
    EXPECT_TRUE(first->isDisposed());
    EXPECT_FALSE(art->isDisposed()); // the library's own pixels are never freed
}

TEST_F(CacheFixture, UnknownSheetsPicturesAndNamesChangeNothing) {
    BitmapDataManager cache;
    auto held = cache.getBMD("Tile_Sand_top");
    auto stranger = std::make_shared<platform::BitmapData>(4, 4);
    cache.freeBMD(stranger);
    cache.freeBMD(ScaledSheet::of(stranger));
    cache.freeBMD(nullptr);
    EXPECT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries()[0].refCount, 1);
    EXPECT_FALSE(stranger->isDisposed());
    platform::TraceCapture capture;
    EXPECT_EQ(cache.getBMD("NoSuchArt"), nullptr);
    EXPECT_TRUE(capture.contains("Asset not found: NoSuchArt"));
    cache.dispose();
    EXPECT_TRUE(held->isDisposed());
    cache.dispose();
}

TEST_F(CacheFixture, RemovalMovesTheLastEntryIntoTheGap) {
    BitmapDataManager cache;
    auto a = cache.getBMD("Tile_Sand_top");
    auto b = cache.getBMD("Tile_Rock_mid");
    ASSERT_TRUE(b);
    cache.freeBMD(a);
    ASSERT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries()[0].assetClass, "Tile_Rock_mid");
}

TEST_F(CacheFixture, LootShowsTheWholePictureAndHandsThatBack) {
    BitmapDataManager cache;
    // Drawn art (the loot's vector pictures) is drawn whole once, as it always was.
    auto sheet = cache.getBMD("Loot_PearlLoot");
    ASSERT_TRUE(sheet);
    auto picture = sheet->picture();
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->width(), 0);
    EXPECT_EQ(sheet->picture(), picture) << "drawn once";
    cache.freeBMD(picture);
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_EQ(cache.kept().size(), 1u);
    EXPECT_EQ(cache.getBMD("Loot_PearlLoot")->picture(), picture) << "and found again";

    // A bitmap's whole picture is a copy of the library's pixels, word for word.
    auto art = platform::assets().bitmapData("Tile_Sand_top");
    auto tile = cache.getBMD("Tile_Sand_top")->picture();
    ASSERT_TRUE(tile);
    EXPECT_NE(tile, art) << "the library's pixels are never handed out";
    EXPECT_EQ(differing(*tile, *drawnWhole("Tile_Sand_top", 1), 0, 0), 0);
}

TEST_F(CacheFixture, ArtComingBackFindsItsCellsDrawn) {
    BitmapDataManager cache;
    auto crab = cache.getBMD("Creature_Crab_Sand", 11, 11);
    ASSERT_TRUE(crab);
    const long before = ScaledSheet::drawnEverywhere();
    const auto shown = cellOf(*crab, 2, 1);
    cellOf(*crab, 3, 1);
    EXPECT_EQ(ScaledSheet::drawnEverywhere(), before + 2);
    EXPECT_EQ(cellOf(*crab, 2, 1), shown) << "a cell is drawn once";
    // The last crab swims off; another comes into view.
    cache.freeBMD(crab);
    ASSERT_EQ(cache.kept().size(), 1u);
    EXPECT_EQ(cache.keptBytes(), 2u * 341 * 341 * 4);
    auto again = cache.getBMD("Creature_Crab_Sand", 11, 11);
    EXPECT_EQ(again, crab);
    EXPECT_TRUE(cache.kept().empty());
    ASSERT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries()[0].refCount, 1);
    EXPECT_EQ(cellOf(*again, 2, 1), shown);
    cellOf(*again, 3, 1);
    EXPECT_EQ(ScaledSheet::drawnEverywhere(), before + 2) << "nothing drawn again";
}

TEST_F(CacheFixture, TheSheetsLetGoOfStayWithinTheBoundTheOldestGoingFirst) {
    // Room for two crab cells at scale 11.
    const std::size_t cellBytes = 341u * 341u * 4u;
    BitmapDataManager cache(2 * cellBytes);
    const std::vector<std::string> names = {"Creature_Crab_Sand", "Creature_Crab_Spikey",
                                            "Creature_Tang_Blue"};
    std::vector<std::shared_ptr<ScaledSheet>> sheets;
    for (const auto& name : names) {
        sheets.push_back(cache.getBMD(name, 11, 11));
        ASSERT_TRUE(sheets.back()) << name;
        cellOf(*sheets.back(), 0, 0);
    }
    for (const auto& sheet : sheets) {
        cache.freeBMD(sheet);
        EXPECT_LE(cache.keptBytes(), cache.keepBound());
    }
    // The first let go of made room for the third.
    ASSERT_EQ(cache.kept().size(), 2u);
    EXPECT_EQ(cache.kept()[0].assetClass, names[1]);
    EXPECT_EQ(cache.kept()[1].assetClass, names[2]);
    EXPECT_TRUE(sheets[0]->isDisposed());
    EXPECT_FALSE(sheets[1]->isDisposed());
    const long before = ScaledSheet::drawnEverywhere();
    auto back = cache.getBMD(names[0], 11, 11);
    EXPECT_NE(back, sheets[0]);
    cellOf(*back, 0, 0);
    EXPECT_EQ(ScaledSheet::drawnEverywhere(), before + 1) << "drawn anew";

    // A sheet larger than the whole bound is freed as soon as it is let go of.
    BitmapDataManager tiny(cellBytes - 1);
    auto big = tiny.getBMD(names[0], 11, 11);
    cellOf(*big, 0, 0);
    tiny.freeBMD(big);
    EXPECT_TRUE(tiny.kept().empty());
    EXPECT_TRUE(big->isDisposed());
}

TEST_F(CacheFixture, TheDefaultBoundHoldsTheCellsOfAFewKindsAtTheLargestScale) {
    BitmapDataManager cache;
    EXPECT_EQ(cache.keepBound(), BitmapDataManager::KEEP_BYTES);
    // A lit lantern's cells at scale 11 (1023 x 1364 each), its whole sheet.
    EXPECT_GE(BitmapDataManager::KEEP_BYTES, 8u * 1023u * 1364u * 4u);
    EXPECT_LE(BitmapDataManager::KEEP_BYTES, 64u * 1024u * 1024u);
}

TEST_F(CacheFixture, ASheetTooLargeToDrawWholeStillShowsItsCells) {
    // The great shark at the art scale of 2560 x 1440 and up: drawn whole it was more pixels
    // than a picture may hold, so it came out empty and the shark was never seen.
    auto art = platform::assets().bitmapData("Creature_Shark_Great");
    ASSERT_TRUE(art);
    for (const int scale : {8, 11}) {
        SCOPED_TRACE(scale);
        ASSERT_GT(static_cast<long>(art->width()) * scale * art->height() * scale,
                  platform::BitmapData::MAX_PIXELS);
        BitmapDataManager cache;
        auto sheet = cache.getBMD("Creature_Shark_Great", scale, scale);
        ASSERT_TRUE(sheet);
        // Its cells are 124 x 62, three to a row.
        const int w = 124 * scale, h = 62 * scale;
        auto cell = sheet->cell(platform::Rectangle(w, 5 * h, w, h), w, h);
        ASSERT_TRUE(cell);
        long shown = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t expected =
                    art->getPixel32((w + x) / scale, (5 * h + y) / scale);
                ASSERT_EQ(cell->getPixel32(x, y), expected) << x << "," << y;
                shown += (expected >> 24) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(shown, w * h / 10) << "a cell with the shark in it";
    }
}

// Every cell of real sheets, drawn alone, is word for word the same part of the sheet drawn
// whole at that scale, the way the cache drew sheets before; and so are parts that reach past
// the sheet's edges, clipped.
struct RealSheet {
    const char* name;
    int cellWidth, cellHeight, columns, rows;
};

class SheetCellsAsDrawnWhole : public CacheFixture,
                               public ::testing::WithParamInterface<std::tuple<RealSheet, int>> {};

TEST_P(SheetCellsAsDrawnWhole, EveryCellIsThePartOfTheWholeSheet) {
    const auto [real, scale] = GetParam();
    SCOPED_TRACE(std::string(real.name) + " at scale " + std::to_string(scale));
    const auto whole = drawnWhole(real.name, scale);
    ASSERT_GT(whole->width(), 0);
    BitmapDataManager cache;
    auto sheet = cache.getBMD(real.name, scale, scale);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->width(), whole->width());
    ASSERT_EQ(sheet->height(), whole->height());
    const int w = real.cellWidth * scale, h = real.cellHeight * scale;
    for (int r = 0; r < real.rows; ++r) {
        for (int c = 0; c < real.columns; ++c) {
            auto cell = sheet->cell(platform::Rectangle(c * w, r * h, w, h), w, h);
            ASSERT_TRUE(cell) << c << "," << r;
            EXPECT_EQ(differing(*cell, *whole, c * w, r * h), 0) << "cell " << c << "," << r;
        }
    }
    // A part half past the right and bottom edges, laid at an offset on a canvas that keeps
    // what it held beyond the sheet.
    const std::uint32_t held = 0xFF123456;
    platform::BitmapData canvas(w + 3, h + 3, true, held);
    const int x0 = whole->width() - w / 2, y0 = whole->height() - h / 2;
    sheet->copyInto(canvas, platform::Rectangle(x0, y0, w, h), platform::Point(3, 3));
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const int sx = x0 + x - 3, sy = y0 + y - 3;
            const bool onSheet = x >= 3 && y >= 3 && sx < whole->width() && sy < whole->height();
            const std::uint32_t expected = onSheet ? whole->data()[sy * whole->width() + sx]
                                                   : platform::BitmapData::premultiply(held);
            ASSERT_EQ(canvas.data()[y * canvas.width() + x], expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cache, SheetCellsAsDrawnWhole,
    ::testing::Combine(::testing::Values(RealSheet{"Creature_Crab_Sand", 31, 31, 8, 5},
                                         RealSheet{"Actor_Lantern_Small", 93, 124, 4, 2},
                                         RealSheet{"Creature_LongFish_Manta", 62, 31, 5, 8},
                                         RealSheet{"Actor_Mine_Length2", 31, 62, 8, 1}),
                       ::testing::Values(1, 6, 11)));
