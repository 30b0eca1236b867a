// The HUD stand-in: numbers only, and its layer's opacity and visibility.
#include "game/hud/HUDManager.h"

#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

namespace game {

const std::array<std::string, 12> HUDManager::DIVE_EVENTS = {
    DEF_UP,
    ATT_UP,
    AIR_UP,
    KEY_USED,
    HUD_BUTTON_UP,
    RADIO_MESSAGE_DONE,
    HELP_NOTE_DONE,
    REWARD_MESSAGE_DONE,
    COLLECTION_MESSAGE_DONE,
    ALL_COLLECTION_MESSAGE_DONE,
    MESSAGE_BOTTLE_DONE,
    VINYL_DONE,
};

HUDManager::HUDManager(std::shared_ptr<platform::DisplayObjectContainer> hudLayer,
                       std::shared_ptr<platform::DisplayObjectContainer> pathLayer)
    : hudLayer(std::move(hudLayer)), pathLayer(std::move(pathLayer)) {}

void HUDManager::decAir(std::int32_t amount) {
    currAir = std::max(0, currAir - amount);
}

void HUDManager::incAir(std::int32_t amount) {
    currAir = std::min(maxAir, currAir + amount);
}

double HUDManager::alpha() const {
    return hudLayer ? hudLayer->alpha() : 1;
}

void HUDManager::setAlpha(double value) {
    if (hudLayer) {
        hudLayer->setAlpha(value);
    }
}

bool HUDManager::visible() const {
    return hudLayer ? hudLayer->visible() : true;
}

void HUDManager::setVisible(bool value) {
    if (hudLayer) {
        hudLayer->setVisible(value);
    }
}

void HUDManager::dispose() {
    removeAllEventListeners();
    hudLayer.reset();
    pathLayer.reset();
}

} // namespace game
