// Matching a statistic report against a goal's alternatives.
#include "utils/MissionGoal.h"

#include <string_view>

namespace utils {

namespace {

// Whether `value` is one of the "|"-separated alternatives, compared without building a list:
// this runs for every turn and every spending of air.
bool isAlternative(std::string_view alternatives, std::string_view value) {
    std::size_t start = 0;
    while (start <= alternatives.size()) {
        std::size_t bar = alternatives.find('|', start);
        std::size_t end = bar == std::string_view::npos ? alternatives.size() : bar;
        if (alternatives.substr(start, end - start) == value) {
            return true;
        }
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return false;
}

} // namespace

bool MissionGoal::matches(const std::string& name, const std::optional<std::string>& param) const {
    if (!isAlternative(statName, name)) {
        return false;
    }
    if (!statParam || statParam->empty()) {
        return true;
    }
    // A report without a parameter never meets a goal that asks for one.
    return param && isAlternative(*statParam, *param);
}

std::string MissionGoal::toString() const {
    return "[MissionGoal statName=\"" + statName + "\" statParam=\"" + statParam.value_or("") +
           "\" targetValue=" + std::to_string(targetValue) + " type=\"" + type +
           "\" progress=" + std::to_string(progress) + "]";
}

} // namespace utils
