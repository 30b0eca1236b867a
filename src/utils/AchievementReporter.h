// What the inventory asks of the achievement service: find an achievement by its link name,
// read and set its progress in percent. The achievement service implements it.
#pragma once

#include <string>

namespace utils {

class AchievementReporter {
public:
    virtual ~AchievementReporter() = default;
    // -1 (with its own trace line) when no achievement has that link name.
    virtual int getIdByName(const std::string& linkName) = 0;
    // -1 for an id outside the progress list.
    virtual double getAchievementProgress(int id) = 0;
    // Ignores -1 and achievements already complete; 100 or more completes.
    virtual void setAchievementProgress(int id, double progressPercent) = 0;
};

} // namespace utils
