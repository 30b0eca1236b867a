// The pufferfish: swims back and forth along its row and, when the diver ends a turn next to it
// or it is hurt while small, puffs into a 3 x 3 ball whose blast breaks the rock around it and
// hurts everything there; it shrinks again after three turns.
#pragma once

#include "game/creatures/Creature.h"

#include <cstdint>
#include <string>

namespace game {

class CreaturePufferfish : public Creature {
public:
    static constexpr std::int32_t PUFF_DURATION = 3;
    static constexpr std::int32_t CANVAS = 93;
    static constexpr std::int32_t FRAME_DEAD = 4;
    // Big grid.
    static constexpr std::int32_t ANIM_PUFF = 0;
    static constexpr std::int32_t ANIM_DEFLATE = 1;
    static constexpr std::int32_t ANIM_PUFFED_IDLE = 2;
    // Small grid.
    static constexpr std::int32_t ANIM_SWIM = 0;
    static constexpr std::int32_t ANIM_TURN = 1;
    static constexpr std::int32_t ANIM_SMALL_IDLE = 2;

    static inline const std::string TYPE = "pufferfish";
    static inline const std::string BEHAVIOURSTATE_PUFF = "puff";
    static inline const std::string ANIMSTATE_IDLE = "idle";
    static inline const std::string ANIMSTATE_SWIM = "swim";
    static inline const std::string ANIMSTATE_TURN = "turn";
    static inline const std::string ANIMSTATE_PUFF = "puff";
    static inline const std::string ANIMSTATE_DEFLATE = "deflate";
    static inline const std::string PERK_TOUGHER_PUFFERS = "TougherPuffers";

    explicit CreaturePufferfish(const ActorParts& parts);

    void dispose() override;
    std::optional<std::string> type() const override { return TYPE; }
    std::vector<TileNode*> getAreaOccupied(TileNode* newOrigin = nullptr) override;
    platform::Rectangle tapBounds() const override;
    void update() override;
    void performIntention(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void postTurnUpdate() override;
    void spawned() override;
    bool isAgro() const override { return false; }

    std::int32_t puffRemaining = 0;
    bool isPuffed = false;

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void performOther(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void setBehaviourState(const std::string& state) override;
    bool turnsHostile() const override { return false; }
    void hitStarted() override { setBehaviourState(BEHAVIOURSTATE_PUFF); }
    void showDeadLook() override;
    platform::Point glideOwnPoint() const override;
    void onGlideSnap() override;

private:
    void setAnimState(const std::string& state);
    void onLoopComplete(platform::Event& event);
    void puff();

    platform::ListenerScope listening;
};

} // namespace game
