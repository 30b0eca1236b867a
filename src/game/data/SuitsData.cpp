// The diving suits
#include "game/data/SuitsData.h"

#include "platform/trace/Trace.h"

namespace game {

namespace {
const std::string SOCIAL_MODE = "facebook:";
} // namespace

SuitsData::SuitsData(const std::vector<std::uint8_t>& source) {
    readTextRecords(source, "suits.fi", "suit",
                    {"name", "description", "cost", "iconName", "locked", "unlockHint",
                     "unlockMode", "air", "att", "def"});
    // The suit shop joins hint, mode and icon name with ":" for the hint pop-up, which splits
    // them again: a ":" inside the hint or the destination would move every later piece.
    for (const auto& suit : lookUp) {
        if (!suit) {
            continue;
        }
        const std::string icon = suit->text("iconName");
        if (suit->text("unlockHint").find(':') != std::string::npos) {
            platform::trace("suits.fi: the unlock hint of", icon, "holds a \":\"");
        }
        const std::string mode = suit->text("unlockMode");
        if (mode.compare(0, SOCIAL_MODE.size(), SOCIAL_MODE) == 0) {
            const std::string destination = mode.substr(SOCIAL_MODE.size());
            if (destination.empty() || destination.find(':') != std::string::npos) {
                platform::trace("suits.fi: the unlock mode of", icon,
                                "names no single destination:", mode);
            }
        }
    }
}

} // namespace game
