// The drilled tiles' shake on real tile nodes: the offsets shown, restrikes, several tiles at
// once and the order in which ended shakes hand their tiles back.
#include "game/effects/Wobbler.h"
#include "game/effects/WobbleInstance.h"
#include "game/world/TileNode.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <vector>

using game::TileNode;
using game::WobbleInstance;
using game::Wobbler;

namespace {

struct WobblerTest : ::testing::Test {
    TileNode a{1, 0, 0, 2, 25, 320, 448};
    TileNode b{1, 0, 0, 2, 25, 384, 448};
    Wobbler wobbler;

    // The x offset of `tile` after each of `n` updates, checking that y stays put and that
    // every update but the last reports a running shake.
    std::vector<double> offsets(const TileNode& tile, double homeX, int n) {
        std::vector<double> shown;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(wobbler.update()) << "update " << i + 1;
            EXPECT_EQ(tile.pos.y, 448) << "update " << i + 1;
            shown.push_back(tile.pos.x - homeX);
        }
        return shown;
    }
};

const std::vector<double> FRESH = {-6, -6, 6, 6, -2, -2, 2, 2, -1, 1, 0};

} // namespace

TEST_F(WobblerTest, AShakeShowsElevenOffsetsEndsAtItsTwelfthUpdateAndHandsItsTileBackOnce) {
    EXPECT_FALSE(wobbler.update()) << "nothing shaking";
    wobbler.wobble(&a);
    EXPECT_EQ(a.pos.x, 320) << "the shake moves nothing until its first update";
    EXPECT_EQ(offsets(a, 320, 11), FRESH);
    EXPECT_EQ(wobbler.getCompletedAnim(), nullptr) << "still shaking";
    EXPECT_TRUE(wobbler.update()) << "the update that ends the last shake still counts";
    EXPECT_EQ(a.pos.x, 320);
    EXPECT_EQ(a.pos.y, 448);
    EXPECT_EQ(wobbler.activeCount(), 0u);
    EXPECT_EQ(wobbler.getCompletedAnim(), &a);
    EXPECT_EQ(wobbler.getCompletedAnim(), nullptr);
    EXPECT_FALSE(wobbler.update());
}

TEST_F(WobblerTest, ARestrikeRestartsAtMinusSixWithoutASecondShakeAndEndsWhereTheFirstBegan) {
    wobbler.wobble(&a);
    EXPECT_EQ(offsets(a, 320, 5), (std::vector<double>{-6, -6, 6, 6, -2}));
    wobbler.wobble(&a);
    EXPECT_EQ(wobbler.activeCount(), 1u);
    EXPECT_EQ(a.pos.x, 318) << "the restart keeps the offset until the next update";
    EXPECT_EQ(offsets(a, 320, 11), FRESH);
    EXPECT_TRUE(wobbler.update());
    EXPECT_EQ(a.pos.x, 320);
    EXPECT_EQ(wobbler.getCompletedAnim(), &a);
    EXPECT_EQ(wobbler.getCompletedAnim(), nullptr) << "one shake, one hand-back";
}

TEST_F(WobblerTest, TilesShakeIndependentlyAndThoseEndedTogetherComeBackLatestFirst) {
    wobbler.wobble(&a);
    wobbler.update();
    wobbler.wobble(&b);
    wobbler.update();
    EXPECT_EQ(a.pos.x - 320, -6);
    EXPECT_EQ(b.pos.x - 384, -6);
    wobbler.update();
    EXPECT_EQ(a.pos.x - 320, 6);
    EXPECT_EQ(b.pos.x - 384, -6);

    // Restarting the first brings both to the same step; b began later.
    wobbler.wobble(&a);
    wobbler.wobble(&b);
    for (int i = 0; i < 12; ++i) {
        wobbler.update();
    }
    EXPECT_EQ(wobbler.activeCount(), 0u);
    EXPECT_EQ(wobbler.getCompletedAnim(), &b);
    EXPECT_EQ(wobbler.getCompletedAnim(), &a);
    EXPECT_EQ(a.pos.x, 320);
    EXPECT_EQ(b.pos.x, 384);
}

TEST_F(WobblerTest, AnInstanceStepsThroughItsSequenceAndNoTileIsRefusedWithATrace) {
    WobbleInstance shake(&a);
    EXPECT_EQ(shake.sequenceIdx, 0);
    EXPECT_EQ(shake.pos.x, 320);
    EXPECT_EQ(a.pos.x, 320) << "a new shake moves nothing";
    for (std::size_t i = 0; i < FRESH.size(); ++i) {
        EXPECT_TRUE(shake.advance()) << "step " << i + 1;
        EXPECT_EQ(shake.sequenceIdx, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(a.pos.x, 320 + FRESH[i]) << "step " << i + 1;
        EXPECT_EQ(a.pos.y, 448) << "step " << i + 1;
    }
    a.pos.y = 450; // moved under the shake: the end puts it back where it began
    EXPECT_FALSE(shake.advance());
    EXPECT_EQ(a.pos.x, 320);
    EXPECT_EQ(a.pos.y, 448);

    platform::TraceCapture traces;
    wobbler.wobble(nullptr);
    EXPECT_EQ(wobbler.activeCount(), 0u);
    EXPECT_TRUE(traces.contains("no tile"));
}
