// One template record per entry of an actor table, indexed by id, with the table's depth bands:
// the shared choice rule of the creature, chest and loot pickers.
#pragma once

#include "game/data/DepthBandManagerActorData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ActorData;
class ActorDef;
class DataRecord;

class ActorTemplates {
public:
    // Builds every record's template, visiting the table in its own order; `mode` is the
    // table's word ("creature", "actor", "lootItem").
    ActorTemplates(const ActorData* table, const std::string& mode);

    // Each record with its id and template, in the order the table was visited.
    struct Entry {
        std::int32_t id;
        const DataRecord* record;
        std::shared_ptr<ActorDef> def;
    };
    const std::vector<Entry>& entries() const { return entryList; }

    std::shared_ptr<ActorDef> byId(std::int32_t id) const;
    // The band's allowance of an id at the row (rows past every band use the last band).
    bool isAllowed(std::int32_t id, std::int32_t row) const;
    // Appends the ids of `list` allowed at the row to `out`, each once per appearance in `list`.
    void appendAllowed(const std::vector<std::int32_t>& list, std::int32_t row,
                       std::vector<std::int32_t>& out) const;
    // The chance test from the last candidate to the first, one draw each; a dropped place takes
    // the last entry.
    void dropByChance(std::vector<std::int32_t>& candidates) const;
    // The same walk with a rule of the caller's in place of the draw.
    void dropWhere(std::vector<std::int32_t>& candidates,
                   const std::function<bool(const ActorDef&)>& drop) const;
    // A uniform pick (one draw), or -1 when none remain.
    static std::int32_t pick(const std::vector<std::int32_t>& candidates);

    const DepthBandManagerActorData& bands() const { return depthBands; }

private:
    std::vector<Entry> entryList;
    // Templates by id; empty slots for ids the table skips.
    std::vector<std::shared_ptr<ActorDef>> byIdTable;
    DepthBandManagerActorData depthBands;
    // For each band's id list, whether each id is in it, by id; so the band test is one look-up.
    std::vector<std::pair<const std::vector<std::int32_t>*, std::vector<bool>>> bandMembers;
};

} // namespace game
