// Bubbles are opaque white squares, one or two bitmap-scale pixels wide, shown at half opacity
// (a vent's at 0.3) and shared by every bubble effect of the run.
#include "game/effects/BubbleEffect.h"

#include "Main.h"
#include "game/effects/BubbleParticle.h"
#include "game/effects/EffectCamera.h"

#include <cmath>

namespace game {

using vorn::bitmapparticle::ParticleValues;

namespace {
// Emits bubbles around a world point, either as one burst or singly on a countdown, and moves the
// particle origin with the camera at every update. The live count and the two picture slots are
// static, so all instances draw on one budget and one pair of pictures. burst() or startFlow()
// marks the effect as triggered, and update() then steps the bubbles and takes the ended ones off
// the shared count.
constexpr std::uint32_t BUBBLE_COLOUR = 0xFFFFFF;

// Halves round up, also below zero: 2.5 gives 3 and -2.5 gives -2.
std::int32_t rounded(double v) {
    return static_cast<std::int32_t>(std::floor(v + 0.5));
}
} // namespace

BubbleEffect::BubbleEffect(platform::DisplayObjectContainer* target, std::int32_t x, std::int32_t y,
                           std::int32_t cacheRandomCount, std::int32_t /*preCacheParticles*/)
    : ParticleManager(target, static_cast<std::int32_t>(x - cameraX()),
                      static_cast<std::int32_t>(y - cameraY())),
      worldPos(x, y), spawnPos(x, y) {
    (void)cacheRandomCount;
    // The slots are static, so only the first effect adds the pictures; later ones find a slot
    // other than -1 and reuse it.
    if (smallBubbleId == -1) {
        smallBubbleId =
            addBitmapData(solidPicture(Main::bitmapScaler, Main::bitmapScaler, BUBBLE_COLOUR));
    }
    if (largeBubbleId == -1) {
        largeBubbleId = addBitmapData(
            solidPicture(2 * Main::bitmapScaler, 2 * Main::bitmapScaler, BUBBLE_COLOUR));
    }
}

void BubbleEffect::dispose() {
    // Every bubble effect goes with the dive's registry, so the shared count starts again at 0.
    count = 0;
    ParticleManager::dispose();
}

bool BubbleEffect::isFinished() const {
    // An effect that was never started also has an empty list, hence the trigger flag. A running
    // flow keeps the effect unfinished even between bubbles, when none is alive.
    return isTriggered && !isFlow && activeList.empty();
}

void BubbleEffect::followCamera() {
    pos = {worldPos.x - cameraX(), worldPos.y - cameraY()};
}

void BubbleEffect::burst(std::int32_t x, std::int32_t y, std::int32_t width) {
    worldPos = {double(x), double(y)};
    followCamera();
    const double bs = Main::bitmapScaler;
    // The width scales the sideways spread, the sideways speed and the number of bubbles, but not
    // the vertical spread. A width of 840 gives k = 1 and 16 bubbles to attempt of each size; 420
    // gives k = 0.5 and 8; 0 gives none.
    const double k = double(width) / BASIC_BURST_SIZE;
    const auto small = bitmapDataAt(smallBubbleId);
    const auto large = bitmapDataAt(largeBubbleId);
    for (int size = 0; size < 2; ++size) {
        const bool isLarge = size == 1;
        for (std::int32_t i = 0; i < BURST_BUBBLES * k; ++i) {
            ParticleValues v;
            v.maxLife = LIFE;
            v.startPosX = (20 * rand() - 10) * bs * k;
            v.startPosY = (20 * rand() - 10) * bs;
            v.velX = 10 * rand() / 3 * bs * k;
            // Bubbles starting left of the centre also move left, so the burst opens outwards.
            if (v.startPosX < 0) {
                v.velX = -v.velX;
            }
            v.velY = isLarge ? -(1.5 + 1.5 * rand()) / 3 * bs : -(1.8 + 1.5 * rand()) / 3 * bs;
            v.driftY = isLarge ? -0.01 * rand() / 3 * bs : -0.05 * rand() / 3 * bs;
            v.startAlpha = v.endAlpha = 0.5;
            emit<BubbleParticle>(&count, MAX_COUNT, isLarge ? large : small, v);
        }
    }
    isTriggered = true;
}

void BubbleEffect::startFlow(const std::string& type) {
    flowType = type;
    isFlow = true;
    isTriggered = true;
}

void BubbleEffect::emitFlowBubble() {
    const double bs = Main::bitmapScaler;
    const bool isPlayer = flowType != FLOW_TYPE_SCENERY;
    ParticleValues v;
    v.maxLife = LIFE;
    // Offsets count from worldPos, because pos is worldPos minus the camera. Taking the difference
    // makes the bubble start at spawnPos wherever the effect itself stands.
    v.startPosX = std::trunc(spawnPos.x - worldPos.x);
    v.startPosY = std::trunc(spawnPos.y - worldPos.y);
    v.velX = rand() / 3 * bs;
    const bool isLarge = rand() > 0.7;
    v.velY = isPlayer ? -(1.8 + 1.5 * rand()) / 3 * bs : -(1.1 + 0.8 * rand()) / 3 * bs;
    v.driftY = -0.05 * rand() / 3 * bs;
    v.startAlpha = v.endAlpha = isPlayer ? 0.5 : 0.3;
    emit<BubbleParticle>(&count, MAX_COUNT, bitmapDataAt(isLarge ? largeBubbleId : smallBubbleId),
                         v);
    // With rand() between 0 and 1, the next bubble follows after 10 to 22 updates for the diver's
    // flow and 36 to 74 for scenery.
    bubbleInterval = isPlayer ? 10 + rounded(12 * rand()) : 36 + rounded(38 * rand());
}

std::int32_t BubbleEffect::update() {
    followCamera();
    if (isFlow) {
        // The interval starts at 1, so a new effect's flow emits at its first update. It stands
        // still while no flow runs, and startFlow() does not reset it.
        --bubbleInterval;
        if (bubbleInterval <= 0) {
            emitFlowBubble();
        }
    }
    const std::int32_t ended = ParticleManager::update();
    // Ended bubbles must leave the shared count, or the cap would stay used up for every bubble
    // effect.
    count -= ended;
    return ended;
}

} // namespace game
