// The achievement service: progress kept as one comma-joined list of percentages, completion
// counted once, unlocks sent only while signed in.
#include "utils/AchievementManager.h"

#include "game/data/AchievementsData.h"
#include "platform/gameservice/GameService.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementEvent.h"
#include "utils/InventoryManager.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"

#include <cmath>

namespace utils {

// Loads a saved list of percentages, keeps it in memory and writes the whole list back each time
// an entry is set. init() rebuilds progress and points from the save; setAchievementProgress()
// then takes an entry through storing, saving, adding points, dispatching and unlocking. Entry i
// belongs to id i + 1 throughout. The stored 100 is what makes completion happen once, since later
// calls for that entry stop early.
AchievementManager::AchievementManager(SaveProxy& saveState, const game::AchievementsData* table)
    : saveState(saveState), table(table) {
    init();
}

void AchievementManager::init() {
    progress.clear();
    std::optional<std::string> text = saveState.getValue(KEY_PROGRESS);
    if (text && !text->empty()) {
        for (const std::string& item : SavedValue::split(*text)) {
            // A damaged entry counts as no progress rather than poisoning comparisons.
            progress.push_back(SavedValue::parseNumber(item).value_or(0.0));
        }
    }
    // A negative highestId is raised to 0 before the cast, which would otherwise turn it into a
    // huge size.
    std::size_t highest = table ? static_cast<std::size_t>(std::max(table->highestId, 0)) : 0;
    // The list only grows here: a save of 30 entries with a highest id of 33 gains three zeros,
    // while a save longer than that keeps its extra entries.
    if (progress.size() < highest) {
        progress.resize(highest, 0.0);
    }
    points = 0;
    for (std::size_t i = 0; i < progress.size(); ++i) {
        // Points are not saved, so they are summed again from the complete entries; no event is
        // sent for these.
        if (progress[i] < 100 || !table) {
            continue;
        }
        if (const game::DataRecord* record = table->getParamsById(static_cast<int>(i) + 1)) {
            points = SavedValue::add(points, record->integer("appleGameCenterPoints"));
        }
    }
}

void AchievementManager::setAchievementProgress(int id, double progressPercent) {
    if (id < 1 || static_cast<std::size_t>(id) > progress.size()) {
        return;
    }
    double& entry = progress[id - 1];
    // A percentage that is no number would be saved as text no reader takes back.
    if (entry >= 100 || std::isnan(progressPercent)) {
        return;
    }
    // Storing and saving come before the event, so a listener that reads this id, or sets it
    // again, meets a finished achievement.
    entry = std::min(progressPercent, 100.0);
    save();
    if (progressPercent < 100) {
        return;
    }
    const game::DataRecord* record = table ? table->getParamsById(id) : nullptr;
    if (record) {
        points = SavedValue::add(points, record->integer("appleGameCenterPoints"));
    }
    AchievementEvent event(AchievementEvent::COMPLETE, id);
    dispatchEvent(event);
    // Nothing is queued while signed out; the stored 100 lets forceGCSync() send the unlock later.
    if (gameService.signedIn()) {
        unlock(id);
    }
}

double AchievementManager::getAchievementProgress(int id) {
    if (id < 1 || static_cast<std::size_t>(id) > progress.size()) {
        return -1;
    }
    return progress[id - 1];
}

int AchievementManager::getIdByName(const std::string& findName) {
    const game::DataRecord* record = table ? table->getParamsByLinkName(findName) : nullptr;
    if (!record) {
        platform::trace("Achievement id not found for name:", findName);
        return -1;
    }
    return record->integer("id");
}

std::optional<std::string> AchievementManager::getGoogleRefById(int id) const {
    const game::DataRecord* record = table ? table->getParamsById(id) : nullptr;
    if (!record) {
        platform::trace("Achievement Google ref not found for id:", id);
        return std::nullopt;
    }
    return record->text("googleId");
}

bool AchievementManager::forceGCSync() {
    // Without an inventory the rank is 1 and the loop does nothing; rank 4 completes ids 1, 2 and
    // 3.
    std::int32_t rank = inventory ? inventory->rank() : 1;
    for (std::int32_t r = 2; r <= rank; ++r) {
        setAchievementProgress(r - 1, 100);
    }
    if (!gameService.signedIn()) {
        return false;
    }
    // setAchievementProgress() returns early for entries already at 100, so their unlocks need
    // this separate pass.
    for (std::size_t i = 0; i < progress.size(); ++i) {
        if (progress[i] >= 100) {
            unlock(static_cast<int>(i) + 1);
        }
    }
    return true;
}

std::int32_t AchievementManager::totalAchievementPoints() const {
    return table ? table->maxPoints : 0;
}

std::int32_t AchievementManager::totalAchievementCount() const {
    return table ? table->count : 0;
}

std::int32_t AchievementManager::achievementsEarned() const {
    std::int32_t earned = 0;
    for (double p : progress) {
        earned += p >= 100 ? 1 : 0;
    }
    return earned;
}

void AchievementManager::dispose() {
    removeAllEventListeners();
}

void AchievementManager::save() {
    std::vector<std::string> items;
    items.reserve(progress.size());
    for (double p : progress) {
        items.push_back(SavedValue::numberText(p));
    }
    saveState.setValue(KEY_PROGRESS, SavedValue::join(items), true);
}

void AchievementManager::unlock(int id) {
    // Only achievements of the table have a service id; a gap in the ids sends nothing.
    const game::DataRecord* record = table ? table->getParamsById(id) : nullptr;
    if (!record || !gameService.service) {
        return;
    }
    std::string ref = record->text("googleId");
    // With an empty reference there is nothing to name to the service, so no request is made.
    if (!ref.empty()) {
        gameService.service->unlockAchievement(ref);
    }
}

} // namespace utils
