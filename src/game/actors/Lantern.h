// A fixed lantern that the diver lights with a tap. Its light reaches every fightable actor, and
// the creatures near its light point take its damage; the record remembers it lit, so a lantern
// built again sends its light once more.
#pragma once

#include "game/actors/Actor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
class Event;
} // namespace platform

namespace vorn::utils {
class AnimBitmap;
}

namespace game {

struct ActorParts;

class Lantern : public Actor {
public:
    static constexpr std::int32_t ANIM_IDLE = 0;
    static constexpr std::int32_t ANIM_OPEN = 1;
    static constexpr std::int32_t ANIM_ACTIVE = 2;
    static constexpr std::int32_t CELL_WIDTH = 93;
    static constexpr std::int32_t CELL_HEIGHT = 124;
    static constexpr std::int32_t SHEET_COLUMNS = 4;
    static constexpr std::int32_t SHEET_ROWS = 2;
    static inline const std::string SOUND_ACTIVATE = "activate lantern";
    static inline const std::string LIT_TYPES = "Scenery,Updateable";
    static inline const std::string NO_LIGHT_POINT =
        "Lantern: no tile east then south of its tile, no light sent";

    // Lit at once when the record's "open" is "true".
    explicit Lantern(const ActorParts& parts);
    ~Lantern() override;

    void dispose() override;
    platform::Rectangle tapBounds() const override;
    void spawned() override;
    void update() override;
    void tapped() override;
    bool isTapResponse() const override { return !isOpen; }
    std::string getTapType() override { return TAP_TYPE_OPEN; }
    void damageResponse(std::int32_t, const std::string&) override {}
    void viewed() override;

    std::int32_t strength = 0;
    std::string damageClass;
    bool isOpen = false;

    const std::shared_ptr<vorn::utils::AnimBitmap>& sprite() const { return sprite_; }

private:
    Lantern(const ActorParts& parts, std::shared_ptr<vorn::utils::AnimBitmap> sprite);
    // Sends "lantern activated" with the light point to the fight list; with `report`, counts
    // the actors the light took to 0 toughness or below for the statistics.
    void broadcastLight(bool report);
    void onLoopComplete(const platform::Event& event);

    std::shared_ptr<vorn::utils::AnimBitmap> sprite_;
    platform::ListenerScope listening;
    bool isDisposed = false;
};

} // namespace game
