// Decides what each new tile of the dive's world is, by depth.
#include "game/world/ContentGenerator.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/data/DataValue.h"
#include "game/data/GenParamsData.h"
#include "game/data/TileData.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObject.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

#include <cmath>
#include <utility>

namespace game {

// Turns the tile and depth tables into arrays indexed by id, then rolls each new tile against them
// and fills open water with creatures and chests. setDepth must run before tiles are made, since
// it picks the depth record and the weight total that getTileId draws from; until then chances
// read as 0 and tiles not copied from a neighbour come out empty. getTileId returns the id and
// leaves shape, toughness and mined look in members, which the next call overwrites. The actor
// pass uses the same depth and the same random stream, so the order of calls changes the world
// that results.
ContentGenerator::ContentGenerator(const TileData& tileTypes, const GenParamsData& genParams,
                                   const PrefabData* templateData, const PrefabData* locationData,
                                   TilePoolManager* tileManRef, std::int32_t floorLevel)
    : floorLevel(floorLevel), tileTypes(tileTypes), genParams(genParams),
      templateData(templateData), locationData(locationData), tileManRef(tileManRef) {
    // Tile types by number. Only ids written as plain numbers count: the table keys by text.
    for (const auto& [key, record] : tileTypes.lookUp) {
        // The number must turn back into the same text, so a key such as "07" or a word is skipped
        // and cannot overwrite the entry of a real id.
        const std::int32_t id = DataValue::toInt(key);
        if (id < 0 || key != std::to_string(id) || !record) {
            continue;
        }
        // Ids may have gaps: with types 0, 1 and 5 the array has six entries, and 2 to 4 keep
        // `exists` false, which info() reports as null.
        if (static_cast<std::int32_t>(tileInfo.size()) <= id) {
            tileInfo.resize(id + 1);
        }
        tileInfo[id].exists = true;
        tileInfo[id].toughness = record->integer("toughness");
    }
    // A second pass, because a mined id may name a type that comes later in the table; only now
    // can info() tell whether it exists.
    for (const auto& [key, record] : tileTypes.lookUp) {
        const TileInfo* known = info(DataValue::toInt(key));
        if (!known || key != std::to_string(DataValue::toInt(key))) {
            continue;
        }
        TileInfo& entry = tileInfo[DataValue::toInt(key)];
        if (!record->has("minedId")) {
            continue; // a type without a mined look: id 0, colour 0
        }
        const std::int32_t mined = record->integer("minedId");
        if (!info(mined)) {
            // A mined look that names no tile type would have no picture: read it as a type
            // without a mined look.
            platform::trace("tiletypes.fi: tile " + key + " names mined id " +
                            record->text("minedId") + ", which is no tile type; read as 0");
            continue;
        }
        entry.minedId = mined;
        entry.minedColour = DataValue::toUInt(record->find("minedColour"));
    }

    // One more than the count, so a depth id starting at 1 is the index itself and 0 stands for no
    // depth set.
    const std::int32_t count = genParams.depthCount;
    depthValues.assign(count + 1, 0);
    chooseTileList.assign(count + 1, {});
    oreChances.assign(count + 1, 0);
    corridorChances.assign(count + 1, 0);
    actorChances.assign(count + 1, 0);
    for (std::int32_t depthId = 1; depthId <= count; ++depthId) {
        const GenParamsData::DepthRecord* record = genParams.getDepthParamsById(depthId);
        if (!record) {
            platform::trace("genparams.fi: depth " + std::to_string(depthId) +
                            " has no record; it takes the rows of the depth before");
            // With two equal values setDepth settles on the later id, so these rows use this
            // depth's empty tile list and chances of 0.
            depthValues[depthId] = depthValues[depthId - 1];
            continue;
        }
        for (const GenParamsData::TileChance& tile : record->tiles) {
            const TileInfo* type = info(tile.id);
            if (!type) {
                // A block of an unknown type would have no toughness, art or mined look.
                platform::trace("genparams.fi: depth " + std::to_string(depthId) + " names tile " +
                                std::to_string(tile.id) +
                                ", which tiletypes.fi lacks; entry dropped");
                continue;
            }
            // The mined look and toughness are copied into the entry, so tileInfo has to be
            // complete before this loop starts.
            chooseTileList[depthId].emplace_back(tile.id, tile.chance, type->minedId,
                                                 type->minedColour, type->toughness);
        }
        depthValues[depthId] = record->integer("value");
        oreChances[depthId] = record->integer("oreChance");
        corridorChances[depthId] = record->integer("corridorChance");
        actorChances[depthId] = record->integer("actorGenChance");
    }
    horizChance = genParams.horizChance;
    vertChance = genParams.vertChance;
    // The prefab generator is handed `this` during construction, so it is made last, when the
    // tables and chances are already filled.
    prefabGenerator =
        std::make_unique<PrefabGenerator>(this, templateData, locationData, floorLevel);
}

const ContentGenerator::TileInfo* ContentGenerator::info(std::int32_t tileId) const {
    // Null covers a negative id (EMPTY_TILE among them), one past the end and a gap. The pointer
    // goes into tileInfo, which is resized only in the constructor.
    if (tileId < 0 || tileId >= static_cast<std::int32_t>(tileInfo.size()) ||
        !tileInfo[tileId].exists) {
        return nullptr;
    }
    return &tileInfo[tileId];
}

void ContentGenerator::setDepth(std::int32_t row) {
    const auto count = static_cast<std::int32_t>(depthValues.size()) - 1;
    std::int32_t id = 1;
    // Finds the last depth that starts at or above this row, which needs values in rising order.
    // With starts 0, 10 and 25, row 12 passes 0 and 10, stops at 25 and gives id 2. A row before
    // the first start still gives id 1.
    for (std::int32_t walked = 1; walked <= count; ++walked) {
        if (depthValues[walked] > row) {
            break;
        }
        id = walked;
    }
    depthId = id;
    totalChance = 0;
    // With no depths at all the id is still 1 but the lists hold only index 0, so the bound is
    // checked before reading.
    if (depthId < static_cast<std::int32_t>(chooseTileList.size())) {
        for (const TileParameter& tile : chooseTileList[depthId]) {
            totalChance += tile.chance;
        }
    }
    depth_ = row;
}

std::int32_t ContentGenerator::getTileId(const TileNode* n, const TileNode* e, const TileNode* s,
                                         const TileNode* w, bool forceTopEdge, bool forceSolid) {
    if (forceTopEdge) {
        platform::trace(FORCING_TOP_EDGE);
    }
    // Only a depth that was never set has no lists (id 0); it reads as empty.
    const bool hasDepth = depthId >= 1 && depthId < static_cast<std::int32_t>(depthValues.size());
    const std::int32_t corridorChance = hasDepth ? corridorChances[depthId] : 0;
    const std::int32_t oreChance = hasDepth ? oreChances[depthId] : 0;

    auto& random = platform::random();
    const auto r = static_cast<std::int32_t>(random.uniform() * 100);
    std::int32_t id = EMPTY_TILE;
    bool copied = false;
    // One draw serves both tests. With horizChance 40, vertChance 60 and neighbours on both axes,
    // r from 0 to 39 copies sideways and 40 to 59 copies vertically, so the vertical share is 20,
    // not 60. Without side neighbours it is the full 60. East is preferred to west, and north to
    // south.
    if ((e || w) && r < horizChance) {
        id = e ? e->id : w->id;
        copied = true;
    } else if ((n || s) && r < vertChance) {
        id = n ? n->id : s->id;
        copied = true;
    }
    if (copied) {
        // Open water has no type, so copying it leaves the mined look of the earlier tile in
        // place.
        if (const TileInfo* type = info(id)) {
            minedId_ = type->minedId;
            minedColour_ = type->minedColour;
        }
    }
    // Copied open water is refused when a solid tile is demanded, and the id is drawn afresh from
    // the depth's list.
    if (!copied || (id == EMPTY_TILE && forceSolid)) {
        // forceSolid is tested first, so a forced tile takes no corridor draw and uses one number
        // fewer from the stream.
        if (!forceSolid && random.uniform() * 100 < corridorChance) {
            id = EMPTY_TILE;
        } else {
            // With weights 30, 50 and 20 the total is 100: draws 0 to 30 take the first entry, 31
            // to 80 the second and 81 to 99 the third. An empty list leaves EMPTY_TILE, even under
            // forceSolid.
            const auto r2 = static_cast<std::int32_t>(random.uniform() * totalChance);
            id = EMPTY_TILE;
            if (hasDepth) {
                // The first running sum at or above the draw: the first entry wins one value
                // more than its weight, the last one fewer.
                std::int32_t sum = 0;
                for (const TileParameter& tile : chooseTileList[depthId]) {
                    sum += tile.chance;
                    if (sum >= r2) {
                        id = tile.id;
                        minedId_ = tile.minedId;
                        minedColour_ = tile.minedColour;
                        break;
                    }
                }
            }
        }
    }

    // 2 is the plain shape, 1 has open water above or a forced top, and 3 has open water below.
    // Above wins when both are open, and a null neighbour does not count as open.
    std::int32_t type = 2;
    if (id != EMPTY_TILE) {
        if (forceTopEdge || (n && n->id == EMPTY_TILE)) {
            type = 1;
        } else if (s && s->id == EMPTY_TILE) {
            type = 3;
        }
    }
    // Ore moves the shape up by three, so 1 to 3 become 4 to 6. The draw is made for open water
    // too, which keeps the stream's use independent of the id.
    if (random.uniform() * 100 < oreChance) {
        type += 3;
    }

    std::int32_t toughness = 0;
    if (id != EMPTY_TILE) {
        // An id copied from a neighbour may have no entry in the table; it then gets toughness 1,
        // while open water keeps 0.
        if (const TileInfo* tileType = info(id)) {
            toughness = tileType->toughness;
        } else {
            platform::trace(FAILING_SAFE);
            toughness = 1;
        }
    }
    genType = type;
    genToughness = toughness;
    return id;
}

std::int32_t ContentGenerator::getTileToughness(std::int32_t tileId) const {
    // EMPTY_TILE is negative too, so passing it asks for the last made tile's toughness, not for
    // that of open water.
    if (tileId < 0) {
        return genToughness;
    }
    const TileInfo* type = info(tileId);
    return type ? type->toughness : 0;
}

std::int32_t ContentGenerator::lookUpMinedTile(std::int32_t tileId) const {
    const TileInfo* type = info(tileId);
    // A known type without a mined look gives 0, which differs from the -1 of an unknown id.
    return type ? type->minedId : -1;
}

std::uint32_t ContentGenerator::lookUpMinedColour(std::int32_t tileId) const {
    const TileInfo* type = info(tileId);
    // Colour 0 can mean an unknown id or a type without a mined look; lookUpMinedTile tells them
    // apart.
    return type ? type->minedColour : 0;
}

namespace {
bool isOpen(const TileNode* tile) {
    // A missing neighbour is neither open nor solid, so `!isOpen` must not be used in place of
    // isSolid.
    return tile && !tile->isSolid;
}
bool isSolid(const TileNode* tile) {
    return tile && tile->isSolid;
}

bool hasOpenSide(const TileNode& node) {
    return isOpen(node.leaves[TileNode::EAST]) || isOpen(node.leaves[TileNode::WEST]);
}

// Small fish always; crabs and chests on rock; tall jellies over open water; long fish with water
// either side. One draw picks among them.
const std::string& pickActorKind(const TileNode& node) {
    const TileNode* east = node.leaves[TileNode::EAST];
    const TileNode* south = node.leaves[TileNode::SOUTH];
    const TileNode* west = node.leaves[TileNode::WEST];
    // The list starts with one entry, so the pick below has something to choose from. It holds
    // pointers to static strings, so the returned reference outlives it.
    std::vector<const std::string*> candidates{&ContentGenerator::SMALL_FISH};
    if (isSolid(south)) {
        // A crab needs floor at least two tiles wide: the tile below and one beside it.
        if (isSolid(south->leaves[TileNode::EAST]) || isSolid(south->leaves[TileNode::WEST])) {
            candidates.push_back(&ContentGenerator::CRAB);
        }
        candidates.push_back(&ContentGenerator::SMALL_CHEST);
        // A large chest needs an open tile beside this one with solid floor of its own, so that it
        // can straddle the two.
        if ((isOpen(east) && isSolid(east->leaves[TileNode::SOUTH])) ||
            (isOpen(west) && isSolid(west->leaves[TileNode::SOUTH]))) {
            candidates.push_back(&ContentGenerator::CHEST);
        }
    } else if (south) {
        candidates.push_back(&ContentGenerator::TALL_JELLY);
    }
    if (isOpen(east) && isOpen(west)) {
        candidates.push_back(&ContentGenerator::LONG_FISH);
    }
    // Each candidate has equal odds: with three of them a draw of 0.7 gives 2.1, cut to index 2.
    // This relies on the draw staying below 1.
    return *candidates[static_cast<size_t>(platform::random().uniform() * candidates.size())];
}

// A small chest stands on its own tile's floor, a large one on the open east neighbour's when
// there is one.
std::pair<std::int32_t, std::int32_t> chestAnchor(const std::string& kind, const TileNode& node) {
    const std::int32_t tw = Main::tileWidth;
    const std::int32_t th = Main::tileHeight;
    if (kind == ContentGenerator::SMALL_CHEST) {
        // The middle of the tile's bottom edge: with 40 by 40 tiles, a node at (120, 200) gives
        // (140, 240).
        return {static_cast<std::int32_t>(static_cast<std::int32_t>(node.pos.x) + tw / 2.0),
                static_cast<std::int32_t>(node.pos.y) + th};
    }
    // A large chest is centred on the line between two tiles. The left edge of the east tile is
    // that line when east is open; otherwise this node's own left edge is, shared with the west
    // tile.
    const TileNode* east = node.leaves[TileNode::EAST];
    const TileNode* anchor = isOpen(east) ? east : &node;
    return {static_cast<std::int32_t>(anchor->pos.x),
            static_cast<std::int32_t>(anchor->pos.y) + th};
}

// The picture's bottom centre onto the anchor point.
void standOn(Actor& actor, std::int32_t anchorX, std::int32_t anchorY) {
    const platform::DisplayObject* space = actor.renderObject->parent();
    const platform::Rectangle bounds =
        actor.renderObject->getBounds(space ? space : actor.renderObject.get());
    // The anchor is in world coordinates, as node positions are, so the viewport's origin is added
    // to the picture's bounds before the two are compared.
    const double originX = Game::viewPort ? Game::viewPort->x : 0;
    const double originY = Game::viewPort ? Game::viewPort->y : 0;
    const auto centreX = static_cast<std::int32_t>(bounds.left() + bounds.width / 2 + originX);
    const auto bottom = static_cast<std::int32_t>(bounds.bottom() + originY);
    const std::int32_t dx = anchorX - centreX;
    const std::int32_t dy = anchorY - bottom;
    // World position and picture move by the same amount, so they stay in step. An anchor of (160,
    // 240) against a bottom centre of (150, 236) moves both by 10 and 4.
    actor.worldX += dx;
    actor.worldY += dy;
    actor.renderObject->setX(actor.renderObject->x() + dx);
    actor.renderObject->setY(actor.renderObject->y() + dy);
}

bool hasRoomForLargeFish(const TileNode& node) {
    const TileNode* north = node.leaves[TileNode::NORTH];
    const TileNode* west = node.leaves[TileNode::WEST];
    // The tile up and to the left may be linked through either neighbour, so both ways round are
    // tried before it counts as absent.
    return (north && north->leaves[TileNode::WEST]) || (west && west->leaves[TileNode::NORTH]);
}

const std::string& creatureKind(const std::string& kind) {
    if (kind == ContentGenerator::LONG_FISH) {
        return CreatureSpawnManager::LONG_FISH;
    }
    if (kind == ContentGenerator::TALL_JELLY) {
        return CreatureSpawnManager::TALL_JELLYFISH;
    }
    if (kind == ContentGenerator::CRAB) {
        return CreatureSpawnManager::CRAB;
    }
    // Any kind not matched above falls back to small fish; chest kinds are sent to placeChest
    // before this is reached.
    return CreatureSpawnManager::SMALL_FISH;
}
} // namespace

void ContentGenerator::generateActors(const std::vector<TileNode*>& nodeList) {
    const std::int32_t chance = actorChance();
    auto& random = platform::random();
    for (TileNode* node : nodeList) {
        // The draw comes before the solid test, so a solid node uses up a number as well. Because
        // of `<=`, a chance of 0 still lets a draw of exactly 0 through.
        if (!(random.uniform() * 100 <= chance) || node->isSolid) {
            continue;
        }
        if (!hasOpenSide(*node)) {
            return;
        }
        const std::string& kind = pickActorKind(*node);
        // The row comes from the node's own height, not from the current depth: y 200 with tiles
        // 40 high is row 5.
        const std::int32_t row =
            Main::tileHeight > 0 ? static_cast<std::int32_t>(node->pos.y / Main::tileHeight) : 0;
        // A chest that cannot be placed just moves the pass on to the next node, while a creature
        // without room ends it.
        if (kind == SMALL_CHEST || kind == CHEST) {
            placeChest(kind, *node, row);
        } else if (!placeCreature(kind, *node, row)) {
            return;
        }
    }
}

std::int32_t ContentGenerator::actorChance() const {
    const bool hasDepth = depthId >= 1 && depthId < static_cast<std::int32_t>(actorChances.size());
    return hasDepth ? actorChances[depthId] : 0;
}

void ContentGenerator::placeChest(const std::string& kind, const TileNode& node, std::int32_t row) {
    if (!Game::actorSpawnMan) {
        return;
    }
    std::shared_ptr<ActorDef> record = Game::actorSpawnMan->generate(
        kind == CHEST ? ActorSpawnManager::NORMAL_CHEST : ActorSpawnManager::SMALL_CHEST, row);
    if (!record) {
        return;
    }
    const auto [anchorX, anchorY] = chestAnchor(kind, node);
    std::shared_ptr<ActorDef> copy =
        record->instantiateAt(anchorX, anchorY, "Dynamic_Actor_" + std::to_string(actorId));
    // The number is used up even if the spawn below fails, so chests and creatures, which share
    // the counter, do not repeat a name.
    ++actorId;
    copy->layer = ActorDef::LAYER_BACKGROUND;
    // A null manager gives a null actor, so the return below also covers the later use of
    // actorMan.
    Actor* actor = Game::actorMan ? Game::actorMan->spawnAutoActor(copy) : nullptr;
    if (!actor) {
        return;
    }
    if (actor->renderObject) {
        // The chest is moved before it is entered into the world data, so that step sees its final
        // position.
        standOn(*actor, anchorX, anchorY);
    }
    Game::actorMan->insertActorIntoWorldData(*actor);
    actor->isRemove = true;
}

bool ContentGenerator::placeCreature(const std::string& kind, const TileNode& node,
                                     std::int32_t row) {
    if (!Game::creatureSpawnMan) {
        return true;
    }
    std::shared_ptr<ActorDef> record = Game::creatureSpawnMan->generate(creatureKind(kind), row);
    if (!record) {
        // No spawner or no record counts as nothing to place, not as lack of room, so the pass
        // goes on.
        return true;
    }
    record->x = static_cast<std::int32_t>(node.pos.x);
    record->y = static_cast<std::int32_t>(node.pos.y);
    record->layer = ActorDef::LAYER_MIDGROUND;
    record->instanceName = "Dynamic_Actor_" + std::to_string(actorId);
    ++actorId;
    // A small fish that comes up as a pufferfish or a mutoid is large: it takes the tile up and
    // to the left as well, and with no room for it the pass ends.
    if (kind == SMALL_FISH && (record->behaviour == ActorDef::BEHAVIOUR_CREATUREPUFFERFISH ||
                               record->behaviour == ActorDef::BEHAVIOUR_CREATUREMUTOID)) {
        // This can only be checked once the record exists, since its behaviour decides the size.
        // The actor number is already spent by then, which leaves a gap in the names.
        if (!hasRoomForLargeFish(node)) {
            return false;
        }
        // Shifts the start to the upper-left tile: with 40 by 40 tiles, (120, 200) becomes (80,
        // 160).
        record->x -= Main::tileWidth;
        record->y -= Main::tileHeight;
    }
    if (Game::actorMan) {
        Game::actorMan->spawnAutoActor(record);
    }
    return true;
}

bool ContentGenerator::generatePrefab(const std::string& type, std::int32_t x, std::int32_t y,
                                      const std::string& direction) {
    // The choice depends on depth_, so setDepth has to come first. On failure the corners and size
    // of the last successful prefab stay as they were, so read them only after true.
    if (!prefabGenerator || !prefabGenerator->generate(type, x, y, direction, depth_)) {
        return false;
    }
    prefabCorners = {prefabGenerator->topLeftNode, prefabGenerator->topRightNode,
                     prefabGenerator->bottomRightNode, prefabGenerator->bottomLeftNode};
    prefabWidth = prefabGenerator->width;
    prefabHeight = prefabGenerator->height;
    return true;
}

} // namespace game
