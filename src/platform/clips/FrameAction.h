// One action of a frame script as written in the asset library ("stop", "event:Anim done",
// "^screenEvent:Screen out:Title screen"), parsed once when the library loads.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FrameAction {
public:
    enum class Kind {
        Stop,
        Play,
        GotoAndPlay,
        GotoAndStop,
        NextFrame,
        PrevFrame,
        Event,      // a plain event named `name`
        ClassEvent, // an event of the registered class `name`, built from `fields`
        Sound,      // plays the sound `name`
    };

    // Grammar (see docs/assets.md): [^...]verb[:argument...]. Each leading '^' moves the
    // target one level up the display tree; "parentEvent:X" is "^event:X" and
    // "ancestorEvent:N:X" is N carets. An unknown verb names an event class. Returns nothing
    // and sets `error` for text that is not an action.
    static std::optional<FrameAction> parse(const std::string& text, std::string& error);

    Kind kind = Kind::Stop;
    int levelsUp = 0;
    std::string name;                // event name, class name, sound id or goto label
    int frame = 0;                   // goto by number when > 0
    std::vector<std::string> fields; // fields of a class event
    std::string text;                // as written, for diagnostics
};

// Definitions: header-only, like the rest of the timeline model.
namespace detail {
// Nesting of parent levels beyond this is certainly a typo in the data.
inline constexpr int MAX_LEVELS = 16;

inline bool allDigits(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

inline std::vector<std::string> splitFields(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t colon = s.find(':', start);
        if (colon == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, colon - start));
        start = colon + 1;
    }
}

inline bool isIdentifier(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) {
        return false;
    }
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}
} // namespace detail

inline std::optional<FrameAction> FrameAction::parse(const std::string& text, std::string& error) {
    FrameAction a;
    a.text = text;
    size_t pos = 0;
    while (pos < text.size() && text[pos] == '^') {
        ++a.levelsUp;
        ++pos;
    }
    const size_t colon = text.find(':', pos);
    const std::string verb =
        text.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
    const bool hasArg = colon != std::string::npos;
    const std::string arg = hasArg ? text.substr(colon + 1) : std::string();

    auto fail = [&](const std::string& why) -> std::optional<FrameAction> {
        error = why + ": \"" + text + "\"";
        return std::nullopt;
    };
    auto needArg = [&]() { return hasArg && !arg.empty(); };

    if (verb == "stop" || verb == "play" || verb == "nextFrame" || verb == "prevFrame") {
        if (hasArg) {
            return fail("Frame action takes no argument");
        }
        a.kind = verb == "stop"        ? Kind::Stop
                 : verb == "play"      ? Kind::Play
                 : verb == "nextFrame" ? Kind::NextFrame
                                       : Kind::PrevFrame;
    } else if (verb == "gotoAndPlay" || verb == "gotoAndStop") {
        if (!needArg()) {
            return fail("Frame action needs a label or frame");
        }
        a.kind = verb == "gotoAndPlay" ? Kind::GotoAndPlay : Kind::GotoAndStop;
        if (detail::allDigits(arg)) {
            a.frame = arg.size() > 9 ? 0 : std::stoi(arg);
            if (a.frame <= 0) {
                return fail("Frame action has a bad frame");
            }
        } else {
            a.name = arg;
        }
    } else if (verb == "event" || verb == "parentEvent") {
        if (!needArg()) {
            return fail("Frame action needs an event name");
        }
        a.kind = Kind::Event;
        a.name = arg;
        a.levelsUp += verb == "parentEvent" ? 1 : 0;
    } else if (verb == "ancestorEvent") {
        const size_t second = arg.find(':');
        if (second == std::string::npos || !detail::allDigits(arg.substr(0, second)) ||
            second + 1 >= arg.size() || second > 2) {
            return fail("Frame action needs ancestorEvent:LEVELS:NAME");
        }
        a.kind = Kind::Event;
        a.levelsUp += std::stoi(arg.substr(0, second));
        a.name = arg.substr(second + 1);
    } else if (verb == "sound") {
        if (!needArg()) {
            return fail("Frame action needs a sound id");
        }
        a.kind = Kind::Sound;
        a.name = arg;
    } else if (detail::isIdentifier(verb)) {
        a.kind = Kind::ClassEvent;
        a.name = verb;
        if (hasArg) {
            a.fields = detail::splitFields(arg);
        }
    } else {
        return fail("Unknown frame action");
    }
    if (a.levelsUp > detail::MAX_LEVELS) {
        return fail("Frame action goes too far up");
    }
    return a;
}

} // namespace platform
