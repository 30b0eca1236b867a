// A fixed mine: set off by the diver's harpoon, his touch or any area damage, it shakes for its
// fuse and then blasts the 21 tiles around its anchor tile, setting off the mines there.
#pragma once

#include "game/actors/Actor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vorn::utils {
class AnimBitmap;
class ScaledSheet;
} // namespace vorn::utils

namespace game {

struct ActorParts;

class Mine : public Actor {
public:
    static constexpr std::int32_t ANIM_IDLE = 0;
    static constexpr std::int32_t ANIMSTATE_IDLE = 0;
    static constexpr std::int32_t CELL_WIDTH = 31;
    static constexpr std::int32_t SHEET_COLUMNS = 8;
    static constexpr std::int32_t IDLE_FRAME_HOLD = 15;
    static inline const std::string SOUND_EXPLOSION = "boost explosion";

    // The sheet is the record's art at the art scale; strength and dice are the record's own.
    explicit Mine(const ActorParts& parts);
    ~Mine() override;

    void dispose() override;
    std::string direction() const override { return DIR_NEUTRAL; }
    platform::Rectangle tapBounds() const override;
    platform::Rectangle collisionBounds() const override;
    void spawned() override;
    void update() override;
    void attacked() override;
    void damageResponse(std::int32_t strength, const std::string& damageClass) override;
    bool isAttackResponse() const override { return !isRemove; }
    void collided() override;
    void viewed() override;

    std::int32_t strength = 0;
    std::string damageClass;
    bool isHitAnim = false;
    bool isPlayerHit = false;
    bool isExploded = false;

    const std::shared_ptr<vorn::utils::AnimBitmap>& sprite() const { return sprite_; }

private:
    Mine(const ActorParts& parts, std::shared_ptr<vorn::utils::AnimBitmap> sprite,
         std::shared_ptr<vorn::utils::ScaledSheet> sheet);
    TileNode* getAnchorTile() const;
    void setAnimState(std::int32_t state);
    // The effect, the sound, the flash and the shake; the first trigger only.
    void setOff();

    std::shared_ptr<vorn::utils::AnimBitmap> sprite_;
    std::shared_ptr<vorn::utils::ScaledSheet> sheet;
    std::int32_t pictureWidth = 0;
    bool isDisposed = false;
};

} // namespace game
