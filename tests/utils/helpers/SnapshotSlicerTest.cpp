// Filter snapshots and bitmap slicing on the real display tree and renderer.
#include "utils/FilterDisplayObject.h"
#include "vorn/utils/BitmapSlicer.h"

#include "platform/display/Shape.h"
#include "platform/display/TextField.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/Install.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using utils::FilterDisplayObject;
using vorn::utils::BitmapSlicer;

namespace {
// Snapshot tests put a filter on a shape or label, build a FilterDisplayObject around it and
// compare bitmap size, position and filter bounds with the reach that the filter classes
// themselves report. Slicer tests cut generated gradients, whose colours follow the pixel's
// coordinates, so a slice taken from the wrong place shows wrong colours. Further tests compare
// direct scaled slicing with slicing a scaled copy, and follow shared pictures through duplication
// and disposal. Tests that draw call render::install() before their first snapshot or scaled draw.
std::shared_ptr<Shape> box(double w, double h, std::uint32_t colour = 0xFF3366) {
    auto s = make<Shape>();
    s->graphics().beginFill(colour, 1);
    s->graphics().drawRect(0, 0, w, h);
    s->graphics().endFill();
    return s;
}

// Red holds x modulo 256 and blue holds y modulo 256, with full alpha: pixel (300, 10) is
// 0xFF2C000A, since 300 - 256 = 44 = 0x2C. The pattern repeats after 256 pixels, so a shift of
// exactly 256 would go unnoticed.
std::shared_ptr<BitmapData> gradientPicture(int w, int h) {
    auto data = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            data->setPixel32(x, y, 0xFF000000u | (std::uint32_t(x % 256) << 16) | (y % 256));
        }
    }
    return data;
}
} // namespace

TEST(FilterDisplayObject, SymmetricGlowGrowsTheSnapshotOnEverySide) {
    render::install();
    auto target = box(40, 20);
    target->setX(100);
    target->setY(50);
    target->setFilters({std::make_shared<GlowFilter>(0xFFFFFF, 1, 8, 8, 2, 1)});
    // The reach is asked for with the same blur and quality values the filter got, so the expected
    // sizes follow the filter code instead of a fixed number.
    const double m = BitmapFilter::blurReach(8, 1);
    FilterDisplayObject snap(target);
    // Building the snapshot is enough to hide the target, as nothing here calls for it. Otherwise
    // both would show at once.
    EXPECT_FALSE(target->visible());
    ASSERT_TRUE(snap.bitmapData());
    // Both margins are added before truncating: with a reach of 4.5 this would be 49, while
    // truncating each margin first would give 48.
    EXPECT_EQ(snap.bitmapData()->width(), int(40 + 2 * m));
    EXPECT_EQ(snap.bitmapData()->height(), int(20 + 2 * m));
    // Moving the bitmap up and left by the margin keeps the target's own pixels where they were in
    // the parent.
    EXPECT_DOUBLE_EQ(snap.x(), 100 - m);
    EXPECT_DOUBLE_EQ(snap.y(), 50 - m);
    // The hidden target is still drawn, shifted into the margin.
    EXPECT_EQ(snap.bitmapData()->getPixel32(int(m) + 20, int(m) + 10), 0xFFFF3366u);
}

TEST(FilterDisplayObject, GlowingLabelIsSnapshottedAroundItsText) {
    render::install();
    auto label = make<TextField>();
    label->setWidth(160);
    label->setHeight(36);
    label->setText("1,250");
    label->setX(300);
    label->setY(20);
    label->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 6, 6, 4, 2)});
    const double m = BitmapFilter::blurReach(6, 2);
    FilterDisplayObject snap(label);
    ASSERT_TRUE(snap.bitmapData());
    // The size is read back from the label rather than repeated as 160 and 36, so the check holds
    // for whatever size the text field reports.
    EXPECT_EQ(snap.bitmapData()->width(), int(label->width() + 2 * m));
    EXPECT_EQ(snap.bitmapData()->height(), int(label->height() + 2 * m));
    EXPECT_DOUBLE_EQ(snap.x(), 300 - m);
    EXPECT_DOUBLE_EQ(snap.y(), 20 - m);
    label->setRotation(5);
    snap.refresh(); // takes over the label's rotation
    EXPECT_DOUBLE_EQ(snap.rotation(), 5);
    // Some glyph or glow pixel was drawn.
    bool drawn = false;
    // The size checks above would pass on a blank bitmap too. Both loops stop at the first pixel
    // with non-zero alpha, and no particular glyph shape is expected.
    for (int y = 0; y < snap.bitmapData()->height() && !drawn; ++y)
        for (int x = 0; x < snap.bitmapData()->width() && !drawn; ++x)
            drawn = (snap.bitmapData()->getPixel32(x, y) >> 24) != 0;
    EXPECT_TRUE(drawn);
}

TEST(FilterDisplayObject, OneSidedFilterMovesOnlyTheEdgesItReaches) {
    render::install();
    auto target = box(40, 20);
    target->setFilters({std::make_shared<DropShadowFilter>(10, 0, 0, 1, 0, 0, 1, 1)});
    FilterDisplayObject snap(target);
    // The expected bounds are the union of the bare 40 x 20 box and the shadow's extent. An extent
    // of (10, 0, 40, 20) would leave the left edge at 0 and move the right one to 50.
    const Rectangle shadow = target->appliedFilters()[0]->extent({0, 0, 40, 20});
    EXPECT_DOUBLE_EQ(snap.filterSize().x, std::min(0.0, shadow.x));
    EXPECT_DOUBLE_EQ(snap.filterSize().y, std::min(0.0, shadow.y));
    EXPECT_DOUBLE_EQ(snap.filterSize().right(), std::max(40.0, shadow.right()));
    EXPECT_DOUBLE_EQ(snap.filterSize().bottom(), std::max(20.0, shadow.bottom()));
}

TEST(FilterDisplayObject, TargetWithoutFiltersStaysVisibleAndTheSnapshotEmpty) {
    auto target = box(10, 10);
    FilterDisplayObject snap(target);
    EXPECT_TRUE(target->visible());
    EXPECT_FALSE(snap.bitmapData());
    snap.refresh();
    EXPECT_FALSE(snap.bitmapData());
    snap.dispose();
    // Disposing must be repeatable, also for a snapshot that never had a bitmap.
    snap.dispose();
}

TEST(BitmapSlicer, SliceSizesCarryTheOverlapExceptOnTheLastRowAndColumn) {
    struct Case {
        int w, h, size, overlap;
        std::vector<Rectangle> expected; // column by column
    };
    // Columns start at multiples of the size, and each slice is cut off at the picture's edge. For
    // 600 with size 250 and overlap 1 the starts are 0, 250 and 500 and the widths 251, 251 and
    // 100. A width of exactly 250 gives one slice, not a second one that is empty.
    const std::vector<Case> cases = {
        {600,
         300,
         250,
         1,
         {{0, 0, 251, 251},
          {0, 250, 251, 50},
          {250, 0, 251, 251},
          {250, 250, 251, 50},
          {500, 0, 100, 251},
          {500, 250, 100, 50}}},
        {250, 100, 250, 1, {{0, 0, 250, 100}}},
        {249, 249, 250, 1, {{0, 0, 249, 249}}},
        {500, 250, 250, 0, {{0, 0, 250, 250}, {250, 0, 250, 250}}},
    };
    for (const Case& c : cases) {
        auto source = gradientPicture(c.w, c.h);
        BitmapSlicer slicer(source, c.size, c.overlap);
        // This has to be an ASSERT, because the loop uses the child index to read the expected
        // list.
        ASSERT_EQ(slicer.numChildren(), int(c.expected.size())) << c.w << "x" << c.h;
        for (int i = 0; i < slicer.numChildren(); ++i) {
            auto shown = std::dynamic_pointer_cast<Bitmap>(slicer.getChildAt(i));
            ASSERT_TRUE(shown);
            const Rectangle& r = c.expected[i];
            EXPECT_EQ(shown->x(), r.x);
            EXPECT_EQ(shown->y(), r.y);
            EXPECT_EQ(shown->bitmapData()->width(), int(r.width));
            EXPECT_EQ(shown->bitmapData()->height(), int(r.height));
            EXPECT_NE(shown->bitmapData(), source); // always a copy
            // The slice's last pixel is the source's pixel at the same place.
            const int lx = int(r.width) - 1, ly = int(r.height) - 1;
            // With overlap this pixel lies in the shared strip: in the first case slice 0 ends at
            // source pixel (250, 250), which is also the first pixel of the slice placed there. A
            // missing or shifted overlap therefore changes the colour.
            EXPECT_EQ(shown->bitmapData()->getPixel32(lx, ly),
                      source->getPixel32(int(r.x) + lx, int(r.y) + ly));
        }
    }
}

// Slices drawn straight from a picture at a scale hold every pixel that slicing a copy drawn at
// that scale gives, slice for slice, at whole, fractional and shrinking scales, edges included.
TEST(BitmapSlicer, SlicesDrawnAtAScaleMatchSlicesOfTheScaledCopy) {
    render::install();
    auto picture = gradientPicture(97, 61);
    // One half transparent pixel, and a fully transparent one in the last corner, bring alpha and
    // the far edge into the comparison.
    picture->setPixel32(3, 4, 0x80FF8040);
    picture->setPixel32(96, 60, 0x00000000);
    for (double scale : {3.0, 2.53125, 7.3, 0.8}) {
        // Flooring leaves out a partly covered last column or row: at 7.3 the 97 x 61 picture
        // becomes 708 x 445, at 0.8 it becomes 77 x 48. Both ways of slicing get these same sizes.
        const int w = int(std::floor(picture->width() * scale));
        const int h = int(std::floor(picture->height() * scale));
        auto scaled = std::make_shared<BitmapData>(w, h, true, 0);
        Matrix m;
        m.scale(scale, scale);
        scaled->draw(picture, &m, nullptr, false);
        BitmapSlicer fromCopy(scaled);
        BitmapSlicer drawn;
        drawn.sliceDrawn(picture, scale, w, h);
        ASSERT_EQ(drawn.numChildren(), fromCopy.numChildren()) << scale;
        for (int i = 0; i < drawn.numChildren(); ++i) {
            auto a = std::dynamic_pointer_cast<Bitmap>(fromCopy.getChildAt(i));
            auto b = std::dynamic_pointer_cast<Bitmap>(drawn.getChildAt(i));
            ASSERT_TRUE(a && b);
            EXPECT_EQ(b->x(), a->x());
            EXPECT_EQ(b->y(), a->y());
            const auto& pa = *a->bitmapData();
            const auto& pb = *b->bitmapData();
            ASSERT_EQ(pb.width(), pa.width());
            ASSERT_EQ(pb.height(), pa.height());
            // Differences are counted, so a failing slice gives one message with its scale and
            // index instead of one for each pixel.
            int differ = 0;
            for (int y = 0; y < pa.height(); ++y) {
                for (int x = 0; x < pa.width(); ++x) {
                    differ += pa.getPixel32(x, y) != pb.getPixel32(x, y);
                }
            }
            EXPECT_EQ(differ, 0) << "scale " << scale << " slice " << i;
            EXPECT_EQ(pb.opaque(), pa.opaque()) << "scale " << scale << " slice " << i;
        }
    }
    BitmapSlicer none;
    // A null picture, a zero scale and a zero width must each leave the slicer without children.
    none.sliceDrawn(nullptr, 2, 10, 10);
    none.sliceDrawn(picture, 0, 10, 10);
    none.sliceDrawn(picture, 2, 0, 10);
    EXPECT_EQ(none.numChildren(), 0);
}

TEST(BitmapSlicer, SlicesOfOpaqueArtAreOpaqueAndOnlyThose) {
    auto opaqueArt = gradientPicture(300, 260);
    auto holed = gradientPicture(300, 260);
    holed->setPixel32(10, 10, 0x80FFFFFF); // in the first slice only
    for (const auto& [source, firstOpaque] : {std::pair{opaqueArt, true}, {holed, false}}) {
        BitmapSlicer slicer(source);
        ASSERT_EQ(slicer.numChildren(), 4);
        for (int i = 0; i < slicer.numChildren(); ++i) {
            auto shown = std::dynamic_pointer_cast<Bitmap>(slicer.getChildAt(i));
            // Opacity is judged slice by slice. For the holed picture slice 0 must say false and
            // slices 1 to 3 true, so one answer for the whole source would fail.
            EXPECT_EQ(shown->bitmapData()->opaque(), i == 0 ? firstOpaque : true) << i;
        }
    }
}

TEST(BitmapSlicer, DuplicatesShareThePicturesAndDisposingFreesThemAll) {
    auto source = gradientPicture(300, 100);
    auto slicer = make<BitmapSlicer>(source);
    source->dispose(); // the slicer keeps copies, so the caller may free its source
    auto copy = slicer->duplicate();
    ASSERT_EQ(copy->numChildren(), 2);
    auto a = std::dynamic_pointer_cast<Bitmap>(slicer->getChildAt(1));
    auto b = std::dynamic_pointer_cast<Bitmap>(copy->getChildAt(1));
    // The duplicate points at the same bitmap objects and copies no pixels, so disposing either
    // slicer ends the pictures of both.
    EXPECT_EQ(a->bitmapData(), b->bitmapData());
    EXPECT_EQ(b->x(), 250);
    // Holding the pointer here keeps the bitmap object alive after the slicer drops its children,
    // so its disposed state can still be asked.
    auto shared = a->bitmapData();
    slicer->dispose();
    EXPECT_EQ(slicer->numChildren(), 0);
    EXPECT_TRUE(shared->isDisposed());
    copy->dispose(); // freeing already freed pictures does nothing
    EXPECT_EQ(copy->numChildren(), 0);
}

TEST(BitmapSlicer, DuplicatesKeepTheScaleOfWhatTheyShow) {
    auto picture = gradientPicture(4, 3);
    BitmapSlicer slicer;
    auto shown = make<Bitmap>(picture);
    // Two different scales make swapped axes visible. The child is added by hand, so duplicate()
    // has to copy what is shown and cannot rebuild it by slicing.
    shown->setScaleX(11);
    shown->setScaleY(7);
    shown->setX(5);
    slicer.addChild(shown);
    auto copy = slicer.duplicate();
    ASSERT_EQ(copy->numChildren(), 1);
    auto b = std::dynamic_pointer_cast<Bitmap>(copy->getChildAt(0));
    EXPECT_EQ(b->bitmapData(), picture);
    EXPECT_EQ(b->scaleX(), 11);
    EXPECT_EQ(b->scaleY(), 7);
    EXPECT_EQ(b->x(), 5);
}
