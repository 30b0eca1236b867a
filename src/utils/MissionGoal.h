// One goal of a mission: the statistic names it follows ("|" between alternatives), an optional
// parameter filter, the target, how reports move it, and the progress so far.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace utils {

class MissionGoal {
public:
    static inline const std::string GOAL_TYPE_OVERALL = "overall";
    static inline const std::string GOAL_TYPE_DIVE = "dive";
    static inline const std::string GOAL_TYPE_ACCUMULATED = "accumulated";

    MissionGoal(std::string statName, std::optional<std::string> statParam,
                std::int32_t targetValue, std::string type)
        : statName(std::move(statName)), statParam(std::move(statParam)), targetValue(targetValue),
          type(std::move(type)) {}

    // Whether a report of `name` with `param` moves this goal: the name is one of the goal's
    // alternatives, and the goal has no parameter or the report's is one of its alternatives.
    bool matches(const std::string& name, const std::optional<std::string>& param) const;
    bool isMet() const { return progress >= targetValue; }

    std::string toString() const;

    std::string statName;
    std::optional<std::string> statParam;
    std::int32_t targetValue;
    std::string type;
    std::int32_t progress = 0;
};

} // namespace utils
