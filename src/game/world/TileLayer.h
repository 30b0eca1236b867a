// The dive's world of tiles: a graph of nodes linked four ways, grown round the camera by at
// most a column and a row per refresh and never shrunk during the dive, with prefabs stitched in
// at new ground. It draws the tiles in view, answers look-ups by world and screen point, finds
// paths and empties tiles.
#pragma once

#include "game/world/PathFinder.h"
#include "game/world/TileDef.h"
#include "game/world/TileNode.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class DisplayObjectContainer;
}

namespace game {

class ContentGenerator;
class Game;
class TilePoolManager;
class Viewport;

class TileLayer {
public:
    static constexpr std::int32_t EMPTY_TILE = -1;

    TileLayer(Game* gameRef, std::shared_ptr<platform::DisplayObjectContainer> target,
              Viewport* viewPortRef, TilePoolManager* tileManRef, ContentGenerator* contentGenRef,
              std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t floorLevel);
    virtual ~TileLayer() = default;

    // The shaft of mined tiles a boosted dive starts in, declared before `populate`: centred on
    // `xPos`, from the seabed's top row down to the row above `depth` (pixels).
    void setBoostChannel(std::int32_t xPos, std::int32_t width, std::int32_t depth);
    bool isPointInChannel(double x, double y) const;

    // The first block round the camera and the open row above it; once only.
    void populate();
    // The visible and growth corner tiles, from the camera, once it sits where the dive starts.
    void initViewport();
    // One refresh after the camera moved or tiles broke: at most a column and a row of growth.
    void viewportMoved();
    void dispose();

    // The tile whose square holds the world point, or null.
    TileNode* getTileAt(std::int32_t x, std::int32_t y);
    // The tile under a screen point, or null (also left of or above the visible top-left tile).
    TileNode* getTileUnderPoint(std::int32_t x, std::int32_t y) const;
    // A side neighbour, or a diagonal on its fixed route (north's east, east's south, south's
    // west, west's north).
    static bool isNeighbour(const TileNode* tile1, const TileNode* tile2);
    // Start to end, both included; empty for none (and when start is end). Paths always drill.
    std::vector<TileNode*> getPathToNode(TileNode* startNode, TileNode* endNode,
                                         bool autoMine = true, std::int32_t drillStrength = 1);
    std::vector<TileNode*> getPathToPoint(TileNode* startNode, std::int32_t x, std::int32_t y,
                                          bool autoMine = true, std::int32_t drillStrength = 1);
    // Empties the tiles, last first, taking their images and shadows off the screen; open water
    // is left as it is.
    void removeTiles(const std::vector<TileNode*>& removeList);
    // The first drawing record of the tile, or null when it is not drawn.
    TileDef* getTileDef(const TileNode* tileNode) const;
    // Whether the tile's position, in whole pixels, lies in view (a tile's size of margin on the
    // left and top).
    bool isInView(const TileNode& tile) const;

    Viewport* viewPort;
    std::int32_t floorLevel;
    std::optional<platform::Rectangle> diveChannel;
    // The explored bounds: a growth step beyond them enters new territory.
    platform::Rectangle mapBounds;
    Game* gameRef;
    std::shared_ptr<platform::DisplayObjectContainer> target;
    TilePoolManager* tileManRef;
    ContentGenerator* contentGenRef;
    TileNode* rootNode = nullptr;
    TileNode* topLeftNode = nullptr;
    TileNode* bottomRightNode = nullptr;
    TileNode* growTopLeftNode = nullptr;
    TileNode* growBottomRightNode = nullptr;
    TileNode* floorLeftNode = nullptr;
    TileNode* floorRightNode = nullptr;
    std::int32_t tileWidth;
    std::int32_t tileHeight;
    // Tiles whose west, east, north or south side may still have to be linked to a later tile.
    std::vector<TileNode*> edgesL;
    std::vector<TileNode*> edgesR;
    std::vector<TileNode*> edgesT;
    std::vector<TileNode*> edgesB;
    platform::Point findEdgeNode;
    std::vector<TileNode*> stitchEdgeList;
    std::vector<TileNode*> ignoreEdgeList;
    PathFinder pathFinder;
    // The drawn tiles; a record leaves when its tile leaves the view.
    std::vector<std::unique_ptr<TileDef>> renderTiles;
    // The tiles the last refresh made visible, in the order found (drawn from the end).
    std::vector<TileNode*> newlyVisible;
    // The tiles the last refresh's line growth generated, as handed to actor generation.
    std::vector<TileNode*> generatedTiles;

    // Every node made, the first block's first; none is freed before the layer.
    const std::deque<TileNode>& allNodes() const { return nodes; }

    static inline const std::string REQUESTED_OFFSET = "Requested offset:";
    static inline const std::string ACTUAL_OFFSET = " actual offset:";
    static inline const std::string NORMAL_STITCH = "Normal stitch";
    static inline const std::string PREFAB_OVERSHOOT = "Prefab overshoot";
    static inline const std::string PREFAB_UNDERSHOOT = "Prefab undershoot";

protected:
    // Prefab attachment beside a line grown into new territory: a prefab `offset` tiles along
    // the line (or as far as it reaches), fillers between, its near side stitched to the line
    // and its outer sides filed in the edge lists.
    virtual void prefabLeft(TileNode* attachNode, std::int32_t offset);
    virtual void prefabRight(TileNode* attachNode, std::int32_t offset);
    virtual void prefabBottom(TileNode* attachNode, std::int32_t offset);

private:
    void refresh();
    void initRender();
    // A drawing record for the tile, with an image at the bottom of `target` when it has an id.
    void drawTile(TileNode* tile);
    void posTiles();
    // A refresh's steps on each side: the corners follow the camera, growing the grid first
    // where the line beyond them is not whole.
    void stepLeft();
    void stepRight();
    void stepUp();
    void stepDown();
    // The tiles from `from` walked `along` to the line of the corner `far` come into view.
    void showLine(TileNode* from, int along, const TileNode* far);
    // A line grown into new territory may bring a prefab beside it (the `attach` of its side),
    // from where the line from `first` walked `along` meets the top-left visible corner's row or
    // column, a random number of tiles below `span` further along.
    void offerPrefab(TileNode* first, int along, double span,
                     void (TileLayer::*attach)(TileNode*, std::int32_t));
    // A filler beside the tile `line` on its `out` side, after `previous` on a run walked
    // `along`: at its own row's depth, tested against the channel.
    TileNode* makeFiller(const TileNode* line, int out, int along, const TileNode* previous);
    // A prefab's near side, from `nearCorner`, stitched to the line from `line` on its `out`
    // side: `k` fillers first, then the two walked `along` together, fillers where the line runs
    // on and the prefab's side left open where it runs on; `traced` writes a line for each step.
    void joinPrefab(TileNode* line, std::int32_t k, TileNode* nearCorner, int out, int along,
                    bool traced);
    void growLeft();
    void growRight();
    void growTop();
    void growBottom();
    // The new line beside the growth line on its `out` side (its x, or its y for a row, is
    // `at`), from `start` walked `along` to the line of the growth corner `far`: places already
    // filled keep their tiles, the others are generated; then the line is stitched in.
    void growBeside(TileNode* start, int out, int along, const TileNode* far, double at);
    // The open row above the seabed reaches to `targetX` on its `out` side (west or east).
    void growSeabed(int out, double targetX);
    static void removeEdges(std::vector<TileNode*>& list, const TileNode* tile);
    // The first entry of the list standing exactly at `findEdgeNode`, or null.
    TileNode* findEdges(const std::vector<TileNode*>& list) const;

    // A generated tile at (x, y) from the generator's answers, tested against the channel.
    TileNode* generateTile(double x, double y, const TileNode* n, const TileNode* e,
                           const TileNode* s, const TileNode* w, bool forceTopEdge);
    TileNode* makeOpenRowTile(double x);
    // After a line's tiles are in `stitchEdgeList`: existing edge tiles take over their places,
    // the line joins its outward edge list, links along itself (`along`: the side each entry
    // links to the next) and to the grow line (`toLine`), and its two ends look for edge tiles.
    void stitchLine(int along, int toLine);
    // The edge list of tiles whose `side` may still be open.
    std::vector<TileNode*>& openSide(int side);

    std::deque<TileNode> nodes;
    std::vector<TileNode*> growLine;
};

} // namespace game
