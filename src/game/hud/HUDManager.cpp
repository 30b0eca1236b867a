// The HUD: built in a fixed order over the two layers the hub gives it; the air bar, texts
// through snapshots, the pause button, the ripple, the tips and the path preview.
#include "game/hud/HUDManager.h"

#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDPathSegment.h"
#include "game/hud/HUDTools.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/FilterDisplayObject.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AudioManager.h"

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

namespace {

void noInput(platform::DisplayObject& object) {
    object.setMouseEnabled(false);
    if (auto* container = dynamic_cast<platform::DisplayObjectContainer*>(&object)) {
        container->setMouseChildren(false);
        for (const auto& child : container->children()) {
            noInput(*child);
        }
    }
}

std::shared_ptr<platform::DisplayObject> childOf(const platform::DisplayObjectContainer* parent,
                                                 const std::string& name) {
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

platform::DisplayObjectContainer* asContainer(const std::shared_ptr<platform::DisplayObject>& o) {
    return dynamic_cast<platform::DisplayObjectContainer*>(o.get());
}

void setText(const std::shared_ptr<platform::DisplayObject>& field, const std::string& text) {
    if (auto* tf = dynamic_cast<platform::TextField*>(field.get())) {
        tf->setText(text);
    }
}

double cameraX() {
    return Game::viewPort != nullptr ? Game::viewPort->x : 0;
}

double cameraY() {
    return Game::viewPort != nullptr ? Game::viewPort->y : 0;
}

} // namespace

platform::Point HUDManager::screenToLayer(double x, double y) {
    return {(x - Main::menuOffsetX) / Main::menuScaler, y / Main::menuScaler};
}

double HUDManager::screenLeft() {
    return -Main::menuOffsetX / Main::menuScaler;
}

double HUDManager::screenRight() {
    return (Main::screenWidth - Main::menuOffsetX) / Main::menuScaler;
}

double HUDManager::screenBottom() {
    return Main::screenHeight / Main::menuScaler;
}

HUDManager::HUDManager(std::shared_ptr<platform::DisplayObjectContainer> hudLayer,
                       std::shared_ptr<platform::DisplayObjectContainer> pathLayer)
    : layerRef(std::move(hudLayer)) {
    // 1. The layer itself takes no taps.
    if (layerRef) {
        layerRef->setMouseEnabled(false);
    }
    // 2. The HUD clip.
    hud = platform::assets().createAs<platform::MovieClip>("HUDAsset");
    if (!hud) {
        hud = platform::make<platform::MovieClip>();
    }
    hud->setX(screenLeft() + HUD_LEFT_MARGIN);
    hud->setY(HUD_TOP_MARGIN);
    // 3. Air.
    if (auto icon = hud->getChildByNameAs<platform::MovieClip>("AirIcon")) {
        const std::int32_t level =
            Main::inventory != nullptr ? Main::inventory->airUpgradeLevel() : 0;
        icon->gotoAndStop("Air_0" + std::to_string(level));
    }
    auto* indicator = asContainer(hud->getChildByName("AirIndicator"));
    bar = childOf(indicator, "Bar");
    shadow = childOf(indicator, "Shadow");
    lowAir = childOf(indicator, "LowAir");
    if (bar && shadow) {
        shadow->setX(bar->x() + bar->width() - 2);
    }
    if (lowAir) {
        lowAir->setVisible(false);
    }
    // 4. Depth, 5. coins: each through its snapshot.
    depthValue = childOf(asContainer(hud->getChildByName("Depth")), "Value");
    setText(depthValue, depthText_);
    if (depthValue) {
        filterDepth = platform::make<utils::FilterDisplayObject>(depthValue);
        refreshDepthSnapshot();
        hud->addChild(filterDepth);
    }
    coinValue = childOf(asContainer(hud->getChildByName("Coins")), "Value");
    coinText_ =
        Main::formatCoinCount(Main::inventory != nullptr ? Main::inventory->coinTotal() : 0);
    setText(coinValue, coinText_);
    if (coinValue) {
        filterCoins = platform::make<utils::FilterDisplayObject>(coinValue);
        refreshCoinSnapshot();
        hud->addChild(filterCoins);
    }
    // 6. Nothing in the clip takes taps; then it goes on the layer.
    noInput(*hud);
    if (layerRef) {
        layerRef->addChild(hud);
    }
    // 7. The tray, its bounds' bottom on the screen's bottom.
    hudTools =
        platform::make<HUDTools>(platform::assets().createAs<platform::MovieClip>("HUDToolsAsset"));
    if (layerRef) {
        layerRef->addChild(hudTools);
        hudTools->setX(screenLeft());
        const auto bounds = hudTools->getBounds(layerRef.get());
        hudTools->setY(screenBottom() - bounds.height + (hudTools->y() - bounds.y));
    }
    // 8. The tray's events.
    for (const std::string* type : {&AIR_UP, &ATT_UP, &DEF_UP}) {
        const std::string name = *type;
        hudTools->addEventListener(
            name, [this, name](platform::Event&) { dispatchEvent(name); }, scope);
    }
    hudTools->addEventListener(
        platform::MouseEvent::MOUSE_UP, [this](platform::Event&) { dispatchEvent(HUD_BUTTON_UP); },
        scope);
    // 9. Only the pause button takes taps.
    hud->setMouseChildren(true);
    pauseButton = hud->getChildByName("PauseButton");
    if (pauseButton) {
        pauseButton->setMouseEnabled(true);
        if (auto* c = asContainer(pauseButton)) {
            c->setMouseChildren(true);
        }
        pauseButton->addEventListener(
            platform::MouseEvent::CLICK, [this](platform::Event&) { onPauseClick(); }, scope);
        pauseButton->addEventListener(
            platform::MouseEvent::MOUSE_UP,
            [this](platform::Event&) { dispatchEvent(HUD_BUTTON_UP); }, scope);
        const double right =
            hud->globalToLocal(layerRef ? layerRef->localToGlobal({screenRight(), 0})
                                        : platform::Point{screenRight(), 0})
                .x;
        pauseButton->setX(right - pauseButton->width() - HUD_RIGHT_MARGIN);
    }
    // 10. The dimming layer, the pop-up queues and the toasts' place beside the tray.
    buildPopUpLayers();
    // 11. The path layer, the ripple and the tips.
    playerPathLayer = std::move(pathLayer);
    if (playerPathLayer) {
        playerPathLayer->setMouseEnabled(false);
        playerPathLayer->setMouseChildren(false);
    }
    tapIcon_ = platform::assets().createAs<platform::MovieClip>("HUD_TapRipple");
    if (!tapIcon_) {
        tapIcon_ = platform::make<platform::MovieClip>();
    }
    noInput(*tapIcon_);
    tapIcon_->setScaleX(Main::bitmapScaler / 3.0);
    tapIcon_->setScaleY(Main::bitmapScaler / 3.0);
    tapIcon_->stop();
    tapIcon_->addEventListener(
        "anim out done", [this](platform::Event&) { onAnimOutDone(); }, scope);
    toolTipAttack = makeTip("TapHelpAttack");
    toolTipAttackBlocked = makeTip("TapHelpAttackFade");
    toolTipOpen = makeTip("TapHelpOpen");
    toolTipBash = makeTip("TapHelpBash");
    toolTipUseKey = makeTip("TapHelpUseKey");
}

HUDManager::~HUDManager() = default;

std::shared_ptr<platform::MovieClip> HUDManager::makeTip(const std::string& name) const {
    auto clip = platform::assets().createAs<platform::MovieClip>(name);
    if (!clip) {
        clip = platform::make<platform::MovieClip>();
    }
    clip->stop();
    noInput(*clip);
    clip->setScaleX(Main::bitmapScaler / 4.0);
    clip->setScaleY(Main::bitmapScaler / 4.0);
    return clip;
}

void HUDManager::refreshDepthSnapshot() {
    if (!filterDepth) {
        return;
    }
    filterDepth->defineFilterSize();
    filterDepth->refresh();
    // The text sits inside its panel; the snapshot lies on the HUD clip.
    if (auto* parent = depthValue->parent()) {
        filterDepth->setX(filterDepth->x() + parent->x());
        filterDepth->setY(filterDepth->y() + parent->y());
    }
}

void HUDManager::refreshCoinSnapshot() {
    if (!filterCoins) {
        return;
    }
    filterCoins->defineFilterSize();
    filterCoins->refresh();
    if (auto* parent = coinValue->parent()) {
        filterCoins->setX(filterCoins->x() + parent->x());
        filterCoins->setY(filterCoins->y() + parent->y());
    }
}

void HUDManager::setCurrAir(std::int32_t value) {
    currAir_ = value;
    if (bar) {
        bar->setScaleX(maxAir_ != 0 ? static_cast<double>(currAir_) / maxAir_ : 0);
        if (shadow) {
            shadow->setX(bar->x() + bar->width() - 2);
        }
    }
    const bool isLow = currAir_ > 0 && currAir_ < maxAir_ * 0.1;
    if (lowAir) {
        if (isLow && !lowAir->visible()) {
            lowAir->setVisible(true);
            if (Main::audio != nullptr) {
                Main::audio->play(LOW_AIR_SOUND);
            }
        } else if (!isLow) {
            lowAir->setVisible(false);
        }
    }
}

void HUDManager::decAir(std::int32_t amount) {
    setCurrAir(std::clamp(currAir_ - amount, 0, std::max(0, maxAir_)));
}

void HUDManager::incAir(std::int32_t amount) {
    setCurrAir(std::clamp(currAir_ + amount, 0, std::max(0, maxAir_)));
}

void HUDManager::setDepth(std::int32_t value) {
    depthText_ = std::to_string(value) + "M";
    setText(depthValue, depthText_);
    refreshDepthSnapshot();
}

void HUDManager::refreshCoins() {
    coinText_ =
        Main::formatCoinCount(Main::inventory != nullptr ? Main::inventory->coinTotal() : 0);
    setText(coinValue, coinText_);
    refreshCoinSnapshot();
}

double HUDManager::alpha() const {
    return hud ? hud->alpha() : 1;
}

void HUDManager::setAlpha(double value) {
    if (hud) {
        hud->setAlpha(value);
    }
    if (hudTools) {
        hudTools->setAlpha(value);
    }
}

void HUDManager::setVisible(bool value) {
    isVisible = value;
    if (hud) {
        hud->setVisible(value);
    }
    if (hudTools) {
        hudTools->setVisible(value);
    }
}

void HUDManager::freeze() {
    if (isFrozen_) {
        return;
    }
    if (auto button = std::dynamic_pointer_cast<platform::SimpleButton>(pauseButton)) {
        button->setEnabled(false);
    }
    if (pauseButton) {
        pauseButton->setMouseEnabled(false);
    }
    if (hudTools) {
        hudTools->freeze();
    }
    isFrozen_ = true;
}

void HUDManager::unfreeze() {
    if (!isFrozen_) {
        return;
    }
    if (auto button = std::dynamic_pointer_cast<platform::SimpleButton>(pauseButton)) {
        button->setEnabled(true);
    }
    if (pauseButton) {
        pauseButton->setMouseEnabled(true);
    }
    if (hudTools) {
        hudTools->unfreeze();
    }
    isFrozen_ = false;
}

void HUDManager::onPauseClick() {
    if (isFrozen_ || (Main::gameModule != nullptr && Main::gameModule->isDiveComplete())) {
        return;
    }
    dispatchEvent(PAUSE_CLICKED);
}

void HUDManager::triggerPopOffAnim(std::shared_ptr<platform::DisplayObject> picture, double worldX,
                                   double worldY) {
    platform::trace("Pop-off picture at " + std::to_string(static_cast<long>(worldX)) + "," +
                    std::to_string(static_cast<long>(worldY)) + (picture ? "" : " (none)"));
}

void HUDManager::triggerFloatOffAnim(std::shared_ptr<platform::DisplayObject> picture,
                                     double worldX, double worldY) {
    platform::trace("Float-off picture at " + std::to_string(static_cast<long>(worldX)) + "," +
                    std::to_string(static_cast<long>(worldY)) + (picture ? "" : " (none)"));
}

void HUDManager::triggerCollectAnim(double x, double y, std::int32_t coinCount) {
    platform::trace("Coin label " + std::to_string(coinCount) + " at " +
                    std::to_string(static_cast<long>(x)) + "," +
                    std::to_string(static_cast<long>(y)));
}

void HUDManager::keyUsed() {
    if (hudTools) {
        hudTools->keyUsed();
    }
    dispatchEvent(KEY_USED);
}

void HUDManager::refreshKey() {
    if (hudTools) {
        hudTools->refreshKey();
    }
}

void HUDManager::refreshAir() {
    if (hudTools) {
        hudTools->refreshAir();
    }
}

void HUDManager::refreshAtt() {
    if (hudTools) {
        hudTools->refreshAtt();
    }
}

void HUDManager::refreshDef() {
    if (hudTools) {
        hudTools->refreshDef();
    }
}

void HUDManager::setAttBuffProgress(std::int32_t value) {
    if (hudTools) {
        hudTools->setAttBuffProgress(value);
    }
}

void HUDManager::setDefBuffProgress(std::int32_t value) {
    if (hudTools) {
        hudTools->setDefBuffProgress(value);
    }
}

platform::Point HUDManager::keyPopPos() const {
    return hudTools ? hudTools->keyPopPos() : platform::Point{};
}

void HUDManager::update() {
    ++updates;
    // 1: the white-out comes later. 2: the supply delivery's stand-in ends at once.
    if (!supplyDelivery_.empty()) {
        const std::string type = std::move(supplyDelivery_);
        supplyDelivery_.clear();
        if (Main::gameModule != nullptr) {
            Main::gameModule->resumeAfterSupply();
        }
        dispatchEvent(type == "Air" ? AIR_UP : type == "Att" ? ATT_UP : DEF_UP);
    }
    // 3. The ripple's glide.
    if (isSnapping) {
        tapIcon_->setX(tapWorldX - cameraX());
        tapIcon_->setY(tapWorldY - cameraY());
        if (hasTapNode) {
            tapWorldX += (tapNodeX - tapWorldX) * TAP_ICON_VELOCITY_FACTOR;
            tapWorldY += (tapNodeY - tapWorldY) * TAP_ICON_VELOCITY_FACTOR;
        }
    }
    // 4. The segments follow the camera; the fade.
    for (auto it = pathNodes.rbegin(); it != pathNodes.rend(); ++it) {
        (*it)->renderObj->setX((*it)->worldX - cameraX());
        (*it)->renderObj->setY((*it)->worldY - cameraY());
        if (isPathFading_) {
            (*it)->renderObj->setAlpha(pathFadeProgress_);
        }
    }
    if (isPathFading_) {
        pathFadeProgress_ -= PATH_FADE_RATE;
        if (pathFadeProgress_ <= 0) {
            isPathFading_ = false;
            clearPlayerPath();
        }
    }
}

void HUDManager::showTap(double x, double y) {
    if (!isVisible) {
        return;
    }
    tapWorldX = x + cameraX();
    tapWorldY = y + cameraY();
    tapIcon_->setX(x);
    tapIcon_->setY(y);
    tapIcon_->gotoAndPlay("in");
    if (playerPathLayer && !playerPathLayer->contains(tapIcon_)) {
        playerPathLayer->addChild(tapIcon_);
    }
    isShowIcon = true;
    isSnapping = false;
}

void HUDManager::updateTapPos(double x, double y) {
    tapWorldX = x + cameraX();
    tapWorldY = y + cameraY();
    tapIcon_->setX(x);
    tapIcon_->setY(y);
    if (currToolTip) {
        currToolTip->setX(x + TOOL_TIP_X * Main::bitmapScaler);
        currToolTip->setY(y + TOOL_TIP_Y * Main::bitmapScaler);
    }
}

void HUDManager::releaseTap(bool isSnap) {
    isSnapping = isSnap;
    tapIcon_->gotoAndPlay("out");
    if (!isPathFading_ && !pathNodes.empty()) {
        isPathFading_ = true;
        pathFadeProgress_ = 1;
    }
}

void HUDManager::hideTap() {
    tapIcon_->gotoAndPlay("out");
}

void HUDManager::onAnimOutDone() {
    if (!isVisible) {
        return;
    }
    if (playerPathLayer && playerPathLayer->contains(tapIcon_)) {
        playerPathLayer->removeChild(tapIcon_);
    }
    isShowIcon = false;
}

std::string HUDManager::tip() const {
    if (!currToolTip) {
        return {};
    }
    if (currToolTip == toolTipAttack) {
        return TIP_TYPE_ATTACK;
    }
    if (currToolTip == toolTipAttackBlocked) {
        return TIP_TYPE_ATTACK_BLOCKED;
    }
    if (currToolTip == toolTipOpen) {
        return TIP_TYPE_OPEN;
    }
    if (currToolTip == toolTipBash) {
        return TIP_TYPE_BASH;
    }
    return TIP_TYPE_USEKEY;
}

void HUDManager::showTip(const std::string& type) {
    if (!isVisible) {
        return;
    }
    std::shared_ptr<platform::MovieClip> chosen;
    if (type == TIP_TYPE_ATTACK) {
        chosen = toolTipAttack;
    } else if (type == TIP_TYPE_ATTACK_BLOCKED) {
        chosen = toolTipAttackBlocked;
    } else if (type == TIP_TYPE_OPEN) {
        chosen = toolTipOpen;
    } else if (type == TIP_TYPE_BASH) {
        chosen = toolTipBash;
    } else if (type == TIP_TYPE_USEKEY) {
        chosen = toolTipUseKey;
    } else {
        platform::trace("Unknown tip type");
        return;
    }
    if (chosen == currToolTip) {
        return;
    }
    hideTip();
    currToolTip = chosen;
    currToolTip->setX(tapIcon_->x() + TOOL_TIP_X * Main::bitmapScaler);
    currToolTip->setY(tapIcon_->y() + TOOL_TIP_Y * Main::bitmapScaler);
    if (playerPathLayer) {
        playerPathLayer->addChild(currToolTip);
    }
    currToolTip->gotoAndPlay("In");
}

void HUDManager::hideTip() {
    if (!currToolTip) {
        return;
    }
    if (playerPathLayer && playerPathLayer->contains(currToolTip)) {
        playerPathLayer->removeChild(currToolTip);
    }
    currToolTip->stop();
    currToolTip.reset();
}

void HUDManager::showPlayerPath(const std::vector<TileNode*>& path) {
    ++pathShowCount;
    if (!isVisible || path.size() < 2) {
        return;
    }
    const TileNode* last = path.back();
    hasTapNode = true;
    tapNodeX = last->pos.x + Main::tileWidth / 2.0;
    tapNodeY = last->pos.y + Main::tileHeight / 2.0;
    clearPlayerPath();
    // A new path is shown whole: a fade still running from the last release ends here.
    isPathFading_ = false;
    pathFadeProgress_ = 1;
    const auto side = [](const TileNode* from, const TileNode* to) {
        std::string s;
        if (to->pos.x > from->pos.x) {
            s = "R";
        }
        if (to->pos.x < from->pos.x) {
            s = "L";
        }
        if (to->pos.y > from->pos.y) {
            s = "D";
        }
        if (to->pos.y < from->pos.y) {
            s = "U";
        }
        return s;
    };
    std::string previous;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const TileNode* tile = path[i];
        const std::string key =
            side(tile, path[i - 1]) + (i + 1 < path.size() ? side(tile, path[i + 1]) : "_END");
        std::string type;
        if (key == "LR" || key == "RL") {
            type = HUDPathSegment::HORIZ_LINE;
        } else if (key == "UD" || key == "DU") {
            type = HUDPathSegment::VERT_LINE;
        } else if (key == "LD" || key == "DL") {
            type = HUDPathSegment::CORNER_SW;
        } else if (key == "LU" || key == "UL") {
            type = HUDPathSegment::CORNER_WN;
        } else if (key == "RD" || key == "DR") {
            type = HUDPathSegment::CORNER_ES;
        } else if (key == "RU" || key == "UR") {
            type = HUDPathSegment::CORNER_NE;
        } else if (key == "U_END") {
            type = HUDPathSegment::END_N;
        } else if (key == "L_END") {
            type = HUDPathSegment::END_W;
        } else if (key == "D_END") {
            type = HUDPathSegment::END_S;
        } else if (key == "R_END") {
            type = HUDPathSegment::END_E;
        } else {
            platform::trace("Segment type not matched:", key);
        }
        if (type.empty()) {
            type = previous;
        } else if (tile->isSolid) {
            type += HUDPathSegment::BREAK_SUFFIX;
        }
        previous = type;
        auto segment = std::make_unique<HUDPathSegment>(tile->pos.x, tile->pos.y, type);
        segment->renderObj->setX(segment->worldX - cameraX());
        segment->renderObj->setY(segment->worldY - cameraY());
        if (playerPathLayer) {
            playerPathLayer->addChild(segment->renderObj);
        }
        pathNodes.push_back(std::move(segment));
    }
}

void HUDManager::clearPlayerPath() {
    while (!pathNodes.empty()) {
        if (playerPathLayer) {
            playerPathLayer->removeChild(pathNodes.back()->renderObj);
        }
        pathNodes.pop_back();
    }
}

void HUDManager::dispose() {
    removeAllEventListeners();
    scope.reset();
    disposePopUps();
    clearPlayerPath();
    if (hudTools) {
        hudTools->dispose();
    }
}

} // namespace game
