// A named instance that a timeline places over a span of frames. Within its span it is one
// persistent object; its keyframes give it transform, opacity and colour frame by frame.
#pragma once

#include "platform/clips/Keyframe.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct TimelineChild {
    std::string name;
    std::string symbol;
    int firstFrame = 1;
    int lastFrame = 1;
    // Sorted by frame, the first on firstFrame (the loader guarantees both).
    std::vector<Keyframe> keyframes;
    std::optional<bool> mouseEnabled;
    std::optional<bool> mouseChildren;

    bool existsOn(int frame) const { return frame >= firstFrame && frame <= lastFrame; }
    ChildState stateOn(int frame) const;
    // Whether the state can differ between frames `from` and `to` (both inside the span): a
    // keyframe lies between them or they sit in a tween. Static children are left alone, so
    // that what code does to them sticks.
    bool changesBetween(int from, int to) const;

private:
    size_t segmentOf(int frame) const;
};

// Definitions: this module is header-only, so the display library needs no link to it.

inline size_t TimelineChild::segmentOf(int frame) const {
    size_t index = 0;
    for (size_t i = 1; i < keyframes.size() && keyframes[i].frame <= frame; ++i) {
        index = i;
    }
    return index;
}

inline ChildState TimelineChild::stateOn(int frame) const {
    if (keyframes.empty()) {
        return ChildState{};
    }
    const size_t i = segmentOf(frame);
    const Keyframe& from = keyframes[i];
    if (i + 1 >= keyframes.size() || from.ease == Ease::None || frame <= from.frame) {
        return from.state;
    }
    const Keyframe& to = keyframes[i + 1];
    const double t = double(frame - from.frame) / double(to.frame - from.frame);
    return ChildState::between(from.state, to.state, Tween::progress(from.ease, t));
}

inline bool TimelineChild::changesBetween(int from, int to) const {
    if (keyframes.size() < 2 || from == to) {
        return false;
    }
    const size_t a = segmentOf(from);
    const size_t b = segmentOf(to);
    return a != b || (keyframes[a].ease != Ease::None && a + 1 < keyframes.size());
}

} // namespace platform
