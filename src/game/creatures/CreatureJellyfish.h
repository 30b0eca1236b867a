// What both jellyfish share: the idle loop from a random step, the drifting turn that arms the
// sting, the sting itself and the frame update; they never look for the diver or turn hostile.
#pragma once

#include "game/creatures/Creature.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

class CreatureJellyfish : public Creature {
public:
    static constexpr std::int32_t ANIM_IDLE = 0;
    // The twelve cells, each held for three frames.
    static const std::array<std::int32_t, 36> IDLE_FRAMES;
    static inline const std::string TYPE = "jellyfish";

    std::optional<std::string> type() const override { return TYPE; }
    void update() override;

protected:
    CreatureJellyfish(const ActorParts& parts, std::int32_t cellHeight, SpawnRule spawnRule);

    std::shared_ptr<TurnManagerIntention> chooseIntention() override;
    bool turnsHostile() const override { return false; }
    bool stings() const override { return true; }
};

} // namespace game
