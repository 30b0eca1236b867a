// What every creature of the dive shares: the sprite sheet and its mirroring, the snap to an anchor
// tile, bobbing, the glide towards a target tile, action points and the turn, the harpoon and
// area-damage answers with their hit reaction and death, lantern light, first sight, stings and
// drift. Each creature class gives its numbers and overrides only where it departs.
#pragma once

#include "game/actors/Actor.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "utils/TutorialManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObject;
class Sprite;
} // namespace platform
namespace vorn::utils {
class AnimBitmap;
class AnimBitmapDual;
class ScaledSheet;
} // namespace vorn::utils

namespace game {

struct ActorParts;

// The eleven properties every creature record carries, in the record's text forms converted.
struct CreatureStats {
    std::string lootType;
    std::int32_t coinValue = 0;
    std::int32_t defence = 0;
    std::int32_t baseAttack = 0;
    std::int32_t strength = 0;
    std::string damageClass;
    std::int32_t moveCost = 0;
    std::int32_t attackCost = 0;
    std::int32_t viewAngle = 0;
    std::int32_t viewCone = 0;
    std::int32_t viewRange = 0;

    static CreatureStats fromParts(const ActorParts& parts);
};

class Creature : public Actor {
public:
    static constexpr std::array<std::int32_t, 16> BOB_LOOP_OFFSETS = {
        0, 3, 3, 6, 6, 6, 3, 3, 0, -3, -3, -6, -6, -6, -3, -3};
    static constexpr std::int32_t BOB_STEP_LENGTH = 5;
    static constexpr std::int32_t BOB_CYCLE = BOB_STEP_LENGTH * 16;
    static constexpr double VELOCITY_FACTOR = 0.15;
    static constexpr double MAX_SPEED = 10;
    // The lantern's reach, in tile widths from the creature's top-left corner.
    static constexpr double LANTERN_REACH = 16;

    static inline const std::string BEHAVIOURSTATE_IDLE = "idle";
    static inline const std::string BEHAVIOURSTATE_PATROLLING = "patrolling";
    static inline const std::string BEHAVIOURSTATE_HUNTING = "hunting";
    static inline const std::string PERK_NO_STINGS = "NoStings";

    // How the creature stands on its tile after the spawn snap.
    enum class SpawnRule { Corner, Centre, TopTile, Floor, None };
    // How a hit shows: the actor's wobble, or a hit loop of the class's own that cannot be cut.
    enum class HitReaction { Wobble, HitLoop, None };
    // The neighbours a drift may go to, in the order they are offered.
    enum class Drift { N, NE, NW, E, S, SE, SW, W };

    // The sheet's layout and the body the picture stands for.
    struct Art {
        std::int32_t cellWidth = 31;
        std::int32_t cellHeight = 31;
        std::int32_t columns = 1;
        std::int32_t rows = 1;
        // The picture sits in a plain container that can mirror it, facing `drawnFacing`.
        bool container = false;
        std::int32_t drawnFacing = 0;
    };
    // The small grid of a picture cut on two: the `Art` grid is the big one, drawn at the origin;
    // this one is drawn at its offset (unscaled pixels).
    struct SecondGrid {
        std::int32_t cellWidth = 31;
        std::int32_t cellHeight = 31;
        std::int32_t columns = 1;
        std::int32_t rows = 1;
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    Creature(const ActorParts& parts, const Art& art, SpawnRule spawnRule, HitReaction hitReaction);
    // A two-grid picture (`dualSprite`).
    Creature(const ActorParts& parts, const Art& art, const SecondGrid& second, SpawnRule spawnRule,
             HitReaction hitReaction);
    ~Creature() override;

    void dispose() override;
    std::shared_ptr<TurnManagerIntention> queryIntention() override;
    void performIntention(const std::shared_ptr<TurnManagerIntention>& intention) override;
    std::string direction() const override;
    bool isAgro() const override { return behaviourState == BEHAVIOURSTATE_HUNTING; }
    std::vector<TileNode*> queryNextMove() override;
    void spawned() override;
    void attacked() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;
    bool isAttackResponse() const override { return !isRemove; }
    void collided() override;
    void viewed() override;
    void worldEvent(Actor* sourceActor, const std::string& eventType,
                    const std::optional<std::string>& param = std::nullopt) override;

    // A strike on an area: its rock broken, the world refreshed once if any broke, then every
    // other actor standing in it hurt (the new nuggets among them). How the diver is hurt is the
    // striker's own.
    static void strikeArea(Actor* striker, const std::vector<TileNode*>& tiles,
                           std::int32_t strength, const std::string& damageClass);

    const CreatureStats& stats() const { return stats_; }
    // The one-grid picture; a two-grid class has `dualSprite` instead.
    vorn::utils::AnimBitmap& sprite() const { return *sprite_; }
    vorn::utils::AnimBitmapDual& dualSprite() const { return *dual_; }
    std::int32_t pictureWidth() const { return pictureWidth_; }
    std::int32_t pictureHeight() const { return pictureHeight_; }
    std::int32_t drawOffsetY() const { return animOffsetY; }
    // Shows the picture mirrored about its own width (or not) and keeps `flipHoriz` with it, so
    // that the record written at sleep brings the creature back facing the same way.
    void showMirrored(platform::DisplayObject& picture, bool mirrored);

    std::int32_t actionPoints = 0;
    std::string behaviourState = BEHAVIOURSTATE_IDLE;
    std::string animState;
    // -1 left, 1 right, 0 none.
    std::int32_t dir = 0;
    TileNode* targetNode = nullptr;
    bool isMovingToTarget = false;
    bool isReachedNodeYet = false;
    bool isHitAnim = false;
    bool isPlayerHit = false;
    std::int32_t bobStep = 0;
    bool isStingReady = false;

protected:
    // --- the frame's steps, which each class runs in its own order ----------------------------
    // True when the creature went to sleep; it has answered any waiting turn.
    bool sleepTest();
    void advanceSprite();
    void bob();
    // True when the glide snapped onto its target in this frame: the rest of the update is off.
    bool glide();
    // The wobble classes' end of the hit reaction, once the wobble is over.
    void hitEnd();

    // --- turn pieces -----------------------------------------------------------------------
    // Counts the point; false while a hit reaction runs (the answer is then "none").
    bool beginQuery();
    // The class's choice once past the hit test; the base stays.
    virtual std::shared_ptr<TurnManagerIntention> chooseIntention();
    // The intention of this creature; a move carries its tile.
    std::shared_ptr<TurnManagerIntention> intention(const std::string& type,
                                                    TileNode* tile = nullptr);
    void startMove(TileNode* tile);
    // Intentions other than "none" and "move"; the base answers at once.
    virtual void performOther(const std::shared_ptr<TurnManagerIntention>& intention);

    // --- sight and area strikes ------------------------------------------------------------------
    // The sight test with the creature's own view; a creature that sees the diver hunts.
    bool lookForDiver();
    // Records the state; a class that shows its states overrides it.
    virtual void setBehaviourState(const std::string& state) { behaviourState = state; }

    // --- drift ---------------------------------------------------------------------------------
    // The tiles, besides the candidate, that must be free for that drift.
    virtual std::vector<TileNode*> driftNeeds(Drift drift) const;
    std::vector<TileNode*> driftCandidates() const;
    // Picks a candidate once the points allow it; none (points kept) when nothing is free.
    TileNode* drift();
    static TileNode* neighbour(TileNode* from, int direction);
    // The tile and the eight around it that exist: the centre; north, then its east and west;
    // east; south, then its east and west; west. Diagonals are reached only through north and
    // south.
    static std::vector<TileNode*> blockAround(TileNode* centre);
    // The square of the origin tile on the stage, for a creature drawn wider than its body.
    platform::Rectangle originTileTapBounds() const;

    // --- glide and spawn points, per class -------------------------------------------------------
    virtual platform::Point glideOwnPoint() const;
    virtual platform::Point glideTargetPoint(const TileNode& tile) const;
    // Put the creature exactly on the target after the glide.
    virtual void placeOnTarget(const TileNode& tile);
    // The move animation ends (snap) or arrival is reported (origin tile reached).
    virtual void onGlideSnap() {}
    virtual void onArrival() {}
    virtual void onMoveStarted(TileNode* tile) { (void)tile; }

    // --- hits ----------------------------------------------------------------------------------
    virtual bool turnsHostile() const { return true; }
    virtual bool answersLantern() const { return true; }
    virtual bool stings() const { return false; }
    virtual std::optional<std::string> firstSightStep() const {
        return utils::TutorialManager::FIRST_CREATURE;
    }
    // A hit-loop class starts its hit loop here; false when a running loop cannot be cut, and
    // the loop then starts when `blockingLoopEnded` is called.
    virtual bool startHitLoop() { return true; }
    // Once a hit reaction has started (after the wobble or the hit loop began).
    virtual void hitStarted() {}
    // Called by a hit-loop class when the loop that kept its hit loop back has ended.
    void blockingLoopEnded();
    // Called by a hit-loop class at the end of its hit loop.
    void hitLoopEnded();
    // Before the death test: the hit-loop classes show their idle look here.
    virtual void hitResolving(bool survives) { (void)survives; }
    virtual void showDeadLook() {}
    // A defeated creature's extras, once it is marked for removal and before it answers.
    virtual void defeated() {}
    void resolveHit();
    // The harpoon's roll against the creature's defence (none without the combat rules).
    struct Shot {
        std::int32_t damage = 0;
        bool miss = false;
    };
    Shot takeShot();
    // Another's strike through the combat rules.
    void takeDamage(std::int32_t strength, const std::string& damageClass);
    // The render object as it looks now, as a new picture of its size.
    std::shared_ptr<platform::DisplayObject> snapshot() const;

    TileNode* anchorTile(double anchorX, double anchorY) const;

    CreatureStats stats_;
    SpawnRule spawnRule;
    HitReaction hitReaction;
    bool isHitLoopPending = false;

private:
    struct Body {
        std::shared_ptr<vorn::utils::AnimBitmap> sprite;
        std::shared_ptr<vorn::utils::AnimBitmapDual> dual;
        std::shared_ptr<platform::DisplayObject> picture;
        std::shared_ptr<platform::DisplayObject> render;
        std::shared_ptr<vorn::utils::ScaledSheet> sheet;
    };
    static Body makeBody(const ActorParts& parts, const Art& art, const SecondGrid* second);
    Creature(const ActorParts& parts, const Art& art, SpawnRule spawnRule, HitReaction hitReaction,
             Body body);
    void startHitReaction(bool byPlayer);

    std::shared_ptr<vorn::utils::AnimBitmap> sprite_;
    std::shared_ptr<vorn::utils::AnimBitmapDual> dual_;
    std::shared_ptr<vorn::utils::ScaledSheet> sheet;
    std::shared_ptr<platform::Sprite> holder;
    std::int32_t pictureWidth_ = 0;
    std::int32_t pictureHeight_ = 0;
    bool isDisposed = false;
};

} // namespace game
