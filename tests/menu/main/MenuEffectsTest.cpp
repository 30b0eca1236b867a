// The menu's confetti and star bursts: their shared caps, the flutter, and the dispose that
// takes only its own pieces off the count.
#include "Main.h"
#include "menu/main/ConfettiParticle.h"
#include "menu/main/MenuConfettiEffect.h"
#include "menu/main/MenuStarEffect.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Sprite.h"
#include "platform/render/Install.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace menu;

namespace {
// Fires confetti and star bursts into one shared layer and checks how many pieces appear, how they
// age and what the static counts say. An effect adds its pieces to its class's count in `burst`
// and gives them back as they expire in `update` or when it is disposed. The counts are static and
// outlive a test, so `SetUp` zeroes them before a case runs. The art must load first, since the
// pieces are drawn from it, and a failed load stops the test before its body.
struct MenuEffectsFixture : ::testing::Test {
    std::shared_ptr<platform::Sprite> layer = platform::make<platform::Sprite>();
    void SetUp() override {
        platform::render::install();
        platform::assets().clear();
        ASSERT_TRUE(platform::assets().loadInstalled());
        MenuConfettiEffect::count = 0;
        MenuStarEffect::count = 0;
    }
    void TearDown() override { platform::assets().clear(); }
};
} // namespace

TEST_F(MenuEffectsFixture, AConfettiBurstShowsWhatTheCapLeavesAndReArmsItsFirstPiece) {
    MenuConfettiEffect full(layer.get(), 100, 100);
    full.burst(100, 100);
    // A burst is 12 pieces when the cap leaves room.
    EXPECT_EQ(full.activeParticles().size(), 12u);
    for (const auto& piece : full.activeParticles()) {
        EXPECT_LT(piece->velY, 0); // every piece shoots upwards
        EXPECT_EQ(piece->maxLife(), MenuConfettiEffect::LIFE);
        EXPECT_EQ(piece->bitmapData()->width(), MenuConfettiEffect::CONFETTI_SIZE_X);
    }
    // Setting the count by hand stands for a busy screen. With 55 taken and a cap of 60, only 5 of
    // the 12 pieces fit.
    MenuConfettiEffect::count = 55;
    MenuConfettiEffect late(layer.get(), 300, 100);
    late.burst(300, 100);
    EXPECT_EQ(late.activeParticles().size(), 5u);
    EXPECT_EQ(MenuConfettiEffect::count, 60);
    full.dispose();
    late.dispose();
}

TEST_F(MenuEffectsFixture, APieceWithAFlattenDelayOfTwoFlipsAtEverySecondUpdate) {
    MenuConfettiEffect effect(layer.get());
    effect.burst(0, 0);
    // The effect hands out its pieces by their base type, and the unchecked cast relies on a
    // confetti effect holding only `ConfettiParticle`. Setting the delay and the tick counter by
    // hand makes the flips fall on known updates.
    auto& piece = static_cast<ConfettiParticle&>(*effect.activeParticles()[0]);
    piece.flattenDelay = 2;
    piece.ticks = 0;
    std::vector<bool> flat;
    for (int i = 0; i < 6; ++i) {
        piece.update();
        flat.push_back(piece.isFlat);
    }
    // The flips come at updates 2, 4 and 6, so the piece ends this loop flat.
    EXPECT_EQ(flat, (std::vector<bool>{false, true, true, false, false, true}));
    // Flat, it is shown two pixels high; flipped back, at its full scale.
    EXPECT_NEAR(piece.scaleY() * MenuConfettiEffect::CONFETTI_SIZE_Y, 2, 1e-9);
    // Updates 7 and 8 bring the next flip, which stands the piece up again.
    piece.update();
    piece.update();
    EXPECT_EQ(piece.scaleY(), ConfettiParticle::FULL_SCALE);
    effect.dispose();
}

TEST_F(MenuEffectsFixture, DisposingOneEffectKeepsTheCountAtTheLiveTotal) {
    MenuConfettiEffect finished(layer.get());
    MenuConfettiEffect running(layer.get());
    finished.burst(0, 0);
    running.burst(0, 0);
    EXPECT_EQ(MenuConfettiEffect::count, 24);
    // Only the 12 pieces of `finished` leave the count. Resetting it to zero here would let later
    // bursts exceed the cap while `running` still shows its own 12.
    finished.dispose();
    EXPECT_EQ(MenuConfettiEffect::count, 12);
    for (int i = 0; i < MenuConfettiEffect::LIFE; ++i) {
        running.update();
    }
    EXPECT_TRUE(running.isFinished());
    EXPECT_EQ(MenuConfettiEffect::count, 0);
    // The pieces have already left the count by expiring, so dispose must not subtract them again
    // and take it to -12.
    running.dispose();
    EXPECT_EQ(MenuConfettiEffect::count, 0);

    MenuStarEffect a(layer.get());
    MenuStarEffect b(layer.get());
    a.burst(0, 0, MenuStarEffect::TYPE_LARGE);
    b.burst(0, 0);
    a.dispose();
    // The 8 stars left are those of `b`, whatever number the large burst of `a` had added.
    EXPECT_EQ(MenuStarEffect::count, 8);
    b.dispose();
    EXPECT_EQ(MenuStarEffect::count, 0);
}

TEST_F(MenuEffectsFixture, FourSmallStarRingsInOneFrameShowEightEightEightAndSix) {
    // The rings are kept alive together, because a ring that was disposed early would free room
    // for the next one.
    std::vector<std::unique_ptr<MenuStarEffect>> rings;
    std::vector<std::size_t> shown;
    for (int i = 0; i < 4; ++i) {
        rings.push_back(std::make_unique<MenuStarEffect>(layer.get(), 100 * i, 200));
        rings.back()->burst(100 * i, 200);
        shown.push_back(rings.back()->activeParticles().size());
    }
    // The star cap is 30: three rings take 24, which leaves 6 for the fourth.
    EXPECT_EQ(shown, (std::vector<std::size_t>{8, 8, 8, 6}));
    const auto& reArmed = *rings[3]->activeParticles()[0];
    // A star's life varies from 60 to 119 updates, so a range is checked, not one value.
    EXPECT_GE(reArmed.maxLife(), 60);
    EXPECT_LE(reArmed.maxLife(), 119);
    EXPECT_EQ(layer->numChildren(), 30);
    for (auto& ring : rings) {
        ring->dispose();
    }
    EXPECT_EQ(layer->numChildren(), 0);
}
