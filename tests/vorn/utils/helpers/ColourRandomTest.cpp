// Tints, solid colours and their mix; the middle-peaked random number.
#include "vorn/utils/Colour.h"
#include "vorn/utils/Random.h"

#include "platform/random/Random.h"

#include <gtest/gtest.h>

using platform::ColorTransform;
using vorn::utils::Colour;

namespace {
// Takes one multiplier for all three colours, as a tint scales them equally, and expects alpha to
// be left untouched.
void expectTransform(const ColorTransform& t, double m, double ro, double go, double bo) {
    EXPECT_DOUBLE_EQ(t.redMultiplier, m);
    EXPECT_DOUBLE_EQ(t.greenMultiplier, m);
    EXPECT_DOUBLE_EQ(t.blueMultiplier, m);
    EXPECT_DOUBLE_EQ(t.redOffset, ro);
    EXPECT_DOUBLE_EQ(t.greenOffset, go);
    EXPECT_DOUBLE_EQ(t.blueOffset, bo);
    EXPECT_DOUBLE_EQ(t.alphaMultiplier, 1);
    EXPECT_DOUBLE_EQ(t.alphaOffset, 0);
}
} // namespace

// Without a mask after the shift, red would come out as 0xFF12.
TEST(Colour, ChannelsIgnoreTheHighBits) {
    EXPECT_EQ(Colour::extractRed(0xFF123456), 0x12);
    EXPECT_EQ(Colour::extractGreen(0xFF123456), 0x34);
    EXPECT_EQ(Colour::extractBlue(0xFF123456), 0x56);
}

// The multiplier is 1 minus the intensity and each offset is the channel times the intensity. In
// the last case 5 * 0.5 = 2.5 must give 3; rounding halves to even would give 2.
TEST(Colour, TintsRoundTheirOffsetsHalvesUp) {
    struct Case {
        std::uint32_t colour;
        double intensity, m, r, g, b;
    };
    for (const Case& c :
         {Case{0xFFFFFF, 0.5, 0.5, 128, 128, 128}, Case{0x123456, 0, 1, 0, 0, 0},
          Case{0x123456, 1, 0, 0x12, 0x34, 0x56}, Case{0x030507, 0.5, 0.5, 2, 3, 4}}) {
        expectTransform(Colour::generateTint(c.colour, c.intensity), c.m, c.r, c.g, c.b);
    }
    expectTransform(Colour::setColour(0xFF8000), 0, 255, 128, 0);
}

TEST(Colour, MixAppliesTheSecondTintFirst) {
    expectTransform(Colour::mixTints(0xFFFFFF, 0, 0x000000, 0), 1, 0, 0, 0);
    // water tint (0x204060 by 0.2) first, then the mined colour (0x808080 by 0.6)
    const ColorTransform& t = Colour::mixTints(0x808080, 0.6, 0x204060, 0.2);
    // Each tint's offsets are rounded before mixing: 128 * 0.6 = 76.8 becomes 77, and 32 * 0.2 =
    // 6.4 becomes 6. The mixed red, 77 + 0.4 * 6 = 79.4, is not rounded again.
    const double m = 0.4 * 0.8;
    expectTransform(t, m, 77 + 0.4 * 6, 77 + 0.4 * 13, 77 + 0.4 * 19);
    // The combined transform matches the two applied one after the other.
    ColorTransform water(0.8, 0.8, 0.8, 1, 6, 13, 19);
    // The order matters: the other way round, red would be 6 + 0.8 * 77 = 67.6.
    water.concat(ColorTransform(0.4, 0.4, 0.4, 1, 77, 77, 77));
    EXPECT_NEAR(water.redOffset, t.redOffset, 1e-9);
    EXPECT_NEAR(water.redMultiplier, t.redMultiplier, 1e-9);
}

// A result holds only until the next call, which overwrites it; a caller that needs it longer must
// copy it.
TEST(Colour, EveryCallReturnsTheSameSharedTransform) {
    ColorTransform& first = Colour::generateTint(0xFFFFFF, 0.5);
    Colour::setColour(0x102030);
    EXPECT_EQ(&first, &Colour::retTransform);
    EXPECT_DOUBLE_EQ(first.redOffset, 0x10);
}

TEST(Random, NormalIsTheMeanOfThreeUniformDraws) {
    // Each call takes three draws, so the script covers exactly the two calls below: (0 + 0.3 +
    // 0.9) / 3 = 0.4, then 0.999.
    platform::random().gameplay().script({0.0, 0.3, 0.9, 0.999, 0.999, 0.999});
    EXPECT_DOUBLE_EQ(vorn::utils::Random::normal(), 0.4);
    EXPECT_LT(vorn::utils::Random::normal(), 1.0);
    double sum = 0;
    for (int i = 0; i < 3000; ++i) {
        const double v = vorn::utils::Random::normal();
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1);
        sum += v;
    }
    // The mean of 3000 such values strays by about 0.003, so 0.02 leaves ample room.
    EXPECT_NEAR(sum / 3000, 0.5, 0.02);
}
