// The shared, read-only description of a clip: its frames, labels, scripts and the children it
// places. Every instance of a clip symbol points at the same Timeline.
#pragma once

#include "platform/clips/FrameAction.h"
#include "platform/clips/FrameLabel.h"
#include "platform/clips/TimelineChild.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

// Makes a fresh instance of a symbol by name (the asset library provides it).
using SymbolFactory = std::function<std::shared_ptr<DisplayObject>(const std::string& symbol)>;

struct Timeline {
    std::string symbolName;
    int totalFrames = 1;
    std::vector<FrameLabel> labels;                // sorted by frame
    std::vector<std::vector<FrameAction>> scripts; // by frame; index 0 unused
    std::vector<TimelineChild> children;           // bottom first
    SymbolFactory createChild;

    // 0 when the label does not exist.
    int frameOfLabel(const std::string& label) const;
    // The label of the nearest labelled frame at or before `frame`, or empty.
    std::string labelAtOrBefore(int frame) const;
    const std::vector<FrameAction>& scriptOn(int frame) const;
};

// Definitions: this module is header-only, so the display library needs no link to it.

inline int Timeline::frameOfLabel(const std::string& label) const {
    for (const FrameLabel& l : labels) {
        if (l.name == label) {
            return l.frame;
        }
    }
    return 0;
}

inline std::string Timeline::labelAtOrBefore(int frame) const {
    std::string found;
    for (const FrameLabel& l : labels) {
        if (l.frame > frame) {
            break;
        }
        found = l.name;
    }
    return found;
}

inline const std::vector<FrameAction>& Timeline::scriptOn(int frame) const {
    static const std::vector<FrameAction> none;
    if (frame <= 0 || size_t(frame) >= scripts.size()) {
        return none;
    }
    return scripts[size_t(frame)];
}

} // namespace platform
