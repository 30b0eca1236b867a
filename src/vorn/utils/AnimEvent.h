// The events of sprite-sheet animation: a one-shot loop that ran past its end, or a running loop
// that another one replaced.
#pragma once

#include "platform/events/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vorn::utils {

class AnimEvent : public platform::Event {
public:
    static const std::string LOOP_COMPLETE;    // "Loop complete"
    static const std::string LOOP_INTERRUPTED; // "Loop interrupted"

    explicit AnimEvent(std::string type, std::int32_t loopId = 0, std::int32_t sheetId = 0);

    std::shared_ptr<platform::Event> clone() const override;

    std::int32_t loopId;
    // The grid of a two-grid bitmap that sent it (1 or 2); 0 from a single grid.
    std::int32_t sheetId;
};

} // namespace vorn::utils
