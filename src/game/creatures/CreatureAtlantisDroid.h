// The Atlantis droid: a bobbing one-tile machine that drifts until it notices the diver, then hunts
// him for good, firing its beam whenever it sees him and closing in at half its move cost when it
// does not.
#pragma once

#include "game/creatures/Creature.h"
#include "platform/events/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Sprite;
}

namespace game {

class CreatureAtlantisDroid : public Creature {
public:
    static inline const std::string TYPE = "droid";
    static inline const std::string ANIMSTATE_IDLE = "idle";
    static inline const std::string ANIMSTATE_HIT = "hit";
    static inline const std::string ANIMSTATE_ATTACK = "attack";
    static inline const std::string SOUND_BEAM = "harpoon 3";
    static inline const std::string ART_IMPACT = "Atlantis_Hit";
    static inline const std::string ART_LONG_BEAM = "Weapon3_Mid";
    static inline const std::string ART_SHORT_BEAM = "Weapon3_Short";

    static constexpr std::int32_t ANIM_IDLE = 0;
    static constexpr std::int32_t ANIM_ATTACK = 3;
    static constexpr std::array<std::int32_t, 12> IDLE_FRAMES = {0, 0, 0, 1, 1, 1,
                                                                 2, 2, 2, 3, 3, 3};
    static constexpr std::array<std::int32_t, 17> ATTACK_FRAMES = {4, 4, 5, 5, 6, 6,  7,  7, 8,
                                                                   8, 8, 9, 9, 9, 10, 10, 10};
    static constexpr std::int32_t ANIM_FRAME_HIT = 11;
    static constexpr std::int32_t ANIM_FRAME_DEAD = 12;
    static constexpr std::int32_t SHORT_BEAM_LENGTH = 64;
    static constexpr std::int32_t LONG_BEAM_LENGTH = 128;

    explicit CreatureAtlantisDroid(const ActorParts& parts);
    ~CreatureAtlantisDroid() override;

    void dispose() override;
    std::string direction() const override { return DIR_NEUTRAL; }
    std::optional<std::string> type() const override { return TYPE; }
    void update() override;
    void attacked() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;

    // The beam's container while the beam is up; it carries the impact clip on top.
    const std::shared_ptr<platform::Sprite>& beamHolder() const { return beamHolder_; }
    bool isBeamUp() const;

protected:
    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    void performOther(const std::shared_ptr<TurnManagerIntention>& intention) override;
    void onArrival() override;
    void hitResolving(bool survives) override;
    void showDeadLook() override;

private:
    void setAnimState(const std::string& state, bool force = false);
    void fireLaser();
    void takeBeamDown();
    void onLoopComplete(std::int32_t loopId);
    // The origin tile and its free straight neighbours, the nearest to the diver; a move only
    // to a strictly nearer neighbour.
    TileNode* approach();

    std::shared_ptr<platform::Sprite> beamHolder_;
    platform::ListenerScope listening;
};

} // namespace game
