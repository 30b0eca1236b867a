// The inventory's shared rules: loading saved counts, reporting to the other services, and
// saved name lists.
#include "utils/InventoryContext.h"

#include "platform/trace/Trace.h"
#include "utils/AchievementReporter.h"
#include "utils/HintStepReporter.h"
#include "utils/SaveProxy.h"
#include "utils/StatsReporter.h"

#include <algorithm>

namespace utils {

void InventoryContext::loadCount(const std::string& key, std::int32_t& target,
                                 std::int32_t fallback, std::int32_t minimum) {
    if (!saveState.hasValue(key)) {
        target = fallback;
        saveState.setValue(key, std::to_string(fallback));
        return;
    }
    std::optional<std::int32_t> value = saveState.getInt(key);
    if (!value || *value < minimum) {
        // Present but unreadable (an imported payload we cannot trust): the default, and the
        // key is left for the next change to overwrite.
        platform::trace("Saved value unusable, using its default:", key);
        target = fallback;
        return;
    }
    target = *value;
}

void InventoryContext::completeAchievement(const std::string& linkName) {
    setAchievementPercent(linkName, 100);
}

void InventoryContext::setAchievementPercent(const std::string& linkName, double percent) {
    // Before the achievement service exists (during the first load) completions are skipped;
    // purgeAchievements catches them up.
    if (!achievements) {
        return;
    }
    achievements->setAchievementProgress(achievements->getIdByName(linkName), percent);
}

void InventoryContext::reportSpent(std::int32_t amount) {
    if (stats) {
        stats->reportCoinsSpent(amount);
    }
}

void InventoryContext::cancelHintStep(const std::string& stepId, int threshold) {
    if (hintSteps) {
        hintSteps->cancelStep(stepId, threshold);
    }
}

bool InventoryContext::contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string>
InventoryContext::uniqueTexts(const std::optional<std::vector<std::string>>& list) {
    std::vector<std::string> out;
    if (list) {
        for (const std::string& name : *list) {
            if (!contains(out, name)) {
                out.push_back(name);
            }
        }
    }
    return out;
}

nlohmann::json InventoryContext::textList(const std::vector<std::string>& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const std::string& name : list) {
        out.push_back(name);
    }
    return out;
}

} // namespace utils
