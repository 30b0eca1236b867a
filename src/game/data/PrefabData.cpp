// One prefab set.
#include "game/data/PrefabData.h"

#include <algorithm>
#include <cmath>

#include "game/data/ActorData.h"
#include "game/data/DataFileReader.h"
#include "game/data/DataValue.h"
#include "platform/trace/Trace.h"

namespace game {

namespace {

// Left unrounded, so that positions and bounds are scaled before truncated() cuts them to whole
// numbers.
double number(const DataFileReader& reader, const char* key) {
    return DataValue::toNumber(reader.attribute(key));
}

// "entry_placement", built in one allocation: the start-up names every placed item.
std::string placementName(const std::string& entryName, std::int32_t placement) {
    const std::string number = std::to_string(placement);
    std::string name;
    name.reserve(entryName.size() + 1 + number.size());
    name.append(entryName).append(1, '_').append(number);
    return name;
}

// Cuts toward zero: 2.9 gives 2 and -0.5 gives 0, so a bound less than one tile outside the left
// or top edge still anchors in the first cell. Infinity and NaN have no integer value to cast to,
// hence the 0.
std::int32_t truncated(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::trunc(value));
}

} // namespace

// The size fallbacks read the member bitmapScaler, already raised to at least 1, which works
// because it is declared before tileWidth and tileHeight. A scaler of 2 with width 0 gives 62. The
// table pointers must be set before read() runs, since placeItem looks entries up through them.
PrefabData::PrefabData(const std::vector<std::uint8_t>& prefabData, const ActorData& actorTable,
                       const ActorData& creatureTable, const ActorData& lootTable,
                       std::int32_t scaler, std::int32_t width, std::int32_t height)
    : actors(&actorTable), creatures(&creatureTable), loot(&lootTable),
      bitmapScaler(scaler < 1 ? 1 : scaler),
      tileWidth(width < 1 ? ART_TILE_SIZE * bitmapScaler : width),
      tileHeight(height < 1 ? ART_TILE_SIZE * bitmapScaler : height) {
    read(prefabData);
}

// The zero sizes select the fallback of the constructor above.
PrefabData::PrefabData(const std::vector<std::uint8_t>& prefabData, const ActorData& actorTable,
                       const ActorData& creatureTable, const ActorData& lootTable,
                       std::int32_t scaler)
    : PrefabData(prefabData, actorTable, creatureTable, lootTable, scaler, 0, 0) {}

// Works in three steps. The pass over the file builds grids, messages and depth bands and collects
// the filings; the loop after it checks each grid; fileBands then files the ids of the prefabs
// still accepted. Rows, depths and items belong to the latest prefab element, and grids, accepted
// and idAttributes grow together, so one index serves all three.
void PrefabData::read(const std::vector<std::uint8_t>& prefabData) {
    DataFileReader reader(prefabData, "prefab data");
    std::vector<std::int32_t> idAttributes; // the `id` each prefab element gives itself
    std::vector<DepthBandManagerBinary::Filing> filings;
    EntryFieldsCache entryFields;
    // A prefab's fault, traced once, keeps its id out of the bands; its grid keeps its place.
    auto reject = [this](size_t position, const std::string& reason) {
        // The first fault clears the mark, so later ones for the same prefab stay silent. The
        // trace gives position + 1, the id the prefab should carry.
        if (position < accepted.size() && accepted[position]) {
            accepted[position] = false;
            platform::trace(fileName + ": prefab " + std::to_string(position + 1) + " " + reason +
                            "; skipped");
        }
    };
    bool pending = false; // the current node ended a depth element and is still to be read
    // With pending set, next() is not called; otherwise the prefab, row or message that ended a
    // depth would be lost.
    while (pending || reader.next()) {
        pending = false;
        if (!reader.isElement()) {
            continue;
        }
        const std::string_view name = reader.name();
        // Settled by the first element met, before any reject() can use it in a trace line.
        if (fileName.empty()) {
            fileName = name == "prefab" ? std::string("prefab file") : std::string(name) + ".fi";
        }
        if (name == "prefab") {
            grids.emplace_back();
            accepted.push_back(true);
            const std::string* id = reader.attribute("id");
            // A prefab without an id gets 0, which equals no position + 1, so the check after the
            // pass refuses it.
            idAttributes.push_back(id ? static_cast<std::int32_t>(DataValue::toUInt(id)) : 0);
        } else if (name == "depth") {
            // Filed once the whole file is read, when the checks below know which prefabs stand.
            DepthBandManagerBinary::Filing filing;
            filing.id = idAttributes.empty() ? 0 : idAttributes.back();
            filing.position = static_cast<std::int32_t>(grids.size()) - 1;
            const std::string* restricted = reader.attribute("restricted");
            if (!restricted || *restricted != "true") {
                filing.everyDepth = true;
                filings.push_back(filing);
                continue;
            }
            const auto rows =
                DepthBandManagerBinary::readRestrictedDepth(reader, "prefab", pending);
            if (rows.complete) {
                // Equal min and max are a valid range of one row.
                if (rows.min > rows.max) {
                    // No row lies in such a range; filed as it stands, the prefab would turn up
                    // in whichever band holds its min.
                    if (!grids.empty()) {
                        reject(grids.size() - 1, "has a depth range with min " +
                                                     std::to_string(rows.min) + " above max " +
                                                     std::to_string(rows.max));
                    }
                } else {
                    // Bands are made during the pass because fileBands needs them in place. A
                    // prefab refused later still leaves its band behind, only without its id.
                    bandList_.addDepthBand(rows.min, rows.max);
                }
                filing.min = rows.min;
                filing.max = rows.max;
                filings.push_back(filing);
            } else if (!grids.empty()) {
                // Nothing is filed for this depth, and the cleared mark keeps the prefab's other
                // depths out as well.
                reject(grids.size() - 1, "has a restricted depth without both min and max");
            }
        } else if (name == "message") {
            // An empty message still holds its place: messages are found by position.
            auto text = reader.readText();
            messageList.push_back(text ? *text : std::string());
        } else if (name == "row") {
            const auto text = reader.readTextView();
            if (grids.empty()) {
                platform::trace("Prefab row before any prefab, skipped");
                continue;
            }
            PrefabGrid& grid = grids.back();
            grid.pushRow();
            // The row's text read in place, one cell per comma-separated token: the start-up
            // reads thousands of cells.
            const std::string_view codes = text.value_or(std::string_view());
            grid.cells.back().reserve(
                static_cast<std::size_t>(std::count(codes.begin(), codes.end(), ',')) + 1);
            std::size_t start = 0;
            // Runs once more than there are commas: "-,?,!4" gives "-", "?" and a location cell of
            // type "4". Empty text still gives one cell, with an empty type.
            while (true) {
                const std::size_t comma = codes.find(',', start);
                // At the last token comma is npos; the oversized length is cut to the end of the
                // text by substr.
                std::string_view token = codes.substr(start, comma - start);
                const bool location = token.find(PREFAB_LOCATION_TILE) != std::string_view::npos;
                if (location) {
                    token.remove_prefix(1);
                }
                grid.cells.back().emplace_back(std::string(token), location);
                if (comma == std::string_view::npos) {
                    break;
                }
                start = comma + 1;
            }
        } else if (name == "actor" || name == "creature" || name == "loot") {
            placeItem(reader, name, entryFields);
        }
    }
    // Grids are found by position and bands by id: a prefab must name its own position, and a
    // grid the generator builds needs one row at least and rows of one width.
    for (size_t i = 0; i < grids.size(); ++i) {
        const auto& cells = grids[i].cells;
        // The third prefab must have id 3: a 4 there would put id 4 in the bands while its grid is
        // found under 3.
        if (idAttributes[i] != static_cast<std::int32_t>(i + 1)) {
            reject(i, "has id " + std::to_string(idAttributes[i]) + ", not its position");
        } else if (cells.empty() || cells.front().empty()) {
            reject(i, "has no row");
        } else {
            // Each row is measured against the first, and the first mismatch settles it.
            for (size_t r = 1; r < cells.size(); ++r) {
                if (cells[r].size() != cells.front().size()) {
                    reject(i, "has row " + std::to_string(r + 1) + " of " +
                                  std::to_string(cells[r].size()) + " cells, not " +
                                  std::to_string(cells.front().size()));
                    break;
                }
            }
        }
    }
    // Left until last because accepted is final only once every grid has been checked.
    bandList_.fileBands(filings, &accepted);
}

// The range test comes first, so an id of 0 or past the last prefab gives false without touching
// the list.
bool PrefabData::isAccepted(std::int32_t prefabId) const {
    return prefabId >= 1 && prefabId <= static_cast<std::int32_t>(accepted.size()) &&
           accepted[prefabId - 1];
}

// Turns one item element into a single ActorDef and shares it among the cells its bounds cover.
// Only rows already read can receive it, so a prefab's rows must precede its items. An item with
// no entry in its table, or anchored outside the grid, is traced and skipped.
void PrefabData::placeItem(DataFileReader& reader, std::string_view element,
                           EntryFieldsCache& entryFields) {
    if (grids.empty() || grids.back().cells.empty()) {
        platform::trace("Prefab item before its prefab's rows, skipped");
        return;
    }
    PrefabGrid& grid = grids.back();
    const ActorData* table = element == "actor" ? actors : element == "creature" ? creatures : loot;
    const std::string* entryName = reader.attribute("name");
    const DataRecord* entry = entryName ? table->getParamsByName(*entryName) : nullptr;
    if (!entry) {
        platform::trace("Prefab item not in its table, skipped:", entryName ? *entryName : "");
        return;
    }
    const double boundL = number(reader, "boundL");
    const double boundT = number(reader, "boundT");
    const double boundR = number(reader, "boundR");
    const double boundB = number(reader, "boundB");
    // Bounds are in art pixels, so they are scaled before being divided by the tile size. With
    // scaler 2 and tiles 62 wide, a boundL of 40 gives 80 / 62, column 1.
    const std::int32_t c0 = truncated(boundL * bitmapScaler / tileWidth);
    const std::int32_t r0 = truncated(boundT * bitmapScaler / tileHeight);
    // The row is tested before the column because the column's limit is read from grid.cells[r0].
    if (r0 < 0 || c0 < 0 || r0 >= static_cast<std::int32_t>(grid.cells.size()) ||
        c0 >= static_cast<std::int32_t>(grid.cells[r0].size())) {
        platform::trace("Prefab item outside its grid, skipped:", *entryName);
        return;
    }

    // An entry stands in many placements: its fields are looked up once.
    auto known = entryFields.find(entry);
    if (known == entryFields.end()) {
        known = entryFields
                    .emplace(entry, EntryFields{entry->text("asset"), entry->text("behaviour"),
                                                entry->text("type"), entry->integer("toughness")})
                    .first;
    }
    // The reference points into the cache, where later insertions do not move existing elements.
    const EntryFields& fields = known->second;
    // Placements share the entry's own property map; an entry without one gets a new empty map for
    // each placement, so the definition's map is not null.
    auto properties = entry->properties ? entry->properties : std::make_shared<TextMap>();
    const std::string mode = element == "loot" ? std::string("lootItem") : std::string(element);
    const std::string* layer = reader.attribute("layer");
    const std::string* flipH = reader.attribute("flipHoriz");
    const std::string* flipV = reader.attribute("flipVert");
    auto def = std::make_shared<const ActorDef>(
        truncated(number(reader, "x") * bitmapScaler),
        truncated(number(reader, "y") * bitmapScaler), number(reader, "rotation"),
        placementName(*entryName, DataValue::toInt(reader.attribute("id"))), mode, fields.asset,
        fields.behaviour, fields.type, fields.toughness, properties, layer ? *layer : std::string(),
        DataValue::toInt(reader.attribute("zOrder")), flipH && *flipH == "true",
        flipV && *flipV == "true", 1.0);

    for (std::int32_t r = r0; r < static_cast<std::int32_t>(grid.cells.size()); ++r) {
        // The anchor row is always covered, even if boundB lies above it. A later row is left out
        // only when its top edge is past the bound: with scaler 2 and tiles 62 high, a boundB of
        // 31 reaches 62, so row 1 is still included.
        if (r > r0 && r * tileHeight > boundB * bitmapScaler) {
            break;
        }
        auto& row = grid.cells[r];
        // Limited by this row's own width, since rows of unequal width are refused only after the
        // pass.
        for (std::int32_t c = c0; c < static_cast<std::int32_t>(row.size()); ++c) {
            if (c > c0 && c * tileWidth > boundR * bitmapScaler) {
                break;
            }
            row[c].addActor(def);
        }
    }
}

// Messages count by their own order in the file, so the third message element answers for prefab
// 3.
std::string PrefabData::getMessageId(std::int32_t prefabId) const {
    if (prefabId < 1 || prefabId > static_cast<std::int32_t>(messageList.size())) {
        return std::string();
    }
    return messageList[prefabId - 1];
}

} // namespace game
