// The hint-step service: the completed list is saved with the profile; the spacing and the
// cancel counts live for one dive.
#include "utils/TutorialManager.h"

#include "utils/DiveLink.h"
#include "utils/PlayerStats.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "utils/TutorialEvent.h"

#include <algorithm>

namespace utils {

// Keeps the completed steps in memory and writes the whole list to the store at each change.
// Showing a step and dropping it both end in complete(), so either way it is not shown again.
// startDive() must run at each new dive to reset the spacing and the counts.
TutorialManager::TutorialManager(SaveProxy& saveState) : saveState(saveState) {
    init();
}

void TutorialManager::init() {
    std::optional<std::string> text = saveState.getValue(KEY_COMPLETED_STEPS);
    completed = text ? SavedValue::split(*text) : std::vector<std::string>{};
}

void TutorialManager::startDive() {
    // Turn 0 is then 36 turns later. A value of 200 left from the last dive would block ordinary
    // hints until turn 218.
    lastTurn = -2 * MIN_TURNS_BETWEEN_ALERTS;
    cancelCounts.clear();
}

bool TutorialManager::triggerStep(const std::string& stepId, bool forceDisplay,
                                  std::int32_t locationId) {
    if (isStepCompleted(stepId) || !dive || !dive->isDiveRunning() || dive->isDiveComplete()) {
        return false;
    }
    std::int32_t turn = currentTurn();
    if (!forceDisplay && static_cast<std::int64_t>(turn) - lastTurn < MIN_TURNS_BETWEEN_ALERTS) {
        return false;
    }
    // Forced steps skip the spacing test but still restart it for the next ordinary hint.
    lastTurn = turn;
    // Completed before sending, so a listener that asks for the same step again is refused.
    complete(stepId);
    TutorialEvent event(TutorialEvent::STEP_TRIGGERED, stepId, locationId);
    dispatchEvent(event);
    return true;
}

void TutorialManager::cancelStep(const std::string& stepId, int threshold) {
    if (isStepCompleted(stepId)) {
        return;
    }
    if (threshold < 2) {
        complete(stepId);
        return;
    }
    auto it = cancelCounts.find(stepId);
    if (it == cancelCounts.end()) {
        cancelCounts[stepId] = 1;
        return;
    }
    it->second += 1;
    // With threshold 3 the fourth reason completes the step.
    if (it->second > threshold) {
        complete(stepId);
    }
}

bool TutorialManager::isStepCompleted(const std::string& stepId) const {
    return std::find(completed.begin(), completed.end(), stepId) != completed.end();
}

void TutorialManager::dispose() {
    removeAllEventListeners();
}

void TutorialManager::complete(const std::string& stepId) {
    // Adds without a duplicate check; both callers test isStepCompleted() first.
    completed.push_back(stepId);
    saveState.setValue(KEY_COMPLETED_STEPS, SavedValue::join(completed), true);
}

std::int32_t TutorialManager::currentTurn() const {
    return stats ? stats->diveDuration() : 0;
}

} // namespace utils
