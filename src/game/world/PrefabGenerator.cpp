// Turns one prefab into tile nodes.
#include "game/world/PrefabGenerator.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/data/DepthBandManager.h"
#include "game/data/PrefabData.h"
#include "game/dive/Game.h"
#include "game/world/ContentGenerator.h"
#include "game/world/TileLayer.h"
#include "platform/trace/Trace.h"

#include <map>

namespace game {

namespace {

bool isWholeNumber(const std::string& code) {
    if (code.empty() || code.size() > 9) {
        return false;
    }
    for (char c : code) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Every row as wide as the first, and at least one cell.
bool isBuildable(const PrefabGrid& grid) {
    if (grid.cells.empty() || grid.cells.front().empty()) {
        return false;
    }
    for (const auto& row : grid.cells) {
        if (row.size() != grid.cells.front().size()) {
            return false;
        }
    }
    return true;
}

} // namespace

PrefabGenerator::PrefabGenerator(ContentGenerator* contentGenRef, const PrefabData* templateData,
                                 const PrefabData* locationData, std::int32_t floorLevel)
    : contentGenRef(contentGenRef), floorLevel(floorLevel), templateData(templateData),
      locationData(locationData) {
    if (templateData) {
        bandListTemplate = templateData->bandList();
    }
    if (locationData) {
        bandListLocation = locationData->bandList();
    }
}

std::int32_t PrefabGenerator::knownTileId(const std::string& code, const std::string& set,
                                          std::int32_t prefabId) {
    if (isWholeNumber(code)) {
        const std::int32_t id = std::stoi(code);
        // Every tile type has a mined id (0 without a mined look); -1 means no such type.
        if (contentGenRef->lookUpMinedTile(id) != -1) {
            return id;
        }
    }
    const std::string line = set + ": prefab " + std::to_string(prefabId) + " cell \"" + code +
                             "\" names no tile type; built as \"?\"";
    if (traced.insert(line).second) {
        platform::trace(line);
    }
    return -1;
}

bool PrefabGenerator::generate(const std::string& type, std::int32_t x, std::int32_t y,
                               const std::string& direction, std::int32_t depth) {
    const Chosen chosen = choose(type, depth);
    if (!chosen.grid) {
        return false;
    }
    const std::int32_t left = measure(*chosen.grid, x, direction);
    topLeftNode = topRightNode = bottomLeftNode = bottomRightNode = nullptr;
    PlacedRecords placed;
    TileNode* rowAbove = nullptr;
    const auto rows = static_cast<std::int32_t>(chosen.grid->cells.size());
    for (std::int32_t r = 0; r < rows; ++r) {
        rowAbove = buildRow(chosen, r, left, y, rowAbove, placed);
    }
    return true;
}

// The prefab the type's bands give for the row; a location leaves its bands once chosen. No grid
// when there is none to build.
PrefabGenerator::Chosen PrefabGenerator::choose(const std::string& type, std::int32_t depth) {
    const bool location = type == TYPE_LOCATION;
    const PrefabData* set = location ? locationData : templateData;
    DepthBandManager* bands = location ? bandListLocation.get() : bandListTemplate.get();
    if (!set || !bands || !contentGenRef) {
        return {};
    }
    const std::int32_t id = bands->getIdByDepth(depth);
    if (id < 0) {
        return {};
    }
    std::string setName =
        set->file().empty() ? (location ? "locations.fi" : "templates.fi") : set->file();
    if (!set->isAccepted(id) || id > static_cast<std::int32_t>(set->grids.size()) ||
        !isBuildable(set->grids[id - 1])) {
        // The set's load-time checks keep such ids out of the bands; never build from one.
        platform::trace(setName + ": prefab " + std::to_string(id) + " has no buildable grid");
        bands->removeId(id);
        return {};
    }
    if (location) {
        bands->removeId(id);
    }
    return {&set->grids[id - 1], std::move(setName), id};
}

// The prefab's size in pixels; returns the x of its left column, which a prefab built leftwards
// ends at.
std::int32_t PrefabGenerator::measure(const PrefabGrid& grid, std::int32_t x,
                                      const std::string& direction) {
    const auto rows = static_cast<std::int32_t>(grid.cells.size());
    const auto cols = static_cast<std::int32_t>(grid.cells.front().size());
    const std::int32_t tw = Main::tileWidth;
    width = cols * tw;
    height = rows * Main::tileHeight;
    return direction == DIR_LEFT ? x - width + tw : x;
}

// One row of nodes at the row's depth, linked west and north; returns its first node.
TileNode* PrefabGenerator::buildRow(const Chosen& chosen, std::int32_t r, std::int32_t left,
                                    std::int32_t top, TileNode* rowAbove, PlacedRecords& placed) {
    const std::int32_t tw = Main::tileWidth;
    const std::int32_t th = Main::tileHeight;
    const std::int32_t cellY = top + r * th;
    contentGenRef->setDepth(th > 0 ? cellY / th : 0);
    const auto& cells = chosen.grid->cells[r];
    TileNode* north = rowAbove;
    TileNode* west = nullptr;
    TileNode* rowFirst = nullptr;
    for (std::int32_t c = 0; c < static_cast<std::int32_t>(cells.size()); ++c) {
        const PrefabCell& cell = cells[c];
        TileNode* node = makeNode(chosen, cell, left + c * tw, cellY, north, west);
        noteCorner(node, r, c);
        if (c == 0) {
            rowFirst = node;
        }
        if (west) {
            west->leaves[TileNode::EAST] = node;
            node->leaves[TileNode::WEST] = west;
        }
        if (north) {
            north->leaves[TileNode::SOUTH] = node;
            node->leaves[TileNode::NORTH] = north;
            north = north->leaves[TileNode::EAST];
        }
        if (cell.actorList) {
            placeActors(*cell.actorList, *node, placed);
        }
        west = node;
    }
    return rowFirst;
}

// A cell's node: open water for "-"; otherwise a block whose shape the generator draws, of the
// cell's own tile type or, for "?" and unknown codes, of the type the generator draws too.
TileNode* PrefabGenerator::makeNode(const Chosen& chosen, const PrefabCell& cell,
                                    std::int32_t cellX, std::int32_t cellY, const TileNode* north,
                                    const TileNode* west) {
    std::int32_t tileId = EMPTY_TILE;
    std::int32_t shape = 0;
    std::int32_t toughness = 0;
    std::int32_t minedId = 0;
    std::uint32_t minedColour = 0;
    if (cell.type != PREFAB_EMPTY_TILE) {
        const bool forceTopEdge = cellY <= floorLevel;
        const std::int32_t fixed =
            cell.type == PREFAB_SOLID_TILE ? -1 : knownTileId(cell.type, chosen.setName, chosen.id);
        const std::int32_t generated =
            contentGenRef->getTileId(north, nullptr, nullptr, west, forceTopEdge, true);
        shape = contentGenRef->getTileType();
        if (fixed < 0) {
            tileId = generated;
            toughness = contentGenRef->getTileToughness();
            minedId = contentGenRef->minedId();
            minedColour = contentGenRef->minedColour();
        } else {
            tileId = fixed;
            toughness = contentGenRef->getTileToughness(fixed);
            minedId = contentGenRef->lookUpMinedTile(fixed);
            minedColour = contentGenRef->lookUpMinedColour(fixed);
        }
    }
    TileNode* node =
        &nodes.emplace_back(tileId, minedId, minedColour, shape, toughness, cellX, cellY);
    if (Game::tileLayer1 && Game::tileLayer1->isPointInChannel(cellX, cellY)) {
        node->destroy(false);
    }
    if (cell.isLocation) {
        node->isLocation = true;
        node->locationId = chosen.id;
    }
    return node;
}

void PrefabGenerator::noteCorner(TileNode* node, std::int32_t r, std::int32_t c) {
    if (!topLeftNode) {
        topLeftNode = node;
    }
    bottomRightNode = node;
    if (r == 0) {
        topRightNode = node;
    }
    if (c == 0) {
        bottomLeftNode = node;
    }
}

// Each item is placed once, at the prefab's top-left corner, and anchored in every node it
// covers.
void PrefabGenerator::placeActors(const std::vector<std::shared_ptr<const ActorDef>>& items,
                                  TileNode& node, PlacedRecords& placed) {
    for (const auto& templ : items) {
        auto found = placed.find(templ->defName);
        if (found != placed.end()) {
            node.addActor(found->second);
            continue;
        }
        auto record = templ->instantiate(static_cast<std::int32_t>(topLeftNode->pos.x),
                                         static_cast<std::int32_t>(topLeftNode->pos.y),
                                         templ->defName + "_" + std::to_string(uniqueActorId));
        ++uniqueActorId;
        node.addActor(record);
        placed.emplace(templ->defName, record);
    }
}

} // namespace game
