// The refinery core: a fixed explosive target three tiles square that takes no turns. A harpoon
// that brings it to nothing, or any area damage, fuses it; one wobble later it blasts the area
// around the tile under its centre, setting off mines and other cores in turn.
#pragma once

#include "game/creatures/Creature.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace game {

class RefineryCore : public Creature {
public:
    static inline const std::string SOUND_EXPLOSION = "boost explosion";
    static constexpr std::int32_t CELL_SIZE = 93;
    static constexpr std::int32_t ANIM_IDLE = 0;
    // Frames 0 to 5, each held three steps.
    static constexpr std::array<std::int32_t, 18> IDLE_FRAMES = {0, 0, 0, 1, 1, 1, 2, 2, 2,
                                                                 3, 3, 3, 4, 4, 4, 5, 5, 5};

    explicit RefineryCore(const ActorParts& parts);

    void update() override;
    void attacked() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;

    bool isExploded = false;

protected:
    bool answersLantern() const override { return false; }
    bool turnsHostile() const override { return false; }
    std::optional<std::string> firstSightStep() const override;

private:
    // The burst over the middle tile of the picture and its sound, one fuse before the blast.
    void showExplosion();
};

} // namespace game
