// The HUD stand-in: numbers only, and its layer's opacity and visibility.
#include "game/hud/HUDManager.h"

#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"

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

void HUDManager::update() {
    ++updates;
    // The path is kept in world points; the camera moves under it.
    if (!pathPoints.empty()) {
        drawPressLayer();
    }
}

void HUDManager::showTap(double x, double y) {
    isTapShown_ = true;
    tapX = x;
    tapY = y;
    drawPressLayer();
}

void HUDManager::updateTapPos(double x, double y) {
    tapX = x;
    tapY = y;
    drawPressLayer();
}

void HUDManager::releaseTap(bool) {
    // The ripple's glide and the path's fade come with the HUD; the preview goes at once.
    isTapShown_ = false;
    pathPoints.clear();
    drawPressLayer();
}

void HUDManager::hideTap() {
    isTapShown_ = false;
    drawPressLayer();
}

void HUDManager::showTip(const std::string& type) {
    tip_ = type;
}

void HUDManager::hideTip() {
    tip_.clear();
}

void HUDManager::showPlayerPath(const std::vector<TileNode*>& path) {
    ++pathShowCount;
    pathPoints.clear();
    for (const TileNode* tile : path) {
        pathPoints.emplace_back(tile->pos.x + Main::tileWidth / 2.0,
                                tile->pos.y + Main::tileHeight / 2.0);
    }
    drawPressLayer();
}

void HUDManager::clearPlayerPath() {
    pathPoints.clear();
    drawPressLayer();
}

void HUDManager::drawPressLayer() {
    if (!pathLayer) {
        return;
    }
    if (!pressLayer) {
        pressLayer = platform::make<platform::Sprite>();
        pressLayer->setMouseEnabled(false);
        // What is drawn over the world must never take the release from it.
        pathLayer->setMouseEnabled(false);
        pathLayer->setMouseChildren(false);
        pathLayer->addChild(pressLayer);
    }
    auto& g = pressLayer->graphics();
    g.clear();
    const double cx = Game::viewPort != nullptr ? Game::viewPort->x : 0;
    const double cy = Game::viewPort != nullptr ? Game::viewPort->y : 0;
    const double dot = std::max(2.0, Main::tileWidth / 8.0);
    g.beginFill(0xFFFFFF, 0.8);
    for (const auto& [x, y] : pathPoints) {
        g.drawCircle(x - cx, y - cy, dot);
    }
    g.endFill();
    if (isTapShown_) {
        g.lineStyle(2, 0xFFFFFF, 0.9);
        g.drawCircle(tapX, tapY, Main::tileWidth / 2.0);
        g.lineStyle();
    }
}

void HUDManager::dispose() {
    removeAllEventListeners();
    if (pressLayer && pathLayer) {
        pathLayer->removeChild(pressLayer);
    }
    pressLayer.reset();
    pathPoints.clear();
    hudLayer.reset();
    pathLayer.reset();
}

} // namespace game
