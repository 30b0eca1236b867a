// Scripted input for headless runs: taps, drags, keys and window events at given frames, read
// from a small text format (docs/headless.md). Bad lines are reported and skipped.
#pragma once

#include "platform/backend/launch/InputStep.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class InputScript {
public:
    using Kind = InputStep::Kind;
    using Step = InputStep;

    static constexpr unsigned BACK_KEY = InputStep::BACK_KEY;
    static constexpr int DEFAULT_DRAG_STEPS = 5;
    static constexpr int MAX_DRAG_STEPS = 10000;
    // A script is a hand-written or recorded list of steps; anything larger is not one.
    static constexpr std::size_t MAX_BYTES = 4 * 1024 * 1024;

    // Parses script text; `source` names it in trace lines ("script.txt:3").
    static InputScript parse(const std::string& text, const std::string& source = "input");
    // Reads and parses a plain file of at most MAX_BYTES; nullopt with a trace line when it
    // cannot be read, is no plain file (a pipe, a device, a folder) or is larger.
    static std::optional<InputScript> load(const std::string& path);
    // Key code of a key name ("back", "enter", "a", "37"); 0 when unknown.
    static unsigned keyCode(const std::string& name);

    // The steps queued before tick `frame`, lines in file order; a drag's moves are made here,
    // as they are played.
    std::vector<Step> stepsAt(int frame) const;
    // The first frame after `frame` that has steps; 0 when none has.
    int nextFrame(int frame) const;
    // How many steps the whole script plays.
    std::size_t stepCount() const;
    int badLines() const { return bad; }
    int lastFrame() const;

private:
    // One drag line, kept as written: a press, then one move per frame, the release with the
    // last move.
    struct Drag {
        int frame = 0;
        int count = 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::size_t line = 0;
        int lastFrame() const { return frame + count; }
    };
    // Every other line's steps, with the line they came from.
    struct Single {
        Step step;
        std::size_t line = 0;
    };

    // Both ordered by frame, file order within a frame.
    std::vector<Single> singles;
    std::vector<Drag> drags;
    int longestDrag = 0;
    int bad = 0;
};

} // namespace platform
