// A ring of stars thrown upwards on a menu screen, the menu twin of the dive's loot stars. All
// menu star effects together keep at most 30 stars alive.
#pragma once

#include "game/effects/StarRing.h"

#include <cstdint>
#include <string>

namespace menu {

class MenuStarEffect : public game::StarRing {
public:
    static constexpr std::int32_t SCALER = 4;
    static inline std::int32_t count = 0;
    // Its own slot, apart from the dive's star picture.
    static inline std::int32_t starId = -1;

    // (x, y) in the target's coordinates.
    MenuStarEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0, std::int32_t y = 0,
                   std::int32_t cacheRandomCount = 0);

    void dispose() override;
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y, const std::string& type = TYPE_SMALL);
};

} // namespace menu
