// The diver: the player's party in the turn engine. It turns a tap into an intention, carries out
// one action a turn and reports its end with "complete", and keeps a path as pending work so that
// a tapped path becomes one turn a step. Between turns its picture glides: a follow point travels
// to the next tile and the feet ease after it. It also sinks in at the start of a dive and drifts
// off at the end. It drills a block a stroke a turn and shoots the harpoon, and drives its clip
// through named animation states with the tools in hand; the boat's and the bell's divers use it
// for their poses.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class MovieClip;
} // namespace platform

namespace game {

class Actor;
class TileLayer;
class TileNode;
class TurnManagerIntention;
class Viewport;

class Player : public platform::Sprite {
public:
    static inline const std::string COMPLETE = "complete";
    static inline const std::string ENTER_LOCATION = "enter location";
    static inline const std::string DRILL_CONTACT = "drill contact";
    static inline const std::string FADE_OUT = "fade out";
    // The clip's own events.
    static inline const std::string DRILL_DONE = "drill done";
    static inline const std::string DRILL_HIDE = "drill hide";
    static inline const std::string WEAPON_HIDE = "weapon hide";
    static inline const std::string ATTACK_INIT = "attack init";
    static inline const std::string ATTACK_DONE = "attack done";
    static inline const std::string BIG_PUSH = "big push";

    static inline const std::string STATE_IDLE = "Player state idle";
    static inline const std::string STATE_MOVING = "Player state moving";
    static inline const std::string STATE_MINING = "Player state mining";
    static inline const std::string STATE_DIVING = "Player state diving";
    static inline const std::string STATE_SINKING = "Player state sinking";
    static inline const std::string STATE_EXIT = "Player state exit";

    static inline const std::string ANIM_IDLE = "idle";
    static inline const std::string ANIM_SWIM = "swim";
    static inline const std::string ANIM_EXIT = "exit";

    static inline const std::string NO_VALID_PATH = "No valid path found!";
    static inline const std::string INVALID_TILE = "Player seems to be in an invalid tile!";
    static inline const std::string UNHANDLED_ACTION = "Unhandled turn action for player:";
    static inline const std::string UNKNOWN_STATE = "Unknown behaviour state";
    static inline const std::string MOVE_SOUND_GROUP = "player move";

    // Speeds in units of bitmapScaler / 3 pixels a frame.
    static constexpr double PLAYER_MAX_SPEED = 10;
    static constexpr double DIVE_SPEED = 5;
    // The share of the gap to the follow point that the feet cover a frame.
    static constexpr double PATH_VELOCITY_FACTOR = 0.15;
    // The tilt in degrees at full sideways speed.
    static constexpr double MAX_ROLL = 30;
    static constexpr std::uint32_t MIN_BLINK_TIME = 55;
    static constexpr std::uint32_t BLINK_VARIATION = 10;

    Player(std::shared_ptr<platform::DisplayObject> playerAsset, std::string suitName,
           std::int32_t drillLevel = 1, std::int32_t drillStrength = 1,
           std::int32_t weaponLevel = 1, bool isDiving = false, Viewport* viewPortRef = nullptr,
           TileLayer* tileLayerRef = nullptr);

    // --- the turn engine's side ----------------------------------------------------------
    // Takes a handed-in intention as the current one ("path" becomes its first step); false
    // when refused.
    bool setUserIntention(const std::shared_ptr<TurnManagerIntention>& intention);
    // The current intention, marked as queried.
    std::shared_ptr<TurnManagerIntention> queryIntention();
    // Carries out this turn's action; every action ends with "complete".
    void performIntention(const std::shared_ptr<TurnManagerIntention>& intention);
    // The tile claimed for the coming turn.
    std::vector<TileNode*> queryNextMove() const;
    // A path held or a block being drilled.
    bool furtherActionsPending() const;
    // The path to `destination`: for display from the diver's tile, for following from the
    // step being swum; empty for none.
    std::vector<TileNode*> getPath(TileNode* destination, bool isDisplay = false);

    // --- placing and reading -------------------------------------------------------------
    // Places the feet at the world point and starts the descent.
    void setDivePos(const platform::Point& pos);
    std::int32_t worldX() const { return posX; }
    std::int32_t worldY() const { return posY; }
    TileNode* mapNode() const { return mapNode_; }
    // The block being drilled, or null.
    TileNode* miningTile() const { return blockingTile; }
    void setMiningTile(TileNode* tile) { blockingTile = tile; }
    // The clip's HitBox in the space of the diver's parent.
    platform::Rectangle collisionBounds() const;

    // One frame; true when the camera is to follow the diver.
    bool update();
    void pause();
    void resume();
    bool paused() const { return isPaused; }
    // The diver's exit at the end of the dive.
    void endDive();
    void dispose() override;

    // --- outside a dive: the boat, the boost leap and the boost bell --------------------
    static inline const std::string BOOST_PUSH = "Boost push";
    static inline const std::string BOOST_JUMP_DONE = "Boost jump done";
    void diveReady();
    void boostJump();
    void boostFree();
    void boostBrace();
    // Called when the bell starts down: the diver idles in its bell pose.
    void boostDescent();

    // --- fighting: read by the combat rules, driven by the dive --------------------------
    static constexpr std::int32_t BASE_ATTACK = 2;
    static constexpr std::int32_t NORMAL_DEFENCE = 10;
    static constexpr std::int32_t BUFFED_DEFENCE = 20;
    std::int32_t defence() const { return isDefBuff ? BUFFED_DEFENCE : NORMAL_DEFENCE; }
    std::int32_t baseAttack() const { return BASE_ATTACK + strength(); }
    std::int32_t strength() const { return isAttBuff ? buffedStrengthMod : normalStrengthMod; }
    const std::string& damageClass() const {
        return isAttBuff ? buffedDamageClass : normalDamageClass;
    }
    void activateDefenceBuff();
    void clearDefenceBuff();
    void activateAttackBuff();
    void clearAttackBuff();
    // The buff clips on the diver, in the order added.
    const std::vector<std::shared_ptr<platform::MovieClip>>& buffClips() const { return buffAnims; }
    // A hit on the diver (`isMiss` for a creature's miss): the red tint and the shake.
    void attacked(std::int32_t damageDone, bool isMiss);
    // An air boost was used; the diver shows nothing for it.
    void airBooster();
    // Holds a supply aloft until `resumeAnimState`.
    void holdSupply();
    // The screen point where the held weapon sits and a supply is delivered.
    platform::Point getAttachPoint() const;
    void interruptAnimState(const std::string& newState);
    void resumeAnimState();
    std::int32_t wobbleOffset() const { return wobbleOffset_; }
    bool isHitAnim() const { return isHitAnim_; }
    bool isWobbleAnim() const { return isWobbleAnim_; }

    // --- state, for the dive, the replay digest and tests --------------------------------
    const std::string& behaviourState() const { return behaviourState_; }
    // Refuses names outside the six states.
    void setBehaviourState(const std::string& state);
    const std::shared_ptr<TurnManagerIntention>& currentIntention() const {
        return currentIntention_;
    }
    const std::vector<TileNode*>& currPath() const { return currPath_; }
    std::int32_t pathStep() const { return pathStep_; }
    TileNode* targetNode() const { return targetNode_; }
    std::int32_t followPointX() const { return followPointX_; }
    std::int32_t followPointY() const { return followPointY_; }
    double velocityX() const { return velocityX_; }
    double velocityY() const { return velocityY_; }
    bool isAtRest() const { return !isMovingToFollowPoint; }
    const std::string& dir() const { return dir_; }
    const std::string& animState() const { return animState_; }
    const std::string& animLoop() const { return animLoop_; }
    std::uint32_t blinkTimer() const { return blinkTimer_; }
    double tilt() const;

    // --- the tools, for tests ------------------------------------------------------------
    bool isDrillOut() const { return isDrillOut_; }
    bool isWeaponOut() const { return isWeaponOut_; }
    bool isAnimLocked() const { return isAnimLocked_; }
    bool isInterrupt() const { return isInterrupt_; }
    std::int32_t weaponAngle() const { return weaponAngle_; }
    const std::string& queuedActionType() const { return queuedActionType_; }
    TileNode* queuedActionTile() const { return queuedActionTile_; }
    const std::vector<std::shared_ptr<platform::DisplayObject>>& beamSegments() const {
        return beamList;
    }
    const std::shared_ptr<platform::MovieClip>& clip() const { return playerClip; }

    bool isAttBuff = false;
    bool isDefBuff = false;
    std::string suitName;
    std::string drillLevel;
    std::int32_t drillStrength;
    std::string weaponLevel;
    std::string normalDamageClass;
    std::string buffedDamageClass;
    std::int32_t normalStrengthMod = 0;
    std::int32_t buffedStrengthMod = 0;
    bool isDiving;

    static inline const std::string ANIM_DRILL = "drill";
    static inline const std::string ANIM_SHOOT = "shoot";
    static inline const std::string ANIM_UNEQUIP = "unequip";
    static inline const std::string ANIM_SHIP = "ship";
    static inline const std::string ANIM_BOOST_JUMP = "boost jump";
    static inline const std::string ANIM_BOOST_FREE = "boost free";
    static inline const std::string ANIM_BOOST_BRACE = "boost brace";
    static inline const std::string ANIM_BOOST_IDLE = "boost idle";
    static inline const std::string ANIM_SUPPLY = "supply";

    static inline const std::string SWIM_QUEUED = "swim queued";
    static inline const std::string MINE_QUEUED = "mine queued";
    static inline const std::string ATTACK_QUEUED = "attack queued";

    static inline const std::string ANIM_LOCKED = "ANIM LOCKED";
    static inline const std::string UNKNOWN_ANIM_STATE = "Unknown anim state:";
    static inline const std::string NOT_EQUIPPED = "Not in an equipped state";

    static constexpr std::int32_t SHORT_BEAM_LENGTH = 64;
    static constexpr std::int32_t LONG_BEAM_LENGTH = 128;
    static constexpr double BUFF_OFFSET_X = -14;
    static constexpr double BUFF_OFFSET_Y = -1;
    // The buff pair shown second of the same kind starts this far into its loop.
    static constexpr int BUFF_SECOND_FRAME = 15;

    // --- the tools: the stroke and the shot, for the turn side and for tests -------------
    // Drills the block, one stroke a turn; "complete" comes with the stroke's end.
    void startMining(TileNode* tile);
    // One stroke on the block (nothing without one).
    void mineBlockingTile();
    // Shoots at the actor on the tile; "complete" comes with the shot's end.
    void attack(const std::weak_ptr<Actor>& target, TileNode* tile);

protected:
    // The looks of an animation state in the current or the given direction.
    void setAnimState(const std::string& state, const std::string& newDir = std::string());

private:
    void move(TileNode* tile);
    void moveFollowPoint();
    void movePlayerToFollowPoint();
    void fall();
    void trackTile();
    void reportAttackAnew();
    void dropPath();
    // "mine" on a solid step, else "move" to it.
    std::shared_ptr<TurnManagerIntention> stepIntention(TileNode* step) const;
    // The current step's intention, or "none" without a path.
    std::shared_ptr<TurnManagerIntention> nextStepIntention() const;
    void setIntentionNone();
    void complete();
    std::int32_t standingX(std::int32_t tileX) const;
    std::int32_t standingY(const TileNode* tile) const;
    void blink();

    // The tools and the clip's own events.
    void attackAnim(TileNode* tile);
    bool setWeaponAngle(std::int32_t angle);
    void triggerWeaponAnim();
    void swim(const std::string& direction);
    void putDrillAway();
    void putWeaponAway();
    void refreshSuit();
    void onPartAdded(platform::DisplayObject& part);
    void onDrillContact();
    void onDrillDone();
    void onDrillHide();
    void onWeaponHide();
    void onAttackInit();
    void onAttackDone();
    void onBigPush();
    void onBoostJumpDone();
    // The held weapon's parts, or null.
    std::shared_ptr<platform::MovieClip> weaponHold() const;
    std::shared_ptr<platform::MovieClip> heldWeapon() const;
    std::shared_ptr<platform::MovieClip> heldCharge() const;
    void showWeaponLook(platform::MovieClip& weapon);
    void addBuffPair(const std::string& front, const std::string& rear, bool second);
    void clearBuffAnims();
    // The buff clips for the buffs held, the defence's or the attack's first.
    void showBuffs(bool defenceFirst);
    void removeBeam();
    void advanceHitTint();
    void advanceShake();

    std::shared_ptr<platform::DisplayObject> playerAsset;
    std::shared_ptr<platform::MovieClip> playerClip;
    std::shared_ptr<platform::Sprite> assetHolder;
    Viewport* viewport;
    TileLayer* tileLayerRef;
    std::int32_t posX = 0;
    std::int32_t posY = 0;
    double velocityX_ = 0;
    double velocityY_ = 0;
    std::int32_t followPointX_ = 0;
    std::int32_t followPointY_ = 0;
    TileNode* targetNode_ = nullptr;
    // The step's x snapped to the grid (a shaking tile is displaced for a few frames).
    std::int32_t targetSnapX = 0;
    TileNode* mapNode_ = nullptr;
    std::string behaviourState_ = STATE_IDLE;
    std::string animState_;
    std::string animLoop_;
    std::string dir_ = "n";
    std::vector<TileNode*> currPath_;
    std::int32_t pathStep_ = 0;
    TileNode* blockingTile = nullptr;
    std::uint32_t blinkTimer_ = MIN_BLINK_TIME;
    bool isPaused = false;
    bool isClipPlaying = false;
    bool isDrillOut_ = false;
    bool isWeaponOut_ = false;
    bool isAnimLocked_ = false;
    std::int32_t weaponAngle_ = 0;
    // A shot asked for and not yet fired.
    bool isShotPending = false;
    std::vector<std::shared_ptr<platform::DisplayObject>> beamList;
    std::vector<std::shared_ptr<platform::MovieClip>> buffAnims;
    std::weak_ptr<Actor> attackActor;
    TileNode* attackTile = nullptr;
    std::string queuedActionType_;
    TileNode* queuedActionTile_ = nullptr;
    std::string queuedActionState;
    bool isInterrupt_ = false;
    std::string interruptedAnimState;
    bool isHitAnim_ = false;
    std::int32_t hitAnimProgress = 0;
    bool isWobbleAnim_ = false;
    std::int32_t wobbleProgress = 0;
    std::int32_t wobbleOffset_ = 0;
    platform::ColorTransform flashColour;
    platform::ListenerScope clipScope;
    std::shared_ptr<TurnManagerIntention> currentIntention_;
    bool isMovingToFollowPoint = false;
};

} // namespace game
