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
        : _id(id), _name(std::move(name)), _description(std::move(description)),
          _iconName(std::move(iconName)), _reward(reward), _difficulty(std::move(difficulty)) {}

    std::int32_t id() const { return _id; }
    const std::string& name() const { return _name; }
    const std::string& description() const { return _description; }
    const std::string& iconName() const { return _iconName; }
    std::int32_t reward() const { return _reward; }
    const std::string& difficulty() const { return _difficulty; }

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

    std::int32_t _id;
    std::string _name;
    std::string _description;
    std::string _iconName;
    std::int32_t _reward;
    std::string _difficulty;
};

} // namespace utils
