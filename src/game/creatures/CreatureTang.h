// The one-tile fish of the dive in four shoaling subtypes: it patrols its row, hunts and bites
// the diver or flees from him, makes way for the diver's step, and calls its shoal when harpooned.
// Under the "FishExplode" perk a dying tang blasts its surroundings like a mine.
#pragma once

#include "game/creatures/Swimmer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Event;
}

namespace game {

class CreatureTang : public Swimmer {
public:
    static constexpr std::int32_t ANIM_SWIM = 0;
    static constexpr std::int32_t ANIM_TURN = 1;
    static constexpr std::int32_t ANIM_ATTACK = 2;
    static constexpr std::int32_t ANIM_IDLE = 4;
    static constexpr std::int32_t FRAME_HIT = 29;
    static constexpr std::int32_t FRAME_DEAD = 39;
    // The fight list's recipient flag.
    static constexpr int RECIPIENT_FIGHTABLE = 32;

    static inline const std::string STATE_IDLE = "idle";
    static inline const std::string BEHAVIOURSTATE_FLEEING = "fleeing";
    static inline const std::string SHOAL_NONE = "None";
    static inline const std::string SHOAL_HUNT = "Hunt";
    static inline const std::string SHOAL_FLEE = "Flee";
    static inline const std::string PERK_SCARED_FISHES = "ScaredFishes";
    static inline const std::string PERK_FISH_EXPLODE = "FishExplode";
    static inline const std::string BLAST_RECORD = "Mine_Length2";
    static inline const std::string SOUND_EXPLOSION = "boost explosion";

    explicit CreatureTang(const ActorParts& parts);

    std::optional<std::string> type() const override;
    void update() override;
    void attacked() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;
    void worldEvent(Actor* sourceActor, const std::string& eventType,
                    const std::optional<std::string>& param = std::nullopt) override;

    const std::string& subType() const { return subType_; }
    const std::string& shoalBehaviour() const { return shoalBehaviour_; }
    bool isAttackOnSight() const { return attackOnSight; }
    bool isExploded = false;

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void showLook(const std::string& state) override;
    TileNode* wayOut() const override;
    platform::Point glideOwnPoint() const override;
    platform::Point glideTargetPoint(const TileNode& tile) const override;
    bool turnsHostile() const override { return false; }
    void hitResolving(bool survives) override;
    void showDeadLook() override;

private:
    void onLoopComplete(platform::Event& event);
    void explodeLook();
    void blast();
    std::shared_ptr<TurnManagerIntention> hunt();
    std::shared_ptr<TurnManagerIntention> flee();

    std::string subType_;
    std::string shoalBehaviour_;
    bool attackOnSight = false;
    platform::ListenerScope listening;
};

} // namespace game
