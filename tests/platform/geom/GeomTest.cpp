// Matrix composition, rectangle set operations and colour transforms on pixel values.
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

namespace {
// The tolerance absorbs the rounding that sines, cosines and 819.2 bring in, which an exact
// comparison would report as an error. A failure is reported at these lines, not at the caller's.
void expectPoint(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}
} // namespace

TEST(Matrix, ConcatAppliesThisFirstThenTheArgument) {
    Matrix m;
    m.translate(10, 0);
    m.scale(2, 3); // the translation is scaled too
    // x is (1 + 10) * 2 = 22. Composed the other way round it would be 1 * 2 + 10 = 12.
    expectPoint(m.transformPoint({1, 1}), 22, 3);

    Matrix rotateThenMove;
    rotateThenMove.rotate(std::numbers::pi / 2); // clockwise on screen: +x goes to +y
    rotateThenMove.translate(5, 5);
    // (1, 0) turns to (0, 1), then moves to (5, 6). Moving first would give (6, 5), which turns to
    // (-5, 6).
    expectPoint(rotateThenMove.transformPoint({1, 0}), 5, 6);
}

TEST(Matrix, InvertUndoesAndSingularDoesNotExplode) {
    Matrix m;
    // Unequal scales, a flip and a turn together fill all four linear terms, so an inverse that
    // handled only the diagonal would fail.
    m.createBox(2, -0.5, 0.7, 30, -4);
    const Point p{3.5, -8};
    expectPoint(m.inverted().transformPoint(m.transformPoint(p)), p.x, p.y);

    // The linear terms are all zero, so the determinant is 0 and dividing by it would give
    // infinities or NaN. The test asks only for finite results, not for particular ones.
    Matrix flat(0, 0, 0, 0, 5, 5);
    flat.invert();
    const Point q = flat.transformPoint({100, 100});
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST(Matrix, CreateBoxAndGradientBox) {
    Matrix box;
    box.createBox(2, 3, 0, 10, 20);
    EXPECT_EQ(box, Matrix(2, 0, 0, 3, 10, 20));

    // The gradient square (-819.2..819.2) maps onto the box.
    Matrix g;
    g.createGradientBox(200, 100, 0, 10, 20);
    expectPoint(g.transformPoint({-819.2, -819.2}), 10, 20);
    expectPoint(g.transformPoint({819.2, 819.2}), 210, 120);

    // A quarter turn makes a linear gradient run top to bottom.
    Matrix turned;
    turned.createGradientBox(100, 100, std::numbers::pi / 2, 0, 0);
    const Point start = turned.transformPoint({-819.2, 0});
    const Point end = turned.transformPoint({819.2, 0});
    expectPoint(start, 50, 0);
    expectPoint(end, 50, 100);

    // A wide, shallow band turned a quarter: the gradient runs down its 20-pixel height and the
    // gradient square still covers exactly the box.
    Matrix band;
    // The box is centred on (305, 50). After the turn the gradient's x axis runs down the screen,
    // so it has to be scaled by the height, 20 / 1638.4. Scaled by the width it would run from y =
    // -250 to 350.
    band.createGradientBox(600, 20, std::numbers::pi / 2, 5, 40);
    expectPoint(band.transformPoint({-819.2, 0}), 305, 40);
    expectPoint(band.transformPoint({819.2, 0}), 305, 60);
    expectPoint(band.transformPoint({0, -819.2}), 605, 50);
    expectPoint(band.transformPoint({0, 819.2}), 5, 50);
}

TEST(Matrix, TransformRectIsTheBoundingBox) {
    Matrix m;
    m.rotate(std::numbers::pi / 4);
    // The corners land at (0, 0), (7.07, 7.07), (0, 14.14) and (-7.07, 7.07), so the box starts
    // left of the origin and is 14.14 wide.
    const Rectangle r = m.transformRect({0, 0, 10, 10});
    EXPECT_NEAR(r.width, 10 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.x, -10 / std::sqrt(2.0), 1e-9);
}

TEST(Rectangle, IntersectionNeedsPositiveArea) {
    const Rectangle a{0, 0, 10, 10};
    struct Case {
        Rectangle b;
        bool intersects;
    } cases[] = {
        {{5, 5, 10, 10}, true},   {{10, 0, 5, 5}, false}, // touching along the right edge
        {{0, 10, 5, 5}, false},                           // touching along the bottom edge
        {{10, 10, 1, 1}, false},                          // touching at a corner
        {{2, 2, 0, 5}, false},                            // no area
        {{-5, -5, 30, 30}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.intersects(c.b), c.intersects) << c.b.x << "," << c.b.y;
        // intersection() has to agree with intersects() in each case: empty exactly where the
        // other says false.
        EXPECT_EQ(a.intersection(c.b).isEmpty(), !c.intersects);
    }
    EXPECT_EQ(a.intersection({5, 5, 10, 10}), Rectangle(5, 5, 5, 5));
}

TEST(Rectangle, UnionIgnoresEmptyAndContainsExcludesFarEdges) {
    const Rectangle a{0, 0, 10, 10};
    EXPECT_EQ(a.unionWith({}), a);
    EXPECT_EQ(Rectangle().unionWith(a), a);
    // x spans 0 to 25 and y spans -5 to 10, which gives the height of 15.
    EXPECT_EQ(a.unionWith({20, -5, 5, 5}), Rectangle(0, -5, 25, 15));
    EXPECT_TRUE(a.contains(0, 0));
    EXPECT_FALSE(a.contains(10, 5));
    Rectangle grown = a;
    grown.inflate(2, 3);
    // Each side moves out, so the size grows by twice the amount: 10 + 2 * 2 = 14 and 10 + 2 * 3 =
    // 16.
    EXPECT_EQ(grown, Rectangle(-2, -3, 14, 16));
}

TEST(ColorTransform, AppliedToPixelValues) {
    // The transforms list red, green, blue and alpha multipliers, then the offsets in the same
    // order, while pixels are written alpha first. For the rounding case 3 * 0.5 = 1.5 gives 2 and
    // 255 * 0.5 = 127.5 gives 0x80; for the diver 0x10 + 200 = 216, which is 0xD8.
    struct Case {
        const char* what;
        ColorTransform ct;
        std::uint32_t in;
        std::uint32_t out;
    } cases[] = {
        {"identity", {}, 0x80112233, 0x80112233},
        {"an alpha offset makes a transparent pixel visible",
         {1, 1, 1, 1, 0, 0, 0, 255},
         0x00000000,
         0xFF000000},
        {"white-out: offsets on a transparent pixel give opaque white",
         {1, 1, 1, 1, 255, 255, 255, 255},
         0x00000000,
         0xFFFFFFFF},
        {"offsets clamp at 255", {1, 1, 1, 1, 200, 0, 0, 0}, 0xFF808080, 0xFFFF8080},
        {"negative results clamp at 0", {1, 1, 1, 1, -300, 0, 0, -10}, 0x05FF0000, 0x00000000},
        {"multipliers round to the nearest value", {0.5, 0.5, 0.5, 0.5}, 0xFF030303, 0x80020202},
        {"red offset on a diver", {1, 1, 1, 1, 200, 0, 0, 0}, 0xFF102030, 0xFFD82030},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ct.applyToPixel(c.in), c.out) << c.what;
    }
}

TEST(ColorTransform, ConcatAndColour) {
    ColorTransform first(0.5, 1, 1, 1, 10, 0, 0, 0);
    const ColorTransform second(2, 1, 1, 1, 1, 0, 0, 0);
    first.concat(second);
    // (v * 0.5 + 10) * 2 + 1
    EXPECT_EQ(first.redMultiplier, 1);
    // The red multiplier is 1 in either order, so the offset is what shows the order: with the
    // second transform applied first it would be 1 * 0.5 + 10 = 10.5.
    EXPECT_EQ(first.redOffset, 21);

    ColorTransform tint;
    tint.alphaMultiplier = 0.5;
    // setColor() replaces the colour channels whatever the input, but has to leave the alpha
    // multiplier set just before: white comes out as 0x123456 with alpha 0x80.
    tint.setColor(0x123456);
    EXPECT_EQ(tint.color(), 0x123456u);
    EXPECT_EQ(tint.applyToPixel(0xFFFFFFFF), 0x80123456u);
    EXPECT_FALSE(ColorTransform().changesColor());
    EXPECT_TRUE(ColorTransform(1, 1, 1, 0.2).isAlphaOnly());
}
