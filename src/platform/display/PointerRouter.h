// Turns pointer samples into display events on the stage's tree.
//
// Each sample finds the topmost interactive object under the pointer (invisible objects and
// masks take no part; an alpha-0 fill counts; mouseEnabled false lets the point through to what
// lies beneath unless a child takes it; mouseChildren false hands every hit inside the
// container to the container). With nothing under the pointer the target is the stage.
//   Down: MOUSE_DOWN on the target (bubbling); the target is remembered as the pressed object.
//   Move: MOUSE_MOVE on the target.
//   Up:   MOUSE_UP on the target under the pointer (not on the pressed object); then CLICK on it
//         when it is the pressed object; otherwise RELEASE_OUTSIDE on the pressed object.
// Before each of these, when the object under the pointer changed: MOUSE_OUT on the old target
// and ROLL_OUT on each object left (innermost first), then MOUSE_OVER on the new target and
// ROLL_OVER on each object entered (outermost first). Every event carries buttonDown: true
// between a press and its release, so a roll-out during a drag says the button is held.
// A fast drag (SwipeDetector) also sends GESTURE_SWIPE to the object under the press, after the
// release's events, when gesture events are supported.
#pragma once

#include "platform/input/PointerKind.h"
#include "platform/input/SwipeDetector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;
class Stage;

class PointerRouter {
public:
    explicit PointerRouter(Stage& stage);

    void handle(PointerKind kind, double x, double y, std::int64_t timeMs);

    // The object that takes a pointer event at (x, y) in stage space (the stage when nothing
    // else does).
    DisplayObject* targetAt(double x, double y) const;

    double pointerX() const { return pointerX_; }
    double pointerY() const { return pointerY_; }
    bool buttonDown() const { return buttonDown_; }
    void reset();

private:
    void updateOver(const std::shared_ptr<DisplayObject>& target);
    void send(DisplayObject& target, const std::string& type, DisplayObject* related = nullptr);

    Stage& stageRef;
    double pointerX_ = 0;
    double pointerY_ = 0;
    bool buttonDown_ = false;
    std::weak_ptr<DisplayObject> pressedObject;
    std::weak_ptr<DisplayObject> overTarget;
    std::vector<std::weak_ptr<DisplayObject>> overChain;  // the over target and its ancestors
    std::vector<std::shared_ptr<DisplayObject>> newChain; // reused each sample
    std::vector<std::shared_ptr<DisplayObject>> oldChain; // reused each sample
    SwipeDetector swipeDetector;
    std::weak_ptr<DisplayObject> swipeTarget;
};

} // namespace platform
