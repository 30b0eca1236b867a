// Event classes and the sound hook that frame scripts reach by name. The framework registers
// its own event classes (its screen event, its audio event); the audio manager sets the sound
// handler when it starts.
#pragma once

#include "platform/events/Event.h"
#include "platform/trace/Trace.h"

#include <unordered_map>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Event;

using EventClassFactory =
    std::function<std::shared_ptr<Event>(const std::vector<std::string>& fields)>;
using SoundHandler = std::function<void(const std::string& soundId)>;

class ClipEventRegistry {
public:
    // "screenEvent" -> a factory that builds the event from the script's fields.
    static void registerEventClass(const std::string& name, EventClassFactory factory);
    static bool hasEventClass(const std::string& name);
    // nullptr, with a trace line, when the class is unknown or its factory refuses the fields.
    static std::shared_ptr<Event> createEvent(const std::string& name,
                                              const std::vector<std::string>& fields);
    // Until a handler is set, a sound from a frame script writes "Frame sound: ID".
    static void setSoundHandler(SoundHandler handler);
    static void playSound(const std::string& soundId);
    // Back to nothing registered (tests).
    static void reset();
};

// Definitions: this module is header-only, so the display library needs no link to it.
namespace detail {
struct Registry {
    std::unordered_map<std::string, EventClassFactory> classes;
    SoundHandler sound;
};
inline Registry& registry() {
    static Registry r;
    return r;
}
} // namespace detail

inline void ClipEventRegistry::registerEventClass(const std::string& name,
                                                  EventClassFactory factory) {
    detail::registry().classes[name] = std::move(factory);
}

inline bool ClipEventRegistry::hasEventClass(const std::string& name) {
    return detail::registry().classes.count(name) != 0;
}

inline std::shared_ptr<Event>
ClipEventRegistry::createEvent(const std::string& name, const std::vector<std::string>& fields) {
    auto it = detail::registry().classes.find(name);
    if (it == detail::registry().classes.end() || !it->second) {
        trace("Unknown frame event class:", name);
        return nullptr;
    }
    auto event = it->second(fields);
    if (!event) {
        trace("Frame event refused:", name);
    }
    return event;
}

inline void ClipEventRegistry::setSoundHandler(SoundHandler handler) {
    detail::registry().sound = std::move(handler);
}

inline void ClipEventRegistry::playSound(const std::string& soundId) {
    // Copy first: the handler may replace itself.
    SoundHandler handler = detail::registry().sound;
    if (handler) {
        handler(soundId);
    } else {
        trace("Frame sound:", soundId);
    }
}

inline void ClipEventRegistry::reset() {
    detail::registry().classes.clear();
    detail::registry().sound = nullptr;
}

} // namespace platform
