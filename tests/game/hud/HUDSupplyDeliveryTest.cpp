// The HUD over a real dive: the white-out that covers the switch to the torpedo cut-scene, and
// the emergency supply's delivery over the diver that hands the dive back and starts the boost.
#include "game/dive/Player.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HUDTools.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"
#include "platform/trace/Trace.h"
#include "support/DiveHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using game::HUDManager;

struct HUDSupplyDeliveryTest : divetest::DiveHarness {
    platform::ListenerScope scope;
    // What the HUD sent, with the update it came in and whether the HUD was frozen then.
    struct Sent {
        std::string type;
        int update;
        bool hudFrozen;
        bool controlsFrozen;
    };
    std::vector<Sent> sent;

    void settle() {
        startDive();
        ticks(120);
        for (const std::string* type : {&HUDManager::AIR_UP, &HUDManager::ATT_UP,
                                        &HUDManager::DEF_UP, &HUDManager::WHITE_OUT_SOLID}) {
            const std::string name = *type;
            hud().addEventListener(
                name,
                [this, name](platform::Event&) {
                    sent.push_back(
                        {name, hud().updates, hud().isFrozen(), game().isControlFrozen()});
                },
                scope);
        }
    }

    // The hub's part of an emergency launch, then the cut-scene's end.
    void launch(const std::string& kind) {
        hud().triggerWhiteOut();
        hud().freeze();
        game().freezeControls();
        game().resume();
        game().launchSupplyTorpedo(kind);
    }

    int burstsOfSupply() const {
        int n = 0;
        for (const auto& e : game::Game::vfxMan->activeEffects()) {
            if (auto* b = dynamic_cast<game::BubbleEffect*>(e.get());
                b != nullptr && b->triggered() && !b->isFlowing()) {
                ++n;
            }
        }
        return n;
    }
};

TEST_F(HUDSupplyDeliveryTest, TheWhiteOutIsSolidWhenTheCallReturnsAndGoneFiftyUpdatesLater) {
    settle();
    auto& h = hud();
    bool solidSeen = false;
    h.addEventListener(
        HUDManager::WHITE_OUT_SOLID,
        [&](platform::Event&) {
            // The hub swaps the screens now: the white already covers them.
            auto& w = *h.whiteOutLayer();
            solidSeen = w.parent() != nullptr && w.alpha() == 1 &&
                        w.parent()->getChildIndex(&w) == w.parent()->numChildren() - 1;
        },
        scope);
    h.triggerWhiteOut();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(solidSeen);
    const auto& white = h.whiteOutLayer();
    // It covers the whole screen.
    const auto bounds = white->getBounds(stage.get());
    EXPECT_NEAR(bounds.x, 0, 0.5);
    EXPECT_NEAR(bounds.y, 0, 0.5);
    EXPECT_NEAR(bounds.width, Main::screenWidth, 0.5);
    EXPECT_NEAR(bounds.height, Main::screenHeight, 0.5);
    // It takes the taps: the pause button under it hears nothing.
    int pauses = 0;
    h.addEventListener(
        HUDManager::PAUSE_CLICKED, [&](platform::Event&) { ++pauses; }, scope);
    auto pause = h.hudClip()->getChildByName("PauseButton");
    const auto b = pause->getBounds(stage.get());
    const double px = b.x + b.width / 2;
    const double py = b.y + b.height / 2;
    stage->queuePointer(platform::PointerKind::Down, px, py);
    stage->queuePointer(platform::PointerKind::Up, px, py);
    ticks(1);
    EXPECT_EQ(pauses, 0);

    const int start = h.updates;
    ticks(48);
    ASSERT_EQ(h.updates, start + 48);
    EXPECT_NEAR(white->alpha(), 0.02, 1e-9);
    EXPECT_NE(white->parent(), nullptr);
    ticks(1);
    EXPECT_EQ(h.whiteOutState(), 0);
    EXPECT_EQ(white->parent(), nullptr);
    // Gone, it lets the same tap through.
    stage->queuePointer(platform::PointerKind::Down, px, py);
    stage->queuePointer(platform::PointerKind::Up, px, py);
    ticks(1);
    EXPECT_EQ(pauses, 1);

    // Asked again while it fades, it is solid again and on top (the dive running again, should
    // the hub have paused it for that click).
    game().resume();
    h.triggerWhiteOut();
    ticks(10);
    h.triggerWhiteOut();
    EXPECT_DOUBLE_EQ(white->alpha(), 1);
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(HUDSupplyDeliveryTest, ADeliveryWhitensForThirteenUpdatesFadesForTwentyFiveAndThenBoosts) {
    settle();
    auto& h = hud();
    launch(HUDManager::SUPPLY_ATT);
    const int start = h.updates;
    ASSERT_EQ(h.supplyFadeState(), 1);
    auto picture = h.supplyPicture();
    ASSERT_NE(picture, nullptr);
    auto pixels = picture->bitmapData();
    // At the size of the clip art, its bottom centre on the diver's attach point.
    const auto attach =
        HUDManager::screenToLayer(game().getPlayerAttachPoint().x, game().getPlayerAttachPoint().y);
    EXPECT_DOUBLE_EQ(picture->scaleX(), Main::bitmapScaler / 4.0 / Main::menuScaler);
    EXPECT_NEAR(picture->x() + picture->width() / 2, attach.x, 1e-9);
    EXPECT_NEAR(picture->y() + picture->height(), attach.y, 1e-9);
    EXPECT_EQ(picture->parent()->getChildIndex(picture.get()),
              picture->parent()->numChildren() - 1);

    const int burstsBefore = burstsOfSupply();
    std::vector<double> offsets;
    int burstAt = -1;
    while (h.supplyFadeState() == 1 && h.updates - start < 20) {
        ticks(1);
        offsets.push_back(picture->colorTransform().redOffset);
        if (burstAt < 0 && burstsOfSupply() > burstsBefore) {
            burstAt = h.updates - start;
        }
    }
    ASSERT_EQ(offsets.size(), 13u);
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        EXPECT_NEAR(offsets[k], std::round(k * 0.08 * 255), 1) << "update " << k + 1;
    }
    EXPECT_EQ(burstAt, 13);
    // Still frozen while it fades; "att up" on the 38th update, after the hand-back.
    ticks(24);
    EXPECT_EQ(h.supplyFadeState(), -1);
    EXPECT_TRUE(h.isFrozen());
    EXPECT_EQ(sent.size(), 1u);
    ticks(1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, HUDManager::ATT_UP);
    EXPECT_EQ(sent[1].update, start + 38);
    EXPECT_FALSE(sent[1].hudFrozen);
    EXPECT_FALSE(sent[1].controlsFrozen);
    EXPECT_EQ(h.supplyPicture(), nullptr);
    EXPECT_EQ(picture->parent(), nullptr);
    EXPECT_TRUE(pixels->isDisposed());
    EXPECT_TRUE(h.tools()->isAttBuffActive());
    EXPECT_TRUE(game().player()->isAttBuff);
}

TEST_F(HUDSupplyDeliveryTest, NeitherTheWhiteOutNorTheDeliveryMovesWhileTheDiveIsPaused) {
    settle();
    auto& h = hud();
    launch(HUDManager::SUPPLY_DEF);
    ticks(5);
    const double white = h.whiteOutLayer()->alpha();
    const double whitening = h.supplyWhitening();
    game().pause();
    ticks(40);
    EXPECT_DOUBLE_EQ(h.whiteOutLayer()->alpha(), white);
    EXPECT_DOUBLE_EQ(h.supplyWhitening(), whitening);
    EXPECT_EQ(sent.size(), 1u);
    game().resume();
    ticks(33);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].type, HUDManager::DEF_UP);
    EXPECT_TRUE(h.tools()->isDefBuffActive());
}

// Two torpedoes paid for, the second launched while the first one's delivery plays: the second
// waits, and both boosts arrive.
TEST_F(HUDSupplyDeliveryTest, ADeliveryAskedForWhileOnePlaysWaitsAndBothBoostsArrive) {
    settle();
    auto& h = hud();
    launch(HUDManager::SUPPLY_AIR);
    const int start = h.updates;
    ticks(20);
    const auto first = h.supplyPicture();
    launch(HUDManager::SUPPLY_DEF);
    EXPECT_EQ(h.supplyPicture(), first) << "the first keeps playing";
    EXPECT_EQ(h.supplyDelivered(), HUDManager::SUPPLY_AIR);
    ASSERT_EQ(h.suppliesWaiting().size(), 1u);
    ticks(18);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].type, HUDManager::AIR_UP);
    EXPECT_EQ(sent[2].update, start + 38);
    // The second starts right after the first's boost.
    EXPECT_EQ(h.supplyFadeState(), 1);
    EXPECT_EQ(h.supplyDelivered(), HUDManager::SUPPLY_DEF);
    EXPECT_TRUE(h.suppliesWaiting().empty());
    ticks(38);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].type, HUDManager::DEF_UP);
    EXPECT_EQ(sent[3].update, start + 76);
    EXPECT_EQ(h.supplyFadeState(), 0);
}

TEST_F(HUDSupplyDeliveryTest, WhatIsInFlightWhenTheHudIsDisposedIsDroppedAndNeverMovesAgain) {
    settle();
    auto& h = hud();
    launch(HUDManager::SUPPLY_AIR);
    h.triggerCollectAnim(game().player()->worldX(), game().player()->worldY(), 5);
    ticks(3);
    auto pixels = h.supplyPicture()->bitmapData();
    h.dispose();
    EXPECT_TRUE(pixels->isDisposed());
    EXPECT_TRUE(h.coinLabels().empty());
    h.update();
    h.dispose();
    EXPECT_EQ(sent.size(), 1u) << "no boost after the end";
}

TEST_F(HUDSupplyDeliveryTest, AnUnknownKindIsRefusedWithATraceLine) {
    settle();
    platform::TraceCapture capture;
    hud().triggerEmergencySupplyAnim("Key");
    EXPECT_TRUE(capture.contains("Unknown supply delivery: Key"));
    EXPECT_EQ(hud().supplyFadeState(), 0);
    EXPECT_EQ(hud().supplyPicture(), nullptr);
}

} // namespace
