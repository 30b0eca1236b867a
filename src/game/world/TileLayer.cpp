// The dive's world of tiles: the first block, growth and stitching round the camera, look-ups,
// paths and the emptying of tiles.
#include "game/world/TileLayer.h"

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "game/world/PrefabGenerator.h"
#include "game/world/TilePoolManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Grows and draws the tile grid as the view moves over it. populate() builds the first block, and
// initViewport() then sets two pairs of corners: the visible pair follows the view, the growth
// pair marks the lines beyond which tiles are made. Each refresh() moves a side by at most one
// tile, grows a line or attaches a prefab where the grid ends, draws what came into view and drops
// what left it. The leaves links hold the grid together, and four edge lists file tiles by the
// side on which they may still be joined.
constexpr int N = TileNode::NORTH;
constexpr int E = TileNode::EAST;
constexpr int S = TileNode::SOUTH;
constexpr int W = TileNode::WEST;

// Opposite sides are two apart in the numbering, so adding two and wrapping at four turns N into S
// and W into E.
int opposite(int side) {
    return (side + 2) % 4;
}

// Links a's `side` to b and b's opposite side back to a.
void link(TileNode* a, int side, TileNode* b) {
    a->leaves[side] = b;
    b->leaves[opposite(side)] = a;
}

// How far along `along` a point lies: the figure grows as one walks that way.
double progress(const platform::Point& p, int along) {
    // The signs let one comparison serve all four ways: going west from x 128 to x 64 the figure
    // rises from -128 to -64, so a smaller figure than the end's means "not there yet" in every
    // direction.
    switch (along) {
    case N:
        return -p.y;
    case E:
        return p.x;
    case S:
        return p.y;
    default:
        return -p.x;
    }
}

// The place of the next tile on that side.
platform::Point beside(const platform::Point& p, int side, double w, double h) {
    switch (side) {
    case N:
        return {p.x, p.y - h};
    case E:
        return {p.x + w, p.y};
    case S:
        return {p.x, p.y + h};
    default:
        return {p.x - w, p.y};
    }
}

// Whether the line beyond a growth corner on its `out` side, walked `along` to the other growth
// corner's line, is missing or has a tile not linked back to the grid: then the grid grows there.
bool needsGrowth(const TileNode* corner, int out, int along, const TileNode* far) {
    // The walk runs on the outer line, whose first tile was reached through the corner and so is
    // linked. Each further tile up to the far corner's row or column must exist and link back. One
    // gap is enough to have the line grown, and growBeside() keeps the neighbours that are already
    // linked.
    const TileNode* t = corner->leaves[out];
    if (!t) {
        return true;
    }
    const double end = progress(far->pos, along);
    for (; progress(t->pos, along) < end; t = t->leaves[along]) {
        const TileNode* next = t->leaves[along];
        if (!next || !next->leaves[opposite(out)]) {
            return true;
        }
    }
    return false;
}

// A visible corner and its growth corner step together to their `side` neighbours, when both
// have one.
bool stepCorners(TileNode*& visible, TileNode*& growth, int side) {
    // Both move or neither does, so a step leaves the distance between the view's corner and its
    // growth corner unchanged.
    if (!visible->leaves[side] || !growth->leaves[side]) {
        return false;
    }
    visible = visible->leaves[side];
    growth = growth->leaves[side];
    return true;
}

void setLeft(platform::Rectangle& rect, double left) {
    const double right = rect.right();
    rect.x = left;
    rect.width = right - left;
}
void setRight(platform::Rectangle& rect, double right) {
    rect.width = right - rect.x;
}
void setTop(platform::Rectangle& rect, double top) {
    const double bottom = rect.bottom();
    rect.y = top;
    rect.height = bottom - top;
}
void setBottom(platform::Rectangle& rect, double bottom) {
    rect.height = bottom - rect.y;
}
} // namespace

TileLayer::TileLayer(Game* gameRef, std::shared_ptr<platform::DisplayObjectContainer> target,
                     Viewport* viewPortRef, TilePoolManager* tileManRef,
                     ContentGenerator* contentGenRef, std::int32_t tileWidth,
                     std::int32_t tileHeight, std::int32_t floorLevel)
    : viewPort(viewPortRef), floorLevel(floorLevel), gameRef(gameRef), target(std::move(target)),
      tileManRef(tileManRef), contentGenRef(contentGenRef), tileWidth(tileWidth),
      tileHeight(tileHeight) {}

// The channel is centred on xPos and runs from the floor level down to depth: xPos 100 with width
// 40 covers x 80 up to 120. Setting it affects tiles generated later and leaves those already made
// alone.
void TileLayer::setBoostChannel(std::int32_t xPos, std::int32_t width, std::int32_t depth) {
    diveChannel =
        platform::Rectangle(xPos - width / 2.0, floorLevel, width, double(depth) - floorLevel);
}

bool TileLayer::isPointInChannel(double x, double y) const {
    if (!diveChannel) {
        return false;
    }
    // Left and top belong to the channel, right and bottom do not. generateTile() passes a tile's
    // top-left corner, so a tile counts by that corner and not by how much of it the channel
    // covers.
    return diveChannel->left() <= x && x < diveChannel->right() && floorLevel <= y &&
           y < diveChannel->bottom();
}

// The callers set the generator's depth to the tile's row before this. The mined look, type and
// toughness are asked for after getTileId(), so they go with the tile it has just drawn. The node
// stays in nodes, and callers get a plain pointer to it for the links.
TileNode* TileLayer::generateTile(double x, double y, const TileNode* n, const TileNode* e,
                                  const TileNode* s, const TileNode* w, bool forceTopEdge) {
    const std::int32_t id = contentGenRef->getTileId(n, e, s, w, forceTopEdge);
    TileNode& tile =
        nodes.emplace_back(id, contentGenRef->minedId(), contentGenRef->minedColour(),
                           contentGenRef->getTileType(), contentGenRef->getTileToughness(), x, y);
    if (isPointInChannel(x, y)) {
        tile.destroy(false);
    }
    return &tile;
}

TileNode* TileLayer::makeOpenRowTile(double x) {
    return &nodes.emplace_back(EMPTY_TILE, -1, 1, 0, 0, x, double(floorLevel) - tileHeight);
}

// --- the first block ------------------------------------------------------------------------

void TileLayer::populate() {
    if (rootNode || !viewPort || !contentGenRef) {
        return;
    }
    const double tw = tileWidth;
    const double th = tileHeight;
    // The block starts three tiles left of the view, rounded down to a whole column: with 64-pixel
    // tiles and the view at x 100, (100 - 192) / 64 is about -1.44, floor gives -2 and x0 is -128.
    // A cast would round negative places the other way, towards zero.
    const double x0 = std::floor((viewPort->x - 3 * tw) / tw) * tw;
    double y0 = static_cast<std::int32_t>(viewPort->y / th) * th;
    if (y0 < floorLevel) {
        y0 = floorLevel;
    }

    std::vector<TileNode*> previousColumn;
    std::vector<TileNode*> column;
    std::vector<TileNode*> topRow;
    TileNode* last = nullptr;
    double lastX = x0;
    // Columns are built west to east and rows from the top down, so a tile's north and west
    // neighbours exist when it is drawn. Its south and east ones do not yet and are passed as
    // null.
    for (double x = x0; x - viewPort->x < viewPort->width + 2 * tw; x += tw) {
        column.clear();
        size_t row = 0;
        for (double y = y0; y - viewPort->y < viewPort->height + th; y += th, ++row) {
            TileNode* north = column.empty() ? nullptr : column.back();
            TileNode* west = row < previousColumn.size() ? previousColumn[row] : nullptr;
            contentGenRef->setDepth(static_cast<std::int32_t>(y / th));
            TileNode* tile = generateTile(x, y, north, nullptr, nullptr, west, y <= floorLevel);
            if (north) {
                link(north, S, tile);
            }
            if (west) {
                link(west, E, tile);
            }
            if (!rootNode) {
                rootNode = tile;
            }
            if (row == 0) {
                topRow.push_back(tile);
            }
            column.push_back(tile);
            last = tile;
            lastX = x;
        }
        // The first row would lie a tile height or more below the view's bottom, so no column gets
        // a tile and rootNode stays null.
        if (column.empty()) {
            break;
        }
        previousColumn.swap(column);
    }
    if (!rootNode) {
        return;
    }
    // lastX and last are the left and top of the outermost column and row, hence the extra tile:
    // 64-pixel columns from -128 to 640 give a width of 832.
    mapBounds = platform::Rectangle(x0, y0, lastX + tw - x0, last->pos.y + th - y0);
    topLeftNode = growTopLeftNode = rootNode;
    bottomRightNode = growBottomRightNode = last;

    // The open row over the block's columns; linked down only where the block starts at row 10.
    const bool atSeabed = y0 == floorLevel;
    TileNode* previous = nullptr;
    for (TileNode* top : topRow) {
        TileNode* open = makeOpenRowTile(top->pos.x);
        if (previous) {
            link(previous, E, open);
        } else {
            floorLeftNode = open;
        }
        if (atSeabed) {
            link(open, S, top);
        } else {
            // Left unlinked, these tiles wait in edgesB, where stepUp() looks for them once the
            // view reaches the floor level from below.
            edgesB.push_back(open);
        }
        previous = open;
    }
    floorRightNode = previous;
    if (atSeabed) {
        topLeftNode = growTopLeftNode = floorLeftNode;
    }

    // Each walk starts at a corner and follows the links to the grid's end, so a tile at a corner
    // of the grid is filed in both lists it borders on.
    for (TileNode* t = bottomRightNode; t; t = t->leaves[N]) {
        edgesR.push_back(t);
    }
    for (TileNode* t = bottomRightNode; t; t = t->leaves[W]) {
        edgesB.push_back(t);
    }
    for (TileNode* t = topLeftNode; t; t = t->leaves[E]) {
        edgesT.push_back(t);
    }
    for (TileNode* t = topLeftNode; t; t = t->leaves[S]) {
        edgesL.push_back(t);
    }
    initRender();
}

void TileLayer::initViewport() {
    if (!rootNode || !viewPort) {
        return;
    }
    const double yTop = std::max(viewPort->y, double(floorLevel));
    const double yBottom = std::max(viewPort->bottom(), double(floorLevel));

    // A failed look-up leaves the corner where it was. The top-left corner is set first, because
    // the second look-up starts its walk from it.
    if (TileNode* tile =
            getTileAt(static_cast<std::int32_t>(viewPort->x), static_cast<std::int32_t>(yTop))) {
        topLeftNode = tile;
    }
    growTopLeftNode = topLeftNode;
    // The growth corner goes up to two tiles further out, fewer where the links end, so that lines
    // are made before the view gets to them.
    for (int i = 0; i < 2 && growTopLeftNode->leaves[W]; ++i) {
        growTopLeftNode = growTopLeftNode->leaves[W];
    }
    for (int i = 0; i < 2; ++i) {
        TileNode* north = growTopLeftNode->leaves[N];
        if (!north || north->pos.y < floorLevel) {
            break;
        }
        growTopLeftNode = north;
    }

    if (TileNode* tile = getTileAt(static_cast<std::int32_t>(viewPort->right()),
                                   static_cast<std::int32_t>(yBottom))) {
        bottomRightNode = tile;
    }
    growBottomRightNode = bottomRightNode;
    for (int i = 0; i < 2 && growBottomRightNode->leaves[E]; ++i) {
        growBottomRightNode = growBottomRightNode->leaves[E];
    }
    for (int i = 0; i < 2 && growBottomRightNode->leaves[S]; ++i) {
        growBottomRightNode = growBottomRightNode->leaves[S];
    }
}

// Clearing the view and the generator also makes populate(), refresh() and the prefab methods
// return at once. The tiles and their links stay.
void TileLayer::dispose() {
    gameRef = nullptr;
    target.reset();
    tileManRef = nullptr;
    contentGenRef = nullptr;
    viewPort = nullptr;
}

// --- one refresh ----------------------------------------------------------------------------

void TileLayer::viewportMoved() {
    refresh();
}

// Each side moves by at most one line here, so a view that jumped several tiles needs several
// refreshes to catch up. Actors are generated once all four sides have moved and before the new
// tiles are drawn, so those anchored in a newly visible tile by then are spawned along with it.
void TileLayer::refresh() {
    newlyVisible.clear();
    generatedTiles.clear();
    if (!viewPort || !contentGenRef || !topLeftNode || !bottomRightNode || !growTopLeftNode ||
        !growBottomRightNode) {
        return;
    }
    stepLeft();
    stepRight();
    stepUp();
    stepDown();
    contentGenRef->generateActors(generatedTiles);

    for (size_t k = newlyVisible.size(); k-- > 0;) {
        TileNode* tile = newlyVisible[k];
        drawTile(tile);
        if (tile->actorList && Game::actorMan) {
            // A copy: spawning must not change the list being walked.
            const std::vector<std::shared_ptr<ActorDef>> anchored = *tile->actorList;
            for (const auto& def : anchored) {
                Game::actorMan->spawnWorldActor(def);
            }
        }
    }
    // Placing follows drawing because drawTile() sets no position. It must come before the marks
    // are cleared, since it reads the mark of each tile and of the tiles around it.
    posTiles();
    for (const auto& def : renderTiles) {
        def->setIsDestroyed(false);
    }
}

// --- drawing --------------------------------------------------------------------------------

void TileLayer::drawTile(TileNode* tile) {
    std::shared_ptr<platform::Bitmap> image;
    if (tile->id != EMPTY_TILE && tileManRef) {
        image = tileManRef->spawnTile(tile->id, tile->type);
        // The image must be in its container before the TileDef is made, because that constructor
        // puts the shadow into the image's parent. Index 0 keeps the image below everything
        // already there.
        if (target && image) {
            target->addChildAt(image, 0);
        }
    }
    renderTiles.push_back(std::make_unique<TileDef>(image, tile));
    renderTiles.back()->refreshColorTransform();
}

void TileLayer::initRender() {
    for (TileNode* rowStart = topLeftNode; rowStart && rowStart->pos.y <= bottomRightNode->pos.y;
         rowStart = rowStart->leaves[S]) {
        for (TileNode* t = rowStart; t && t->pos.x <= bottomRightNode->pos.x; t = t->leaves[E]) {
            drawTile(t);
        }
    }
}

bool TileLayer::isInView(const TileNode& tile) const {
    if (!viewPort) {
        return false;
    }
    // A position is a tile's top-left corner, so the left and top limits lie one tile further out:
    // with the view at x 100 and 64-pixel tiles, a tile at 36 is still in view and one at 35 is
    // not.
    const auto x = static_cast<std::int32_t>(tile.pos.x);
    const auto y = static_cast<std::int32_t>(tile.pos.y);
    return viewPort->x - tileWidth <= x && x <= viewPort->right() &&
           viewPort->y - tileHeight <= y && y <= viewPort->bottom();
}

namespace {
// The eight surroundings that decide a mined tile's shadow, each diagonal gathered only when
// the side before it exists.
bool anyNeighbourJustBroken(const TileNode& tile) {
    const auto& l = tile.leaves;
    auto broken = [](const TileNode* t) { return t && t->wasDestroyed; };
    auto diagonal = [](const TileNode* first, int firstSide, const TileNode* second,
                       int secondSide) -> const TileNode* {
        if (first && first->leaves[firstSide]) {
            return first->leaves[firstSide];
        }
        return second ? second->leaves[secondSide] : nullptr;
    };
    const TileNode* sides[4] = {l[N], l[E], l[S], l[W]};
    const TileNode* corners[4] = {diagonal(l[N], W, l[W], N), diagonal(l[E], N, l[N], E),
                                  diagonal(l[S], E, l[E], S), diagonal(l[W], S, l[S], W)};
    for (int k = 0; k < 4; ++k) {
        // Corner k goes with side k, north-west with north and so on round. Without a north tile
        // the north-west one is not asked about, even if the west side leads to it.
        if (!sides[k]) {
            continue;
        }
        if (broken(sides[k]) || broken(corners[k])) {
            return true;
        }
    }
    return false;
}
} // namespace

void TileLayer::posTiles() {
    if (!viewPort) {
        return;
    }
    const double originX = viewPort->x;
    const double originY = viewPort->y;
    // Walked from the back because a dropped record's slot is filled with the last one, which has
    // been dealt with by then.
    for (size_t k = renderTiles.size(); k-- > 0;) {
        TileDef& def = *renderTiles[k];
        TileNode* tile = def.nodeRef;
        const bool inView = isInView(*tile);
        if (!inView && tile->actorList && Game::actorMan) {
            const std::vector<std::shared_ptr<ActorDef>> anchored = *tile->actorList;
            for (size_t a = anchored.size(); a-- > 0;) {
                Game::actorMan->removeActor(*anchored[a]);
            }
        }
        // Renewing comes before placing, so that the positions below go to the new image and
        // shadow. An open tile beside a just-broken one needs a fresh shadow too, as its
        // surroundings have changed.
        if (tile->wasDestroyed) {
            def.showMinedState();
        } else if (!tile->isSolid && tile->id != EMPTY_TILE && anyNeighbourJustBroken(*tile)) {
            def.applyShadow();
        }
        if (tile->id != EMPTY_TILE) {
            const double x = tile->pos.x - originX;
            const double y = tile->pos.y - originY;
            if (def.bitmap) {
                def.bitmap->setX(x);
                def.bitmap->setY(y);
            }
            if (def.shadow) {
                def.shadow->setX(x);
                def.shadow->setY(y);
            }
            if (inView) {
                continue;
            }
            if (def.bitmap) {
                if (target) {
                    target->removeChild(def.bitmap.get());
                }
                if (tileManRef) {
                    tileManRef->freeTile(tile->id, tile->type, def.bitmap);
                }
                def.bitmap.reset();
            }
            if (def.shadow && target) {
                target->removeChild(def.shadow.get());
            }
        } else if (inView) {
            continue;
        }
        renderTiles[k] = std::move(renderTiles.back());
        renderTiles.pop_back();
    }
}

TileDef* TileLayer::getTileDef(const TileNode* tileNode) const {
    for (const auto& def : renderTiles) {
        if (def->matchesNode(tileNode)) {
            return def.get();
        }
    }
    return nullptr;
}

// Grows first and steps afterwards, because stepCorners() moves the pair only when a tile stands
// beyond both corners. When the view has moved right past the whole corner tile, the pair steps
// back east and nothing is made.
void TileLayer::stepLeft() {
    if (viewPort->x < topLeftNode->pos.x) {
        if (needsGrowth(growTopLeftNode, W, S, growBottomRightNode)) {
            // Asked before growLeft(), which widens mapBounds and would turn the answer to false.
            // A column that fills a gap inside the known bounds brings no prefab.
            const bool newTerritory = growTopLeftNode->pos.x - tileWidth < mapBounds.left();
            growLeft();
            if (newTerritory) {
                offerPrefab(growTopLeftNode->leaves[W], S, viewPort->height / tileHeight,
                            &TileLayer::prefabLeft);
            }
        }
        if (stepCorners(topLeftNode, growTopLeftNode, W)) {
            showLine(topLeftNode, S, bottomRightNode);
        }
    } else if (viewPort->x > topLeftNode->pos.x + tileWidth) {
        stepCorners(topLeftNode, growTopLeftNode, E);
    }
}

void TileLayer::stepRight() {
    if (viewPort->right() > bottomRightNode->pos.x + tileWidth) {
        if (needsGrowth(growBottomRightNode, E, N, growTopLeftNode)) {
            const bool newTerritory =
                growBottomRightNode->pos.x + 2 * tileWidth > mapBounds.right();
            growRight();
            if (newTerritory) {
                offerPrefab(growBottomRightNode->leaves[E], N, viewPort->height / tileHeight,
                            &TileLayer::prefabRight);
            }
        }
        if (stepCorners(bottomRightNode, growBottomRightNode, E)) {
            showLine(bottomRightNode, N, topLeftNode);
        }
    } else if (viewPort->right() < bottomRightNode->pos.x) {
        stepCorners(bottomRightNode, growBottomRightNode, W);
    }
}

void TileLayer::stepUp() {
    if (viewPort->y < topLeftNode->pos.y) {
        if (topLeftNode->pos.y > floorLevel) {
            if (needsGrowth(growTopLeftNode, N, E, growBottomRightNode) &&
                growTopLeftNode->pos.y > floorLevel) {
                growTop();
            }
            if (topLeftNode->leaves[N]) {
                topLeftNode = topLeftNode->leaves[N];
                TileNode* north = growTopLeftNode->leaves[N];
                // The growth corner stops at the floor level while the visible one may still come
                // up to it, so their distance can shrink from two rows to none.
                if (north && north->pos.y >= floorLevel) {
                    growTopLeftNode = north;
                }
                showLine(topLeftNode, E, bottomRightNode);
            }
        } else if (topLeftNode->pos.y == floorLevel && growTopLeftNode->pos.y == floorLevel) {
            // Joins the open row to a seabed that was first reached from below.
            for (TileNode* t = growTopLeftNode; t && t->pos.x <= growBottomRightNode->pos.x;
                 t = t->leaves[E]) {
                // Each seabed tile looks in edgesB for the open tile straight above it. The entry
                // stays in the list here, and linking the same pair again in a later refresh
                // changes nothing.
                for (size_t k = edgesB.size(); k-- > 0;) {
                    TileNode* open = edgesB[k];
                    if (open->pos.x == t->pos.x && open->pos.y == t->pos.y - tileHeight) {
                        link(open, S, t);
                        break;
                    }
                }
            }
        }
    } else if (viewPort->y > topLeftNode->pos.y + tileHeight) {
        if (topLeftNode->leaves[S]) {
            topLeftNode = topLeftNode->leaves[S];
            // The growth corner waits until the visible one is more than two rows below it. With
            // 64-pixel tiles and both at y 640, it stays while the other goes to 704 and 768, and
            // follows to 704 when that reaches 832.
            if (topLeftNode->pos.y - growTopLeftNode->pos.y > 2 * tileHeight &&
                growTopLeftNode->leaves[S]) {
                growTopLeftNode = growTopLeftNode->leaves[S];
            }
        }
    }
}

void TileLayer::stepDown() {
    if (viewPort->bottom() > bottomRightNode->pos.y + tileHeight) {
        if (needsGrowth(growBottomRightNode, S, W, growTopLeftNode)) {
            const bool newTerritory =
                growBottomRightNode->pos.y + 2 * tileHeight > mapBounds.bottom();
            growBottom();
            if (newTerritory) {
                offerPrefab(growBottomRightNode->leaves[S], W, viewPort->width / tileWidth,
                            &TileLayer::prefabBottom);
            }
        }
        if (stepCorners(bottomRightNode, growBottomRightNode, S)) {
            showLine(bottomRightNode, W, topLeftNode);
        }
    } else if (viewPort->bottom() < bottomRightNode->pos.y) {
        TileNode* north = bottomRightNode->leaves[N];
        if (north && north->pos.y >= floorLevel && growBottomRightNode->leaves[N]) {
            bottomRightNode = north;
            growBottomRightNode = growBottomRightNode->leaves[N];
        }
    }
}

// The far tile's row or column is included. Tiles are queued here and drawn by refresh() after all
// four sides have moved.
void TileLayer::showLine(TileNode* from, int along, const TileNode* far) {
    const double end = progress(far->pos, along);
    for (TileNode* t = from; t && progress(t->pos, along) <= end; t = t->leaves[along]) {
        newlyVisible.push_back(t);
    }
}

void TileLayer::offerPrefab(TileNode* first, int along, double span,
                            void (TileLayer::*attach)(TileNode*, std::int32_t)) {
    if (!first) {
        return;
    }
    // The line may be walked from either end. In each case the start is the tile level with the
    // visible top-left corner, and the attach methods count their offset from there, south along a
    // column and east along a row.
    const double start = progress(topLeftNode->pos, along);
    TileNode* at = first;
    while (at && progress(at->pos, along) < start) {
        at = at->leaves[along];
    }
    // A random part of the visible span in whole tiles: a draw of 0.37 over 10 tiles gives 3. The
    // number is drawn even when no tile was found.
    const auto offset = static_cast<std::int32_t>(platform::random().uniform() * span);
    if (at) {
        (this->*attach)(at, offset);
    }
}

// --- prefab attachment ----------------------------------------------------------------------

TileNode* TileLayer::makeFiller(const TileNode* line, int out, int along,
                                const TileNode* previous) {
    const platform::Point at = beside(line->pos, out, tileWidth, tileHeight);
    contentGenRef->setDepth(static_cast<std::int32_t>(at.y / tileHeight));
    // Seen from the filler, the line lies opposite to out and the previous tile opposite to along:
    // filling southwards on the west of a column, the line is to the east and the previous tile to
    // the north. The other two sides stay null.
    const TileNode* around[4] = {};
    around[opposite(out)] = line;
    around[opposite(along)] = previous;
    return generateTile(at.x, at.y, around[N], around[E], around[S], around[W], at.y == floorLevel);
}

// Joins three stretches: k fillers before the prefab, the part where line and prefab lie side by
// side, and what remains of the longer one. k must not exceed the tiles the line runs on, or the
// walk would step off its end; the callers get it from stepsAlong(). The prefab's own tiles must
// already be linked to each other.
void TileLayer::joinPrefab(TileNode* line, std::int32_t k, TileNode* nearCorner, int out, int along,
                           bool traced) {
    // The fillers between the line and a prefab that starts k tiles along it, open on every
    // side but the line's.
    TileNode* last = nullptr;
    for (std::int32_t i = 0; i < k; ++i) {
        TileNode* filler = makeFiller(line, out, along, last);
        link(line, out, filler);
        if (last) {
            link(last, along, filler);
        }
        for (int side : {N, E, S, W}) {
            if (side != opposite(out)) {
                openSide(side).push_back(filler);
            }
        }
        last = filler;
        line = line->leaves[along];
    }
    if (last) {
        link(last, along, nearCorner);
    }
    // The prefab's near side and the line walked together: fillers where the line runs on (to
    // one tile past the view), the prefab's side left open where it runs on.
    const double reach =
        along == S ? bottomRightNode->pos.y + tileHeight : bottomRightNode->pos.x + tileWidth;
    TileNode* p = nearCorner;
    TileNode* a = line;
    // A prefab 3 tiles long beside a line that runs on for 5 within reach gives three linked pairs
    // and two fillers. A prefab of 5 beside a line of 3 gives three pairs, and its last two tiles
    // are filed as open towards the line. The prefab is walked to its end even past the reach.
    do {
        if (p && a) {
            if (traced) {
                platform::trace(NORMAL_STITCH);
            }
            link(a, out, p);
            last = p;
            p = p->leaves[along];
            a = a->leaves[along];
        } else if (p) {
            if (traced) {
                platform::trace(PREFAB_OVERSHOOT);
            }
            openSide(opposite(out)).push_back(p);
            last = p;
            p = p->leaves[along];
        } else if (a) {
            if (traced) {
                platform::trace(PREFAB_UNDERSHOOT);
            }
            // last is the tile before this one in the new line, a prefab tile or a filler, so the
            // filler continues the line without a gap.
            TileNode* filler = makeFiller(a, out, along, last);
            if (last) {
                link(last, along, filler);
            }
            link(a, out, filler);
            openSide(out).push_back(filler);
            last = filler;
            a = a->leaves[along];
        } else {
            break;
        }
    } while (p || (a && progress(a->pos, along) <= reach));
    if (last) {
        openSide(along).push_back(last);
    }
}

namespace {
// From `from` walked `along` to `to`, both included.
void fileRun(TileNode* from, const TileNode* to, int along, std::vector<TileNode*>& list) {
    for (TileNode* t = from; t; t = t->leaves[along]) {
        list.push_back(t);
        // The stop matters because links may run on past the far corner, into fillers or the line
        // the prefab was joined to.
        if (t == to) {
            break;
        }
    }
}

// The cells of a prefab's bottom row that have no south link yet.
void fileOpenBottom(TileNode* bottomLeft, const TileNode* bottomRight,
                    std::vector<TileNode*>& edgesB) {
    for (TileNode* t = bottomLeft; t; t = t->leaves[E]) {
        // A cell with a south link, such as a corner with a filler joined under it, is no longer
        // open there.
        if (!t->leaves[S]) {
            edgesB.push_back(t);
        }
        if (t == bottomRight) {
            break;
        }
    }
}

// How many tiles, at most `most`, the line runs on from `from` along `along`.
std::int32_t stepsAlong(const TileNode* from, int along, std::int32_t most) {
    std::int32_t k = 0;
    for (const TileNode* t = from; k < most && t->leaves[along]; t = t->leaves[along]) {
        ++k;
    }
    return k;
}
} // namespace

// Attaches west of the line, with the prefab's top-right cell beside the tile k steps down. A draw
// above 0.5 tries a location first and falls back on a template, whereas prefabRight() and
// prefabBottom() try a single kind. When no prefab is made, the links, edge lists and bounds stay
// as they are.
void TileLayer::prefabLeft(TileNode* attachNode, std::int32_t offset) {
    if (!attachNode || !contentGenRef) {
        return;
    }
    const double tw = tileWidth;
    const double th = tileHeight;
    const std::int32_t k = stepsAlong(attachNode, S, offset);
    const auto px = static_cast<std::int32_t>(attachNode->pos.x - tw);
    const auto py = static_cast<std::int32_t>(attachNode->pos.y + k * th);
    bool made = false;
    if (platform::random().uniform() > 0.5) {
        made = contentGenRef->generatePrefab(PrefabGenerator::TYPE_LOCATION, px, py,
                                             PrefabGenerator::DIR_LEFT) ||
               contentGenRef->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, px, py,
                                             PrefabGenerator::DIR_LEFT);
    } else {
        made = contentGenRef->generatePrefab(PrefabGenerator::TYPE_TEMPLATE, px, py,
                                             PrefabGenerator::DIR_LEFT);
    }
    if (!made) {
        return;
    }
    platform::trace(REQUESTED_OFFSET, offset, ACTUAL_OFFSET, k);
    // The corners run clockwise: 0 is top left, 1 top right, 2 bottom right, 3 bottom left.
    const auto corners = contentGenRef->prefabCorners;
    growSeabed(W, attachNode->pos.x - contentGenRef->prefabWidth);
    joinPrefab(attachNode, k, corners[1], W, S, true);
    fileRun(corners[0], corners[1], E, edgesT);
    fileRun(corners[0], corners[3], S, edgesL);
    // Comes after joinPrefab(), which may have put a filler under the near corner and so closed
    // its south side.
    fileOpenBottom(corners[3], corners[2], edgesB);
    // With the bounds taken out to the prefab's far side, columns grown alongside it later are not
    // new territory, and no further prefab is offered on this side until growth passes it.
    setLeft(mapBounds, corners[0]->pos.x);
    setBottom(mapBounds, std::max(mapBounds.bottom(), corners[2]->pos.y + th));
}

void TileLayer::prefabRight(TileNode* attachNode, std::int32_t offset) {
    if (!attachNode || !contentGenRef) {
        return;
    }
    const double tw = tileWidth;
    const double th = tileHeight;
    const std::int32_t k = stepsAlong(attachNode, S, offset);
    const auto px = static_cast<std::int32_t>(attachNode->pos.x + tw);
    const auto py = static_cast<std::int32_t>(attachNode->pos.y + k * th);
    const std::string& kind = platform::random().uniform() > 0.5 ? PrefabGenerator::TYPE_LOCATION
                                                                 : PrefabGenerator::TYPE_TEMPLATE;
    if (!contentGenRef->generatePrefab(kind, px, py, PrefabGenerator::DIR_RIGHT)) {
        return;
    }
    const auto corners = contentGenRef->prefabCorners;
    // The target is the left edge of the prefab's last column: with the line at x 0, 64-pixel
    // tiles and a prefab 256 wide, the columns stand at 64 to 256.
    growSeabed(E, attachNode->pos.x + contentGenRef->prefabWidth);
    joinPrefab(attachNode, k, corners[0], E, S, false);
    fileRun(corners[0], corners[1], E, edgesT);
    fileRun(corners[1], corners[2], S, edgesR);
    fileOpenBottom(corners[3], corners[2], edgesB);
    setRight(mapBounds, corners[1]->pos.x + tw);
    setBottom(mapBounds, std::max(mapBounds.bottom(), corners[2]->pos.y + th));
}

void TileLayer::prefabBottom(TileNode* attachNode, std::int32_t offset) {
    if (!attachNode || !contentGenRef) {
        return;
    }
    const double tw = tileWidth;
    const double th = tileHeight;
    const std::int32_t k = stepsAlong(attachNode, E, offset);
    const auto px = static_cast<std::int32_t>(attachNode->pos.x + k * tw);
    const auto py = static_cast<std::int32_t>(attachNode->pos.y + th);
    const std::string& kind = platform::random().uniform() > 0.5 ? PrefabGenerator::TYPE_LOCATION
                                                                 : PrefabGenerator::TYPE_TEMPLATE;
    if (!contentGenRef->generatePrefab(kind, px, py, PrefabGenerator::DIR_DOWN)) {
        return;
    }
    const auto corners = contentGenRef->prefabCorners;
    // The last column again, for a prefab that starts k tiles along the row: with 64-pixel tiles,
    // k 2 and a width of 256, the columns run from 128 to 320 past the attach tile, and 256 + 64
    // is 320.
    growSeabed(E, attachNode->pos.x + contentGenRef->prefabWidth + (k - 1) * tw);
    // The fillers' row, also for the actor pass after this refresh when there are none.
    contentGenRef->setDepth(static_cast<std::int32_t>((attachNode->pos.y + th) / th));
    joinPrefab(attachNode, k, corners[0], S, E, false);
    fileRun(corners[1], corners[2], S, edgesR);
    fileRun(corners[0], corners[3], S, edgesL);
    fileOpenBottom(corners[3], corners[2], edgesB);
    setBottom(mapBounds, corners[2]->pos.y + th);
    setRight(mapBounds, std::max(mapBounds.right(), corners[1]->pos.x + tw));
}

// --- growing a line -------------------------------------------------------------------------

void TileLayer::growLeft() {
    const double newX = growTopLeftNode->pos.x - tileWidth;
    setLeft(mapBounds, std::min(mapBounds.left(), newX));
    // The open row must reach over the new column first: its tiles go into edgesB, where
    // stitchLine() finds the one above a column's top tile and links the two.
    growSeabed(W, newX);
    growBeside(growTopLeftNode, W, S, growBottomRightNode, newX);
}

void TileLayer::growRight() {
    const double newX = growBottomRightNode->pos.x + tileWidth;
    setRight(mapBounds, std::max(mapBounds.right(), newX + tileWidth));
    growSeabed(E, newX);
    growBeside(growBottomRightNode, E, N, growTopLeftNode, newX);
}

void TileLayer::growTop() {
    const double newY = growTopLeftNode->pos.y - tileHeight;
    setTop(mapBounds, std::min(mapBounds.top(), newY));
    // A row brings no new column, so here and in growBottom() the open row needs no extending.
    growBeside(growTopLeftNode, N, E, growBottomRightNode, newY);
}

void TileLayer::growBottom() {
    const double newY = growBottomRightNode->pos.y + tileHeight;
    setBottom(mapBounds, std::max(mapBounds.bottom(), newY + tileHeight));
    growBeside(growBottomRightNode, S, W, growTopLeftNode, newY);
}

// Fills growLine with the grid's tiles and stitchEdgeList with their neighbours one step out,
// index for index, as stitchLine() pairs them by index. A neighbour already linked is used as it
// is, a missing one is generated.
void TileLayer::growBeside(TileNode* start, int out, int along, const TileNode* far, double at) {
    growLine.clear();
    stitchEdgeList.clear();
    ignoreEdgeList.clear();
    // A row is all at one depth; a column's tiles take their own rows' depths.
    const bool isColumn = along == N || along == S;
    if (!isColumn) {
        contentGenRef->setDepth(static_cast<std::int32_t>(at / tileHeight));
    }
    const double end = progress(far->pos, along);
    TileNode* previous = nullptr;
    for (TileNode* g = start; g && progress(g->pos, along) <= end; g = g->leaves[along]) {
        growLine.push_back(g);
        TileNode* entry = g->leaves[out];
        if (!entry) {
            const double x = isColumn ? at : g->pos.x;
            const double y = isColumn ? g->pos.y : at;
            if (isColumn) {
                contentGenRef->setDepth(static_cast<std::int32_t>(y / tileHeight));
            }
            const TileNode* around[4] = {};
            around[opposite(out)] = g;
            around[opposite(along)] = previous;
            entry = generateTile(x, y, around[N], around[E], around[S], around[W], y == floorLevel);
            generatedTiles.push_back(entry);
        }
        stitchEdgeList.push_back(entry);
        previous = g;
    }
    stitchLine(along, opposite(out));
}

// A side's list holds tiles that may still get a neighbour there, and a tile may stand in several
// lists at once. What could join a tile on its east is therefore looked for in openSide(W), among
// the tiles open to the west.
std::vector<TileNode*>& TileLayer::openSide(int side) {
    switch (side) {
    case N:
        return edgesT;
    case E:
        return edgesR;
    case S:
        return edgesB;
    default:
        return edgesL;
    }
}

void TileLayer::stitchLine(int along, int toLine) {
    // Existing edge tiles take over the places of the tiles just generated there.
    std::vector<TileNode*>& takeOver = openSide(toLine);
    for (size_t i = 0; i < takeOver.size();) {
        TileNode* existing = takeOver[i];
        bool matched = false;
        for (size_t k = stitchEdgeList.size(); k-- > 0;) {
            if (stitchEdgeList[k]->pos == existing->pos) {
                stitchEdgeList[k] = existing;
                ignoreEdgeList.push_back(existing);
                matched = true;
                break;
            }
        }
        if (matched) {
            takeOver[i] = takeOver.back();
            takeOver.pop_back();
        } else {
            ++i;
        }
    }

    const int outward = opposite(toLine);
    std::vector<TileNode*>& joins = openSide(outward);
    for (TileNode* entry : stitchEdgeList) {
        if (std::find(ignoreEdgeList.begin(), ignoreEdgeList.end(), entry) ==
            ignoreEdgeList.end()) {
            joins.push_back(entry);
        }
    }

    for (size_t k = 0; k < stitchEdgeList.size(); ++k) {
        if (k + 1 < stitchEdgeList.size()) {
            link(stitchEdgeList[k], along, stitchEdgeList[k + 1]);
        }
        link(stitchEdgeList[k], toLine, growLine[k]);
    }

    // The links just made have closed the outward side of the line grown from, which may be in
    // this list. Tiles with a neighbour there leave it now, walked from the back so that the entry
    // moved into a freed slot has been checked.
    for (size_t k = joins.size(); k-- > 0;) {
        if (joins[k]->leaves[outward]) {
            joins[k] = joins.back();
            joins.pop_back();
        }
    }

    if (stitchEdgeList.empty()) {
        return;
    }
    // The two ends look for an edge tile beside them on the line's own axis.
    auto joinEnd = [this](TileNode* entry, int side) {
        const double dx = side == E ? tileWidth : side == W ? -tileWidth : 0;
        const double dy = side == S ? tileHeight : side == N ? -tileHeight : 0;
        // findEdgeNode carries the wanted place to findEdges(). For a column walked south, the
        // first tile looks north of itself in edgesB and the last looks south of itself in edgesT.
        // With nothing found, that end is filed as open on its side.
        findEdgeNode = platform::Point(entry->pos.x + dx, entry->pos.y + dy);
        std::vector<TileNode*>& candidates = openSide(opposite(side));
        if (TileNode* found = findEdges(candidates)) {
            link(entry, side, found);
            removeEdges(candidates, found);
        } else {
            openSide(side).push_back(entry);
        }
    };
    joinEnd(stitchEdgeList.front(), opposite(along));
    joinEnd(stitchEdgeList.back(), along);
}

void TileLayer::growSeabed(int out, double targetX) {
    // A reference to the member, so that assigning end moves floorLeftNode or floorRightNode
    // itself. With the left end at x -64, a target of -192 and 64-pixel tiles, two tiles are
    // added, at -128 and -192. A row that already reaches the target is left alone.
    TileNode*& end = out == W ? floorLeftNode : floorRightNode;
    const double target = progress(platform::Point(targetX, 0), out);
    while (end && progress(end->pos, out) < target) {
        TileNode* open = makeOpenRowTile(beside(end->pos, out, tileWidth, tileHeight).x);
        link(end, out, open);
        openSide(out).push_back(open);
        edgesT.push_back(open);
        edgesB.push_back(open);
        end = open;
    }
}

void TileLayer::removeEdges(std::vector<TileNode*>& list, const TileNode* tile) {
    for (size_t k = list.size(); k-- > 0;) {
        if (list[k] == tile) {
            list[k] = list.back();
            list.pop_back();
        }
    }
}

TileNode* TileLayer::findEdges(const std::vector<TileNode*>& list) const {
    for (TileNode* entry : list) {
        if (entry->pos == findEdgeNode) {
            return entry;
        }
    }
    return nullptr;
}

// --- look-ups -------------------------------------------------------------------------------

TileNode* TileLayer::getTileAt(std::int32_t x, std::int32_t y) {
    if (y < floorLevel - tileHeight || !topLeftNode) {
        return nullptr;
    }
    TileNode* tile = topLeftNode;
    // The walk goes sideways first and then up or down. With 64-pixel tiles and the corner at (0,
    // 0), the point (150, 100) leads east to x 128, whose column holds 150, then south to y 64,
    // whose row holds 100.
    int direction = x < tile->pos.x ? W : E;
    bool columnFound = false;
    bool rowFound = false;
    // A walk over a well-formed grid never revisits a tile; the cap only guards a damaged one.
    size_t stepsLeft = 16 * nodes.size() + 16;
    while (stepsLeft-- > 0) {
        bool passed = false;
        switch (direction) {
        case N:
            passed = y > tile->pos.y + tileHeight;
            break;
        case E:
            passed = x < tile->pos.x;
            break;
        case S:
            passed = y < tile->pos.y;
            break;
        default:
            passed = x > tile->pos.x + tileWidth;
            break;
        }
        if (tile->pos.x <= x && x < tile->pos.x + tileWidth) {
            columnFound = true;
        }
        if (tile->pos.y <= y && y < tile->pos.y + tileHeight) {
            rowFound = true;
        }
        if (columnFound && rowFound) {
            // The marks stay set once found, so the walk may end in the right row of another
            // column; only a tile that holds the point is the answer.
            if (tile->pos.x <= x && x < tile->pos.x + tileWidth && tile->pos.y <= y &&
                y < tile->pos.y + tileHeight) {
                return tile;
            }
            break;
        }
        const bool horizontal = direction == E || direction == W;
        // The walk turns when it has passed the point, come to the end of the links or found the
        // column or row it was heading for. It turns towards the point on the other axis. Without
        // a link that way it gives up and leaves the rest to the search below.
        if (passed || !tile->leaves[direction] || (horizontal && columnFound) ||
            (!horizontal && rowFound)) {
            const int turned = horizontal ? (y < tile->pos.y ? N : S) : (x < tile->pos.x ? W : E);
            if (!tile->leaves[turned]) {
                break;
            }
            direction = turned;
        }
        tile = tile->leaves[direction];
    }
    // The walk could not reach the point, or reached its column but not its row there: look for
    // the tile that holds it through the links (none when no linked tile does). No caller asks
    // for such a point in a sound grid, and the search may expand every tile of the dive, so
    // each one is traced.
    platform::trace("Tile look-up fell back to the whole-grid search at", x, y);
    std::vector<TileNode*> path = pathFinder.findPathToPoint(topLeftNode, platform::Point(x, y), 1);
    return path.empty() ? nullptr : path.back();
}

TileNode* TileLayer::getTileUnderPoint(std::int32_t x, std::int32_t y) const {
    if (!viewPort || !topLeftNode) {
        return nullptr;
    }
    const auto worldX = static_cast<std::int32_t>(viewPort->x + x);
    const auto worldY = static_cast<std::int32_t>(viewPort->y + y);
    TileNode* tile = topLeftNode;
    while (tile && !(tile->pos.x <= worldX && worldX < tile->pos.x + tileWidth)) {
        // Goes east and then south from the visible corner. Once a tile starts beyond the point,
        // the tiles after it lie further off still, so the result is null.
        tile = tile->pos.x > worldX ? nullptr : tile->leaves[E];
    }
    while (tile && !(tile->pos.y <= worldY && worldY < tile->pos.y + tileHeight)) {
        tile = tile->pos.y > worldY ? nullptr : tile->leaves[S];
    }
    return tile;
}

bool TileLayer::isNeighbour(const TileNode* tile1, const TileNode* tile2) {
    if (!tile1 || !tile2) {
        return false;
    }
    const auto& l = tile1->leaves;
    if (l[N] == tile2 || l[E] == tile2 || l[S] == tile2 || l[W] == tile2) {
        return true;
    }
    // Each diagonal is reached one way round: north-east over north, south-east over east,
    // south-west over south, north-west over west. When that first side is missing, its diagonal
    // does not count.
    return (l[N] && l[N]->leaves[E] == tile2) || (l[E] && l[E]->leaves[S] == tile2) ||
           (l[S] && l[S]->leaves[W] == tile2) || (l[W] && l[W]->leaves[N] == tile2);
}

std::vector<TileNode*> TileLayer::getPathToNode(TileNode* startNode, TileNode* endNode, bool,
                                                std::int32_t drillStrength) {
    return pathFinder.findPathToNode(startNode, endNode, drillStrength);
}

std::vector<TileNode*> TileLayer::getPathToPoint(TileNode* startNode, std::int32_t x,
                                                 std::int32_t y, bool, std::int32_t drillStrength) {
    return pathFinder.findPathToPoint(startNode, platform::Point(x, y), drillStrength);
}

void TileLayer::removeTiles(const std::vector<TileNode*>& removeList) {
    for (size_t k = removeList.size(); k-- > 0;) {
        TileNode* tile = removeList[k];
        if (!tile || tile->id == EMPTY_TILE) {
            continue;
        }
        if (TileDef* def = getTileDef(tile)) {
            // The record stays until the tile leaves the view, without its image or shadow.
            if (def->bitmap) {
                if (target) {
                    target->removeChild(def->bitmap.get());
                }
                if (tileManRef) {
                    tileManRef->freeTile(tile->id, tile->type, def->bitmap);
                }
                def->bitmap.reset();
            }
            if (def->shadow) {
                if (target) {
                    target->removeChild(def->shadow.get());
                }
                def->shadow.reset();
            }
        }
        // Comes last, so that freeTile() is given the id and type the image was drawn with.
        tile->empty();
    }
}

} // namespace game
