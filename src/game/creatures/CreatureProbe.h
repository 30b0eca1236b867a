// The drifting probe the diver collects by a tap or a touch: it pays its coins, is counted by its
// type and floats away. It cannot be harpooned; any blast or lantern light throws it off for
// nothing. It shows one of three cells: moving left, resting, moving right.
#pragma once

#include "game/creatures/Creature.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class CreatureProbe : public Creature {
public:
    static constexpr std::int32_t ANIM_FRAME_LEFT = 0;
    static constexpr std::int32_t ANIM_FRAME_NEUTRAL = 1;
    static constexpr std::int32_t ANIM_FRAME_RIGHT = 2;
    static inline const std::string ANIM_NEUTRAL = "neutral";
    static inline const std::string ANIM_LEFT = "left";
    static inline const std::string ANIM_RIGHT = "right";
    static inline const std::string COLLECT_SOUND = "activate lantern";

    explicit CreatureProbe(const ActorParts& parts);

    std::optional<std::string> type() const override { return std::nullopt; }
    std::string direction() const override { return DIR_NEUTRAL; }
    std::vector<TileNode*> queryNextMove() override;
    void update() override;
    std::shared_ptr<TurnManagerIntention> queryIntention() override;
    void tapped() override;
    bool isTapResponse() const override { return !isRemove; }
    void attacked() override {}
    bool isAttackResponse() const override { return false; }
    void collided() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;
    platform::Rectangle collisionBounds() const override { return Actor::collisionBounds(); }
    void viewed() override {}

    const std::string& subType() const { return subType_; }

protected:
    void onMoveStarted(TileNode* tile) override;
    void onArrival() override;

private:
    void setAnimState(const std::string& state);
    void collected();

    std::string subType_;
};

} // namespace game
