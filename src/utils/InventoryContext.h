// What the parts of the inventory share: the store, the content tables, the services they
// report to, and the small rules of saved names and counts that every part follows.
#pragma once

#include "utils/InventoryTables.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

class SaveProxy;
class AchievementReporter;
class StatsReporter;
class HintStepReporter;
class DiveLink;

class InventoryContext {
public:
    InventoryContext(SaveProxy& proxy, const InventoryTables& contentTables)
        : saveState(proxy), tables(contentTables) {}

    // A saved count: a missing key takes the fallback and stores it; a present one that is
    // unreadable or below the minimum takes the fallback with a trace line.
    void loadCount(const std::string& key, std::int32_t& target, std::int32_t fallback,
                   std::int32_t minimum);

    // Reports; each is skipped while its service is unset.
    void completeAchievement(const std::string& linkName);
    void setAchievementPercent(const std::string& linkName, double percent);
    void reportSpent(std::int32_t amount);
    void cancelHintStep(const std::string& stepId, int threshold);

    static bool contains(const std::vector<std::string>& list, const std::string& name);
    // A saved list of names: texts only, each once.
    static std::vector<std::string>
    uniqueTexts(const std::optional<std::vector<std::string>>& list);
    static nlohmann::json textList(const std::vector<std::string>& list);

    SaveProxy& saveState;
    InventoryTables tables;
    AchievementReporter* achievements = nullptr;
    StatsReporter* stats = nullptr;
    HintStepReporter* hintSteps = nullptr;
    DiveLink* dive = nullptr;
};

} // namespace utils
