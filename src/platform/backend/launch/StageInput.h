// Hands backend input to the stage's queue, where the next tick dispatches it.
#pragma once

#include "platform/backend/launch/InputStep.h"

namespace platform {

class Stage;

class StageInput {
public:
    // Queues one step; Quit and Expose are the backend's business and are ignored here.
    static void deliver(Stage& stage, const InputStep& step);
    // The character a key code types (lower-case letters), 0 for keys that type none.
    static unsigned charCode(unsigned keyCode);
};

} // namespace platform
