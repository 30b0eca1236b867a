// The diver stand-in: the clip hangs from its feet and shows the swim down while it dives in.
#include "game/dive/Player.h"

#include "Main.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "platform/display/MovieClip.h"

namespace game {

namespace {
const std::string SWIM_DOWN_LABEL = "dive_swim_d_loop";
const std::string IDLE_LABEL = "dive_idle";
} // namespace

Player::Player(std::shared_ptr<platform::DisplayObject> playerAsset, std::string suitName,
               std::int32_t, std::int32_t drillStrength, std::int32_t, bool isDiving,
               Viewport* viewPortRef, TileLayer* tileLayerRef)
    : suitName(std::move(suitName)), drillStrength(drillStrength),
      playerAsset(std::move(playerAsset)), viewport(viewPortRef), tileLayerRef(tileLayerRef) {
    setMouseEnabled(false);
    setMouseChildren(false);
    assetHolder = platform::make<platform::Sprite>();
    addChild(assetHolder);
    if (!this->playerAsset) {
        return;
    }
    if (isDiving) {
        this->playerAsset->setScaleX(Main::mcScaler);
        this->playerAsset->setScaleY(Main::mcScaler);
    }
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(this->playerAsset)) {
        const std::string& label = isDiving ? SWIM_DOWN_LABEL : IDLE_LABEL;
        if (clip->hasLabel(label)) {
            clip->gotoAndPlay(label);
        }
    }
    // The clip's centre on the holder's origin, the holder's bottom centre on the feet.
    assetHolder->addChild(this->playerAsset);
    const auto box = this->playerAsset->getBounds(assetHolder.get());
    this->playerAsset->setX(this->playerAsset->x() - (box.x + box.width / 2));
    this->playerAsset->setY(this->playerAsset->y() - (box.y + box.height / 2));
    assetHolder->setY(-box.height / 2);
}

void Player::setDivePos(const platform::Point& pos) {
    posX = static_cast<std::int32_t>(pos.x);
    posY = static_cast<std::int32_t>(pos.y);
    if (tileLayerRef != nullptr) {
        mapNode_ = tileLayerRef->getTileAt(posX, posY - Main::tileHeight / 2);
    }
    update();
}

bool Player::update() {
    if (viewport != nullptr) {
        setX(posX - viewport->x);
        setY(posY - viewport->y);
    }
    return false;
}

void Player::endDive() {
    dispatchEvent(FADE_OUT);
}

void Player::dispose() {
    if (playerAsset) {
        playerAsset->dispose();
    }
    Sprite::dispose();
}

} // namespace game
