// Scenery: still pictures enlarged with square pixels and cut into slices, and clips that wait
// on their first frame until they are first in view.
#include "support/LootWorld.h"

#include "game/actors/AnimatedScenery.h"
#include "game/actors/StaticBitmap.h"
#include "platform/display/Bitmap.h"
#include "vorn/utils/BitmapSlicer.h"

using actorstest::LootWorld;
using actorstest::TILE;
using game::AnimatedScenery;
using game::StaticBitmap;

namespace {

// Adds two generated pictures to the loot world, so that sizes and pixel colours are known
// exactly, and a helper that places scenery the way a tile's record would be.
struct SceneryWorld : LootWorld {
    void SetUp() override {
        LootWorld::SetUp();
        // Pictures made in code: a left column of red, the rest blue.
        for (auto [name, w, h] :
             {std::tuple{"TestScenery_100x80", 100, 80}, std::tuple{"TestScenery_40x30", 40, 30}}) {
            // The factory runs later, whenever the art is asked for, so it keeps its own copies of
            // the size. Each call paints new pixels, unlike library art, whose instances share
            // them. Colours are alpha, red, green, blue: 0xFF0000FF is opaque blue.
            platform::assets().registerClass(name, [w = w, h = h](const platform::Symbol*) {
                auto data = std::make_shared<platform::BitmapData>(w, h, true, 0xFF0000FF);
                data->fillRect({0, 0, 1, double(h)}, 0xFFFF0000);
                return platform::make<platform::Bitmap>(data);
            });
        }
        buildWorld({"........", "........", "........", "########"});
    }

    // The asset registry is reached through a global call and outlives the fixture, so the names
    // are taken out again here.
    void TearDown() override {
        platform::assets().unregisterClass("TestScenery_100x80");
        platform::assets().unregisterClass("TestScenery_40x30");
        LootWorld::TearDown();
    }

    // Builds a definition, stores it in the tile under the point if there is one, and then spawns
    // the actor from that same definition. The running number keeps instance names apart within a
    // test.
    game::Actor* place(const std::string& behaviour, const std::string& art, int x, int y,
                       bool flipHoriz = false) {
        auto def = std::make_shared<game::ActorDef>(
            x, y, 0.0, "Scenery_Test", "actor", art, behaviour, "Scenery", 1, nullptr,
            game::ActorDef::LAYER_BACKGROUND, 0, flipHoriz, false);
        def->instanceName = "Scenery_Test_" + std::to_string(++count);
        game::TileNode* t = game::Game::getTileAt(x, y);
        if (t != nullptr) {
            t->addActor(def);
        }
        return actors->spawnWorldActor(def);
    }

    int count = 0;
};

// 100 x 80 becomes 400 x 320 and needs four slices; 40 x 30 becomes 160 x 120 and fits in one.
TEST_F(SceneryWorld, PicturesAreEnlargedFourTimesAndSlicedAboveTheSliceSize) {
    struct Case {
        const char* art;
        int slices;
        double width;
        double height;
    };
    for (const Case& k :
         {Case{"TestScenery_100x80", 4, 400, 320}, Case{"TestScenery_40x30", 1, 160, 120}}) {
        SCOPED_TRACE(k.art);
        auto* still = dynamic_cast<StaticBitmap*>(place("StaticBitmap", k.art, TILE, TILE));
        ASSERT_NE(still, nullptr);
        ASSERT_NE(still->slicer, nullptr);
        EXPECT_EQ(still->slicer->numChildren(), k.slices);
        EXPECT_DOUBLE_EQ(still->slicer->scaleX(), Main::mcScaler);
        // Bounds taken in the slicer's own space leave out its scale, so they show the enlarged
        // size.
        const platform::Rectangle own = still->slicer->getBounds(still->slicer.get());
        EXPECT_DOUBLE_EQ(own.width, k.width);
        EXPECT_DOUBLE_EQ(own.height, k.height);
        // Square pixels: the red art column is four wide, never blended into the blue.
        auto first = std::dynamic_pointer_cast<platform::Bitmap>(still->slicer->getChildAt(0));
        ASSERT_NE(first, nullptr);
        // Art column 0 fills enlarged columns 0 to 3, so 3 is the last red pixel and 4 the first
        // blue one. Smoothing would mix the two colours at this edge.
        EXPECT_EQ(first->bitmapData()->getPixel32(3, 5), 0xFFFF0000u);
        EXPECT_EQ(first->bitmapData()->getPixel32(4, 5), 0xFF0000FFu);
        EXPECT_FALSE(still->slicer->mouseEnabled());
        EXPECT_FALSE(still->slicer->mouseChildren());
    }
}

TEST_F(SceneryWorld, PicturesOfOneLibraryArtEachShowItWhole) {
    // The library shares a bitmap's pixels among its instances.
    const auto art = platform::assets().bitmapData("Scenery_Rock_Small");
    ASSERT_NE(art, nullptr);
    // The second picture is the real test: had the first one disposed of or cut the shared pixels,
    // its width would be wrong.
    for (int i = 0; i < 2; ++i) {
        auto* still = dynamic_cast<StaticBitmap*>(
            place("StaticBitmap", "Scenery_Rock_Small", TILE * (1 + 2 * i), TILE));
        ASSERT_NE(still, nullptr);
        const platform::Rectangle own = still->slicer->getBounds(still->slicer.get());
        EXPECT_DOUBLE_EQ(own.width, art->width() * 4.0) << i;
    }
    // The pixels belong to the library, so building the enlarged slices must leave them alive.
    EXPECT_FALSE(art->isDisposed());
}

// The placement is the picture's right edge once it is mirrored, so it covers 4 * TILE - 40 to 4 *
// TILE. The 40 art pixels grow to 160 and the display scale brings them back to 40 on the
// background.
TEST_F(SceneryWorld, AFlippedPictureExtendsLeftOfItsPlacement) {
    auto* still = place("StaticBitmap", "TestScenery_40x30", 4 * TILE, TILE, true);
    ASSERT_NE(still, nullptr);
    const platform::Rectangle b = still->renderObject->getBounds(game::Game::background);
    EXPECT_DOUBLE_EQ(b.right(), 4 * TILE);
    EXPECT_DOUBLE_EQ(b.width, 40);
}

// Playing starts per clip, on the first frame that finds it in view. The far clip stays on frame 1
// while the near one runs, and starts only after the camera has moved four tiles.
TEST_F(SceneryWorld, AClipWaitsOnItsFirstFrameUntilItIsFirstInView) {
    // One in the view's middle, one beyond its right edge.
    auto* near =
        dynamic_cast<AnimatedScenery*>(place("AnimatedScenery", "TestSceneryClip", TILE * 2, TILE));
    auto* far = dynamic_cast<AnimatedScenery*>(
        place("AnimatedScenery", "TestSceneryClip", TILE * 7, TILE, true));
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    auto clipOf = [](game::Actor* a) {
        return std::dynamic_pointer_cast<platform::MovieClip>(a->renderObject);
    };
    EXPECT_FALSE(clipOf(near)->isPlaying());
    EXPECT_LT(clipOf(far)->scaleX(), 0) << "mirrored";
    // The view check runs with the frame, so one has to pass before the flag is set; spawning
    // alone doesn't start the clip.
    frames(1);
    EXPECT_TRUE(near->isPlay);
    frames(3);
    EXPECT_GT(clipOf(near)->currentFrame(), 1);
    EXPECT_EQ(clipOf(far)->currentFrame(), 1);
    EXPECT_FALSE(far->isPlay);
    camera->x = 4 * TILE;
    frames(1);
    EXPECT_TRUE(far->isPlay);
    frames(2);
    EXPECT_GT(clipOf(far)->currentFrame(), 1);
}

} // namespace
