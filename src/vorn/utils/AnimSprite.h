// The frame stepper of sprite-sheet animation: maps a frame number to its cell in the sheet,
// keeps loops of frame numbers by id and advances the running loop one element per update.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vorn::utils {

class AnimSprite : public platform::EventDispatcher {
public:
    // Closes a repeating loop's list: reaching it wraps to the first element.
    static constexpr std::int32_t END_MARK = -1;

    AnimSprite(std::shared_ptr<platform::BitmapData> spriteSheet, std::int32_t cellWidth,
               std::int32_t cellHeight, std::int32_t pageWidth, std::int32_t pageHeight,
               std::int32_t gridLineWidth = 0);

    // Frees the sheet when asked; the stepper is not used again afterwards.
    void dispose(bool isDisposeBitmapData = true);
    // Another sheet or grid; the loops stay, the stepper resets.
    void modify(std::shared_ptr<platform::BitmapData> spriteSheet, std::int32_t cellWidth,
                std::int32_t cellHeight, std::int32_t pageWidth, std::int32_t pageHeight,
                std::int32_t gridLineWidth = 0);

    std::int32_t frame() const { return currFrame; }
    // Shows that frame and ends any running loop, without an event.
    void setFrame(std::int32_t value);
    std::int32_t loop() const { return currLoopId; }
    // The position in the running loop, -1 when none runs.
    std::int32_t step() const;
    // Moves the running loop to that position; ignored outside the loop's frames.
    void setStep(std::int32_t value);

    void reset();
    void addLoop(std::int32_t loopId, std::vector<std::int32_t> frameList, bool isLoop = false);
    void play(std::int32_t loopId);
    void stop();
    // One element on; true when the current frame changed.
    bool update();

    std::int32_t x() const { return screenX; }
    std::int32_t y() const { return screenY; }
    void setX(std::int32_t value);
    void setY(std::int32_t value);
    void setOrigin(std::int32_t x, std::int32_t y);

    bool isDisposed() const { return disposed; }

    std::shared_ptr<platform::BitmapData> bitmapData;
    platform::Rectangle rect;
    platform::Point pos;
    std::int32_t cellWidth;
    std::int32_t cellHeight;

private:
    void updateRect();

    std::int32_t pageWidth;
    std::int32_t pageHeight;
    std::int32_t gridLineWidth;
    std::int32_t currFrame = 0;
    std::int32_t currLoopId = -1;
    std::int32_t currAnimStep = 0;
    const std::vector<std::int32_t>* currLoop = nullptr;
    std::int32_t cacheLoopLen = 0;
    std::map<std::int32_t, std::vector<std::int32_t>> loopList;
    std::int32_t screenX = 0;
    std::int32_t screenY = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    bool disposed = false;
};

} // namespace vorn::utils
