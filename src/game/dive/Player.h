// The diver: the player's party in the turn engine. It turns a tap into an intention, carries out
// one action a turn and reports its end with "complete", and keeps a path as pending work so that
// a tapped path becomes one turn a step. Between turns its picture glides: a follow point travels
// to the next tile and the feet ease after it. It also sinks in at the start of a dive and drifts
// off at the end.
#pragma once

#include "platform/display/Sprite.h"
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

    // --- outside a dive: the on-deck look and the boost leap ---------------------------
    // Stand-ins until "The diver's tools" replaces them: each plays its label of the same
    // name when the clip has one.
    static inline const std::string BOOST_PUSH = "Boost push";
    static inline const std::string BOOST_JUMP_DONE = "Boost jump done";
    void diveReady();
    void boostJump();
    void boostFree();
    // The still poses of the boost bell: braced for the plunge, then standing as it sinks.
    void boostBrace();
    void boostDescent();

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

    // The combat values, in their buffed form while the matching buff runs.
    static constexpr std::int32_t BASE_ATTACK = 2;
    std::int32_t defence() const { return isDefBuff ? 20 : 10; }
    std::int32_t baseAttack() const { return BASE_ATTACK + strength(); }
    std::int32_t strength() const { return isAttBuff ? buffedStrengthMod : normalStrengthMod; }
    const std::string& damageClass() const {
        return isAttBuff ? buffedDamageClass : normalDamageClass;
    }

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

    // --- stand-in until the diver's clip lands -------------------------------------------
    // The buff flags are the real ones; their clips come later.
    void activateAttackBuff() { isAttBuff = true; }
    void activateDefenceBuff() { isDefBuff = true; }
    void clearAttackBuff() { isAttBuff = false; }
    void clearDefenceBuff() { isDefBuff = false; }
    // The hit reaction, a dodge when `isMiss`: no clip yet.
    void attacked(std::int32_t damageDone, bool isMiss) {
        (void)damageDone;
        (void)isMiss;
    }
    // The supply held aloft: the diver stands still until `resumeAnimState`.
    void holdSupply() { pause(); }
    void resumeAnimState() { resume(); }
    // Where a delivered supply goes, in screen coordinates: half a tile above the feet.
    platform::Point getAttachPoint() const;

protected:
    // The drill stroke and the harpoon shot. Until the diver's tools exist a stroke ends the
    // path at once, and a shot asks the target for its answer and ends at once.
    virtual void startMining(TileNode* tile);
    virtual void attack(const std::weak_ptr<Actor>& target, TileNode* tile);
    // The looks of an animation state ("idle", "swim", "exit") in the current direction.
    void setAnimState(const std::string& state);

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

    std::shared_ptr<platform::DisplayObject> playerAsset;
    std::shared_ptr<platform::MovieClip> playerClip;
    void playLabelIfAny(const std::string& label);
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
    std::int32_t wobbleOffset = 0;
    bool isPaused = false;
    bool isClipPlaying = false;
    std::shared_ptr<TurnManagerIntention> currentIntention_;
    bool isMovingToFollowPoint = false;
};

} // namespace game
