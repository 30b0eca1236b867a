// The shared creature pattern: construction and mirroring, spawn snap, the frame's steps, the
// turn, hits, death, lantern light, stings and drift.
#include "game/creatures/Creature.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/BitmapDataManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AnimBitmapDual.h"
#include "vorn/utils/ScaledSheet.h"

#include <cmath>
#include <cstdlib>

namespace game {

namespace {
// Runs the life that creatures share and calls hooks where kinds differ. Construction builds the
// picture and corrects a mirrored placement, and spawned snaps it to the linked tile grid. In a
// turn queryIntention fixes the target tile, performIntention starts the action, and repeated
// glide calls carry a move out. COMPLETE tells whoever waits that an action is over, so refused
// actions send it too. A hit sets isHitAnim, plays its reaction and ends in resolveHit, which
// settles survival or removal. These paths share originTile, targetNode, actionPoints and the hit
// flags.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// Without a viewport the camera counts as 0, so screen and world positions are then the same.
double cameraX() {
    return Game::viewPort ? Game::viewPort->x : 0;
}
double cameraY() {
    return Game::viewPort ? Game::viewPort->y : 0;
}
// Cuts toward zero, not down: 2.7 gives 2 and -2.7 gives -2.
std::int32_t cut(double value) {
    return static_cast<std::int32_t>(std::trunc(value));
}

// Two decimal integers joined by a comma, nothing else.
bool readPoint(const std::string& text, std::int32_t& x, std::int32_t& y) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return false;
    }
    const std::string first = text.substr(0, comma);
    const std::string second = text.substr(comma + 1);
    char* end = nullptr;
    const long a = std::strtol(first.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12a" leaves end on the "a" and fails.
    // An empty half would pass that test as 0, hence the separate check.
    if (first.empty() || *end != '\0') {
        return false;
    }
    const long b = std::strtol(second.c_str(), &end, 10);
    if (second.empty() || *end != '\0') {
        return false;
    }
    // Written only once both halves have passed, so a failed read leaves the caller's values
    // alone.
    x = static_cast<std::int32_t>(a);
    y = static_cast<std::int32_t>(b);
    return true;
}
} // namespace

CreatureStats CreatureStats::fromParts(const ActorParts& parts) {
    CreatureStats s;
    s.lootType = parts.text("lootType").value_or("");
    s.coinValue = parts.integer("coinValue");
    s.defence = parts.integer("defence");
    s.baseAttack = parts.integer("baseAttack");
    s.strength = parts.integer("strength");
    // A missing dice text stays empty: the combat service rolls it as nothing.
    s.damageClass = parts.text("damageClass").value_or("");
    s.moveCost = parts.integer("moveCost");
    s.attackCost = parts.integer("attackCost");
    s.viewAngle = parts.integer("viewAngle");
    s.viewCone = parts.integer("viewCone");
    s.viewRange = parts.integer("viewRange");
    return s;
}

// Sets either dual or sprite, and picture to that same object. render is what the actor base
// shows: the picture itself, or a box around it. This runs before the creature exists, as its
// result feeds the base constructor.
Creature::Body Creature::makeBody(const ActorParts& parts, const Art& art,
                                  const SecondGrid* second) {
    Body body;
    body.sheet = parts.sheet;
    // The art's sizes are in unscaled pixels: a cell 20 wide at a scaler of 3 is cut from the
    // sheet 60 wide.
    const std::int32_t scaler = Main::bitmapScaler;
    const std::int32_t cw = art.cellWidth * scaler;
    const std::int32_t ch = art.cellHeight * scaler;
    // The stepper counts its page in cells.
    if (second != nullptr) {
        const SecondGrid& g = *second;
        body.dual = platform::make<vorn::utils::AnimBitmapDual>(
            body.sheet, cw, ch, art.columns, art.rows, g.cellWidth * scaler, g.cellHeight * scaler,
            g.columns, g.rows, 0, 0, g.x * scaler, g.y * scaler);
        body.picture = body.dual;
    } else {
        body.sprite =
            platform::make<vorn::utils::AnimBitmap>(body.sheet, cw, ch, art.columns, art.rows);
        body.picture = body.sprite;
    }
    // In a box the picture can be mirrored and shifted while the box's own position remains the
    // creature's screen position.
    if (art.container) {
        auto box = platform::make<platform::Sprite>();
        box->addChild(body.picture);
        body.render = box;
    } else {
        body.render = body.picture;
    }
    return body;
}

Creature::Creature(const ActorParts& parts, const Art& art, SpawnRule spawnRule,
                   HitReaction hitReaction)
    : Creature(parts, art, spawnRule, hitReaction, makeBody(parts, art, nullptr)) {}

Creature::Creature(const ActorParts& parts, const Art& art, const SecondGrid& second,
                   SpawnRule spawnRule, HitReaction hitReaction)
    : Creature(parts, art, spawnRule, hitReaction, makeBody(parts, art, &second)) {}

// The base is told of no flip even for a flipped placement, because the mirroring is done below.
// The moves take sprite, dual and sheet out of body but leave picture, which the mirroring still
// needs.
Creature::Creature(const ActorParts& parts, const Art& art, SpawnRule spawnRule,
                   HitReaction hitReaction, Body body)
    : Actor(parts.def->x, parts.def->y, parts.def->rotation, false, false, parts.def->zOrder,
            parts.def->instanceName, parts.def->toughness, body.render, parts.originTile,
            parts.def),
      stats_(CreatureStats::fromParts(parts)), spawnRule(spawnRule), hitReaction(hitReaction),
      sprite_(std::move(body.sprite)), dual_(std::move(body.dual)), sheet(std::move(body.sheet)) {
    pictureWidth_ = art.cellWidth * Main::bitmapScaler;
    pictureHeight_ = art.cellHeight * Main::bitmapScaler;
    const bool flipped = parts.def->flipHoriz;
    if (art.container) {
        holder = std::dynamic_pointer_cast<platform::Sprite>(renderObject);
        flipHoriz = flipped;
        dir = flipped ? -art.drawnFacing : art.drawnFacing;
        if (flipped) {
            // A flipped placement gives the picture's right edge.
            worldX -= pictureWidth_;
            // A scale of -1 mirrors around x = 0 and would put the picture left of its box; moving
            // it by its width brings it back. At width 60, column 10 shows at 50.
            body.picture->setScaleX(-1);
            body.picture->setX(pictureWidth_);
        }
    } else if (flipped && spawnRule != SpawnRule::None) {
        // Without a box nothing is mirrored here; only the placed right edge is turned into a left
        // one. SpawnRule::None keeps the placed position.
        worldX -= pictureWidth_;
    }
    if (renderObject) {
        renderObject->setX(worldX - cameraX());
    }
}

Creature::~Creature() = default;

void Creature::dispose() {
    // The sheet must go back to the manager once only, so a repeated call ends here.
    if (isDisposed) {
        return;
    }
    isDisposed = true;
    if (Game::bitmapDataMan != nullptr && sheet) {
        Game::bitmapDataMan->freeBMD(sheet);
    }
    sheet.reset();
    if (sprite_) {
        sprite_->dispose(false);
    }
    if (dual_) {
        dual_->dispose(false);
    }
}

std::string Creature::direction() const {
    if (dir < 0) {
        return DIR_LEFT;
    }
    if (dir > 0) {
        return DIR_RIGHT;
    }
    return DIR_NEUTRAL;
}

// The tiles it will fill after its move. Before a first query there is no target, and the tile it
// stands on counts instead.
std::vector<TileNode*> Creature::queryNextMove() {
    return getAreaOccupied(targetNode != nullptr ? targetNode : originTile);
}

// --- spawn -------------------------------------------------------------------------------------

TileNode* Creature::anchorTile(double anchorX, double anchorY) const {
    TileNode* tile = originTile;
    if (tile == nullptr) {
        return nullptr;
    }
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    // Walks link by link from the origin tile, and a missing link ends the walk, so a point
    // outside the grid gives an edge tile. A tile owns its left and top edge but not the far ones:
    // with x = 80 and width 40, 119 stays and 120 goes east.
    while (anchorX < tile->pos.x && tile->leaves[W] != nullptr) {
        tile = tile->leaves[W];
    }
    while (anchorX >= tile->pos.x + tw && tile->leaves[E] != nullptr) {
        tile = tile->leaves[E];
    }
    while (anchorY < tile->pos.y && tile->leaves[N] != nullptr) {
        tile = tile->leaves[N];
    }
    while (anchorY >= tile->pos.y + th && tile->leaves[S] != nullptr) {
        tile = tile->leaves[S];
    }
    return tile;
}

// Works in two passes over the spawn rule: the first picks a point that selects the tile, the
// second places the picture on that tile. Without an origin tile the creature keeps its placed
// position.
void Creature::spawned() {
    if (Game::actorMan != nullptr) {
        Game::actorMan->deleteFromWorldData(*this);
    }
    const std::int32_t tw = Main::tileWidth;
    const std::int32_t th = Main::tileHeight;
    const std::int32_t w = pictureWidth_;
    const std::int32_t h = pictureHeight_;
    std::int32_t ax = 0;
    std::int32_t ay = 0;
    switch (spawnRule) {
    case SpawnRule::Corner:
        // Half a tile is added so that a slightly misplaced corner goes to the nearest tile: with
        // tiles 40 wide, x = 75 gives 95, which lies in the tile at 80.
        ax = worldX + tw / 2;
        ay = worldY + th / 2;
        break;
    case SpawnRule::Centre:
    case SpawnRule::None:
        ax = worldX + w / 2;
        ay = worldY + h / 2;
        break;
    case SpawnRule::TopTile:
        ax = worldX + w / 2;
        // The width serves for the height too: only the top square of a tall picture decides the
        // tile.
        ay = worldY + w / 2;
        break;
    case SpawnRule::Floor:
        ax = worldX + w / 2;
        ay = worldY + h;
        break;
    }
    TileNode* tile = anchorTile(ax, ay);
    if (tile == nullptr) {
        return;
    }
    if (spawnRule == SpawnRule::Floor) {
        // The feet may be placed inside the ground, so this climbs to the first open tile. In a
        // column that is solid to the top it ends on the topmost tile.
        while (tile->isSolid && tile->leaves[N] != nullptr) {
            tile = tile->leaves[N];
        }
    }
    // Set under every rule, SpawnRule::None included, since sight, drift and gliding start from
    // this tile.
    originTile = tile;
    const double tx = tile->pos.x;
    const double ty = tile->pos.y;
    switch (spawnRule) {
    case SpawnRule::Corner:
        worldX = cut(tx);
        worldY = cut(ty);
        break;
    case SpawnRule::Centre:
        // Centres the picture on the tile: with tx = 80, tw = 40 and w = 50 the middle is 100 and
        // worldX becomes 75.
        worldX = cut(cut(tx + tw / 2.0) - w / 2.0);
        worldY = cut(cut(ty + th / 2.0) - h / 2.0);
        break;
    case SpawnRule::TopTile:
        worldX = cut(cut(tx + tw / 2.0) - w / 2.0);
        worldY = cut(cut(ty + th / 2.0) - w / 2.0);
        break;
    case SpawnRule::Floor:
        worldX = cut(cut(tx + tw / 2.0) - w / 2.0);
        // Puts the feet one pixel inside the tile: with ty = 120, th = 40 and h = 60, worldY is 99
        // and worldY + h is 159, where the next tile begins at 160.
        worldY = cut(ty) + th - 1 - h;
        break;
    case SpawnRule::None:
        break;
    }
    // The world position has just changed, so the screen position set at construction is out of
    // date.
    setScreenX(cut(worldX - cameraX()));
    setScreenY(cut(worldY - cameraY()));
}

// --- the frame's steps ---------------------------------------------------------------------------

bool Creature::sleepTest() {
    if (Game::actorMan != nullptr && Game::actorMan->isSleep(*this)) {
        // Nobody may wait on a move that will never end.
        dispatchEvent(COMPLETE);
        return true;
    }
    return false;
}

void Creature::advanceSprite() {
    if (sprite_) {
        sprite_->update();
    } else if (dual_) {
        dual_->update();
    }
}

void Creature::bob() {
    // The offsets are meant for a scaler of 3: at 6 an offset of 2 becomes 4. BOB_CYCLE may not
    // exceed the table's length times BOB_STEP_LENGTH, or the index would run past its end.
    animOffsetY = cut(BOB_LOOP_OFFSETS[static_cast<size_t>(bobStep / BOB_STEP_LENGTH)] *
                      (Main::bitmapScaler / 3.0));
    bobStep = (bobStep + 1) % BOB_CYCLE;
    if (renderObject) {
        // Only the shown height moves; worldY is left alone, so the bobbing does not disturb tile
        // tests or gliding.
        renderObject->setY(screenY() + animOffsetY);
    }
}

// Half a tile in from the world position, whatever the picture's size. glideTargetPoint adds the
// same half to the tile's corner, so the creature comes to rest corner on corner.
platform::Point Creature::glideOwnPoint() const {
    const std::int32_t hw = Main::tileWidth / 2;
    const std::int32_t hh = Main::tileHeight / 2;
    return {static_cast<double>(worldX + hw), static_cast<double>(worldY + hh)};
}

platform::Point Creature::glideTargetPoint(const TileNode& tile) const {
    const std::int32_t hw = Main::tileWidth / 2;
    const std::int32_t hh = Main::tileHeight / 2;
    return {static_cast<double>(cut(tile.pos.x) + hw), static_cast<double>(cut(tile.pos.y) + hh)};
}

// Moves by the difference of the two points instead of copying the tile's corner, so it fits
// whatever offset both points share.
void Creature::placeOnTarget(const TileNode& tile) {
    const platform::Point own = glideOwnPoint();
    const platform::Point target = glideTargetPoint(tile);
    worldX += cut(target.x - own.x);
    worldY += cut(target.y - own.y);
}

// Returns true only in the frame that snaps onto the target; arrival may have been reported some
// frames before that.
bool Creature::glide() {
    if (!isMovingToTarget || targetNode == nullptr) {
        return false;
    }
    platform::Point own = glideOwnPoint();
    const platform::Point target = glideTargetPoint(*targetNode);
    double vx = (target.x - own.x) * VELOCITY_FACTOR;
    double vy = (target.y - own.y) * VELOCITY_FACTOR;
    // The step is a share of the distance left, so it shrinks on the way. Under one pixel, the
    // truncation below could swallow it and the glide would stall; the rest is covered in one go.
    if (std::abs(vx) < 1 && std::abs(vy) < 1) {
        isMovingToTarget = false;
        placeOnTarget(*targetNode);
        onGlideSnap();
        // True only if the tile test further down has not reported this move yet. The flag is set
        // before the hook and the event, so a new move started from either keeps its own flags.
        if (!isReachedNodeYet) {
            isReachedNodeYet = true;
            onArrival();
            dispatchEvent(COMPLETE);
        }
        return true;
    }
    // The cap grows with the art: at a scaler of 6 it is twice MAX_SPEED. Each axis is capped by
    // itself, so a diagonal glide covers more ground per frame.
    const double cap = MAX_SPEED * (Main::bitmapScaler / 3.0);
    vx = std::max(-cap, std::min(cap, vx));
    vy = std::max(-cap, std::min(cap, vy));
    worldX = cut(worldX + vx);
    worldY = cut(worldY + vy);
    own = glideOwnPoint();
    // Follows the creature's point by at most one tile along each axis per frame; the vertical
    // step starts from the tile the horizontal one chose.
    TileNode* o = originTile;
    if (o != nullptr) {
        if (own.x < o->pos.x && o->leaves[W] != nullptr) {
            o = o->leaves[W];
        } else if (own.x >= o->pos.x + Main::tileWidth && o->leaves[E] != nullptr) {
            o = o->leaves[E];
        }
        if (own.y < o->pos.y && o->leaves[N] != nullptr) {
            o = o->leaves[N];
        } else if (own.y >= o->pos.y + Main::tileHeight && o->leaves[S] != nullptr) {
            o = o->leaves[S];
        }
        originTile = o;
    }
    // Entering the target tile already counts as arrival, so the turn can go on while the picture
    // settles. isMovingToTarget stays set for the remaining frames.
    if (originTile == targetNode && !isReachedNodeYet) {
        isReachedNodeYet = true;
        onArrival();
        dispatchEvent(COMPLETE);
    }
    return false;
}

void Creature::hitEnd() {
    // A wobble has no end signal here, so this must be called repeatedly; the first call after
    // isWobbling drops settles the hit.
    if (hitReaction == HitReaction::Wobble && isHitAnim && !isWobbling) {
        resolveHit();
    }
}

// --- the turn ---------------------------------------------------------------------------------

bool Creature::beginQuery() {
    // The point is earned even while a hit reaction runs. In that case the target is put back to
    // the own tile, so queryNextMove claims no other ground.
    ++actionPoints;
    if (isHitAnim) {
        targetNode = originTile;
        return false;
    }
    return true;
}

std::shared_ptr<TurnManagerIntention> Creature::intention(const std::string& type, TileNode* tile) {
    return std::make_shared<TurnManagerIntention>(type, this, tile);
}

std::shared_ptr<TurnManagerIntention> Creature::chooseIntention() {
    return intention(TurnManagerIntention::NONE);
}

std::shared_ptr<TurnManagerIntention> Creature::queryIntention() {
    if (!beginQuery()) {
        return intention(TurnManagerIntention::NONE);
    }
    auto chosen = chooseIntention();
    // Set on every choice, not only on a move, so that an old target cannot linger and be claimed
    // by queryNextMove.
    targetNode = chosen->type == TurnManagerIntention::MOVE && chosen->targetTile != nullptr
                     ? chosen->targetTile
                     : originTile;
    return chosen;
}

void Creature::startMove(TileNode* tile) {
    // A move without a tile ends at once; otherwise the turn would wait for a glide that does not
    // start.
    if (tile == nullptr) {
        dispatchEvent(COMPLETE);
        return;
    }
    targetNode = tile;
    // The hook sees the new targetNode, but the glide flags are still those of the time before.
    onMoveStarted(tile);
    isMovingToTarget = true;
    isReachedNodeYet = false;
}

void Creature::performIntention(const std::shared_ptr<TurnManagerIntention>& intention) {
    // A creature already marked for removal answers too, so its place in the turn does not hold up
    // the others.
    if (isRemove || !intention || intention->type == TurnManagerIntention::NONE) {
        dispatchEvent(COMPLETE);
        return;
    }
    if (intention->type == TurnManagerIntention::MOVE) {
        startMove(intention->targetTile);
        return;
    }
    // A pending hit loop does not stop the action, as it has not started yet; neither does a
    // wobble.
    if (hitReaction == HitReaction::HitLoop && isHitAnim && !isHitLoopPending) {
        // A blow that came between the query and this (another's strike in the same turn) runs
        // its hit loop: a bite or a turn forced over it would cut it, and its flag would stay
        // set for good. The hit loop's end closes this turn.
        return;
    }
    performOther(intention);
}

// An action with no work of its own ends here at once. An override takes over the duty to send
// COMPLETE when its action is done.
void Creature::performOther(const std::shared_ptr<TurnManagerIntention>&) {
    dispatchEvent(COMPLETE);
}

// --- sight and area strikes ------------------------------------------------------------------

bool Creature::lookForDiver() {
    if (Game::actorMan == nullptr ||
        !Game::actorMan->actorCanSeePlayer(*this, stats_.viewAngle, stats_.viewCone,
                                           stats_.viewRange)) {
        return false;
    }
    // Sight only switches the hunt on; not seeing the diver leaves the state as it was.
    setBehaviourState(BEHAVIOURSTATE_HUNTING);
    return true;
}

void Creature::strikeArea(Actor* striker, const std::vector<TileNode*>& tiles,
                          std::int32_t strength, const std::string& damageClass) {
    // Walls break first, then the layer is refreshed once for all of them, then the actors are
    // hit. Null tiles are skipped in the wall loop.
    bool broke = false;
    for (TileNode* tile : tiles) {
        if (tile != nullptr && tile->isSolid) {
            tile->destroy();
            broke = true;
        }
    }
    if (broke && Game::tileLayer1 != nullptr) {
        Game::tileLayer1->viewportMoved();
    }
    if (Game::actorMan == nullptr) {
        return;
    }
    for (Actor* actor : Game::actorMan->getActorsInTiles(tiles)) {
        // Only the striker itself is spared; with a null striker all the actors found are hit.
        if (actor != striker) {
            actor->damageResponse(strength, damageClass);
        }
    }
}

// --- drift ---------------------------------------------------------------------------------

TileNode* Creature::neighbour(TileNode* from, int direction) {
    // Passes null through, so calls can be chained past the grid's edge without a test in between.
    return from != nullptr ? from->leaves[static_cast<size_t>(direction)] : nullptr;
}

std::vector<TileNode*> Creature::blockAround(TileNode* centre) {
    std::vector<TileNode*> out;
    if (centre == nullptr) {
        return out;
    }
    out.push_back(centre);
    auto add = [&out](TileNode* tile) {
        if (tile != nullptr) {
            out.push_back(tile);
        }
    };
    // The corners are reached through north and south, so a missing north tile drops both upper
    // corners as well. A full block has nine tiles, the centre first.
    if (TileNode* north = neighbour(centre, N)) {
        out.push_back(north);
        add(neighbour(north, E));
        add(neighbour(north, W));
    }
    add(neighbour(centre, E));
    if (TileNode* south = neighbour(centre, S)) {
        out.push_back(south);
        add(neighbour(south, E));
        add(neighbour(south, W));
    }
    add(neighbour(centre, W));
    return out;
}

platform::Rectangle Creature::originTileTapBounds() const {
    if (originTile == nullptr) {
        return {};
    }
    // The corner goes from the parent's space to global space; without a parent the position
    // relative to the camera is used as it is.
    platform::Point corner{originTile->pos.x - cameraX(), originTile->pos.y - cameraY()};
    if (renderObject && renderObject->parent() != nullptr) {
        corner = renderObject->parent()->localToGlobal(corner);
    }
    return {corner.x, corner.y, static_cast<double>(Main::tileWidth),
            static_cast<double>(Main::tileHeight)};
}

// The side tile that a diagonal drift also passes. The straight drifts need nothing beyond their
// own tile.
std::vector<TileNode*> Creature::driftNeeds(Drift drift) const {
    TileNode* o = originTile;
    switch (drift) {
    case Drift::NE:
        return {neighbour(o, E)};
    case Drift::NW:
        return {neighbour(o, W)};
    case Drift::SE:
        return {neighbour(o, E)};
    case Drift::SW:
        return {neighbour(o, W)};
    default:
        return {};
    }
}

std::vector<TileNode*> Creature::driftCandidates() const {
    TileNode* o = originTile;
    TileNode* north = neighbour(o, N);
    TileNode* south = neighbour(o, S);
    auto tileOf = [&](Drift d) -> TileNode* {
        switch (d) {
        case Drift::N:
            return north;
        case Drift::NE:
            return neighbour(north, E);
        case Drift::NW:
            return neighbour(north, W);
        case Drift::E:
            return neighbour(o, E);
        case Drift::S:
            return south;
        case Drift::SE:
            return neighbour(south, E);
        case Drift::SW:
            return neighbour(south, W);
        case Drift::W:
            return neighbour(o, W);
        }
        return nullptr;
    };
    auto free = [&](Drift d) {
        // tileOf gives null at the grid's edge, so isValidTile has to turn null down; it is the
        // only test between a missing neighbour and the list.
        if (!isValidTile(tileOf(d))) {
            return false;
        }
        for (TileNode* t : driftNeeds(d)) {
            if (!isValidTile(t)) {
                return false;
            }
        }
        return true;
    };
    std::vector<TileNode*> out;
    // Diagonals are tried only when the straight way is free, so north-east needs the north, east
    // and north-east tiles. This keeps a creature from slipping between two walls that meet at a
    // corner.
    if (free(Drift::N)) {
        out.push_back(tileOf(Drift::N));
        for (Drift d : {Drift::NE, Drift::NW}) {
            if (free(d)) {
                out.push_back(tileOf(d));
            }
        }
    }
    if (free(Drift::E)) {
        out.push_back(tileOf(Drift::E));
    }
    if (free(Drift::S)) {
        out.push_back(tileOf(Drift::S));
        for (Drift d : {Drift::SE, Drift::SW}) {
            if (free(d)) {
                out.push_back(tileOf(d));
            }
        }
    }
    if (free(Drift::W)) {
        out.push_back(tileOf(Drift::W));
    }
    return out;
}

TileNode* Creature::drift() {
    // queryIntention adds one point per turn through beginQuery, so a moveCost of 3 allows a drift
    // on every third turn at most, if nothing else resets the points.
    if (actionPoints < stats_.moveCost) {
        return nullptr;
    }
    const std::vector<TileNode*> candidates = driftCandidates();
    // Leaves the points as they are, so a hemmed-in creature can drift as soon as a way opens.
    if (candidates.empty()) {
        return nullptr;
    }
    const auto pick =
        static_cast<size_t>(platform::random().uniform() * static_cast<double>(candidates.size()));
    actionPoints = 0;
    // With 4 candidates a draw of 0.99 gives 3, the last index; the limit guards against a draw of
    // exactly 1, which would give 4.
    return candidates[std::min(pick, candidates.size() - 1)];
}

// --- hits and death ---------------------------------------------------------------------------

void Creature::startHitReaction(bool byPlayer) {
    // Both flags are set before the reaction starts, so the hooks below already see the hit and
    // who dealt it.
    isHitAnim = true;
    isPlayerHit = byPlayer;
    if (hitReaction == HitReaction::Wobble) {
        wobble();
    } else if (hitReaction == HitReaction::HitLoop) {
        // startHitLoop returns false when it cannot start now. The hit then waits until
        // blockingLoopEnded tries again.
        isHitLoopPending = !startHitLoop();
    }
    hitStarted();
}

Creature::Shot Creature::takeShot() {
    Shot shot;
    if (Game::combatMan != nullptr) {
        // shared_from_this needs a shared_ptr that already owns the creature, so shots cannot be
        // taken during construction.
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        shot.damage = Game::combatMan->attackCreature(self, stats_.defence);
        shot.miss = Game::combatMan->isMiss();
    }
    return shot;
}

void Creature::takeDamage(std::int32_t strength, const std::string& damageClass) {
    if (Game::combatMan != nullptr) {
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        Game::combatMan->applyCreatureDamage(self, strength, damageClass);
    }
}

void Creature::attacked() {
    if (isRemove) {
        dispatchEvent(COMPLETE);
        return;
    }
    // The shot is taken even while an earlier hit is still playing, so it counts without starting
    // a second reaction.
    const Shot shot = takeShot();
    if (!isHitAnim) {
        if (shot.damage > 0) {
            flash();
        }
        if (shot.miss) {
            // A miss starts no reaction that could send COMPLETE later, so it is sent here. After
            // a hit resolveHit sends it, and a shot during a running reaction is answered by that
            // reaction's end.
            dispatchEvent(COMPLETE);
        } else {
            startHitReaction(true);
        }
    } else if (isHitLoopPending) {
        // The reaction waits behind a loop that cannot be cut: nobody would answer this shot.
        dispatchEvent(COMPLETE);
    }
    // Depends neither on damage nor on a hit: a missed shot turns the creature hostile too.
    if (turnsHostile()) {
        setBehaviourState(BEHAVIOURSTATE_HUNTING);
    }
}

void Creature::damageResponse(std::int32_t strength, const std::string& damageClass) {
    if (isRemove) {
        return;
    }
    // Damage counts on every call, but a blow during a reaction brings no new flash or reaction.
    // Unlike attacked, this does not answer at once with COMPLETE.
    takeDamage(strength, damageClass);
    if (!isHitAnim) {
        flash();
        startHitReaction(false);
    }
}

void Creature::blockingLoopEnded() {
    // May start late and may fail again; the hit then stays pending until the next blocking loop
    // ends.
    if (isHitLoopPending) {
        isHitLoopPending = !startHitLoop();
    }
}

void Creature::hitLoopEnded() {
    // While the hit is pending, the loop that ended was not its own, so it must not be settled
    // yet.
    if (isHitAnim && !isHitLoopPending) {
        resolveHit();
    }
}

std::shared_ptr<platform::DisplayObject> Creature::snapshot() const {
    // A transparent picture of one cell's size; with no render object it stays empty.
    auto data = std::make_shared<platform::BitmapData>(pictureWidth_, pictureHeight_, true, 0);
    if (renderObject) {
        data->draw(*renderObject);
    }
    return platform::make<platform::Bitmap>(data);
}

void Creature::resolveHit() {
    // Read once before the hook, so a change the hook makes to toughness does not alter the
    // verdict.
    const bool survives = toughness > 0;
    hitResolving(survives);
    // The flags are cleared before COMPLETE goes out, so a blow that follows from the event starts
    // a reaction of its own.
    isHitAnim = false;
    isHitLoopPending = false;
    if (!survives) {
        if (Main::playerStats != nullptr) {
            Main::playerStats->defeatedCreature(type().value_or(""), stats_.coinValue);
        }
        // The look must change before the snapshot, which copies the picture as it stands and is
        // what flies off in the HUD.
        showDeadLook();
        if (Main::hudMan != nullptr) {
            Main::hudMan->triggerPopOffAnim(snapshot(), worldX, worldY);
        }
        // Set before the hook and the closing event, so that both already find the creature marked
        // as gone.
        isRemove = true;
        defeated();
    }
    dispatchEvent(COMPLETE);
}

// --- touch, sight and world events ------------------------------------------------------------

void Creature::collided() {
    // The sting is spent by the first touch. isStingReady has to be set again before another one,
    // or lasting contact would hurt on every call.
    if (!stings() || !isStingReady || isRemove) {
        return;
    }
    if (Game::combatMan != nullptr) {
        auto self = std::static_pointer_cast<Actor>(shared_from_this());
        Game::combatMan->attackPlayer(self, stats_.baseAttack, stats_.strength, stats_.damageClass);
    }
    // The points are lost as well, so a drift has to be saved up for from zero.
    actionPoints = 0;
    isStingReady = false;
}

void Creature::viewed() {
    const auto step = firstSightStep();
    if (step && Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(*step);
    }
}

void Creature::worldEvent(Actor* sourceActor, const std::string& eventType,
                          const std::optional<std::string>& param) {
    // Skips its own events, events of other kinds, and creatures that do not answer the light.
    if (sourceActor == this || eventType != WORLD_EVENT_LANTERNACTIVATED || !answersLantern()) {
        return;
    }
    std::int32_t px = 0;
    std::int32_t py = 0;
    if (!param || !readPoint(*param, px, py)) {
        platform::trace("Lantern light without a point: " + param.value_or("(none)"));
        return;
    }
    // Measured to the world position, the picture's corner, in whole pixels: offsets of 90 and 120
    // give 150, which is 3.75 tiles of 40. A distance equal to LANTERN_REACH still counts.
    const auto distance =
        cut(std::hypot(static_cast<double>(px) - worldX, static_cast<double>(py) - worldY));
    if (distance / static_cast<double>(Main::tileWidth) > LANTERN_REACH) {
        return;
    }
    // The light's damage is the lantern record's own.
    std::int32_t strength = 0;
    std::string damageClass;
    if (sourceActor != nullptr && sourceActor->actorDef) {
        // Wrapped in parts only to use their readers for the record's fields. A source without a
        // record leaves strength 0 and no dice, yet the blow below is still dealt.
        ActorParts lantern{sourceActor->actorDef, nullptr, nullptr};
        strength = lantern.integer("strength");
        damageClass = lantern.text("damageClass").value_or("");
    }
    damageResponse(strength, damageClass);
}

void Creature::showMirrored(platform::DisplayObject& picture, bool mirrored) {
    // Scale and shift must change together, as in the constructor, or the picture would jump by
    // its own width. Only flipHoriz is updated; dir is left to the caller.
    picture.setScaleX(mirrored ? -1 : 1);
    picture.setX(mirrored ? pictureWidth_ : 0);
    flipHoriz = mirrored;
}

} // namespace game
