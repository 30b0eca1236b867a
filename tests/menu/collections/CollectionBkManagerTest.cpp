// The collection backdrop on the installed art: the layers' places, the crate strips' repeating
// fills by scroll position, and tracking a sliding clip in and out.
#include "menu/collections/CollectionBkManager.h"

#include "Main.h"
#include "menu/support/BackdropWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsCommand.h"
#include "platform/display/Stage.h"
#include "platform/render/Install.h"
#include "vorn/utils/BitmapSlicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using menu::CollectionBkManager;
using namespace platform;

namespace {

// Checks the menu's warehouse backdrop by driving it and reading back where its parts stand. A
// test calls show() for a screen size, which leaves the backdrop in bk, then either sets scrollX
// and looks at the drawn crate strips, or hands the backdrop a clip, moves that clip and ticks the
// stage. Scrolling changes the picture offset inside the strips, while tracking moves the
// backdrop's own x, and the tests hold the two apart. fillOf finds a strip's bitmap fill among its
// drawing commands, or gives null if nothing has been drawn.
struct CollectionBkFixture : menutest::BackdropWorld<CollectionBkManager> {
    // The strip's one repeating fill.
    static const BitmapFill* fillOf(const Sprite& strip) {
        for (const auto& command : strip.graphics().commands()) {
            if (const auto* fill = std::get_if<BitmapFill>(&command)) {
                return fill;
            }
        }
        // A null result is why callers assert on the pointer before reading it. A found fill
        // points into the strip's command list, so it is fetched again after each scroll.
        return nullptr;
    }
};

TEST_F(CollectionBkFixture, LayersStandOnTheWarehouseFloorAtEveryScreenHeight) {
    // The places below are written for pictures of these heights, so other art stops the test
    // here.
    ASSERT_EQ(assets().bitmapData(CollectionBkManager::BK_ART)->height(), 640);
    ASSERT_EQ(assets().bitmapData(CollectionBkManager::MID_CRATES_ART)->height(), 200);
    ASSERT_EQ(assets().bitmapData(CollectionBkManager::FAR_CRATES_ART)->height(), 100);
    struct Case {
        int w, h, floor;
        double midY, farY;
    };
    // The floor scales with the height alone; the strips by the menu scale.
    for (const Case& c : {Case{960, 640, 368, 184, 236}, Case{2560, 1440, 828, 414, 531}}) {
        SCOPED_TRACE(c.h);
        show(c.w, c.h);
        EXPECT_EQ(bk->floorY(), c.floor);
        EXPECT_DOUBLE_EQ(bk->midCratesLayer()->y(), c.midY);
        EXPECT_DOUBLE_EQ(bk->farCratesLayer()->y(), c.farY);
        EXPECT_DOUBLE_EQ(bk->bkLayer()->width(), c.w);
        EXPECT_DOUBLE_EQ(bk->bkLayer()->height(), c.h);
        // Warehouse, far strip, middle strip, bottom to top.
        EXPECT_EQ(bk->getChildIndex(bk->bkLayer().get()), 0);
        EXPECT_EQ(bk->getChildIndex(bk->farCratesLayer().get()), 1);
        EXPECT_EQ(bk->getChildIndex(bk->midCratesLayer().get()), 2);
        // The strips are empty until the first scroll.
        EXPECT_TRUE(bk->farCratesLayer()->graphics().empty());
        EXPECT_EQ(bk->scrollX(), 0);
        bk->dispose();
        bk.reset();
    }
}

TEST_F(CollectionBkFixture, ScrollingShiftsTheFarStripByHalfAndTheMiddleByThreeQuarters) {
    show(960, 640);
    struct Case {
        double scroll, farShift, midShift;
    };
    const double far = bk->farCratesWidth();
    const double mid = bk->midCratesWidth();
    // The shift wraps at the strip's own picture width. Scrolling far * 2 + 10 halves to far + 5,
    // which leaves 5. A negative scroll keeps its sign: -40 gives a far shift of -20, so the
    // fill's tx is +20.
    for (const Case& c : {Case{0, 0, 0}, Case{100, 50, 75}, Case{-40, -20, -30},
                          Case{far * 2 + 10, 5, std::fmod((far * 2 + 10) * 0.75, mid)}}) {
        SCOPED_TRACE(c.scroll);
        bk->scrollX(c.scroll);
        EXPECT_EQ(bk->scrollX(), c.scroll);
        const BitmapFill* farFill = fillOf(*bk->farCratesLayer());
        const BitmapFill* midFill = fillOf(*bk->midCratesLayer());
        ASSERT_TRUE(farFill && midFill);
        EXPECT_TRUE(farFill->repeat);
        EXPECT_FALSE(farFill->smooth);
        EXPECT_NEAR(farFill->matrix.tx, -c.farShift, 1e-9);
        EXPECT_NEAR(midFill->matrix.tx, -c.midShift, 1e-9);
        // One rectangle across the screen, as high as the picture.
        const auto bounds = bk->farCratesLayer()->graphics().bounds();
        EXPECT_DOUBLE_EQ(bounds.width, 960);
        EXPECT_DOUBLE_EQ(bounds.height, farFill->bitmap->height());
    }
    // Redrawing replaces the strip; it never piles up fills.
    std::size_t fills = 0;
    for (const auto& command : bk->farCratesLayer()->graphics().commands()) {
        fills += std::holds_alternative<BitmapFill>(command);
    }
    // Four scrolls have been drawn by now, and one fill is left.
    EXPECT_EQ(fills, 1u);
}

TEST_F(CollectionBkFixture, TrackingInFollowsTheClipFromTheRightEdgeAndStopsAtZero) {
    show(960, 640);
    auto clip = make<Sprite>();
    stage->addChild(clip);
    // The clip's x when tracking begins is the zero point of its travel, so it has to be set
    // before trackAsset.
    clip->setX(500);
    bk->trackAsset(clip);
    EXPECT_EQ(bk->state(), CollectionBkManager::STATE_TRACKING);
    struct Step {
        double clipX, bkX;
        bool tracking;
    };
    // The backdrop stands at 960 plus the clip's travel from 500: at -300 that is 960 - 800 = 160.
    // At -500 it would be -40, so it is held at 0 and tracking ends, and the later move to -200 no
    // longer counts.
    for (const Step& s : {Step{500, 960, true}, Step{300, 760, true}, Step{-300, 160, true},
                          Step{-500, 0, false}, Step{-200, 0, false}}) {
        SCOPED_TRACE(s.clipX);
        clip->setX(s.clipX);
        stage->tick();
        EXPECT_DOUBLE_EQ(bk->x(), s.bkX);
        EXPECT_EQ(bk->state() == CollectionBkManager::STATE_TRACKING, s.tracking);
    }
    // The scroll position is the row's business, not the tracking's.
    EXPECT_EQ(bk->scrollX(), 0);
}

TEST_F(CollectionBkFixture, TrackingOutWaitsWhileTheClipIsLeftOfTheScreenAndEndsAtTheWidth) {
    show(960, 640);
    auto clip = make<Sprite>();
    stage->addChild(clip);
    clip->setX(-400);
    bk->trackAsset(clip, false);
    struct Step {
        double clipX, bkX;
        bool tracking;
    };
    // Going out, the backdrop takes the clip's own x, not its travel. A clip at -50 after 350
    // leaves it at 350 instead of pulling it back, and 990 is capped at the screen width, 960,
    // which ends the tracking.
    for (const Step& s :
         {Step{-400, 0, true}, Step{-10, 0, true}, Step{0, 0, true}, Step{350, 350, true},
          Step{-50, 350, true}, Step{990, 960, false}, Step{100, 960, false}}) {
        SCOPED_TRACE(s.clipX);
        clip->setX(s.clipX);
        stage->tick();
        EXPECT_DOUBLE_EQ(bk->x(), s.bkX);
        EXPECT_EQ(bk->state() == CollectionBkManager::STATE_TRACKING, s.tracking);
    }
}

TEST_F(CollectionBkFixture, StopTrackingOnAnIdleBackdropAndAfterDisposalDoesNothing) {
    show(960, 640);
    bk->setX(123);
    bk->stopTracking();
    EXPECT_EQ(bk->state(), CollectionBkManager::STATE_IDLE);
    EXPECT_EQ(bk->x(), 123);
    // A clip that goes away leaves the backdrop where it stood.
    auto clip = make<Sprite>();
    bk->trackAsset(clip);
    // The clip was never put on the stage, so this drops the test's own hold on it. Were the
    // backdrop to keep it alive, the tick would place the backdrop at 960.
    clip.reset();
    stage->tick();
    EXPECT_EQ(bk->x(), 123);
    bk->stopTracking();
    bk->dispose();
    bk->dispose();
    bk->scrollX(50);
    EXPECT_EQ(bk->numChildren(), 0);
    // Disposing the backdrop must leave the library's shared picture usable.
    EXPECT_FALSE(assets().bitmapData(CollectionBkManager::BK_ART)->isDisposed());
    bk.reset();
}

} // namespace
