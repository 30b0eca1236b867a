// Scripted input for headless runs: taps, drags, keys and window events at given frames, read
// from a small text format (docs/headless.md). Bad lines are reported and skipped.
#pragma once

#include "platform/backend/launch/InputStep.h"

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

    // Parses script text; `source` names it in trace lines ("script.txt:3").
    static InputScript parse(const std::string& text, const std::string& source = "input");
    // Reads and parses a file; nullopt (with a trace line) when it cannot be read.
    static std::optional<InputScript> load(const std::string& path);
    // Key code of a key name ("back", "enter", "a", "37"); 0 when unknown.
    static unsigned keyCode(const std::string& name);

    // Every step, ordered by frame, lines in file order within a frame.
    const std::vector<Step>& steps() const { return all; }
    std::vector<Step> stepsAt(int frame) const;
    int badLines() const { return bad; }
    int lastFrame() const;

private:
    std::vector<Step> all;
    int bad = 0;
};

} // namespace platform
