// The diver's drill in a real dive over the real diver clip: stroke turns on a block until its
// hit points are gone, the break when the last shake ends, and the stroke's direction.
#include "game/effects/Wobbler.h"
#include "game/turns/DiveWorld.h"
#include "platform/trace/Trace.h"
#include "utils/PlayerStats.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>
#include <memory>

using namespace turnstest;
using game::Player;
using game::TileNode;
using game::TurnManager;

namespace {

struct DrillWorld : DiveWorld {
    // The block under the diver, made solid with these points.
    TileNode* blockBelow(std::int32_t hitPoints, std::int32_t type = 2) {
        TileNode* block = player().mapNode()->leaves[TileNode::SOUTH];
        block->isSolid = true;
        block->id = 1;
        block->type = type;
        block->hitPoints = hitPoints;
        return block;
    }

    // A member of the group was started: playing, or written off as unreadable where the
    // machine has no decoder for it.
    static bool groupTriggered(const std::string& group, const platform::TraceCapture& traces) {
        const auto& members = Main::audio->groups().at(group);
        for (const auto& channel : Main::audio->activeChannels()) {
            if (channel->audioEntryRef &&
                std::count(members.begin(), members.end(), channel->audioEntryRef->id) > 0) {
                return true;
            }
        }
        for (const std::string& id : members) {
            if (traces.contains("unreadable: " + Main::audio->entry(id)->asset)) {
                return true;
            }
        }
        return false;
    }
};

} // namespace

TEST_F(DrillWorld, A25PointBlockTakesThreeStrokesAndBreaksTheFrameItsLastShakeEnds) {
    struct Case {
        std::int32_t type;
        const char* sound;
    };
    for (const Case c : {Case{2, "block break"}, Case{5, "rock break"}}) {
        SCOPED_TRACE(c.sound);
        game().setDrillStrength(10);
        TileNode* block = blockBelow(25, c.type);
        TileNode* start = player().mapNode();
        std::vector<std::int32_t> afterStroke;
        platform::ListenerScope scope;
        player().addEventListener(
            Player::COMPLETE,
            [&](platform::Event&) {
                if (player().behaviourState() == Player::STATE_MINING) {
                    afterStroke.push_back(block->hitPoints);
                }
            },
            scope);
        const int minedBefore = Main::playerStats->thisDive(utils::PlayerStats::BLOCKS_MINED);
        turns().reportUserAction(TurnManager::TAP_NONE, block);
        ASSERT_EQ(player().behaviourState(), Player::STATE_MINING);

        // Each stroke shakes the block; a shake that ends while points are left breaks
        // nothing, and the next stroke shakes the block again.
        int shakesStarted = 0;
        int shakesEnded = 0;
        bool wasShaking = false;
        int frames = 0;
        while (afterStroke.size() < 3 && frames++ < 600) {
            ticks(1);
            const bool shaking = game().tileWobbler()->activeCount() > 0;
            if (shaking && !wasShaking) {
                ++shakesStarted;
            } else if (!shaking && wasShaking) {
                ++shakesEnded;
                EXPECT_TRUE(block->isSolid);
            }
            wasShaking = shaking;
        }
        EXPECT_EQ(afterStroke, (std::vector<std::int32_t>{15, 5, -5}));
        EXPECT_EQ(shakesStarted, 3);
        EXPECT_EQ(shakesEnded, 2);
        // The fourth turn swims into the block, which is still solid while it shakes.
        EXPECT_EQ(player().behaviourState(), Player::STATE_MOVING);
        EXPECT_EQ(player().targetNode(), block);
        ASSERT_TRUE(block->isSolid);
        ASSERT_GT(game().tileWobbler()->activeCount(), 0u);
        platform::TraceCapture traces;
        while (game().tileWobbler()->activeCount() > 0 && frames++ < 600) {
            EXPECT_TRUE(block->isSolid);
            ticks(1);
        }
        EXPECT_FALSE(block->isSolid);
        EXPECT_TRUE(groupTriggered(c.sound, traces));
        EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::BLOCKS_MINED), minedBefore + 1);
        settle();
        EXPECT_EQ(player().mapNode(), block);
        EXPECT_NE(player().mapNode(), start);
        EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::BLOCKS_MINED), minedBefore + 1);
    }
}

TEST_F(DrillWorld, AStrokeTakesItsDirectionFromTheBlockAndIgnoresAShakeOfSixPixels) {
    struct Case {
        double dx, dy; // in tiles, plus pixels of shake in `shake`
        double shake;
        const char* dir;
    };
    const Case cases[] = {
        {1, 0, 0, "r"},   {1, 1, 0, "dr"},   {1, -1, 0, "ur"}, {-1, 0, 0, "l"},
        {-1, 1, 0, "dl"}, {-1, -1, 0, "ul"}, {0, 1, 0, "d"},   {0, -1, 0, "u"},
        {0, 0, 0, "d"},   {0, -1, 6, "u"},   {0, 1, -6, "d"},  {0, 1, 7, "dr"},
    };
    std::vector<std::unique_ptr<TileNode>> blocks;
    const TileNode* own = player().mapNode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        blocks.push_back(std::make_unique<TileNode>(-1, -1, 1, 1, 1000,
                                                    own->pos.x + c.dx * Main::tileWidth + c.shake,
                                                    own->pos.y + c.dy * Main::tileHeight));
        player().startMining(blocks.back().get());
        EXPECT_EQ(player().dir(), c.dir);
        EXPECT_TRUE(player().isAnimLocked());
        EXPECT_TRUE(player().isDrillOut());
        for (int i = 0; i < 200 && player().isAnimLocked(); ++i) {
            ticks(1);
        }
        ASSERT_FALSE(player().isAnimLocked());
        // Not drilled through: the block stays the one being drilled.
        EXPECT_EQ(player().miningTile(), blocks.back().get());
    }
    // The shakes of the stand-in blocks end before they go.
    ticks(40);
}

TEST_F(DrillWorld, TheStrokeGoesToTheStrokeSegmentOnceTheDrillIsInHand) {
    TileNode* block = blockBelow(1000);
    player().startMining(block);
    EXPECT_EQ(player().animLoop(), "dive_drill_d_in");
    std::vector<std::string> events;
    platform::ListenerScope scope;
    for (const char* type : {"drill contact", "drill done"}) {
        player().clip()->addEventListener(
            type, [&events, type](platform::Event&) { events.push_back(type); }, scope);
    }
    int completes = 0;
    player().addEventListener(
        Player::COMPLETE, [&completes](platform::Event&) { ++completes; }, scope);
    for (int i = 0; i < 200 && player().isAnimLocked(); ++i) {
        ticks(1);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"drill contact", "drill done"}));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(block->hitPoints, 1000 - game().drillStrength());
    // After the stroke the idle pose, the drill still in hand; the next stroke is the stroke
    // segment itself.
    EXPECT_EQ(player().animState(), Player::ANIM_IDLE);
    EXPECT_TRUE(player().isDrillOut());
    EXPECT_FALSE(player().clip()->isPlaying());
    player().mineBlockingTile();
    EXPECT_EQ(player().animLoop(), "dive_drill_d_loop");
    for (int i = 0; i < 200 && player().isAnimLocked(); ++i) {
        ticks(1);
    }
    EXPECT_EQ(completes, 2);

    // Dropped meanwhile: the stroke only completes.
    player().mineBlockingTile();
    player().setMiningTile(nullptr);
    for (int i = 0; i < 200 && player().isAnimLocked(); ++i) {
        ticks(1);
    }
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(player().miningTile(), nullptr);
}

TEST_F(DrillWorld, ASwimWithTheDrillInHandPutsItAwayFirstAndSwimsOnDrillHide) {
    TileNode* block = blockBelow(1000);
    const auto east = openEast(1);
    player().startMining(block);
    for (int i = 0; i < 200 && player().isAnimLocked(); ++i) {
        ticks(1);
    }
    ASSERT_TRUE(player().isDrillOut());
    turns().reportUserAction(TurnManager::TAP_NONE, east[0]);
    ASSERT_EQ(player().behaviourState(), Player::STATE_MOVING);
    EXPECT_EQ(player().animLoop(), "dive_drill_d_out");
    EXPECT_EQ(player().queuedActionType(), Player::SWIM_QUEUED);
    bool hidden = false;
    platform::ListenerScope scope;
    player().clip()->addEventListener(
        "drill hide", [&hidden](platform::Event&) { hidden = true; }, scope);
    for (int i = 0; i < 100 && !hidden; ++i) {
        ticks(1);
    }
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(player().isDrillOut());
    EXPECT_EQ(player().animState(), Player::ANIM_SWIM);
    EXPECT_EQ(player().animLoop(), "dive_swim_r_loop");
    // Kept as it was: the queued type stays after it has run.
    EXPECT_EQ(player().queuedActionType(), Player::SWIM_QUEUED);
    settle();
    EXPECT_EQ(player().mapNode(), east[0]);
}
