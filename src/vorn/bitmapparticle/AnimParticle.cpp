// Each cell replaces the canvas pixels, transparency included, so no earlier cell shows through.
#include "vorn/bitmapparticle/AnimParticle.h"

#include "platform/display/BitmapData.h"
#include "vorn/utils/AnimSprite.h"

namespace vorn::bitmapparticle {

namespace {
const platform::Point ZERO_POINT(0, 0);
}

// The base receives a new transparent canvas of one cell, never the sheet itself, so what is
// displayed belongs to this particle alone. The first cell is drawn here, so the picture is filled
// before any tick.
AnimParticle::AnimParticle(ParticleManager* managerRef,
                           std::shared_ptr<platform::BitmapData> spriteSheet,
                           std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t pageWidth,
                           std::int32_t pageHeight, std::vector<std::int32_t> sequence, bool isLoop,
                           const ParticleValues& values)
    : Particle(managerRef, std::make_shared<platform::BitmapData>(cellWidth, cellHeight, true, 0),
               values) {
    // Kept apart from the base's own picture, which ParticleManager::dispose clears, so that init
    // can put the same canvas back.
    canvas_ = bitmapData();
    animSprite_ = std::make_shared<vorn::utils::AnimSprite>(std::move(spriteSheet), cellWidth,
                                                            cellHeight, pageWidth, pageHeight);
    animSprite_->addLoop(LOOP_ID, std::move(sequence), isLoop);
    animSprite_->play(LOOP_ID);
    drawCell();
}

AnimParticle::~AnimParticle() {
    // The sheet belongs to the shared table, never to the particle.
    animSprite_->dispose(false);
}

void AnimParticle::init(std::shared_ptr<platform::BitmapData> /*bitmapData*/,
                        const ParticleValues& values) {
    // Passing on the caller's picture would replace the canvas on display, and later cells would
    // be drawn where nobody sees them.
    Particle::init(canvas_, values);
    animSprite_->play(LOOP_ID);
    drawCell();
}

// A count of zero or less does nothing.
void AnimParticle::advanceFrames(std::int32_t frameCount) {
    for (std::int32_t i = 0; i < frameCount; ++i) {
        animSprite_->update();
    }
}

bool AnimParticle::update() {
    // The copy is made only when the sprite reports a change. Life is decided by the base alone,
    // so a sequence that has run out does not end the particle.
    if (animSprite_->update()) {
        drawCell();
    }
    return Particle::update();
}

void AnimParticle::drawCell() {
    if (animSprite_->bitmapData && canvas_) {
        canvas_->copyPixels(*animSprite_->bitmapData, animSprite_->rect, ZERO_POINT, false);
    }
}

} // namespace vorn::bitmapparticle
