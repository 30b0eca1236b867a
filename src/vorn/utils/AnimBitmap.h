// A bitmap whose picture is one cell of a sprite sheet, driven by its own stepper; the stepper's
// loop events are passed on from the bitmap, where the owner listens.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::utils {

class AnimSprite;
class ScaledSheet;

class AnimBitmap : public platform::Bitmap {
public:
    AnimBitmap(std::shared_ptr<ScaledSheet> spriteSheet, std::int32_t cellWidth,
               std::int32_t cellHeight, std::int32_t pageWidth, std::int32_t pageHeight,
               std::int32_t gridLineWidth = 0);
    // A picture as the sheet, at its own size.
    AnimBitmap(const std::shared_ptr<platform::BitmapData>& spriteSheet, std::int32_t cellWidth,
               std::int32_t cellHeight, std::int32_t pageWidth, std::int32_t pageHeight,
               std::int32_t gridLineWidth = 0);
    ~AnimBitmap() override;

    // Owners hand the sheet back to the bitmap cache first and pass false: the cache owns it.
    void dispose(bool isDisposeBitmapData);
    // A display tree taken down keeps the sheet: others share it.
    void dispose() override { dispose(false); }
    const std::shared_ptr<ScaledSheet>& spriteSheetBitmapData() const { return spriteSheet_; }

    void addLoop(std::int32_t loopId, std::vector<std::int32_t> frameList, bool isLoop = false);
    // Starts the loop; the picture changes only at the first update that moves the frame.
    void play(std::int32_t loopId);
    void stop();
    // One step; draws when the frame changed.
    void update();
    std::int32_t frame() const;
    // Shows that cell at once, ending any running loop without an event.
    void setFrame(std::int32_t value);
    std::int32_t step() const;
    void setStep(std::int32_t value);
    std::int32_t loop() const;

    const std::shared_ptr<AnimSprite>& animSprite() const { return animSprite_; }

private:
    void draw();

    // The stepper maps frames to cells; the sheet they are cut from is held here.
    std::shared_ptr<ScaledSheet> spriteSheet_;
    std::shared_ptr<AnimSprite> animSprite_;
    // Shows cells that reach past the sheet, made when first needed; whole cells are shared
    // with every bitmap of the sheet.
    std::shared_ptr<platform::BitmapData> ownCanvas;
    platform::ListenerScope listening;
};

} // namespace vorn::utils
