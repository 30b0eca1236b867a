// Pixel results of blurs, glows and shadows on small buffers with margins.
#include "platform/render/FilterRaster.h"
#include "platform/render/PixelOps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::render;

namespace {
// A w x h buffer, transparent, with an opaque square of `colour` at [x0, x0+size).
struct Canvas {
    int w, h;
    std::vector<std::uint32_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, 0) {}
    // The view points into px rather than a copy, with rows w pixels apart, so at() and alpha()
    // read the filter's result straight after it runs.
    PixelView view() { return {px.data(), w, h, w}; }
    // Nothing is clipped here, so the square must lie wholly inside the buffer. Pixels are stored
    // premultiplied; the opaque colours used below come back from at() unchanged.
    void square(int x0, int y0, int size, std::uint32_t argb) {
        for (int y = y0; y < y0 + size; ++y)
            for (int x = x0; x < x0 + size; ++x)
                px[static_cast<size_t>(y) * w + x] = PixelOps::premultiply(argb);
    }
    std::uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    int alpha(int x, int y) const { return at(x, y) >> 24; }
};
} // namespace

// Each expected margin is half the blur in whole pixels times the passes: 10 at three passes gives
// 5 * 3 = 15, while 1 halves to 0. Zero passes or a negative blur give no margin.
TEST(FilterRaster, SpreadFollowsBlurAndPasses) {
    struct Case {
        BlurParams blur;
        int expected;
    };
    const Case cases[] = {{{6, 6, 1}, 3}, {{6, 6, 2}, 6},    {{1, 1, 1}, 0},
                          {{4, 4, 0}, 0}, {{10, 10, 3}, 15}, {{-5, -5, 1}, 0}};
    for (const Case& c : cases) {
        const Spread s = FilterRaster::spread(c.blur);
        EXPECT_EQ(s.left, c.expected) << c.blur.blurX << " q" << c.blur.quality;
        EXPECT_EQ(s.bottom, c.expected);
    }
}

TEST(FilterRaster, OuterGlowColoursTheMarginAndKeepsTheObject) {
    Canvas c(30, 30);
    c.square(10, 10, 10, 0xFF0000FF);
    GlowParams params; // red, blur 6, strength 2
    const Spread s = FilterRaster::spread(params);
    FilterRaster::glow(c.view(), params);
    EXPECT_EQ(c.at(15, 15), 0xFF0000FFu) << "the opaque object stays on top";
    // Just outside the object's edge the glow is red and clearly visible.
    const std::uint32_t edge = c.at(9, 15);
    EXPECT_GT(edge >> 24, 100u);
    // Any blue here would be the object's own colour leaking into the glow.
    EXPECT_EQ(edge & 0xFFFF, 0u);
    EXPECT_GT((edge >> 16) & 0xFF, 100u);
    // Within the spread something shows; beyond it nothing does.
    EXPECT_GT(c.alpha(10 - s.left, 15), 0);
    EXPECT_EQ(c.alpha(10 - s.left - 1, 15), 0);
    // The square covers columns 10 to 19, so the right margin ends at 19 + s.right and this is the
    // first column past it.
    EXPECT_EQ(c.alpha(20 + s.right - 1 + 1, 15), 0);
}

TEST(FilterRaster, InnerGlowAndKnockout) {
    Canvas inner(30, 30);
    inner.square(10, 10, 10, 0xFF0000FF);
    GlowParams params;
    params.inner = true;
    FilterRaster::glow(inner.view(), params);
    EXPECT_EQ(inner.alpha(9, 15), 0) << "an inner glow stays inside the object";
    EXPECT_GT((inner.at(10, 15) >> 16) & 0xFF, 50u) << "red near the inside edge";
    // The nearest clear pixels, at column 20 and row 20, are five away, so the default glow must
    // reach less far than that.
    EXPECT_EQ(inner.at(15, 15), 0xFF0000FFu) << "the middle is out of reach";

    Canvas knocked(30, 30);
    knocked.square(10, 10, 10, 0xFF0000FF);
    params.inner = false;
    params.knockout = true;
    FilterRaster::glow(knocked.view(), params);
    EXPECT_EQ(knocked.alpha(15, 15), 0) << "the object is cut out";
    EXPECT_GT(knocked.alpha(9, 15), 100);
}

TEST(FilterRaster, DropShadowIsOffsetByDistanceAndAngle) {
    Canvas c(40, 40);
    c.square(10, 10, 10, 0xFFFFFFFF);
    ShadowParams params;
    params.distance = 8;
    params.angle = 90; // straight down
    // With no blur the shadow is the square moved down eight: rows 18 to 27. Row 12 is therefore
    // clear once the object is hidden, and row 25 is solid.
    params.glow.blur = {0, 0, 1};
    params.hideObject = true;
    int dx = 0, dy = 0;
    FilterRaster::shadowOffset(params, dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 8);
    const Spread s = FilterRaster::spread(params);
    // Without blur the margin comes from the offset alone, and the side facing away from it stays
    // at 0 instead of going negative.
    EXPECT_EQ(s.bottom, 8);
    EXPECT_EQ(s.top, 0);
    FilterRaster::dropShadow(c.view(), params);
    EXPECT_EQ(c.at(15, 12), 0u) << "hidden object, shadow not there yet";
    EXPECT_EQ(c.at(15, 25), 0xFF000000u);
}

TEST(FilterRaster, BlurSpreadsEveryChannelAndKeepsPremultipliedData) {
    Canvas c(21, 1);
    c.square(10, 0, 1, 0xFF00FF00);
    FilterRaster::blur(c.view(), {6, 0, 1});
    // One pass of blur 6 averages seven pixels, so the lone one at column 10 leaves 255 / 7 = 36
    // in alpha and green from 7 to 13.
    for (int x = 7; x <= 13; ++x) {
        EXPECT_EQ(c.at(x, 0), (36u << 24) | (36u << 8)) << x;
    }
    EXPECT_EQ(c.at(6, 0), 0u);
    for (std::uint32_t p : c.px) {
        const std::uint32_t a = p >> 24;
        EXPECT_LE(((p >> 16) & 0xFF), a);
        EXPECT_LE(((p >> 8) & 0xFF), a);
        EXPECT_LE((p & 0xFF), a);
    }
}
