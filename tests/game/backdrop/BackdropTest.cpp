// The ocean backdrop and the light shafts over the installed art, with the screen metrics of a
// 960 x 640 screen (tiles of 93 pixels) and a camera of that size.
#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/LightShaftEffect.h"
#include "game/world/OceanBackground.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using game::OceanBackground;

struct Backdrop : ::testing::Test {
    game::Viewport view{0, 0, 960, 640};

    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
    }
    void SetUp() override {
        Main::screenWidth = 960;
        Main::screenHeight = 640;
        Main::bitmapScaler = 3;
        Main::tileWidth = Main::tileHeight = 93;
        platform::random().seed(1);
    }
    std::shared_ptr<OceanBackground> make(std::vector<double> depths,
                                          std::vector<std::uint32_t> colours, bool hq) {
        return platform::make<OceanBackground>(&view, std::move(depths), std::move(colours), hq);
    }
};

TEST_F(Backdrop, TheWaterColourFollowsTheStops) {
    auto one = make({500}, {0x123456}, false);
    for (double y : {-1000.0, 0.0, 500.0, 9000.0}) {
        EXPECT_EQ(one->colourAt(y), 0x123456u) << y;
    }
    auto two = make({0, 100, 200}, {0x000000, 0x0000FF, 0x00FF00}, false);
    struct Case {
        double y;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {-5, 0x000000},  {0, 0x000000},   {50, 0x00007F}, // truncated, not rounded
        {100, 0x0000FF}, {150, 0x007F7F}, {200, 0x00FF00}, {250, 0x00FF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(two->colourAt(c.y), c.colour) << c.y;
    }
    EXPECT_EQ(make({}, {}, false)->colourAt(10), 0u);
    view.y = 50;
    EXPECT_EQ(two->update(), 0x00007Fu);
}

TEST_F(Backdrop, TheTextureFadesInFromTheSurfaceAndScrollsAtAFifth) {
    auto ocean = make({0}, {0x4FB8D8}, false);
    ASSERT_GT(ocean->textureWidth(), 250); // the slicer cuts it
    const auto alphaAt = [&](double y, bool force) {
        view.y = y;
        ocean->update(force);
        return ocean->textureAlpha();
    };
    EXPECT_EQ(alphaAt(-10, false), 0);
    EXPECT_NEAR(alphaAt(350, false), 0.04, 1e-9);
    EXPECT_NEAR(alphaAt(900, false), 0.04, 1e-9); // left as it was
    EXPECT_NEAR(alphaAt(900, true), 0.08, 1e-9);

    ocean->setTextureSize(100, 100);
    view.x = -10;
    view.y = 0;
    ocean->update();
    EXPECT_EQ(ocean->oceanLayer()->x(), -98);
    view.x = 1000;
    ocean->update();
    EXPECT_EQ(ocean->oceanLayer()->x(), 0);
    EXPECT_EQ(ocean->oceanLayer()->y(), 0);
}

TEST_F(Backdrop, TheFirstRockUpdateSpawnsOnlyTheRightColumnAndTheBottomRow) {
    view.x = 4000;
    view.y = 6000;
    auto ocean = make({0}, {0x4FB8D8}, true);
    const double w = ocean->midTileWidth();
    const double h = ocean->midTileHeight();
    EXPECT_EQ(w, 62);
    const double right = std::trunc(view.x * 0.5 + view.width);
    const double bottom = std::trunc(view.y * 0.5 + view.height);
    ASSERT_FALSE(ocean->onScreenTiles().empty());
    for (const auto& entry : ocean->onScreenTiles()) {
        const bool inColumn = entry.worldPos.x == std::trunc(right / w) * w;
        const bool inRow = entry.worldPos.y == std::trunc(bottom / h) * h;
        EXPECT_TRUE(inColumn || inRow) << entry.worldPos.x << "," << entry.worldPos.y;
    }
    // The corner cell is reached by the column and the row: two entries.
    int corner = 0;
    for (const auto& entry : ocean->onScreenTiles()) {
        corner += entry.worldPos.x == std::trunc(right / w) * w &&
                  entry.worldPos.y == std::trunc(bottom / h) * h;
    }
    EXPECT_EQ(corner, 2);
    // Moving on fills the view; entries that leave are recycled.
    for (int i = 0; i < 40; ++i) {
        view.x -= 20;
        view.y -= 15;
        ocean->update();
    }
    // Cells that left were recycled: no more entries than two covers of the view.
    EXPECT_LT(ocean->onScreenTiles().size() + ocean->midTileFreeList().size(),
              2 * std::size_t(960 / 62 + 2) * (640 / 62 + 2));
    for (const auto& entry : ocean->onScreenTiles()) {
        EXPECT_LE(entry.worldPos.x, ocean->midLayerViewport().right());
        EXPECT_GE(entry.worldPos.x + w, ocean->midLayerViewport().left());
    }
}

TEST_F(Backdrop, RockCellsRepeatInEveryDirection) {
    auto ocean = make({0}, {0x4FB8D8}, true);
    const double w = ocean->midTileWidth();
    const std::size_t before = ocean->onScreenTiles().size();
    ocean->spawnMidTile(-w, 0);
    ASSERT_EQ(ocean->onScreenTiles().size(), before + 1);
    EXPECT_EQ(ocean->onScreenTiles().back().worldPos.x, -2 * w);
    // The grid wraps: a cell a whole layer away shows the same kind.
    ocean->spawnMidTile(5 * w, 3 * w);
    ocean->spawnMidTile(5 * w + ocean->midLayerWidth(), 3 * w - ocean->midLayerHeight());
    const auto& tiles = ocean->onScreenTiles();
    EXPECT_EQ(tiles[tiles.size() - 1].bitmap->bitmapData(),
              tiles[tiles.size() - 2].bitmap->bitmapData());
    ocean->dispose();
    EXPECT_EQ(ocean->midLayer(), nullptr);
}

TEST_F(Backdrop, WithoutHighQualityThereIsNoRockLayer) {
    auto ocean = make({0}, {0x4FB8D8}, false);
    EXPECT_EQ(ocean->midLayer(), nullptr);
    EXPECT_TRUE(ocean->onScreenTiles().empty());
}

TEST_F(Backdrop, TheRockLayerTakesOnTheWaterColour) {
    auto ocean = make({0}, {0x336699}, true);
    view.y = -400;
    ocean->update();
    EXPECT_EQ(ocean->midLayerTint().redMultiplier, 0);
    EXPECT_EQ(ocean->midLayerTint().redOffset, 0x33);
    view.y = -186;
    ocean->update();
    EXPECT_NEAR(ocean->midLayerTint().redMultiplier, 0, 1e-9);
    view.y = 157;
    ocean->update();
    EXPECT_NEAR(ocean->midLayerTint().redMultiplier, 1 - 0.85, 1e-9);
    view.y = 900;
    ocean->update();
    EXPECT_NEAR(ocean->midLayerTint().redMultiplier, 0.3, 1e-9);
}

struct Shafts : Backdrop {
    void SetUp() override {
        Backdrop::SetUp();
        game::Game::viewPort = &view;
    }
    void TearDown() override { game::Game::viewPort = nullptr; }
};

TEST_F(Shafts, BeamsTiltWithTheirPlaceAndTheCameraDepth) {
    auto shafts = platform::make<game::LightShaftEffect>();
    ASSERT_EQ(shafts->frontLayer.size(), 4u);
    ASSERT_EQ(shafts->backLayer.size(), 4u);
    EXPECT_EQ(shafts->alpha(), 0);
    EXPECT_EQ(shafts->frontLayer[0]->alpha(), 0.6);
    EXPECT_EQ(shafts->backLayer[0]->alpha(), 0.5);
    // The back layer draws above the front layer.
    EXPECT_GT(shafts->getChildIndex(shafts->backLayer[0]),
              shafts->getChildIndex(shafts->frontLayer[3]));
    auto& first = *shafts->frontLayer[0];
    auto& last = *shafts->frontLayer[3];
    for (const auto& [row, gain] :
         std::vector<std::pair<int, double>>{{0, 0}, {11, 10}, {22, 20}}) {
        view.y = row * Main::tileHeight;
        first.setX(0);
        last.setX(view.width);
        shafts->update();
        EXPECT_NEAR(first.rotation(), -12 + gain, 1e-9) << row;
        EXPECT_NEAR(last.rotation(), -40 + gain, 1e-9) << row;
    }
}

TEST_F(Shafts, BeamsWrapBothWays) {
    auto shafts = platform::make<game::LightShaftEffect>();
    // The camera moving left pushes the beams right, past the edge: they re-enter at minus
    // their own width, at the least tilt.
    view.x = -2000;
    shafts->update();
    for (const auto* layer : {&shafts->frontLayer, &shafts->backLayer}) {
        for (const auto& clip : *layer) {
            if (clip->x() < 0) {
                EXPECT_EQ(clip->rotation(), -12);
                EXPECT_NEAR(clip->x(), -clip->getBounds(shafts.get()).width, 1e-6);
            }
        }
    }
    // Moving right: a beam whose right edge passes 0 jumps to the right edge.
    view.x = 20000;
    shafts->update();
    for (const auto* layer : {&shafts->frontLayer, &shafts->backLayer}) {
        for (const auto& clip : *layer) {
            EXPECT_EQ(clip->x(), view.width);
        }
    }
}

} // namespace
