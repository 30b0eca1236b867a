// A two-grid sprite-sheet picture: the grid left behind keeps its stepper's state.
#include "vorn/utils/AnimBitmapDual.h"

#include "platform/display/BitmapData.h"
#include "vorn/utils/AnimEvent.h"
#include "vorn/utils/AnimSprite.h"
#include "vorn/utils/ScaledSheet.h"

#include <algorithm>

namespace vorn::utils {

// Shows cells of one sheet cut on two grids, each with its own stepper and its own point in the
// picture. sheetId, currSprite and currCopyPoint together name the current grid, and setSheet
// changes all three. Playing, stepping and frame calls reach that grid alone, while addLoop names
// its grid. After setSheet, call play or setFrame to get a picture at once, since both always
// draw.
AnimBitmapDual::AnimBitmapDual(std::shared_ptr<ScaledSheet> spriteSheet, std::int32_t cellWidth1,
                               std::int32_t cellHeight1, std::int32_t pageWidth1,
                               std::int32_t pageHeight1, std::int32_t cellWidth2,
                               std::int32_t cellHeight2, std::int32_t pageWidth2,
                               std::int32_t pageHeight2, std::int32_t sheet1X, std::int32_t sheet1Y,
                               std::int32_t sheet2X, std::int32_t sheet2Y)
    : spriteSheet_(std::move(spriteSheet)),
      animSprite1_(
          std::make_shared<AnimSprite>(nullptr, cellWidth1, cellHeight1, pageWidth1, pageHeight1)),
      animSprite2_(
          std::make_shared<AnimSprite>(nullptr, cellWidth2, cellHeight2, pageWidth2, pageHeight2)),
      copyPoint1(sheet1X, sheet1Y), copyPoint2(sheet2X, sheet2Y),
      canvasWidth(std::max(cellWidth1, cellWidth2)),
      canvasHeight(std::max(cellHeight1, cellHeight2)) {
    // Both pointers lead to things this object holds for its whole life. They must be set before
    // setFrame, which uses both.
    currSprite = animSprite1_.get();
    currCopyPoint = &copyPoint1;
    setFrame(0);
    // Only the current grid is played and updated, so it is the grid that sent the event.
    auto forward = [this](platform::Event& event) {
        const auto* anim = dynamic_cast<const AnimEvent*>(&event);
        // sheetId is read when the event arrives, not when the listener is attached, so it names
        // the grid current at that time.
        AnimEvent passed(event.type(), anim ? anim->loopId : 0, sheetId);
        dispatchEvent(passed);
    };
    for (const auto& sprite : {animSprite1_, animSprite2_}) {
        sprite->addEventListener(AnimEvent::LOOP_COMPLETE, forward, listening);
        sprite->addEventListener(AnimEvent::LOOP_INTERRUPTED, forward, listening);
    }
}

AnimBitmapDual::AnimBitmapDual(const std::shared_ptr<platform::BitmapData>& spriteSheet,
                               std::int32_t cellWidth1, std::int32_t cellHeight1,
                               std::int32_t pageWidth1, std::int32_t pageHeight1,
                               std::int32_t cellWidth2, std::int32_t cellHeight2,
                               std::int32_t pageWidth2, std::int32_t pageHeight2,
                               std::int32_t sheet1X, std::int32_t sheet1Y, std::int32_t sheet2X,
                               std::int32_t sheet2Y)
    : AnimBitmapDual(ScaledSheet::of(spriteSheet), cellWidth1, cellHeight1, pageWidth1, pageHeight1,
                     cellWidth2, cellHeight2, pageWidth2, pageHeight2, sheet1X, sheet1Y, sheet2X,
                     sheet2Y) {}

AnimBitmapDual::~AnimBitmapDual() = default;

void AnimBitmapDual::dispose(bool isDisposeBitmapData) {
    // Silences both steppers before they are taken down.
    listening.reset();
    Bitmap::dispose();
    animSprite1_->dispose(false);
    animSprite2_->dispose(false);
    // Both grids share the one sheet: it is freed once, when asked.
    if (isDisposeBitmapData && spriteSheet_) {
        spriteSheet_->dispose();
    }
}

void AnimBitmapDual::addLoop(std::int32_t sheetIdx, std::int32_t loopId,
                             std::vector<std::int32_t> frameList, bool isLoop) {
    // Each stepper has its own loops, so one loopId can stand for different frames on the two
    // grids.
    if (sheetIdx == 1) {
        animSprite1_->addLoop(loopId, std::move(frameList), isLoop);
    } else if (sheetIdx == 2) {
        animSprite2_->addLoop(loopId, std::move(frameList), isLoop);
    }
}

void AnimBitmapDual::play(std::int32_t loopId) {
    currSprite->play(loopId);
    currSprite->update();
    // Draws whatever update returned. After a grid switch the canvas is empty, and a loop that
    // starts on the frame the stepper already had might report no change.
    draw();
}

void AnimBitmapDual::stop() {
    currSprite->stop();
}

void AnimBitmapDual::update() {
    // Just after setSheet this can leave the picture empty for as long as the frame stands still.
    if (currSprite->update()) {
        draw();
    }
}

void AnimBitmapDual::setSheet(std::int32_t value) {
    // Asking for the current grid keeps the picture; only a real switch clears it.
    if (value == sheetId || (value != 1 && value != 2)) {
        return;
    }
    // A disposed bitmap gets no new canvas, but the grid below still changes.
    if (!isDisposed()) {
        if (!ownCanvas) {
            ownCanvas = std::make_shared<platform::BitmapData>(canvasWidth, canvasHeight, true, 0);
        }
        // The picture on show may be a cell shared with other bitmaps, so the clearing is done on
        // this bitmap's own canvas, which then takes its place. Without it, a small cell would be
        // drawn over the remains of the last one.
        ownCanvas->fillRect(ownCanvas->rect(), 0x00000000);
        setBitmapData(ownCanvas);
    }
    sheetId = value;
    // The stepper left behind is not stopped or reset, so its frame is still there when its grid
    // returns.
    currSprite = value == 1 ? animSprite1_.get() : animSprite2_.get();
    currCopyPoint = value == 1 ? &copyPoint1 : &copyPoint2;
}

std::int32_t AnimBitmapDual::frame() const {
    return currSprite->frame();
}

void AnimBitmapDual::setFrame(std::int32_t value) {
    currSprite->setFrame(value);
    // Draws even if the frame is unchanged, so it also fills the picture after a switch.
    draw();
}

std::int32_t AnimBitmapDual::step() const {
    return currSprite->step();
}

void AnimBitmapDual::setStep(std::int32_t value) {
    currSprite->setStep(value);
}

std::int32_t AnimBitmapDual::loop() const {
    return currSprite->loop();
}

// The picture keeps one size for both grids: cells of 100 by 80 and 40 by 40 give 100 by 80, and
// the small cell with a copy point of (30, 20) covers x 30 to 70 and y 20 to 60.
void AnimBitmapDual::draw() {
    // Clipped to the sheet: a cell beyond it leaves the canvas as it was.
    ScaledSheet::show(*this, ownCanvas, canvasWidth, canvasHeight, spriteSheet_, currSprite->rect,
                      *currCopyPoint);
}

} // namespace vorn::utils
