// The diver: intentions, the turn answers, swim steps with the follow point and the eased feet,
// the descent, the exit drift, the tilt and the blink.
#include "game/dive/Player.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/data/DataRecord.h"
#include "game/data/UpgradesData.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/MovieClip.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AudioManager.h"

#include <cmath>

namespace game {

using Intention = TurnManagerIntention;

namespace {
const std::string IDLE_LABEL = "dive_idle";
const std::string TREADING_LABEL = "dive_treading_idle";
const std::string EXIT_LABEL = "dive_finish";
const std::string FACE_PART = "Face";
const std::string HIT_BOX_PART = "HitBox";

// Fractional values added to a position are cut toward zero.
std::int32_t truncated(double value) {
    return static_cast<std::int32_t>(std::trunc(value));
}

// Speeds are given in units of bitmapScaler / 3 pixels a frame, the fraction kept.
double scaledSpeed(double units) {
    return units * Main::bitmapScaler / 3.0;
}
} // namespace

Player::Player(std::shared_ptr<platform::DisplayObject> playerAsset, std::string suitName,
               std::int32_t drillLevel, std::int32_t drillStrength, std::int32_t weaponLevel,
               bool isDiving, Viewport* viewPortRef, TileLayer* tileLayerRef)
    : suitName(std::move(suitName)), drillLevel("Drill_0" + std::to_string(drillLevel)),
      drillStrength(drillStrength), weaponLevel("Weapon_0" + std::to_string(weaponLevel)),
      isDiving(isDiving), playerAsset(std::move(playerAsset)), viewport(viewPortRef),
      tileLayerRef(tileLayerRef) {
    setMouseEnabled(false);
    setMouseChildren(false);
    assetHolder = platform::make<platform::Sprite>();
    addChild(assetHolder);
    if (this->playerAsset) {
        if (isDiving) {
            this->playerAsset->setScaleX(Main::mcScaler);
            this->playerAsset->setScaleY(Main::mcScaler);
        }
        playerClip = std::dynamic_pointer_cast<platform::MovieClip>(this->playerAsset);
        // The clip's centre on the holder's origin, the holder's bottom centre on the feet.
        assetHolder->addChild(this->playerAsset);
        const auto box = this->playerAsset->getBounds(assetHolder.get());
        this->playerAsset->setX(this->playerAsset->x() - (box.x + box.width / 2));
        this->playerAsset->setY(this->playerAsset->y() - (box.y + box.height / 2));
        assetHolder->setY(-box.height / 2);
    }
    const DataRecord* gun = Main::upgrades != nullptr
                                ? Main::upgrades->getParamsByTypeAndLevel("gun", weaponLevel)
                                : nullptr;
    if (gun != nullptr) {
        auto text = [gun](const std::string& name) {
            const std::string* value = gun->findProperty(name);
            return value != nullptr ? *value : std::string();
        };
        normalDamageClass = text("normalDamageClass");
        buffedDamageClass = text("buffedDamageClass");
        normalStrengthMod = gun->intProperty("normalStrengthMod");
        buffedStrengthMod = gun->intProperty("buffedStrengthMod");
    } else {
        platform::trace("No gun upgrade record at level", weaponLevel);
    }
    if (isDiving) {
        dir_ = "d";
        setAnimState(ANIM_SWIM);
    } else {
        setAnimState(ANIM_IDLE);
    }
    currentIntention_ = std::make_shared<Intention>(Intention::NONE, nullptr, nullptr,
                                                    std::weak_ptr<Actor>(), true);
}

// --- intentions ----------------------------------------------------------------------------

std::shared_ptr<Intention> Player::stepIntention(TileNode* step) const {
    return std::make_shared<Intention>(step->isSolid ? Intention::MINE : Intention::MOVE, nullptr,
                                       step, std::weak_ptr<Actor>(), true);
}

std::shared_ptr<Intention> Player::nextStepIntention() const {
    if (currPath_.empty() || pathStep_ >= std::int32_t(currPath_.size())) {
        return std::make_shared<Intention>(Intention::NONE, nullptr, nullptr,
                                           std::weak_ptr<Actor>(), true);
    }
    return stepIntention(currPath_[pathStep_]);
}

void Player::setIntentionNone() {
    currentIntention_ = std::make_shared<Intention>(Intention::NONE, nullptr, nullptr,
                                                    std::weak_ptr<Actor>(), true);
}

void Player::dropPath() {
    currPath_.clear();
    pathStep_ = 0;
}

bool Player::setUserIntention(const std::shared_ptr<Intention>& intention) {
    if (!intention) {
        return false;
    }
    if (behaviourState_ == STATE_EXIT && intention->type != Intention::ACTOR_TAP) {
        return false;
    }
    if (intention->type == Intention::PATH) {
        std::vector<TileNode*> path = getPath(intention->targetTile);
        if (path.empty()) {
            platform::trace(NO_VALID_PATH);
            return false;
        }
        currPath_ = std::move(path);
        pathStep_ = 0;
        currentIntention_ = stepIntention(currPath_.front());
        return true;
    }
    currentIntention_ = intention;
    return true;
}

std::shared_ptr<Intention> Player::queryIntention() {
    currentIntention_->status = Intention::STATUS_QUERIED;
    return currentIntention_;
}

std::vector<TileNode*> Player::getPath(TileNode* destination, bool isDisplay) {
    const bool hasPath = !currPath_.empty();
    if (hasPath && currPath_.back() == destination) {
        return {};
    }
    TileNode* start = hasPath ? targetNode_ : mapNode_;
    if (start == nullptr) {
        platform::trace(INVALID_TILE);
        return {};
    }
    if (tileLayerRef == nullptr || destination == nullptr) {
        return {};
    }
    std::vector<TileNode*> path =
        tileLayerRef->getPathToNode(start, destination, true, drillStrength);
    if (path.empty()) {
        return path;
    }
    if (isDisplay) {
        // The preview always starts at the diver, also while it is between two tiles.
        if (hasPath && mapNode_ != nullptr) {
            path.insert(path.begin(), mapNode_);
        }
    } else if (!hasPath) {
        path.erase(path.begin());
    }
    // While a path is held the new one keeps the tile being swum to as its first step.
    return path;
}

std::vector<TileNode*> Player::queryNextMove() const {
    if (!currPath_.empty() && pathStep_ < std::int32_t(currPath_.size())) {
        TileNode* step = currPath_[pathStep_];
        if (!step->isSolid) {
            return {step};
        }
    }
    if (mapNode_ == nullptr) {
        return {};
    }
    return {mapNode_};
}

bool Player::furtherActionsPending() const {
    return blockingTile != nullptr || !currPath_.empty();
}

void Player::complete() {
    dispatchEvent(COMPLETE);
}

void Player::performIntention(const std::shared_ptr<Intention>& intention) {
    if (!intention) {
        complete();
        return;
    }
    if (behaviourState_ == STATE_EXIT) {
        if (intention->type == Intention::ACTOR_TAP && !intention->isCarriedOut) {
            intention->isCarriedOut = true;
            if (auto target = intention->targetActor.lock()) {
                target->tapped();
            }
        }
        complete();
        return;
    }
    blockingTile = nullptr;
    const std::string& type = intention->type;
    if (type == Intention::NONE) {
        setAnimState(ANIM_IDLE);
        complete();
    } else if (type == Intention::MOVE) {
        move(intention->targetTile);
    } else if (type == Intention::ATTACK) {
        // A sinking diver stops where it is to shoot.
        if (behaviourState_ == STATE_SINKING && mapNode_ != nullptr) {
            move(mapNode_);
        }
        dropPath();
        // Once the shot has started it is no longer this diver's wish: only a shot the engine
        // refused is still the current intention when the feet come to rest.
        currentIntention_ = nextStepIntention();
        attack(intention->targetActor, intention->targetTile);
    } else if (type == Intention::ACTOR_TAP) {
        if (!intention->isCarriedOut) {
            intention->isCarriedOut = true;
            if (auto target = intention->targetActor.lock()) {
                target->tapped();
            }
        }
        currentIntention_ = nextStepIntention();
        complete();
    } else if (type == Intention::MINE) {
        startMining(intention->targetTile);
    } else {
        platform::trace(UNHANDLED_ACTION, type);
        complete();
    }
}

void Player::startMining(TileNode*) {
    // The drill comes with the diver's tools; until then rock ends the path.
    platform::trace("No drill yet: the path ends at a block");
    blockingTile = nullptr;
    dropPath();
    setIntentionNone();
    setAnimState(ANIM_IDLE);
    complete();
}

void Player::attack(const std::weak_ptr<Actor>& target, TileNode*) {
    // The harpoon comes with the diver's tools; until then the target answers at once.
    setAnimState(ANIM_IDLE);
    if (auto actor = target.lock()) {
        actor->attacked();
    }
    complete();
}

// --- swimming ------------------------------------------------------------------------------

std::int32_t Player::standingX(std::int32_t tileX) const {
    return truncated(tileX + Main::tileWidth / 2.0);
}

std::int32_t Player::standingY(const TileNode* tile) const {
    return truncated(tile->pos.y + Main::tileHeight);
}

void Player::move(TileNode* tile) {
    if (tile == nullptr) {
        complete();
        return;
    }
    targetNode_ = tile;
    const double w = Main::tileWidth;
    targetSnapX = truncated(std::floor(tile->pos.x / w + 0.5) * w);
    // The diver's tile lags behind the follow point, so a corner of the path comes out diagonal.
    const TileNode* from = mapNode_ != nullptr ? mapNode_ : tile;
    const double dx = targetSnapX - from->pos.x;
    const double dy = tile->pos.y - from->pos.y;
    const char* v = dy > 0 ? "d" : (dy < 0 ? "u" : "");
    if (dx > 0) {
        dir_ = std::string(v) + "r";
    } else if (dx < 0) {
        dir_ = std::string(v) + "l";
    } else {
        dir_ = *v != '\0' ? std::string(v) : std::string("n");
    }
    setAnimState(ANIM_SWIM);
    behaviourState_ = STATE_MOVING;
    isMovingToFollowPoint = true;
}

void Player::moveFollowPoint() {
    if (targetNode_ == nullptr) {
        return;
    }
    const std::int32_t tx = standingX(targetSnapX);
    const std::int32_t ty = standingY(targetNode_);
    const auto s = static_cast<std::int32_t>(scaledSpeed(PLAYER_MAX_SPEED));
    auto approach = [s](std::int32_t& value, std::int32_t target) {
        if (value < target) {
            value = std::min(value + s, target);
        } else if (value > target) {
            value = std::max(value - s, target);
        }
        return value == target;
    };
    const bool xArrived = approach(followPointX_, tx);
    const bool yArrived = approach(followPointY_, ty);
    if (!xArrived || !yArrived) {
        return;
    }
    followPointX_ = tx;
    followPointY_ = ty;
    if (currentIntention_->type != Intention::MOVE) {
        // The player chose another action during the step.
        dropPath();
        blockingTile = nullptr;
    } else if (currPath_.empty() || pathStep_ + 1 >= std::int32_t(currPath_.size())) {
        dropPath();
        setIntentionNone();
    } else {
        ++pathStep_;
        currentIntention_ = stepIntention(currPath_[pathStep_]);
    }
    behaviourState_ = STATE_IDLE;
    // The engine may start the next turn inside this, which sets the next state.
    complete();
}

void Player::movePlayerToFollowPoint() {
    const std::int32_t gx = followPointX_ - posX;
    const std::int32_t gy = followPointY_ - posY;
    if (gx == 0 && gy == 0) {
        posX = followPointX_;
        posY = followPointY_;
        velocityX_ = velocityY_ = 0;
        isMovingToFollowPoint = false;
        if (behaviourState_ != STATE_MINING) {
            setAnimState(ANIM_IDLE);
        }
        if (currentIntention_->type == Intention::ATTACK) {
            reportAttackAnew();
        }
        return;
    }
    auto ease = [](std::int32_t gap) {
        const double v = gap * PATH_VELOCITY_FACTOR;
        return gap > 0 ? std::ceil(v) : std::floor(v);
    };
    velocityX_ = ease(gx);
    velocityY_ = ease(gy);
    posX = truncated(posX + velocityX_);
    posY = truncated(posY + velocityY_);
    trackTile();
    if (mapNode_ != nullptr && mapNode_->isLocation) {
        dispatchEvent(ENTER_LOCATION);
    }
}

void Player::trackTile() {
    if (mapNode_ == nullptr) {
        return;
    }
    TileNode* next = nullptr;
    if (posX < mapNode_->pos.x) {
        next = mapNode_->leaves[TileNode::WEST];
    } else if (posX >= mapNode_->pos.x + Main::tileWidth) {
        next = mapNode_->leaves[TileNode::EAST];
    }
    if (next != nullptr) {
        mapNode_ = next;
    }
    next = nullptr;
    const auto yc = truncated(posY - Main::tileHeight / 2.0);
    if (yc < mapNode_->pos.y) {
        next = mapNode_->leaves[TileNode::NORTH];
    } else if (yc >= mapNode_->pos.y + Main::tileHeight) {
        next = mapNode_->leaves[TileNode::SOUTH];
    }
    if (next != nullptr) {
        mapNode_ = next;
    }
}

void Player::reportAttackAnew() {
    const std::shared_ptr<Intention> intention = currentIntention_;
    std::shared_ptr<Actor> target = intention->targetActor.lock();
    if (!target) {
        // The creature was taken off while the shot waited.
        setIntentionNone();
        return;
    }
    TileNode* tile = intention->targetTile;
    TileNode* now = target->originTile;
    if (tile != nullptr && now != nullptr && intention->targetActorNode != nullptr &&
        now != intention->targetActorNode) {
        // Aim one tile toward where the creature has gone, on each axis it moved.
        const double ddx = now->pos.x - tile->pos.x;
        const double ddy = now->pos.y - tile->pos.y;
        if (ddx > 0 && tile->leaves[TileNode::EAST] != nullptr) {
            tile = tile->leaves[TileNode::EAST];
        } else if (ddx < 0 && tile->leaves[TileNode::WEST] != nullptr) {
            tile = tile->leaves[TileNode::WEST];
        }
        if (ddy > 0 && tile->leaves[TileNode::SOUTH] != nullptr) {
            tile = tile->leaves[TileNode::SOUTH];
        } else if (ddy < 0 && tile->leaves[TileNode::NORTH] != nullptr) {
            tile = tile->leaves[TileNode::NORTH];
        }
    }
    // The engine takes its target from the actor manager, which forgets it after each release.
    if (Game::actorMan != nullptr) {
        Game::actorMan->targetActor = target;
        Game::actorMan->targetActorNode = intention->targetActorNode;
    }
    if (Game::turnMan != nullptr) {
        Game::turnMan->reportUserAction(TurnManager::TAP_ATTACKED, tile);
    }
}

// --- the descent ---------------------------------------------------------------------------

void Player::setDivePos(const platform::Point& pos) {
    posX = truncated(pos.x);
    posY = truncated(pos.y);
    if (viewport != nullptr) {
        setX(posX - viewport->x);
        setY(posY - viewport->y);
    }
    velocityY_ = scaledSpeed(DIVE_SPEED);
    followPointX_ = posX;
    followPointY_ = posY;
    behaviourState_ = STATE_DIVING;
}

void Player::fall() {
    posY = truncated(posY + velocityY_);
    if (tileLayerRef == nullptr) {
        return;
    }
    TileNode* tile = tileLayerRef->getTileAt(posX, truncated(posY - Main::tileHeight / 2.0));
    if (tile == nullptr) {
        return;
    }
    const bool firstTile = behaviourState_ == STATE_DIVING;
    mapNode_ = tile;
    if (tile->isLocation) {
        dispatchEvent(ENTER_LOCATION);
    }
    const TileNode* south = tile->leaves[TileNode::SOUTH];
    if (south != nullptr && south->isSolid) {
        move(tile);
        followPointX_ = standingX(truncated(tile->pos.x));
        followPointY_ = standingY(tile);
    } else if (firstTile) {
        behaviourState_ = STATE_SINKING;
        followPointX_ = standingX(truncated(tile->pos.x));
        followPointY_ = standingY(tile);
    }
}

// --- one frame -----------------------------------------------------------------------------

bool Player::update() {
    if (isPaused) {
        return false;
    }
    bool follow = false;
    if (behaviourState_ == STATE_DIVING || behaviourState_ == STATE_SINKING) {
        fall();
        follow = true;
    } else if (behaviourState_ == STATE_IDLE || behaviourState_ == STATE_MINING) {
        if (isMovingToFollowPoint) {
            movePlayerToFollowPoint();
            follow = true;
        }
    } else if (behaviourState_ == STATE_MOVING) {
        moveFollowPoint();
        // A turn ending inside the step may have ended the dive.
        if (behaviourState_ != STATE_EXIT) {
            movePlayerToFollowPoint();
        }
        follow = true;
    } else if (behaviourState_ == STATE_EXIT) {
        posX = truncated(posX + velocityX_);
        posY = truncated(posY + velocityY_);
        velocityX_ *= 0.95;
        velocityY_ *= 0.95;
    }
    if (viewport != nullptr) {
        setX(posX - viewport->x + wobbleOffset);
        setY(posY - viewport->y);
    }
    assetHolder->setRotation(tilt());
    blink();
    return follow;
}

double Player::tilt() const {
    return velocityX_ / scaledSpeed(PLAYER_MAX_SPEED) * MAX_ROLL;
}

void Player::blink() {
    --blinkTimer_;
    if (blinkTimer_ != 0 || behaviourState_ == STATE_EXIT) {
        return;
    }
    if (playerClip) {
        if (auto face = playerClip->getChildByNameAs<platform::MovieClip>(FACE_PART)) {
            face->gotoAndPlay(1);
        }
    }
    blinkTimer_ = MIN_BLINK_TIME + static_cast<std::uint32_t>(platform::random().cosmeticUniform() *
                                                              BLINK_VARIATION);
}

void Player::setBehaviourState(const std::string& state) {
    for (const std::string* known :
         {&STATE_IDLE, &STATE_MOVING, &STATE_MINING, &STATE_DIVING, &STATE_SINKING, &STATE_EXIT}) {
        if (state == *known) {
            behaviourState_ = state;
            return;
        }
    }
    platform::trace(UNKNOWN_STATE);
}

// --- looks ---------------------------------------------------------------------------------

void Player::setAnimState(const std::string& state) {
    std::string label;
    bool plays = true;
    if (state == ANIM_IDLE) {
        const TileNode* south = mapNode_ != nullptr ? mapNode_->leaves[TileNode::SOUTH] : nullptr;
        if (south != nullptr && south->isSolid) {
            label = IDLE_LABEL;
            plays = false;
        } else {
            label = TREADING_LABEL;
        }
    } else if (state == ANIM_SWIM) {
        label = dir_ == "n" ? TREADING_LABEL : "dive_swim_" + dir_ + "_loop";
        if (Main::audio != nullptr) {
            Main::audio->triggerGroup(MOVE_SOUND_GROUP);
        }
    } else if (state == ANIM_EXIT) {
        label = EXIT_LABEL;
    }
    // Two steps the same way keep one loop running.
    const bool same = state == animState_ && label == animLoop_;
    animState_ = state;
    animLoop_ = label;
    isClipPlaying = plays;
    if (same || !playerClip || !playerClip->hasLabel(label)) {
        return;
    }
    if (plays) {
        playerClip->gotoAndPlay(label);
    } else {
        playerClip->gotoAndStop(label);
    }
    if (isPaused) {
        playerClip->stop();
    }
}

// --- pause, the end and the clean-up -------------------------------------------------------

void Player::pause() {
    if (isPaused) {
        return;
    }
    if (playerClip) {
        playerClip->stop();
    }
    isPaused = true;
}

void Player::resume() {
    if (!isPaused) {
        return;
    }
    if (playerClip && isClipPlaying) {
        playerClip->play();
    }
    isPaused = false;
}

platform::Point Player::getAttachPoint() const {
    return localToGlobal({0, -Main::tileHeight / 2.0});
}

void Player::endDive() {
    if (behaviourState_ == STATE_EXIT) {
        return;
    }
    behaviourState_ = STATE_EXIT;
    dropPath();
    blockingTile = nullptr;
    setAnimState(ANIM_EXIT);
    setIntentionNone();
    // The exit animation's pushes come with the diver clip; until then the fade-out starts now.
    dispatchEvent(FADE_OUT);
}

platform::Rectangle Player::collisionBounds() const {
    if (playerClip && parent() != nullptr) {
        if (auto box = playerClip->getChildByName(HIT_BOX_PART)) {
            return box->getBounds(parent());
        }
    }
    return parent() != nullptr ? getBounds(parent()) : platform::Rectangle{};
}

void Player::dispose() {
    if (playerAsset) {
        playerAsset->dispose();
    }
    currPath_.clear();
    Sprite::dispose();
}

// Stand-ins until "The diver's tools" replaces them.
void Player::diveReady() {
    playLabelIfAny("diveReady");
}

void Player::boostJump() {
    playLabelIfAny("boostJump");
}

void Player::boostFree() {
    playLabelIfAny("boostFree");
}

void Player::boostBrace() {
    if (playerClip && playerClip->hasLabel("boost_brace")) {
        playerClip->gotoAndStop("boost_brace");
    }
}

void Player::boostDescent() {
    if (playerClip && playerClip->hasLabel("boost_idle")) {
        playerClip->gotoAndStop("boost_idle");
    }
}

void Player::playLabelIfAny(const std::string& label) {
    if (playerClip && playerClip->hasLabel(label)) {
        playerClip->gotoAndPlay(label);
    }
}

} // namespace game
