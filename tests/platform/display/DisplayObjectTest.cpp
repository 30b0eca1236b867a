// Transform, bounds, size, coordinates, alpha, colour and filters of display objects.
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/filters/GlowFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {
// The rectangle is drawn at x, y in the shape's own coordinates while the shape stays at its
// default position, so rect(-5, -5, 5, 5) reaches left of and above its registration point. The
// fill has to be begun before drawRect, because a path with neither fill nor line has no bounds to
// measure.
std::shared_ptr<Shape> rect(double x, double y, double w, double h) {
    auto s = make<Shape>();
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(x, y, w, h);
    return s;
}

// Compares within 1e-9 because bounds pass through matrix arithmetic, where rounding can leave a
// tiny error. Each side has its own check, so a failure shows which of the four numbers is off.
void expectRect(const Rectangle& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}
} // namespace

TEST(DisplayObject, AlphaTweenOfAHundredStepsLandsOnTheHundredth) {
    auto s = make<Sprite>();
    s->setAlpha(0);
    int reached = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        // 0.01 has no exact binary form, so the error grows with each addition. Reading alpha back
        // on every step puts the stored value under test: any rounding in the property would add
        // up over the hundred steps and move the landing frame.
        s->setAlpha(s->alpha() + 0.01);
        if (frame == 99) {
            EXPECT_LT(s->alpha(), 1);
        }
        // Zero stands for "not reached yet", so only the first frame at full alpha is kept.
        if (s->alpha() >= 1 && reached == 0) {
            reached = frame;
        }
    }
    EXPECT_EQ(reached, 100);
    EXPECT_EQ(s->alpha(), 1.0); // exactly: clamped, not 1.0000000000000007

    // The fade back down lands on 0 on its hundredth step too.
    int gone = 0;
    // The loop ends as soon as gone is set, so the exact comparison with 0.0 below reads the value
    // left by that very step.
    for (int frame = 1; frame <= 100 && gone == 0; ++frame) {
        s->setAlpha(s->alpha() - 0.01);
        if (s->alpha() <= 0) {
            gone = frame;
        }
    }
    EXPECT_EQ(gone, 100);
    EXPECT_EQ(s->alpha(), 0.0);
    // Values in between are kept as given, not quantised.
    s->setAlpha(0.66);
    EXPECT_EQ(s->alpha(), 0.66);
}

TEST(DisplayObject, AlphaIsTheColourTransformsAlphaMultiplier) {
    auto s = make<Sprite>();
    s->setAlpha(0.5);
    ColorTransform tint;
    tint.redOffset = 200;
    // tint was built with the default alpha multiplier of 1, so the 0.5 set above is lost along
    // with the rest of the old transform.
    s->setColorTransform(tint); // replaces the alpha too
    EXPECT_EQ(s->alpha(), 1);
    EXPECT_EQ(s->colorTransform().redOffset, 200);
    const auto before = s->renderVersion();
    s->setAlpha(0.3); // alpha alone does not change the cached look
    EXPECT_EQ(s->renderVersion(), before);
    EXPECT_EQ(s->colorTransform().alphaMultiplier, 0.3);
    // Going back to the default transform drops the red offset of 200. That is a change of look,
    // so the version has to rise here, although it did not for alpha.
    s->setColorTransform(ColorTransform());
    EXPECT_GT(s->renderVersion(), before);
}

TEST(DisplayObject, FiltersApplyOnlyWhenAssignedBack) {
    auto label = make<Sprite>();
    label->setFilters({std::make_shared<GlowFilter>(0xFF0000)});
    auto list = label->filters();
    // The cast is valid because the one filter assigned above is a GlowFilter. Changing it through
    // the list from filters() must not reach the applied filter, which stays red until the list is
    // assigned again.
    std::static_pointer_cast<GlowFilter>(list[0])->color = 0x00FF00;
    EXPECT_EQ(std::static_pointer_cast<GlowFilter>(label->appliedFilters()[0])->color, 0xFF0000u);
    const auto before = label->renderVersion();
    label->setFilters(list);
    EXPECT_EQ(std::static_pointer_cast<GlowFilter>(label->appliedFilters()[0])->color, 0x00FF00u);
    EXPECT_GT(label->renderVersion(), before);
    // The list given stays the caller's.
    std::static_pointer_cast<GlowFilter>(list[0])->color = 0x0000FF;
    EXPECT_EQ(std::static_pointer_cast<GlowFilter>(label->appliedFilters()[0])->color, 0x00FF00u);
}

TEST(DisplayObject, RotationIsDegreesClockwiseAndNormalised) {
    auto s = make<Sprite>();
    s->setRotation(270);
    // 270 and -90 are the same direction; angles past 180 are reported as their negative
    // equivalent.
    EXPECT_EQ(s->rotation(), -90);
    s->setRotation(90);
    // s has no parent, so global space here is the space s is placed in. With y pointing down, a
    // quarter turn clockwise takes (10, 0) to (0, 10).
    const Point p = s->localToGlobal({10, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9); // clockwise on screen
    // The lower end of the range is kept as it is and not turned into +180.
    s->setRotation(-180);
    EXPECT_EQ(s->rotation(), -180);
}

TEST(DisplayObject, BoundsInAnySpace) {
    auto layer = make<Sprite>();
    layer->setX(100);
    layer->setScaleX(2);
    auto clip = layer->addChild(make<Sprite>());
    clip->setX(10);
    clip->setY(5);
    clip->addChild(rect(0, 0, 20, 10));
    auto part = clip->addChild(rect(-5, -5, 5, 5));

    // In clip's own space the two rectangles span -5 to 20 across and -5 to 10 down, which gives
    // 25 by 15.
    expectRect(clip->getBounds(clip.get()), -5, -5, 25, 15);
    // Clip's position (10, 5) is added, so the corner (-5, -5) becomes (5, 0). Layer's own scale
    // does not count in layer's space.
    expectRect(clip->getBounds(layer.get()), 5, 0, 25, 15);
    // A null target means global space. Layer's transform now applies as well: x is 100 + 2 * 5 =
    // 110 and the width doubles to 50, while y is not scaled.
    expectRect(clip->getBounds(nullptr), 110, 0, 50, 15);
    expectRect(part->getBounds(layer.get()), 5, 0, 5, 5);
    EXPECT_DOUBLE_EQ(clip->width(), 25);
    EXPECT_DOUBLE_EQ(layer->width(), 50); // in its own parent's space: scaled
    // An empty object sits at its registration point.
    auto empty = layer->addChild(make<Sprite>());
    empty->setX(7);
    expectRect(empty->getBounds(layer.get()), 7, 0, 0, 0);
    // If the empty child counted as a point at (7, 0) this rectangle would still come out the
    // same, since that point lies on its top edge.
    expectRect(layer->getBounds(layer.get()), 5, 0, 25, 15); // the empty child takes no part
}

TEST(DisplayObject, WidthAndHeightSetTheScale) {
    struct Case {
        const char* what;
        double scaleX, rotation;
        double setWidth;
        double expectScaleX;
    } cases[] = {
        {"plain", 1, 0, 50, 0.5},
        {"mirrored keeps its sign", -1, 0, 200, -2},
        {"already scaled", 3, 0, 100, 1},
        {"zero is allowed", 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto s = make<Sprite>();
        s->addChild(rect(0, 0, 100, 40));
        s->setScaleX(c.scaleX);
        s->setRotation(c.rotation);
        // The new scale is the wanted width over the unscaled width of 100, with the old sign
        // kept. The mirrored case gives -(200 / 100) = -2; the case that starts at scale 3 gives
        // 100 / 100 = 1, so the old size plays no part.
        s->setWidth(c.setWidth);
        EXPECT_DOUBLE_EQ(s->scaleX(), c.expectScaleX) << c.what;
        EXPECT_NEAR(s->width(), c.setWidth, 1e-9) << c.what;
    }
    auto s = make<Sprite>();
    s->addChild(rect(0, 0, 100, 40));
    s->setHeight(80);
    EXPECT_DOUBLE_EQ(s->scaleY(), 2);
    s->setRotation(90);
    // After the quarter turn the local height, 40 * 2 = 80, lies along x, so the width has to
    // halve. Only the resulting width is checked, not which scale changed.
    s->setWidth(40); // rotated: width is along the stage x, the local height
    EXPECT_NEAR(s->width(), 40, 1e-9);
    auto empty = make<Sprite>();
    // With a width of 0 there is no ratio to compute, so the scale stays at 1.
    empty->setWidth(100); // nothing to scale
    EXPECT_EQ(empty->scaleX(), 1);
}

TEST(DisplayObject, NegativeScaleMirrorsAboutTheOrigin) {
    auto art = make<Sprite>();
    art->addChild(rect(0, 0, 30, 10));
    art->setX(100);
    art->setScaleX(-1);
    // Local x from 0 to 30 maps to 100 - x, that is 70 to 100. The bounds are given with a
    // positive width even though the scale is negative.
    expectRect(art->getBounds(nullptr), 70, 0, 30, 10);
    EXPECT_DOUBLE_EQ(art->width(), 30);
}

TEST(DisplayObject, GlobalAndLocalThroughNestedTransforms) {
    auto stage = make<Stage>();
    auto menu = stage->addChild(make<Sprite>());
    menu->setScaleX(1.5);
    menu->setScaleY(1.5);
    menu->setX(120);
    auto design = menu->addChild(make<Sprite>());
    design->setRotation(30);
    design->setY(40);
    const Point local{13, -7};
    const Point global = design->localToGlobal(local);
    const Point back = design->globalToLocal(global);
    EXPECT_NEAR(back.x, local.x, 1e-9);
    EXPECT_NEAR(back.y, local.y, 1e-9);
    // The inverse takes the position off first and then divides by the scale: (0 - 120) / 1.5 =
    // -80.
    const Point origin = menu->globalToLocal({0, 0});
    EXPECT_NEAR(origin.x, -80, 1e-9);
    // Rotation leaves an object's own origin in place, so in menu's space it is simply design's
    // position, y = 40.
    const Point viaOther = design->localToLocal({0, 0}, menu.get());
    EXPECT_NEAR(viaOther.y, 40, 1e-9);
    // The root is the topmost object below the stage, not the stage itself.
    EXPECT_EQ(design->root(), menu.get());
    EXPECT_EQ(design->stage(), stage.get());
    EXPECT_EQ(stage->stage(), stage.get());
}

TEST(DisplayObject, MatrixRoundTrip) {
    auto s = make<Sprite>();
    s->setX(5);
    s->setY(6);
    s->setScaleX(-2);
    s->setScaleY(3);
    s->setRotation(45);
    const Matrix m = s->transformMatrix();
    auto t = make<Sprite>();
    t->setTransformMatrix(m);
    const Matrix n = t->transformMatrix();
    // Mapped points are compared instead of scale and rotation, because a mirrored and rotated
    // matrix can be split into different pairs that mean the same transform. Three points not on
    // one line settle the whole matrix.
    for (const Point p : {Point{1, 0}, Point{0, 1}, Point{3, -4}}) {
        EXPECT_NEAR(m.transformPoint(p).x, n.transformPoint(p).x, 1e-9);
        EXPECT_NEAR(m.transformPoint(p).y, n.transformPoint(p).y, 1e-9);
    }
    s->setX(std::nan(""));
    EXPECT_EQ(s->x(), 5); // non-numbers are ignored
}

TEST(DisplayObject, BitmapsShareDataAndDisposeLeavesTheDataAlone) {
    auto data = make<BitmapData>(31, 31, true, 0xFF00FF00);
    auto a = make<Bitmap>(data);
    auto b = make<Bitmap>(data);
    EXPECT_DOUBLE_EQ(a->width(), 31);
    // Only the shared data is written to below, never b itself, so a higher version shows that a
    // bitmap follows changes in its data.
    const auto before = b->renderVersion();
    data->setPixel32(0, 0, 0xFFFF0000);
    EXPECT_GT(b->renderVersion(), before);
    // The second call must do nothing more. Disposing a drops its link to the data, while b goes
    // on reading the same pixels.
    a->dispose();
    a->dispose();
    EXPECT_EQ(a->bitmapData(), nullptr);
    EXPECT_EQ(b->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    b->setBitmapData(nullptr);
    EXPECT_DOUBLE_EQ(b->width(), 0);
}
