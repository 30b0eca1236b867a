// The rows of the data files, in the start-up's order, and the loading that follows them.
#include "game/data/ContentTables.h"

#include "game/data/AchievementsData.h"
#include "game/data/ActorData.h"
#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "game/data/DataFileWatch.h"
#include "game/data/GenParamsData.h"
#include "game/data/MissionsData.h"
#include "game/data/PrefabData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/RanksData.h"
#include "game/data/ResultsMessagesData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/TileData.h"
#include "game/data/UpgradesData.h"
#include "platform/trace/Trace.h"

#include <algorithm>

namespace game {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A table made from its bytes alone.
template <class T> ContentTables::Row plain(const std::string& file, bool atStartUp = true) {
    return {file, ContentTables::tagOf<T>(), atStartUp,
            [](const Bytes& bytes, const ContentTables&) { return std::make_shared<T>(bytes); }};
}

// The actor tables name their file in their trace lines.
ContentTables::Row actors(const std::string& file) {
    return {file, ContentTables::tagOf<ActorData>(), true,
            [file](const Bytes& bytes, const ContentTables&) {
                return std::make_shared<ActorData>(bytes, file);
            }};
}

// The prefabs resolve their names through the actor, creature and loot tables (not the coral)
// and place them in screen pixels, hence after the metrics and those three.
ContentTables::Row prefabs(const std::string& file) {
    return {file, ContentTables::tagOf<PrefabData>(), true,
            [](const Bytes& bytes, const ContentTables& earlier) -> std::shared_ptr<void> {
                const auto* actorTable = earlier.get<ActorData>(ContentTables::ACTORS);
                const auto* creatureTable = earlier.get<ActorData>(ContentTables::CREATURES);
                const auto* lootTable = earlier.get<ActorData>(ContentTables::LOOT);
                if (actorTable == nullptr || creatureTable == nullptr || lootTable == nullptr) {
                    return nullptr;
                }
                return std::make_shared<PrefabData>(bytes, *actorTable, *creatureTable, *lootTable,
                                                    earlier.bitmapScaler());
            }};
}

} // namespace

const std::vector<ContentTables::Row>& ContentTables::rows() {
    // The inventory reads the suits, ships, collections and ranks when it loads, so every
    // start-up table is there before the profile services are made.
    static const std::vector<Row> list = {
        actors(ACTORS),
        actors(CREATURES),
        actors(LOOT),
        actors(CORAL),
        prefabs(TEMPLATES),
        prefabs(LOCATIONS),
        plain<TileData>(TILE_TYPES),
        plain<GenParamsData>(GEN_PARAMS),
        plain<UpgradesData>(UPGRADES),
        plain<SuppliesData>(SUPPLIES),
        plain<CollectionsData>(COLLECTIONS),
        plain<AchievementsData>(ACHIEVEMENTS),
        plain<SuitsData>(SUITS),
        plain<ShipsData>(SHIPS),
        plain<RanksData>(RANKS),
        plain<RadioMessagesData>(RADIOMESSAGES),
        plain<MissionsData>(MISSIONS),
        plain<ResultsMessagesData>(RESULTSMESSAGES),
        // Rebuilt each time the collection screen opens.
        plain<BuyersData>(BUYERS_NAMES, false),
    };
    return list;
}

const std::vector<std::string>& ContentTables::files() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Row& row : rows()) {
            out.push_back(row.file);
        }
        return out;
    }();
    return names;
}

std::vector<std::string> ContentTables::startUpFiles() {
    std::vector<std::string> out;
    for (const Row& row : rows()) {
        if (row.atStartUp) {
            out.push_back(row.file);
        }
    }
    return out;
}

ContentTables::ContentTables() = default;

ContentTables::~ContentTables() {
    dispose();
}

bool ContentTables::load(const Reader& read, std::int32_t bitmapScaler, bool withLaterTables) {
    scaler = bitmapScaler;
    Bytes bytes;
    for (const Row& row : rows()) {
        if (!row.atStartUp && !withLaterTables) {
            continue;
        }
        if (!read(row.file, bytes)) {
            platform::trace("FATAL: data file missing or unreadable: " + row.file);
            return false;
        }
        if (!buildWhole(row, bytes)) {
            platform::trace("FATAL: data file damaged: " + row.file);
            return false;
        }
    }
    return true;
}

bool ContentTables::buildWhole(const Row& row, const std::vector<std::uint8_t>& bytes) {
    // A file that does not read whole stops the load like a missing one: a partial table would
    // let the profile services replace what the player saved (missions drawn again).
    DataFileWatch watch;
    std::shared_ptr<void> table = row.build(bytes, *this);
    if (watch.anyDamaged()) {
        return false;
    }
    for (Loaded& entry : loaded) {
        if (entry.row == &row) {
            entry.table = std::move(table);
            return true;
        }
    }
    loaded.push_back({&row, std::move(table)});
    return true;
}

bool ContentTables::reload(const std::string& file, const Reader& read) {
    const auto& all = rows();
    const auto row = std::find_if(all.begin(), all.end(),
                                  [&](const Row& candidate) { return candidate.file == file; });
    if (row == all.end()) {
        return false;
    }
    Bytes bytes;
    if (!read(file, bytes)) {
        platform::trace("Data file not read again, the table read before stays: " + file);
        return false;
    }
    if (!buildWhole(*row, bytes)) {
        platform::trace("Data file damaged, the table read before stays: " + file);
        return false;
    }
    return true;
}

void ContentTables::dispose() {
    // The prefabs point into the actor tables, so the later rows go first.
    while (!loaded.empty()) {
        loaded.pop_back();
    }
}

void* ContentTables::find(const std::string& file, TypeTag type) const {
    for (const Loaded& entry : loaded) {
        if (entry.row->file == file) {
            return entry.row->type == type ? entry.table.get() : nullptr;
        }
    }
    return nullptr;
}

} // namespace game
