// Light shafts: cosmetic draws pick each beam's art, size, place and first frame.
#include "game/world/LightShaftEffect.h"

#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace game {

// Builds two layers of clips once, then shifts them on each update by how far the camera moved
// sideways since the last one. The constructor spaces the beams by the view's width and stores the
// camera's x in prevViewX; update turns the change of that value into a drift, and moveLayer
// applies it with a larger factor to the front layer. A clip that leaves one side re-enters at the
// other, so no clip is created after construction.
const std::array<std::string, 3> LightShaftEffect::SHAFT_ART = {"LightShaft1", "LightShaft2",
                                                                "LightShaft3"};

LightShaftEffect::LightShaftEffect() {
    setMouseEnabled(false);
    setMouseChildren(false);
    setAlpha(0);
    const Viewport* view = Game::viewPort;
    const double width = view ? view->width : Main::screenWidth;
    const double spacing = static_cast<std::int32_t>(width / BEAM_COUNT);
    const double half = static_cast<std::int32_t>(spacing / 2);
    const double s = Main::bitmapScaler / 3.0;
    buildLayer(frontLayer, FRONT_ALPHA, spacing, half, s);
    buildLayer(backLayer, BACK_ALPHA, spacing, half, s);
    prevViewX = view ? static_cast<std::int32_t>(view->x) : 0;
}

void LightShaftEffect::buildLayer(std::vector<std::shared_ptr<platform::MovieClip>>& layer,
                                  double alpha, double spacing, double half, double s) {
    auto& draw = platform::random().cosmetic();
    for (int i = 0; i < BEAM_COUNT; ++i) {
        const auto& art =
            SHAFT_ART[static_cast<std::size_t>(std::min(2, static_cast<int>(draw.uniform() * 3)))];
        auto clip = platform::assets().createAs<platform::MovieClip>(art);
        // An empty clip takes the place of missing art, so the layer holds BEAM_COUNT non-null
        // clips and moveLayer can dereference each unchecked.
        if (!clip) {
            platform::trace("Light shaft art missing: " + art);
            clip = platform::make<platform::MovieClip>();
        }
        clip->setMouseEnabled(false);
        clip->setMouseChildren(false);
        clip->setScaleX(4 * s + draw.uniform() * 6 * s);
        clip->setScaleY(2 * s + draw.uniform() * 2 * s);
        // With half 170 and spacing 341, beam 0 sits at 0 and beam 3 lands between 510 and 1533.
        clip->setX(i * (half + draw.uniform() * spacing));
        clip->setY(SHAFT_POS_Y);
        clip->setAlpha(alpha);
        const int frames = std::max(1, clip->totalFrames());
        clip->gotoAndPlay(static_cast<int>(draw.uniform() * frames) + 1);
        addChild(clip);
        layer.push_back(clip);
    }
}

double LightShaftEffect::displayedWidth(const platform::MovieClip& clip) const {
    return clip.getBounds(this).width;
}

void LightShaftEffect::moveLayer(std::vector<std::shared_ptr<platform::MovieClip>>& layer,
                                 double drift, std::int32_t dx, double depthAngle) {
    const double width = Game::viewPort->width;
    for (std::size_t i = layer.size(); i-- > 0;) {
        platform::MovieClip& clip = *layer[i];
        clip.setX(clip.x() + dx * drift);
        // The tilt runs from -12 at the left edge to -40 at the right, before the depth's share is
        // added.
        clip.setRotation(MIN_ANGLE + ANGLE_RANGE * (clip.x() / width) + depthAngle);
        if (dx > 0 && clip.x() > width) {
            // The tilt changes the measured width, so it is set before the clip is placed just
            // outside the left edge.
            clip.setRotation(MIN_ANGLE);
            clip.setX(-displayedWidth(clip));
        } else if (dx < 0 && clip.x() + displayedWidth(clip) < 0) {
            clip.setX(width);
        }
    }
}

void LightShaftEffect::update() {
    const Viewport* view = Game::viewPort;
    // moveLayer reads the view unchecked and divides by its width, so both are tested here.
    if (view == nullptr || view->width <= 0) {
        return;
    }
    const auto viewX = static_cast<std::int32_t>(view->x);
    // Moving the camera right gives a negative dx, which carries the beams left.
    const std::int32_t dx = prevViewX - viewX;
    prevViewX = viewX;
    const double tileHeight = std::max(1, Main::tileHeight);
    const double depthAngle = (view->y / tileHeight) / Game::LIGHT_SHAFT_MAX * DEPTH_ANGLE_AMOUNT;
    moveLayer(frontLayer, FRONT_DRIFT, dx, depthAngle);
    moveLayer(backLayer, BACK_DRIFT, dx, depthAngle);
    if (Main::gameModule != nullptr) {
        const double row = Main::gameModule->playerY() / tileHeight;
        // Full strength down to row 17, half at 19.5, nothing at 22.
        setAlpha(std::min(1.0, 1 - (row - FADE_START) / FADE_RANGE));
    }
}

void LightShaftEffect::dispose() {
    for (auto* layer : {&frontLayer, &backLayer}) {
        for (auto& clip : *layer) {
            removeChild(clip);
            clip->dispose();
        }
        layer->clear();
    }
    Sprite::dispose();
}

} // namespace game
