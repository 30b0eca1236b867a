// The diver: intentions, the turn answers, swim steps with the follow point and the eased feet,
// the descent, the exit drift, the tilt and the blink; the drill, the harpoon and its beam, the
// animation states and tools in hand, buffs, the hit reaction and the poses outside a dive.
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
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AudioManager.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace game {

using Intention = TurnManagerIntention;

namespace {
const std::string IDLE_LABEL = "dive_idle";
const std::string TREADING_LABEL = "dive_treading_idle";
const std::string EXIT_LABEL = "dive_finish";
const std::string FACE_PART = "Face";
const std::string HIT_BOX_PART = "HitBox";
const std::string DRILL_PART = "Drill";
const std::string WEAPON_PART = "Weapon";
const std::string WEAPON_HOLD_PART = "WeaponHold";
const std::string CHARGE_PART = "Charge";
const std::string CENTRE_ANCHOR_PART = "CentreAnchor";
const std::string WEAPON_ATTACH_PART = "weapon_attach";
const std::string BEAM_END_PART = "BeamEnd";
const std::string BEAM_MARKER_PART = "BeamMarker";
const std::string FIRE_LABEL = "Fire";
const std::string DEF_BUFF_FRONT = "DefBuffFrontAsset";
const std::string DEF_BUFF_REAR = "DefBuffRearAsset";
const std::string ATT_BUFF_FRONT = "AttBuffFrontAsset";
const std::string ATT_BUFF_REAR = "AttBuffRearAsset";
// A shaking block is displaced sideways by up to this many pixels.
constexpr std::int32_t WOBBLE_SLACK = 6;
// Screen pixels, not scaled.
constexpr std::array<std::int32_t, 7> WOBBLE_SEQUENCE = {12, -12, 9, -6, 6, -3, 3};

// Fractional values added to a position are cut toward zero.
std::int32_t truncated(double value) {
    // Negative values move toward zero too: 2.7 gives 2 and -2.7 gives -2, where a floor would
    // give -3.
    return static_cast<std::int32_t>(std::trunc(value));
}

// Speeds are given in units of bitmapScaler / 3 pixels a frame, the fraction kept.
double scaledSpeed(double units) {
    // Nine units with a bitmapScaler of 2 make 6 pixels a frame; a bitmapScaler of 3 makes units
    // and pixels the same. The divisor is a double so that the fraction survives.
    return units * Main::bitmapScaler / 3.0;
}

// The way word for a step of (dx, dy): up or down, then right or left; a step straight along
// neither axis gets `still`.
std::string directionWord(double dx, double dy, const char* still) {
    // World y grows downward, so a positive dy is "d". A step of (5, -3) gives "ur", (-4, 0) gives
    // "l", and only (0, 0) falls through to `still`.
    const char* v = dy > 0 ? "d" : (dy < 0 ? "u" : "");
    if (dx > 0) {
        return std::string(v) + "r";
    }
    if (dx < 0) {
        return std::string(v) + "l";
    }
    return *v != '\0' ? std::string(v) : std::string(still);
}

// The tile's neighbour on the side that `at` has passed along one axis, where the tile spans
// [start, start + size); the tile itself while `at` is within it or there is no neighbour.
TileNode* stepAcross(TileNode& tile, double at, double start, double size, int before, int after) {
    // The far edge already belongs to the neighbour: for a tile from 100 with size 50, 149 stays
    // and 150 moves on. One call goes one tile at most, however far `at` lies outside.
    TileNode* next = nullptr;
    if (at < start) {
        next = tile.leaves[before];
    } else if (at >= start + size) {
        next = tile.leaves[after];
    }
    return next != nullptr ? next : &tile;
}
} // namespace

// Centres the art over the feet, reads the gun's record, hooks up the clip's events and ends with
// a first pose and a NONE intention. The viewport and tile layer are borrowed pointers and may be
// null; the code that uses them checks first.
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
    // The parameter of the same name was moved from in the initialiser list and is empty by now,
    // so the member has to be named through `this`.
    if (this->playerAsset) {
        if (isDiving) {
            this->playerAsset->setScaleX(Main::mcScaler);
            this->playerAsset->setScaleY(Main::mcScaler);
        }
        playerClip = std::dynamic_pointer_cast<platform::MovieClip>(this->playerAsset);
        // The clip's centre on the holder's origin, the holder's bottom centre on the feet.
        assetHolder->addChild(this->playerAsset);
        // Measured in the holder's coordinates after scaling, so the shift below is in the same
        // units. A box from x = -10 with width 40 has its centre at 10, and the clip moves left by
        // 10.
        const auto box = this->playerAsset->getBounds(assetHolder.get());
        this->playerAsset->setX(this->playerAsset->x() - (box.x + box.width / 2));
        this->playerAsset->setY(this->playerAsset->y() - (box.y + box.height / 2));
        // Lifting the holder by half the height leaves the sprite's own origin at the bottom
        // centre of the art. That is why posX and posY mean the feet everywhere below.
        assetHolder->setY(-box.height / 2);
    }
    // Here `weaponLevel` is the numeric parameter, which hides the member of the same name holding
    // the frame label such as "Weapon_03".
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
    if (playerClip) {
        using platform::Event;
        // The clip drives the turn's later steps: its events call these handlers when a stroke or
        // a put-away reaches the right frame. All of them share clipScope, so that dispose can
        // remove them in one go.
        auto on = [this](const std::string& type, void (Player::*handler)()) {
            playerClip->addEventListener(
                type, [this, handler](Event&) { (this->*handler)(); }, clipScope);
        };
        // Poses bring in their own parts, and a part that has just arrived does not yet show this
        // diver's suit or tool level. It is dressed at the moment it is added.
        playerClip->addEventListener(
            Event::ADDED,
            [this](Event& event) {
                if (auto* part = event.targetAs<platform::DisplayObject>()) {
                    onPartAdded(*part);
                }
            },
            clipScope);
        on(DRILL_CONTACT, &Player::onDrillContact);
        on(DRILL_HIDE, &Player::onDrillHide);
        on(DRILL_DONE, &Player::onDrillDone);
        on(WEAPON_HIDE, &Player::onWeaponHide);
        on(ATTACK_INIT, &Player::onAttackInit);
        on(ATTACK_DONE, &Player::onAttackDone);
        on(BIG_PUSH, &Player::onBigPush);
        on(BOOST_JUMP_DONE, &Player::onBoostJumpDone);
        playerClip->addEventListener(
            BOOST_PUSH, [this](Event&) { dispatchEvent(BOOST_PUSH); }, clipScope);
    }
    if (isDiving) {
        setAnimState(ANIM_SWIM, "d");
    } else {
        setAnimState(ANIM_IDLE);
    }
    // The current intention must never be null: queryIntention, moveFollowPoint and
    // movePlayerToFollowPoint use it without a check. "Nothing to do" is therefore an object of
    // type NONE.
    currentIntention_ = std::make_shared<Intention>(Intention::NONE, nullptr, nullptr,
                                                    std::weak_ptr<Actor>(), true);
}

// --- intentions ----------------------------------------------------------------------------

std::shared_ptr<Intention> Player::stepIntention(TileNode* step) const {
    // A solid tile has to be drilled before it can be entered, so the same path step first gives
    // MINE and later, once the tile is open, MOVE.
    return std::make_shared<Intention>(step->isSolid ? Intention::MINE : Intention::MOVE, nullptr,
                                       step, std::weak_ptr<Actor>(), true);
}

// Reads the step at pathStep_ without advancing it; the index moves on only when a swim step has
// arrived, in moveFollowPoint.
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

// Takes the player's wish for the next turn. A PATH is never stored as such: it is searched here
// and becomes the intention of its first step. When the search gives nothing, which includes
// tapping the destination already being swum to, false comes back and the old path and intention
// stay as they were.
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

// The caller gets the same shared object, not a copy, so a mark set on it during the turn, such as
// isCarriedOut, is seen here as well.
std::shared_ptr<Intention> Player::queryIntention() {
    currentIntention_->status = Intention::STATUS_QUERIED;
    return currentIntention_;
}

// Searches from the tile being swum to while a path is held, otherwise from the diver's own tile.
// At rest on A with C as the goal, the route A, B, C is returned as B, C. On the way to B with a
// new goal D, the route B, D stays whole, so the diver finishes the step to B first.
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

// Tells where the diver will be after its next step. Drilling does not move it, so a solid next
// step gives the diver's own tile. The list is empty only before the diver has reached a tile and
// holds no open step.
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

// A block half drilled counts as well as a path, so work that needs several turns goes on without
// a new tap.
bool Player::furtherActionsPending() const {
    return blockingTile != nullptr || !currPath_.empty();
}

// Hands the turn back to the engine, which may start the next one inside this call. State that the
// next turn relies on must be settled before it.
void Player::complete() {
    dispatchEvent(COMPLETE);
}

// Carries out one turn. NONE and a tap complete at once; a swim completes when the follow point
// arrives, a drill stroke in onDrillDone and a shot in onAttackDone.
void Player::performIntention(const std::shared_ptr<Intention>& intention) {
    if (!intention) {
        complete();
        return;
    }
    if (behaviourState_ == STATE_EXIT) {
        if (intention->type == Intention::ACTOR_TAP && !intention->isCarriedOut) {
            // Marked before the call, so that the same intention coming round again does not tap
            // the target a second time.
            intention->isCarriedOut = true;
            if (auto target = intention->targetActor.lock()) {
                target->tapped();
            }
        }
        complete();
        return;
    }
    // Only the MINE branch sets this again. Left over from an earlier turn, the old block would
    // make furtherActionsPending report work that has been abandoned.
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
        // With the path gone, nextStepIntention below can only return NONE.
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
        // The tap took the place of the path's step as the current intention; a path that is still
        // held carries on from its present step.
        currentIntention_ = nextStepIntention();
        complete();
    } else if (type == Intention::MINE) {
        startMining(intention->targetTile);
    } else {
        platform::trace(UNHANDLED_ACTION, type);
        complete();
    }
}

// --- swimming ------------------------------------------------------------------------------

std::int32_t Player::standingX(std::int32_t tileX) const {
    // The horizontal middle of the tile: a left edge at 100 and a width of 50 give 125.
    return truncated(tileX + Main::tileWidth / 2.0);
}

std::int32_t Player::standingY(const TileNode* tile) const {
    // The bottom edge, because positions are those of the feet: a tile at y = 200 with height 50
    // gives 250.
    return truncated(tile->pos.y + Main::tileHeight);
}

// Only sets the goal and the pose. The motion comes from update: the follow point runs to the goal
// at constant speed and the feet ease after it, so the feet may still be moving when the turn is
// already over.
void Player::move(TileNode* tile) {
    if (tile == nullptr) {
        complete();
        return;
    }
    targetNode_ = tile;
    const double w = Main::tileWidth;
    // Rounds to the nearest column, since a block that was just drilled through may be shaking
    // sideways. With a width of 100, both 294 and 306 give 300; without this the diver would come
    // to rest off the column.
    targetSnapX = truncated(std::floor(tile->pos.x / w + 0.5) * w);
    // The diver's tile lags behind the follow point, so a corner of the path comes out diagonal.
    const TileNode* from = mapNode_ != nullptr ? mapNode_ : tile;
    const double dx = targetSnapX - from->pos.x;
    const double dy = tile->pos.y - from->pos.y;
    swim(directionWord(dx, dy, "n"));
    behaviourState_ = STATE_MOVING;
    isMovingToFollowPoint = true;
}

// Moves the follow point by up to s pixels on each axis. On arrival it picks the next intention,
// goes idle and completes the turn, without waiting for the feet.
void Player::moveFollowPoint() {
    if (targetNode_ == nullptr) {
        return;
    }
    const std::int32_t tx = standingX(targetSnapX);
    const std::int32_t ty = standingY(targetNode_);
    const auto s = static_cast<std::int32_t>(scaledSpeed(PLAYER_MAX_SPEED));
    auto approach = [s](std::int32_t& value, std::int32_t target) {
        if (value < target) {
            // The clamp lets the last step land exactly: from 95 toward 100 with s = 9 the result
            // is 100, not 104. Arrival is tested by equality and would otherwise be missed.
            value = std::min(value + s, target);
        } else if (value > target) {
            value = std::max(value - s, target);
        }
        return value == target;
    };
    const bool xArrived = approach(followPointX_, tx);
    // Both axes are advanced before either result is tested. Joined in one condition, y would
    // stand still until x had arrived and no diagonal would come out.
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

// Brings the feet toward the follow point, quickly at first and slower as the gap closes. When
// they come to rest, a drill stroke that waited for them starts, and an attack that is still the
// current intention is reported again.
void Player::movePlayerToFollowPoint() {
    const std::int32_t gx = followPointX_ - posX;
    const std::int32_t gy = followPointY_ - posY;
    if (gx == 0 && gy == 0) {
        posX = followPointX_;
        posY = followPointY_;
        velocityX_ = velocityY_ = 0;
        isMovingToFollowPoint = false;
        if (behaviourState_ == STATE_MINING) {
            mineBlockingTile();
        } else {
            setAnimState(ANIM_IDLE);
        }
        if (currentIntention_->type == Intention::ATTACK) {
            reportAttackAnew();
        }
        return;
    }
    auto ease = [](std::int32_t gap) {
        const double v = gap * PATH_VELOCITY_FACTOR;
        // Rounded away from zero, so a gap that remains always closes by at least one pixel. With
        // a factor of 0.1, a gap of 7 gives 0.7 and so 1, and -7 gives -1; plain truncation would
        // give 0 and the feet would never arrive.
        return gap > 0 ? std::ceil(v) : std::floor(v);
    };
    velocityX_ = ease(gx);
    velocityY_ = ease(gy);
    posX = truncated(posX + velocityX_);
    posY = truncated(posY + velocityY_);
    trackTile();
    // Sent again on each frame of movement inside a location's tile, not just on entry, so a
    // listener has to cope with repeats.
    if (mapNode_ != nullptr && mapNode_->isLocation) {
        dispatchEvent(ENTER_LOCATION);
    }
}

// Follows the feet from tile to tile through the neighbour links, at most one tile on each axis a
// frame. The x step is taken first and y goes on from its result, so a diagonal crossing is
// covered.
void Player::trackTile() {
    if (mapNode_ == nullptr) {
        return;
    }
    mapNode_ = stepAcross(*mapNode_, posX, mapNode_->pos.x, Main::tileWidth, TileNode::WEST,
                          TileNode::EAST);
    // Standing feet lie exactly on the tile's lower edge, which counts as the tile below. Half a
    // tile higher is unambiguous: feet at 250 in a tile from 200 with height 50 are tested at 225.
    const auto yc = truncated(posY - Main::tileHeight / 2.0);
    mapNode_ = stepAcross(*mapNode_, yc, mapNode_->pos.y, Main::tileHeight, TileNode::NORTH,
                          TileNode::SOUTH);
}

void Player::reportAttackAnew() {
    // A copy of the pointer keeps the intention alive even if the engine replaces
    // currentIntention_ during the report below.
    const std::shared_ptr<Intention> intention = currentIntention_;
    std::shared_ptr<Actor> target = intention->targetActor.lock();
    if (!target) {
        // The creature was taken off while the shot waited.
        setIntentionNone();
        return;
    }
    TileNode* tile = intention->targetTile;
    TileNode* now = target->originTile;
    // An aim at column 5, row 5 and a creature now at column 7, row 4 give column 6, row 4: one
    // tile east, then one north from there. If the creature has not left the tile noted with the
    // tap, the aim stays as it was.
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
    // Starts the descent above the grid. The state stays DIVING until fall finds a first tile
    // under the diver, and the follow point begins at the feet so that there is no gap to ease
    // over.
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

// One frame of the descent. DIVING lasts until the first tile is found, then SINKING until there
// is solid ground below; a position outside the grid just keeps falling.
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
        // Ground ends the descent through an ordinary swim step. With the follow point set
        // straight onto the standing place, moveFollowPoint has no distance left to cover and
        // completes the turn, which gives the diver over to the turn engine.
        move(tile);
        followPointX_ = standingX(truncated(tile->pos.x));
        followPointY_ = standingY(tile);
    } else if (firstTile) {
        behaviourState_ = STATE_SINKING;
        followPointX_ = standingX(truncated(tile->pos.x));
        followPointY_ = standingY(tile);
    } else if (posY > followPointY_) {
        // Past the first tile the follow point sinks with the diver, so that a turn taken
        // during the descent starts from where the diver is, not from the first tile.
        followPointY_ = posY;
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
        // The exit drift fades by 5 % a frame: -10 becomes -9.5, then about -9.03. onBigPush adds
        // to whatever speed is left.
        velocityX_ *= 0.95;
        velocityY_ *= 0.95;
    }
    advanceShake();
    if (viewport != nullptr) {
        // The shake is added to the drawn position only. posX stays untouched, so being hit cannot
        // shift the diver into another tile.
        setX(posX - viewport->x + wobbleOffset_);
        setY(posY - viewport->y);
    }
    assetHolder->setRotation(tilt());
    blink();
    advanceHitTint();
    return follow;
}

// The lean follows the sideways speed and its sign: half of PLAYER_MAX_SPEED gives half of
// MAX_ROLL, and standing still gives upright.
double Player::tilt() const {
    return velocityX_ / scaledSpeed(PLAYER_MAX_SPEED) * MAX_ROLL;
}

void Player::blink() {
    // Counts frames in which update runs, so a paused diver does not blink. Once the exit has
    // begun the timer is no longer refilled.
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

// An unknown name is traced and the old state kept; update has no branch for it, and the diver
// would hang where it is.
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

// --- drilling ------------------------------------------------------------------------------

void Player::startMining(TileNode* tile) {
    blockingTile = tile;
    // This state is also the reminder for feet that are still easing: movePlayerToFollowPoint
    // looks for it when they rest and then starts the stroke.
    behaviourState_ = STATE_MINING;
    // Feet still easing start the stroke when they come to rest.
    if (!isMovingToFollowPoint) {
        mineBlockingTile();
    }
}

void Player::mineBlockingTile() {
    if (blockingTile == nullptr) {
        return;
    }
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    if (mapNode_ != nullptr) {
        dx = truncated(blockingTile->pos.x) - truncated(mapNode_->pos.x);
        dy = truncated(blockingTile->pos.y) - truncated(mapNode_->pos.y);
    }
    // A shaking block sits up to 6 pixels off its column.
    if (std::abs(dx) <= WOBBLE_SLACK) {
        // A block straight below but shaken to x = 306 over column 300 has dx = 6, which becomes
        // 0, and the direction is "d". Without this the diver would drill at "dr".
        dx = 0;
    }
    const std::string direction = directionWord(dx, dy, "d");
    // One tool at a time: the stroke is queued with its direction, and onWeaponHide starts it once
    // the weapon is stowed.
    if (isWeaponOut_) {
        queuedActionType_ = MINE_QUEUED;
        queuedActionState = direction;
        putWeaponAway();
        return;
    }
    setAnimState(ANIM_DRILL, direction);
}

void Player::onDrillContact() {
    // The diver does not lower the block's hit points itself. onDrillDone reads them, so whoever
    // listens here has to have done it by the end of the stroke.
    dispatchEvent(DRILL_CONTACT);
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(utils::TutorialManager::MINING);
    }
}

void Player::onDrillDone() {
    isClipPlaying = false;
    // The lock set by the stroke has to go first, or the idle pose on the next line would be
    // refused.
    isAnimLocked_ = false;
    setAnimState(ANIM_IDLE);
    if (blockingTile == nullptr) {
        complete();
        return;
    }
    if (blockingTile->hitPoints <= 0) {
        // Drilled through: the next turn swims into the block, which breaks when its shake ends.
        if (!currPath_.empty() && pathStep_ < std::int32_t(currPath_.size())) {
            // Built as MOVE directly, not through stepIntention: a block that is still shaking may
            // still be solid and would be drilled once more. A block with hit points left keeps
            // its MINE intention and gets another stroke next turn.
            currentIntention_ = std::make_shared<Intention>(
                Intention::MOVE, nullptr, currPath_[pathStep_], std::weak_ptr<Actor>(), true);
        } else {
            setIntentionNone();
        }
        blockingTile = nullptr;
    }
    complete();
}

// --- the harpoon ---------------------------------------------------------------------------

void Player::attack(const std::weak_ptr<Actor>& target, TileNode* tile) {
    // Only a weak reference is kept, so a creature taken off during the wind-up is not held alive;
    // onAttackInit finds out whether it is still there.
    attackActor = target;
    attackTile = tile;
    dropPath();
    blockingTile = nullptr;
    if (isDrillOut_) {
        // The shot aims where the creature is now, once the drill is stowed.
        const std::shared_ptr<Actor> actor = target.lock();
        queuedActionType_ = ATTACK_QUEUED;
        queuedActionTile_ = actor ? actor->originTile : tile;
        putDrillAway();
        return;
    }
    attackAnim(tile);
}

void Player::attackAnim(TileNode* tile) {
    double dx = 0;
    double dy = 0;
    if (tile != nullptr && mapNode_ != nullptr) {
        dx = tile->pos.x - mapNode_->pos.x;
        dy = tile->pos.y - mapNode_->pos.y;
    }
    // The half turn added makes the range 0 to 360: a target to the right gives 180, one above 90,
    // one below 270 and one to the left 360.
    weaponAngle_ = static_cast<std::int32_t>(std::atan2(dy, dx) * 180 / std::numbers::pi + 180);
    // The diagonal shooting poses mirror the target's height: up and to the left is "dl".
    std::string direction;
    if (dx < 0) {
        direction = dy < 0 ? "dl" : (dy > 0 ? "ul" : "l");
    } else if (dx > 0) {
        direction = dy < 0 ? "dr" : (dy > 0 ? "ur" : "r");
    } else if (dy > 0) {
        direction = "d";
    } else if (dy < 0) {
        direction = "u";
    } else {
        direction = "d";
        weaponAngle_ = 90;
    }
    // Tells onPartAdded that the next weapon to appear is meant to fire, as opposed to a held pose
    // that is merely shown again.
    isShotPending = true;
    if (animState_ == ANIM_SHOOT && dir_ == direction) {
        // The weapon is still held this way: turn it and fire without bringing it in again.
        if (setWeaponAngle(weaponAngle_)) {
            triggerWeaponAnim();
        } else {
            setAnimState(ANIM_SHOOT, direction);
        }
    } else {
        setAnimState(ANIM_SHOOT, direction);
    }
    // Set after the pose change, which a lock would refuse. From here until onAttackDone no other
    // pose can cut the shot short.
    isAnimLocked_ = true;
    refreshSuit();
}

std::shared_ptr<platform::MovieClip> Player::weaponHold() const {
    // Looked up afresh each time, because the part belongs to the pose being shown. Null is an
    // ordinary answer and passes on through heldWeapon and heldCharge.
    return playerClip ? playerClip->getChildByNameAs<platform::MovieClip>(WEAPON_HOLD_PART)
                      : nullptr;
}

std::shared_ptr<platform::MovieClip> Player::heldWeapon() const {
    auto hold = weaponHold();
    return hold ? hold->getChildByNameAs<platform::MovieClip>(WEAPON_PART) : nullptr;
}

std::shared_ptr<platform::MovieClip> Player::heldCharge() const {
    auto weapon = heldWeapon();
    return weapon ? weapon->getChildByNameAs<platform::MovieClip>(CHARGE_PART) : nullptr;
}

// Turns the weapon and puts its grip back in the hand. False means that no weapon is being shown,
// and the caller then has to bring it in with a pose.
bool Player::setWeaponAngle(std::int32_t angle) {
    auto hold = weaponHold();
    if (!isWeaponOut_ || !hold) {
        return false;
    }
    hold->setRotation(angle);
    auto anchor = hold->getChildByName(CENTRE_ANCHOR_PART);
    auto attach = playerClip->getChildByName(WEAPON_ATTACH_PART);
    if (anchor && attach) {
        // The turned anchor goes through screen space back into the clip, where the marker is.
        const platform::Point from = playerClip->globalToLocal(
            hold->localToGlobal(platform::Point{anchor->x(), anchor->y()}));
        const platform::Point to{attach->x(), attach->y()};
        // Turning moves the anchor away from the marker, so the whole hold is shifted by the
        // difference. An anchor now at (12, 5) and a marker at (10, 8) move it by (-2, 3).
        hold->setX(hold->x() + (to.x - from.x));
        hold->setY(hold->y() + (to.y - from.y));
    }
    return true;
}

void Player::triggerWeaponAnim() {
    // Cleared before the clip starts, so the same shot cannot be fired again if the weapon part is
    // added once more.
    isShotPending = false;
    if (auto charge = heldCharge()) {
        charge->gotoAndPlay(FIRE_LABEL);
    } else {
        platform::trace("No charge clip in the held weapon");
    }
}

// The moment the harpoon leaves: plays the sound, casts the ray, lays the beam as far as the ray
// got and passes the hit to the target. The diver's own turn ends later, in onAttackDone.
void Player::onAttackInit() {
    const std::int32_t level = Main::inventory != nullptr ? Main::inventory->gunUpgradeLevel() : 1;
    std::string midArt;
    std::string shortArt;
    // Other levels leave both art names empty. `place` then skips the beam's segments, while the
    // ray and the hit still take effect.
    if (level >= 1 && level <= 5) {
        if (Main::audio != nullptr) {
            Main::audio->triggerGroup("harpoon " + std::to_string(level));
        }
        midArt = "Weapon" + std::to_string(level) + "_Mid";
        shortArt = "Weapon" + std::to_string(level) + "_Short";
    }
    const std::shared_ptr<Actor> target = attackActor.lock();
    bool blocked = false;
    double length = 0;
    if (mapNode_ != nullptr && attackTile != nullptr && Game::actorMan != nullptr) {
        const auto halfW = static_cast<std::int32_t>(Main::tileWidth / 2);
        const auto halfH = static_cast<std::int32_t>(Main::tileHeight / 2);
        const std::int32_t sx = truncated(mapNode_->pos.x) + halfW;
        const std::int32_t sy = truncated(mapNode_->pos.y) + halfH;
        const platform::Point stop = Game::actorMan->castRay(
            sx, sy, truncated(attackTile->pos.x) + halfW, truncated(attackTile->pos.y) + halfH);
        // castRay leaves the tile that stopped it in the actor manager, so this is read straight
        // after the call.
        blocked = Game::actorMan->blockingTile != nullptr;
        const double dx = truncated(stop.x - (mapNode_->pos.x + Main::tileWidth / 2));
        const double dy = truncated(stop.y - (mapNode_->pos.y + Main::tileHeight / 2));
        // The beam is laid inside the clip, which is enlarged by mcScaler, so the world distance
        // is converted to clip units. An offset of (300, 400) is 500 pixels, or 250 units at a
        // scale of 2.
        length = std::sqrt(dx * dx + dy * dy) / Main::mcScaler;
    } else {
        platform::trace("A shot without a tile to shoot from or at");
    }
    auto weapon = heldWeapon();
    auto marker = weapon ? weapon->getChildByName(BEAM_MARKER_PART) : nullptr;
    auto end = weapon ? weapon->getChildByNameAs<platform::MovieClip>(BEAM_END_PART) : nullptr;
    if (weapon && marker && end) {
        end->setX(marker->x());
        std::int32_t n = 0;
        // Counts how many short lengths fit. With a short length of 10 and a distance of 35, the
        // end goes to 10, 20 and 30 and stops with n = 3. Below, that becomes one long segment for
        // the first two and one short segment for the third.
        while (end->x() - marker->x() < length - SHORT_BEAM_LENGTH) {
            end->setX(end->x() + SHORT_BEAM_LENGTH);
            ++n;
        }
        end->setVisible(true);
        end->gotoAndPlay(1);
        end->setX(end->x() - end->width());
        auto place = [&](const std::string& art, double x) {
            if (art.empty()) {
                return;
            }
            auto segment = platform::assets().create(art);
            if (!segment) {
                return;
            }
            segment->setX(x);
            segment->setY(marker->y());
            // Index 0 puts the segment beneath the weapon's other parts; the list remembers it for
            // removeBeam.
            weapon->addChildAt(segment, 0);
            beamList.push_back(segment);
        };
        for (std::int32_t i = 0; i < n / 2; ++i) {
            place(midArt, marker->x() + i * LONG_BEAM_LENGTH);
        }
        if (n % 2 == 1) {
            place(shortArt, marker->x() + (n / 2) * LONG_BEAM_LENGTH);
        }
    }
    if (!target) {
        return;
    }
    if (blocked) {
        // The harpoon hit rock: the creature's part of the turn is over at once.
        target->dispatchEvent(Actor::COMPLETE);
    } else {
        target->attacked();
    }
}

void Player::removeBeam() {
    for (auto& segment : beamList) {
        if (auto* holder = segment->parent()) {
            holder->removeChild(segment.get());
        }
    }
    beamList.clear();
}

// The beam goes and the lock opens before the turn is completed, because the next turn may begin
// inside complete() and its pose would be refused.
void Player::onAttackDone() {
    removeBeam();
    isAnimLocked_ = false;
    complete();
}

// --- animation states ----------------------------------------------------------------------

void Player::setAnimState(const std::string& state, const std::string& newDir) {
    if (isAnimLocked_) {
        platform::trace(ANIM_LOCKED);
        return;
    }
    if (!newDir.empty()) {
        dir_ = newDir;
    }
    // "n" is a swimming direction only; drilling and shooting have no pose for it and use "d".
    const std::string d = dir_ == "n" ? "d" : dir_;
    std::string label;
    bool plays = true;
    if (state == ANIM_IDLE) {
        // With solid ground below the diver stands on a still frame; over open water, or before it
        // has a tile, it treads water in a loop.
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
    } else if (state == ANIM_DRILL) {
        // The drill is drawn once and then stays in hand: the first stroke downward plays
        // "dive_drill_d_in", the next "dive_drill_d_loop". The stroke locks itself, and
        // onDrillDone or the dive's end unlocks it.
        label = "dive_drill_" + d + (isDrillOut_ ? "_loop" : "_in");
        isDrillOut_ = true;
        isAnimLocked_ = true;
    } else if (state == ANIM_SHOOT) {
        plays = !isWeaponOut_;
        label = "dive_weapon_" + d + (isWeaponOut_ ? "_idle" : "_in");
        isWeaponOut_ = true;
    } else if (state == ANIM_UNEQUIP) {
        // The flags stay set here: the tool counts as out until the clip reports it hidden, and
        // onWeaponHide or onDrillHide clears them then.
        if (isWeaponOut_) {
            label = "dive_weapon_" + d + "_out";
        } else if (isDrillOut_) {
            label = "dive_drill_" + d + "_out";
        } else {
            platform::trace(NOT_EQUIPPED);
            return;
        }
    } else if (state == ANIM_EXIT) {
        label = EXIT_LABEL;
    } else if (state == ANIM_SHIP) {
        label = "ship_idle";
        plays = false;
    } else if (state == ANIM_BOOST_JUMP) {
        label = "boost_jump";
    } else if (state == ANIM_BOOST_FREE) {
        label = "boost_free";
    } else if (state == ANIM_BOOST_BRACE) {
        label = "boost_brace";
        plays = false;
    } else if (state == ANIM_BOOST_IDLE) {
        label = "boost_idle";
        plays = false;
    } else if (state == ANIM_SUPPLY) {
        label = "dive_holding_aloft";
        plays = false;
    } else {
        platform::trace(UNKNOWN_ANIM_STATE, state);
        return;
    }
    isClipPlaying = plays;
    if (playerClip) {
        if (!plays) {
            playerClip->gotoAndStop(label);
        } else if (label != animLoop_) {
            // A loop already running is not restarted.
            playerClip->gotoAndPlay(label);
        }
        // A pose may change while the diver is paused, as interruptAnimState does; the new one is
        // shown but must not run.
        if (isPaused) {
            playerClip->stop();
        }
    }
    animLoop_ = label;
    animState_ = state;
    refreshSuit();
}

void Player::interruptAnimState(const std::string& newState) {
    // Paused first, so that the pose set below is held still and update leaves the diver alone
    // until resumeAnimState.
    pause();
    isInterrupt_ = true;
    interruptedAnimState = animState_;
    setAnimState(newState);
}

void Player::resumeAnimState() {
    if (isInterrupt_) {
        setAnimState(interruptedAnimState);
    }
    // Has to be cleared before resume(), which does nothing while an interruption is on.
    isInterrupt_ = false;
    resume();
}

// --- tools in hand -------------------------------------------------------------------------

void Player::swim(const std::string& direction) {
    if (isDrillOut_) {
        queuedActionType_ = SWIM_QUEUED;
        queuedActionState = direction;
        putDrillAway();
    } else if (isWeaponOut_) {
        queuedActionType_ = SWIM_QUEUED;
        queuedActionState = direction;
        putWeaponAway();
    } else {
        setAnimState(ANIM_SWIM, direction);
    }
}

void Player::putDrillAway() {
    if (isDrillOut_) {
        setAnimState(ANIM_UNEQUIP);
    }
}

void Player::putWeaponAway() {
    if (isWeaponOut_) {
        setAnimState(ANIM_UNEQUIP);
    }
}

void Player::onDrillHide() {
    // Cleared before the queued action runs, so that a queued stroke draws the drill anew instead
    // of going straight to the loop.
    isDrillOut_ = false;
    // The queued type stays after it has run; every put-away sets it afresh.
    if (queuedActionType_ == SWIM_QUEUED) {
        setAnimState(ANIM_SWIM, queuedActionState);
    } else if (queuedActionType_ == ATTACK_QUEUED) {
        attackAnim(queuedActionTile_);
    } else if (queuedActionType_ == MINE_QUEUED) {
        setAnimState(ANIM_DRILL, queuedActionState);
    }
}

void Player::onWeaponHide() {
    // Cleared first for the same reason: a queued shot then brings the weapon in, which is what
    // fires it through onPartAdded.
    isWeaponOut_ = false;
    isClipPlaying = false;
    if (playerClip) {
        playerClip->stop();
    }
    if (queuedActionType_ == SWIM_QUEUED) {
        setAnimState(ANIM_SWIM, queuedActionState);
    } else if (queuedActionType_ == MINE_QUEUED) {
        setAnimState(ANIM_DRILL, queuedActionState);
    } else if (queuedActionType_ == ATTACK_QUEUED) {
        attackAnim(queuedActionTile_);
    }
}

// --- looks ---------------------------------------------------------------------------------

namespace {
// Accepts null, parts that are not clips and clips without the label, and leaves them as they are.
// Callers can therefore pass the result of a lookup unchecked.
void showFrame(platform::DisplayObject* part, const std::string& label) {
    auto* clip = dynamic_cast<platform::MovieClip*>(part);
    if (clip != nullptr && clip->hasLabel(label)) {
        clip->gotoAndStop(label);
    }
}

bool isSuitPart(const std::string& name) {
    return name == "Body" || name == "Legs" || name == "Arm_L" || name == "Arm_R" ||
           name == "Features";
}
} // namespace

void Player::showWeaponLook(platform::MovieClip& weapon) {
    showFrame(&weapon, weaponLevel);
    // The beam's end stays hidden while the weapon is merely held; onAttackInit shows it for the
    // shot.
    if (auto end = weapon.getChildByName(BEAM_END_PART)) {
        end->setVisible(false);
    }
}

void Player::onPartAdded(platform::DisplayObject& part) {
    const std::string& name = part.name();
    if (isSuitPart(name)) {
        showFrame(&part, suitName);
    } else if (name == DRILL_PART) {
        showFrame(&part, drillLevel);
    } else if (name == WEAPON_PART) {
        if (auto* weapon = dynamic_cast<platform::MovieClip*>(&part)) {
            showWeaponLook(*weapon);
        }
    } else if (name == WEAPON_HOLD_PART && part.parent() == playerClip.get()) {
        auto* hold = dynamic_cast<platform::MovieClip*>(&part);
        if (hold == nullptr) {
            return;
        }
        if (auto weapon = hold->getChildByNameAs<platform::MovieClip>(WEAPON_PART)) {
            showWeaponLook(*weapon);
        }
        showFrame(hold->getChildByName("Arm_L").get(), suitName);
        showFrame(hold->getChildByName("Arm_R").get(), suitName);
        // Set before the angle, since setWeaponAngle refuses to work while no weapon counts as
        // out.
        isWeaponOut_ = true;
        setWeaponAngle(weaponAngle_);
        // Newly in hand for a shot: fire. A held pose shown again (after the supply pose) has
        // no shot to fire; firing there would hit the last target once more for nothing.
        if (isShotPending) {
            triggerWeaponAnim();
            isAnimLocked_ = true;
        }
    }
}

// Does for the parts already in place what onPartAdded does for new ones. Parts the present pose
// lacks are passed as null and skipped.
void Player::refreshSuit() {
    if (!playerClip) {
        return;
    }
    for (const char* name : {"Body", "Legs", "Arm_L", "Arm_R"}) {
        showFrame(playerClip->getChildByName(name).get(), suitName);
    }
    if (auto face = playerClip->getChildByNameAs<platform::DisplayObjectContainer>(FACE_PART)) {
        showFrame(face->getChildByName("Features").get(), suitName);
    }
    showFrame(playerClip->getChildByName(DRILL_PART).get(), drillLevel);
    showFrame(playerClip->getChildByName(WEAPON_PART).get(), weaponLevel);
    if (auto hold = weaponHold()) {
        showFrame(hold->getChildByName(WEAPON_PART).get(), weaponLevel);
        showFrame(hold->getChildByName("Arm_L").get(), suitName);
        showFrame(hold->getChildByName("Arm_R").get(), suitName);
    }
}

// --- the exit and the divers outside a dive ------------------------------------------------

void Player::onBigPush() {
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(MOVE_SOUND_GROUP);
    }
    // Upward is negative. Each push adds to what is left of the one before, and each sends "fade
    // out", so the listener may hear it more than once in an exit.
    velocityY_ -= scaledSpeed(PLAYER_MAX_SPEED);
    dispatchEvent(FADE_OUT);
}

void Player::onBoostJumpDone() {
    isClipPlaying = false;
    dispatchEvent(BOOST_JUMP_DONE);
}

void Player::diveReady() {
    setAnimState(ANIM_SHIP);
}

void Player::boostJump() {
    setAnimState(ANIM_BOOST_JUMP);
}

void Player::boostFree() {
    setAnimState(ANIM_BOOST_FREE);
}

void Player::boostBrace() {
    setAnimState(ANIM_BOOST_BRACE);
}

void Player::boostDescent() {
    // In the idle state update does not run the descent, so the pose holds its height.
    behaviourState_ = STATE_IDLE;
    setAnimState(ANIM_BOOST_IDLE);
    refreshSuit();
}

// --- buffs ---------------------------------------------------------------------------------

void Player::clearBuffAnims() {
    for (auto& buff : buffAnims) {
        if (auto* holder = buff->parent()) {
            holder->removeChild(buff.get());
        }
        buff->dispose();
    }
    buffAnims.clear();
}

// Puts one clip above the diver's parts and one beneath them, so the effect seems to surround the
// body. The `second` pair starts at a later frame and so runs out of step with the first.
void Player::addBuffPair(const std::string& front, const std::string& rear, bool second) {
    if (!playerClip) {
        return;
    }
    auto place = [&](const std::string& art, bool onTop) {
        auto buff = std::dynamic_pointer_cast<platform::MovieClip>(platform::assets().create(art));
        if (!buff) {
            platform::trace("No buff clip", art);
            return;
        }
        buff->setX(BUFF_OFFSET_X);
        buff->setY(BUFF_OFFSET_Y);
        if (second) {
            buff->gotoAndPlay(BUFF_SECOND_FRAME);
        }
        if (onTop) {
            playerClip->addChild(buff);
        } else {
            playerClip->addChildAt(buff, 0);
        }
        buffAnims.push_back(buff);
    };
    place(front, true);
    place(rear, false);
}

// Rebuilds the effects from the two flags each time, which restarts those already running.
void Player::showBuffs(bool defenceFirst) {
    clearBuffAnims();
    const bool leadHeld = defenceFirst ? isDefBuff : isAttBuff;
    // The callers below lead with the buff just switched on or, after clearing one, with the
    // other. A lead that is not held therefore means that neither is.
    if (!leadHeld) {
        return;
    }
    const bool otherHeld = defenceFirst ? isAttBuff : isDefBuff;
    const std::string& leadFront = defenceFirst ? DEF_BUFF_FRONT : ATT_BUFF_FRONT;
    const std::string& leadRear = defenceFirst ? DEF_BUFF_REAR : ATT_BUFF_REAR;
    addBuffPair(leadFront, leadRear, false);
    // Both held show one of each; one held shows its own twice, the second a little behind.
    if (otherHeld) {
        addBuffPair(defenceFirst ? ATT_BUFF_FRONT : DEF_BUFF_FRONT,
                    defenceFirst ? ATT_BUFF_REAR : DEF_BUFF_REAR, false);
    } else {
        addBuffPair(leadFront, leadRear, true);
    }
}

void Player::activateDefenceBuff() {
    isDefBuff = true;
    showBuffs(true);
}

void Player::activateAttackBuff() {
    isAttBuff = true;
    showBuffs(false);
}

void Player::clearDefenceBuff() {
    isDefBuff = false;
    showBuffs(false);
}

void Player::clearAttackBuff() {
    isAttBuff = false;
    showBuffs(true);
}

// --- hits, supplies and the attach point ---------------------------------------------------

void Player::attacked(std::int32_t damageDone, bool isMiss) {
    // While the red flash runs, further hits are ignored and do not restart it. Damage sets off
    // the flash and anything but a miss the shake, so a hit for 0 only shakes.
    if (behaviourState_ == STATE_EXIT || isHitAnim_) {
        return;
    }
    if (damageDone > 0) {
        isHitAnim_ = true;
        hitAnimProgress = 0;
    }
    if (!isMiss) {
        isWobbleAnim_ = true;
        wobbleProgress = 0;
    }
}

void Player::advanceShake() {
    if (!isWobbleAnim_) {
        return;
    }
    // Each offset is held for three frames: 12 for the first three, -12 for the next three, and so
    // on. The seven offsets take 21 frames, and the frame after them sets the diver straight.
    const std::size_t k = static_cast<std::size_t>(wobbleProgress / 3);
    if (k < WOBBLE_SEQUENCE.size()) {
        wobbleOffset_ = WOBBLE_SEQUENCE[k];
        ++wobbleProgress;
    } else {
        wobbleOffset_ = 0;
        isWobbleAnim_ = false;
    }
}

void Player::advanceHitTint() {
    if (!isHitAnim_) {
        return;
    }
    const std::int32_t k = hitAnimProgress / 3;
    if (k < 4) {
        // Red falls in steps of three frames, 200, 150, 100, 50, and the thirteenth frame sets it
        // to 0. The transform is applied on that frame too, so no tint is left behind.
        flashColour.redOffset = 200 - 50 * k;
        ++hitAnimProgress;
    } else {
        flashColour.redOffset = 0;
        isHitAnim_ = false;
    }
    if (playerAsset) {
        playerAsset->setColorTransform(flashColour);
    }
}

void Player::airBooster() {}

void Player::holdSupply() {
    // A paused update no longer sets the tilt, so a diver caught leaning would hold the supply at
    // an angle.
    assetHolder->setRotation(0);
    interruptAnimState(ANIM_SUPPLY);
}

// Gives the marker's position in stage coordinates, or the feet when the present pose has no
// marker.
platform::Point Player::getAttachPoint() const {
    if (playerClip) {
        if (auto attach = playerClip->getChildByName(WEAPON_ATTACH_PART)) {
            return attach->localToGlobal(platform::Point{0, 0});
        }
    }
    return localToGlobal(platform::Point{0, 0});
}

// --- pause, the end and the clean-up -------------------------------------------------------

void Player::pause() {
    // A second pause must do nothing: it would find the clip already stopped, note that as the
    // pose's own choice, and resume would leave a running loop frozen.
    if (isPaused) {
        return;
    }
    if (playerClip) {
        // A clip that stopped itself at a still frame stays there when the diver resumes.
        if (!playerClip->isPlaying()) {
            isClipPlaying = false;
        }
        playerClip->stop();
    }
    isPaused = true;
}

void Player::resume() {
    // An interrupting pose holds the diver until it is resumed.
    if (!isPaused || isInterrupt_) {
        return;
    }
    if (playerClip && isClipPlaying) {
        playerClip->play();
    }
    isPaused = false;
}

void Player::endDive() {
    if (behaviourState_ == STATE_EXIT) {
        return;
    }
    if (auto charge = heldCharge()) {
        // A shot still being fired is stopped along with the dive.
        charge->stop();
    }
    // A stroke or shot in progress would otherwise refuse the exit pose, and without its pushes
    // "fade out" would never be sent.
    isAnimLocked_ = false;
    behaviourState_ = STATE_EXIT;
    dropPath();
    blockingTile = nullptr;
    // The exit's pushes send "fade out".
    setAnimState(ANIM_EXIT);
    setIntentionNone();
}

// Uses the pose's hit box, in the parent's coordinates, instead of the whole art with its tools
// and effects. Without a parent the rectangle is empty.
platform::Rectangle Player::collisionBounds() const {
    if (playerClip && parent() != nullptr) {
        if (auto box = playerClip->getChildByName(HIT_BOX_PART)) {
            return box->getBounds(parent());
        }
    }
    return parent() != nullptr ? getBounds(parent()) : platform::Rectangle{};
}

void Player::dispose() {
    if (playerClip) {
        // The handlers hold a plain `this`, so they are removed before the clip and its parts are
        // taken down and cannot be called during it.
        playerClip->removeListenersOf(clipScope);
    }
    clearBuffAnims();
    removeBeam();
    if (playerAsset) {
        playerAsset->dispose();
    }
    currPath_.clear();
    Sprite::dispose();
}

} // namespace game
