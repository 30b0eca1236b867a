// A mine's blast: an animated flash that spreads from its tile over two rings of tiles, 21 tiles
// in all (a five-by-five square without its corners).
#pragma once

#include "platform/geom/Point.h"
#include "vorn/bitmapparticle/ParticleManager.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Holds the blast's timing, cell sequence and tile offsets as constants, and the world point and
// tick count of the current blast as state. burst() must come first, and update() then has to run
// once a tick for the rings to appear on time. Particles draw from one sheet whose slot all
// instances share.
class MineExplodeEffect : public vorn::bitmapparticle::ParticleManager {
public:
    static inline const std::string ART = "Mine_Explode";
    // Both triggers count updates since burst(). They are smaller than the 28 ticks a tile lives,
    // so the centre is still playing when the outer ring arrives and the blast does not run empty
    // in between.
    static constexpr std::int32_t INNER_TRIGGER = 11;
    static constexpr std::int32_t OUTER_TRIGGER = 21;
    static constexpr std::int32_t SHEET_COLUMNS = 8;
    static constexpr std::int32_t SHEET_ROWS = 2;
    // Cells 0 to 4 are held for two ticks each and cells 5 to 10 for three: 5 * 2 + 6 * 3 = 28.
    // The length also sets each tile's lifetime, so a longer sequence makes the blast last longer.
    static constexpr std::array<std::int32_t, 28> ANIM_SEQUENCE = {
        0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10};
    // The rings in the order they appear, in whole tiles from the centre.
    static constexpr std::array<std::array<std::int32_t, 2>, 8> INNER_RING = {
        {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}};
    // Each pair is column, then row. On tiles 60 wide and 50 high, {2, -1} becomes an offset of
    // 120 and -50 pixels.
    static constexpr std::array<std::array<std::int32_t, 2>, 12> OUTER_RING = {{{-1, -2},
                                                                                {0, -2},
                                                                                {1, -2},
                                                                                {2, -1},
                                                                                {2, 0},
                                                                                {2, 1},
                                                                                {1, 2},
                                                                                {0, 2},
                                                                                {-1, 2},
                                                                                {-2, 1},
                                                                                {-2, 0},
                                                                                {-2, -1}}};
    // Stays -1 until the first constructor call loads the sheet; this class does not reset it.
    static inline std::int32_t explosionId = -1;

    // (x, y) is a world point.
    MineExplodeEffect(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y,
                      std::int32_t cacheRandomCount = 0, std::int32_t preCacheParticles = 0);

    // The flag keeps an effect that is built but not yet burst from counting as finished, since
    // its list is empty too.
    bool isFinished() const override { return isTriggered && activeList.empty(); }
    std::int32_t update() override;
    void burst(std::int32_t x, std::int32_t y);

    std::int32_t ticksSinceBurst() const { return ticks; }

private:
    void addTile(std::int32_t column, std::int32_t row);

    platform::Point worldPos;
    bool isTriggered = false;
    std::int32_t ticks = 0;
};

} // namespace game
