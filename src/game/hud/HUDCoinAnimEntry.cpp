// The coin label's own record: its start, and the switch to heading for the counter when its
// clip has drifted up.
#include "game/hud/HUDCoinAnimEntry.h"

#include "platform/display/MovieClip.h"

namespace game {

HUDCoinAnimEntry::HUDCoinAnimEntry(double x, double y, std::shared_ptr<platform::MovieClip> clip,
                                   double startDistance, std::int32_t wait, std::int32_t coins)
    : renderObj(std::move(clip)), standbyTimer(wait), worldX(x), worldY(y), coinValue(coins) {
    if (renderObj) {
        renderObj->addEventListener(
            ANIM_DONE,
            [this](platform::Event&) {
                scope.reset();
                isListening = false;
                state = HEAD_TO_HUD;
            },
            scope);
        isListening = true;
        baseX = renderObj->x();
        baseY = renderObj->y();
    }
    setStartDistance(startDistance);
    state = wait <= 0 ? DRIFT_UP : STAND_BY;
}

HUDCoinAnimEntry::~HUDCoinAnimEntry() = default;

void HUDCoinAnimEntry::setStartDistance(double distance) {
    initialDist = distance <= 0 ? 1 : distance;
    prevDistance = initialDist * 2;
}

void HUDCoinAnimEntry::dispose() {
    if (isListening) {
        scope.reset();
        isListening = false;
    }
    renderObj.reset();
}

} // namespace game
