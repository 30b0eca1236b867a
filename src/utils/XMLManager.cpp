// Names the nineteen data files and reads one whole from the installation folder.
#include "utils/XMLManager.h"

#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

namespace utils {

const std::array<std::string, 19>& XMLManager::allFiles() {
    static const std::array<std::string, 19> files = {
        ACTORS,     CREATURES,     LOOT,     CORAL,           TEMPLATES,    LOCATIONS, TILE_TYPES,
        GEN_PARAMS, UPGRADES,      SUPPLIES, COLLECTIONS,     ACHIEVEMENTS, SUITS,     SHIPS,
        RANKS,      RADIOMESSAGES, MISSIONS, RESULTSMESSAGES, BUYERS_NAMES};
    return files;
}

std::optional<std::vector<std::uint8_t>> XMLManager::getBinaryXML(const std::string& name) {
    auto bytes = platform::readAppFile(name);
    if (!bytes) {
        platform::trace("FATAL: data file missing or unreadable: " + name);
        return std::nullopt;
    }
    return bytes;
}

bool XMLManager::getBinaryXML(const std::string& name, std::vector<std::uint8_t>& out) {
    auto bytes = getBinaryXML(name);
    if (!bytes) {
        out.clear();
        return false;
    }
    out = std::move(*bytes);
    return true;
}

} // namespace utils
