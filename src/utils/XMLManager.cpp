// Names the nineteen data files and reads one whole from the installation folder.
#include "utils/XMLManager.h"

#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

namespace utils {

const std::vector<std::string>& XMLManager::allFiles() {
    return Tables::files();
}

std::optional<std::vector<std::uint8_t>> XMLManager::getBinaryXML(const std::string& name) {
    auto bytes = platform::readAppFile(name);
    if (!bytes) {
        platform::trace("Data file missing or unreadable: " + name);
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
