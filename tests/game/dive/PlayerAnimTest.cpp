// The diver's looks over the real diver clip: buff pairs, the hit tint and shake, the supply
// pose, the exit's pushes, refused animation states, the parts' looks, and the divers of the boat
// and the boost bell.
#include "game/turns/DiveWorld.h"
#include "main/HubWorld.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/trace/Trace.h"

#include <cmath>
#include <memory>

using namespace turnstest;
using game::Player;
using game::TileNode;

namespace {

// The diver with its animation states open to the test.
struct OpenPlayer : Player {
    using Player::Player;
    using Player::setAnimState;
};

// Writes each buff clip as symbol@frame in the order buffClips() returns them, so comparing one
// vector checks which clips are shown, their order and their phase at once.
std::vector<std::string> buffNames(const Player& diver) {
    std::vector<std::string> names;
    for (const auto& clip : diver.buffClips()) {
        names.push_back(clip->symbolName() + "@" + std::to_string(clip->currentFrame()));
    }
    return names;
}

// A null lookup gives "(none)", so an absent part shows up as a readable mismatch in the EXPECT_EQ
// instead of a null dereference.
std::string frameLabelOf(const platform::DisplayObjectContainer& holder, const std::string& part) {
    auto clip = holder.getChildByNameAs<platform::MovieClip>(part);
    return clip ? clip->currentLabel() : std::string("(none)");
}

} // namespace

TEST_F(DiveWorld, BuffPairsShowOnePairOfEachBuffOrTwoOfOneFifteenFramesApart) {
    Player& diver = player();
    // Each pair lists its front before its rear. With a single buff active, the second pair starts
    // on frame 15 while the first starts on frame 1.
    const std::vector<std::string> two_def = {"DefBuffFrontAsset@1", "DefBuffRearAsset@1",
                                              "DefBuffFrontAsset@15", "DefBuffRearAsset@15"};
    const std::vector<std::string> two_att = {"AttBuffFrontAsset@1", "AttBuffRearAsset@1",
                                              "AttBuffFrontAsset@15", "AttBuffRearAsset@15"};
    // With both buffs active each has one pair, both on frame 1, and the buff switched on last
    // leads: attack here, but defence further down, where it is the one activated second.
    const std::vector<std::string> both = {"AttBuffFrontAsset@1", "AttBuffRearAsset@1",
                                           "DefBuffFrontAsset@1", "DefBuffRearAsset@1"};
    diver.activateDefenceBuff();
    EXPECT_EQ(buffNames(diver), two_def);
    EXPECT_EQ(diver.defence(), 20);
    diver.activateAttackBuff();
    EXPECT_EQ(buffNames(diver), both);
    EXPECT_EQ(diver.damageClass(), diver.buffedDamageClass);
    EXPECT_EQ(diver.strength(), diver.buffedStrengthMod);
    // Dropping one of two buffs gives the survivor its second pair back, and defence falls from 20
    // to 10.
    diver.clearDefenceBuff();
    EXPECT_EQ(buffNames(diver), two_att);
    EXPECT_EQ(diver.defence(), 10);
    diver.activateDefenceBuff();
    EXPECT_EQ(buffNames(diver),
              (std::vector<std::string>{"DefBuffFrontAsset@1", "DefBuffRearAsset@1",
                                        "AttBuffFrontAsset@1", "AttBuffRearAsset@1"}));
    diver.clearAttackBuff();
    EXPECT_EQ(buffNames(diver), two_def);
    EXPECT_EQ(diver.baseAttack(), Player::BASE_ATTACK + diver.normalStrengthMod);

    // Fronts above every part, rears beneath them all, at the buff offset.
    const auto& clip = *diver.clip();
    // A copy of the list, not a reference: it keeps the clip pointers usable after
    // clearDefenceBuff() has emptied the diver's own list, which the last check relies on.
    const auto buffs = diver.buffClips();
    // The list runs front, rear, front, rear. The second pair encloses the first: its front takes
    // the top index and its rear index 0, leaving the first pair one step inside at either end.
    EXPECT_EQ(clip.getChildIndex(buffs[0].get()), clip.numChildren() - 2);
    EXPECT_EQ(clip.getChildIndex(buffs[2].get()), clip.numChildren() - 1);
    EXPECT_EQ(clip.getChildIndex(buffs[3].get()), 0);
    EXPECT_EQ(clip.getChildIndex(buffs[1].get()), 1);
    EXPECT_EQ(buffs[0]->x(), Player::BUFF_OFFSET_X);
    EXPECT_EQ(buffs[1]->y(), Player::BUFF_OFFSET_Y);
    // They loop with the clip's own frames.
    ticks(40);
    EXPECT_EQ(diver.buffClips().size(), 4u);
    diver.clearDefenceBuff();
    EXPECT_TRUE(diver.buffClips().empty());
    // An index of -1 means the clip is no longer a child, so clearing the buff took it off the
    // display as well as out of the list.
    EXPECT_EQ(clip.getChildIndex(buffs[0].get()), -1);
}

TEST_F(DiveWorld, AHitTintsTheDiverRedForTwelveFramesAndShakesItForTwentyOne) {
    Player& diver = player();
    auto red = [&diver] { return diver.clip()->colorTransform().redOffset; };
    diver.attacked(5, false);
    std::vector<double> tint;
    std::vector<std::int32_t> shake;
    // Runs two frames past the 21 of the shake, so the return to 0 is recorded too.
    for (int frame = 1; frame <= 23; ++frame) {
        ticks(1);
        tint.push_back(red());
        shake.push_back(diver.wobbleOffset());
        // Frame 5 has already been sampled here. If this hit restarted the effects, frame 6 would
        // read a tint of 200 and a shake of 12 instead of 150 and -12.
        if (frame == 5) {
            // Refused while the tint runs: nothing restarts.
            diver.attacked(9, false);
        }
    }
    // The tint loses 50 every three frames: frames 1 to 3 read 200, frames 4 to 6 read 150, and
    // frame 13 is the first at 0.
    const std::vector<double> expectedTint = {
        200, 200, 200, 150, 150, 150, 100, 100, 100, 50, 50, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const std::vector<std::int32_t> expectedShake = {12, 12, 12, -12, -12, -12, 9, 9, 9, -6, -6, -6,
                                                     6,  6,  6,  -3,  -3,  -3,  3, 3, 3, 0,  0};
    EXPECT_EQ(tint, expectedTint);
    EXPECT_EQ(shake, expectedShake);
    EXPECT_FALSE(diver.isHitAnim());
    EXPECT_FALSE(diver.isWobbleAnim());

    // A miss does nothing; a hit of 0 shakes without the tint.
    diver.attacked(0, true);
    EXPECT_FALSE(diver.isHitAnim());
    EXPECT_FALSE(diver.isWobbleAnim());
    diver.attacked(0, false);
    ticks(1);
    EXPECT_FALSE(diver.isHitAnim());
    EXPECT_EQ(red(), 0);
    EXPECT_EQ(diver.wobbleOffset(), 12);
    // Leaving, the diver takes no more hits.
    ticks(25);
    // The 25 frames just run outlast the 21 of the previous shake. Without them its wobble flag
    // would still be set and the last check would fail even though the new hit was refused.
    game().endDive();
    diver.attacked(5, false);
    EXPECT_FALSE(diver.isHitAnim());
    EXPECT_FALSE(diver.isWobbleAnim());
}

TEST_F(DiveWorld, TheSupplyPoseHoldsTheDiverUntilItIsResumed) {
    Player& diver = player();
    const std::string before = diver.animState();
    diver.holdSupply();
    EXPECT_EQ(diver.animLoop(), "dive_holding_aloft");
    EXPECT_TRUE(diver.paused());
    // Pausing and resuming the whole game must not lift the supply's own hold; only
    // resumeAnimState() does that.
    game().pause();
    game().resume();
    EXPECT_TRUE(diver.paused());
    diver.resumeAnimState();
    EXPECT_FALSE(diver.paused());
    EXPECT_FALSE(diver.isInterrupt());
    EXPECT_EQ(diver.animState(), before);
    // The attach point is where the clip's marker is on the screen.
    auto marker = diver.clip()->getChildByName("weapon_attach");
    ASSERT_NE(marker, nullptr);
    const platform::Point at = diver.getAttachPoint();
    const platform::Point expected = marker->localToGlobal({0, 0});
    EXPECT_EQ(at.x, expected.x);
    EXPECT_EQ(at.y, expected.y);
}

TEST_F(DiveWorld, ASupplyDuringAStrokeIsRefusedItsPoseAndTheStrokeRunsOn) {
    Player& diver = player();
    TileNode* below = diver.mapNode()->leaves[TileNode::SOUTH];
    below->hitPoints = 1000;
    diver.startMining(below);
    ticks(2);
    // Capturing starts after the stroke is under way, so the count of refusals below covers just
    // holdSupply() and resumeAnimState().
    platform::TraceCapture traces;
    diver.holdSupply();
    EXPECT_TRUE(traces.contains(Player::ANIM_LOCKED));
    EXPECT_EQ(diver.animState(), Player::ANIM_DRILL);
    // The lock refuses the pose but not the pause, so resumeAnimState() is still needed to let the
    // stroke continue.
    EXPECT_TRUE(diver.paused());
    diver.resumeAnimState();
    EXPECT_EQ(traces.count(Player::ANIM_LOCKED), 2u);
    EXPECT_FALSE(diver.paused());
    int completes = 0;
    // Declared after the counter and so destroyed before it; the listener holds a reference to
    // that counter.
    platform::ListenerScope scope;
    diver.addEventListener(
        Player::COMPLETE, [&completes](platform::Event&) { ++completes; }, scope);
    // The limit of 100 frames turns a stroke that never completes into a failed check rather than
    // a hang.
    for (int i = 0; i < 100 && completes == 0; ++i) {
        ticks(1);
    }
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(diver.isAnimLocked());
}

TEST_F(DiveWorld, TheExitPushesTheDiverUpTwiceEachTimeAskingForTheFadeOut) {
    Player& diver = player();
    int fades = 0;
    std::vector<double> pushes;
    platform::ListenerScope scope;
    diver.addEventListener(
        Player::FADE_OUT,
        [&](platform::Event&) {
            ++fades;
            // The velocity has to be read inside the listener, because drift decay changes it on
            // the following frames.
            pushes.push_back(diver.velocityY());
        },
        scope);
    game().endDive();
    EXPECT_EQ(diver.animLoop(), "dive_finish");
    EXPECT_EQ(fades, 0);
    // Also stops once the game module is gone, as the exit can end the dive. The checks after the
    // loop read recorded values only, not the diver.
    for (int i = 0; i < 120 && Main::gameModule != nullptr && fades < 2; ++i) {
        ticks(1);
    }
    ASSERT_EQ(fades, 2);
    // Each push takes the full swim speed off the upward drift, which decays between them.
    EXPECT_LE(pushes[0], -Player::PLAYER_MAX_SPEED * Main::bitmapScaler / 3.0);
    // Upward is negative. If the first push left -10, two decay steps of 0.95 would leave -9.025,
    // so a value below that can't come from decay alone and proves a second push.
    EXPECT_LT(pushes[1], pushes[0] * 0.95 * 0.95);
}

TEST_F(DiveWorld, RefusedAnimationStatesChangeNothing) {
    // A separate diver, since setAnimState is reachable only through OpenPlayer. The test owns it
    // and has to dispose of it at the end.
    auto diver = platform::make<OpenPlayer>(platform::assets().create("Diver_design"), "Pants");
    const std::string state = diver->animState();
    const std::string label = diver->animLoop();
    platform::TraceCapture traces;
    diver->setAnimState("flying");
    EXPECT_TRUE(traces.contains("Unknown anim state: flying"));
    diver->setAnimState(Player::ANIM_UNEQUIP);
    EXPECT_TRUE(traces.contains(Player::NOT_EQUIPPED));
    EXPECT_EQ(diver->animState(), state);
    EXPECT_EQ(diver->animLoop(), label);
    // Two swims the same way keep one loop running.
    diver->setAnimState(Player::ANIM_SWIM, "l");
    // Two steps move the loop off the frame it began on, so a restart by the second swim would
    // show as a different frame number.
    diver->clip()->advanceTimeline();
    diver->clip()->advanceTimeline();
    const int frame = diver->clip()->currentFrame();
    diver->setAnimState(Player::ANIM_SWIM, "l");
    EXPECT_EQ(diver->clip()->currentFrame(), frame);
    diver->dispose();
}

TEST_F(DiveWorld, EveryNewlyPlacedPartTakesTheSuitTheDrillAndTheWeaponLooks) {
    Player& diver = player();
    diver.suitName = "Pants";
    TileNode* below = diver.mapNode()->leaves[TileNode::SOUTH];
    below->hitPoints = 1000;
    diver.startMining(below);
    ticks(3);
    const auto& clip = *diver.clip();
    for (const char* part : {"Body", "Legs", "Arm_L", "Arm_R"}) {
        SCOPED_TRACE(part);
        EXPECT_EQ(frameLabelOf(clip, part), "Pants");
    }
    // The features sit one level deeper, inside the Face container, so the suit's look has to
    // reach nested parts as well.
    auto face = clip.getChildByNameAs<platform::DisplayObjectContainer>("Face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(frameLabelOf(*face, "Features"), "Pants");
    EXPECT_EQ(frameLabelOf(clip, "Drill"), diver.drillLevel);
    // The stroke's lock has to end before the attack further down can take its pose.
    for (int i = 0; i < 100 && diver.isAnimLocked(); ++i) {
        ticks(1);
    }
    // The held weapon: its look and the suit's arms.
    const TileNode* own = diver.mapNode();
    // A free-standing tile two widths to the right, not linked into the map. The party keeps a
    // plain pointer to it, so it must outlive the shots.
    TileNode right(-1, -1, 1, 0, 0, own->pos.x + 2 * Main::tileWidth, own->pos.y);
    auto target = std::make_shared<Party>("t", log);
    target->originTile = &right;
    // As it is placed, the held weapon's anchor lands on the clip's marker, on the screen.
    double gap = -1;
    platform::ListenerScope watch;
    // Every added part can raise this event, hence the filter by name. Measuring at the moment of
    // placing catches a weapon that would be put right only on a later frame.
    diver.clip()->addEventListener(
        platform::Event::ADDED,
        [&](platform::Event& event) {
            auto* part = event.targetAs<platform::DisplayObjectContainer>();
            if (part == nullptr || part->name() != "WeaponHold") {
                return;
            }
            const platform::Point anchor =
                part->getChildByName("CentreAnchor")->localToGlobal({0, 0});
            const platform::Point attach =
                diver.clip()->getChildByName("weapon_attach")->localToGlobal({0, 0});
            gap = std::hypot(anchor.x - attach.x, anchor.y - attach.y);
        },
        watch);
    diver.attack(target, &right);
    for (int i = 0; i < 100 && !clip.getChildByName("WeaponHold"); ++i) {
        ticks(1);
    }
    auto hold = clip.getChildByNameAs<platform::DisplayObjectContainer>("WeaponHold");
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(frameLabelOf(*hold, "Weapon"), diver.weaponLevel);
    EXPECT_EQ(frameLabelOf(*hold, "Arm_L"), "Pants");
    EXPECT_EQ(hold->rotation(), diver.weaponAngle());
    // A distance is never negative, so the starting value of -1 surviving to here would mean that
    // the listener never saw the weapon placed.
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, 0.5);
    for (int i = 0; i < 100 && diver.isAnimLocked(); ++i) {
        ticks(1);
    }
    EXPECT_FALSE(diver.isAnimLocked());
    // Knocked off its place, the held weapon is laid back on the marker by the next shot.
    hold->setX(hold->x() + 30);
    // The shift of 30 and -20 is about 36 units, far beyond the tolerance of 0.5. No frame runs
    // between the next attack and the measurement, so attack() itself must lay the weapon back.
    hold->setY(hold->y() - 20);
    diver.attack(target, &right);
    const platform::Point anchor = hold->getChildByName("CentreAnchor")->localToGlobal({0, 0});
    const platform::Point attach =
        diver.clip()->getChildByName("weapon_attach")->localToGlobal({0, 0});
    EXPECT_LT(std::hypot(anchor.x - attach.x, anchor.y - attach.y), 0.5);
    // Lets the shot finish while the target and its tile, both locals of this test, still exist.
    for (int i = 0; i < 100 && diver.isAnimLocked(); ++i) {
        ticks(1);
    }
}

// Puts a diver with no map tile on the hub's stage and records, in order, the boost events it
// sends out.
struct OutsideDive : hubtest::HubWorld {
    std::shared_ptr<Player> diver;
    std::vector<std::string> relayed;
    platform::ListenerScope scope;

    void SetUp() override {
        HubWorld::SetUp();
        start();
        diver = platform::make<Player>(platform::assets().create("Diver_design"), "Pants");
        // The listener copies the type, because the strings in this braced list are gone once the
        // loop ends.
        for (const std::string& type : {Player::BOOST_PUSH, Player::BOOST_JUMP_DONE}) {
            diver->addEventListener(
                type, [this, type](platform::Event&) { relayed.push_back(type); }, scope);
        }
        stage->addChild(diver);
    }
    // The diver leaves the stage and is disposed of before the base class tears down the world it
    // was shown in.
    void TearDown() override {
        stage->removeChild(diver.get());
        diver->dispose();
        HubWorld::TearDown();
    }
};

TEST_F(OutsideDive, TheBoatAndBellDiversShowTheirPosesAndRelayTheJump) {
    // Without a tile the idle pose is the treading loop.
    EXPECT_EQ(diver->animLoop(), "dive_treading_idle");
    diver->diveReady();
    ticks(5);
    EXPECT_EQ(diver->clip()->currentLabel(), "ship_idle");
    EXPECT_FALSE(diver->clip()->isPlaying());

    diver->boostJump();
    for (int i = 0; i < 60 && relayed.empty(); ++i) {
        ticks(1);
    }
    EXPECT_EQ(relayed, (std::vector<std::string>{Player::BOOST_PUSH}));

    // The wait below ends as soon as the list is non-empty, so leftovers from the jump would end
    // it before a single frame ran.
    relayed.clear();
    diver->boostFree();
    for (int i = 0; i < 60 && relayed.empty(); ++i) {
        ticks(1);
    }
    EXPECT_EQ(relayed, (std::vector<std::string>{Player::BOOST_JUMP_DONE}));
    // Three further frames show that the clip has stopped and that the end of the jump is not sent
    // again.
    ticks(3);
    EXPECT_FALSE(diver->clip()->isPlaying());
    EXPECT_EQ(relayed.size(), 1u);

    diver->boostBrace();
    EXPECT_EQ(diver->clip()->currentLabel(), "boost_brace");
    EXPECT_FALSE(diver->clip()->isPlaying());
    // Starts from moving so that the change to idle made by boostDescent() can be seen.
    diver->setBehaviourState(Player::STATE_MOVING);
    diver->boostDescent();
    EXPECT_EQ(diver->behaviourState(), Player::STATE_IDLE);
    EXPECT_EQ(diver->clip()->currentLabel(), "boost_idle");
    // The idle label must hold over several frames, not just on the one where it was set.
    ticks(5);
    EXPECT_EQ(diver->clip()->currentLabel(), "boost_idle");
    EXPECT_EQ(frameLabelOf(*diver->clip(), "Body"), "Pants");
}
