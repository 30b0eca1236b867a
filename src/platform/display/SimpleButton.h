// A button with four looks: up, over and down are shown as the pointer moves over it and presses
// it; the hit state, never shown, is the area that takes the pointer. A disabled button stays
// visible in its up state and takes no pointer events: presses, releases and clicks on it stop
// there, reaching neither its listeners nor its ancestors.
#pragma once

#include "platform/display/DisplayObjectContainer.h"

#include <memory>

namespace platform {

class SimpleButton : public DisplayObjectContainer {
public:
    enum class State { Up, Over, Down };

    SimpleButton(std::shared_ptr<DisplayObject> up = nullptr,
                 std::shared_ptr<DisplayObject> over = nullptr,
                 std::shared_ptr<DisplayObject> down = nullptr,
                 std::shared_ptr<DisplayObject> hit = nullptr);

    const std::shared_ptr<DisplayObject>& upState() const { return upState_; }
    const std::shared_ptr<DisplayObject>& overState() const { return overState_; }
    const std::shared_ptr<DisplayObject>& downState() const { return downState_; }
    const std::shared_ptr<DisplayObject>& hitTestState() const { return hitTestState_; }
    void setUpState(std::shared_ptr<DisplayObject> s);
    void setOverState(std::shared_ptr<DisplayObject> s);
    void setDownState(std::shared_ptr<DisplayObject> s);
    void setHitTestState(std::shared_ptr<DisplayObject> s);

    bool enabled() const { return enabled_; }
    // Disabling cancels a press in progress: its release makes no click.
    void setEnabled(bool on);
    State state() const { return state_; }
    // Kept for the game's sake; the desktop shows no hand cursor.
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    PointerHit pointerHit(double localX, double localY, double stageX, double stageY) override;
    void dispose() override;

private:
    void show(State s);
    void refresh();
    const std::shared_ptr<DisplayObject>& lookOf(State s) const;

    std::shared_ptr<DisplayObject> upState_, overState_, downState_, hitTestState_;
    ListenerScope listeners;
    State state_ = State::Up;
    bool enabled_ = true;
    bool pressed = false;
    bool pointerOver = false;
    bool useHandCursor_ = true;
    bool switching = false;
};

} // namespace platform
