// What the input device can do. The desktop recognises swipes from mouse drags, so gesture
// events are reported as supported; tests may switch it off to take the other path.
#pragma once

namespace platform {

class Multitouch {
public:
    static bool supportsGestureEvents() { return gestures; }
    static void setSupportsGestureEvents(bool on) { gestures = on; }

private:
    static inline bool gestures = true;
};

} // namespace platform
