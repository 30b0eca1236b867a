// The crab: walks the top of the rock, falls when its floor opens, waits trapped on a ledge, and
// once it has seen the diver hunts him with a lunging pinch; the "Spikey" kind stings on touch.
#pragma once

#include "game/creatures/Creature.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Splits a crab between a turn side, which chooses and performs intentions, and a frame side,
// which glides, falls and plays loops. Both sides read dir and behaviourState, so a change made by
// one steers the other. The glide hooks set the crab on the floor of its tile, and the hit hooks
// let a lunge finish before damage is shown.
class CreatureCrab : public Creature {
public:
    // Added to worldY once a frame during a fall; the speed does not build up.
    static constexpr std::int32_t GRAVITY = 1;
    // Sideways shift for each step of the attack loop: still for three steps, furthest at 45 on
    // steps 5 and 6, and back to 0 at the end.
    static constexpr std::array<std::int32_t, 15> ATTACK_OFFSET_RIGHT = {
        0, 0, 0, 24, 36, 45, 45, 39, 33, 27, 21, 15, 9, 3, 0};
    // Lies outside the cells of the loops, so it is set directly as a frame.
    static constexpr std::int32_t FRAME_DEAD = 31;
    // Loop ids start at 1, and setAnimState uses a negative number for no match.
    static constexpr std::int32_t ANIM_STOOD = 1;
    static constexpr std::int32_t ANIM_WALK = 2;
    static constexpr std::int32_t ANIM_TURN = 3;
    static constexpr std::int32_t ANIM_ATTACK = 4;
    static constexpr std::int32_t ANIM_HIT = 5;
    static constexpr std::int32_t ANIM_IDLE = 6;

    static inline const std::string TYPE = "crab";
    static inline const std::string SUBTYPE_SPIKEY = "Spikey";
    static inline const std::string BEHAVIOURSTATE_TRAPPED = "trapped";
    static inline const std::string BEHAVIOURSTATE_FALLING = "falling";
    static inline const std::string ANIMSTATE_IDLE = "idle";
    static inline const std::string ANIMSTATE_STOOD = "stood";
    static inline const std::string ANIMSTATE_WALK = "walk";
    static inline const std::string ANIMSTATE_TURN = "turn";
    static inline const std::string ANIMSTATE_ATTACK = "attack";
    static inline const std::string ANIMSTATE_HIT = "hit";

    explicit CreatureCrab(const ActorParts& parts);

    void dispose() override;
    std::optional<std::string> type() const override { return TYPE; }
    std::vector<TileNode*> queryNextMove() override;
    platform::Rectangle collisionBounds() const override;
    void update() override;
    void performIntention(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void attacked() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;
    // Signed, negative to the left, and set back to 0 when the lunge ends.
    std::int32_t lungeOffset() const { return animOffsetX; }

    std::string subType;

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void performOther(const std::shared_ptr<TurnManagerIntention>& intention) override;
    bool answersLantern() const override { return false; }
    // The comparison is exact, including case; a missing subType is stored as empty and does not
    // sting.
    bool stings() const override { return subType == SUBTYPE_SPIKEY; }
    bool startHitLoop() override;
    void hitResolving(bool survives) override;
    void showDeadLook() override;
    platform::Point glideOwnPoint() const override;
    platform::Point glideTargetPoint(const TileNode& tile) const override;
    void placeOnTarget(const TileNode& tile) override;
    void onGlideSnap() override;
    void onMoveStarted(TileNode* tile) override;

private:
    // An open tile with rock under it that nobody claimed this turn.
    bool isWalkable(TileNode* tile) const;
    // Pass force to leave the attack or hit state, which otherwise refuse a change.
    void setAnimState(const std::string& state, bool force = false);
    void face(std::int32_t facing);
    void onLoopComplete(platform::Event& event);
    void fall();
    std::shared_ptr<TurnManagerIntention> hunt();

    // Holds the loop listener, whose callback keeps a bare this, so dispose resets it before the
    // base is taken down.
    platform::ListenerScope listening;
};

} // namespace game
