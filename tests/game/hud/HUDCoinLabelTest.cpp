// The HUD over a real dive: coin labels waiting their turn, drifting and flying to the counter,
// the shown count catching up with the inventory, the collectable banner's queue, and pictures
// thrown off the screen as pop-offs and float-offs.
#include "game/dive/Player.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDCoinAnimEntry.h"
#include "game/hud/HUDManager.h"
#include "game/hud/PopOffEntry.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "support/DiveHarness.h"
#include "utils/InventoryManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using game::HUDCoinAnimEntry;
using game::HUDManager;

struct HUDCoinLabelTest : divetest::DiveHarness {
    // A plain dive past its fade-in, the diver settled and the camera still.
    void settle(int width = 960, int height = 640) {
        startDive(game::Game::NO_BOOST, width, height);
        ticks(120);
    }

    // One dive frame: the clips step and the HUD updates once.
    void frame() {
        const int before = hud().updates;
        ticks(1);
        ASSERT_EQ(hud().updates, before + 1) << "the dive is not running";
    }

    // A find well away from the counter: the diver's point.
    platform::Point find() const {
        const auto* diver = game().player();
        return {double(diver->worldX()), double(diver->worldY())};
    }

    std::shared_ptr<platform::Sprite> picture(double w, double h) const {
        auto s = platform::make<platform::Sprite>();
        s->graphics().beginFill(0xFF6F59);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        return s;
    }
};

TEST_F(HUDCoinLabelTest, ThreeFindsInOneFrameShowTenFramesApartAndTheLastLandingShowsTheTotal) {
    settle();
    auto& h = hud();
    const std::int32_t shownBefore = h.displayCoinValue();
    // The finds' coins are credited before the labels are asked for; a reward adds 1000 more
    // that no label carries.
    Main::inventory->addCoins(100 + 20 + 3 + 1000);
    const std::int32_t total = Main::inventory->coinTotal();
    const auto p = find();
    h.triggerCollectAnim(p.x, p.y, 100);
    h.triggerCollectAnim(p.x + 5, p.y, 20);
    h.triggerCollectAnim(p.x + 10, p.y, 3);
    ASSERT_EQ(h.coinLabels().size(), 3u);
    EXPECT_EQ(h.coinLabels()[0]->state, HUDCoinAnimEntry::DRIFT_UP);
    EXPECT_EQ(h.coinLabels()[1]->state, HUDCoinAnimEntry::STAND_BY);
    EXPECT_EQ(h.coinLabels()[1]->standbyTimer, 10);
    EXPECT_EQ(h.coinLabels()[2]->standbyTimer, 20);
    EXPECT_EQ(h.displayCoinValue(), shownBefore);

    // Each label's clip sits at the bottom of the HUD layer, the waiting ones hidden.
    std::vector<std::shared_ptr<platform::MovieClip>> clips;
    for (const auto& e : h.coinLabels()) {
        clips.push_back(e->renderObj);
    }
    auto* layer = clips[0]->parent();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildIndex(clips[2].get()), 0);
    EXPECT_TRUE(clips[0]->visible());
    EXPECT_FALSE(clips[1]->visible());
    EXPECT_FALSE(clips[2]->visible());

    std::vector<int> shownAt(3, -1);
    shownAt[0] = 0;
    std::vector<std::int32_t> counts;
    for (int f = 1; f <= 400 && !h.coinLabels().empty(); ++f) {
        frame();
        for (std::size_t i = 1; i < 3; ++i) {
            if (shownAt[i] < 0 && clips[i]->visible()) {
                shownAt[i] = f;
            }
        }
        if (counts.empty() || counts.back() != h.displayCoinValue()) {
            counts.push_back(h.displayCoinValue());
        }
        ASSERT_LE(h.displayCoinValue(), total);
    }
    EXPECT_TRUE(h.coinLabels().empty());
    EXPECT_EQ(shownAt, (std::vector<int>{0, 10, 20}));
    EXPECT_EQ(counts, (std::vector<std::int32_t>{shownBefore, shownBefore + 100, shownBefore + 120,
                                                 total}));
    EXPECT_EQ(h.coinText(), Main::formatCoinCount(total));
    for (const auto& clip : clips) {
        EXPECT_EQ(clip->parent(), nullptr);
    }
}

TEST_F(HUDCoinLabelTest, ALabelThatWaitedFliesFromWhereItWasShownAtFullSizeAndLands) {
    settle();
    auto& h = hud();
    // Far from the counter and from the layer's origin, so that a distance measured from the
    // hidden clip's place would differ from one measured where the label is shown.
    const auto centre = find();
    const double fx = centre.x + 300;
    const double fy = centre.y + 200;
    Main::inventory->addCoins(70);
    h.triggerCollectAnim(static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy), 40);
    h.triggerCollectAnim(static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy), 30);
    ASSERT_EQ(h.coinLabels().size(), 2u);
    HUDCoinAnimEntry* waited = h.coinLabels()[1].get();
    auto clip = waited->renderObj;
    platform::Point shown;
    bool headed = false;
    for (int f = 0; f < 60 && !headed; ++f) {
        frame();
        if (waited->state == HUDCoinAnimEntry::DRIFT_UP && shown.x == 0 && shown.y == 0) {
            shown = {clip->x(), clip->y()};
            const double expected = std::hypot(h.coinCollectPosition().x - shown.x,
                                               h.coinCollectPosition().y - shown.y);
            EXPECT_DOUBLE_EQ(waited->initialDist, expected);
            EXPECT_DOUBLE_EQ(waited->prevDistance, 2 * expected);
        }
        if (waited->state == HUDCoinAnimEntry::HEAD_TO_HUD && waited->lifeTimer == 1) {
            headed = true;
        }
    }
    ASSERT_TRUE(headed);
    // Its first step toward the counter starts where it was shown, whole and opaque.
    EXPECT_NEAR(clip->x(), shown.x, 1e-9);
    EXPECT_NEAR(clip->y(), shown.y, 1e-9);
    EXPECT_NEAR(clip->alpha(), 1, 1e-9);
    EXPECT_NEAR(clip->scaleX(), 1, 1e-9);
    for (int f = 0; f < 200 && !h.coinLabels().empty(); ++f) {
        frame();
    }
    EXPECT_TRUE(h.coinLabels().empty());
    EXPECT_EQ(h.displayCoinValue(), Main::inventory->coinTotal());
}

// A coin reward shows the total while labels still fly: their landings must not count their
// coins a second time.
TEST_F(HUDCoinLabelTest, TheShownCountNeverRunsPastTheInventorysTotal) {
    settle();
    auto& h = hud();
    const auto p = find();
    Main::inventory->addCoins(50);
    h.triggerCollectAnim(p.x, p.y, 50);
    Main::inventory->addCoins(30);
    h.triggerCollectAnim(p.x, p.y, 30);
    Main::inventory->addCoins(500);
    h.refreshCoins();
    const std::int32_t total = Main::inventory->coinTotal();
    EXPECT_EQ(h.displayCoinValue(), total);
    for (int f = 0; f < 300 && !h.coinLabels().empty(); ++f) {
        frame();
        ASSERT_EQ(h.displayCoinValue(), total) << "frame " << f;
    }
    EXPECT_TRUE(h.coinLabels().empty());

    // A landing below the total still adds its coins.
    Main::inventory->addCoins(25);
    h.refreshCoins(10);
    EXPECT_EQ(h.displayCoinValue(), total + 10);
    h.refreshCoins(100);
    EXPECT_EQ(h.displayCoinValue(), total + 25);
    EXPECT_EQ(h.coinText(), Main::formatCoinCount(total + 25));
}

TEST_F(HUDCoinLabelTest, TwoNamesInOneFrameShowOneAfterTheOtherOnTheBanner) {
    settle();
    auto& h = hud();
    auto banner = h.collectableBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->currentFrame(), 1);
    EXPECT_FALSE(banner->isPlaying());
    const auto p = find();
    h.triggerCollectAnim(p.x, p.y, 10, std::string("Golden Compass"));
    h.triggerCollectAnim(p.x, p.y, 10, std::string("Old Boot"));
    // Neither no name nor an empty one reaches the banner.
    h.triggerCollectAnim(p.x, p.y, 10);
    h.triggerCollectAnim(p.x, p.y, 10, std::string());
    EXPECT_TRUE(h.isCollectNameShowing());
    EXPECT_EQ(h.collectableName(), "Golden Compass");
    EXPECT_EQ(h.collectNamesWaiting().size(), 1u);
    EXPECT_EQ(banner->currentFrame(), 2);

    int secondAt = -1;
    int idleAt = -1;
    for (int f = 1; f <= 200 && idleAt < 0; ++f) {
        frame();
        if (secondAt < 0 && h.collectableName() == "Old Boot") {
            secondAt = f;
            EXPECT_TRUE(h.isCollectNameShowing());
            EXPECT_TRUE(h.collectNamesWaiting().empty());
        }
        if (secondAt > 0 && !h.isCollectNameShowing()) {
            idleAt = f;
        }
    }
    // Frames 2 to 65 play each name.
    EXPECT_EQ(secondAt, 63);
    EXPECT_EQ(idleAt, 126);
    EXPECT_EQ(banner->currentFrame(), 1);
    EXPECT_FALSE(banner->isPlaying());
}

TEST_F(HUDCoinLabelTest, APopOffFallsOffTheBottomAndAFloatOffLeavesOverTheTop) {
    settle(1920, 1080);
    auto& h = hud();
    const auto p = find();
    auto popped = picture(40, 30);
    std::weak_ptr<platform::Sprite> poppedAlive = popped;
    h.triggerPopOffAnim(popped, p.x, p.y);
    EXPECT_DOUBLE_EQ(popped->scaleX(), 1 / Main::menuScaler);
    ASSERT_NE(popped->parent(), nullptr);
    EXPECT_EQ(popped->parent()->getChildIndex(popped.get()), 0);
    const double startY = popped->y();
    double highest = startY;
    double lastY = startY;
    popped.reset();
    for (int f = 0; f < 300 && !h.popOffs().empty(); ++f) {
        frame();
        if (!h.popOffs().empty()) {
            lastY = h.popOffs()[0]->renderObj->y();
            highest = std::min(highest, lastY);
        }
    }
    EXPECT_TRUE(h.popOffs().empty());
    EXPECT_LT(highest, startY) << "it is thrown up first";
    EXPECT_GT(lastY, h.popBottom() - 200) << "it fell to the bottom";
    EXPECT_TRUE(poppedAlive.expired()) << "the HUD lets the picture go";

    // From near the left edge: it drifts past that edge before it leaves over the top, and
    // only the top counts.
    const double left = HUDManager::screenLeft();
    const double worldX = game::Game::viewPort->x + 60;
    const double worldY = game::Game::viewPort->y + Main::screenHeight - 60;
    auto floated = picture(40, 30);
    std::weak_ptr<platform::Sprite> floatedAlive = floated;
    h.triggerFloatOffAnim(floated, worldX, worldY);
    const double height = floated->height();
    bool pastLeft = false;
    double lastFloatY = floated->y();
    for (int f = 0; f < 600 && !h.floatOffs().empty(); ++f) {
        frame();
        if (!h.floatOffs().empty()) {
            const auto& obj = h.floatOffs()[0]->renderObj;
            pastLeft = pastLeft || obj->x() + obj->width() < left;
            lastFloatY = obj->y();
            ASSERT_GE(obj->y(), -height);
        }
    }
    EXPECT_TRUE(h.floatOffs().empty());
    EXPECT_TRUE(pastLeft);
    EXPECT_LT(lastFloatY, 200);
    floated.reset();
    EXPECT_TRUE(floatedAlive.expired());
}

} // namespace
