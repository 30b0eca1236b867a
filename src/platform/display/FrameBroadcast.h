// The objects that listen for the broadcast events (ENTER_FRAME, EXIT_FRAME, ACTIVATE,
// DEACTIVATE), on the display list or not. An object joins when it first adds such a listener
// and leaves when it is destroyed or found without listeners at a broadcast. Broadcasts go in
// the order the objects joined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class DisplayObject;

class FrameBroadcast {
public:
    static bool isBroadcastType(const std::string& type);
    // Adds the object if it is not listed yet.
    static void join(DisplayObject& object, std::int32_t& slot);
    static void leave(std::int32_t& slot);
    // Dispatches a plain event of `type` to every listed object that listens for it. Objects
    // that join during the broadcast wait for the next one.
    static void broadcast(const std::string& type);
    static size_t listed();
};

} // namespace platform
