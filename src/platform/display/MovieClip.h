// A timeline clip: a Sprite whose children and look change frame by frame as its Timeline says,
// with labels, frame scripts and its own playhead. Clips come from the asset library
// (`assets().create("Name")`); a clip made in code has one empty frame.
//
// Frame rules (docs/platform.md pins each with a test):
// - frames count from 1; a playing clip advances one frame in step 4 of each Stage tick and
//   runs the scripts of the frame it entered in step 5; from its last frame it wraps to 1;
// - a new clip shows frame 1 and runs frame 1's scripts in the first tick's step 5, without
//   advancing in that tick;
// - gotoAndPlay / gotoAndStop apply the target frame (placing and removing children, raising
//   ADDED and REMOVED) and run its scripts before they return, even when it is the frame shown;
//   a bad label or frame writes a trace line and changes nothing;
// - nested clips keep their own playheads: stopping a clip does not stop its children.
#pragma once

#include "platform/clips/Timeline.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MovieClip : public Sprite {
public:
    using FrameScript = std::function<void(MovieClip&)>;

    // Frame scripts that go to frames whose scripts go to frames... stop at this depth.
    static constexpr int MAX_SCRIPT_NESTING = 32;

    MovieClip();
    explicit MovieClip(std::shared_ptr<const Timeline> timeline);
    // A clip of `timeline`, on frame 1 with frame 1's children placed.
    static std::shared_ptr<MovieClip> create(std::shared_ptr<const Timeline> timeline);

    // Places frame 1's children. Runs once; the library calls it for every clip it makes, and
    // every other call of this class calls it first, so code classes need not.
    void startTimeline();

    int currentFrame() const { return current; }
    int totalFrames() const { return timeline_->totalFrames; }
    // The label of the nearest labelled frame at or before the current one (empty if none).
    std::string currentLabel() const;
    // The label on exactly the current frame, or empty.
    std::string currentFrameLabel() const;
    const std::vector<FrameLabel>& currentLabels() const { return timeline_->labels; }
    bool hasLabel(const std::string& label) const { return timeline_->frameOfLabel(label) > 0; }
    bool isPlaying() const { return playing; }
    const std::string& symbolName() const { return timeline_->symbolName; }
    const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }

    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndPlay(const std::string& label);
    void gotoAndStop(int frame);
    void gotoAndStop(const std::string& label);
    // One frame on or back, stopping there (nothing at the ends).
    void nextFrame();
    void prevFrame();

    // Adds code to a frame; it runs after the frame's scripts from the library, in the order
    // added. A frame outside the clip writes a trace line.
    void addFrameScript(int frame, FrameScript script);
    void clearFrameScripts(int frame);

    // Clip buttons: with buttonMode on, a clip that has the labels "_up", "_over" and "_down"
    // shows them as the pointer rolls over, presses and leaves it (while enabled).
    void setButtonMode(bool on);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);

    void advanceTimeline() override;
    void runFrameScripts() override;
    void dispose() override;

private:
    // The frame walk's view of this clip: work is left while the clip is not started, has
    // scripts due, or plays more than one frame. Called wherever one of those changes.
    void refreshTimelineWork();
    bool resolveLabel(const std::string& label, int& frame) const;
    bool validFrame(int frame) const;
    void goTo(int frame, bool andPlay);
    // Moves the playhead to `frame`: children leave and enter, keyframes apply.
    void applyFrame(int frame);
    void placeChild(size_t index);
    void applyState(DisplayObject& object, const ChildState& state) const;
    void runScripts(int frame);
    void runAction(const FrameAction& action);
    void showButtonState(const char* label);

    std::shared_ptr<const Timeline> timeline_;
    std::vector<std::shared_ptr<DisplayObject>> placed; // by timeline child
    std::map<int, std::vector<FrameScript>> codeScripts;
    ListenerScope buttonListeners;
    int current = 1;
    // Bumped by every move of the playhead, so that an outer move notices an inner one.
    unsigned moves = 0;
    int scriptNesting = 0;
    bool started = false;
    bool playing = true;
    // The current frame was entered by the tick (or by being made) and its scripts are due.
    bool scriptsDue = true;
    bool enabled_ = true;
    bool buttonWired = false;
    bool pointerOver = false;
    bool pointerDown = false;
};

} // namespace platform
