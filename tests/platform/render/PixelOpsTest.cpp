// Colour transforms on premultiplied pixels and whole-number upscaling.
#include "platform/render/PixelOps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::render;

// Takes each straight colour through premultiply, applyTransform on a view one pixel wide and
// high, and unpremultiply, then compares the channels with the expected straight colour.
TEST(PixelOps, ColourTransformTable) {
    struct Case {
        const char* name;
        std::uint32_t before; // straight ARGB
        ChannelTransform transform;
        std::uint32_t after;
    };
    ChannelTransform alphaOffset;
    alphaOffset.alphaOffset = 255;
    ChannelTransform redOffset;
    redOffset.redOffset = 200;
    ChannelTransform half;
    half.alphaMultiplier = 0.5;
    ChannelTransform tint;
    tint.redMultiplier = 0;
    tint.greenMultiplier = 0;
    tint.blueMultiplier = 0;
    tint.blueOffset = 255;
    ChannelTransform clamped;
    // 0x60 times 3 is 288 and stops at 255, while red 0x40 minus 300 stops at 0. Blue has no
    // factor or offset and stays 0x80.
    clamped.greenMultiplier = 3;
    clamped.redOffset = -300;
    const Case cases[] = {
        {"alpha offset shows a transparent pixel", 0x00000000, alphaOffset, 0xFF000000},
        {"red offset", 0xFF102030, redOffset, 0xFFD82030},
        {"half alpha", 0xFF808080, half, 0x80808080},
        {"tint to blue", 0xFF123456, tint, 0xFF0000FF},
        {"clamping", 0xFF406080, clamped, 0xFF00FF80},
    };
    for (const Case& c : cases) {
        std::uint32_t px = PixelOps::premultiply(c.before);
        PixelOps::applyTransform({&px, 1, 1, 1}, c.transform);
        const std::uint32_t got = PixelOps::unpremultiply(px);
        // Premultiplying at alpha 0x80 costs a step of precision.
        EXPECT_NEAR(int(got & 0xFF), int(c.after & 0xFF), 1) << c.name;
        EXPECT_NEAR(int((got >> 8) & 0xFF), int((c.after >> 8) & 0xFF), 1) << c.name;
        EXPECT_NEAR(int((got >> 16) & 0xFF), int((c.after >> 16) & 0xFF), 1) << c.name;
        EXPECT_EQ(got >> 24, c.after >> 24) << c.name;
        // applyToColor takes the straight colour directly, so its alpha must agree with the
        // premultiplied route.
        EXPECT_EQ(c.transform.applyToColor(c.before) >> 24, c.after >> 24) << c.name;
    }
    // A plain alpha multiplier counts as alpha only, but an alpha offset does not.
    EXPECT_TRUE(half.isAlphaOnly());
    EXPECT_FALSE(alphaOffset.isAlphaOnly());
}

TEST(PixelOps, NearestScalingMakesBlocks) {
    std::vector<std::uint32_t> src = {1, 2, 3, 4};
    std::vector<std::uint32_t> dst(36, 0);
    PixelOps::scaleNearest({src.data(), 2, 2, 2}, {dst.data(), 6, 6, 6}, 3);
    // Integer division maps a target pixel back to its source: x 4, y 1 gives index 0 * 2 + 1, the
    // value 2.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst[y * 6 + x], src[(y / 3) * 2 + x / 3]) << x << "," << y;
}

TEST(PixelOps, PremultiplyRoundTrip) {
    for (std::uint32_t a : {0u, 1u, 128u, 255u}) {
        const std::uint32_t p = PixelOps::premultiply((a << 24) | 0xFFFFFF);
        EXPECT_EQ(p >> 24, a);
        // A premultiplied channel can't exceed its alpha.
        EXPECT_LE(p & 0xFF, a);
        if (a > 0) {
            EXPECT_EQ(PixelOps::unpremultiply(p), (a << 24) | 0xFFFFFF);
        } else {
            // At alpha 0 the colour is lost, so white comes back as 0.
            EXPECT_EQ(PixelOps::unpremultiply(p), 0u);
        }
    }
}
