// The dive's shared, reference-counted cache of scaled art, on the installed asset library.
#include "utils/BitmapDataManager.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using utils::BitmapDataManager;

namespace {
struct CacheFixture : ::testing::Test {
    void SetUp() override {
        platform::render::install();
        platform::assets().clear();
        ASSERT_TRUE(platform::assets().loadInstalled());
        ASSERT_TRUE(platform::assets().has("Tile_Sand_top"));
    }
    void TearDown() override { platform::assets().clear(); }
};
} // namespace

TEST_F(CacheFixture, OneScaledCopyPerArtClassAtTheFirstRequestsScale) {
    BitmapDataManager cache;
    auto art = platform::assets().bitmapData("Tile_Sand_top");
    auto first = cache.getBMD("Tile_Sand_top", 3, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), art->width() * 3);
    EXPECT_EQ(first->height(), art->height() * 3);
    // Drawn without smoothing: each art pixel becomes a 3x3 block.
    EXPECT_EQ(first->getPixel32(4, 7), art->getPixel32(1, 2));
    auto second = cache.getBMD("Tile_Sand_top", 1, 1);
    EXPECT_EQ(second, first);
    ASSERT_EQ(cache.entries().size(), 1u);
    EXPECT_EQ(cache.entries()[0].refCount, 2);
    cache.freeBMD(first);
    EXPECT_FALSE(first->isDisposed());
    cache.freeBMD(second);
    EXPECT_TRUE(first->isDisposed());
    EXPECT_TRUE(cache.entries().empty());
    EXPECT_FALSE(art->isDisposed()); // the library's own pixels are never freed
}

TEST_F(CacheFixture, UnknownPicturesAndNamesChangeNothing) {
    BitmapDataManager cache;
    auto held = cache.getBMD("Tile_Sand_top");
    auto stranger = std::make_shared<platform::BitmapData>(4, 4);
    cache.freeBMD(stranger);
    cache.freeBMD(nullptr);
    EXPECT_EQ(cache.entries().size(), 1u);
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
