// The water surface: one filled staircase a frame, ripples met in slice order, the splash.
#include "menu/main/WaveEffect.h"

#include "Main.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AudioManager.h"

#include <cmath>
#include <numbers>

namespace menu {

// Draws water in two parts that meet at splashPos: a moving surface redrawn by each update(), and
// a gradient body built once here. triggerDive() shows the diver clip and arms the splash; a later
// update() finds the clip's bottom edge past splashPos, sends ripples both ways and plays the
// sound. A clip must be given through diver() first, or triggerDive() does nothing. Waves and
// ripples advance per update() call, not by elapsed time, so the call rate sets their speed.
WaveEffect::WaveEffect(std::int32_t width, std::int32_t depth, std::int32_t splashPos,
                       std::uint32_t colour, double alpha)
    : width_(width), depth(depth), splashPos(splashPos), colour(colour), alpha_(alpha) {
    sliceWidth(DEFAULT_SLICE_WIDTH);
    waveHolder = platform::make<platform::Sprite>();
    addChild(waveHolder);
    belowSplash = platform::make<platform::Sprite>();
    platform::Matrix box;
    // The quarter turn runs the gradient downwards, from full alpha at the splash line to 0 at the
    // bottom.
    box.createGradientBox(width, depth - splashPos, std::numbers::pi / 2, 0, 0);
    belowSplash->graphics().beginGradientFill(platform::GradientType::Linear, {colour, colour},
                                              {alpha, 0}, {0, 255}, &box);
    belowSplash->graphics().drawRect(0, 0, width, depth - splashPos);
    belowSplash->graphics().endFill();
    belowSplash->setY(splashPos);
    addChild(belowSplash);
}

void WaveEffect::sliceWidth(std::int32_t value) {
    if (value <= 0) {
        // A slice of no width would divide by zero and draw nothing.
        platform::trace("WaveEffect: slice width must be above 0, not", value);
        return;
    }
    sliceWidth_ = value;
    // Rounds down: a width of 100 with slices of 8 gives 12 slices, covering 96.
    sliceCount_ = width_ / value;
}

void WaveEffect::diver(const std::shared_ptr<platform::MovieClip>& clip) {
    if (diver_ || !clip) {
        return;
    }
    diver_ = clip;
    diver_->setVisible(false);
    diver_->stop();
    // Placed just behind belowSplash, so the lower water covers the diver once the clip sinks past
    // splashPos.
    addChildAt(diver_, getChildIndex(belowSplash.get()));
}

void WaveEffect::triggerDive(const std::string& animLabel, std::int32_t globalX,
                             std::int32_t globalY) {
    if (!diver_) {
        return;
    }
    const platform::Point local = globalToLocal(platform::Point(globalX, globalY));
    diver_->setX(local.x);
    diver_->setY(local.y);
    diver_->setVisible(true);
    diver_->gotoAndPlay(animLabel);
    isSplashTriggered = false;
}

void WaveEffect::startRipple(std::int32_t sliceIdx, double displacement, std::int32_t velocity) {
    // A peak with half-size shoulders: a displacement of 8 at slice 10 also puts 4 on slices 9 and
    // 11.
    rippleList.push_back({sliceIdx - 1, displacement / 2, velocity, DEFAULT_RIPPLE_SPEED});
    rippleList.push_back({sliceIdx, displacement, velocity, DEFAULT_RIPPLE_SPEED});
    rippleList.push_back({sliceIdx + 1, displacement / 2, velocity, DEFAULT_RIPPLE_SPEED});
}

void WaveEffect::update() {
    auto& g = waveHolder->graphics();
    g.clear();
    const double w = sliceWidth_;
    double a = phase_;
    double h = amplitude_ * std::sin(a);
    double n = amplitude_ * std::sin(a + sliceDelta);
    double x = w;
    levels.assign(static_cast<std::size_t>(std::max(sliceCount_, 0)), 0);
    g.beginFill(colour, alpha_);
    g.moveTo(0, h);
    for (std::int32_t i = 0; i < sliceCount_; ++i) {
        levels[static_cast<std::size_t>(i)] = h;
        g.lineTo(x, h);
        g.lineTo(x, n);
        h = n;
        a += sliceDelta;
        n = amplitude_ * std::sin(a);
        x += w;
        // A ripple that steps up to a later slice is met again further along this same pass.
        for (std::size_t r = 0; r < rippleList.size();) {
            Ripple& ripple = rippleList[r];
            if (ripple.sliceIdx != i) {
                ++r;
                continue;
            }
            n += ripple.displacement;
            if (--ripple.countdown <= 0) {
                ripple.sliceIdx += ripple.velocity;
                ripple.countdown = DEFAULT_RIPPLE_SPEED;
                if (ripple.sliceIdx < 0 || ripple.sliceIdx > sliceCount_) {
                    // The next ripple slides into place r, so r must not advance.
                    rippleList.erase(rippleList.begin() + static_cast<std::ptrdiff_t>(r));
                    continue;
                }
            }
            ++r;
        }
    }
    // The fill ends at splashPos, where belowSplash takes over.
    g.lineTo(x, splashPos);
    g.lineTo(0, splashPos);
    g.endFill();
    phase_ += phaseSpeed;

    if (!isSplashTriggered && diver_ && diver_->visible()) {
        const platform::Rectangle box = diver_->getBounds(this);
        if (box.bottom() > splashPos) {
            // The bounds are in this sprite's coordinates: left 90 and width 40 give centre 110,
            // and slices of 8 put it on slice 13.
            const auto centre = static_cast<std::int32_t>(box.left() + box.width / 2);
            const auto slice = static_cast<std::int32_t>(centre / sliceWidth_);
            startRipple(slice, DEFAULT_RIPPLE_DISPLACEMENT, 1);
            startRipple(slice, DEFAULT_RIPPLE_DISPLACEMENT, -1);
            // The clip stays visible after the splash, so without this flag each later update with
            // it below the line would add six more ripples.
            isSplashTriggered = true;
            if (Main::audio != nullptr) {
                Main::audio->triggerGroup(SPLASH_GROUP);
            }
        }
    }
}

} // namespace menu
