// A one-grid sprite-sheet picture: the shown cell changes only when the stepper's frame does.
#include "vorn/utils/AnimBitmap.h"

#include "platform/display/BitmapData.h"
#include "vorn/utils/AnimEvent.h"
#include "vorn/utils/AnimSprite.h"
#include "vorn/utils/ScaledSheet.h"

namespace vorn::utils {

// Shows one sheet cell at a time by joining an AnimSprite, which steps through frames and holds
// the cell's rectangle, with a ScaledSheet, which puts that cell on the bitmap. update advances
// the stepper and redraws only on a change, while setFrame redraws at once. The stepper gets
// nullptr for its picture, since the sheet is kept here. Its loop events are sent again from this
// bitmap until dispose.
AnimBitmap::AnimBitmap(std::shared_ptr<ScaledSheet> spriteSheet, std::int32_t cellWidth,
                       std::int32_t cellHeight, std::int32_t pageWidth, std::int32_t pageHeight,
                       std::int32_t gridLineWidth)
    : spriteSheet_(std::move(spriteSheet)),
      animSprite_(std::make_shared<AnimSprite>(nullptr, cellWidth, cellHeight, pageWidth,
                                               pageHeight, gridLineWidth)) {
    // Gives the bitmap its first picture without waiting for an update.
    setFrame(0);
    auto forward = [this](platform::Event& event) {
        const auto* anim = dynamic_cast<const AnimEvent*>(&event);
        // A new event carries the type and loop id on. Its last argument is 0, as there is only
        // one grid; AnimBitmapDual puts its grid number there.
        AnimEvent passed(event.type(), anim ? anim->loopId : 0, 0);
        dispatchEvent(passed);
    };
    animSprite_->addEventListener(AnimEvent::LOOP_COMPLETE, forward, listening);
    animSprite_->addEventListener(AnimEvent::LOOP_INTERRUPTED, forward, listening);
}

AnimBitmap::AnimBitmap(const std::shared_ptr<platform::BitmapData>& spriteSheet,
                       std::int32_t cellWidth, std::int32_t cellHeight, std::int32_t pageWidth,
                       std::int32_t pageHeight, std::int32_t gridLineWidth)
    : AnimBitmap(ScaledSheet::of(spriteSheet), cellWidth, cellHeight, pageWidth, pageHeight,
                 gridLineWidth) {}

AnimBitmap::~AnimBitmap() = default;

void AnimBitmap::dispose(bool isDisposeBitmapData) {
    // Dropped first, so nothing the stepper may send while it is taken down is passed on.
    listening.reset();
    Bitmap::dispose();
    animSprite_->dispose(false);
    if (isDisposeBitmapData && spriteSheet_) {
        spriteSheet_->dispose();
    }
}

void AnimBitmap::addLoop(std::int32_t loopId, std::vector<std::int32_t> frameList, bool isLoop) {
    animSprite_->addLoop(loopId, std::move(frameList), isLoop);
}

void AnimBitmap::play(std::int32_t loopId) {
    animSprite_->play(loopId);
}

void AnimBitmap::stop() {
    animSprite_->stop();
}

void AnimBitmap::update() {
    if (animSprite_->update()) {
        draw();
    }
}

std::int32_t AnimBitmap::frame() const {
    return animSprite_->frame();
}

void AnimBitmap::setFrame(std::int32_t value) {
    animSprite_->setFrame(value);
    draw();
}

std::int32_t AnimBitmap::step() const {
    return animSprite_->step();
}

void AnimBitmap::setStep(std::int32_t value) {
    // Does not draw, unlike setFrame: the picture follows at the next update that reports a
    // change.
    animSprite_->setStep(value);
}

std::int32_t AnimBitmap::loop() const {
    return animSprite_->loop();
}

void AnimBitmap::draw() {
    // Clipped to the sheet: a cell beyond it leaves the canvas as it was.
    ScaledSheet::show(*this, ownCanvas, animSprite_->cellWidth, animSprite_->cellHeight,
                      spriteSheet_, animSprite_->rect, platform::Point(0, 0));
}

} // namespace vorn::utils
