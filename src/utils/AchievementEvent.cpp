// The achievement completion event's copy and diagnostic form.
#include "utils/AchievementEvent.h"

namespace utils {

std::shared_ptr<platform::Event> AchievementEvent::clone() const {
    return std::make_shared<AchievementEvent>(type(), id);
}

std::string AchievementEvent::toString() const {
    return formatFields("AchievementEvent", "id=" + std::to_string(id));
}

} // namespace utils
