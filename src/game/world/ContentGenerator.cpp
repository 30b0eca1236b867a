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

namespace game {

ContentGenerator::ContentGenerator(const TileData& tileTypes, const GenParamsData& genParams,
                                   const PrefabData* templateData, const PrefabData* locationData,
                                   TilePoolManager* tileManRef, std::int32_t floorLevel)
    : floorLevel(floorLevel), tileTypes(tileTypes), genParams(genParams),
      templateData(templateData), locationData(locationData), tileManRef(tileManRef) {
    // Tile types by number. Only ids written as plain numbers count: the table keys by text.
    for (const auto& [key, record] : tileTypes.lookUp) {
        const std::int32_t id = DataValue::toInt(key);
        if (id < 0 || key != std::to_string(id) || !record) {
            continue;
        }
        if (static_cast<std::int32_t>(tileInfo.size()) <= id) {
            tileInfo.resize(id + 1);
        }
        tileInfo[id].exists = true;
        tileInfo[id].toughness = record->integer("toughness");
    }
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
    prefabGenerator =
        std::make_unique<PrefabGenerator>(this, templateData, locationData, floorLevel);
}

const ContentGenerator::TileInfo* ContentGenerator::info(std::int32_t tileId) const {
    if (tileId < 0 || tileId >= static_cast<std::int32_t>(tileInfo.size()) ||
        !tileInfo[tileId].exists) {
        return nullptr;
    }
    return &tileInfo[tileId];
}

void ContentGenerator::setDepth(std::int32_t row) {
    const auto count = static_cast<std::int32_t>(depthValues.size()) - 1;
    std::int32_t id = 1;
    for (std::int32_t walked = 1; walked <= count; ++walked) {
        if (depthValues[walked] > row) {
            break;
        }
        id = walked;
    }
    depthId = id;
    totalChance = 0;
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
    if ((e || w) && r < horizChance) {
        id = e ? e->id : w->id;
        copied = true;
    } else if ((n || s) && r < vertChance) {
        id = n ? n->id : s->id;
        copied = true;
    }
    if (copied) {
        if (const TileInfo* type = info(id)) {
            minedId_ = type->minedId;
            minedColour_ = type->minedColour;
        }
    }
    if (!copied || (id == EMPTY_TILE && forceSolid)) {
        if (!forceSolid && random.uniform() * 100 < corridorChance) {
            id = EMPTY_TILE;
        } else {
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

    std::int32_t type = 2;
    if (id != EMPTY_TILE) {
        if (forceTopEdge || (n && n->id == EMPTY_TILE)) {
            type = 1;
        } else if (s && s->id == EMPTY_TILE) {
            type = 3;
        }
    }
    if (random.uniform() * 100 < oreChance) {
        type += 3;
    }

    std::int32_t toughness = 0;
    if (id != EMPTY_TILE) {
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
    if (tileId < 0) {
        return genToughness;
    }
    const TileInfo* type = info(tileId);
    return type ? type->toughness : 0;
}

std::int32_t ContentGenerator::lookUpMinedTile(std::int32_t tileId) const {
    const TileInfo* type = info(tileId);
    return type ? type->minedId : -1;
}

std::uint32_t ContentGenerator::lookUpMinedColour(std::int32_t tileId) const {
    const TileInfo* type = info(tileId);
    return type ? type->minedColour : 0;
}

namespace {
bool isOpen(const TileNode* tile) {
    return tile && !tile->isSolid;
}
bool isSolid(const TileNode* tile) {
    return tile && tile->isSolid;
}
} // namespace

void ContentGenerator::generateActors(const std::vector<TileNode*>& nodeList) {
    const bool hasDepth = depthId >= 1 && depthId < static_cast<std::int32_t>(actorChances.size());
    const std::int32_t chance = hasDepth ? actorChances[depthId] : 0;
    const std::int32_t tw = Main::tileWidth;
    const std::int32_t th = Main::tileHeight;
    auto& random = platform::random();
    for (TileNode* node : nodeList) {
        if (!(random.uniform() * 100 <= chance)) {
            continue;
        }
        if (node->isSolid) {
            continue;
        }
        TileNode* north = node->leaves[TileNode::NORTH];
        TileNode* east = node->leaves[TileNode::EAST];
        TileNode* south = node->leaves[TileNode::SOUTH];
        TileNode* west = node->leaves[TileNode::WEST];
        if (!isOpen(east) && !isOpen(west)) {
            return;
        }
        std::vector<const std::string*> candidates{&SMALL_FISH};
        if (isSolid(south)) {
            if (isSolid(south->leaves[TileNode::EAST]) || isSolid(south->leaves[TileNode::WEST])) {
                candidates.push_back(&CRAB);
            }
            candidates.push_back(&SMALL_CHEST);
            if ((isOpen(east) && isSolid(east->leaves[TileNode::SOUTH])) ||
                (isOpen(west) && isSolid(west->leaves[TileNode::SOUTH]))) {
                candidates.push_back(&CHEST);
            }
        } else if (south) {
            candidates.push_back(&TALL_JELLY);
        }
        if (isOpen(east) && isOpen(west)) {
            candidates.push_back(&LONG_FISH);
        }
        const bool roomForLargeFish =
            (north && north->leaves[TileNode::WEST]) || (west && west->leaves[TileNode::NORTH]);
        const std::string& kind =
            *candidates[static_cast<size_t>(random.uniform() * candidates.size())];
        const std::int32_t row = th > 0 ? static_cast<std::int32_t>(node->pos.y / th) : 0;
        const auto nodeX = static_cast<std::int32_t>(node->pos.x);
        const auto nodeY = static_cast<std::int32_t>(node->pos.y);

        if (kind == SMALL_CHEST || kind == CHEST) {
            if (!Game::actorSpawnMan) {
                continue;
            }
            std::shared_ptr<ActorDef> record = Game::actorSpawnMan->generate(
                kind == CHEST ? ActorSpawnManager::NORMAL_CHEST : ActorSpawnManager::SMALL_CHEST,
                row);
            if (!record) {
                continue;
            }
            std::int32_t anchorX = 0;
            std::int32_t anchorY = 0;
            if (kind == SMALL_CHEST) {
                anchorX = static_cast<std::int32_t>(nodeX + tw / 2.0);
                anchorY = nodeY + th;
            } else {
                const TileNode* anchor = isOpen(east) ? east : node;
                anchorX = static_cast<std::int32_t>(anchor->pos.x);
                anchorY = static_cast<std::int32_t>(anchor->pos.y) + th;
            }
            std::shared_ptr<ActorDef> copy =
                record->instantiateAt(anchorX, anchorY, "Dynamic_Actor_" + std::to_string(actorId));
            ++actorId;
            copy->layer = ActorDef::LAYER_BACKGROUND;
            Actor* actor = Game::actorMan ? Game::actorMan->spawnAutoActor(copy) : nullptr;
            if (!actor) {
                continue;
            }
            if (actor->renderObject) {
                // The picture's bottom centre onto the anchor point.
                const platform::DisplayObject* space = actor->renderObject->parent();
                const platform::Rectangle bounds =
                    actor->renderObject->getBounds(space ? space : actor->renderObject.get());
                const double originX = Game::viewPort ? Game::viewPort->x : 0;
                const double originY = Game::viewPort ? Game::viewPort->y : 0;
                const auto centreX =
                    static_cast<std::int32_t>(bounds.left() + bounds.width / 2 + originX);
                const auto bottom = static_cast<std::int32_t>(bounds.bottom() + originY);
                const std::int32_t dx = anchorX - centreX;
                const std::int32_t dy = anchorY - bottom;
                actor->worldX += dx;
                actor->worldY += dy;
                actor->renderObject->setX(actor->renderObject->x() + dx);
                actor->renderObject->setY(actor->renderObject->y() + dy);
            }
            Game::actorMan->insertActorIntoWorldData(*actor);
            actor->isRemove = true;
            continue;
        }

        const std::string* creatureKind = &CreatureSpawnManager::SMALL_FISH;
        if (kind == LONG_FISH) {
            creatureKind = &CreatureSpawnManager::LONG_FISH;
        } else if (kind == TALL_JELLY) {
            creatureKind = &CreatureSpawnManager::TALL_JELLYFISH;
        } else if (kind == CRAB) {
            creatureKind = &CreatureSpawnManager::CRAB;
        }
        if (!Game::creatureSpawnMan) {
            continue;
        }
        std::shared_ptr<ActorDef> record = Game::creatureSpawnMan->generate(*creatureKind, row);
        if (!record) {
            continue;
        }
        record->x = nodeX;
        record->y = nodeY;
        record->layer = ActorDef::LAYER_MIDGROUND;
        record->instanceName = "Dynamic_Actor_" + std::to_string(actorId);
        ++actorId;
        if (kind == SMALL_FISH && (record->behaviour == ActorDef::BEHAVIOUR_CREATUREPUFFERFISH ||
                                   record->behaviour == ActorDef::BEHAVIOUR_CREATUREMUTOID)) {
            if (!roomForLargeFish) {
                return;
            }
            record->x -= tw;
            record->y -= th;
        }
        if (Game::actorMan) {
            Game::actorMan->spawnAutoActor(record);
        }
    }
}

bool ContentGenerator::generatePrefab(const std::string& type, std::int32_t x, std::int32_t y,
                                      const std::string& direction) {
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
