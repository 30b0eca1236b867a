// Filter extents and copy semantics.
#include "platform/filters/BlurFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"

#include <gtest/gtest.h>

using namespace platform;

// Outer glow and blur widen a rectangle on each side by half the blur, rounded down, times the
// quality: 10x4 at quality 2 reaches 10 and 4, so {10, 20, 100, 50} becomes {0, 16, 120, 58}. A
// drop shadow is shifted and grown first, then joined with the source unless the object is hidden.
// The later tests cover rounding, chained filters and copies.
TEST(FilterExtent, GrowsByTheBlurReach) {
    const Rectangle src{10, 20, 100, 50};
    struct Case {
        const char* what;
        std::shared_ptr<BitmapFilter> filter;
        Rectangle extent;
    } cases[] = {
        // blur 6, quality 1: one box pass of radius 3.
        {"default glow", std::make_shared<GlowFilter>(), {7, 17, 106, 56}},
        {"glow blur 10x4 quality 2",
         std::make_shared<GlowFilter>(0xFFFFFF, 1, 10, 4, 2, 2),
         {0, 16, 120, 58}},
        {"odd blur rounds the radius down",
         std::make_shared<GlowFilter>(0, 1, 5, 5, 1, 1),
         {8, 18, 104, 54}},
        {"inner glow stays inside",
         std::make_shared<GlowFilter>(0, 1, 8, 8, 2, 1, true),
         {10, 20, 100, 50}},
        {"quality 0 does not blur", std::make_shared<GlowFilter>(0, 1, 8, 8, 2, 0), src},
        {"blur filter", std::make_shared<BlurFilter>(4, 8, 3), {4, 8, 112, 74}},
        // distance 4 at 0 degrees: shifted right by 4, grown by 2.
        {"drop shadow to the right", std::make_shared<DropShadowFilter>(4, 0), {10, 18, 106, 54}},
        {"hidden object: the shadow alone",
         std::make_shared<DropShadowFilter>(4, 0, 0, 1, 4, 4, 1, 1, false, false, true),
         {12, 18, 104, 54}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.filter->extent(src), c.extent) << c.what;
    }
}

TEST(FilterExtent, FractionalSourceRoundsOutwardAndListsChain) {
    const GlowFilter glow(0, 1, 4, 4, 2, 1);
    // The radius is 2, so the edges at -1.5 and 12.5 move out to -2 and 13, a span of 15.
    EXPECT_EQ(glow.extent({0.5, 0.5, 10, 10}), Rectangle(-2, -2, 15, 15));
    const FilterList list{std::make_shared<GlowFilter>(0, 1, 4, 4),
                          std::make_shared<BlurFilter>(2, 2)};
    // Reaches add up along the list: 2 from the glow and 1 from the blur make 3 on each side.
    EXPECT_EQ(filtersExtent(list, {0, 0, 10, 10}), Rectangle(-3, -3, 16, 16));
}

TEST(FilterList, CopiesAreIndependent) {
    FilterList original{std::make_shared<GlowFilter>(0xFF0000)};
    // The list holds shared pointers, so a plain copy would leave both lists pointing at one glow.
    FilterList copy = cloneFilters(original);
    std::static_pointer_cast<GlowFilter>(copy[0])->color = 0x00FF00;
    EXPECT_EQ(std::static_pointer_cast<GlowFilter>(original[0])->color, 0xFF0000u);
}
