// Loop events of the sprite-sheet stepper; they neither bubble nor can be cancelled.
#include "vorn/utils/AnimEvent.h"

namespace vorn::utils {

const std::string AnimEvent::LOOP_COMPLETE = "Loop complete";
const std::string AnimEvent::LOOP_INTERRUPTED = "Loop interrupted";

AnimEvent::AnimEvent(std::string type, std::int32_t loopId, std::int32_t sheetId)
    : platform::Event(std::move(type)), loopId(loopId), sheetId(sheetId) {}

std::shared_ptr<platform::Event> AnimEvent::clone() const {
    return std::make_shared<AnimEvent>(type(), loopId, sheetId);
}

} // namespace vorn::utils
