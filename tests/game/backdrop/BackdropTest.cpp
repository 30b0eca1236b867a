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
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using game::OceanBackground;

// Fixture that owns the camera rectangle the backdrop is built on. Backdrops get its address, so a
// test moves the camera by writing to view and then calling update(). Backdrops made in a test
// body are released before the fixture, so the address stays valid for them.
struct Backdrop : ::testing::Test {
    game::Viewport view{0, 0, 960, 640};

    // Runs once for the suite. The loaded() check keeps art that is already in the process-wide
    // library from being loaded a second time.
    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
    }
    // These are statics of Main, shared by the whole process, so they are set again before each
    // test and before any backdrop is made. The fixed seed gives random choices, such as the rock
    // grid, the same result on every run.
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

// A single stop colours every depth. With several, each channel is blended separately between the
// two nearest stops, and depths outside the range take the colour of the first or last stop.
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
    // At 50 the blue channel is halfway from 0 to 255, which is 127.5 and is cut to 0x7F. At 150
    // green rises while blue falls, so both come to 0x7F.
    const Case cases[] = {
        {-5, 0x000000},  {0, 0x000000},   {50, 0x00007F}, // truncated, not rounded
        {100, 0x0000FF}, {150, 0x007F7F}, {200, 0x00FF00}, {250, 0x00FF00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(two->colourAt(c.y), c.colour) << c.y;
    }
    // An empty list of stops is allowed and gives black.
    EXPECT_EQ(make({}, {}, false)->colourAt(10), 0u);
    // update() returns the colour at the camera's top edge, so a top of 50 must match the halfway
    // case in the table.
    view.y = 50;
    EXPECT_EQ(two->update(), 0x00007Fu);
}

TEST_F(Backdrop, TheTextureFadesInFromTheSurfaceAndScrollsAtAFifth) {
    auto ocean = make({0}, {0x4FB8D8}, false);
    ASSERT_GT(ocean->textureWidth(), 250); // the slicer cuts it
    // The calls below depend on their order: an update without force may keep the alpha of the one
    // before. That is why 900 still shows 0.04 at first and reaches 0.08 only when forced.
    const auto alphaAt = [&](double y, bool force) {
        view.y = y;
        ocean->update(force);
        return ocean->textureAlpha();
    };
    EXPECT_EQ(alphaAt(-10, false), 0);
    EXPECT_NEAR(alphaAt(350, false), 0.04, 1e-9);
    EXPECT_NEAR(alphaAt(900, false), 0.04, 1e-9); // left as it was
    EXPECT_NEAR(alphaAt(900, true), 0.08, 1e-9);

    // A texture of 100 x 100 makes the wrap easy to follow. A camera at -10 scrolls the layer by a
    // fifth, -2, which wraps to 98 within the texture, so the layer stands at -98. A camera at
    // 1000 gives 200, two whole textures, so the layer stands at 0.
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
    // The camera is placed before the backdrop is made because construction already spawns the
    // first tiles; no update() comes before they are checked.
    view.x = 4000;
    view.y = 6000;
    auto ocean = make({0}, {0x4FB8D8}, true);
    const double w = ocean->midTileWidth();
    const double h = ocean->midTileHeight();
    EXPECT_EQ(w, 62);
    // The rock layer scrolls at half the camera's speed but is viewed at full size. The right edge
    // is 4000 x 0.5 + 960 = 2960, which falls in column 47, starting at 47 x 62 = 2914.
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
        // Each step moves the rock layer by 10 and 7.5 pixels, less than a cell. The limit checked
        // after the loop is 2 x 17 x 12 = 408 entries, with shown and free ones counted together,
        // so a pool that grew instead of reusing its entries would exceed it.
        view.x -= 20;
        view.y -= 15;
        ocean->update();
    }
    // Cells that left were recycled: no more entries than two covers of the view.
    EXPECT_LT(ocean->onScreenTiles().size() + ocean->midTileFreeList().size(),
              2 * std::size_t(960 / 62 + 2) * (640 / 62 + 2));
    // After the last update every entry left must still touch the layer's view from left to right;
    // a cell that only meets the edge counts as inside.
    for (const auto& entry : ocean->onScreenTiles()) {
        EXPECT_LE(entry.worldPos.x, ocean->midLayerViewport().right());
        EXPECT_GE(entry.worldPos.x + w, ocean->midLayerViewport().left());
    }
}

TEST_F(Backdrop, RockCellsRepeatInEveryDirection) {
    auto ocean = make({0}, {0x4FB8D8}, true);
    const double w = ocean->midTileWidth();
    const double h = ocean->midTileHeight();
    const std::size_t before = ocean->onScreenTiles().size();
    // A negative position exactly on a cell border is placed one cell further left, so -w gives
    // -2w. The helper below asks at the middle of a cell to stay clear of this case.
    ocean->spawnMidTile(-w, 0);
    ASSERT_EQ(ocean->onScreenTiles().size(), before + 1);
    EXPECT_EQ(ocean->onScreenTiles().back().worldPos.x, -2 * w);

    // Ten screens of tiles each way: 960 / 93 and 640 / 93 rounded up, times ten.
    const auto& grid = ocean->midTileGrid();
    const int columns = 110;
    const int rows = 70;
    ASSERT_EQ(grid.size(), std::size_t(columns));
    ASSERT_EQ(grid[0].size(), std::size_t(rows));
    ASSERT_EQ(ocean->midLayerWidth(), columns * w);
    ASSERT_EQ(ocean->midLayerHeight(), rows * h);

    // What the spawner shows for the cell (column, row) of the grid's copy (across, down) layers
    // away, asked at the cell's middle.
    const auto shown = [&](int column, int row, int across, int down) {
        // For example, column 109 of the copy two layers to the left starts at (109 - 220) x 62 =
        // -6882. It is asked for at -6851 and must come back as -6882.
        const double x = (column + across * columns) * w;
        const double y = (row + down * rows) * h;
        ocean->spawnMidTile(x + w / 2, y + h / 2);
        // Each spawn appends one entry, even for open water, so the last entry is the one just
        // asked for. No update() runs in this test, so nothing is recycled and the counts add up.
        const game::MidTileEntry& entry = ocean->onScreenTiles().back();
        EXPECT_EQ(entry.worldPos.x, x)
            << column << "," << row << " of copy " << across << "," << down;
        EXPECT_EQ(entry.worldPos.y, y)
            << column << "," << row << " of copy " << across << "," << down;
        // The pointer serves only as an identity to compare; the pixels are never read.
        return entry.bitmap->bitmapData().get();
    };

    // The grid's own copy: open water shows nothing, and each rock kind has one image of its own.
    std::map<std::int32_t, const platform::BitmapData*> imageOf;
    std::set<const platform::BitmapData*> images;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const std::int32_t kind = grid[c][r];
            const platform::BitmapData* image = shown(c, r, 0, 0);
            if (kind == OceanBackground::EMPTY_CELL) {
                EXPECT_EQ(image, nullptr) << c << "," << r;
                continue;
            }
            ASSERT_NE(image, nullptr) << c << "," << r;
            // emplace() keeps the first image seen for a kind, so every later cell of that kind is
            // compared with that one.
            const auto [known, fresh] = imageOf.emplace(kind, image);
            EXPECT_EQ(known->second, image) << "kind " << kind << " at " << c << "," << r;
            images.insert(image);
        }
    }
    ASSERT_GE(imageOf.size(), 4u) << "the grid holds several kinds of rock";
    // Equal sizes mean that no two kinds share an image. Without this, a wrap that showed the
    // wrong kind could pass unnoticed below.
    EXPECT_EQ(images.size(), imageOf.size());
    const std::size_t home = ocean->onScreenTiles().size();

    // Every other copy, one and two layers away in each direction and across the corners, shows
    // the same cell: its edges, where a wrap would go wrong, and a diagonal through it.
    std::vector<std::pair<int, int>> cells;
    // The cells come to 3 x 110 + 2 x 68 = 466. Some are listed twice, such as (0, 0) from the top
    // row and the diagonal; this does no harm, since each request adds its own entry and the final
    // count uses the list's size.
    for (int c = 0; c < columns; ++c) {
        cells.emplace_back(c, 0);
        cells.emplace_back(c, rows - 1);
        cells.emplace_back(c, c % rows);
    }
    for (int r = 1; r < rows - 1; ++r) {
        cells.emplace_back(0, r);
        cells.emplace_back(columns - 1, r);
    }
    int rock = 0;
    for (int across = -2; across <= 2; ++across) {
        for (int down = -2; down <= 2; ++down) {
            if (across == 0 && down == 0) {
                continue;
            }
            for (const auto& [c, r] : cells) {
                const std::int32_t kind = grid[c][r];
                const platform::BitmapData* expected =
                    kind == OceanBackground::EMPTY_CELL ? nullptr : imageOf.at(kind);
                // Counts the comparisons that expect an image, so that the test cannot pass by
                // matching open water with open water alone.
                rock += expected != nullptr;
                ASSERT_EQ(shown(c, r, across, down), expected)
                    << "cell " << c << "," << r << " of copy " << across << "," << down;
            }
        }
    }
    EXPECT_GT(rock, 0);
    // The 5 x 5 copies without the grid's own make 24, and each adds one entry per listed cell.
    EXPECT_EQ(ocean->onScreenTiles().size(), home + 24 * cells.size());
    ocean->dispose();
    EXPECT_EQ(ocean->midLayer(), nullptr);
}

TEST_F(Backdrop, WithoutHighQualityThereIsNoRockLayer) {
    auto ocean = make({0}, {0x4FB8D8}, false);
    EXPECT_EQ(ocean->midLayer(), nullptr);
    EXPECT_TRUE(ocean->onScreenTiles().empty());
}

// The multiplier is the share of the rock's own colour that remains, and the offset adds the
// water's. At 0 the layer is pure water colour, so the red offset is the full 0x33 of 0x336699.
TEST_F(Backdrop, TheRockLayerTakesOnTheWaterColour) {
    auto ocean = make({0}, {0x336699}, true);
    view.y = -400;
    ocean->update();
    EXPECT_EQ(ocean->midLayerTint().redMultiplier, 0);
    EXPECT_EQ(ocean->midLayerTint().redOffset, 0x33);
    // Two tiles of 93 above row 0 the rock's own colour is still fully hidden. At 157 a share of
    // 0.15 shows, half of the 0.3 found at 900.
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

// Adds the global camera pointer that the light shafts rely on. It is set before a test makes its
// effect and cleared afterwards, because view goes away with the fixture.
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
    // The tilt runs from -12 degrees at the left edge to -40 at the right, and the camera's depth
    // adds 10 degrees per 11 rows. At row 11 the two beams stand at -2 and -30. Only view.y
    // changes, so the beams keep the x they are given.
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
    const double width = view.width;
    // The camera's top stays at row 0, so a beam's tilt comes from its place alone.
    const auto tiltAt = [&](double x) { return -12 - 28 * (x / width); };
    // Measured in the effect's coordinates, so the width includes the beam's tilt. It has to be
    // read after update(), which may turn the beam.
    const auto shownWidth = [&](const platform::MovieClip& clip) {
        return clip.getBounds(shafts.get()).width;
    };
    struct Layer {
        const char* name;
        std::vector<std::shared_ptr<platform::MovieClip>>* clips;
        double drift;
    };
    for (const Layer& layer :
         {Layer{"front", &shafts->frontLayer, 1.5}, Layer{"back", &shafts->backLayer, 1.2}}) {
        SCOPED_TRACE(layer.name);
        auto& clips = *layer.clips;
        ASSERT_EQ(clips.size(), 4u);
        // 15 pixels for the front layer and 12 for the back.
        const double shift = 10 * layer.drift;

        // The camera 10 pixels left: the beams move right by 10 x their drift.
        struct Case {
            const char* what;
            double from;
            bool wraps;
        };
        // Moving right, only the right edge is tested, and strictly: in front, 955 + 15 = 970
        // passes 960 and wraps, while 945 + 15 = 960 stays. The beam at -5000 is far outside but
        // on the other side, so it just drifts.
        const Case left[] = {
            {"pushed past the right edge", width - 5, true},
            {"brought exactly to the edge", width - shift, false},
            {"on the screen", 100, false},
            {"off the left edge", -5000, false},
        };
        for (std::size_t i = 0; i < 4; ++i) {
            clips[i]->setX(left[i].from);
        }
        view.x -= 10;
        shafts->update();
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(left[i].what);
            const auto& clip = *clips[i];
            if (left[i].wraps) {
                // A beam that re-enters on the left takes the tilt of x = 0, and its width at that
                // tilt decides how far left it starts.
                EXPECT_EQ(clip.rotation(), -12);
                ASSERT_GT(shownWidth(clip), 0);
                EXPECT_NEAR(clip.x(), -shownWidth(clip), 1e-6) << "re-enters at minus its width";
            } else {
                EXPECT_DOUBLE_EQ(clip.x(), left[i].from + shift);
                EXPECT_NEAR(clip.rotation(), tiltAt(left[i].from + shift), 1e-9);
            }
        }

        // The camera back 10 pixels right: the beams move left.
        const Case right[] = {
            {"pushed past the left edge", -5000, true},
            {"still reaching onto the screen", 5, false},
            {"off the right edge", width + 100, false},
            {"on the screen", 300, false},
        };
        for (std::size_t i = 0; i < 4; ++i) {
            clips[i]->setX(right[i].from);
        }
        view.x += 10;
        shafts->update();
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(right[i].what);
            const auto& clip = *clips[i];
            const double moved = right[i].from - shift;
            // In this direction the tilt comes from the place reached before the jump, so a
            // wrapped beam stands at the right edge with the tilt for -5000 less the shift, not
            // with -40.
            EXPECT_NEAR(clip.rotation(), tiltAt(moved), 1e-9) << "tilted where it came to";
            if (right[i].wraps) {
                EXPECT_EQ(clip.x(), width) << "jumps to the right edge";
            } else {
                // In front, 5 - 15 = -10 lies left of the screen, but the beam's width still
                // carries it over the edge, so it must not wrap.
                ASSERT_GT(moved + shownWidth(clip), 0);
                EXPECT_DOUBLE_EQ(clip.x(), moved);
            }
        }

        // A camera that stays put wraps nothing, even beams beyond either edge.
        clips[0]->setX(width + 50);
        clips[1]->setX(-5000);
        shafts->update();
        EXPECT_EQ(clips[0]->x(), width + 50);
        EXPECT_EQ(clips[1]->x(), -5000);
    }
}

} // namespace
