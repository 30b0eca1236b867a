// The dive's effects on the installed art, with a real camera and layer: bubbles, sparks, skulls,
// stars, the mine blast, the break-ups and the registry that pools and disposes them.
#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/BubbleParticle.h"
#include "game/effects/DiveBellExplodeEffect.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/effects/SkullEffect.h"
#include "game/effects/SparkEffect.h"
#include "game/effects/StarEffect.h"
#include "game/effects/SupplyTorpedoExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/render/Install.h"
#include "vorn/bitmapparticle/AnimParticle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

using namespace game;
using vorn::bitmapparticle::AnimParticle;
using vorn::bitmapparticle::ParticleManager;

namespace {
// Shares one layer, one camera and one registry between the effects of a test. The registry is
// declared last and so is destroyed first, while the layer and the camera it draws with still
// exist.
struct EffectsFixture : ::testing::Test {
    std::shared_ptr<platform::Sprite> layer = platform::make<platform::Sprite>();
    Viewport camera{0, 0, 960, 640};
    VisualEffectManager registry;

    // The order matters: the art is loaded and the screen metrics are set before a test spawns an
    // effect, and the camera is published through the static viewPort. The two counts are static
    // as well, so a test that left bubbles or stars alive would otherwise eat into the next one's
    // cap.
    void SetUp() override {
        platform::render::install();
        platform::assets().clear();
        ASSERT_TRUE(platform::assets().loadInstalled());
        Main::computeScreenMetrics(960, 640, std::nullopt);
        Game::viewPort = &camera;
        BubbleEffect::count = 0;
        StarEffect::count = 0;
    }
    // The effects are disposed while the camera and the art are still in place. viewPort is then
    // cleared, as it would otherwise point into a fixture that is gone.
    void TearDown() override {
        registry.dispose();
        Game::viewPort = nullptr;
        platform::assets().clear();
    }
    // The registry owns the effect and the caller gets a plain pointer. It may be a pooled effect
    // handed out again, so two calls can return the same address.
    template <class E> E* spawn(int x = 400, int y = 300) {
        return registry.spawnEffect<E>(layer.get(), x, y);
    }
    // Counts by identity of the picture, not by its pixels: a particle matches when it holds the
    // very bitmap stored in the slot.
    static int countShowing(const ParticleManager& e, std::int32_t slot) {
        const auto picture = ParticleManager::bitmapDataAt(slot);
        return int(std::count_if(e.activeParticles().begin(), e.activeParticles().end(),
                                 [&](const auto& p) { return p->bitmapData() == picture; }));
    }
};
} // namespace

TEST_F(EffectsFixture, BurstsEmitSixteenBubblesOfEachSizePerFullWidth) {
    struct Case {
        int width, each;
    };
    // The expected numbers scale with the width against 840 and round up: 16 * 280 / 840 is 5.33,
    // so 6 of each size; 420 is half the width, so 8.
    for (const Case& c : {Case{280, 6}, Case{840, 16}, Case{420, 8}}) {
        // The count is shared by all bubble effects and capped, so each case starts from zero. The
        // widest case then emits 32 bubbles, which stays under the cap of 45.
        BubbleEffect::count = 0;
        auto* bubbles = spawn<BubbleEffect>();
        bubbles->burst(400, 300, c.width);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(countShowing(*bubbles, BubbleEffect::smallBubbleId), c.each);
        EXPECT_EQ(countShowing(*bubbles, BubbleEffect::largeBubbleId), c.each);
        EXPECT_EQ(BubbleEffect::count, 2 * c.each);
        bubbles->dispose();
    }
    // Read after the three effects were disposed: the bubble pictures belong to shared slots and
    // outlast the effects that used them.
    EXPECT_EQ(ParticleManager::bitmapDataAt(BubbleEffect::smallBubbleId)->width(), 3);
    EXPECT_EQ(ParticleManager::bitmapDataAt(BubbleEffect::largeBubbleId)->width(), 6);
}

TEST_F(EffectsFixture, AtTheBubbleCapAFullBurstShowsWhatIsLeftAndReArmsItsFirstBubble) {
    // Pretends that 40 bubbles are already alive. With a cap of 45 there is room for 5 of the
    // burst's 32, which leaves the 27 emissions that re-arm the first bubble.
    BubbleEffect::count = 40;
    auto* bubbles = spawn<BubbleEffect>();
    bubbles->burst(400, 300);
    ASSERT_EQ(bubbles->activeParticles().size(), 5u);
    // Re-armed by the remaining 27 emissions, it ends with the last large bubble's values.
    const auto& first = *bubbles->activeParticles()[0];
    EXPECT_EQ(first.bitmapData(), ParticleManager::bitmapDataAt(BubbleEffect::largeBubbleId));
    EXPECT_EQ(BubbleEffect::count, 45);
}

// Steps a flow tick by tick and collects the gaps between its emissions. The test holds them to a
// range for each flow type; it does not ask that the ends of the range are reached.
TEST_F(EffectsFixture, FlowsBreatheAtTheirFirstUpdateAndThenAtTheirIntervals) {
    struct Case {
        std::string type;
        int lo, hi;
        double alpha;
    };
    for (const Case& c : {Case{BubbleEffect::FLOW_TYPE_PLAYER, 10, 22, 0.5},
                          Case{BubbleEffect::FLOW_TYPE_SCENERY, 36, 74, 0.3}}) {
        SCOPED_TRACE(c.type);
        BubbleEffect::count = 0;
        auto* flow = spawn<BubbleEffect>(500, 500);
        flow->startFlow(c.type);
        // Moved before the first update, so that the first bubble already leaves from the new
        // place. Its start is kept relative to the effect at 500, 500: 510 - 500 = 10 and 480 -
        // 500 = -20.
        flow->setSpawnX(510);
        flow->setSpawnY(480);
        flow->update();
        ASSERT_EQ(flow->activeParticles().size(), 1u);
        const auto& bubble = *flow->activeParticles()[0];
        EXPECT_EQ(bubble.armedValues().startPosX, 10);
        EXPECT_EQ(bubble.armedValues().startPosY, -20);
        EXPECT_GE(bubble.velX, 0);
        EXPECT_EQ(bubble.alpha(), c.alpha);
        std::set<int> gaps;
        // The update above was tick 1 and gave the first bubble, so the first gap is measured from
        // there.
        int last = 1;
        for (int tick = 2; tick < 3000; ++tick) {
            // The countdown falls between emissions and rises when a new interval is drawn, so
            // comparing it across one update shows whether a bubble left in that tick.
            const auto before = flow->ticksToNextBubble();
            flow->update();
            // An emission draws the next interval afresh.
            if (flow->ticksToNextBubble() > before) {
                gaps.insert(tick - last);
                last = tick;
            }
        }
        ASSERT_FALSE(gaps.empty());
        EXPECT_GE(*gaps.begin(), c.lo);
        EXPECT_LE(*gaps.rbegin(), c.hi);
        flow->endFlow();
        flow->dispose();
    }
}

TEST_F(EffectsFixture, ABubbleMoreThanThreeTilesAboveTheScreenEndsWithLifeLeft) {
    auto* bubbles = spawn<BubbleEffect>();
    bubbles->burst(400, 300, 280);
    // The shared pointer keeps the bubble alive after the effect has let go of it, so that its
    // timer and parent can still be read at the end.
    auto bubble = std::dynamic_pointer_cast<BubbleParticle>(bubbles->activeParticles()[0]);
    ASSERT_NE(bubble, nullptr);
    // One pixel beyond the limit of three tile heights above the top edge.
    bubble->setY(-3 * Main::tileHeight - 1);
    const int before = int(bubbles->activeParticles().size());
    bubbles->update();
    EXPECT_EQ(int(bubbles->activeParticles().size()), before - 1);
    EXPECT_EQ(BubbleEffect::count, before - 1);
    // The timer is still below zero, so it was the height that ended this bubble and not its age.
    EXPECT_LT(bubble->lifeTimer, 0);
    EXPECT_EQ(bubble->parent(), nullptr);
}

TEST_F(EffectsFixture, BubblesWiggleAboutTheirPathAndFollowTheCamera) {
    auto* bubbles = spawn<BubbleEffect>(400, 300);
    bubbles->burst(400, 300, 280);
    auto& bubble = static_cast<BubbleParticle&>(*bubbles->activeParticles()[0]);
    // Copied before the update, because the expected x uses the place in the wiggle sequence as it
    // stood then, and bubble is a reference to the live particle.
    const int progress = bubble.wiggleProgress;
    bubbles->update();
    EXPECT_DOUBLE_EQ(bubble.x(),
                     bubbles->pos.x + bubble.offset.x +
                         BubbleParticle::WIGGLE_SEQUENCE[std::size_t(progress)] / 3.0 * 3);
    // Game::viewPort points at this camera, so the next update picks the move up. The effect stays
    // at 400, 300 in the world and is drawn at 400 - 100 = 300 and 300 + 50 = 350.
    camera.x = 100;
    camera.y = -50;
    bubbles->update();
    EXPECT_EQ(bubbles->pos.x, 300);
    EXPECT_EQ(bubbles->pos.y, 350);
}

TEST_F(EffectsFixture, EndingAFlowWithNoBubbleFinishesAtTheNextUpdateAndPoolsTheEffect) {
    auto* flow = spawn<BubbleEffect>();
    flow->startFlow();
    // Ended before any update, so no bubble was emitted and there is none whose end could finish
    // the effect. The registry's next update has to retire it all the same.
    flow->endFlow();
    EXPECT_FALSE(flow->activeParticles().size());
    registry.update();
    EXPECT_TRUE(registry.activeEffects().empty());
    ASSERT_EQ(registry.freeEffects().size(), 1u);
    EXPECT_EQ(spawn<BubbleEffect>(), flow);
}

// Both counts are static and outlive the registry. If its dispose did not reset them, bubbles and
// stars cut off by the end of one dive would take room under the caps in the next.
TEST_F(EffectsFixture, TheNextDivesBubbleAndStarCountsStartAtZero) {
    spawn<BubbleEffect>()->burst(400, 300);
    spawn<StarEffect>()->burst(400, 300, StarEffect::TYPE_LARGE);
    EXPECT_GT(BubbleEffect::count, 0);
    EXPECT_GT(StarEffect::count, 0);
    registry.dispose();
    EXPECT_EQ(BubbleEffect::count, 0);
    EXPECT_EQ(StarEffect::count, 0);
}

TEST_F(EffectsFixture, StarsRingEighteenForLargeAndEightOtherwiseUnderTheirCap) {
    for (const auto& [type, n] :
         std::vector<std::pair<std::string, int>>{{"large", 18}, {"small", 8}, {"anything", 8}}) {
        StarEffect::count = 0;
        auto* stars = spawn<StarEffect>();
        stars->burst(400, 300, type);
        EXPECT_EQ(int(stars->activeParticles().size()), n) << type;
        for (const auto& s : stars->activeParticles()) {
            EXPECT_LT(s->velY, 0);
        }
        stars->dispose();
    }
    // With 25 stars taken and a cap of 30, the large burst shows 5 of its 18. Unlike the earlier
    // cases, the total is checked too, to show that it stops exactly at the cap.
    StarEffect::count = 25;
    auto* stars = spawn<StarEffect>();
    stars->burst(400, 300, StarEffect::TYPE_LARGE);
    EXPECT_EQ(stars->activeParticles().size(), 5u);
    EXPECT_EQ(StarEffect::count, 30);
}

TEST_F(EffectsFixture, EveryStrikeGetsFourSparksAndADefeatEightSkulls) {
    for (int strike = 0; strike < 20; ++strike) {
        auto* sparks = spawn<SparkEffect>();
        sparks->burst(400, 300);
        ASSERT_EQ(sparks->activeParticles().size(), 4u);
        EXPECT_GT(sparks->activeParticles()[0]->velX, 0);
        EXPECT_LT(sparks->activeParticles()[0]->velY, 0);
        EXPECT_LT(sparks->activeParticles()[3]->velX, 0);
    }
    // Twenty strikes of four sparks with no update between them, so none has ended: sparks have no
    // cap like that of bubbles and stars.
    EXPECT_EQ(layer->numChildren(), 80);
    auto* skulls = spawn<SkullEffect>();
    skulls->burst(400, 300);
    ASSERT_EQ(skulls->activeParticles().size(), 8u);
    for (const auto& s : skulls->activeParticles()) {
        EXPECT_NE(std::dynamic_pointer_cast<BubbleParticle>(s), nullptr);
        EXPECT_EQ(s->maxLife(), 60);
    }
}

// Follows one blast through its whole life: one tile at the burst, 8 more at tick 11 and 12 more
// at tick 21, which makes 21, then the end at tick 48 and a second use from the pool.
TEST_F(EffectsFixture, AMineBlastCoversTwentyOneTilesAndShowsCellZeroWhereEachRingStarts) {
    auto* blast = spawn<MineExplodeEffect>(930, 465);
    blast->burst(930, 465);
    const auto sheet = ParticleManager::bitmapDataAt(MineExplodeEffect::explosionId);
    ASSERT_EQ(sheet->width(), 8 * Main::tileWidth);
    // Compares the particle's own canvas with the top left cell of the sheet, at every seventh
    // pixel both ways. Cell 0 starts at the sheet's origin, so the same x and y serve for both.
    auto showsCellZero = [&](const AnimParticle& p) {
        const int tw = Main::tileWidth;
        for (int y = 0; y < tw; y += 7) {
            for (int x = 0; x < tw; x += 7) {
                if (p.canvas()->getPixel32(x, y) != sheet->getPixel32(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    ASSERT_EQ(blast->activeParticles().size(), 1u);
    EXPECT_TRUE(showsCellZero(static_cast<AnimParticle&>(*blast->activeParticles()[0])));
    for (int tick = 1; tick <= 21; ++tick) {
        const auto before = blast->activeParticles().size();
        registry.update();
        const auto after = blast->activeParticles().size();
        if (tick == 11 || tick == 21) {
            ASSERT_EQ(after, before + (tick == 11 ? 8u : 12u));
            // New particles are appended, so those from the old size onward are the ring that has
            // just started. This holds because none of the earlier ones ends within these 21
            // ticks.
            for (std::size_t i = before; i < after; ++i) {
                EXPECT_TRUE(showsCellZero(static_cast<AnimParticle&>(*blast->activeParticles()[i])))
                    << tick;
            }
        }
    }
    std::set<std::pair<int, int>> tiles;
    for (const auto& p : blast->activeParticles()) {
        // Turns pixel offsets from the centre into columns and rows. The set drops duplicates, so
        // a size of 21 also proves that no tile is covered twice.
        tiles.insert({int(p->offset.x) / Main::tileWidth, int(p->offset.y) / Main::tileHeight});
    }
    ASSERT_EQ(tiles.size(), 21u);
    for (const auto& [c, r] : tiles) {
        // A square of five by five tiles without its four corners: 25 - 4 = 21.
        EXPECT_TRUE(std::abs(c) <= 2 && std::abs(r) <= 2 &&
                    !(std::abs(c) == 2 && std::abs(r) == 2));
    }
    // Brings the total to 47 updates, after which the blast must still be active; the single
    // update that follows is the 48th and retires it.
    for (int tick = 22; tick < 48; ++tick) {
        registry.update();
    }
    EXPECT_EQ(registry.activeEffects().size(), 1u);
    registry.update();
    EXPECT_TRUE(registry.activeEffects().empty());
    ASSERT_EQ(registry.freeEffects().size(), 1u);
    EXPECT_EQ(blast->freeParticles().size(), 21u);
    EXPECT_EQ(layer->numChildren(), 0);

    // Pooled and burst again, it re-arms its particles and shows cell 0 first.
    auto* again = spawn<MineExplodeEffect>(0, 0);
    EXPECT_EQ(again, blast);
    again->burst(0, 0);
    // One of the 21 pooled particles is in use again for the centre tile and 20 wait for the
    // rings.
    EXPECT_EQ(again->freeParticles().size(), 20u);
    EXPECT_TRUE(showsCellZero(static_cast<AnimParticle&>(*again->activeParticles()[0])));
}

TEST_F(EffectsFixture, BreakUpsHaveTheirPartsAndAreDisposedWhenFinishedFreeingTheirSlots) {
    for (const auto& [turbo, parts] : std::vector<std::pair<bool, int>>{{false, 3}, {true, 9}}) {
        auto* bell = registry.addEffect(
            std::make_unique<DiveBellExplodeEffect>(layer.get(), 400, 300, turbo));
        bell->trigger(400, 300);
        EXPECT_EQ(int(bell->activeParticles().size()), parts);
        EXPECT_EQ(int(bell->loadedSlots().size()), parts);
        // The slots are copied and the left picture is held before the updates, because the
        // registry drops the effect when it finishes. From then on bell must not be used.
        const auto slots = bell->loadedSlots();
        const auto leftPicture = ParticleManager::bitmapDataAt(bell->boostBellLeftId);
        for (int tick = 0; tick < DiveBellExplodeEffect::LIFE; ++tick) {
            registry.update();
        }
        EXPECT_TRUE(registry.activeEffects().empty());
        EXPECT_TRUE(registry.freeEffects().empty());
        EXPECT_TRUE(leftPicture->isDisposed());
        for (const auto slot : slots) {
            EXPECT_EQ(ParticleManager::bitmapDataAt(slot), nullptr);
        }
        // The next load takes the highest slot that was freed.
        const int highest = *std::max_element(slots.begin(), slots.end());
        // A tiny bitmap probes which slot is handed out next. It is unloaded again so that the
        // slot is free for the next case.
        EXPECT_EQ(ParticleManager::addBitmapData(std::make_shared<platform::BitmapData>(1, 1)),
                  highest);
        ParticleManager::unloadBitmapData(highest);
    }
    EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(EffectsFixture, TorpedoBreakUpsLoadTheirTypesFourPiecesAndUnknownTypesShowNothing) {
    for (const std::string type : {"Air", "Att", "Def"}) {
        auto* torpedo = registry.addEffect(
            std::make_unique<SupplyTorpedoExplodeEffect>(layer.get(), 400, 300, type));
        torpedo->trigger(400, 300);
        ASSERT_EQ(torpedo->activeParticles().size(), 4u);
        // Drawn at four times the clip scale: the tile-art width times the bitmap scale.
        EXPECT_EQ(ParticleManager::bitmapDataAt(torpedo->torpedoHeadId)->width(), 16 * 3);
        // The head is the last of the four pieces.
        EXPECT_EQ(torpedo->activeParticles()[3]->bitmapData(),
                  ParticleManager::bitmapDataAt(torpedo->torpedoHeadId));
    }
    auto* odd =
        registry.addEffect(std::make_unique<SupplyTorpedoExplodeEffect>(layer.get(), 0, 0, "Gold"));
    odd->trigger(0, 0);
    EXPECT_TRUE(odd->activeParticles().empty());
    registry.update();
    // The three torpedoes have had one tick and are still running, while the effect of unknown
    // type had nothing to show and is gone after the same update.
    EXPECT_EQ(registry.activeEffects().size(), 3u);
}

TEST_F(EffectsFixture, TheRegistryHandsOutThePooledEffectNearestTheEndOfItsClass) {
    auto* starA = spawn<StarEffect>();
    auto* spark = spawn<SparkEffect>();
    auto* starB = spawn<StarEffect>();
    starA->burst(0, 0);
    spark->burst(0, 0);
    starB->burst(0, 0);
    for (int i = 0; i < 60; ++i) {
        registry.update();
    }
    ASSERT_EQ(registry.freeEffects().size(), 3u);
    // Which effect was pooled last depends on when each one finished, so the list is searched
    // instead of assuming starA or starB. Each match replaces the one before, which leaves the
    // star nearest the end.
    const ParticleManager* nearest = nullptr;
    for (const auto& e : registry.freeEffects()) {
        if (dynamic_cast<const StarEffect*>(e.get())) {
            nearest = e.get();
        }
    }
    EXPECT_EQ(spawn<StarEffect>(10, 20), nearest);
    EXPECT_EQ(nearest->pos.x, 10);
    EXPECT_EQ(registry.freeEffects().size(), 2u);
}

TEST_F(EffectsFixture, EffectsMoveOnlyWhenTheRegistryUpdatesAndItsDisposeClearsTheLayers) {
    // The dive skips the registry's update while paused: a spawned effect waits for the resume.
    auto* stars = spawn<StarEffect>();
    stars->burst(400, 300);
    const double y0 = stars->activeParticles()[0]->y();
    // Read twice with no update between: the burst alone sets nothing in motion. After the
    // registry's update y is smaller, which is higher on the screen.
    EXPECT_EQ(stars->activeParticles()[0]->y(), y0);
    registry.update();
    EXPECT_LT(stars->activeParticles()[0]->y(), y0);

    // Adds a running flow and a blast to the stars, so that dispose has to clear effects of three
    // kinds from the layer in the middle of their lives.
    spawn<BubbleEffect>()->startFlow();
    spawn<MineExplodeEffect>()->burst(400, 300);
    registry.update();
    ASSERT_GT(layer->numChildren(), 0);
    registry.dispose();
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_TRUE(registry.activeEffects().empty());
}
