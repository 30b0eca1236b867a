// The menus' sea: the slice count, the staircase and its ripples, the diver's single splash, and
// the boat's bob table with its rates.
#include "menu/main/Bobber.h"
#include "menu/main/WaveEffect.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using menu::Bobber;
using menu::WaveEffect;

// Steps the sea and the boat's bob by hand, with no stage clock, and compares the numbers they
// produce. A `WaveEffect` divides its width into slices, and `update` recomputes their levels from
// a travelling wave plus the ripples that are running. Ripples come from `startRipple` or from a
// diver whose lower edge has passed the splash line. Tests about ripples set the amplitude to 0 so
// that the levels hold nothing else. A `Bobber` walks through a table of 148 steps and writes only
// its target's y.
TEST(WaveEffect, SliceCountIsTheWidthOverTheSliceWidthRoundedDown) {
    struct Case {
        // 250 / 20 = 12.5 gives 12 slices, and a width smaller than one slice gives none.
        int width, slice, count;
    } cases[] = {{500, 10, 50}, {250, 20, 12}, {19, 20, 0}};
    for (const auto& c : cases) {
        auto wave = platform::make<WaveEffect>(c.width, 200, 20, 0x4799E5, 0.75);
        wave->sliceWidth(c.slice);
        EXPECT_EQ(wave->sliceCount(), c.count) << c.width << "/" << c.slice;
    }
    auto wave = platform::make<WaveEffect>(500, 200, 20, 0x4799E5, 0.75);
    EXPECT_EQ(wave->sliceCount(), 25) << "20 by default";
    wave->sliceWidth(0);
    // Zero would be a divisor in the slice count, so the write is ignored and the earlier width
    // stays in force.
    EXPECT_EQ(wave->sliceCount(), 25) << "a zero slice is refused";
}

TEST(WaveEffect, TheStaircaseStartsOneSliceLateAndTheGradientSitsAtTheSplashLine) {
    auto wave = platform::make<WaveEffect>(200, 200, 20, 0x4799E5, 0.75);
    EXPECT_TRUE(wave->waveHolder->graphics().empty()) << "nothing before the first update";
    EXPECT_DOUBLE_EQ(wave->belowSplash->y(), 20);
    wave->update();
    const auto& l = wave->sliceLevels();
    // A width of 200 with the default slice of 20 gives 10 levels. The size is asserted because
    // the lines below index into the list.
    ASSERT_EQ(l.size(), 10u);
    EXPECT_NEAR(l[0], 0, 1e-9);
    // The values match 5 * sin(0.5) for slices 1 and 2 and 5 * sin(1) for slice 3, so two
    // neighbours share one step of the staircase.
    EXPECT_NEAR(l[1], 2.397, 1e-3);
    EXPECT_NEAR(l[2], 2.397, 1e-3);
    EXPECT_NEAR(l[3], 4.207, 1e-3);
    // The levels above belong to phase 0. The phase has moved on by 0.1 for the next update.
    EXPECT_NEAR(wave->phase(), 0.1, 1e-12);
    EXPECT_FALSE(wave->waveHolder->graphics().empty());
}

TEST(WaveEffect, RipplesLowerTheSurfaceTwoSlicesOnAndRunBothWaysAtTheirOwnPace) {
    auto wave = platform::make<WaveEffect>(100, 200, 20, 0x4799E5, 0.75);
    wave->sliceWidth(10);
    wave->amplitude(0);
    wave->startRipple(4, 8, 1);
    wave->startRipple(4, 8, -1);
    wave->update();
    // A ripple is three parts: half the displacement on either side of the full one, here 4, 8, 4
    // at slices 3, 4 and 5. They show two slices further on, at 5, 6 and 7, and the two directions
    // add up to 8, 16, 8.
    EXPECT_EQ(wave->sliceLevels(), (std::vector<double>{0, 0, 0, 0, 0, 8, 16, 8, 0, 0}));
    wave->update();
    // The sum is no longer symmetric, as the two directions do not move on at the same pace.
    EXPECT_EQ(wave->sliceLevels(), (std::vector<double>{0, 0, 0, 0, 0, 8, 20, 16, 4, 0}));
    // The left-running ones leave below index 0; the right-running ones stay at the end.
    for (int i = 0; i < 40; ++i) {
        wave->update();
    }
    ASSERT_EQ(wave->ripples().size(), 3u);
    for (const auto& r : wave->ripples()) {
        EXPECT_EQ(r.velocity, 1);
        // Index 10 is one past the last slice, so the three parts still in the list no longer
        // lower the surface.
        EXPECT_EQ(r.sliceIdx, wave->sliceCount());
    }
    EXPECT_EQ(wave->sliceLevels(), std::vector<double>(10, 0));
}

TEST(WaveEffect, ARippleBeforeTheFirstSliceIsNeverMetNorRemoved) {
    auto wave = platform::make<WaveEffect>(100, 200, 20, 0x4799E5, 0.75);
    wave->sliceWidth(10);
    // The parts start at slices -1, 0 and 1. The update looks for ripples slice by slice from 0,
    // so it does not come across the first part.
    wave->startRipple(0, 8, -1);
    for (int i = 0; i < 20; ++i) {
        wave->update();
    }
    ASSERT_FALSE(wave->ripples().empty());
    EXPECT_EQ(wave->ripples().front().sliceIdx, -1);
    // The countdown still has its starting value after 20 updates, which shows that none of them
    // touched this part.
    EXPECT_EQ(wave->ripples().front().countdown, 2);
}

namespace {
// Builds a diver of known size with its origin at the top left, so that its centre and lower edge
// follow directly from its position.
std::shared_ptr<platform::MovieClip> boxDiver(double w, double h) {
    auto clip = platform::make<platform::MovieClip>();
    auto body = platform::make<platform::Shape>();
    body->graphics().beginFill(0xFF0000);
    body->graphics().drawRect(0, 0, w, h);
    clip->addChild(body);
    return clip;
}
} // namespace

TEST(WaveEffect, ADiverCentredAt130SplashesOnceAtSlice6UntilTheNextDive) {
    auto stage = platform::make<platform::Sprite>();
    auto wave = stage->addChild(platform::make<WaveEffect>(400, 200, 20, 0x4799E5, 0.75));
    wave->amplitude(0);
    auto untriggered = boxDiver(20, 40);
    wave->triggerDive("x", 0, 0); // no diver yet: nothing
    wave->diver(untriggered);
    EXPECT_FALSE(untriggered->visible());
    // One place beneath `belowSplash`, so the water is drawn over the part of the diver that has
    // gone under.
    EXPECT_EQ(wave->getChildIndex(untriggered), wave->getChildIndex(wave->belowSplash) - 1);
    auto second = boxDiver(5, 5);
    wave->diver(second);
    EXPECT_EQ(wave->diver(), untriggered) << "a second diver write is ignored";
    EXPECT_EQ(second->parent(), nullptr);

    // At x = 120 and 20 wide, the diver is centred on 130, and 130 / 20 = 6.5 falls in slice 6.
    // Its lower edge is at -60 + 40 = -20, above the splash line at 20.
    wave->triggerDive("none", 120, -60);
    EXPECT_TRUE(untriggered->visible());
    wave->update();
    EXPECT_TRUE(wave->ripples().empty()) << "still above the splash line";
    untriggered->setY(0); // bottom at 40, below 20
    wave->update();
    ASSERT_EQ(wave->ripples().size(), 6u);
    // The right-running parts come first, then the left-running ones, both centred on slice 6.
    const int idx[] = {5, 6, 7, 5, 6, 7};
    const double disp[] = {4, 8, 4, 4, 8, 4};
    const int vel[] = {1, 1, 1, -1, -1, -1};
    EXPECT_TRUE(wave->splashTriggered());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(wave->ripples()[i].sliceIdx, idx[i]);
        EXPECT_EQ(wave->ripples()[i].displacement, disp[i]);
        EXPECT_EQ(wave->ripples()[i].velocity, vel[i]);
        // The countdown is still full, so the update that started the ripples has not moved them
        // yet.
        EXPECT_EQ(wave->ripples()[i].countdown, 2);
    }
    const auto count = wave->ripples().size();
    wave->update();
    // Parts may already have run out, so the number may fall but must not grow.
    EXPECT_LE(wave->ripples().size(), count) << "no second splash";
    // A new dive arms the splash again. The diver starts at y = 60, already below the line, so the
    // next update splashes at once.
    wave->triggerDive("none", 120, 60);
    wave->update();
    EXPECT_GT(wave->ripples().size(), count) << "the next dive splashes again";
}

TEST(Bobber, TheTableHoldsNineRunsScaledByAmplitudeOverThree) {
    auto boat = platform::make<platform::Sprite>();
    boat->setY(0);
    Bobber bob(boat, 1, 3);
    std::vector<std::pair<double, int>> runs;
    for (int i = 0; i < 148; ++i) {
        bob.update();
        // Equal positions in a row are gathered into one run of value and length. The empty check
        // comes first because `back()` needs an element.
        if (runs.empty() || runs.back().first != boat->y()) {
            runs.push_back({boat->y(), 0});
        }
        ++runs.back().second;
    }
    EXPECT_EQ(
        runs,
        (std::vector<std::pair<double, int>>{
            {0, 7}, {-2, 15}, {-3, 30}, {-2, 15}, {0, 14}, {2, 15}, {3, 30}, {2, 15}, {0, 7}}));
    EXPECT_EQ(bob.step(), 0) << "a whole bob at rate 1 is 148 updates";
}

TEST(Bobber, HalvesRoundTowardsLargerY) {
    auto boat = platform::make<platform::Sprite>();
    boat->setY(100);
    // Half of the table's 3 is 1.5, so the raw extremes are 98.5 and 101.5. Both round up, to 99
    // and 102, and the boat sinks 2 but rises only 1.
    Bobber bob(boat, 1, 1.5);
    double low = 1e9, high = -1e9;
    for (int i = 0; i < 148; ++i) {
        bob.update();
        low = std::min(low, boat->y());
        high = std::max(high, boat->y());
    }
    EXPECT_EQ(low, 99);
    EXPECT_EQ(high, 102);
}

TEST(Bobber, RatesBelowOneGatherAndAboveOneLoseTheirFraction) {
    auto boat = platform::make<platform::Sprite>();
    Bobber slow(boat, 0.5, 3);
    int updates = 0;
    bool left = false;
    // The step starts at 0 and is still 0 after the first half-step, so the loop must first see it
    // leave 0 before a return to 0 counts as a full round.
    while (!left || slow.step() != 0) {
        slow.update();
        ++updates;
        left = left || slow.step() != 0;
    }
    // 148 steps at half a step for each update.
    EXPECT_EQ(updates, 296);

    Bobber fast(boat, 2.7, 3);
    fast.update();
    // 2.7 advances by 2 whole steps and the 0.7 is dropped.
    EXPECT_EQ(fast.step(), 2);
    Bobber wrap(boat, 2, 3, 147);
    wrap.update();
    // 147 + 2 = 149 passes the end of the table and wraps to 1.
    EXPECT_EQ(wrap.step(), 1);
}

TEST(Bobber, ANewTargetLeavesTheOldOneAtHomeAndKeepsTheStep) {
    auto a = platform::make<platform::Sprite>();
    a->setY(50);
    auto b = platform::make<platform::Sprite>();
    b->setX(7);
    b->setY(200);
    Bobber bob(a, 1, 3, 20);
    bob.update();
    EXPECT_EQ(a->y(), 48) << "step 20 is in the first -2 run";
    bob.target(b);
    // The old target goes back to its own home, otherwise it would stay 2 above it. The new
    // target's current position becomes the home for the updates that follow.
    EXPECT_EQ(a->y(), 50);
    EXPECT_EQ(bob.home().y, 200);
    EXPECT_EQ(bob.step(), 21);
    bob.update();
    // Step 21 is the last one of the -2 run, which covers steps 7 to 21, so the new boat carries
    // on where the old one stopped.
    EXPECT_EQ(b->y(), 198);
    EXPECT_EQ(b->x(), 7) << "x is never touched";
}
