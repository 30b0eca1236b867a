// A named frame of a timeline.
#pragma once

#include <string>

namespace platform {

struct FrameLabel {
    std::string name;
    int frame = 1;
};

} // namespace platform
