// The base actor: its placement, first sight, hit wobble and flash, tile tests and the move
// with collisions.
#include "game/actors/Actor.h"

#include "Main.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObject.h"
#include "platform/trace/Trace.h"

#include <cmath>
#include <cstdlib>

namespace game {

namespace {
// Keeps an actor's place in three steps: world pixels, the screen position, and the art's
// position, which adds the animation offset to the screen one. The screen setters move the art and
// test the first sight, while update() steps the wobble and the flash on counters that wobble()
// and flash() reset. The tile tests read solid flags and the turn manager's occupied list. A move
// with collisions changes worldX, worldY and originTile but not the art, which follows when the
// screen position is next set.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// A missing neighbour counts as rock, so the edge of the grid stops a move like a wall.
bool blocks(const TileNode* tile) {
    return tile == nullptr || tile->isSolid;
}

// Art without a parent is measured in its own space.
platform::Rectangle boundsInLayer(const platform::DisplayObject& art) {
    const platform::DisplayObject* space = art.parent();
    return art.getBounds(space ? space : &art);
}
} // namespace

// Without a viewport the camera counts as (0, 0). World x 500 under a camera at 320 puts the art
// at 180. A flip negates the scale the art already has, so its size is kept.
Actor::Actor(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz, bool flipVert,
             std::int32_t zOrder, std::optional<std::string> name, std::int32_t toughness,
             std::shared_ptr<platform::DisplayObject> renderObject, TileNode* originTile,
             std::shared_ptr<ActorDef> actorDef)
    : originTile(originTile), actorDef(std::move(actorDef)), worldX(x), worldY(y) {
    if (renderObject) {
        const double camX = Game::viewPort ? Game::viewPort->x : 0;
        const double camY = Game::viewPort ? Game::viewPort->y : 0;
        renderObject->setX(x - camX);
        renderObject->setY(y - camY);
        renderObject->setRotation(rotation);
        if (flipHoriz) {
            renderObject->setScaleX(-renderObject->scaleX());
        }
        if (flipVert) {
            renderObject->setScaleY(-renderObject->scaleY());
        }
    }
    this->rotation = rotation;
    this->flipHoriz = flipHoriz;
    this->flipVert = flipVert;
    this->zOrder = zOrder;
    this->name = std::move(name);
    this->toughness = toughness;
    // The parameter hides the field of the same name and is empty after this move, so the work on
    // the art has to come before it.
    this->renderObject = std::move(renderObject);
    refCount = 1;
}

void Actor::dispose() {
    platform::trace("Actor dispose - this method should be overridden");
}

std::shared_ptr<TurnManagerIntention> Actor::queryIntention() {
    platform::trace("This function should be override by derived classes");
    return std::make_shared<TurnManagerIntention>(TurnManagerIntention::NONE, this);
}

void Actor::performIntention(const std::shared_ptr<TurnManagerIntention>&) {
    platform::trace("This function should be override by derived classes");
    // With nothing to carry out, the base still owes the one "complete" that ends a started
    // intention.
    dispatchEvent(COMPLETE);
}

// The stored value leaves the offset out: 200 with an offset of -12 draws at 188 while screenX()
// answers 200, so following the camera does not cancel a wobble.
void Actor::setScreenX(std::int32_t value) {
    screenX_ = value;
    if (renderObject) {
        renderObject->setX(value + animOffsetX);
    }
    testViewed();
}

void Actor::setScreenY(std::int32_t value) {
    screenY_ = value;
    if (renderObject) {
        renderObject->setY(value + animOffsetY);
    }
    testViewed();
}

void Actor::testViewed() {
    if (isViewed) {
        return;
    }
    const double halfW = Main::screenWidth / 2.0;
    const double halfH = Main::screenHeight / 2.0;
    // Both axes must lie within 80% of the half screen from its centre: on a width of 1000, x
    // between 100 and 900.
    if (std::abs(screenX_ - halfW) < 0.8 * halfW && std::abs(screenY_ - halfH) < 0.8 * halfH) {
        // Set before the call, so that a viewed() which moves the actor on the screen does not
        // start a second one.
        isViewed = true;
        viewed();
    }
}

platform::Rectangle Actor::tapBounds() const {
    if (!renderObject) {
        return {};
    }
    const platform::DisplayObject* root = renderObject->root();
    return renderObject->getBounds(root ? root : renderObject.get());
}

platform::Rectangle Actor::collisionBounds() const {
    return renderObject ? boundsInLayer(*renderObject) : platform::Rectangle{};
}

std::vector<TileNode*> Actor::queryNextMove() {
    return {originTile};
}

// A given tile answers for a position the actor does not hold yet. The entry is null when there is
// neither a given tile nor an origin tile.
std::vector<TileNode*> Actor::getAreaOccupied(TileNode* newOrigin) {
    return {newOrigin != nullptr ? newOrigin : originTile};
}

bool Actor::isTileOccupied(TileNode* tile) const {
    if (Game::turnMan == nullptr) {
        return false;
    }
    const auto& list = Game::turnMan->occupiedList;
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i] == tile) {
            return true;
        }
    }
    return false;
}

bool Actor::isValidTile(TileNode* tile) const {
    return tile != nullptr && !tile->isSolid && !isTileOccupied(tile);
}

// One bad tile refuses the whole area; an empty list passes.
bool Actor::canEnterTileArea(const std::vector<TileNode*>& tiles) const {
    for (TileNode* tile : tiles) {
        if (!isValidTile(tile)) {
            return false;
        }
    }
    return true;
}

// Shifts the art's box by the whole step, collects the blocking cells around the anchor tile,
// pushes the box out along one axis and reads the new position and anchor back from it. Only the
// destination is tested, not the way there.
bool Actor::moveWithCollisions(std::int32_t moveToX, std::int32_t moveToY) {
    const std::int32_t dx = moveToX - worldX;
    const std::int32_t dy = moveToY - worldY;
    if ((dx == 0 && dy == 0) || !renderObject || originTile == nullptr) {
        return false;
    }
    const double tw = Main::tileWidth;
    const double th = Main::tileHeight;
    // The art's box in world pixels, taken from the actor's own position: the art stands on
    // whole screen pixels, and with the camera on a half pixel every blocked move of a loot
    // beyond the view's left or top edge pushed it a pixel along.
    platform::Rectangle box = boundsInLayer(*renderObject);
    box.x += worldX + animOffsetX - renderObject->x();
    box.y += worldY + animOffsetY - renderObject->y();
    const auto offsetX = static_cast<std::int32_t>(box.x - worldX);
    const auto offsetY = static_cast<std::int32_t>(box.y - worldY);
    box.x += dx;
    box.y += dy;

    TileNode* o = originTile;
    // Stays bound to the starting tile's neighbours even after `o` has moved on below.
    const auto& l = o->leaves;
    std::vector<platform::Point> cells;
    if (blocks(l[N])) {
        cells.push_back({o->pos.x, o->pos.y - th});
    }
    if (blocks(l[E])) {
        cells.push_back({o->pos.x + tw, o->pos.y});
    }
    if (blocks(l[S])) {
        cells.push_back({o->pos.x, o->pos.y + th});
    }
    // The row two below counts too, so a box hanging past the next tile still meets a floor. It is
    // open only when both tiles below exist and the lower one is not solid.
    if (!(l[S] && l[S]->leaves[S] && !l[S]->leaves[S]->isSolid)) {
        cells.push_back({o->pos.x, o->pos.y + 2 * th});
    }
    if (blocks(l[W])) {
        cells.push_back({o->pos.x - tw, o->pos.y});
    }
    // A corner blocks when solid, or when both of its sides towards the anchor's row and column
    // are solid.
    auto corner = [&](int first, int second, int sideA, int sideB) {
        if (l[first] == nullptr || l[first]->leaves[second] == nullptr) {
            return;
        }
        const TileNode* c = l[first]->leaves[second];
        const TileNode* a = c->leaves[sideA];
        const TileNode* b = c->leaves[sideB];
        if (c->isSolid || (a && a->isSolid && b && b->isSolid)) {
            cells.push_back({c->pos.x, c->pos.y});
        }
    };
    // The last two arguments lead from the corner back to the anchor's own neighbours: south of
    // the north-east tile lies the east one, west of it the north one.
    corner(N, E, S, W);
    corner(S, E, N, W);
    corner(S, W, N, E);
    corner(N, W, S, E);

    bool blocked = false;
    double pushX = 0;
    double pushY = 0;
    for (const platform::Point& cell : cells) {
        const platform::Rectangle r(cell.x, cell.y, tw, th);
        if (!r.intersects(box)) {
            continue;
        }
        const bool cellRight = dx > 0 || (dx == 0 && r.x + tw / 2 > box.x + box.width / 2);
        // Moving right with the box's right edge at 103 and the cell's left at 100 gives -3. A
        // later cell that also touches the box overwrites both pushes.
        pushX = cellRight ? r.left() - box.right() : r.right() - box.left();
        const bool cellBelow = dy > 0 || (dy == 0 && r.y + th / 2 > box.y + box.height / 2);
        pushY = cellBelow ? r.top() - box.bottom() : r.bottom() - box.top();
        blocked = true;
    }
    if (blocked) {
        // The shorter way out wins; a tie or a purely vertical move is pushed along y.
        const bool alongX = dx != 0 && std::abs(pushX) < std::abs(pushY);
        const double push = alongX ? pushX : pushY;
        // A push beyond the limit is dropped: the box keeps its destination and the move counts as
        // free.
        if (std::abs(push) > ActorManager::maxCollisionResponse) {
            blocked = false;
        } else if (alongX) {
            box.x += push;
        } else {
            box.y += push;
        }
    }
    worldX = static_cast<std::int32_t>(box.x - offsetX);
    worldY = static_cast<std::int32_t>(box.y - offsetY);
    // The anchor steps at most one tile along each axis, the column first. With a tile at 64 and a
    // width of 64, x 128 still belongs to it and 129 goes east.
    if (worldX < o->pos.x && l[W]) {
        o = l[W];
    } else if (worldX > o->pos.x + tw && l[E]) {
        o = l[E];
    }
    if (worldY < o->pos.y && o->leaves[N]) {
        o = o->leaves[N];
    } else if (worldY > o->pos.y + th && o->leaves[S]) {
        o = o->leaves[S];
    }
    originTile = o;
    return blocked;
}

// The base update() does not read this flag; a class that must stand still while paused tests it
// itself.
void Actor::pause() {
    if (!isPaused) {
        isPaused = true;
    }
}

void Actor::resume() {
    if (isPaused) {
        isPaused = false;
    }
}

void Actor::wobble() {
    isWobbling = true;
    wobbleProgress = 0;
}

void Actor::flash() {
    isFlashing = true;
    flashProgress = 0;
}

void Actor::update() {
    if (isWobbling) {
        // Each offset lasts three updates: counts 0 to 2 show 12, counts 3 to 5 show -12, and
        // count 21 ends the wobble at 0.
        const std::int32_t step = wobbleProgress / 3;
        if (step >= static_cast<std::int32_t>(WOBBLE_SEQUENCE.size())) {
            isWobbling = false;
            animOffsetX = 0;
        } else {
            animOffsetX = WOBBLE_SEQUENCE[step];
        }
        if (renderObject) {
            // The manager places the art before it calls update(), so the new offset has to be
            // applied here to show in the same frame.
            renderObject->setX(screenX_ + animOffsetX);
        }
        ++wobbleProgress;
    }
    if (isFlashing) {
        static constexpr double RED[] = {200, 150, 100, 50, 0};
        const std::int32_t step = flashProgress / 3;
        // Three updates each at 200, 150, 100 and 50, then a 0 that restores the red as the flash
        // ends. The colour object is shared by all actors, so it is written just before use.
        flashColour.redOffset = RED[step < 4 ? step : 4];
        if (step >= 4) {
            isFlashing = false;
        }
        if (renderObject) {
            renderObject->setColorTransform(flashColour);
        }
        ++flashProgress;
    }
}

void Actor::attackResponseDone() {
    dispatchEvent(COMPLETE);
}

} // namespace game
