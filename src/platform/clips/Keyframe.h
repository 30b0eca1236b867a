// One keyframe of a timeline child: the full state on `frame` and the curve to the next one.
#pragma once

#include "platform/clips/ChildState.h"
#include "platform/clips/Tween.h"

namespace platform {

struct Keyframe {
    int frame = 1;
    ChildState state;
    // How the state moves towards the next keyframe; None holds it until then.
    Ease ease = Ease::None;
};

} // namespace platform
