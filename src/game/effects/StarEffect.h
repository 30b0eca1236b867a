// A ring of stars thrown upwards when loot is collected, at a world point (it keeps to it as the
// camera moves): 18 for "large", 8 otherwise. All star effects together keep at most 30 stars
// alive.
#pragma once

#include "game/effects/StarRing.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <string>

namespace game {

class StarEffect : public StarRing {
public:
    static inline std::int32_t count = 0;
    static inline std::int32_t starId = -1;

    // (x, y) is a world point.
    StarEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0, std::int32_t y = 0,
               std::int32_t cacheRandomCount = 0);

    void dispose() override;
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y, const std::string& type = TYPE_SMALL);

private:
    platform::Point worldPos;
};

} // namespace game
