// The hint event's copy and diagnostic form.
#include "utils/TutorialEvent.h"

namespace utils {

std::shared_ptr<platform::Event> TutorialEvent::clone() const {
    return std::make_shared<TutorialEvent>(type(), radioMessageId, locationId);
}

std::string TutorialEvent::toString() const {
    return formatFields("TutorialEvent", "radioMessageId=\"" + radioMessageId +
                                             "\" locationId=" + std::to_string(locationId));
}

} // namespace utils
