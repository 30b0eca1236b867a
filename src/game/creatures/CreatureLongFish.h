// The two-tile swimmer of the dive, an anglerfish or a manta ray: it patrols its row, turns at
// walls, hunts once it sees the diver (if its record asks) or once harpooned, bites him from the
// column beyond its head and makes way for his step. Its hit shows as a loop of its own.
#pragma once

#include "game/creatures/Swimmer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
}

namespace game {

class CreatureLongFish : public Swimmer {
public:
    static constexpr std::int32_t ANIM_SWIM = 0;
    static constexpr std::int32_t ANIM_TURN = 1;
    static constexpr std::int32_t ANIM_ATTACK = 2;
    static constexpr std::int32_t ANIM_HIT = 3;
    static constexpr std::int32_t ANIM_IDLE = 4;
    static constexpr std::int32_t FRAME_DEAD = 36;

    static inline const std::string STATE_IDLE = "idle right";
    static inline const std::string SUBTYPE_ANGLERFISH = "Anglerfish";
    static inline const std::string SUBTYPE_MANTARAY = "MantaRay";

    explicit CreatureLongFish(const ActorParts& parts);

    std::optional<std::string> type() const override;
    std::vector<TileNode*> getAreaOccupied(TileNode* newOrigin = nullptr) override;
    void update() override;

    const std::string& subType() const { return subType_; }
    bool isAttackOnSight() const { return attackOnSight; }

    // The frame lists of a subtype's loops, by loop id; an unknown subtype gets the anglerfish's.
    static std::vector<std::vector<std::int32_t>> loopsOf(const std::string& subType);

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void showLook(const std::string& state) override;
    TileNode* wayOut() const override;
    void showDeadLook() override;

private:
    void onLoopComplete(platform::Event& event);
    TileNode* ahead() const;
    TileNode* behind() const;
    TileNode* stepAhead() const;
    std::shared_ptr<TurnManagerIntention> hunt();

    std::string subType_;
    bool attackOnSight = false;
    platform::ListenerScope listening;
};

} // namespace game
