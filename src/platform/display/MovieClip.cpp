// Timeline playback: the playhead, children placed by frame spans, keyframe tweens and frame
// scripts, in the frame order of Stage::tick().
#include "platform/display/MovieClip.h"

#include "platform/clips/ClipEventRegistry.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"

namespace platform {
namespace {
// Moves a playhead over a shared, read-only Timeline and keeps the display children in step with
// it. A goto passes through goTo(), which applies the frame and runs its scripts at once; the tick
// splits this work, with advanceTimeline() applying the next frame and setting scriptsDue, and
// runFrameScripts() running the scripts later. Both paths use applyFrame(), whose events may run
// outside code that moves the playhead or disposes the clip, so moves and isDisposed() are checked
// after each child placed or removed. The placed list runs parallel to the timeline's children; an
// empty slot means that the clip holds no such child.
std::shared_ptr<const Timeline> emptyTimeline() {
    // Built on first use, then shared by every clip made without a timeline.
    static const auto empty = [] {
        auto t = std::make_shared<Timeline>();
        t->scripts.resize(2);
        return t;
    }();
    return empty;
}
} // namespace

MovieClip::MovieClip() : MovieClip(nullptr) {}

// A null timeline is replaced by the empty one, so timeline_ is never null and the other methods
// use it unchecked.
MovieClip::MovieClip(std::shared_ptr<const Timeline> timeline)
    : timeline_(timeline ? std::move(timeline) : emptyTimeline()) {
    placed.resize(timeline_->children.size());
    refreshTimelineWork();
}

void MovieClip::refreshTimelineWork() {
    // A clip stopped with its scripts run reports no work, and neither does a playing clip of one
    // frame, which has nowhere to advance.
    setTimelineWork(!started || (!isDisposed() && (scriptsDue || (playing && totalFrames() > 1))));
}

std::shared_ptr<MovieClip> MovieClip::create(std::shared_ptr<const Timeline> timeline) {
    auto clip = make<MovieClip>(std::move(timeline));
    clip->startTimeline();
    return clip;
}

void MovieClip::startTimeline() {
    if (started) {
        return;
    }
    // Set before any child is placed: a listener of ADDED may call play() or a goto, and those
    // begin with startTimeline() again.
    started = true;
    current = 1;
    refreshTimelineWork();
    // Frame 1's children, each in its start state; frame 1's scripts wait for the tick.
    for (size_t i = 0; i < timeline_->children.size(); ++i) {
        if (timeline_->children[i].existsOn(1) && !placed[i]) {
            placeChild(i);
            if (isDisposed()) {
                return;
            }
        }
    }
}

std::string MovieClip::currentLabel() const {
    return timeline_->labelAtOrBefore(current);
}

std::string MovieClip::currentFrameLabel() const {
    // Only an exact match counts. With a single label on frame 5 and the playhead on 7,
    // currentLabel() gives that label and this gives an empty string.
    for (const FrameLabel& l : timeline_->labels) {
        if (l.frame == current) {
            return l.name;
        }
    }
    return {};
}

void MovieClip::play() {
    startTimeline();
    // Set after the start, so it overrides what a listener chose while the first children were
    // placed. The playhead itself moves at the next tick.
    playing = true;
    refreshTimelineWork();
}

void MovieClip::stop() {
    startTimeline();
    playing = false;
    refreshTimelineWork();
}

bool MovieClip::resolveLabel(const std::string& label, int& frame) const {
    // 0 means not found and cannot clash with a real frame, as those count from 1. The output is
    // overwritten on failure too, so callers read it only after true.
    frame = timeline_->frameOfLabel(label);
    if (frame == 0) {
        trace("Frame label not found: " + label + " in " +
              (symbolName().empty() ? name() : symbolName()));
        return false;
    }
    return true;
}

bool MovieClip::validFrame(int frame) const {
    if (frame < 1 || frame > totalFrames()) {
        trace("Frame not found: " + std::to_string(frame) + " in " +
              (symbolName().empty() ? name() : symbolName()));
        return false;
    }
    return true;
}

void MovieClip::gotoAndPlay(int frame) {
    if (validFrame(frame)) {
        goTo(frame, true);
    }
}

void MovieClip::gotoAndPlay(const std::string& label) {
    int frame = 0;
    if (resolveLabel(label, frame)) {
        goTo(frame, true);
    }
}

void MovieClip::gotoAndStop(int frame) {
    if (validFrame(frame)) {
        goTo(frame, false);
    }
}

void MovieClip::gotoAndStop(const std::string& label) {
    int frame = 0;
    if (resolveLabel(label, frame)) {
        goTo(frame, false);
    }
}

void MovieClip::nextFrame() {
    // On the last frame there is no goto, so its scripts do not run again; the clip only stops.
    if (current < totalFrames()) {
        goTo(current + 1, false);
    } else {
        stop();
    }
}

void MovieClip::prevFrame() {
    if (current > 1) {
        goTo(current - 1, false);
    } else {
        stop();
    }
}

void MovieClip::goTo(int frame, bool andPlay) {
    startTimeline();
    if (isDisposed()) {
        return;
    }
    // Listeners and scripts may drop the last outside reference to this clip, and its members are
    // still read after they return.
    auto keep = sharedSelf();
    playing = andPlay;
    // The goto runs the target's scripts itself; the tick has nothing left to run here.
    scriptsDue = false;
    refreshTimelineWork();
    // If this move is number 7 and a listener calls gotoAndStop() during applyFrame(), moves
    // becomes 8; the values differ and the outer call ends without running its own scripts.
    const unsigned before = ++moves;
    applyFrame(frame);
    if (moves != before || isDisposed()) {
        return; // a listener of ADDED/REMOVED moved the playhead again; that move ran its scripts
    }
    runScripts(frame);
}

void MovieClip::applyFrame(int frame) {
    const int from = current;
    // Set before any child changes, because placeChild() takes the child's state for the current
    // frame.
    current = frame;
    const unsigned mine = moves;
    const auto& children = timeline_->children;
    // Leavers first, then the others bottom to top, as the display order is built that way.
    for (size_t i = 0; i < children.size(); ++i) {
        if (placed[i] && !children[i].existsOn(frame)) {
            // The slot is emptied before the removal, so a goto made by a REMOVED listener sees
            // the child as gone, while the local pointer keeps the object alive through
            // removeChild().
            auto object = std::move(placed[i]);
            placed[i].reset();
            // A child that code moved to another parent is only forgotten here and stays where it
            // is.
            if (object->parent() == this) {
                removeChild(object.get());
            }
            if (moves != mine || isDisposed()) {
                return;
            }
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        const TimelineChild& child = children[i];
        if (!child.existsOn(frame)) {
            continue;
        }
        // An empty slot is filled; a filled one is written to only when its state changes between
        // the two frames, so values that code set on the child last until then.
        if (!placed[i]) {
            placeChild(i);
            if (moves != mine || isDisposed()) {
                return;
            }
        } else if (placed[i]->parent() == this && child.changesBetween(from, frame)) {
            // A child that code took away stays with the code until its span ends.
            applyState(*placed[i], child.stateOn(frame));
        }
    }
}

void MovieClip::placeChild(size_t index) {
    const TimelineChild& child = timeline_->children[index];
    std::shared_ptr<DisplayObject> object;
    // With no factory, or when it returns null, the slot stays empty, and a later applyFrame()
    // tries again on any frame where the child exists.
    if (timeline_->createChild) {
        object = timeline_->createChild(child.symbol);
    }
    if (!object) {
        trace("Clip child not made: " + child.symbol + " in " + symbolName());
        return;
    }
    // Name, state and mouse flags are set before the child is added, so that listeners of ADDED
    // find them in place.
    object->setName(child.name);
    applyState(*object, child.stateOn(current));
    if (child.mouseEnabled) {
        object->setMouseEnabled(*child.mouseEnabled);
    }
    if (child.mouseChildren) {
        if (auto* container = object->asContainer()) {
            container->setMouseChildren(*child.mouseChildren);
        }
    }
    // Above the nearest timeline child beneath it, else below the nearest one above it, else on
    // top: children that code added keep their places around the timeline's.
    int at = numChildren();
    bool found = false;
    // With A at display index 0, an object added by code at 1 and C at 2, timeline child B goes in
    // at 0 + 1 = 1, directly above A. The condition tests j before lowering it, so the unsigned
    // index never wraps inside the loop.
    for (size_t j = index; j-- > 0;) {
        if (placed[j] && placed[j]->parent() == this) {
            at = getChildIndex(placed[j].get()) + 1;
            found = true;
            break;
        }
    }
    if (!found) {
        for (size_t j = index + 1; j < placed.size(); ++j) {
            if (placed[j] && placed[j]->parent() == this) {
                at = getChildIndex(placed[j].get());
                break;
            }
        }
    }
    // Filled before the child is added: a listener that moves the playhead must find it here, or
    // the same child could be made twice.
    placed[index] = object;
    // ADDED (bubbling) and ADDED_TO_STAGE are raised inside this call.
    addChildAt(object, at);
}

void MovieClip::applyState(DisplayObject& object, const ChildState& s) const {
    object.setX(s.x);
    object.setY(s.y);
    object.setScaleX(s.scaleX);
    object.setScaleY(s.scaleY);
    object.setRotation(s.rotation);
    object.setVisible(s.visible);
    const auto& c = s.colour;
    // The state's alpha scales only the fourth value: 0.8 with an alpha of 0.5 gives 0.4. The last
    // four values pass unchanged.
    ColorTransform ct(c[0], c[1], c[2], c[3] * s.alpha, c[4], c[5], c[6], c[7]);
    if (!(ct == object.colorTransform())) {
        object.setColorTransform(ct);
    }
}

void MovieClip::runScripts(int frame) {
    const auto& actions = timeline_->scriptOn(frame);
    auto code = codeScripts.find(frame);
    if (actions.empty() && code == codeScripts.end()) {
        return;
    }
    // A goto inside a script enters this method again, so two frames that send to each other would
    // otherwise recurse until the stack ran out.
    if (scriptNesting >= MAX_SCRIPT_NESTING) {
        trace("Frame scripts nest too deep in " + symbolName() + " at frame " +
              std::to_string(frame));
        return;
    }
    auto keep = sharedSelf();
    ++scriptNesting;
    // A goto in an action does not end this loop: the target frame's scripts run inside it, then
    // the rest of this frame's follow.
    for (const FrameAction& action : actions) {
        runAction(action);
        // Leaves the loop rather than the method, so that the nesting count is still lowered at
        // the end.
        if (isDisposed()) {
            break;
        }
    }
    if (!isDisposed() && code != codeScripts.end()) {
        // A copy: a script may add or clear scripts.
        const std::vector<FrameScript> scripts = code->second;
        for (const FrameScript& script : scripts) {
            script(*this);
            if (isDisposed()) {
                break;
            }
        }
    }
    --scriptNesting;
}

void MovieClip::runAction(const FrameAction& action) {
    DisplayObject* target = this;
    // 0 levels means this clip and 1 its parent; climbing past the root leaves null, and the
    // action is dropped.
    for (int i = 0; i < action.levelsUp && target; ++i) {
        target = target->parent();
    }
    if (!target) {
        trace("Frame action has no target: " + action.text + " in " + symbolName());
        return;
    }
    auto keep = target->sharedSelf();
    using Kind = FrameAction::Kind;
    // Events and sounds work without a clip, so they are dealt with before the cast; the playhead
    // actions go on to the second switch.
    switch (action.kind) {
    case Kind::Event:
        target->dispatchEvent(action.name);
        return;
    case Kind::ClassEvent:
        if (auto event = ClipEventRegistry::createEvent(action.name, action.fields)) {
            target->dispatchEvent(*event);
        }
        return;
    case Kind::Sound:
        ClipEventRegistry::playSound(action.name);
        return;
    default:
        break;
    }
    auto* clip = dynamic_cast<MovieClip*>(target);
    if (!clip) {
        trace("Frame action needs a clip: " + action.text + " in " + symbolName());
        return;
    }
    switch (action.kind) {
    case Kind::Stop:
        clip->stop();
        break;
    case Kind::Play:
        clip->play();
        break;
    case Kind::NextFrame:
        clip->nextFrame();
        break;
    case Kind::PrevFrame:
        clip->prevFrame();
        break;
    case Kind::GotoAndPlay:
        // A positive number wins; with 0 or less the target is looked up as a label.
        action.frame > 0 ? clip->gotoAndPlay(action.frame) : clip->gotoAndPlay(action.name);
        break;
    case Kind::GotoAndStop:
        action.frame > 0 ? clip->gotoAndStop(action.frame) : clip->gotoAndStop(action.name);
        break;
    default:
        break;
    }
}

void MovieClip::addFrameScript(int frame, FrameScript script) {
    if (!validFrame(frame) || !script) {
        return;
    }
    codeScripts[frame].push_back(std::move(script));
}

void MovieClip::clearFrameScripts(int frame) {
    codeScripts.erase(frame);
}

void MovieClip::advanceTimeline() {
    startTimeline();
    // A frame whose scripts have not run yet is not left: a clip placed or made during this
    // tick shows its first frame before it moves on.
    if (scriptsDue || !playing || totalFrames() <= 1 || isDisposed()) {
        return;
    }
    auto keep = sharedSelf();
    // In a clip of 10 frames, 3 leads to 4 and 10 wraps to 1.
    const int next = current >= totalFrames() ? 1 : current + 1;
    // Set before applyFrame(), so that a listener's goto can clear it; that goto runs its own
    // scripts, and runFrameScripts() then finds none due.
    scriptsDue = true;
    refreshTimelineWork();
    ++moves;
    applyFrame(next);
}

void MovieClip::runFrameScripts() {
    if (!scriptsDue || isDisposed()) {
        return;
    }
    // Cleared before the scripts run: were it still set, a stop() in a script would leave the clip
    // marked as having work.
    scriptsDue = false;
    refreshTimelineWork();
    runScripts(current);
}

void MovieClip::setButtonMode(bool on) {
    Sprite::setButtonMode(on);
    // The listeners stay when the mode goes off and check it themselves, so switching it on again
    // adds no second set.
    if (!on || buttonWired) {
        return;
    }
    buttonWired = true;
    auto show = [this]() {
        if (!buttonMode() || !enabled_) {
            return;
        }
        // A press shows only while the pointer is over the clip: dragging off gives "_up", and
        // coming back with the button held gives "_down" again.
        showButtonState(pointerDown && pointerOver ? "_down" : pointerOver ? "_over" : "_up");
    };
    addEventListener(
        MouseEvent::ROLL_OVER,
        [this, show](Event&) {
            pointerOver = true;
            show();
        },
        buttonListeners);
    addEventListener(
        MouseEvent::ROLL_OUT,
        [this, show](Event&) {
            pointerOver = false;
            show();
        },
        buttonListeners);
    addEventListener(
        MouseEvent::MOUSE_DOWN,
        [this, show](Event&) {
            pointerDown = true;
            show();
        },
        buttonListeners);
    addEventListener(
        MouseEvent::MOUSE_UP,
        [this, show](Event&) {
            pointerDown = false;
            show();
        },
        buttonListeners);
    addEventListener(
        MouseEvent::RELEASE_OUTSIDE,
        [this, show](Event&) {
            pointerDown = false;
            show();
        },
        buttonListeners);
    show();
}

void MovieClip::setEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        pointerDown = false;
    }
}

void MovieClip::showButtonState(const char* label) {
    // A clip without the label is left alone with no trace line, and a label already shown is not
    // entered again, as that would rerun its scripts.
    if (timeline_->frameOfLabel(label) > 0 && currentFrameLabel() != label) {
        gotoAndStop(label);
    }
}

void MovieClip::dispose() {
    if (isDisposed()) {
        return;
    }
    buttonListeners.reset();
    codeScripts.clear();
    for (auto& p : placed) {
        p.reset();
    }
    playing = false;
    Sprite::dispose();
    // Comes after the base class's dispose, so that isDisposed() holds and a started clip reports
    // no work.
    refreshTimelineWork();
}

} // namespace platform
