// A pop-up asked for while another was on show: its type and the arguments it is shown again
// with when its turn comes.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct HUDPopUpRecord {
    std::string type;
    // The radio message's name, the reward type, the collection's icon name, the bottle's or
    // the record's id.
    std::string id;
    std::int32_t locationId = -1;
    std::string contentType;
    std::string contentId;
};

} // namespace game
