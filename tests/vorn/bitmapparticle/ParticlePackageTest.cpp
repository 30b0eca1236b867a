// The particle package: arming and stepping particles, the shared picture table, the random
// cache, the floor, capped emission and the animated particle.
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "vorn/bitmapparticle/AnimParticle.h"
#include "vorn/bitmapparticle/ParticleManager.h"
#include "vorn/utils/AnimSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vorn::bitmapparticle;

namespace {
// A kind with a cap of its own, emitting plain particles.
struct CappedEffect : ParticleManager {
    // Shared by every instance, so the cap holds across effects and not for each one. emit raises
    // it through the pointer it is given.
    static inline std::int32_t count = 0;
    static constexpr std::int32_t CAP = 3;
    bool triggered = false;
    using ParticleManager::ParticleManager;
    // Without the flag, an effect that has not burst yet would already count as finished, because
    // its list is empty too.
    bool isFinished() const override { return triggered && activeList.empty(); }
    void burst(int n, const ParticleValues& v) {
        for (int i = 0; i < n; ++i) {
            emit<Particle>(&count, CAP, nullptr, v);
        }
        triggered = true;
    }
    // The base class only returns how many particles ended. They have to be taken off the shared
    // count here, or the cap would stay reached and block later bursts.
    std::int32_t update() override {
        const std::int32_t ended = ParticleManager::update();
        count -= ended;
        return ended;
    }
    // Opens the inherited random numbers to the tests.
    double draw() { return rand(); }
};

// Each step moves a particle 2 right and 1 up, which the expected positions below build on.
ParticleValues life(int n) {
    ParticleValues v;
    v.maxLife = n;
    v.velX = 2;
    v.velY = -1;
    return v;
}

struct PackageFixture : ::testing::Test {
    std::shared_ptr<platform::Sprite> layer = platform::make<platform::Sprite>();
    std::shared_ptr<platform::BitmapData> picture =
        std::make_shared<platform::BitmapData>(4, 2, true, 0xFFFFFFFF);
    // The static count outlives a test, so particles left alive by one would use up the cap of the
    // next.
    void SetUp() override { CappedEffect::count = 0; }
};
} // namespace

TEST_F(PackageFixture, AParticleOfLifeOneEndsAtItsFirstUpdateWithoutMoving) {
    ParticleManager effect(layer.get(), 10, 20);
    Particle p(&effect, picture, life(1));
    EXPECT_EQ(p.x(), 10);
    EXPECT_FALSE(p.update());
    EXPECT_EQ(p.x(), 10);
    EXPECT_EQ(p.y(), 20);

    // Life N takes N - 1 steps.
    Particle q(&effect, picture, life(3));
    EXPECT_TRUE(q.update());
    EXPECT_TRUE(q.update());
    EXPECT_FALSE(q.update());
    // Two steps from (10, 20): 10 + 2 * 2 = 14 and 20 - 2 * 1 = 18. The third update ends the
    // particle without a step.
    EXPECT_EQ(q.x(), 14);
    EXPECT_EQ(q.y(), 18);
}

TEST_F(PackageFixture, ALifeSetToZeroFromOutsideEndsAtTheNextUpdate) {
    ParticleManager effect(layer.get());
    Particle p(&effect, picture, life(50));
    p.update();
    p.lifeTimer = 0;
    EXPECT_FALSE(p.update());
    // The timer is lowered before it is tested, so 0 becomes -1. The end test therefore has to
    // accept values below zero; a test for exactly 0 would miss this one.
    EXPECT_EQ(p.lifeTimer, -1);
}

TEST_F(PackageFixture, TweensApproachTheirEndsAndEqualEndsAreNotWritten) {
    ParticleManager effect(layer.get());
    ParticleValues v = life(20);
    v.startAlpha = 0.9;
    v.endAlpha = 0;
    v.startScaleX = 2;
    v.endScaleX = 1;
    v.startScaleY = v.endScaleY = 1;
    Particle p(&effect, picture, v);
    p.setScaleY(5); // from outside: an axis whose ends are equal keeps it
    // A life of 20 gives 19 steps, so the end values are approached but not reached: alpha is 0.9
    // * (1 - 0.95) = 0.045 and scale x is 2 - 0.95 = 1.05.
    while (p.update()) {
    }
    // The last step has t = 19/20.
    EXPECT_NEAR(p.alpha(), 0.045, 1e-12);
    EXPECT_NEAR(p.scaleX(), 1.05, 1e-12);
    EXPECT_EQ(p.scaleY(), 5);
}

TEST_F(PackageFixture, RotationTurnsAboutThePictureCentreAndZeroAnglesKeepTheLastRotation) {
    ParticleManager effect(layer.get(), 100, 100);
    ParticleValues v;
    v.maxLife = 2;
    v.startRot = 90;
    v.endRot = 90;
    Particle p(&effect, picture, v);
    EXPECT_EQ(p.rotation(), 0); // a new particle starts unrotated
    p.update();
    EXPECT_NEAR(p.rotation(), 90, 1e-9);
    // 4 x 2 picture: x grows by 2 - (0 - 1), y by 1 - (2 + 0).
    EXPECT_NEAR(p.x(), 103, 1e-9);
    EXPECT_NEAR(p.y(), 99, 1e-9);

    // Re-arming puts the particle back at the effect's position, so x below is 100 + 2. With both
    // angles zero the rotation is not written, and the old 90 stays.
    p.init(picture, life(5)); // rotation 0 to 0
    EXPECT_NEAR(p.rotation(), 90, 1e-9);
    p.update();
    EXPECT_NEAR(p.rotation(), 90, 1e-9);
    EXPECT_EQ(p.x(), 102); // no shift either
}

TEST_F(PackageFixture, TheSharedTableReusesTheHighestEmptySlotFirst) {
    // Fill any holes left by other tests so that the table is packed.
    while (true) {
        const auto& list = ParticleManager::bitmapDataList();
        bool hole = false;
        for (const auto& slot : list) {
            hole = hole || !slot;
        }
        if (!hole) {
            break;
        }
        ParticleManager::addBitmapData(std::make_shared<platform::BitmapData>(1, 1));
    }
    // With no holes left, the next picture is appended, so base is the index it will get.
    const int base = static_cast<int>(ParticleManager::bitmapDataList().size());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(ParticleManager::addBitmapData(std::make_shared<platform::BitmapData>(1, 1)),
                  base + i);
    }
    // The test holds its own pointer, so it can still see that unloading disposed the picture and
    // did not just drop it from the table.
    auto slot2 = ParticleManager::bitmapDataAt(base + 2);
    ParticleManager::unloadBitmapData(base + 2);
    ParticleManager::unloadBitmapData(base + 5);
    EXPECT_TRUE(slot2->isDisposed());
    EXPECT_EQ(ParticleManager::bitmapDataAt(base + 2), nullptr);
    EXPECT_EQ(ParticleManager::addBitmapData(picture), base + 5);
    EXPECT_EQ(ParticleManager::addBitmapData(picture), base + 2);
    // Both holes are filled by now, so the table grows again, just after the seven slots added
    // above.
    EXPECT_EQ(ParticleManager::addBitmapData(picture), base + 7);
    // An empty slot unloaded again is refused quietly.
    ParticleManager::unloadBitmapData(base + 100);
}

TEST_F(PackageFixture, ACacheOfThreeNumbersIsReadFromItsSecondElementOnwards) {
    // The last argument is the cache size: after three draws the same numbers come round again in
    // the same order. Without it, as in the last effect here, each draw is new.
    CappedEffect cached(layer.get(), 0, 0, 3);
    const double a = cached.draw(), b = cached.draw(), c = cached.draw();
    EXPECT_EQ(cached.draw(), a);
    EXPECT_EQ(cached.draw(), b);
    EXPECT_EQ(cached.draw(), c);
    CappedEffect single(layer.get(), 0, 0, 1);
    EXPECT_EQ(single.draw(), single.draw());
    CappedEffect fresh(layer.get());
    EXPECT_NE(fresh.draw(), fresh.draw());
}

TEST_F(PackageFixture, TheFloorEndsAParticleBelowItWithLifeLeft) {
    CappedEffect effect(layer.get(), 0, 100);
    effect.isFloor = true;
    effect.floorPos = 100;
    ParticleValues v = life(50);
    v.velX = 0;
    v.velY = 0.5;
    effect.burst(1, v);
    // One step takes y from 100 to 100.5, past the floor at 100, so the particle ends with 49 of
    // its 50 updates left. It goes to the free list and comes off the layer like one whose life
    // ran out.
    EXPECT_EQ(effect.update(), 1);
    EXPECT_TRUE(effect.activeParticles().empty());
    EXPECT_EQ(effect.freeParticles().size(), 1u);
    EXPECT_EQ(effect.freeParticles()[0]->lifeTimer, 49);
    EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(PackageFixture, AtTheCapTheFirstLiveParticleIsReArmedAndTheLastEmissionWins) {
    CappedEffect a(layer.get());
    // Two particles here and one from the next effect reach the cap of 3 together.
    a.burst(2, life(10));
    CappedEffect b(layer.get());
    ParticleValues v = life(10);
    b.burst(1, v);
    EXPECT_EQ(CappedEffect::count, 3);
    auto* first = b.activeParticles()[0].get();
    v.maxLife = 77;
    // At the cap, each of the three emissions re-arms the first live particle of this same effect,
    // so no particle is added and the count stays at 3.
    b.burst(3, v);
    EXPECT_EQ(b.activeParticles().size(), 1u);
    EXPECT_EQ(b.activeParticles()[0].get(), first);
    EXPECT_EQ(first->lifeTimer, 77);
    EXPECT_EQ(CappedEffect::count, 3);

    // An instance with nothing alive at the cap shows nothing and finishes at its next update.
    CappedEffect c(layer.get());
    c.burst(5, life(10));
    EXPECT_TRUE(c.activeParticles().empty());
    c.update();
    EXPECT_TRUE(c.isFinished());
    // Two particles of the first effect and one of the second; the third effect added none.
    EXPECT_EQ(layer->numChildren(), 3);
}

TEST_F(PackageFixture, EndedParticlesArePooledAndReArmedBeforeNewOnesAreBuilt) {
    CappedEffect effect(layer.get());
    effect.burst(2, life(2));

    // A life of 2 is one step, then the end at the second update.
    effect.update();
    EXPECT_EQ(effect.update(), 2);
    EXPECT_EQ(CappedEffect::count, 0);
    ASSERT_EQ(effect.freeParticles().size(), 2u);
    // The pool is used from its back, so this is the particle the next burst has to take.
    const Particle* last = effect.freeParticles().back().get();
    effect.burst(1, life(4));
    EXPECT_EQ(effect.activeParticles()[0].get(), last);
    EXPECT_EQ(effect.freeParticles().size(), 1u);
    EXPECT_EQ(layer->numChildren(), 1);
}

TEST_F(PackageFixture, DisposeTakesEveryParticleOffTheTargetAndEmptiesBothLists) {
    CappedEffect effect(layer.get());
    ParticleValues v = life(2);
    effect.burst(1, v);
    effect.update();
    effect.update();
    v.maxLife = 9;
    // One particle comes from the pool and one is newly built, so dispose has to deal with both
    // kinds.
    effect.burst(2, v);
    ASSERT_EQ(layer->numChildren(), 2);
    // A shared pointer keeps the particle alive after the lists are emptied, to show that it has
    // let go of its picture as well.
    auto kept = effect.activeParticles()[0];
    effect.dispose();
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_TRUE(effect.activeParticles().empty());
    EXPECT_TRUE(effect.freeParticles().empty());
    EXPECT_EQ(kept->bitmapData(), nullptr);
}

TEST_F(PackageFixture, AnAnimatedParticleShowsItsFirstCellFromTheStartAndAfterReArming) {
    // A 2 x 1 sheet of 2-pixel cells: cell 0 red, cell 1 half-transparent blue.
    auto sheet = std::make_shared<platform::BitmapData>(4, 2, true, 0);
    sheet->fillRect({0, 0, 2, 2}, 0xFFFF0000);
    sheet->fillRect({2, 0, 2, 2}, 0x800000FF);
    ParticleManager effect(layer.get());
    // Cells of 2 by 2 pixels in a grid of 2 by 1, played in the order 0, 1, 1. The particle shows
    // a canvas of its own, into which the current cell is copied, and not the sheet.
    AnimParticle p(&effect, sheet, 2, 2, 2, 1, {0, 1, 1}, false, life(10));
    EXPECT_EQ(p.bitmapData(), p.canvas());
    EXPECT_EQ(p.canvas()->getPixel32(0, 0), 0xFFFF0000u);
    p.update();
    // The copy replaces the canvas pixels, transparency included.
    EXPECT_EQ(p.canvas()->getPixel32(1, 1) >> 24, 0x80u);
    EXPECT_EQ(p.canvas()->getPixel32(1, 1) & 0xFF, 0xFFu);
    // No picture is needed for re-arming, because the canvas stays the picture. The animation goes
    // back to its first cell and is drawn at once.
    p.init(nullptr, life(10));
    EXPECT_EQ(p.bitmapData(), p.canvas());
    EXPECT_EQ(p.canvas()->getPixel32(0, 0), 0xFFFF0000u);
    // Stepping without drawing: the canvas follows at the next update that changes the cell.
    p.advanceFrames(1);
    // The frame has moved to 1, but the canvas still holds the red cell.
    EXPECT_EQ(p.canvas()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(p.animSprite().frame(), 1);
    EXPECT_FALSE(sheet->isDisposed());
}

TEST_F(PackageFixture, TheTextFormNamesLifePositionAndVelocity) {
    ParticleManager effect(layer.get(), 3, 4);
    Particle p(&effect, picture, life(7));
    EXPECT_EQ(p.toString(),
              "Out of date parameters! - Particle - life: 7, x: 3, y: 4, velX: 2, velY: -1");
}

TEST_F(PackageFixture, MissingArtGivesAPlaceholderAndSolidPicturesAreOpaque) {
    auto art = ParticleManager::scaledArt("No_Such_Art", 3);
    // Callers get a picture with a real size even for an unknown name, so they need no null check
    // for missing art.
    ASSERT_NE(art, nullptr);
    EXPECT_GT(art->width(), 0);
    auto solid = ParticleManager::solidPicture(3, 2, 0x123456);
    EXPECT_FALSE(solid->transparent());
    // The colour is given without alpha and gets 0xFF on top. (2, 1) is the last pixel of the 3 by
    // 2 picture, so the fill reaches the far corner.
    EXPECT_EQ(solid->getPixel32(2, 1), 0xFF123456u);
}
