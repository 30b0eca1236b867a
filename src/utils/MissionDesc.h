// One started mission: its texts, reward and difficulty, and its goals with their progress.
#pragma once

#include "utils/MissionGoal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

class MissionDesc {
public:
    MissionDesc(std::int32_t id, std::string name, std::string description, std::string iconName,
                std::int32_t reward, std::string difficulty)
        : id_(id), name_(std::move(name)), description_(std::move(description)),
          iconName_(std::move(iconName)), reward_(reward), difficulty_(std::move(difficulty)) {}

    std::int32_t id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& description() const { return description_; }
    const std::string& iconName() const { return iconName_; }
    std::int32_t reward() const { return reward_; }
    const std::string& difficulty() const { return difficulty_; }

    void addGoal(std::string statName, std::optional<std::string> statParam,
                 std::int32_t targetValue, std::string type);

    // Goals counted from 1; an id outside the goals reads as empty and 0.
    std::string getGoalStatName(int goalId) const;
    std::optional<std::string> getGoalStatParam(int goalId) const;
    std::string getGoalType(int goalId) const;
    std::int32_t getGoalProgress(int goalId) const;
    // True when the goal's progress is now at least its target.
    bool setGoalProgress(int goalId, std::int32_t progress);

    // Progress toward the targets in percent, each goal counted up to its target. With targets
    // that add up to nothing the share is undefined: a complete mission then reads 100, any
    // other 0.
    double percentComplete() const;
    // Every goal met; a mission without goals is complete.
    bool isComplete() const;
    bool hasDiveGoal() const;
    int goalCount() const { return static_cast<int>(goals.size()); }
    // "id,progress1,progress2,..." as the mission slots are saved.
    std::string saveString() const;

    std::string toString() const;

    std::vector<MissionGoal> goals;

private:
    const MissionGoal* goal(int goalId) const;

    std::int32_t id_;
    std::string name_;
    std::string description_;
    std::string iconName_;
    std::int32_t reward_;
    std::string difficulty_;
};

} // namespace utils
