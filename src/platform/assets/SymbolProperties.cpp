// Look-ups of custom symbol properties.
#include "platform/assets/SymbolProperties.h"

namespace platform {

// Answers typed questions about a property without ever converting: a number asked for as a text
// or a list, or a text asked for as a number, counts as missing. A key holding an empty list
// exists for has(), yet text() returns the fallback for it.
std::vector<std::string> SymbolProperties::names(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end() || it->second.isNumber) {
        return {};
    }
    return it->second.names;
}

double SymbolProperties::number(const std::string& key, double fallback) const {
    auto it = values.find(key);
    return it != values.end() && it->second.isNumber ? it->second.number : fallback;
}

std::string SymbolProperties::text(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    if (it == values.end() || it->second.isNumber || it->second.names.empty()) {
        return fallback;
    }
    return it->second.names.front();
}

} // namespace platform
