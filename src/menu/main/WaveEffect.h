// The animated sea under the menus' boats: a sine staircase of thin slices over a band of water
// that fades out with depth, with ripples where the launch diver goes in.
#pragma once

#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace menu {

class WaveEffect : public platform::Sprite {
public:
    static constexpr std::int32_t DEFAULT_SLICE_WIDTH = 20;
    static constexpr double DEFAULT_SLICE_DELTA = 0.5;
    static constexpr double DEFAULT_PHASE_SPEED = 0.1;
    static constexpr double DEFAULT_AMPLITUDE = 5;
    static constexpr std::int32_t DEFAULT_RIPPLE_SPEED = 2;
    static constexpr double DEFAULT_RIPPLE_DISPLACEMENT = 8;
    static inline const std::string SPLASH_GROUP = "splash";

    struct Ripple {
        std::int32_t sliceIdx;
        double displacement; // positive lowers the surface
        std::int32_t velocity;
        std::int32_t countdown;
    };

    // y 0 is the calm water line; the solid band reaches down to `splashPos`, the gradient on
    // to `depth`.
    WaveEffect(std::int32_t width, std::int32_t depth, std::int32_t splashPos, std::uint32_t colour,
               double alpha);

    std::int32_t sliceWidth() const { return sliceWidth_; }
    void sliceWidth(std::int32_t value);
    std::int32_t sliceCount() const { return sliceCount_; }
    double amplitude() const { return amplitude_; }
    void amplitude(double value) { amplitude_ = value; }
    double phase() const { return phase_; }

    // Taken once: the clip is hidden, stopped and put under the gradient. Later writes are
    // ignored.
    void diver(const std::shared_ptr<platform::MovieClip>& clip);
    const std::shared_ptr<platform::MovieClip>& diver() const { return diver_; }

    // Puts the diver at the screen point, shows it, plays it from the label and arms one splash.
    void triggerDive(const std::string& animLabel, std::int32_t globalX, std::int32_t globalY);
    void startRipple(std::int32_t sliceIdx, double displacement, std::int32_t velocity);

    // Redraws the surface, moves the ripples on and checks for the splash.
    void update();

    const std::vector<Ripple>& ripples() const { return rippleList; }
    // The level each slice was drawn at by the last update (y, deeper is larger).
    const std::vector<double>& sliceLevels() const { return levels; }
    bool splashTriggered() const { return isSplashTriggered; }

    std::shared_ptr<platform::Sprite> waveHolder;
    std::shared_ptr<platform::Sprite> belowSplash;

private:
    std::int32_t width_;
    std::int32_t depth;
    std::int32_t splashPos;
    std::uint32_t colour;
    double alpha_;
    std::int32_t sliceWidth_ = 0;
    std::int32_t sliceCount_ = 0;
    double sliceDelta = DEFAULT_SLICE_DELTA;
    double phaseSpeed = DEFAULT_PHASE_SPEED;
    double phase_ = 0;
    double amplitude_ = DEFAULT_AMPLITUDE;
    std::shared_ptr<platform::MovieClip> diver_;
    bool isSplashTriggered = false;
    std::vector<Ripple> rippleList;
    std::vector<double> levels;
};

} // namespace menu
