// Button looks follow the pointer; the hit state decides what counts as on the button.
#include "platform/display/SimpleButton.h"

#include "platform/input/MouseEvent.h"

namespace platform {

// Shows one of three looks as the button's child and lets pointer events choose it. Listeners on
// the button update pressed and pointerOver, then call show(), which stores the state and has
// refresh() swap the child. pointerHit() does not depend on the look shown: it tests the hit
// state, or the up state when there is none, so the active area stays put while looks change.
SimpleButton::SimpleButton(std::shared_ptr<DisplayObject> up, std::shared_ptr<DisplayObject> over,
                           std::shared_ptr<DisplayObject> down, std::shared_ptr<DisplayObject> hit)
    : upState_(std::move(up)), overState_(std::move(over)), downState_(std::move(down)),
      hitTestState_(std::move(hit)) {
    // The button is one target: its looks are never hit on their own.
    setMouseChildren(false);

    auto on = [this](const std::string& type, std::function<void()> change) {
        addEventListener(
            type,
            [this, change](Event& e) {
                // These listeners are added during construction, ahead of outside ones, so
                // stopping the event here keeps a disabled button's input from later listeners and
                // from ancestors.
                if (!enabled_) {
                    e.stopImmediatePropagation();
                    return;
                }
                change();
            },
            listeners);
    };
    on(MouseEvent::ROLL_OVER, [this] {
        pointerOver = true;
        // ROLL_OUT leaves pressed set, so dragging off and back with the button held shows the
        // down look again.
        show(pressed ? State::Down : State::Over);
    });
    on(MouseEvent::ROLL_OUT, [this] {
        pointerOver = false;
        show(State::Up);
    });
    on(MouseEvent::MOUSE_DOWN, [this] {
        pressed = true;
        show(State::Down);
    });
    on(MouseEvent::MOUSE_UP, [this] {
        pressed = false;
        show(pointerOver ? State::Over : State::Up);
    });
    on(MouseEvent::RELEASE_OUTSIDE, [this] {
        pressed = false;
        show(State::Up);
    });
    // These four change no look; they are listened to only for the disabled check above.
    on(MouseEvent::CLICK, [] {});
    on(MouseEvent::MOUSE_MOVE, [] {});
    on(MouseEvent::MOUSE_OVER, [] {});
    on(MouseEvent::MOUSE_OUT, [] {});
    // Swapping looks adds and removes children; that is the button's own business, so the
    // events stop here instead of reaching screens that set up what their clips add.
    auto own = [this](Event& e) {
        // When the button itself is added or removed it is the target, and that event bubbles on
        // as usual.
        if (switching && e.target() != this) {
            e.stopPropagation();
        }
    };
    addEventListener(Event::ADDED, own, listeners);
    addEventListener(Event::REMOVED, own, listeners);
    refresh();
}

const std::shared_ptr<DisplayObject>& SimpleButton::lookOf(State s) const {
    switch (s) {
    case State::Over:
        return overState_ ? overState_ : upState_;
    case State::Down:
        // With only up and over looks given, a press shows the over look. With none at all the
        // result is null, and refresh() leaves the button empty.
        return downState_ ? downState_ : (overState_ ? overState_ : upState_);
    case State::Up:
        break;
    }
    return upState_;
}

void SimpleButton::show(State s) {
    state_ = s;
    refresh();
}

void SimpleButton::refresh() {
    const std::shared_ptr<DisplayObject>& look = lookOf(state_);
    // Going from Over to Down without a down look resolves to the same object, so no child is
    // removed and added again.
    if (numChildren() == 1 && getChildAt(0) == look) {
        return;
    }
    switching = true;
    removeChildren();
    if (look) {
        addChild(look);
    }
    switching = false;
}

void SimpleButton::setUpState(std::shared_ptr<DisplayObject> s) {
    // The replaced object is released but not disposed.
    upState_ = std::move(s);
    refresh();
}

void SimpleButton::setOverState(std::shared_ptr<DisplayObject> s) {
    overState_ = std::move(s);
    refresh();
}

void SimpleButton::setDownState(std::shared_ptr<DisplayObject> s) {
    downState_ = std::move(s);
    refresh();
}

void SimpleButton::setHitTestState(std::shared_ptr<DisplayObject> s) {
    hitTestState_ = std::move(s);
}

void SimpleButton::setEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        // MOUSE_UP is ignored while disabled, so a press left set here would still count after
        // enabling.
        pressed = false;
        show(State::Up);
    }
}

PointerHit SimpleButton::pointerHit(double localX, double localY, double stageX, double stageY) {
    if (!visible() || !mouseEnabled() || !passesMask(stageX, stageY)) {
        return {};
    }
    DisplayObject* area = hitTestState_ ? hitTestState_.get() : upState_.get();
    if (!area) {
        return {};
    }
    // The hit area is placed like a look would be: through its own transform.
    const Point p = area->transformMatrix().inverted().transformPoint({localX, localY});
    // With the area at x = 10 and scaled by 2, a localX of 30 arrives as (30 - 10) / 2 = 10. The
    // stage coordinates pass through unchanged.
    const PointerHit inner = area->pointerHit(p.x, p.y, stageX, stageY);
    if (!inner.hit) {
        return {};
    }
    return {true, this};
}

void SimpleButton::dispose() {
    if (isDisposed()) {
        return;
    }
    listeners.reset();
    DisplayObjectContainer::dispose();
    for (auto* s : {&upState_, &overState_, &downState_, &hitTestState_}) {
        // One object may serve as several states, and the look shown was also a child of the
        // container; the check keeps it from being disposed twice.
        if (*s && !(*s)->isDisposed()) {
            (*s)->dispose();
        }
        s->reset();
    }
}

} // namespace platform
