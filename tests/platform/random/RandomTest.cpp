// Seeding, the two streams and scripted draws.
#include "platform/random/Random.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

TEST(Random, SameSeedSameDrawsAndDrawsStayInRange) {
    Random a(42);
    Random b(42);
    for (int i = 0; i < 1000; ++i) {
        const double x = a.uniform();
        // The comparison is exact because equal seeds must give the same bits, not just close
        // values.
        EXPECT_EQ(x, b.uniform());
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    a.seed(7);
    b.seed(8);
    EXPECT_NE(a.uniform(), b.uniform());
}

TEST(Random, CosmeticDrawsDoNotShiftGameplay) {
    Random quiet(5);
    Random busy(5);
    std::vector<double> expected;
    for (int i = 0; i < 20; ++i) {
        expected.push_back(quiet.uniform());
    }
    for (int i = 0; i < 20; ++i) {
        busy.cosmeticUniform();
        busy.cosmeticUniform();
        // With one shared generator, the first value here would be the third of the quiet run.
        EXPECT_EQ(busy.uniform(), expected[static_cast<size_t>(i)]);
    }
    // Equal seeds must still give the two streams different values.
    EXPECT_NE(Random(5).uniform(), Random(5).cosmeticUniform());
}

TEST(Random, ScriptedValuesComeFirstThenTheGenerator) {
    RandomStream s(3);
    RandomStream plain(3);
    s.script({0.5, 0.999, 0});
    EXPECT_EQ(s.uniform(), 0.5);
    // 0.999 * 10 = 9.99 is cut to 9, so integer draws use up scripted values too.
    EXPECT_EQ(s.uniformInt(10), 9);
    EXPECT_EQ(s.uniform(), 0);
    EXPECT_EQ(s.scriptedLeft(), 0u);
    // Scripted draws leave the generator where it was, so this is still its first value.
    EXPECT_EQ(s.uniform(), plain.uniform());
    EXPECT_EQ(s.uniformInt(0), 0);
}

TEST(Random, UniformIntCoversItsRange) {
    RandomStream s(11);
    std::set<int> seen;
    // The seed is fixed, so the outcome repeats from run to run; 2000 draws leave ample room for
    // all six values to turn up.
    for (int i = 0; i < 2000; ++i) {
        const int v = s.uniformInt(6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
}
