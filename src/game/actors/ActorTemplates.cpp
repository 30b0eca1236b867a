// The templates of an actor table and the choice rule over them.
#include "game/actors/ActorTemplates.h"

#include "game/actors/ActorDef.h"
#include "game/data/ActorData.h"
#include "platform/random/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace game {

namespace {

// "genChance" read as a number; a missing or unreadable text is not-a-number, which no chance
// test ever drops.
double chanceOf(const DataRecord& record) {
    const std::string* text = record.find("genChance");
    if (text == nullptr) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    char* end = nullptr;
    const double value = std::strtod(text->c_str(), &end);
    // strtod leaves `end` at the start when it reads no number, so "abc" counts as no chance,
    // while "0.5x" still reads as 0.5.
    if (end == text->c_str()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return value;
}

} // namespace

ActorTemplates::ActorTemplates(const ActorData* table, const std::string& mode)
    : depthBands(table) {
    // Without a table the lists stay empty, so byId() gives null and isAllowed() gives false for
    // whatever id is asked.
    if (table == nullptr) {
        return;
    }
    for (const auto& [name, record] : table->lookUp) {
        const std::int32_t id = record->integer("id");
        auto def = std::make_shared<ActorDef>(0, 0, 0.0, name, mode, record->text("asset"),
                                              record->text("behaviour"), record->text("type"),
                                              record->integer("toughness"), record->properties,
                                              std::string(), 0, false, false, chanceOf(*record));
        entryList.push_back({id, record.get(), def});
        // A record with a negative id is listed in entries() but gets no slot, so byId() cannot
        // find it.
        if (id >= 0) {
            if (static_cast<size_t>(id) >= byIdTable.size()) {
                // Grows to the highest id met so far: ids 0 and 5 leave slots 1 to 4 null. If two
                // records share an id, the later one takes the slot.
                byIdTable.resize(static_cast<size_t>(id) + 1);
            }
            byIdTable[static_cast<size_t>(id)] = def;
        }
    }
    for (const auto& band : depthBands.bands()) {
        // Sized by the finished id table, so the bands must come after the templates; band ids
        // beyond it are left out and isAllowed() refuses them.
        std::vector<bool> members(byIdTable.size(), false);
        for (std::int32_t id : band->idList) {
            if (id >= 0 && static_cast<size_t>(id) < members.size()) {
                members[static_cast<size_t>(id)] = true;
            }
        }
        // The address of the band's own list is the key isAllowed() compares, so that list must
        // not move while this object lives.
        bandMembers.emplace_back(&band->idList, std::move(members));
    }
}

std::shared_ptr<ActorDef> ActorTemplates::byId(std::int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= byIdTable.size()) {
        return nullptr;
    }
    return byIdTable[static_cast<size_t>(id)];
}

bool ActorTemplates::isAllowed(std::int32_t id, std::int32_t row) const {
    if (bandMembers.empty() || id < 0) {
        return false;
    }
    const std::vector<std::int32_t>* ids = &depthBands.getIdsForDepth(row);
    for (const auto& [list, members] : bandMembers) {
        if (list == ids) {
            return static_cast<size_t>(id) < members.size() && members[static_cast<size_t>(id)];
        }
    }
    // Reached only when the list for the row is none of the bands' own; a plain search then
    // answers.
    return std::find(ids->begin(), ids->end(), id) != ids->end();
}

void ActorTemplates::appendAllowed(const std::vector<std::int32_t>& list, std::int32_t row,
                                   std::vector<std::int32_t>& out) const {
    for (std::int32_t id : list) {
        if (isAllowed(id, row)) {
            out.push_back(id);
        }
    }
}

void ActorTemplates::dropByChance(std::vector<std::int32_t>& candidates) const {
    // Going backwards keeps the swap sound: the entry moved into place i comes from a later place
    // already tested, so none is skipped or tested twice. The order of the survivors can change.
    for (size_t i = candidates.size(); i-- > 0;) {
        const std::shared_ptr<ActorDef> def = byId(candidates[i]);
        // Drawn before the chance is looked at, so a candidate that cannot be dropped still uses
        // up a random number. With a chance of 0.25, a draw of 0.6 drops it and 0.1 keeps it.
        const double r = platform::random().uniform();
        const double g = def ? def->genChance : std::numeric_limits<double>::quiet_NaN();
        // Not-a-number fails both comparisons, so a template without a chance always stays.
        if (g < 1 && g < r) {
            candidates[i] = candidates.back();
            candidates.pop_back();
        }
    }
}

void ActorTemplates::dropWhere(std::vector<std::int32_t>& candidates,
                               const std::function<bool(const ActorDef&)>& drop) const {
    for (size_t i = candidates.size(); i-- > 0;) {
        const std::shared_ptr<ActorDef> def = byId(candidates[i]);
        // An id without a template is dropped here, whereas dropByChance() keeps it.
        if (!def || drop(*def)) {
            candidates[i] = candidates.back();
            candidates.pop_back();
        }
    }
}

std::int32_t ActorTemplates::pick(const std::vector<std::int32_t>& candidates) {
    if (candidates.empty()) {
        return -1;
    }
    // With 4 candidates a draw of 0.6 gives 2.4, so index 2. The clamp below keeps the index at 3
    // should the product ever reach 4.
    const auto index =
        static_cast<size_t>(platform::random().uniform() * static_cast<double>(candidates.size()));
    return candidates[std::min(index, candidates.size() - 1)];
}

} // namespace game
