// A screen that fits the 960 x 640 menu layout to the device: scaled by the menu scale and moved
// to the horizontal offset. Each pop-up places its own y; full screens spread their rows.
#pragma once

#include "vorn/framework/Screen.h"

#include <string>

namespace vorn::framework {

class ScalingScreen : public Screen {
public:
    explicit ScalingScreen(const std::string& designName);
};

} // namespace vorn::framework
