// Menu screens at the menu scale, from the metrics the hub sets at start-up.
#include "vorn/framework/ScalingScreen.h"

#include "vorn/framework/ScreenMetrics.h"

namespace vorn::framework {

ScalingScreen::ScalingScreen(const std::string& designName) : Screen(designName) {
    setScaleX(ScreenMetrics::menuScaler);
    setScaleY(ScreenMetrics::menuScaler);
    setX(ScreenMetrics::menuOffsetX);
}

} // namespace vorn::framework
