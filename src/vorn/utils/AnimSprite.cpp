// Everything is counted in updates, never in time: the owner calls update once per frame.
#include "vorn/utils/AnimSprite.h"

#include "platform/display/BitmapData.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AnimEvent.h"

namespace vorn::utils {

// Turns a frame number into the sheet rectangle that shows it, and steps that number through
// registered lists. addLoop stores a list, play points currLoop at it, and each update moves
// currAnimStep, reads currFrame from the list and lets updateRect move rect. currLoop points into
// loopList, so it is nulled before that map is cleared; while it is null, update does nothing.
// Loop ids must be 0 or more, because a negative currLoopId stands for no loop.
AnimSprite::AnimSprite(std::shared_ptr<platform::BitmapData> spriteSheet, std::int32_t cellWidth,
                       std::int32_t cellHeight, std::int32_t pageWidth, std::int32_t pageHeight,
                       std::int32_t gridLineWidth)
    : bitmapData(std::move(spriteSheet)), rect(0, 0, cellWidth, cellHeight), cellWidth(cellWidth),
      cellHeight(cellHeight), pageWidth(pageWidth), pageHeight(pageHeight),
      gridLineWidth(gridLineWidth) {
    reset();
}

void AnimSprite::dispose(bool isDisposeBitmapData) {
    if (disposed) {
        return;
    }
    if (isDisposeBitmapData && bitmapData) {
        bitmapData->dispose();
    }
    bitmapData.reset();
    currLoop = nullptr;
    currLoopId = -1;
    loopList.clear();
    disposed = true;
}

void AnimSprite::modify(std::shared_ptr<platform::BitmapData> spriteSheet,
                        std::int32_t newCellWidth, std::int32_t newCellHeight,
                        std::int32_t newPageWidth, std::int32_t newPageHeight,
                        std::int32_t newGridLineWidth) {
    bitmapData = std::move(spriteSheet);
    cellWidth = newCellWidth;
    cellHeight = newCellHeight;
    pageWidth = newPageWidth;
    pageHeight = newPageHeight;
    gridLineWidth = newGridLineWidth;
    // updateRect moves only the corner of rect, so its size is set here. The reset comes last
    // because it places frame 0 with the new grid.
    rect.width = cellWidth;
    rect.height = cellHeight;
    reset();
}

void AnimSprite::setFrame(std::int32_t value) {
    currLoopId = -1;
    currLoop = nullptr;
    currAnimStep = 0;
    currFrame = value;
    updateRect();
}

std::int32_t AnimSprite::step() const {
    return currLoopId < 0 ? -1 : currAnimStep;
}

void AnimSprite::setStep(std::int32_t value) {
    if (currLoop == nullptr) {
        return;
    }
    // The closing mark is no frame and cannot be a target: {5, 6, 7, END_MARK} has length 4 but
    // accepts positions 0 to 2. The shown frame stays until the next update, which steps on first,
    // so setStep(1) leads to the 7.
    const std::int32_t frames =
        (!currLoop->empty() && currLoop->back() == END_MARK) ? cacheLoopLen - 1 : cacheLoopLen;
    if (value >= 0 && value < frames) {
        currAnimStep = value;
    }
}

void AnimSprite::reset() {
    currFrame = 0;
    currAnimStep = 0;
    currLoopId = -1;
    currLoop = nullptr;
    updateRect();
}

void AnimSprite::addLoop(std::int32_t loopId, std::vector<std::int32_t> frameList, bool isLoop) {
    if (disposed) {
        return;
    }
    if (isLoop) {
        frameList.push_back(END_MARK);
    }
    loopList[loopId] = std::move(frameList);
}

void AnimSprite::play(std::int32_t loopId) {
    if (disposed) {
        return;
    }
    const auto found = loopList.find(loopId);
    // Every caller plays a loop it registered; anything else leaves the stepper as it is.
    if (found == loopList.end() || found->second.empty() || found->second.front() == END_MARK) {
        platform::trace("AnimSprite: no loop", loopId);
        return;
    }
    // Sent while the old loop is still current, so a listener reading loop() gets the old id.
    // Replaying the running loop sends it too.
    if (currLoopId >= 0) {
        AnimEvent interrupted(AnimEvent::LOOP_INTERRUPTED, currLoopId);
        dispatchEvent(interrupted);
    }
    currLoop = &found->second;
    cacheLoopLen = static_cast<std::int32_t>(currLoop->size());
    currLoopId = loopId;
    currAnimStep = 0;
    currFrame = currLoop->front();
    updateRect();
}

void AnimSprite::stop() {
    // currFrame and rect stay, so the picture freezes on the last frame shown; no event is sent.
    currLoopId = -1;
    currLoop = nullptr;
    currAnimStep = 0;
}

bool AnimSprite::update() {
    const std::int32_t before = currFrame;
    if (currLoop == nullptr) {
        return false;
    }
    ++currAnimStep;
    // A one-shot {5, 6, 7} shows 5 on play, then 6 and 7; the third update ends here, with the 7
    // held and the event sent.
    if (currAnimStep >= cacheLoopLen) {
        currAnimStep = cacheLoopLen - 1;
        currFrame = (*currLoop)[currAnimStep];
        updateRect();
        const std::int32_t finished = currLoopId;
        currLoopId = -1;
        currLoop = nullptr;
        // Sent after the state is cleared, so a listener may play the next loop from here.
        AnimEvent complete(AnimEvent::LOOP_COMPLETE, finished);
        dispatchEvent(complete);
        // Compared after the dispatch, so a frame set by a listener counts as a change.
        return currFrame != before;
    }
    // Wrapping to 0 cannot land on another mark, since play refuses a list that starts with one.
    if ((*currLoop)[currAnimStep] == END_MARK) {
        currAnimStep = 0;
    }
    currFrame = (*currLoop)[currAnimStep];
    updateRect();
    return currFrame != before;
}

void AnimSprite::setX(std::int32_t value) {
    screenX = value;
    pos.x = value - originX;
}

void AnimSprite::setY(std::int32_t value) {
    screenY = value;
    pos.y = value - originY;
}

void AnimSprite::setOrigin(std::int32_t x, std::int32_t y) {
    // pos is not recomputed here; a new origin reaches it with the next setX and setY.
    originX = x;
    originY = y;
}

void AnimSprite::updateRect() {
    if (pageWidth <= 0) {
        rect.x = gridLineWidth;
        rect.y = gridLineWidth;
        return;
    }
    const std::int32_t column = currFrame % pageWidth;
    const std::int32_t row = currFrame / pageWidth;
    rect.x = column * cellWidth + (column + 1) * gridLineWidth;
    rect.y = row * cellHeight + (row + 1) * gridLineWidth;
}

} // namespace vorn::utils
