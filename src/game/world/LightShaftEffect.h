// Beams of sunlight over the shallow part of a dive: two layers of four looping clips that drift
// against the camera's sideways movement, tilt with their place across the screen and the
// camera's depth, and fade out as the diver goes down.
#pragma once

#include "platform/display/Sprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class MovieClip;
}

namespace game {

class LightShaftEffect : public platform::Sprite {
public:
    static constexpr double MIN_ANGLE = -12;
    static constexpr double ANGLE_RANGE = -28;
    static constexpr double MAX_ANGLE = -40;
    static constexpr int BEAM_COUNT = 4;
    static constexpr double SHAFT_POS_Y = -20;
    static constexpr double FADE_START = 17;
    static constexpr double FADE_RANGE = 5;
    static constexpr double DEPTH_ANGLE_AMOUNT = 20;
    static constexpr double FRONT_ALPHA = 0.6;
    static constexpr double BACK_ALPHA = 0.5;
    static constexpr double FRONT_DRIFT = 1.5;
    static constexpr double BACK_DRIFT = 1.2;
    static const std::array<std::string, 3> SHAFT_ART;

    // Both layers from the camera (`Game::viewPort`) as it stands; fully transparent until the
    // first update.
    LightShaftEffect();

    // Moves, tilts and fades the beams; the diver's depth comes from the running dive.
    void update();
    void dispose() override;

    std::vector<std::shared_ptr<platform::MovieClip>> frontLayer;
    std::vector<std::shared_ptr<platform::MovieClip>> backLayer;
    std::int32_t prevViewX = 0;

private:
    void buildLayer(std::vector<std::shared_ptr<platform::MovieClip>>& layer, double alpha,
                    double spacing, double half, double scale);
    void moveLayer(std::vector<std::shared_ptr<platform::MovieClip>>& layer, double drift,
                   std::int32_t dx, double depthAngle);
    double displayedWidth(const platform::MovieClip& clip) const;
};

} // namespace game
