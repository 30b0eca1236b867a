// The mutoid: a bobbing mutant on one tile, drawn over the nine around it; it drifts until it
// sees the diver or is harpooned, then closes in a straight step at a time and slams when he is
// next to it, breaking the rock of its nine tiles and hurting everything there.
#pragma once

#include "game/creatures/Creature.h"

#include <cstdint>
#include <string>

namespace game {

class CreatureMutoid : public Creature {
public:
    static constexpr std::int32_t CANVAS = 93;
    static constexpr std::int32_t ANIM_FRAME_HIT = 81;
    static constexpr std::int32_t ANIM_FRAME_DEAD = 80;
    // The big cell the slam lands on.
    static constexpr std::int32_t SLAM_CELL = 2;
    static constexpr std::int32_t ANIM_ATTACK = 0;
    static constexpr std::int32_t ANIM_IDLE = 0;
    static constexpr std::int32_t ANIM_MOVE = 1;
    static constexpr std::int32_t ANIM_PRE_ATTACK = 2;
    static constexpr std::int32_t ANIM_POST_ATTACK = 3;

    static inline const std::string TYPE = "mutant";
    static inline const std::string ANIMSTATE_IDLE = "idle";
    static inline const std::string ANIMSTATE_HIT = "hit";
    static inline const std::string ANIMSTATE_PRE_ATTACK = "pre attack";
    static inline const std::string ANIMSTATE_ATTACK = "attack";
    static inline const std::string ANIMSTATE_POST_ATTACK = "post attack";
    static inline const std::string ANIMSTATE_MOVE = "move";

    explicit CreatureMutoid(const ActorParts& parts);

    void dispose() override;
    std::optional<std::string> type() const override { return TYPE; }
    std::string direction() const override { return DIR_NEUTRAL; }
    platform::Rectangle tapBounds() const override { return originTileTapBounds(); }
    void update() override;

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void performOther(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void hitStarted() override { setAnimState(ANIMSTATE_HIT); }
    void hitResolving(bool survives) override;
    void showDeadLook() override;
    platform::Point glideOwnPoint() const override;
    void onMoveStarted(TileNode* tile) override;
    void onArrival() override { setAnimState(ANIMSTATE_IDLE, true); }

private:
    void setAnimState(const std::string& state, bool force = false);
    void onLoopComplete(platform::Event& event);
    void slam();

    bool hasSlammed = false;
    platform::ListenerScope listening;
};

} // namespace game
