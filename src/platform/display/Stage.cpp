// The stage: the frame order, queued input and stage-wide settings.
#include "platform/display/Stage.h"

#include "platform/display/FrameBroadcast.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>

namespace platform {

// Turns queued input and elapsed frames into events on the display tree. Backends append records
// through the queue methods, and setOrientation() adds its own; tick() drains them first, then
// fires timers, broadcasts the frame events and walks the tree twice before rendering. Input
// handlers therefore run before that frame's timeline work and can still change the frame rate for
// it. Two vectors trade places at each drain, which separates the records being dispatched from
// those that handlers add meanwhile.
const std::string Stage::ORIENTATION_CHANGE = "orientationChange";

Stage::Stage(int width, int height)
    : stageWidth_(std::max(0, width)), stageHeight_(std::max(0, height)), router(*this) {
    // Both vectors get the reserve because they are swapped at each drain; after that their
    // storage is reused from tick to tick.
    queue.reserve(64);
    dispatching.reserve(64);
    stageNotified = true; // the stage is on itself from the start
}

Stage::~Stage() = default;

// Negative sizes become 0. RESIZE goes out even when the size is unchanged, and only after both
// fields are set, so a listener reads the new pair.
void Stage::setStageSize(int width, int height) {
    stageWidth_ = std::max(0, width);
    stageHeight_ = std::max(0, height);
    Event resized(Event::RESIZE);
    dispatchEvent(resized);
}

void Stage::setFrameRate(double fps) {
    // Only NaN differs from itself. std::clamp would let it through, and tick()'s test for a rate
    // of 0 or less would then not stop the frame work, so the old rate stays.
    if (fps != fps) {
        return;
    }
    frameRate_ = std::clamp(fps, 0.0, 1000.0);
}

std::string Stage::quality() const {
    switch (quality_) {
    case StageQuality::Low:
        return "low";
    case StageQuality::Medium:
        return "medium";
    case StageQuality::High:
        return "high";
    case StageQuality::Best:
        return "best";
    }
    return "high";
}

void Stage::setQuality(const std::string& name) {
    std::string lower = name;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "low") {
        quality_ = StageQuality::Low;
    } else if (lower == "medium") {
        quality_ = StageQuality::Medium;
    } else if (lower == "high") {
        quality_ = StageQuality::High;
    } else if (lower == "best") {
        quality_ = StageQuality::Best;
    } else {
        trace("Stage: unknown quality", name);
    }
}

void Stage::setOrientation(const std::string& o) {
    orientation_ = o;
    queue.push_back({InputKind::Orientation, PointerKind::Move, 0, 0, 0, 0, false});
}

DisplayObject* Stage::focus() const {
    auto f = focus_.lock();
    // The weak pointer is not cleared when the object leaves this stage, so focus comes back if
    // the same object is added again. The result is a bare pointer: a caller about to run handlers
    // must hold the object itself.
    if (!f || f->stage() != this) {
        return nullptr;
    }
    return f.get();
}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) {
    focus_ = object;
}

void Stage::queuePointer(PointerKind kind, double x, double y) {
    queue.push_back({InputKind::Pointer, kind, x, y, 0, 0, false});
}

void Stage::queueKey(bool down, std::uint32_t keyCode, std::uint32_t charCode) {
    queue.push_back({InputKind::Key, PointerKind::Move, 0, 0, keyCode, charCode, down});
}

void Stage::queueActivation(bool active) {
    queue.push_back({InputKind::Activation, PointerKind::Move, 0, 0, 0, 0, active});
}

void Stage::queueResize(int width, int height) {
    // The size travels in the x and y doubles, which hold any 32-bit int exactly, so the cast back
    // at dispatch loses nothing.
    queue.push_back(
        {InputKind::Resize, PointerKind::Move, double(width), double(height), 0, 0, false});
}

void Stage::dispatchQueuedInput() {
    // Input queued by the handlers themselves waits for the next tick.
    dispatching.clear();
    std::swap(dispatching, queue);
    // A handler may drop the last outside reference to the stage; this one keeps the stage and the
    // vector being looped over alive.
    auto keep = sharedSelf();
    for (const QueuedInput& in : dispatching) {
        switch (in.kind) {
        case InputKind::Pointer:
            router.handle(in.pointer, in.x, in.y, clock().millis());
            break;
        case InputKind::Key: {
            KeyboardEvent event(in.flag ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, in.code,
                                in.charCode);
            DisplayObject* target = focus();
            // Holds the focused object through its own dispatch, since a key handler may remove it
            // and release it.
            auto hold = target ? target->sharedSelf() : nullptr;
            (target ? target : this)->dispatchEvent(event);
            // The default runs on the press, not the release, and only after dispatch has
            // finished, so that any listener on the way had its chance to prevent it.
            if (in.flag && in.code == Keyboard::BACK && !event.isDefaultPrevented() &&
                backKeyDefault) {
                backKeyDefault();
            }
            break;
        }
        case InputKind::Activation:
            FrameBroadcast::broadcast(in.flag ? Event::ACTIVATE : Event::DEACTIVATE);
            break;
        case InputKind::Resize:
            setStageSize(static_cast<int>(in.x), static_cast<int>(in.y));
            break;
        case InputKind::Orientation: {
            Event changed(ORIENTATION_CHANGE);
            dispatchEvent(changed);
            break;
        }
        }
    }
    dispatching.clear();
}

void Stage::walkTimelines(DisplayObject& object, bool scripts) {
    if (object.ownTimelineWork) {
        if (scripts) {
            object.runFrameScripts();
        } else {
            object.advanceTimeline();
        }
    }
    // Read after the object's own work, so child work which that step has just started is included
    // in the same walk.
    if (object.timelineWorkBelow == 0) {
        return;
    }
    auto* container = object.asContainer();
    if (container == nullptr) {
        return;
    }
    // By index, holding each child walked: the walk may change the list under it. A subtree
    // with no timeline work is passed over untouched; the count is read as the walk reaches
    // it, so work that an earlier script started is not missed.
    for (size_t i = 0; i < container->children_.size(); ++i) {
        if (container->children_[i]->timelineWork() == 0) {
            continue;
        }
        std::shared_ptr<DisplayObject> child = container->children_[i];
        if (child->parent_ == container) {
            walkTimelines(*child, scripts);
        }
    }
}

void Stage::tick() {
    auto keep = sharedSelf();
    ++frames;
    dispatchQueuedInput();
    if (frameRate_ <= 0) {
        return;
    }
    Timer::fireDue(clock().millis());
    FrameBroadcast::broadcast(Event::ENTER_FRAME);
    // Two full walks, not one combined: every timeline reached has advanced before the first frame
    // script runs, so a script sees its siblings already on their new frame.
    walkTimelines(*this, false);
    walkTimelines(*this, true);
    FrameBroadcast::broadcast(Event::EXIT_FRAME);
    if (renderHandler) {
        renderHandler(*this);
    }
}

void Stage::dispose() {
    if (isDisposed()) {
        return;
    }
    // Queue, router and render handler go before the children are torn down, so a tick in progress
    // that reaches its render step finds no handler to call.
    queue.clear();
    router.reset();
    renderHandler = nullptr;
    DisplayObjectContainer::dispose();
}

} // namespace platform
