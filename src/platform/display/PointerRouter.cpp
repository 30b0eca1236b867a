// Pointer samples to display events: targets, presses, clicks, roll over/out and swipes.
#include "platform/display/PointerRouter.h"

#include "platform/display/Stage.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/Multitouch.h"
#include "platform/input/TransformGestureEvent.h"

#include <algorithm>

namespace platform {

// Takes samples one at a time through handle(), which stores the position and button, finds the
// target, settles the over and out changes and then sends the event of the sample itself. Between
// samples the pressed, over and swipe objects are held weakly, so the router keeps none of them
// alive; strong references are taken while handlers run, as those may remove or release objects.
// send() reads the stored position and button, so both must be set before it is called.
PointerRouter::PointerRouter(Stage& stage) : stageRef(stage) {
    overChain.reserve(16);
    newChain.reserve(16);
    oldChain.reserve(16);
}

void PointerRouter::reset() {
    // Forgets the press and the over target without sending any event; the last position stays.
    buttonDown_ = false;
    pressedObject.reset();
    overTarget.reset();
    overChain.clear();
    swipeDetector.reset();
    swipeTarget.reset();
}

DisplayObject* PointerRouter::targetAt(double x, double y) const {
    const PointerHit hit = stageRef.pointerHit(x, y, x, y);
    return hit.target != nullptr ? hit.target : &stageRef;
}

void PointerRouter::send(DisplayObject& target, const std::string& type, DisplayObject* related) {
    // updateOver() sends the roll events to each object of the chain itself, so bubbling would
    // deliver them to the ancestors again.
    const bool bubbles = type != MouseEvent::ROLL_OVER && type != MouseEvent::ROLL_OUT;
    const Point local = target.globalToLocal({pointerX_, pointerY_});
    MouseEvent event(type, bubbles, local.x, local.y, buttonDown_);
    event.stageX = pointerX_;
    event.stageY = pointerY_;
    event.relatedObject = related;
    target.dispatchEvent(event);
}

void PointerRouter::updateOver(const std::shared_ptr<DisplayObject>& target) {
    // A target destroyed since the last sample gives null and gets no MOUSE_OUT, but its surviving
    // ancestors are still in overChain and can get their ROLL_OUT.
    std::shared_ptr<DisplayObject> old = overTarget.lock();
    if (old == target) {
        return;
    }
    newChain.clear();
    for (DisplayObject* o = target.get(); o != nullptr; o = o->parent()) {
        if (auto held = o->sharedSelf()) {
            newChain.push_back(std::move(held));
        }
    }
    oldChain.clear();
    // The saved chain is used instead of walking parent(), because the old target may have been
    // moved or removed since.
    for (const auto& weak : overChain) {
        if (auto held = weak.lock()) {
            oldChain.push_back(std::move(held));
        }
    }
    overTarget = target;
    overChain.clear();
    for (const auto& o : newChain) {
        overChain.push_back(o);
    }
    auto inChain = [](const std::vector<std::shared_ptr<DisplayObject>>& chain,
                      const DisplayObject* o) {
        return std::any_of(chain.begin(), chain.end(),
                           [o](const std::shared_ptr<DisplayObject>& c) { return c.get() == o; });
    };
    if (old) {
        send(*old, MouseEvent::MOUSE_OUT, target.get());
    }
    // Innermost first: the object left last is the outermost one.
    for (const auto& o : oldChain) {
        // Going from A to its sibling B inside P, the chains are A, P, stage and B, P, stage: only
        // A rolls out and only B rolls over.
        if (!inChain(newChain, o.get())) {
            send(*o, MouseEvent::ROLL_OUT, target.get());
        }
    }
    if (target) {
        send(*target, MouseEvent::MOUSE_OVER, old.get());
    }
    // Outermost first.
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
        if (!inChain(oldChain, it->get())) {
            send(**it, MouseEvent::ROLL_OVER, old.get());
        }
    }
    // Drops the strong references so that they do not outlast the sample.
    newChain.clear();
    oldChain.clear();
}

void PointerRouter::handle(PointerKind kind, double x, double y, std::int64_t timeMs) {
    pointerX_ = x;
    pointerY_ = y;
    if (kind == PointerKind::Down) {
        buttonDown_ = true;
    } else if (kind == PointerKind::Up) {
        buttonDown_ = false;
    }
    DisplayObject* found = targetAt(x, y);
    std::shared_ptr<DisplayObject> target = found->sharedSelf();
    if (!target) {
        return; // not held by a shared_ptr: cannot be kept alive through its handlers
    }
    updateOver(target);
    // The over handlers may have taken the target off the stage: look again.
    if (target->stage() != &stageRef) {
        target = targetAt(x, y)->sharedSelf();
        if (!target) {
            return;
        }
    }

    switch (kind) {
    case PointerKind::Down:
        pressedObject = target;
        // Kept apart from pressedObject, which a release clears before the swipe detector is fed.
        swipeTarget = target;
        send(*target, MouseEvent::MOUSE_DOWN);
        break;
    case PointerKind::Move:
        send(*target, MouseEvent::MOUSE_MOVE);
        break;
    case PointerKind::Up: {
        send(*target, MouseEvent::MOUSE_UP);
        std::shared_ptr<DisplayObject> pressed = pressedObject.lock();
        pressedObject.reset();
        if (pressed && pressed == target) {
            // A MOUSE_UP handler may have taken the object off the stage; then no CLICK follows.
            if (target->stage() == &stageRef) {
                send(*target, MouseEvent::CLICK);
            }
        } else if (pressed && pressed->stage() == &stageRef) {
            send(*pressed, MouseEvent::RELEASE_OUTSIDE);
        }
        break;
    }
    }

    Swipe swipe;
    // feed() stands first so that the detector's tracking goes on while gestures are unsupported;
    // in the other order the && would skip it.
    if (swipeDetector.feed(kind, x, y, timeMs, swipe) && Multitouch::supportsGestureEvents()) {
        std::shared_ptr<DisplayObject> on = swipeTarget.lock();
        swipeTarget.reset();
        if (on && on->stage() == &stageRef) {
            TransformGestureEvent event(TransformGestureEvent::GESTURE_SWIPE, swipe.offsetX,
                                        swipe.offsetY);
            // The event carries the point where the swipe began, not the present pointer position
            // that send() would use.
            const Point local = on->globalToLocal({swipe.startX, swipe.startY});
            event.stageX = swipe.startX;
            event.stageY = swipe.startY;
            event.localX = local.x;
            event.localY = local.y;
            on->dispatchEvent(event);
        }
    }
}

} // namespace platform
