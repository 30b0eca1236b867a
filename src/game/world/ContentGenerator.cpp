// Decides what each new tile of the dive's world is, by depth.
#include "game/world/ContentGenerator.h"

#include "game/data/DataValue.h"
#include "game/data/GenParamsData.h"
#include "game/data/TileData.h"
#include "game/world/TileNode.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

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

void ContentGenerator::generateActors(const std::vector<TileNode*>&) {}

bool ContentGenerator::generatePrefab(const std::string&, std::int32_t, std::int32_t,
                                      const std::string&) {
    return false;
}

} // namespace game
