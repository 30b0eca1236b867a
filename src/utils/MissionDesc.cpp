// A mission's derived values: percent complete, completion and its saved form.
#include "utils/MissionDesc.h"

#include <algorithm>

namespace utils {

// Numbers a mission's goals, adds up their progress and writes it out. Goal ids count from 1 and
// are checked before they become vector positions, so a wrong id gives an empty answer instead of
// a read outside the vector. Completion is worked out from the goals at each call and not stored,
// so progress written straight into the public goals vector counts at once.
void MissionDesc::addGoal(std::string statName, std::optional<std::string> statParam,
                          std::int32_t targetValue, std::string type) {
    goals.emplace_back(std::move(statName), std::move(statParam), targetValue, std::move(type));
}

const MissionGoal* MissionDesc::goal(int goalId) const {
    if (goalId < 1 || goalId > goalCount()) {
        return nullptr;
    }
    // The pointer leads into the vector and may dangle after addGoal, so it should not be kept.
    return &goals[goalId - 1];
}

std::string MissionDesc::getGoalStatName(int goalId) const {
    const MissionGoal* g = goal(goalId);
    return g ? g->statName : std::string();
}

std::optional<std::string> MissionDesc::getGoalStatParam(int goalId) const {
    const MissionGoal* g = goal(goalId);
    return g ? g->statParam : std::nullopt;
}

std::string MissionDesc::getGoalType(int goalId) const {
    const MissionGoal* g = goal(goalId);
    return g ? g->type : std::string();
}

std::int32_t MissionDesc::getGoalProgress(int goalId) const {
    const MissionGoal* g = goal(goalId);
    return g ? g->progress : 0;
}

bool MissionDesc::setGoalProgress(int goalId, std::int32_t progress) {
    if (goalId < 1 || goalId > goalCount()) {
        return false;
    }
    MissionGoal& g = goals[goalId - 1];
    g.progress = progress;
    return g.isMet();
}

double MissionDesc::percentComplete() const {
    double done = 0;
    double total = 0;
    for (const MissionGoal& g : goals) {
        // Surplus on one goal does not make up for another: 15 of 10 and 0 of 10 give 10 of 20, or
        // 50 percent.
        done += std::min(g.progress, g.targetValue);
        total += g.targetValue;
    }
    if (total == 0) {
        return isComplete() ? 100.0 : 0.0;
    }
    return done / total * 100.0;
}

bool MissionDesc::isComplete() const {
    return std::all_of(goals.begin(), goals.end(), [](const MissionGoal& g) { return g.isMet(); });
}

bool MissionDesc::hasDiveGoal() const {
    return std::any_of(goals.begin(), goals.end(),
                       [](const MissionGoal& g) { return g.type == MissionGoal::GOAL_TYPE_DIVE; });
}

std::string MissionDesc::saveString() const {
    std::string out = std::to_string(id_);
    for (const MissionGoal& g : goals) {
        // Values are told apart by position alone and are not cut to the target: mission 7 with
        // progress 3 and 12 gives "7,3,12".
        out += "," + std::to_string(g.progress);
    }
    return out;
}

std::string MissionDesc::toString() const {
    std::string out = "[MissionDesc id=" + std::to_string(id_) + " name=\"" + name_ +
                      "\" description=\"" + description_ + "\" reward=" + std::to_string(reward_) +
                      " difficulty=\"" + difficulty_ + "\"]";
    for (const MissionGoal& g : goals) {
        out += "\n  " + g.toString();
    }
    return out;
}

} // namespace utils
