// A burst of twelve pieces of confetti in six flat colours that shoot up, flutter and fall. All
// confetti effects together keep at most 60 pieces alive. Menu screens own and advance it.
#pragma once

#include "vorn/bitmapparticle/ParticleManager.h"

#include <array>
#include <cstdint>
#include <vector>

namespace menu {

class MenuConfettiEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static constexpr std::int32_t CONFETTI_SIZE_X = 4;
    static constexpr std::int32_t CONFETTI_SIZE_Y = 3;
    static constexpr std::int32_t MAX_COUNT = 60;
    static constexpr std::int32_t SCALER = 4;
    static constexpr std::int32_t PIECES = 12;
    static constexpr std::int32_t LIFE = 70;
    static constexpr std::array<std::uint32_t, 6> COLOURS = {0x6168FF, 0x0CF5F2, 0x1ED922,
                                                             0xFF00F6, 0xE80000, 0xFFFF00};
    static inline std::int32_t count = 0;
    // The six pictures' slots; empty until the first confetti effect is built.
    static inline std::vector<std::int32_t> bitmapIds;

    // (x, y) in the target's coordinates.
    MenuConfettiEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0,
                       std::int32_t y = 0, std::int32_t cacheRandomCount = 0);

    void dispose() override;
    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y);

private:
    bool isTriggered = false;
};

} // namespace menu
