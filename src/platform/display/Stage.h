// The root of the display tree and the frame loop.
//
// One tick() per frame. Its order of work:
//   1. input queued since the last tick is dispatched (pointer, key, activation, resize,
//      orientation), in the order it was queued;
//   2. due timers fire;
//   3. ENTER_FRAME to every object that listens for it, on the display list or not;
//   4. advanceTimeline() on every object of the tree, parents before children, children in
//      index order (objects without timeline work, see DisplayObject::timelineWork(), are
//      passed over: for them it would do nothing);
//   5. runFrameScripts() in the same order;
//   6. EXIT_FRAME to every listener;
//   7. renderHandler renders the frame.
// At frame rate 0 a tick does step 1 only (so an activation can bring the rate back) and
// nothing else: no timers, frame events, timelines or rendering. The rate is read after step 1,
// so a rate changed by an input handler applies to that same tick. Backends keep calling tick()
// at rate 0 (at a slow pace) for the input's sake.
#pragma once

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/PointerRouter.h"
#include "platform/input/PointerKind.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class StageQuality { Low, Medium, High, Best };

class Stage : public DisplayObjectContainer {
public:
    static const std::string ORIENTATION_CHANGE; // "orientationChange"

    Stage(int width = 960, int height = 640);
    ~Stage() override;

    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }
    // Sets the size at once and dispatches RESIZE on the stage.
    void setStageSize(int width, int height);

    double frameRate() const { return frameRate_; }
    // Clamped to 0..1000; 0 stops the frame work (see above).
    void setFrameRate(double fps);

    StageQuality qualityLevel() const { return quality_; }
    // "low", "medium", "high", "best" (any case). Unknown names write a trace line.
    std::string quality() const;
    void setQuality(const std::string& name);
    void setQualityLevel(StageQuality q) { quality_ = q; }

    // Background colour 0xRRGGBB.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

    // Kept for the game's sake; the stage is always laid out one unit per pixel, top left.
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(std::string mode) { scaleMode_ = std::move(mode); }
    const std::string& align() const { return align_; }
    void setAlign(std::string a) { align_ = std::move(a); }
    bool showDefaultContextMenu() const { return showDefaultContextMenu_; }
    void setShowDefaultContextMenu(bool v) { showDefaultContextMenu_ = v; }

    // Orientation, emulated: setOrientation() takes effect at once and an ORIENTATION_CHANGE
    // event follows in step 1 of the next tick.
    bool autoOrients() const { return autoOrients_; }
    void setAutoOrients(bool v) { autoOrients_ = v; }
    const std::string& orientation() const { return orientation_; }
    void setOrientation(const std::string& o);
    void setAspectRatio(const std::string& ratio) { aspectRatio_ = ratio; }
    const std::string& aspectRatio() const { return aspectRatio_; }

    // Keyboard focus: key events go to it (bubbling to the stage), or to the stage.
    DisplayObject* focus() const;
    void setFocus(const std::shared_ptr<DisplayObject>& object);

    // The pointer's last position in stage space.
    double pointerX() const { return router.pointerX(); }
    double pointerY() const { return router.pointerY(); }
    bool pointerDown() const { return router.buttonDown(); }

    // --- backends -------------------------------------------------------------------------
    void queuePointer(PointerKind kind, double x, double y);
    void queueKey(bool down, std::uint32_t keyCode, std::uint32_t charCode = 0);
    // Dispatches ACTIVATE or DEACTIVATE to every listener of them.
    void queueActivation(bool active);
    void queueResize(int width, int height);

    void tick();
    // Ticks done so far.
    std::uint64_t frameCount() const { return frames; }
    std::function<void(Stage&)> renderHandler;
    // The device's own back action: called when a press of the back key reaches nobody that
    // prevents its default (on a phone the app then closes).
    std::function<void()> backKeyDefault;

    // Step 1 alone: the queued input, dispatched now (tick() calls it).
    void dispatchQueuedInput();

    PointerRouter& pointerRouter() { return router; }

    // The stage is never a child: these refuse.
    void setWidth(double) override {}
    void setHeight(double) override {}
    // Tears the tree down (children disposed) and drops the queued input.
    void dispose() override;

private:
    enum class InputKind { Pointer, Key, Activation, Resize, Orientation };
    struct QueuedInput {
        InputKind kind;
        PointerKind pointer;
        double x, y;
        std::uint32_t code, charCode;
        bool flag;
    };

    void walkTimelines(DisplayObject& object, bool scripts);

    int stageWidth_;
    int stageHeight_;
    double frameRate_ = 30;
    StageQuality quality_ = StageQuality::High;
    std::uint32_t color_ = 0xFFFFFF;
    std::string scaleMode_ = "noScale";
    std::string align_ = "TL";
    std::string orientation_ = "default";
    std::string aspectRatio_ = "any";
    bool autoOrients_ = false;
    bool showDefaultContextMenu_ = true;
    std::weak_ptr<DisplayObject> focus_;
    std::vector<QueuedInput> queue;
    std::vector<QueuedInput> dispatching;
    PointerRouter router;
    std::uint64_t frames = 0;
};

} // namespace platform
