// The mission event's copy and diagnostic form.
#include "utils/MissionEvent.h"

namespace utils {

// Counts, copies and prints a report's completed missions while keeping each slot's place: for ids
// 4, none and 9 the count is 2 and the list reads "4,null,9".
int MissionEvent::completedCount() const {
    int n = 0;
    for (const auto& id : missionIds) {
        n += id ? 1 : 0;
    }
    return n;
}

std::shared_ptr<platform::Event> MissionEvent::clone() const {
    return std::make_shared<MissionEvent>(type(), missionIds);
}

std::string MissionEvent::toString() const {
    std::string ids;
    for (const auto& id : missionIds) {
        ids += (ids.empty() ? "" : ",") + (id ? std::to_string(*id) : std::string("null"));
    }
    return formatFields("MissionEvent", "missionIds=[" + ids + "]");
}

} // namespace utils
