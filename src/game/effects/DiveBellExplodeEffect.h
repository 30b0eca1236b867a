// The diving bell of a boosted start breaking into its halves and its ring, with six more parts
// for the turbo bell. Built for one use: it loads its own pictures and frees them when disposed.
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class DiveBellExplodeEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static constexpr std::int32_t LIFE = 600;

    // (x, y) is a world point.
    DiveBellExplodeEffect(platform::DisplayObjectContainer* target, std::int32_t x = 0,
                          std::int32_t y = 0, bool isTurbo = false);

    void dispose() override;
    bool isCachable() const override { return false; }
    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void trigger(std::int32_t x, std::int32_t y);

    bool turbo() const { return isTurbo; }
    // The slots this effect filled, in load order.
    const std::vector<std::int32_t>& loadedSlots() const { return loaded; }

    std::int32_t boostBellLeftId = -1;
    std::int32_t boostBellRightId = -1;
    std::int32_t boostBellRingId = -1;
    std::int32_t boostBellTurboLeftId = -1;
    std::int32_t boostBellTurboRightId = -1;
    std::int32_t boostBellTurboTailLeftId = -1;
    std::int32_t boostBellTurboTailRightId = -1;
    std::int32_t boostBellTurboFrLeftId = -1;
    std::int32_t boostBellTurboFrRightId = -1;

private:
    std::int32_t load(const std::string& art);
    void addPart(std::int32_t slot, const vorn::bitmapparticle::ParticleValues& values);

    platform::Point worldPos;
    bool isTurbo;
    bool isTriggered = false;
    std::vector<std::int32_t> loaded;
};

} // namespace game
