// A bitmap cut from one sprite sheet on two cell grids (a big picture and a small one), each
// with its own stepper; one grid shows at a time, at its own point in the picture.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vorn::utils {

class AnimSprite;
class ScaledSheet;

class AnimBitmapDual : public platform::Bitmap {
public:
    AnimBitmapDual(std::shared_ptr<ScaledSheet> spriteSheet, std::int32_t cellWidth1,
                   std::int32_t cellHeight1, std::int32_t pageWidth1, std::int32_t pageHeight1,
                   std::int32_t cellWidth2, std::int32_t cellHeight2, std::int32_t pageWidth2,
                   std::int32_t pageHeight2, std::int32_t sheet1X = 0, std::int32_t sheet1Y = 0,
                   std::int32_t sheet2X = 0, std::int32_t sheet2Y = 0);
    // A picture as the sheet, at its own size.
    AnimBitmapDual(const std::shared_ptr<platform::BitmapData>& spriteSheet,
                   std::int32_t cellWidth1, std::int32_t cellHeight1, std::int32_t pageWidth1,
                   std::int32_t pageHeight1, std::int32_t cellWidth2, std::int32_t cellHeight2,
                   std::int32_t pageWidth2, std::int32_t pageHeight2, std::int32_t sheet1X = 0,
                   std::int32_t sheet1Y = 0, std::int32_t sheet2X = 0, std::int32_t sheet2Y = 0);
    ~AnimBitmapDual() override;

    // Owners hand the sheet back to the bitmap cache first and pass false: the cache owns it.
    void dispose(bool isDisposeBitmapData);
    // A display tree taken down keeps the sheet: others share it.
    void dispose() override { dispose(false); }
    const std::shared_ptr<ScaledSheet>& spriteSheetBitmapData() const { return spriteSheet_; }

    // Registers on grid 1 or 2; any other index is ignored.
    void addLoop(std::int32_t sheetIdx, std::int32_t loopId, std::vector<std::int32_t> frameList,
                 bool isLoop = false);
    // Plays on the current grid, steps once and draws at once.
    void play(std::int32_t loopId);
    void stop();
    void update();
    // Another grid: the picture is cleared and stays empty until the next draw.
    void setSheet(std::int32_t value);
    std::int32_t sheet() const { return sheetId; }
    std::int32_t frame() const;
    void setFrame(std::int32_t value);
    std::int32_t step() const;
    void setStep(std::int32_t value);
    std::int32_t loop() const;

    const std::shared_ptr<AnimSprite>& animSprite1() const { return animSprite1_; }
    const std::shared_ptr<AnimSprite>& animSprite2() const { return animSprite2_; }

private:
    void draw();

    // Both steppers cut their cells from this one sheet.
    std::shared_ptr<ScaledSheet> spriteSheet_;
    std::shared_ptr<AnimSprite> animSprite1_;
    std::shared_ptr<AnimSprite> animSprite2_;
    platform::Point copyPoint1;
    platform::Point copyPoint2;
    std::int32_t sheetId = 1;
    AnimSprite* currSprite = nullptr;
    platform::Point* currCopyPoint = nullptr;
    // Made when first needed and cleared at a grid switch; shows the cells that do not fill the
    // picture (the small grid's) and those that reach past the sheet. Cells that fill it are shared
    // with every bitmap of the sheet.
    std::shared_ptr<platform::BitmapData> ownCanvas;
    // The picture's size: the larger cell of the two grids, each way.
    std::int32_t canvasWidth;
    std::int32_t canvasHeight;
    platform::ListenerScope listening;
};

} // namespace vorn::utils
