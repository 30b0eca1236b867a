// An emergency supply torpedo breaking into four pieces over the diver, drawn in its supply's
// colours ("Air", "Att" or "Def"). Built for one use, with pictures of its own.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class SupplyTorpedoExplodeEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string TYPE_AIR = "Air";
    static inline const std::string TYPE_ATT = "Att";
    static inline const std::string TYPE_DEF = "Def";
    static constexpr std::int32_t LIFE = 600;

    // (x, y) is a world point.
    SupplyTorpedoExplodeEffect(platform::DisplayObjectContainer* target, std::int32_t x,
                               std::int32_t y, std::string type);

    void dispose() override;
    bool isCachable() const override { return false; }
    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void trigger(std::int32_t x, std::int32_t y);

    const std::string& supplyType() const { return type; }
    const std::vector<std::int32_t>& loadedSlots() const { return loaded; }

    std::int32_t torpedoBoosterId = -1;
    std::int32_t torpedoBottomId = -1;
    std::int32_t torpedoHeadId = -1;
    std::int32_t torpedoTopId = -1;

private:
    platform::Point worldPos;
    std::string type;
    bool isTriggered = false;
    std::vector<std::int32_t> loaded;
};

} // namespace game
