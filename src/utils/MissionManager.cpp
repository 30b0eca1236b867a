// The mission service: the draw with its queues and rebuild, progress by goal type, and the
// slot save strings.
#include "utils/MissionManager.h"

#include "game/data/MissionsData.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/MissionEvent.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"

#include <algorithm>

namespace utils {

namespace {

// Keeps the mission slots filled from the missions table and moves their goals as statistics are
// reported. At start the list of started missions is read first, the queues by difficulty are
// built from what it leaves over, and then each slot is restored or refilled; the queues depend on
// that order. A draw removes a random id from a queue, spawnMission builds the mission and marks
// it started, and the slot is saved. Reports change progress and announce completions, but a
// finished mission stays in its slot until newMissionForSlot is called or the next init replaces
// it.
std::int32_t textToInt(const std::string& text) {
    return SavedValue::toInt(text).value_or(0);
}

// queue() returns a reference, so an unknown difficulty needs an empty list that outlives the
// call.
const std::vector<std::int32_t> NO_QUEUE;

} // namespace

const std::array<std::string, 36>& MissionManager::statisticNames() {
    // The size must follow the list: a name too many does not compile, but one too few leaves an
    // empty string at the end without any error.
    static const std::array<std::string, 36> names = {
        "depth",
        "locationsFound",
        "creaturesDefeated",
        "totalCreaturesDefeated",
        "defeatedByCreatures",
        "lootValue",
        "duration",
        "blocksMined",
        "normalChestsOpened",
        "lockedChestsOpened",
        "lockedChestsBashed",
        "pearlsCollected",
        "goldPearlsCollected",
        "oreCollected",
        "lootItemsCollected",
        "airUsed",
        "attackBuffsUsed",
        "defenceBuffsUsed",
        "airBoostersUsed",
        "superBoostsUsed",
        "turboBoostsUsed",
        "playerNormalHits",
        "playerCriticalHits",
        "playerMisses",
        "creatureNormalHits",
        "creatureCriticalHits",
        "creatureMisses",
        "minesDetonated",
        "mineChain",
        "refineryCoresDestroyed",
        "lanternsActivated",
        "maxLanternCombo",
        "lanternKills",
        "probesCollected",
        "pufferKills",
        "crystalsCollected",
    };
    return names;
}

MissionManager::MissionManager(SaveProxy& saveState, const game::MissionsData* table,
                               platform::RandomStream* random)
    : saveState(saveState), table(table), random(random ? random : &platform::random().gameplay()) {
    init();
}

void MissionManager::init() {
    for (auto& slot : currentMissions) {
        slot.reset();
    }
    started.clear();
    std::optional<std::string> startedText = saveState.getValue(KEY_MISSIONS_STARTED);
    if (startedText && !startedText->empty()) {
        // One of each id, and only ids of the table: a list written before ids were kept
        // unique may repeat them, and a hostile one could be long. What is left is bounded by
        // the table.
        std::int32_t last = highestId();
        // One element more than the highest id, so that an id is its own index; element 0 goes
        // unused.
        std::vector<bool> seen(static_cast<std::size_t>(last) + 1, false);
        for (const std::string& item : SavedValue::split(*startedText)) {
            std::int32_t id = textToInt(item);
            // The range test has to come first, since it guards both the index and the table
            // pointer. Text that is no number reads as 0 and falls out here: "3,x,3,5" leaves 3
            // and 5 if the table has both.
            if (id >= 1 && id <= last && !seen[id] && table->getParamsById(id)) {
                seen[id] = true;
                started.push_back(id);
            }
        }
    }
    // Needs the finished started list, because a queue takes in only missions that are not on it.
    loadMissionQueues();
    for (int index = 0; index < SLOT_COUNT; ++index) {
        bool needsNew = true;
        std::optional<std::string> saved = saveState.getValue(slotKey(index + 1));
        if (saved && !saved->empty()) {
            std::vector<std::string> fields = SavedValue::split(*saved);
            std::int32_t id = textToInt(fields.front());
            if (auto desc = spawnMission(id)) {
                // Extra progress fields beyond the mission's goals are ignored.
                int goals = std::min<int>(desc->goalCount(), static_cast<int>(fields.size()) - 1);
                for (int g = 1; g <= goals; ++g) {
                    desc->setGoalProgress(g, textToInt(fields[g]));
                }
                // A mission saved as complete is not resumed but replaced below.
                needsNew = desc->isComplete();
                currentMissions[index] = std::move(desc);
            } else {
                platform::trace("Saved mission not in the missions table:", slotKey(index + 1),
                                *saved);
            }
        }
        if (!needsNew) {
            continue;
        }
        // A complete mission stays in its slot while its replacement is drawn, so that a
        // rebuild of the queues leaves it out.
        std::optional<std::int32_t> id =
            getNextMissionId(index < 2 ? DIFFICULTY_EASY : DIFFICULTY_HARD, index);
        currentMissions[index].reset();
        if (!id) {
            platform::trace("No mission to draw for slot", index + 1);
            continue;
        }
        startIntoSlot(index, *id);
    }
}

const MissionDesc* MissionManager::mission(int slotId) const {
    if (slotId < 1 || slotId > SLOT_COUNT) {
        return nullptr;
    }
    // Null for an empty slot as well as for a wrong id, which is why the getters below answer both
    // with an empty text or 0.
    return currentMissions[slotId - 1].get();
}

std::string MissionManager::getMissionName(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m ? m->name() : std::string();
}

std::string MissionManager::getMissionDescription(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m ? m->description() : std::string();
}

std::string MissionManager::getMissionIcon(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m ? m->iconName() : std::string();
}

std::string MissionManager::getMissionDifficulty(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m ? m->difficulty() : std::string();
}

std::int32_t MissionManager::getMissionXPReward(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m ? m->reward() : 0;
}

double MissionManager::getMissionCompletePercent(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m ? m->percentComplete() : 0.0;
}

bool MissionManager::missionHasDiveGoal(int slotId) const {
    const MissionDesc* m = mission(slotId);
    return m && m->hasDiveGoal();
}

void MissionManager::reportDiveStart() {
    for (auto& slot : currentMissions) {
        if (!slot) {
            continue;
        }
        for (MissionGoal& goal : slot->goals) {
            // Only goals that must be met within one dive start over; accumulated and overall
            // goals keep their progress from dive to dive.
            if (goal.type == MissionGoal::GOAL_TYPE_DIVE) {
                goal.progress = 0;
            }
        }
    }
}

void MissionManager::reportStat(const std::string& statName,
                                const std::optional<std::string>& statParam, std::int32_t increment,
                                std::int32_t overallValue) {
    MissionEvent::MissionIds result{};
    bool anyCompleted = false;
    for (int index = 0; index < SLOT_COUNT; ++index) {
        MissionDesc* desc = currentMissions[index].get();
        // A complete mission is passed over, so one that waits in its slot is not announced again
        // by later reports.
        if (!desc || desc->isComplete()) {
            continue;
        }
        for (MissionGoal& goal : desc->goals) {
            if (!goal.matches(statName, statParam)) {
                continue;
            }
            bool progressed = true;
            if (goal.type == MissionGoal::GOAL_TYPE_ACCUMULATED ||
                goal.type == MissionGoal::GOAL_TYPE_DIVE) {
                // The increment is added for these two types, while an overall goal takes the
                // reported total as it is. With progress 5, increment 2 and total 40, the first
                // become 7 and the other 40.
                goal.progress = SavedValue::add(goal.progress, increment);
            } else if (goal.type == MissionGoal::GOAL_TYPE_OVERALL) {
                goal.progress = overallValue;
            } else {
                // A goal of an unknown type keeps its progress and cannot complete the mission by
                // this report.
                progressed = false;
            }
            saveSlot(index);
            // One report may move several goals of the same mission, so the mission is tested
            // after each. If it is complete at two of them, the same id is just set again.
            if (progressed && goal.isMet() && desc->isComplete()) {
                result[index] = desc->id();
                anyCompleted = true;
            }
        }
    }
    // Sent after the loop for two reasons: missions finished by the same report share one event,
    // and a listener that replaces a mission cannot free the one the loop still points to.
    if (anyCompleted) {
        MissionEvent event(MissionEvent::COMPLETE, result);
        dispatchEvent(event);
    }
}

std::int32_t MissionManager::newMissionForSlot(int slotId) {
    if (slotId < 1 || slotId > SLOT_COUNT) {
        return -1;
    }
    int index = slotId - 1;
    // Copied before the reset below, because the difficulty belongs to the mission about to be
    // destroyed. The replacement is asked for at the same level.
    std::string difficulty = currentMissions[index]
                                 ? currentMissions[index]->difficulty()
                                 : (index < 2 ? DIFFICULTY_EASY : DIFFICULTY_HARD);
    // Emptied before the draw, unlike in init: if the queues have to be rebuilt, the mission just
    // replaced may be drawn again.
    currentMissions[index].reset();
    std::optional<std::int32_t> id = getNextMissionId(difficulty, index);
    if (!id) {
        platform::trace("No mission to draw for slot", slotId);
        return -1;
    }
    // Wraps round to the two other slots: index 2 gives 0 and 1.
    const MissionDesc* other1 = currentMissions[(index + 1) % SLOT_COUNT].get();
    const MissionDesc* other2 = currentMissions[(index + 2) % SLOT_COUNT].get();
    std::string drawn = difficultyOf(*id);
    // Two hard missions in the other slots and a hard draw lead to a request for a pro one. Three
    // pro missions are accepted, as no harder level exists. The second draw is taken whatever its
    // difficulty turns out to be.
    if (other1 && other2 && drawn == other1->difficulty() && drawn == other2->difficulty() &&
        drawn != DIFFICULTY_PRO) {
        // Three of a kind: ask for the next harder one. The first draw has left its queue
        // without being started, so it comes back only with a rebuild.
        std::optional<std::int32_t> second =
            getNextMissionId(drawn == DIFFICULTY_EASY ? DIFFICULTY_HARD : DIFFICULTY_PRO, index);
        if (second) {
            id = second;
        }
    }
    startIntoSlot(index, *id);
    return *id;
}

const std::vector<std::int32_t>& MissionManager::queue(const std::string& difficulty) const {
    if (difficulty == DIFFICULTY_EASY) {
        return easyQueue;
    }
    if (difficulty == DIFFICULTY_HARD) {
        return hardQueue;
    }
    if (difficulty == DIFFICULTY_PRO) {
        return proQueue;
    }
    return NO_QUEUE;
}

void MissionManager::dispose() {
    removeAllEventListeners();
}

void MissionManager::loadMissionQueues() {
    easyQueue.clear();
    hardQueue.clear();
    proQueue.clear();
    std::int32_t last = highestId();
    for (std::int32_t id = 1; id <= last; ++id) {
        if (!table->getParamsById(id) || !isMissionAvailable(id)) {
            continue;
        }
        // A mission whose difficulty is none of the three enters no queue and so is not drawn;
        // drawAllowingSlotted leaves it out as well.
        if (std::vector<std::int32_t>* q = queueFor(difficultyOf(id))) {
            q->push_back(id);
        }
    }
}

std::unique_ptr<MissionDesc> MissionManager::spawnMission(std::int32_t id) {
    const game::MissionRecord* record = table ? table->getParamsById(id) : nullptr;
    // Returns before the id is marked as started, so an unknown id never enters the list.
    if (!record) {
        return nullptr;
    }
    auto desc = std::make_unique<MissionDesc>(id, record->text("name"), record->text("description"),
                                              record->text("icon"), record->integer("xpReward"),
                                              record->text("difficulty"));
    for (std::int32_t g = 1; g <= record->goalCount; ++g) {
        const game::TextMap* goal = record->goal(g);
        // A gap in the record moves later goals up: if only goals 1 and 3 exist, they become 1 and
        // 2, and saved progress follows that numbering.
        if (!goal) {
            continue;
        }
        auto field = [goal](const char* name) -> std::optional<std::string> {
            auto it = goal->find(name);
            // A missing field stays distinct from an empty one. For targetValue either ends as 0,
            // and such a goal is met from the start.
            return it == goal->end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        desc->addGoal(field("statName").value_or(""), field("statParam"),
                      textToInt(field("targetValue").value_or("")), field("type").value_or(""));
    }
    // Each id once: saved missions are started again at every load, and a list that took them
    // again each time would only grow.
    if (std::find(started.begin(), started.end(), id) == started.end()) {
        started.push_back(id);
    }
    // Written even when the id was already listed, which also replaces a saved list holding the
    // repeats and unknown ids that init left out.
    saveStarted();
    return desc;
}

std::optional<std::int32_t> MissionManager::getNextMissionId(const std::string& preferredDifficulty,
                                                             int fillingSlot) {
    if (auto id = drawFromQueues(preferredDifficulty)) {
        return id;
    }
    // Every queue has run dry: start again from the missions not in a slot.
    started.clear();
    // Missions in slots stay marked as started, so the rebuilt queues cannot offer them a second
    // time. The shortened list reaches the save when the drawn mission is spawned.
    for (const auto& slot : currentMissions) {
        if (slot) {
            started.push_back(slot->id());
        }
    }
    loadMissionQueues();
    // After a rebuild the search starts from easy, whatever difficulty was asked for.
    if (auto id = drawFromQueues(DIFFICULTY_EASY)) {
        return id;
    }
    // Even the rebuilt queues are empty: the table holds no more missions than the slots in
    // use. A mission already in another slot is better than a draw that never ends.
    return drawAllowingSlotted(fillingSlot);
}

std::optional<std::int32_t> MissionManager::drawFromQueues(const std::string& preferredDifficulty) {
    // The wanted queue comes first and the others stand in when it is empty: hard, then easy, then
    // pro. An unknown difficulty is treated as easy.
    std::array<std::vector<std::int32_t>*, 3> order;
    if (preferredDifficulty == DIFFICULTY_HARD) {
        order = {&hardQueue, &easyQueue, &proQueue};
    } else if (preferredDifficulty == DIFFICULTY_PRO) {
        order = {&proQueue, &easyQueue, &hardQueue};
    } else {
        order = {&easyQueue, &hardQueue, &proQueue};
    }
    for (std::vector<std::int32_t>* q : order) {
        if (!q->empty()) {
            return take(*q);
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> MissionManager::drawAllowingSlotted(int fillingSlot) {
    std::vector<std::int32_t> others;
    std::vector<std::int32_t> any;
    std::int32_t last = highestId();
    for (std::int32_t id = 1; id <= last; ++id) {
        if (!table->getParamsById(id) || !queueFor(difficultyOf(id))) {
            continue;
        }
        any.push_back(id);
        bool inOtherSlot = false;
        for (int index = 0; index < SLOT_COUNT; ++index) {
            // The slot being filled is not counted, so the mission it still holds may be drawn
            // again.
            if (index != fillingSlot && currentMissions[index] &&
                currentMissions[index]->id() == id) {
                inOtherSlot = true;
            }
        }
        if (!inOtherSlot) {
            others.push_back(id);
        }
    }
    // Missions outside the other slots are preferred; a duplicate is accepted only when there are
    // none. With two missions in the table, both in slots, the third slot repeats one of them.
    // Both lists are local, so the member queues are not changed.
    if (!others.empty()) {
        return take(others);
    }
    if (!any.empty()) {
        return take(any);
    }
    return std::nullopt;
}

bool MissionManager::isMissionAvailable(std::int32_t id) const {
    return std::find(started.begin(), started.end(), id) == started.end();
}

std::vector<std::int32_t>* MissionManager::queueFor(const std::string& difficulty) {
    if (difficulty == DIFFICULTY_EASY) {
        return &easyQueue;
    }
    if (difficulty == DIFFICULTY_HARD) {
        return &hardQueue;
    }
    if (difficulty == DIFFICULTY_PRO) {
        return &proQueue;
    }
    return nullptr;
}

std::int32_t MissionManager::take(std::vector<std::int32_t>& from) {
    // The list must not be empty, or size() - 1 below would wrap round; each caller checks first.
    // The fraction is cut off: a draw of 0.5 from five entries gives 2.5 and so position 2.
    auto position = static_cast<std::size_t>(random->uniform() * static_cast<double>(from.size()));
    // A scripted or rounded draw of 1.0 still lands inside the list.
    position = std::min(position, from.size() - 1);
    std::int32_t id = from[position];
    // Taking the id out keeps it from being drawn again before a rebuild; the rest keep their
    // order.
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(position));
    return id;
}

std::string MissionManager::difficultyOf(std::int32_t id) const {
    const game::MissionRecord* record = table ? table->getParamsById(id) : nullptr;
    // An unknown id gives an empty text, for which queueFor has no queue.
    return record ? record->text("difficulty") : std::string();
}

std::int32_t MissionManager::highestId() const {
    // Ids may have gaps, so the walk goes to the highest id stored rather than the record count.
    return table ? static_cast<std::int32_t>(table->lookUp.size()) - 1 : 0;
}

void MissionManager::startIntoSlot(int index, std::int32_t id) {
    currentMissions[index] = spawnMission(id);
    // Saved at once, so that the slot's old text does not bring back the previous mission at the
    // next load.
    saveSlot(index);
}

void MissionManager::saveSlot(int index) {
    // An empty slot writes nothing, and its earlier saved text stays as it was.
    if (currentMissions[index]) {
        saveState.setValue(slotKey(index + 1), currentMissions[index]->saveString(), false);
    }
}

void MissionManager::saveStarted() {
    std::vector<std::string> items;
    items.reserve(started.size());
    for (std::int32_t id : started) {
        items.push_back(std::to_string(id));
    }
    saveState.setValue(KEY_MISSIONS_STARTED, SavedValue::join(items), false);
}

} // namespace utils
