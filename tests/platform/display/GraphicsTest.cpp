// Graphics commands as data, with the bounds and fill tests computed from them.
#include "platform/display/Graphics.h"
#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

TEST(Graphics, CommandsAreKeptAsData) {
    Graphics g;
    // Versions are compared only as larger or smaller, so the test does not depend on how much one
    // command adds.
    const auto v0 = g.version();
    Matrix box;
    box.createGradientBox(100, 50, std::numbers::pi / 2);
    g.beginGradientFill(GradientType::Linear, {0x112233, 0x445566}, {0.8, 0}, {0, 255}, &box);
    g.drawRect(0, 0, 100, 50);
    g.endFill();
    auto picture = std::make_shared<BitmapData>(8, 8);
    Matrix shift;
    shift.translate(-3, 0);
    g.beginBitmapFill(picture, &shift, true, false);
    g.drawRect(0, 60, 100, 8);
    // The five are gradient fill, rectangle, end of fill, bitmap fill and rectangle, which is why
    // the fills are read at 0 and 3. ASSERT ends the test here if the count is wrong, before those
    // indexes are used.
    ASSERT_EQ(g.commands().size(), 5u);
    const auto& gradient = std::get<GradientFill>(g.commands()[0]);
    EXPECT_EQ(gradient.colors, (std::vector<std::uint32_t>{0x112233, 0x445566}));
    EXPECT_EQ(gradient.alphas[0], 0.8);
    EXPECT_EQ(gradient.matrix, box);
    const auto& bitmap = std::get<BitmapFill>(g.commands()[3]);
    // The command shares the caller's bitmap; equal pointers mean that no copy was made.
    EXPECT_EQ(bitmap.bitmap, picture);
    EXPECT_TRUE(bitmap.repeat);
    EXPECT_FALSE(bitmap.smooth);
    EXPECT_GT(g.version(), v0);
    const auto v1 = g.version();
    g.clear();
    EXPECT_TRUE(g.empty());
    // Clearing must raise the version and not reset it, or a holder of an older number could miss
    // the change.
    EXPECT_GT(g.version(), v1);
}

TEST(Graphics, BoundsOfShapesLinesAndCurves) {
    struct Case {
        const char* what;
        std::function<void(Graphics&)> draw;
        Rectangle bounds;
    } cases[] = {
        {"rect",
         [](Graphics& g) {
             g.beginFill(0);
             g.drawRect(10, 20, 30, 40);
         },
         {10, 20, 30, 40}},
        {"two fills add up",
         [](Graphics& g) {
             g.beginFill(0);
             g.drawRect(0, 0, 10, 10);
             // The circle spans 40 to 60 on both axes, so together with the square at the origin
             // the bounds reach 60 by 60.
             g.beginFill(0xFF);
             g.drawCircle(50, 50, 10);
         },
         {0, 0, 60, 60}},
        {"a line adds half its thickness",
         [](Graphics& g) {
             // Half of 4 is added on all sides, the ends of the line included: x runs from -2 to
             // 102, which is 104 wide, and y from -2 to 2.
             g.lineStyle(4, 0);
             g.moveTo(0, 0);
             g.lineTo(100, 0);
         },
         {-2, -2, 104, 4}},
        {"a path without fill or line draws nothing",
         [](Graphics& g) {
             g.moveTo(0, 0);
             g.lineTo(100, 100);
         },
         {}},
        {"a wave polygon",
         [](Graphics& g) {
             g.beginFill(0);
             g.moveTo(0, 10);
             g.lineTo(50, 0);
             g.lineTo(100, 10);
             g.lineTo(100, 30);
             g.lineTo(0, 30);
             g.endFill();
         },
         {0, 0, 100, 30}},
        {"ellipse",
         [](Graphics& g) {
             g.beginFill(0);
             g.drawEllipse(0, 0, 40, 20);
         },
         {0, 0, 40, 20}},
        {"rounded rect",
         [](Graphics& g) {
             g.beginFill(0);
             g.drawRoundRect(0, 0, 40, 20, 10);
         },
         {0, 0, 40, 20}},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so no drawing adds to the bounds of the next.
        Graphics g;
        c.draw(g);
        const Rectangle b = g.bounds();
        EXPECT_NEAR(b.x, c.bounds.x, 1e-6) << c.what;
        EXPECT_NEAR(b.y, c.bounds.y, 1e-6) << c.what;
        EXPECT_NEAR(b.width, c.bounds.width, 1e-6) << c.what;
        EXPECT_NEAR(b.height, c.bounds.height, 1e-6) << c.what;
    }
    Graphics curve;
    curve.beginFill(0);
    curve.moveTo(0, 0);
    // Halfway along, y is 0.5 * 100 = 50. Bounds taken from the control point would give 100; the
    // tolerance of 0.5 leaves room for an approximated curve.
    curve.curveTo(50, 100, 100, 0); // peaks at y = 50
    EXPECT_NEAR(curve.bounds().height, 50, 0.5);
}

TEST(Graphics, PointInFillEvenOddAndOnLines) {
    Graphics g;
    g.beginFill(0xFF00FF, 0); // invisible, still hit
    g.drawRect(0, 0, 100, 100);
    g.drawCircle(50, 50, 20); // a hole, even-odd
    g.endFill();
    g.lineStyle(2, 0);
    g.moveTo(200, 0);
    g.lineTo(300, 0);
    struct Probe {
        double x, y;
        bool hit;
    } probes[] = {{5, 5, true},     {50, 50, false},   {50, 25, true}, {101, 50, false},
                  {250, 0.9, true}, {250, 1.5, false}, {150, 0, false}};
    for (const auto& p : probes) {
        EXPECT_EQ(g.hitTest(p.x, p.y), p.hit) << p.x << "," << p.y;
    }
    Graphics pie; // a wedge from moveTo/lineTo, closed for filling
    pie.beginFill(0);
    pie.moveTo(0, 0);
    pie.lineTo(100, 0);
    pie.lineTo(0, 100);
    // The missing side runs along x + y = 100, so (10, 10) is inside and (60, 60) beyond it.
    EXPECT_TRUE(pie.hitTest(10, 10));
    EXPECT_FALSE(pie.hitTest(60, 60));
}
