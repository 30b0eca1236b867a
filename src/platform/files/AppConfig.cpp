// Reading config.json once, safely: a damaged configuration must not stop the game starting.
#include "platform/files/AppConfig.h"

#include "platform/files/AppFiles.h"
#include "platform/json/Json.h"
#include "platform/trace/Trace.h"

#include <fstream>
#include <memory>

namespace platform {
namespace {
// Holds one configuration per process and answers typed lookups in it. The slot is filled on first
// use, or replaced by a reload or by values given directly. Lookups walk the JSON tree by path and
// turn a missing or wrongly typed value into the fallback, so callers need no error handling.
std::unique_ptr<AppConfig>& slot() {
    static std::unique_ptr<AppConfig> config;
    return config;
}

nlohmann::json readConfig() {
    // Read directly, not through readAppFile: the access log records the game's own data
    // reads (the start-up order is checked with it), and the configuration is not one of them.
    std::ifstream in(installDir() / AppConfig::FILE_NAME, std::ios::binary);
    if (!in) {
        trace("Configuration missing, using defaults");
        return nlohmann::json::object();
    }
    std::string text;
    constexpr std::size_t MAX_BYTES = 1024 * 1024;
    char buffer[4096];
    // The last, short read fails but still delivers bytes, hence the gcount test. A file of 5000
    // bytes gives 4096, then 904, and then the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Bounds memory for an oversized file: at most one chunk beyond the limit is held.
        if (text.size() > MAX_BYTES) {
            break;
        }
    }
    JsonLimits limits;
    limits.maxBytes = MAX_BYTES;
    auto value = parseJsonObject(text, AppConfig::FILE_NAME, limits);
    if (!value) {
        trace("Configuration damaged, using defaults");
        return nlohmann::json::object();
    }
    return *value;
}
} // namespace

const AppConfig& AppConfig::current() {
    if (!slot()) {
        slot() = std::make_unique<AppConfig>(readConfig());
    }
    return *slot();
}

void AppConfig::reload() {
    // Replacing the slot destroys the old object, so references obtained earlier from current()
    // must not be used after this. The same goes for setCurrent.
    slot() = std::make_unique<AppConfig>(readConfig());
}

void AppConfig::setCurrent(const nlohmann::json& values) {
    // Anything but an object becomes an empty one, so every lookup then gives its fallback.
    slot() = std::make_unique<AppConfig>(values.is_object() ? values : nlohmann::json::object());
}

AppConfig::AppConfig(nlohmann::json values) : root(std::move(values)) {}

const nlohmann::json* AppConfig::find(const std::string& pointer) const {
    // Paths must start with a slash; an empty path finds nothing rather than the root.
    if (pointer.empty() || pointer[0] != '/') {
        return nullptr;
    }
    const nlohmann::json* at = &root;
    std::size_t start = 1;
    // For "/links/privacy" the first pass takes "links" and moves start to 7, and the second takes
    // "privacy" and stops. The comparison includes the size itself, so a trailing slash looks up
    // an empty key.
    while (start <= pointer.size()) {
        std::size_t end = pointer.find('/', start);
        std::string key =
            pointer.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only objects are descended into, so a path that leads through an array finds nothing.
        if (!at->is_object()) {
            return nullptr;
        }
        auto it = at->find(key);
        if (it == at->end()) {
            return nullptr;
        }
        at = &*it;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return at;
}

std::string AppConfig::text(const std::string& pointer, const std::string& fallback) const {
    const auto* value = find(pointer);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

bool AppConfig::flag(const std::string& pointer, bool fallback) const {
    const auto* value = find(pointer);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

int AppConfig::number(const std::string& pointer, int fallback) const {
    const auto* value = find(pointer);
    // The type must match exactly: 3.0 or "3" gives the fallback, as no conversion is tried.
    return value && value->is_number_integer() ? value->get<int>() : fallback;
}

std::string AppConfig::link(const std::string& name) const {
    const auto* links = find("/links");
    if (links == nullptr || !links->is_object()) {
        return {};
    }
    // The name is looked up as one key, so a slash inside it is not taken as a path step.
    auto it = links->find(name);
    return it != links->end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> AppConfig::linkAddresses() const {
    std::vector<std::string> addresses;
    const auto* links = find("/links");
    if (links != nullptr && links->is_object()) {
        for (const auto& [name, value] : links->items()) {
            // Empty entries count as not configured and stay off the list.
            if (value.is_string() && !value.get<std::string>().empty()) {
                addresses.push_back(value.get<std::string>());
            }
        }
    }
    return addresses;
}

} // namespace platform
