// The menu backdrop on the installed art: layer building, wrapping, tracking and scrolling.
#include "menu/main/MenuBkManager.h"

#include "Main.h"
#include "menu/support/BackdropWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "vorn/utils/BitmapSlicer.h"

#include <gtest/gtest.h>

using menu::MenuBkManager;
using namespace platform;

namespace {
// Puts a backdrop on a stage with `show`, moves it through its own setters or by ticking the
// stage, and checks where its sky and horizon layers end up. Direct `scrollX` and `scrollY` calls
// take effect at once, while tracking and scrolling need a `stage->tick()` before the position
// changes. Expected sizes come from the installed pictures through `artWidth`, so they follow the
// art. Cases that show several backdrops in a row dispose the current one and drop the pointer
// before the next `show`.
struct BackdropFixture : menutest::BackdropWorld<MenuBkManager> {
    int artWidth(const std::string& name) { return assets().bitmapData(name)->width(); }
};
} // namespace

TEST_F(BackdropFixture, LayersAreScaledPicturesRepeatedOneMoreTimeThanTheScreenNeeds) {
    struct Case {
        int w, h, horizPos;
        double scale;
    };
    for (const Case& c : {Case{960, 640, 250, 3}, Case{2560, 1440, 562, 6.75}}) {
        show(c.w, c.h);
        SCOPED_TRACE(c.w);
        EXPECT_EQ(bk->horizPos(), c.horizPos);
        EXPECT_EQ(bk->horizonLayer()->y(), c.horizPos);
        EXPECT_EQ(bk->skyWidth(), int(artWidth("BkSky") * c.scale));
        EXPECT_EQ(bk->horizWidth(), int(artWidth("BkHorizon") * c.scale));
        // The division is done in double so that `ceil` sees the fraction. The extra copy fills
        // the gap at the right edge when the layer has slid left by nearly one whole period.
        EXPECT_EQ(bk->skyLayer()->numChildren(), int(std::ceil(double(c.w) / bk->skyWidth())) + 1);
        EXPECT_EQ(bk->horizonLayer()->numChildren(),
                  int(std::ceil(double(c.w) / bk->horizWidth())) + 1);
        // The sky's last row covers the horizon's first.
        EXPECT_DOUBLE_EQ(bk->skyLayer()->y() + bk->skyLayer()->height() - 1,
                         bk->horizonLayer()->y());
        EXPECT_EQ(bk->getChildIndex(bk->skyLayer().get()), 1);
        // Dispose comes before the pointer is dropped, and both before the next size is shown, so
        // the two sizes do not share layers.
        bk->dispose();
        bk.reset();
    }
}

TEST_F(BackdropFixture, CopiesShareTheFirstSetsSlicePictures) {
    show(960, 640);
    auto first =
        std::dynamic_pointer_cast<vorn::utils::BitmapSlicer>(bk->skyLayer()->getChildAt(0));
    auto second =
        std::dynamic_pointer_cast<vorn::utils::BitmapSlicer>(bk->skyLayer()->getChildAt(1));
    ASSERT_TRUE(first && second);
    // The second copy starts exactly one period to the right, with no gap or overlap.
    EXPECT_EQ(second->x(), bk->skyWidth());
    auto a = std::dynamic_pointer_cast<Bitmap>(first->getChildAt(0));
    auto b = std::dynamic_pointer_cast<Bitmap>(second->getChildAt(0));
    EXPECT_EQ(a->bitmapData(), b->bitmapData());
    // Holding the picture here keeps the object readable after the backdrop is gone, so its
    // disposed flag can still be checked. The slices belong to the backdrop and go with it, but
    // the library's source picture must survive for the next user.
    auto picture = a->bitmapData();
    bk->dispose();
    bk.reset();
    EXPECT_TRUE(picture->isDisposed());
    EXPECT_FALSE(assets().bitmapData("BkSky")->isDisposed());
}

TEST_F(BackdropFixture, EverySliceOfTheOpaqueSceneryIsOpaque) {
    // So the renderer copies the scenery instead of blending it, and paints nothing under it.
    ASSERT_TRUE(assets().bitmapData("BkSky")->opaque());
    // The sources must be opaque first, otherwise a failure further down would say nothing about
    // the slicing.
    ASSERT_TRUE(assets().bitmapData("BkHorizon")->opaque());
    for (auto [w, h] : {std::pair{960, 640}, {2560, 1440}}) {
        show(w, h);
        for (const auto& layer : {bk->skyLayer(), bk->horizonLayer()}) {
            for (const auto& set : layer->children()) {
                auto slicer = std::dynamic_pointer_cast<vorn::utils::BitmapSlicer>(set);
                ASSERT_TRUE(slicer);
                for (const auto& piece : slicer->children()) {
                    auto shown = std::dynamic_pointer_cast<Bitmap>(piece);
                    ASSERT_TRUE(shown);
                    // The message gives the screen width and the slice's x, which is enough to
                    // find the slice that lost its opacity.
                    EXPECT_TRUE(shown->bitmapData()->opaque()) << w << " " << shown->x();
                }
            }
        }
        bk->dispose();
        bk.reset();
    }
}

TEST_F(BackdropFixture, ScrollXWrapsEachLayerIntoItsPeriod) {
    show(960, 640);
    const int hw = bk->horizWidth(), sw = bk->skyWidth();
    struct Case {
        double v, horizon, sky;
    };
    // The horizon moves by the full scroll value and the sky by a quarter of it, each wrapped by
    // its own width. A value of hw + 50 wraps the horizon to -50, while the sky, at a quarter of
    // that, has not yet reached its period. A value of -100 would leave a gap on the left, so the
    // horizon goes to 100 - hw and the sky to 25 - sw.
    const Case cases[] = {
        {100, -100, -25},
        {double(hw) + 50, -50, -(hw + 50) * 0.25},
        {-100, -(hw - 100.0), -(sw - 25.0)},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        bk->scrollX(c.v);
        EXPECT_DOUBLE_EQ(bk->horizonLayer()->x(), c.horizon) << c.v;
        EXPECT_DOUBLE_EQ(bk->skyLayer()->x(), c.sky) << c.v;
        // The getter returns the value as it was set, not the wrapped one, even when negative or
        // beyond a period.
        EXPECT_EQ(bk->scrollX(), c.v);
    }
}

TEST_F(BackdropFixture, ScrollYMovesUpAndKeepsTheSkyAtTheTop) {
    show(960, 640);
    bk->scrollY(100);
    // The horizon rests at 250 on this screen, so a scroll of 100 lifts it to 150.
    EXPECT_EQ(bk->horizonLayer()->y(), 150);
    // A large negative scroll would push both layers far down and uncover the top. The sky is held
    // at 0 and the horizon directly under it, this time without the one-row overlap of the resting
    // position.
    bk->scrollY(-5000);
    EXPECT_EQ(bk->skyLayer()->y(), 0);
    EXPECT_EQ(bk->horizonLayer()->y(), bk->skyLayer()->height());
}

TEST_F(BackdropFixture, TrackingAndScrollingRunOnTheFrameAndOnlyThen) {
    show(1440, 960); // menu scale 1.5
    auto clip = make<Sprite>();
    clip->setX(960);
    bk->trackAsset(clip);
    EXPECT_EQ(bk->state(), MenuBkManager::STATE_TRACKING);
    // The first pass leaves the clip where it was, and ten steps of 96 then carry it 960 to the
    // left. The scroll ends at a quarter of that, 240.
    for (int x = 960; x >= 0; x -= 96) {
        clip->setX(x);
        stage->tick();
    }
    EXPECT_DOUBLE_EQ(bk->scrollX(), 240);

    bk->stopScrolling(); // not scrolling: nothing changes
    EXPECT_EQ(bk->state(), MenuBkManager::STATE_TRACKING);
    bk->scrollSpeed(5);
    // Starting to scroll replaces tracking and lets the clip go, so its later moves would no
    // longer count.
    EXPECT_EQ(bk->trackAsset(), nullptr);
    stage->tick();
    // The speed is multiplied by the menu scale: 5 * 1.5 = 7.5 for a frame, hence 247.5 and then
    // 255.
    EXPECT_DOUBLE_EQ(bk->scrollX(), 247.5);
    bk->stopTracking(); // not tracking: nothing changes
    stage->tick();
    EXPECT_DOUBLE_EQ(bk->scrollX(), 255);
    bk->idle();
    EXPECT_EQ(bk->state(), MenuBkManager::STATE_IDLE);
    stage->tick();
    EXPECT_DOUBLE_EQ(bk->scrollX(), 255);
}

TEST_F(BackdropFixture, EveryCallAfterDisposeDoesNothing) {
    // Disposed while idle, tracking or scrolling, and also before it was ever on the display.
    for (int before = 0; before < 4; ++before) {
        SCOPED_TRACE(before);
        show(960, 640);
        auto clip = make<Sprite>();
        if (before == 1) {
            bk->trackAsset(clip);
        } else if (before == 2) {
            bk->scrollSpeed(5);
        } else if (before == 3) {
            stage->removeChild(bk.get());
            // The new backdrop is not added to the stage, so dispose meets one that has built no
            // layers.
            bk = MenuBkManager::create();
        }
        bk->dispose();
        // The state is read after dispose because the starting states differ. What matters is that
        // the calls below leave it as it is.
        const std::string state = bk->state();
        bk->scrollSpeed(5);
        stage->tick();
        bk->trackAsset(clip);
        clip->setX(-400);
        // The tick after moving the clip would reveal a frame listener that outlived dispose, as
        // the scroll position would then change.
        stage->tick();
        bk->scrollX(120);
        bk->scrollY(-5000);
        bk->stopTracking();
        bk->stopScrolling();
        bk->idle();
        stage->addChild(bk); // a disposed backdrop builds no layers
        stage->tick();
        bk->dispose();
        EXPECT_EQ(bk->state(), state);
        EXPECT_DOUBLE_EQ(bk->scrollX(), 0);
        EXPECT_DOUBLE_EQ(bk->scrollY(), 0);
        EXPECT_EQ(bk->skyLayer(), nullptr);
        EXPECT_EQ(bk->horizonLayer(), nullptr);
        EXPECT_EQ(bk->numChildren(), 0);
        bk.reset();
        stage->dispose();
    }
}
