// What the display tree looks like once rendered: pinned render semantics on small stages.
#include "platform/render/TreeRenderer.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/filters/BlurFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

using namespace platform;
using platform::render::BackBuffer;
using platform::render::TreeRenderer;

namespace {
// Fixture of a 64 x 48 stage with its own renderer and buffer. gtest builds a new one for each
// test, so caches and counters start empty, but within a test they carry over from one render to
// the next. Tests that count snapshots rely on that.
struct Scene : ::testing::Test {
    Scene() : stage(make<Stage>(64, 48)) {
        render::install();
        stage->setColor(0x4799E5);
    }
    std::shared_ptr<Stage> stage;
    TreeRenderer renderer;
    // The starting size doesn't matter: renderStage brings the buffer to the size of the stage,
    // which EmptyStageShowsItsColourEverywhere checks.
    BackBuffer buffer{1, 1};

    void render() { renderer.renderStage(*stage, buffer); }
    std::uint32_t at(int x, int y) const { return buffer.pixel(x, y); }

    // The rectangle is drawn at the shape's own origin and moved by x and y, so a later setX
    // replaces the place and a scale grows it from its top left corner. The shape goes on top of
    // what the stage already holds.
    std::shared_ptr<Shape> square(double x, double y, double size, std::uint32_t rgb,
                                  double alpha = 1) {
        auto s = make<Shape>();
        s->graphics().beginFill(rgb, alpha);
        s->graphics().drawRect(0, 0, size, size);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        stage->addChild(s);
        return s;
    }
};

// Four different pixels, so a swapped row, a swapped column or a quarter turn shows at once: red
// and green on top, blue and half-transparent white below. The last one also makes the picture as
// a whole not opaque.
std::shared_ptr<BitmapData> checker2x2() {
    auto data = std::make_shared<BitmapData>(2, 2, true, 0);
    data->setPixel32(0, 0, 0xFFFF0000);
    data->setPixel32(1, 0, 0xFF00FF00);
    data->setPixel32(0, 1, 0xFF0000FF);
    data->setPixel32(1, 1, 0x80FFFFFF);
    return data;
}
} // namespace

TEST_F(Scene, EmptyStageShowsItsColourEverywhere) {
    render();
    EXPECT_EQ(buffer.width(), 64);
    EXPECT_EQ(buffer.height(), 48);
    for (auto [x, y] : {std::pair{0, 0}, {63, 47}, {30, 20}}) {
        EXPECT_EQ(at(x, y), 0xFF4799E5u);
    }
}

TEST_F(Scene, LookOfPlainObjectsTable) {
    // The change is applied to a red square covering 10 to 20 on both axes, and inside is the
    // colour then expected at (15, 15). Where the square is hidden or moved off, that is the stage
    // colour. At alpha 0.5 red is (255 + 0x47) / 2 = 163, or 0xA3, and green is half of 0x99,
    // about 0x4D.
    struct Case {
        const char* name;
        std::function<void(Shape&)> change;
        std::uint32_t inside;
    };
    const Case cases[] = {
        {"plain", [](Shape&) {}, 0xFFFF0000},
        {"hidden", [](Shape& s) { s.setVisible(false); }, 0xFF4799E5},
        {"alpha 0", [](Shape& s) { s.setAlpha(0); }, 0xFF4799E5},
        {"alpha half", [](Shape& s) { s.setAlpha(0.5); }, 0xFFA34D72},
        {"tint to green",
         [](Shape& s) {
             ColorTransform ct;
             ct.setColor(0x00FF00);
             s.setColorTransform(ct);
         },
         0xFF00FF00},
        {"red multiplier half", [](Shape& s) { s.setColorTransform(ColorTransform(0.5, 1, 1, 1)); },
         0xFF800000},
        {"moved away", [](Shape& s) { s.setX(40); }, 0xFF4799E5},
        {"scaled up covers more",
         [](Shape& s) {
             // Scaling works from the shape's origin, so with x at 0 and a factor of 3 the square
             // spans 0 to 30 and still covers the tested pixel.
             s.setX(0);
             s.setScaleX(3);
         },
         0xFFFF0000},
    };
    for (const Case& c : cases) {
        stage->removeChildren();
        auto s = square(10, 10, 10, 0xFF0000);
        c.change(*s);
        render();
        const std::uint32_t got = at(15, 15);
        for (int shift : {0, 8, 16, 24}) {
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.inside >> shift) & 0xFF), 2)
                << c.name << std::hex << " got " << got;
        }
    }
}

TEST_F(Scene, ParentAlphaAndColourReachChildren) {
    auto parent = make<Sprite>();
    stage->addChild(parent);
    auto child = make<Shape>();
    child->graphics().beginFill(0xFFFFFF);
    child->graphics().drawRect(0, 0, 10, 10);
    parent->addChild(child);
    parent->setX(5);
    parent->setY(5);
    // The transform sits on the parent alone, yet the white child must turn red: its green and
    // blue are multiplied by 0. The child covers 5 to 15 on the stage, so (8, 8) lies inside it.
    parent->setColorTransform(ColorTransform(1, 0, 0, 1));
    render();
    EXPECT_EQ(at(8, 8), 0xFFFF0000u);
    // Hiding the parent must hide the child too, though the child's own visible flag is unchanged.
    parent->setVisible(false);
    render();
    EXPECT_EQ(at(8, 8), 0xFF4799E5u);
}

TEST_F(Scene, WholeNumberScaledBitmapsUseTheNearestPixel) {
    // Lean, the small translucent picture is laid block by block from itself; otherwise from a
    // copy at that scale built once. The same pixels either way.
    for (bool lean : {true, false}) {
        SCOPED_TRACE(lean ? "lean" : "scaled copy");
        stage->removeChildren();
        // The fixture's renderer serves both modes, so caches and counters are emptied in between.
        // Otherwise a scaled copy or a count from the lean pass could reach the checks of the
        // second one.
        renderer.clearCaches();
        renderer.resetStats();
        renderer.setLeanLooks(lean);
        auto bitmap = make<Bitmap>(checker2x2(), PixelSnapping::Auto, true);
        bitmap->setScaleX(3);
        bitmap->setScaleY(3);
        bitmap->setX(4);
        bitmap->setY(2);
        stage->addChild(bitmap);
        for (int round = 0; round < 2; ++round) { // built once, then from the cache
            render();
            for (int y = 0; y < 6; ++y) {
                for (int x = 0; x < 6; ++x) {
                    // The bottom right block is white at alpha 0x80 over the stage colour. Red is
                    // 128 + 0x47 * 127 / 255, about 163 or 0xA3; green and blue come to 0xCC and
                    // 0xF2 in the same way.
                    const std::uint32_t expect = x < 3 ? (y < 3 ? 0xFFFF0000 : 0xFF0000FF)
                                                       : (y < 3 ? 0xFF00FF00 : 0xFFA3CCF2);
                    const std::uint32_t got = at(4 + x, 2 + y);
                    for (int shift : {0, 8, 16}) {
                        EXPECT_NEAR(int((got >> shift) & 0xFF), int((expect >> shift) & 0xFF), 1)
                            << x << "," << y;
                    }
                }
            }
            // The blocks fill x 4 to 9, so 3 and 10 are the first columns outside. Smoothing or a
            // wrong rounding would bleed into them.
            EXPECT_EQ(at(3, 2), 0xFF4799E5u);
            EXPECT_EQ(at(10, 2), 0xFF4799E5u);
        }
        // Two frames were drawn. The copy is built in the first and reused in the second, while
        // the lean way makes no copy and counts one block picture per frame. These checks come
        // before the mirrored render, which could add to the counters.
        EXPECT_EQ(renderer.stats().scaledBuilt, lean ? 0 : 1);
        EXPECT_EQ(renderer.stats().scaledReused, lean ? 0 : 1);
        EXPECT_EQ(renderer.stats().blockPictures, lean ? 2 : 0);

        // Mirrored: the columns swap.
        bitmap->setScaleX(-3);
        // With a scale of -3 the picture extends to the left of its x, so x moves to 10 to keep it
        // on columns 4 to 9. The red source column then covers 7 to 9 and the green one 4 to 6.
        bitmap->setX(10);
        render();
        EXPECT_EQ(at(4, 2), 0xFF00FF00u);
        EXPECT_EQ(at(8, 2), 0xFFFF0000u);
    }
}

// Large one-colour and downward-gradient rectangles (fades, dimmers) kept as their rows, and
// stretched or faded pictures laid block by block from themselves, draw the very pixels the
// whole snapshots and scaled copies do: over art, under art, faded, tinted, off whole pixels.
TEST(LeanLooks, DrawTheSamePixelsAsWholeSnapshots) {
    // This test has no Scene fixture to make the call, so it makes it itself before any drawing.
    render::install();
    auto fill = [](Shape& s, double x, double y, double w, double h, std::uint32_t rgb,
                   double alpha) {
        s.graphics().beginFill(rgb, alpha);
        s.graphics().drawRect(x, y, w, h);
        s.graphics().endFill();
    };
    // The gradient box and the rectangle share the same place and size, so the ramp runs exactly
    // from edge to edge. The turn picks the direction: a quarter turn gives each row one colour,
    // and 0 makes the colour change along the row.
    auto downward = [](Shape& s, double x, double y, double w, double h, double turn) {
        Matrix box;
        box.createGradientBox(w, h, turn, x, y);
        s.graphics().beginGradientFill(GradientType::Linear, {0x102030, 0xF0A010}, {0.2, 0.9},
                                       {0, 255}, &box);
        s.graphics().drawRect(x, y, w, h);
        s.graphics().endFill();
    };
    // The two flags are checked in the lean run alone. They make sure the intended shortcut was
    // really taken, since equal pixels could also come from both runs drawing the ordinary way.
    struct Case {
        const char* name;
        std::function<void(Stage&)> build;
        bool rows;   // kept as rows
        bool blocks; // laid from the picture itself
    };
    const double down = std::acos(0.0); // a quarter turn: the gradient runs down the screen
    // What decides for rows is whether a row keeps one colour along its width. A top or bottom
    // edge on a half pixel just gives a paler row, so it qualifies. A left edge on a half pixel or
    // a gradient across the screen changes the colour within the row, so those two cases expect
    // false.
    const Case cases[] = {
        {"solid, faded",
         [&](Stage& st) {
             auto s = make<Shape>();
             fill(*s, 0, 0, 320, 240, 0x204060, 0.7);
             s->setAlpha(0.45);
             st.addChild(s);
         },
         true, false},
        {"solid, opaque on a half pixel, with art over part of it",
         [&](Stage& st) {
             auto s = make<Shape>();
             fill(*s, 0, 0.5, 320, 239, 0x204060, 1);
             st.addChild(s);
             auto top = make<Shape>();
             fill(*top, 40, 30, 150, 140, 0xFF8000, 1);
             st.addChild(top);
         },
         true, false},
        {"downward gradient on a half pixel",
         [&](Stage& st) {
             auto s = make<Shape>();
             downward(*s, 0, 0, 300, 200, down);
             s->setX(10);
             s->setY(7.5);
             st.addChild(s);
         },
         true, false},
        {"downward gradient, tinted",
         [&](Stage& st) {
             auto s = make<Shape>();
             downward(*s, 0, 0, 320, 240, down);
             s->setColorTransform(ColorTransform(0.5, 1, 0.8, 0.9, 30, 0, -20, 0));
             st.addChild(s);
         },
         true, false},
        {"scaled by its parent",
         [&](Stage& st) {
             // The scale turns the left edge into 3 * 2 = 6 and the right into 143 * 2 = 286, both
             // whole. The top becomes 2.25 * 1.5 = 3.375, which is fractional but allowed for
             // rows. The decision must therefore use the place on the stage and not the shape's
             // own numbers.
             auto parent = make<Sprite>();
             parent->setScaleX(2);
             parent->setScaleY(1.5);
             auto s = make<Shape>();
             fill(*s, 3, 2.25, 140, 130.3, 0x00FF40, 0.6);
             parent->addChild(s);
             st.addChild(parent);
         },
         true, false},
        {"left edge off whole pixels",
         [&](Stage& st) {
             auto s = make<Shape>();
             fill(*s, 0.5, 0, 300, 240, 0x204060, 0.5);
             st.addChild(s);
         },
         false, false},
        {"gradient across the screen",
         [&](Stage& st) {
             auto s = make<Shape>();
             downward(*s, 0, 0, 320, 240, 0);
             st.addChild(s);
         },
         false, false},
        {"one pixel stretched over the screen, faded",
         [&](Stage& st) {
             auto b = make<Bitmap>(std::make_shared<BitmapData>(1, 1, false, 0xFF0A1E3C));
             b->setScaleX(320);
             b->setScaleY(240);
             b->setAlpha(0.35);
             st.addChild(b);
         },
         false, true},
        {"one pixel stretched, opaque, under art",
         [&](Stage& st) {
             auto b = make<Bitmap>(std::make_shared<BitmapData>(1, 1, false, 0xFF0A1E3C));
             b->setScaleX(200);
             b->setScaleY(100);
             b->setX(20);
             b->setY(30);
             st.addChild(b);
             auto top = make<Shape>();
             fill(*top, 50, 50, 60, 60, 0xFF8000, 1);
             st.addChild(top);
         },
         false, true},
        {"large translucent picture scaled, full alpha, art over part of it",
         [&](Stage& st) {
             auto b = make<Bitmap>(checker2x2());
             b->setScaleX(110);
             b->setScaleY(90);
             // The negative y cuts the first rows off at the top of the stage, so blocks must
             // start partway through the first source row: 90 - 7 = 83 of its pixels remain.
             b->setX(25);
             b->setY(-7);
             st.addChild(b);
             auto top = make<Shape>();
             fill(*top, 60, 40, 50, 70, 0x30C050, 1);
             st.addChild(top);
         },
         false, true},
        {"translucent picture scaled, faded",
         [&](Stage& st) {
             auto b = make<Bitmap>(checker2x2());
             // The factors differ per axis and the x of -3 leaves 4 of the first column's 7 pixels
             // on the stage, so clipping, uneven blocks and a fade are tried together.
             b->setScaleX(7);
             b->setScaleY(5);
             b->setX(-3);
             b->setY(11);
             b->setAlpha(0.6);
             st.addChild(b);
         },
         false, true},
    };
    for (const Case& c : cases) {
        // Indexed by the lean flag: 0 holds the ordinary frame, 1 the lean one.
        std::vector<std::uint32_t> frames[2];
        for (bool lean : {false, true}) {
            // Stage, renderer and buffer are made anew for each mode, so nothing cached by the
            // ordinary run can help or disturb the lean one.
            auto stage = make<Stage>(320, 240);
            stage->setColor(0x4799E5);
            // Something that is not one colour under the look (opaque: copied, not blocks).
            auto opaqueChecker = checker2x2();
            // Replaces the half-transparent white. If this background were translucent too, it
            // would itself be laid in blocks and blockPictures would be above zero in cases that
            // expect none.
            opaqueChecker->setPixel32(1, 1, 0xFFFFFFFF);
            auto under = make<Bitmap>(opaqueChecker);
            under->setScaleX(40);
            under->setScaleY(30);
            stage->addChild(under);
            auto ring = make<Shape>();
            ring->graphics().beginFill(0xFFFFFF, 0.5);
            // The half-transparent circle has soft edges, so the look above it is blended over
            // many different colours and a rounding difference has a chance to show.
            ring->graphics().drawCircle(200, 150, 60);
            ring->graphics().endFill();
            stage->addChild(ring);
            c.build(*stage);
            TreeRenderer renderer;
            renderer.setLeanLooks(lean);
            BackBuffer buffer{1, 1};
            for (int round = 0; round < 2; ++round) { // drawn, then from the cache
                renderer.renderStage(*stage, buffer);
            }
            auto& frame = frames[lean];
            for (int y = 0; y < 240; ++y) {
                for (int x = 0; x < 320; ++x) {
                    frame.push_back(buffer.pixel(x, y));
                }
            }
            if (lean) {
                EXPECT_EQ(renderer.stats().rowLooks > 0, c.rows) << c.name;
                EXPECT_EQ(renderer.stats().blockPictures > 0, c.blocks) << c.name;
            }
        }
        // Both frames hold 320 * 240 = 76800 pixels, which mismatch needs because it takes an end
        // for the first range only. A reported index i stands for column i % 320 and row i / 320.
        const auto differ = std::mismatch(frames[0].begin(), frames[0].end(), frames[1].begin());
        // The message is evaluated only when the check fails, so the iterators in it are not read
        // when they stand at the end.
        EXPECT_TRUE(differ.first == frames[0].end())
            << c.name << ": first differs at pixel " << (differ.first - frames[0].begin())
            << std::hex << " " << *differ.first << " lean " << *differ.second;
    }
}

TEST_F(Scene, AlphaOffsetMakesATransparentBitmapVisibleWhenDrawn) {
    auto clear = std::make_shared<BitmapData>(4, 4, true, 0x00000000);
    Bitmap source(clear);
    // The target is twice as wide and high as the source, which leaves pixels such as (5, 5)
    // outside it. An offset must not colour those, although they are as transparent as the source
    // itself.
    BitmapData target(8, 8, true, 0);
    struct Case {
        const char* name;
        ColorTransform ct;
        std::uint32_t expect;
    };
    const Case cases[] = {
        {"no transform", ColorTransform(), 0x00000000},
        {"alpha offset", ColorTransform(1, 1, 1, 1, 0, 0, 0, 255), 0xFF000000},
        {"alpha and red offset", ColorTransform(1, 1, 1, 1, 255, 0, 0, 255), 0xFFFF0000},
        {"half alpha offset", ColorTransform(1, 1, 1, 1, 0, 0, 255, 128), 0x800000FF},
    };
    for (const Case& c : cases) {
        // draw blends over what is already there, so the target is wiped or the result of the case
        // before would show through a transparent one.
        target.fillRect(target.rect(), 0);
        target.draw(source, nullptr, &c.ct);
        EXPECT_EQ(target.getPixel32(1, 1), c.expect) << c.name;
        EXPECT_EQ(target.getPixel32(3, 3), c.expect) << c.name;
        EXPECT_EQ(target.getPixel32(5, 5), 0u) << c.name << ": outside the source nothing";
    }
}

TEST_F(Scene, DrawUsesTheSourcesOwnSpaceAndTheMatrix) {
    auto s = make<Shape>();
    s->graphics().beginFill(0x00FF00);
    s->graphics().drawRect(0, 0, 2, 2);
    s->setX(100);     // ignored by draw
    s->setAlpha(0.1); // ignored by draw
    s->setVisible(false);
    BitmapData target(10, 10, true, 0);
    // The scale is applied first, then the shift, so the 2 x 2 square lands on 3 to 7 and pixels 4
    // and 6 are inside while 2 and 7 are not. In the opposite order it would land on 6 to 10.
    Matrix m;
    m.scale(2, 2);
    m.translate(3, 3);
    target.draw(*s, &m);
    EXPECT_EQ(target.getPixel32(4, 4), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(6, 6), 0xFF00FF00u);
    EXPECT_EQ(target.getPixel32(7, 7), 0u);
    EXPECT_EQ(target.getPixel32(2, 2), 0u);

    BitmapData opaque(4, 4, false, 0xFF123456);
    // Without a matrix the square stays at its own origin and covers 0 to 2, in spite of its x of
    // 100. The rest of the opaque target keeps its old colour.
    opaque.draw(*s, nullptr, nullptr);
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(opaque.getPixel32(3, 3), 0xFF123456u);
}

TEST_F(Scene, GlowCoversItsExtentAndNoMore) {
    BitmapData target(60, 60, true, 0);
    auto s = make<Shape>();
    s->graphics().beginFill(0x0000FF);
    s->graphics().drawRect(20, 20, 20, 20);
    auto glow = std::make_shared<GlowFilter>(0xFF0000, 1, 8, 8, 2, 2);
    s->setFilters({glow});
    // Each blur of 8 gives a radius of 4, and two passes reach 8 pixels: 20 - 8 = 12 for the
    // corner, and 20 + 2 * 8 = 36 for the size.
    const Rectangle extent = glow->extent(Rectangle(20, 20, 20, 20));
    EXPECT_EQ(extent, Rectangle(12, 12, 36, 36)) << "two passes of radius 4";
    target.draw(*s);
    EXPECT_EQ(target.getPixel32(30, 30), 0xFF0000FFu) << "the object stays on top";
    // Pixels appear in the extent: red just outside the object, fading outwards.
    const std::uint32_t near = target.getPixel32(19, 30);
    EXPECT_GT(near >> 24, 0x60u);
    // The low 16 bits are green and blue. They must be zero, as neither the blue of the square nor
    // a rounding error may leak into the red glow.
    EXPECT_EQ(near & 0xFFFF, 0u);
    EXPECT_GT(target.getPixel32(int(extent.x), 30) >> 24, 0u);
    // right() is the first column past the extent, so the last column inside it is one less. With
    // 12 + 36 = 48 that is column 47.
    EXPECT_GT(target.getPixel32(int(extent.right()) - 1, 30) >> 24, 0u);
    EXPECT_GT(target.getPixel32(30, int(extent.y)) >> 24, 0u);
    // Nothing beyond it.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (!extent.contains(x, y)) {
                ASSERT_EQ(target.getPixel32(x, y), 0u) << x << "," << y;
            }
        }
    }
}

TEST_F(Scene, FiltersOnStageAreCachedUntilTheSubtreeChanges) {
    auto holder = make<Sprite>();
    auto inner = make<Shape>();
    inner->graphics().beginFill(0xFFFFFF);
    inner->graphics().drawRect(0, 0, 10, 10);
    holder->addChild(inner);
    // The filter sits on the holder while the drawing belongs to its child, so the cached result
    // must depend on the whole subtree and not just on the holder's own state.
    holder->setFilters({std::make_shared<GlowFilter>(0x000000, 1, 4, 4, 4, 1)});
    holder->setX(20);
    holder->setY(20);
    stage->addChild(holder);
    render();
    EXPECT_EQ(at(25, 25), 0xFFFFFFFFu);
    EXPECT_EQ(at(19, 25), 0xFF000000u) << "strength 4 glow right at the edge is solid";
    // Taken as a starting point, so the test doesn't depend on how many snapshots the first frame
    // needed.
    const long built = renderer.stats().snapshotsBuilt;
    holder->setX(22); // moving keeps the snapshot
    render();
    EXPECT_EQ(renderer.stats().snapshotsBuilt, built);
    EXPECT_EQ(at(27, 25), 0xFFFFFFFFu);
    // The child's transform multiplies white down to red. If the holder's snapshot were kept, the
    // pixel would stay white.
    inner->setColorTransform(ColorTransform(1, 0, 0, 1)); // a child's change rebuilds it
    render();
    EXPECT_EQ(renderer.stats().snapshotsBuilt, built + 1);
    EXPECT_EQ(at(27, 25), 0xFFFF0000u);
}

TEST_F(Scene, DropShadowAndBlurOnStage) {
    auto s = square(10, 10, 10, 0xFFFFFF);
    // Distance 6 at angle 0 with no blur moves a sharp shadow from 10 to 20 onto 16 to 26. At x 23
    // just the shadow is seen, at x 15 the square covers everything, and y 8 lies above both.
    s->setFilters({std::make_shared<DropShadowFilter>(6, 0, 0x000000, 1, 0, 0, 1, 1)});
    render();
    EXPECT_EQ(at(15, 15), 0xFFFFFFFFu);
    EXPECT_EQ(at(23, 15), 0xFF000000u) << "shadow 6 px to the right";
    EXPECT_EQ(at(15, 8), 0xFF4799E5u);
    s->setFilters({std::make_shared<BlurFilter>(8, 8, 1)});
    render();
    // The leftmost column of the square. Blurring mixes its white with the transparency outside,
    // so the result must be neither plain white nor plain stage colour.
    const std::uint32_t edge = at(10, 15);
    EXPECT_NE(edge, 0xFFFFFFFFu) << "the edge is softened";
    EXPECT_NE(edge, 0xFF4799E5u);
}

TEST_F(Scene, VectorSnapshotsAreReusedUntilTheDrawingChanges) {
    auto s = square(5, 5, 10, 0x00FF00);
    render();
    render();
    EXPECT_EQ(renderer.stats().snapshotsBuilt, 1);
    EXPECT_EQ(renderer.stats().snapshotsReused, 1);
    s->graphics().clear();
    s->graphics().beginFill(0xFF00FF);
    s->graphics().drawCircle(0, 0, 5);
    // The circle is drawn around the shape's origin, unlike the square before it, so the shape
    // itself is moved to put the centre on (15, 15). Turning it later then leaves that pixel
    // covered.
    s->setX(15);
    s->setY(15);
    render();
    EXPECT_EQ(renderer.stats().snapshotsBuilt, 2);
    EXPECT_EQ(at(15, 15), 0xFFFF00FFu);
    // A shape turned every frame stops being cached but still draws.
    for (int i = 0; i < 6; ++i) {
        s->setRotation(i * 10.0);
        render();
    }
    // The loop draws six frames at 0 to 50 degrees. The first angle is the one already in use, so
    // five are new, and at most four snapshots may come from them: the cache has to give up on a
    // shape that keeps turning.
    EXPECT_LE(renderer.stats().snapshotsBuilt, 2 + 4);
    EXPECT_EQ(at(15, 15), 0xFFFF00FFu);
}

TEST_F(Scene, GradientAndBitmapFills) {
    auto s = make<Shape>();
    Matrix box;
    // The box is as wide as the rectangle, so the colour runs from red at x 0 to blue at x 40. At
    // the centre of column 1 the ramp is 1.5 / 40, about 4 percent, along, which leaves red near
    // 245 and blue near 10.
    box.createGradientBox(40, 10, 0, 0, 0);
    s->graphics().beginGradientFill(GradientType::Linear, {0xFF0000, 0x0000FF}, {1, 1}, {0, 255},
                                    &box);
    s->graphics().drawRect(0, 0, 40, 10);
    // Without a matrix the tiles start at the shape's origin and repeat every 2 pixels. Row 20 is
    // even and shows the picture's top row, row 21 the bottom one, and column 2 is again the first
    // column.
    s->graphics().beginBitmapFill(checker2x2(), nullptr, true, false);
    s->graphics().drawRect(0, 20, 8, 8);
    stage->addChild(s);
    render();
    const std::uint32_t left = at(1, 5), right = at(38, 5);
    EXPECT_GT((left >> 16) & 0xFF, 200u);
    EXPECT_LT(left & 0xFF, 40u);
    EXPECT_GT(right & 0xFF, 200u);
    EXPECT_LT((right >> 16) & 0xFF, 40u);
    EXPECT_EQ(at(0, 20), 0xFFFF0000u);
    EXPECT_EQ(at(1, 20), 0xFF00FF00u);
    EXPECT_EQ(at(2, 20), 0xFFFF0000u) << "repeated";
    EXPECT_EQ(at(2, 21), 0xFF0000FFu);
}

TEST_F(Scene, LinesCurvesAndRoundShapes) {
    auto s = make<Shape>();
    // A line of thickness 2 centred on y 30 covers 29 to 31, so pixel row 30 is wholly black. On a
    // thickness of 1 it would be just half covered.
    s->graphics().lineStyle(2, 0x000000);
    s->graphics().moveTo(0, 30);
    s->graphics().lineTo(60, 30);
    // Called without arguments it ends the stroke, so the shapes filled next get no outline.
    s->graphics().lineStyle();
    s->graphics().beginFill(0xFFFF00);
    s->graphics().drawCircle(10, 10, 8);
    s->graphics().drawEllipse(30, 2, 20, 10);
    s->graphics().drawRoundRect(30, 36, 20, 10, 6);
    s->graphics().endFill();
    s->graphics().lineStyle(1, 0xFF0000);
    s->graphics().moveTo(0, 44);
    // A quadratic curve passes halfway between its control point and the middle of its ends: (44 +
    // 34) / 2 = 39 at x 10. The stroke covers about half of pixel row 39, so red is near (255 +
    // 0x47) / 2 = 163, just over the limit of 0xA0.
    s->graphics().curveTo(10, 34, 20, 44);
    stage->addChild(s);
    render();
    EXPECT_EQ(at(30, 30), 0xFF000000u);
    EXPECT_EQ(at(10, 10), 0xFFFFFF00u);
    EXPECT_EQ(at(10, 1), 0xFF4799E5u) << "outside the circle";
    EXPECT_EQ(at(40, 7), 0xFFFFFF00u);
    EXPECT_EQ(at(40, 41), 0xFFFFFF00u);
    // The yellow fill has no blue and the stage has 0xE5, so the blue channel tells how much of
    // the background remains in the corner pixel.
    EXPECT_GT(at(30, 36) & 0xFF, 0xB0u) << "the rounded corner is cut: mostly background";
    EXPECT_GT((at(10, 39) >> 16) & 0xFF, 0xA0u) << "the curve's top";
}

TEST_F(Scene, MaskShowsOnlyWhatItCovers) {
    auto content = square(0, 0, 40, 0xFF0000);
    // The mask is black and almost transparent on purpose. Neither its colour nor its alpha may
    // reach the picture: inside it the content shows at full strength. It is also a child of the
    // stage, yet must not be drawn as one.
    auto mask = square(10, 10, 10, 0x000000, 0.2);
    content->setMask(mask);
    render();
    EXPECT_EQ(at(15, 15), 0xFFFF0000u)
        << "inside the mask: the content, the mask's own look unseen";
    EXPECT_EQ(at(5, 5), 0xFF4799E5u);
    // This pixel lies inside the content, which reaches to 40, but outside the mask, which ends at
    // 20.
    EXPECT_EQ(at(30, 30), 0xFF4799E5u);
}

TEST_F(Scene, TextFieldsShowTheirTextInTheirColour) {
    auto field = make<TextField>();
    field->setDefaultTextFormat(TextFormat("_sans", 20, 0xFFFFFF, true));
    field->setText("MW");
    field->setFieldSize(60, 30);
    field->setBackground(true);
    field->setBackgroundColor(0x000000);
    stage->addChild(field);
    render();
    // Counts pixels that a glyph covers completely. On the black background a partly covered edge
    // pixel comes out grey and is not counted, so the number depends on the glyph shapes alone.
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            white += at(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(white, 30);
    EXPECT_EQ(at(1, 1), 0xFF000000u) << "the gutter is background";
    EXPECT_EQ(at(62, 10), 0xFF4799E5u) << "nothing outside the box";
    field->setTextColor(0xFF0000);
    render();
    int red = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            red += at(x, y) == 0xFFFF0000u;
    // A change of colour must leave the glyphs where they were, so exactly as many pixels are
    // fully red as were fully white.
    EXPECT_EQ(red, white);
}

TEST(TextMetrics, WrappedTextWidthAndLineCount) {
    render::install();
    TextField field;
    field.setDefaultTextFormat(TextFormat("_sans", 16, 0x000000));
    field.setText("depth");
    field.setAutoSize(TextFieldAutoSize::Left);
    // Measured on a field that is on no stage: the metrics come from text and format alone. The
    // later widths are built from this value.
    const double word = field.textWidth();
    EXPECT_GT(word, 20);
    EXPECT_NEAR(field.width(), word + 4, 1) << "autosize keeps the 2-pixel gutters";

    struct Case {
        const char* text;
        double width;
        int lines;
    };
    const Case cases[] = {
        {"depth depth depth", 1000, 1},
        {"depth depth depth", 0, 3}, // width set below from the word
        {"depth\ndepth", 1000, 2},
        {"", 1000, 1},
    };
    for (const Case& c : cases) {
        TextField wrapped;
        wrapped.setDefaultTextFormat(TextFormat("_sans", 16, 0x000000));
        wrapped.setWordWrap(true);
        wrapped.setMultiline(true);
        // A width of 0 in the table stands for one and a half words plus the two gutters. Two
        // words can't share such a line, so three words make three lines.
        wrapped.setFieldSize(c.width > 0 ? c.width : word * 1.5 + 4, 200);
        wrapped.setText(c.text);
        EXPECT_EQ(wrapped.numLines(), c.lines) << c.text;
        // Just the wrapped case has three lines. Its widest line is one word, and its height is
        // three times that of the first line, as all lines use the same format.
        if (c.lines == 3) {
            EXPECT_NEAR(wrapped.textWidth(), word, 0.01);
            EXPECT_NEAR(wrapped.textHeight(), 3 * wrapped.getLineMetrics(0).height, 0.5);
        }
    }
}

TEST_F(Scene, StageColourUnderBackdropsOfEveryCoverage) {
    // left is the colour expected at x 5 and right the one at x 60. The half-wide backdrop ends at
    // 32, so its right pixel is bare stage. For the faded one red is (0x20 + 0x47) / 2 = 51.5,
    // which gives 0x34.
    struct Case {
        const char* name;
        double width;
        double alpha;
        std::uint32_t left, right;
    };
    const Case cases[] = {
        {"full opaque backdrop", 64, 1, 0xFF202020, 0xFF202020},
        {"half-wide backdrop", 32, 1, 0xFF202020, 0xFF4799E5},
        {"faded full backdrop", 64, 0.5, 0xFF345D83, 0xFF345D83},
    };
    for (const Case& c : cases) {
        stage->removeChildren();
        auto back = make<Shape>();
        back->graphics().beginFill(0x202020);
        back->graphics().drawRect(0, 0, c.width, 48);
        back->setAlpha(c.alpha);
        stage->addChild(back);
        render();
        render(); // the second frame comes from the snapshot
        for (auto [x, expect] : {std::pair{5, c.left}, {60, c.right}}) {
            const std::uint32_t got = at(x, 20);
            for (int shift : {0, 8, 16}) {
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((expect >> shift) & 0xFF), 2)
                    << c.name << " x=" << x << std::hex << " got " << got;
            }
        }
    }
}

// The holder sends a point (x, y) of the picture to (20 - 3y, 10 + 3x). Red therefore fills x 17
// to 20 and y 10 to 13, green lies below it down to y 16, and blue to its left from x 14. The last
// two pixels tested in the loop are just outside, to the right and below.
TEST_F(Scene, TurnedBitmapsLandWhereTheTransformPutsThem) {
    // A quarter turn clockwise of the 2 x 2 picture at 3x: red (top left) goes top right.
    auto bitmap = make<Bitmap>(checker2x2());
    auto holder = make<Sprite>();
    holder->addChild(bitmap);
    holder->setScaleX(3);
    holder->setScaleY(3);
    holder->setRotation(90);
    holder->setX(20);
    holder->setY(10);
    stage->addChild(holder);
    for (int frame = 0; frame < 5; ++frame) { // cached, then drawn directly while turning
        // A scale that moves by a hair every frame after the second defeats the cache.
        holder->setScaleX(frame < 2 ? 3 : 3 + frame * 1e-9);
        render();
        EXPECT_EQ(at(18, 11), 0xFFFF0000u) << frame;
        EXPECT_EQ(at(18, 14), 0xFF00FF00u) << frame;
        EXPECT_EQ(at(15, 11), 0xFF0000FFu) << frame;
        EXPECT_EQ(at(21, 11), 0xFF4799E5u) << frame;
        EXPECT_EQ(at(18, 17), 0xFF4799E5u) << frame;
    }
    // Faded while turned.
    holder->setAlpha(0.5);
    render();
    const std::uint32_t faded = at(18, 11);
    EXPECT_NEAR(int((faded >> 16) & 0xFF), (0xFF + 0x47) / 2, 2);
}

TEST_F(Scene, CollapsedAndBrokenTransformsDrawNothingAndSpoilNothing) {
    struct Case {
        const char* name;
        std::function<void(Shape&)> change;
    };
    const Case cases[] = {
        {"scale 0", [](Shape& s) { s.setScaleX(0); }},
        {"scale 0 both",
         [](Shape& s) {
             s.setScaleX(0);
             s.setScaleY(0);
         }},
        {"far away", [](Shape& s) { s.setX(1e12); }},
        {"huge", [](Shape& s) { s.setScaleX(1e9); }},
    };
    for (const Case& c : cases) {
        stage->removeChildren();
        auto broken = square(0, 0, 10, 0xFF0000);
        // A filter needs an intermediate picture sized after the object, so the transforms of no
        // size or enormous size are tried on that path as well.
        broken->setFilters({std::make_shared<GlowFilter>()});
        c.change(*broken);
        // Added after the broken shape and so drawn after it. A drawing context left in an error
        // state or with a wrong matrix would lose this square.
        auto after = square(30, 30, 10, 0x00FF00);
        render();
        EXPECT_EQ(at(35, 35), 0xFF00FF00u) << c.name << ": what follows is still drawn";
        BitmapData target(8, 8, true, 0);
        // Sends every point to (1, 1), a matrix that can't be inverted. The draw must leave even
        // that pixel empty.
        Matrix collapse(0, 0, 0, 0, 1, 1);
        target.draw(*after, &collapse);
        EXPECT_EQ(target.getPixel32(1, 1), 0u) << c.name;
    }
}

namespace {
std::shared_ptr<BitmapData> plainPicture(int w, int h, std::uint32_t argb) {
    // A transparent picture whose pixels all happen to be opaque: proved so, it is copied.
    return std::make_shared<BitmapData>(w, h, true, argb);
}
} // namespace

TEST_F(Scene, OpaqueArtHidesWhatLiesWhollyUnderItAndNothingElse) {
    struct Case {
        const char* name;
        // The function only builds the covering object; the loop adds it above the red square,
        // which spans 10 to 30 on both axes. The first tested pixel thus shows the cover over red,
        // the second the cover over the bare stage.
        std::function<std::shared_ptr<DisplayObject>(Stage&)> cover; // put above the square
        std::uint32_t centre, right; // at (20, 20) inside the square and at (60, 40)
        long hidden;                 // looks left out on the second frame
        long colourPixels;           // stage colour painted on the second frame
    };
    const std::uint32_t blue = 0xFF0000FF, red = 0xFFFF0000, stageColour = 0xFF4799E5;
    // The opaque square itself saves the stage colour under it once its snapshot exists.
    const long UNDER_SQUARE = 64 * 48 - 20 * 20;
    auto picture = [](int w, int h, std::uint32_t argb) {
        return make<Bitmap>(plainPicture(w, h, argb));
    };
    const Case cases[] = {
        {"opaque picture over all", [&](Stage&) { return picture(64, 48, blue); }, blue, blue, 1,
         0},
        {"over the left half", [&](Stage&) { return picture(32, 48, blue); }, blue, stageColour, 1,
         32 * 48},
        {"faded",
         [&](Stage&) {
             auto p = picture(64, 48, blue);
             p->setAlpha(0.5);
             return p;
         },
         0xFF800080, 0xFF244DF2, 0, UNDER_SQUARE},
        {"tinted green",
         [&](Stage&) {
             auto p = picture(64, 48, blue);
             // The transform changes the colour but leaves alpha whole, so the picture must still
             // count as opaque: it hides the square and saves the stage colour.
             ColorTransform green;
             green.blueMultiplier = 0;
             green.greenOffset = 255;
             p->setColorTransform(green);
             return p;
         },
         0xFF00FF00, 0xFF00FF00, 1, 0},
        {"one see-through pixel over the square",
         [&](Stage&) {
             auto data = plainPicture(64, 48, blue);
             // One transparent pixel is enough to keep the picture from hiding the square, which
             // must show red exactly there. At (60, 40) the picture is as blue as before.
             data->setPixel32(20, 20, 0x00000000);
             return make<Bitmap>(data);
         },
         red, blue, 0, UNDER_SQUARE},
        {"mirrored",
         [&](Stage&) {
             auto p = picture(64, 48, blue);
             // With a scale of -1 the picture extends left from its x, so an x of 64 makes it
             // cover the stage again.
             p->setScaleX(-1);
             p->setX(64);
             return p;
         },
         blue, blue, 1, 0},
        {"scaled by two",
         [&](Stage&) {
             auto p = picture(32, 24, blue);
             p->setScaleX(2);
             p->setScaleY(2);
             return p;
         },
         blue, blue, 1, 0},
        {"half a pixel off, never snapped",
         [&](Stage&) {
             auto p = make<Bitmap>(plainPicture(64, 48, blue), PixelSnapping::Never);
             // Never keeps the half pixel, so the first column is a blend of picture and
             // background. Such a picture can't stand in for what lies under it, although each of
             // its own pixels is opaque.
             p->setX(0.5);
             return p;
         },
         blue, blue, 0, UNDER_SQUARE},
        {"opaque vector backdrop",
         [&](Stage&) {
             auto back = make<Shape>();
             back->graphics().beginFill(0x0000FF);
             back->graphics().drawRect(0, 0, 64, 48);
             return back;
         },
         blue, blue, 1, 0},
        {"translucent vector backdrop",
         [&](Stage&) {
             auto back = make<Shape>();
             back->graphics().beginFill(0x0000FF, 0.5);
             back->graphics().drawRect(0, 0, 64, 48);
             return back;
         },
         0xFF800080, 0xFF244DF2, 0, UNDER_SQUARE},
        {"inside a faded sprite",
         [&](Stage&) {
             auto holder = make<Sprite>();
             // The picture is opaque by itself. The alpha comes from the sprite around it, so
             // opacity must be judged with the parents' fade included.
             holder->addChild(picture(64, 48, blue));
             holder->setAlpha(0.5);
             return holder;
         },
         0xFF800080, 0xFF244DF2, 0, UNDER_SQUARE},
    };
    for (const Case& c : cases) {
        stage->removeChildren();
        // A new renderer per case, so that no snapshot or opacity result of an earlier cover is
        // reused. The buffer is shared and still holds the previous case's frame, which the first
        // render must fully replace.
        TreeRenderer fresh;
        square(10, 10, 20, 0xFF0000);
        stage->addChild(c.cover(*stage));
        fresh.renderStage(*stage, buffer);
        // The first frame fills the caches and the counters restart here, so the numbers checked
        // below belong to the second frame alone.
        fresh.resetStats();
        fresh.renderStage(*stage, buffer); // snapshots and scaled copies now exist
        for (auto [x, y, expect] : {std::tuple{20, 20, c.centre}, {60, 40, c.right}}) {
            const std::uint32_t got = at(x, y);
            for (int shift : {0, 8, 16, 24}) {
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((expect >> shift) & 0xFF), 2)
                    << c.name << " at " << x << "," << y << std::hex << " got " << got;
            }
        }
        EXPECT_EQ(fresh.stats().looksHidden, c.hidden) << c.name;
        EXPECT_EQ(fresh.stats().stageColourPixels, c.colourPixels) << c.name;
    }
}

// A strip of pictures laid edge to edge (a repeating backdrop) in a holder on a fractional x:
// each picture is snapped to whole pixels on its own, and the strip must stay closed on either
// side of the stage's left edge, or the stage colour shows through as a thin line.
TEST_F(Scene, PicturesLaidEdgeToEdgeStayClosedAtEveryHolderOffset) {
    const std::uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    // Halves are the hard case, on both sides of zero. At -20.5 the tiles begin at -20.5 and 9.5:
    // rounding halves away from zero would put them at -21 and 10, and as the first is 30 wide it
    // would end before column 9 and leave that column open.
    for (double offset : {-20.5, -20.25, -20.75, -0.5, 0.5, 3.5, 7.25}) {
        stage->removeChildren();
        auto strip = make<Sprite>();
        for (int i = 0; i < 3; ++i) {
            auto tile = make<Bitmap>(plainPicture(30, 10, colours[i]), PixelSnapping::Auto);
            tile->setX(i * 30);
            strip->addChild(tile);
        }
        strip->setX(offset);
        stage->addChild(strip);
        for (int round = 0; round < 2; ++round) { // drawn fresh, then from the caches
            render();
            // Checks the columns lying wholly inside the strip of 3 * 30 = 90 pixels, cut to the
            // stage. At 7.25 that starts with column 8, since snapping may or may not fill column
            // 7.
            const int first = std::max(0, static_cast<int>(std::ceil(offset)));
            const int last = std::min(63, static_cast<int>(std::floor(offset + 90)) - 1);
            for (int x = first; x <= last; ++x) {
                EXPECT_NE(at(x, 5), 0xFF4799E5u) << "offset " << offset << " x " << x;
            }
        }
    }
}

TEST_F(Scene, WhatOpaqueArtStopsCoveringShowsAgainOnTheNextFrame) {
    auto red = square(10, 10, 20, 0xFF0000);
    auto cover = make<Bitmap>(plainPicture(64, 48, 0xFF0000FF));
    stage->addChild(cover);
    render();
    EXPECT_EQ(at(20, 20), 0xFF0000FFu);
    // The cover now spans from 32 past the right edge. The red square and the stage colour left of
    // it were hidden in the last frame, so both must be painted again.
    cover->setX(32); // the back buffer still holds the last frame's blue on the left
    render();
    EXPECT_EQ(at(20, 20), 0xFFFF0000u);
    EXPECT_EQ(at(5, 5), 0xFF4799E5u);
    EXPECT_EQ(at(40, 5), 0xFF0000FFu);
    // The picture is edited in place while the bitmap stays the same object, so the renderer has
    // to notice new pixel data and drop what it found out about the opacity. With the cover at 32,
    // the changed pixel appears at (32, 0).
    cover->bitmapData()->setPixel32(0, 0, 0x00000000); // no longer opaque: blended, not copied
    render();
    EXPECT_EQ(at(32, 0), 0xFF4799E5u);
    EXPECT_EQ(at(33, 0), 0xFF0000FFu);
}

TEST(PartlyCoveredLooks, AreDrawnWhereTheyShowAsTheCoverMoves) {
    // A large backdrop (opaque or faded, vector art or a picture) under an opaque picture over
    // half the frame: the backdrop is laid only beside the picture, and where the picture was
    // the frame before.
    render::install();
    for (auto [backdropAlpha, asPicture] :
         {std::pair{1.0, false}, {0.5, false}, {1.0, true}, {0.5, true}}) {
        auto stage = make<Stage>(300, 200);
        stage->setColor(0x000000);
        std::shared_ptr<DisplayObject> back;
        if (asPicture) {
            back = make<Bitmap>(std::make_shared<BitmapData>(300, 200, true, 0xFFFF0000));
            // The picture is faded by the object's alpha, while the shape below gets its alpha
            // from the fill itself. Both have to give the same red over the black stage.
            back->setAlpha(backdropAlpha);
        } else {
            auto shape = make<Shape>();
            shape->graphics().beginFill(0xFF0000, backdropAlpha);
            shape->graphics().drawRect(0, 0, 300, 200);
            back = shape;
        }
        stage->addChild(back);
        auto cover = make<Bitmap>(std::make_shared<BitmapData>(150, 200, true, 0xFF0000FF));
        stage->addChild(cover);
        TreeRenderer renderer;
        BackBuffer buffer(1, 1);
        // At alpha 0.5 over black, red is 127.5 and rounds to 0x80.
        const std::uint32_t red = backdropAlpha == 1 ? 0xFFFF0000u : 0xFF800000u;
        // The cover starts left, jumps to the right half and ends in the middle. Each move
        // uncovers a part the previous frame didn't paint, so a backdrop laid in too small an area
        // would leave old blue behind.
        for (int x : {0, 150, 75}) {
            cover->setX(x);
            for (int frame = 0; frame < 2; ++frame) { // the second from the snapshot
                renderer.resetStats();
                renderer.renderStage(*stage, buffer);
                EXPECT_EQ(renderer.stats().partlyLaid, 1)
                    << "alpha " << backdropAlpha << " picture " << asPicture;
                // The columns on both sides of the edges the cover takes in its three places (75,
                // 150 and 225), and the two outermost ones. An error of one pixel in the split
                // shows here.
                for (int px : {0, 74, 75, 149, 150, 224, 225, 299}) {
                    const bool covered = px >= x && px < x + 150;
                    const std::uint32_t got = buffer.pixel(px, 100);
                    EXPECT_NEAR(int((got >> 16) & 0xFF), covered ? 0 : int((red >> 16) & 0xFF), 1)
                        << "alpha " << backdropAlpha << " cover at " << x << " pixel " << px;
                    EXPECT_EQ(got & 0xFF, covered ? 0xFFu : 0u) << px;
                }
            }
        }
    }
}

TEST(LargeSolidFills, AreFilledStraightInEveryColourTheyTake) {
    // The backdrop's water: one opaque rectangle whose colour changes as the camera goes down.
    // On whole pixels it is filled straight in (no snapshot to build and scan), covers the stage
    // colour and what lies under it; with an edge half a pixel off, that soft edge comes from a
    // snapshot.
    render::install();
    auto stage = make<Stage>(300, 200);
    stage->setColor(0x000000);
    // The circle lies wholly under the water. While the water is opaque to its edges the circle is
    // left out, which is why no snapshot is made for it in the loop.
    auto under = make<Shape>();
    under->graphics().beginFill(0xFF0000);
    under->graphics().drawCircle(50, 50, 20);
    stage->addChild(under);
    auto water = make<Sprite>();
    stage->addChild(water);
    TreeRenderer renderer;
    BackBuffer buffer(1, 1);
    for (std::uint32_t colour : {0x1E6FA0u, 0x1D6E9Fu, 0x0B1F4Au}) {
        // The fill is drawn again for each colour, so a snapshot would be out of date in every
        // frame. The counters are reset per frame and the snapshot count must be 0 from the very
        // first one.
        water->graphics().clear();
        water->graphics().beginFill(colour);
        water->graphics().drawRect(0, 0, 300, 200);
        water->graphics().endFill();
        renderer.resetStats();
        renderer.renderStage(*stage, buffer);
        EXPECT_EQ(buffer.pixel(0, 0), 0xFF000000u | colour);
        EXPECT_EQ(buffer.pixel(50, 50), 0xFF000000u | colour);
        EXPECT_EQ(buffer.pixel(299, 199), 0xFF000000u | colour);
        EXPECT_EQ(renderer.stats().snapshotsBuilt, 0) << std::hex << colour;
        // The water covers the whole 300 x 200 stage, so no stage colour needs painting at all.
        EXPECT_EQ(renderer.stats().stageColourPixels, 0);
        EXPECT_EQ(renderer.stats().looksHidden, 1); // the circle
    }
    water->graphics().clear();
    water->graphics().beginFill(0x0B1F4A);
    // The rectangle now runs from 0.5 to 299.5, so its first and last columns are half covered.
    // With soft sides it can neither be filled straight in nor hide the circle.
    water->graphics().drawRect(0.5, 0, 299, 200);
    renderer.resetStats();
    renderer.renderStage(*stage, buffer);
    EXPECT_EQ(renderer.stats().snapshotsBuilt, 2); // the water, and the circle it no longer hides
    EXPECT_EQ(buffer.pixel(10, 100), 0xFF0B1F4Au);
    const std::uint32_t edge = buffer.pixel(0, 100); // half water, half stage colour
    EXPECT_NEAR(int(edge & 0xFF), 0x4A / 2, 2);
}

TEST(RepeatingPictureFills, MovedByAnyFractionLookAsCairoDrawsThem) {
    // The warehouse's crate strips: a rectangle filled with a repeating picture, redrawn at a
    // new shift every frame. Laid straight into the frame, it must show the very pixels cairo
    // gives the same fill: the same tile column at half-pixel shifts, the same soft edges where
    // the rectangle or its place is fractional, over a backdrop and for an opaque picture too.
    render::install();
    auto translucent = std::make_shared<BitmapData>(5, 3, true, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Transparent pixels, faint ones and strong ones are mixed. At x 4, y 1 the sum is 240
            // + 20 = 260, which the mask cuts to 4, nearly invisible. Colours also differ by
            // column and row, so a tile shifted by one pixel can't pass unnoticed.
            const std::uint32_t alpha = (x + y) % 3 == 0 ? 0 : (x * 60 + y * 20) & 0xFF;
            translucent->setPixel32(x, y, (alpha << 24) | (x * 50u << 16) | (y * 90u << 8) | 0x33);
        }
    }
    auto opaque = std::make_shared<BitmapData>(4, 3, false, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            opaque->setPixel32(x, y, 0xFF000000u | (x * 60u << 16) | (y * 100u << 8) | 0x80);
        }
    }
    struct Case {
        // Three separate shifts: fill moves the picture within the drawing, rect is the area
        // filled, and place is the sprite's own position. The tiles follow fill plus place, the
        // edges follow rect plus place, so they can fall on different fractions.
        double fillX, fillY, rectX, rectY, rectW, rectH, placeX, placeY;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 40, 20, 0, 0},           // whole pixels
        {-2.5, -0.5, 0, 0, 40, 20, 3, 2},     // half-pixel shifts
        {-13.25, 1.75, 0, 0, 40, 20, 1, 0.5}, // a half-pixel place: soft top and bottom rows
        {7.6, -4.4, 2.5, 1.3, 30.4, 15.2, -3.7, 5.2}, // soft on every side
        {-1e3 - 0.5, 0, 0, 0, 70, 20, -5, 40},        // cut by the frame's edges
    };
    for (const auto& picture : {translucent, opaque}) {
        for (const Case& c : cases) {
            // Inside a masked sprite too: laid into the group the mask is applied to.
            for (const bool masked : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "masked " << masked << " "
                             << "opaque " << !picture->transparent() << " fill " << c.fillX << ","
                             << c.fillY << " place " << c.placeX << "," << c.placeY);
                auto stage = make<Stage>(64, 48);
                stage->setColor(0x336699);
                auto under = make<Shape>();
                under->graphics().beginFill(0xC04010);
                // Covers the left half only, so a strip crossing x 32 is blended over two
                // different colours.
                under->graphics().drawRect(0, 0, 32, 48);
                stage->addChild(under);
                auto strip = make<Sprite>();
                Matrix m;
                m.translate(c.fillX, c.fillY);
                strip->graphics().beginBitmapFill(picture, &m, true, false);
                strip->graphics().drawRect(c.rectX, c.rectY, c.rectW, c.rectH);
                strip->graphics().endFill();
                strip->setX(c.placeX);
                strip->setY(c.placeY);
                auto holder = make<Sprite>();
                holder->addChild(strip);
                stage->addChild(holder);
                if (masked) {
                    auto window = make<Shape>();
                    window->graphics().beginFill(0xFFFFFF);
                    // The window spans 5 to 46 across and 3 to 33 down, so it cuts the strips on
                    // several sides. The last case is placed at y 40, below it, and must show
                    // nothing of the strip when masked.
                    window->graphics().drawRect(5, 3, 41, 30);
                    window->graphics().endFill();
                    stage->addChild(window);
                    holder->setMask(window);
                }
                TreeRenderer renderer;
                BackBuffer buffer(1, 1);
                for (int frame = 0; frame < 4; ++frame) { // past the frames a snapshot would take
                    renderer.renderStage(*stage, buffer);
                }
                // The strip's fill is laid from the picture in each of the four frames and adds
                // nothing to the count. A snapshot would have to be rebuilt with every new shift.
                EXPECT_EQ(renderer.stats().snapshotsBuilt, 1); // the backdrop's only
                // Cairo's own drawing of the same: the stage colour, the backdrop, the fill.
                BitmapData expected(64, 48, false, 0xFF336699);
                // draw leaves out the position of the object it is given, but neither the backdrop
                // nor the holder has one. The strip is a child of the holder, so its place still
                // counts, and the coordinates equal those of the stage.
                expected.draw(*under, nullptr, nullptr, false);
                expected.draw(*holder, nullptr, nullptr, false);
                int wrong = 0;
                for (int y = 0; y < 48; ++y) {
                    for (int x = 0; x < 64; ++x) {
                        // wrong goes up for each differing pixel, but a message is added for the
                        // first three alone, which keeps a bad frame from flooding the log.
                        if (buffer.pixel(x, y) != expected.getPixel32(x, y) && wrong++ < 3) {
                            ADD_FAILURE()
                                << "pixel " << x << "," << y << std::hex << " drawn "
                                << buffer.pixel(x, y) << " cairo " << expected.getPixel32(x, y);
                        }
                    }
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

TEST(OpaqueRunBands, CoverWhatIsUnderThemAndShowTheSamePixels) {
    // A speech bubble's body: a look that is not opaque throughout (a translucent tail at its
    // left) but whose rows are one opaque colour for most of their width. The backdrop picture
    // under it is then laid only beside those rows; the frame must equal one drawn in full,
    // wherever the bubble moves.
    render::install();
    auto stage = make<Stage>(300, 200);
    auto backdrop = std::make_shared<BitmapData>(300, 200, false, 0xFFC03020);
    // Two colours side by side, with the seam at x 100, so a piece of the backdrop laid in the
    // wrong place is visible in the comparison.
    backdrop->fillRect(Rectangle(100, 0, 200, 200), 0xFF20A060);
    stage->addChild(make<Bitmap>(backdrop));
    auto bubble = make<Shape>();
    bubble->graphics().beginFill(0x2040F0, 0.5);
    bubble->graphics().drawRect(0, 0, 12, 150);
    bubble->graphics().endFill();
    bubble->graphics().beginFill(0x2040F0);
    // The body takes 190 of the bubble's 202 columns. The tail in the first 12 is half
    // transparent, so the backdrop is still needed there as well as around the bubble.
    bubble->graphics().drawRect(12, 0, 190, 150);
    bubble->graphics().endFill();
    stage->addChild(bubble);
    TreeRenderer renderer;
    BackBuffer buffer(1, 1);
    // The last place puts the tail wholly off the left side and the bottom 10 rows below the
    // frame, so the opaque runs have to be cut to the frame before they are used.
    for (const auto& [x, y] : {std::pair{20, 10}, std::pair{70, 35}, std::pair{-40, 60}}) {
        SCOPED_TRACE(testing::Message() << "bubble at " << x << "," << y);
        bubble->setX(x);
        bubble->setY(y);
        // The counters restart with each frame, so what is checked after the loop belongs to the
        // second frame at this place.
        for (int frame = 0; frame < 2; ++frame) {
            renderer.resetStats();
            renderer.renderStage(*stage, buffer);
        }
        EXPECT_EQ(renderer.stats().snapshotsBuilt, 0);
        EXPECT_EQ(renderer.stats().partlyLaid, 1); // the backdrop, beside the bubble's body
        TreeRenderer fresh; // knows no snapshot yet: draws the backdrop whole
        BackBuffer whole(1, 1);
        // The comparison frame starts from an empty buffer, while the other still holds the bubble
        // from its previous place. Anything not painted over there counts as a wrong pixel.
        fresh.renderStage(*stage, whole);
        EXPECT_EQ(fresh.stats().partlyLaid, 0);
        int wrong = 0;
        for (int py = 0; py < 200; ++py) {
            for (int px = 0; px < 300; ++px) {
                wrong += buffer.pixel(px, py) != whole.pixel(px, py);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
