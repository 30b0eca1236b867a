// The settings store: the map of saved keys in memory, written whole through the local medium.
#include "vorn/framework/SaveSettings.h"

#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace vorn::framework {

namespace {

const auto PROGRAM_START = std::chrono::steady_clock::now();

// Decimal text of a JSON number: whole values without a fraction ("12", not "12.0").
std::string numberText(const nlohmann::json& number) {
    if (number.is_number_integer()) {
        return number.is_number_unsigned() ? std::to_string(number.get<std::uint64_t>())
                                           : std::to_string(number.get<std::int64_t>());
    }
    double value = number.get<double>();
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    return number.dump();
}

bool holdsMap(const nlohmann::json& record) {
    return record.is_object() && record.contains(SaveSettings::MAP_KEY);
}

// What makes a stored record unusable as the settings: empty when it can be read. A fresh store
// holds only the flag; one without the flag and the map, or with a map that is not a record, was
// not written by this store. The store never goes back from a record with a map to one without,
// so a flag alone beside a backup that holds a map is what is left of a damaged file.
std::string recordProblem(const nlohmann::json& record, const nlohmann::json* backup) {
    if (!record.is_object()) {
        return "not a record";
    }
    const auto map = record.find(SaveSettings::MAP_KEY);
    if (map != record.end()) {
        return map->is_object() ? "" : "customSettings is not a map";
    }
    if (!record.contains(SaveSettings::MUTE_KEY)) {
        return "no customSettings map";
    }
    return backup != nullptr && holdsMap(*backup) ? "no customSettings map, its backup holds one"
                                                  : "";
}

} // namespace

std::int64_t SaveSettings::programMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 PROGRAM_START)
        .count();
}

SaveSettings::SaveSettings(const std::string& settingsName, Clock clockFn)
    : SaveSettings(platform::LocalStore::open(settingsName, &recordProblem), settingsName,
                   std::move(clockFn)) {}

SaveSettings::SaveSettings(std::unique_ptr<platform::LocalStore> store,
                           const std::string& settingsName, Clock clockFn)
    : medium(std::move(store)), name(settingsName), clock(std::move(clockFn)) {
    if (!clock) {
        clock = &SaveSettings::programMilliseconds;
    }
    if (!medium) {
        platform::trace("Settings store could not be opened, keeping it in memory:", name);
    } else {
        // A medium opened without the settings' own test of a record takes it now.
        medium->check(&recordProblem);
        // The flag and the map go into the record once per write, not once per ask.
        medium->onWrite([this] { return prepareWrite(); });
    }
    open();
}

SaveSettings::~SaveSettings() {
    if (medium) {
        writeWaitingValues();
        flushWait();
        medium->onWrite({});
    }
}

std::int64_t SaveSettings::now() const {
    return clock();
}

void SaveSettings::open() {
    nlohmann::json empty = nlohmann::json::object();
    nlohmann::json& record = medium ? medium->data() : empty;

    // A flag that is present and not empty was set by an earlier run.
    bool haveMute = false;
    if (auto it = record.find(MUTE_KEY); it != record.end()) {
        if (it->is_boolean()) {
            settingMute = it->get<bool>();
            haveMute = true;
        } else if (it->is_string() && !it->get<std::string>().empty()) {
            settingMute = it->get<std::string>() == "true";
            haveMute = true;
        }
    }

    if (auto it = record.find(MAP_KEY); it != record.end()) {
        if (it->is_object()) {
            for (auto& [key, value] : it->get_ref<nlohmann::json::object_t&>()) {
                customSettings.emplace_hint(customSettings.end(), key,
                                            std::make_shared<nlohmann::json>(std::move(value)));
            }
            recordHasMap = true;
            // From here on the map lives in customSettings; each write puts a copy in.
            medium->data().erase(MAP_KEY);
        } else {
            // Not ours to interpret: start empty, and keep the bad copy until the first write.
            platform::trace("Settings map is not a record, starting empty:", name);
        }
    }

    if (haveMute) {
        settingFirstRun = false;
    } else {
        settingFirstRun = true;
        setMute(false);
    }
}

void SaveSettings::setMute(bool value) {
    settingMute = value;
    write(recordHasMap);
}

nlohmann::json SaveSettings::mapAsJson() const {
    nlohmann::json map = nlohmann::json::object();
    // Both maps are ordered alike, so each entry goes at the end without a search.
    auto& entries = map.get_ref<nlohmann::json::object_t&>();
    for (const auto& [key, node] : customSettings) {
        entries.emplace_hint(entries.end(), key, node ? *node : nlohmann::json());
    }
    return map;
}

void SaveSettings::write(bool includeMap) {
    if (!medium) {
        return;
    }
    // A value that waits in memory goes with the next write of any kind.
    if (includeMap || cachedWaiting) {
        recordHasMap = true;
    }
    if (holds > 0) {
        heldWrite = true;
        return;
    }
    cachedWaiting = false;
    // A failed write leaves the map in memory as it is; this write tries again. The failure is
    // heard here, at the write after it.
    if (!medium->flush()) {
        platform::trace("Settings write failed:", name);
    }
}

platform::StoreWriter::Completion SaveSettings::prepareWrite() const {
    // The store replaces its own nodes and never changes them, so the writer may read them as
    // they are; a node that a caller handed in may still change in its hands and is copied.
    static const auto NULL_NODE = std::make_shared<const nlohmann::json>();
    std::vector<std::pair<std::string, std::shared_ptr<const nlohmann::json>>> entries;
    if (recordHasMap) {
        entries.reserve(customSettings.size());
        for (const auto& [key, node] : customSettings) {
            if (!node) {
                entries.emplace_back(key, NULL_NODE);
            } else if (callerNodes.empty() || callerNodes.count(key) == 0) {
                entries.emplace_back(key, node);
            } else {
                entries.emplace_back(key, std::make_shared<const nlohmann::json>(*node));
            }
        }
    }
    return [mute = settingMute, withMap = recordHasMap,
            entries = std::move(entries)](nlohmann::json& record) {
        record[MUTE_KEY] = mute;
        if (!withMap) {
            return;
        }
        nlohmann::json map = nlohmann::json::object();
        auto& out = map.get_ref<nlohmann::json::object_t&>();
        for (const auto& [key, node] : entries) {
            out.emplace_hint(out.end(), key, *node);
        }
        record[MAP_KEY] = std::move(map);
    };
}

bool SaveSettings::flushWait() {
    if (!medium) {
        return true;
    }
    if (!medium->flushWait()) {
        platform::trace("Settings write failed:", name);
        return false;
    }
    return true;
}

std::optional<std::string> SaveSettings::getValue(const std::string& key) const {
    auto it = customSettings.find(key);
    if (it == customSettings.end() || !it->second || it->second->is_null()) {
        return std::nullopt;
    }
    const nlohmann::json& value = *it->second;
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return numberText(value);
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "true" : "false";
    }
    platform::trace("Setting is not a plain value:", key);
    return std::nullopt;
}

void SaveSettings::setValue(const std::string& key, std::optional<std::string> value,
                            bool allowCache) {
    put(key,
        value ? std::make_shared<nlohmann::json>(*value)
              : std::make_shared<nlohmann::json>(nullptr),
        false);
    std::int64_t time = now();
    if (time - lastSave >= CACHE_INTERVAL) {
        // Only the timed write moves the timer.
        lastSave = time;
        write(true);
    } else if (!allowCache) {
        write(true);
    } else {
        cachedWaiting = true;
    }
}

void SaveSettings::put(const std::string& key, SharedNode node, bool callerHolds) {
    customSettings[key] = std::move(node);
    if (callerHolds) {
        callerNodes.insert(key);
    } else {
        callerNodes.erase(key);
    }
}

void SaveSettings::storeArray(const std::string& arrayName, SharedNode list) {
    if (list && !list->is_array() && !list->is_null()) {
        platform::trace("Setting list is not a list:", arrayName);
        return;
    }
    const bool callerHolds = list != nullptr;
    put(arrayName, list ? std::move(list) : std::make_shared<nlohmann::json>(nullptr), callerHolds);
    write(true);
}

void SaveSettings::storeArray(const std::string& arrayName, nlohmann::json list) {
    if (!list.is_array() && !list.is_null()) {
        platform::trace("Setting list is not a list:", arrayName);
        return;
    }
    put(arrayName, std::make_shared<nlohmann::json>(std::move(list)), false);
    write(true);
}

std::optional<nlohmann::json> SaveSettings::retrieveArray(const std::string& arrayName) const {
    auto it = customSettings.find(arrayName);
    if (it == customSettings.end() || !it->second || it->second->is_null()) {
        return std::nullopt;
    }
    if (!it->second->is_array()) {
        platform::trace("Setting is not a list:", arrayName);
        return std::nullopt;
    }
    return *it->second;
}

void SaveSettings::storeObject(const std::string& objectName, SharedNode record) {
    if (record && !record->is_object() && !record->is_number() && !record->is_null()) {
        platform::trace("Setting record is not a record:", objectName);
        return;
    }
    const bool callerHolds = record != nullptr;
    put(objectName, record ? std::move(record) : std::make_shared<nlohmann::json>(nullptr),
        callerHolds);
    write(true);
}

void SaveSettings::storeObject(const std::string& objectName, nlohmann::json record) {
    if (!record.is_object() && !record.is_number() && !record.is_null()) {
        platform::trace("Setting record is not a record:", objectName);
        return;
    }
    put(objectName, std::make_shared<nlohmann::json>(std::move(record)), false);
    write(true);
}

std::optional<nlohmann::json> SaveSettings::retrieveObject(const std::string& objectName) const {
    auto it = customSettings.find(objectName);
    if (it == customSettings.end() || !it->second || it->second->is_null()) {
        return std::nullopt;
    }
    if (!it->second->is_object()) {
        platform::trace("Setting is not a record:", objectName);
        return std::nullopt;
    }
    return *it->second;
}

std::optional<nlohmann::json> SaveSettings::rawEntry(const std::string& key) const {
    auto it = customSettings.find(key);
    if (it == customSettings.end()) {
        return std::nullopt;
    }
    return it->second ? *it->second : nlohmann::json();
}

void SaveSettings::holdWrites() {
    ++holds;
}

void SaveSettings::releaseWrites() {
    if (holds == 0 || --holds > 0) {
        return;
    }
    if (heldWrite) {
        heldWrite = false;
        write(recordHasMap);
    }
}

void SaveSettings::forceUpdate() {
    write(true);
}

void SaveSettings::writeWaitingValues() {
    if (cachedWaiting) {
        write(true);
    }
}

void SaveSettings::clearCustomSettings() {
    customSettings.clear();
    callerNodes.clear();
    write(true);
}

nlohmann::json SaveSettings::exportDataObject() const {
    return nlohmann::json{{MUTE_KEY, settingMute}, {MAP_KEY, mapAsJson()}};
}

bool SaveSettings::importDataObject(const nlohmann::json& record) {
    if (!record.is_object()) {
        platform::trace("Settings import is not a record");
        return false;
    }
    auto it = record.find(MAP_KEY);
    if (it == record.end() || !it->is_object()) {
        platform::trace("Settings import holds no map");
        return false;
    }
    customSettings.clear();
    callerNodes.clear();
    for (const auto& [key, value] : it->items()) {
        customSettings[key] = std::make_shared<nlohmann::json>(value);
    }
    write(true);
    return true;
}

std::string SaveSettings::path() const {
    return medium ? std::filesystem::path(medium->path()).string() : std::string();
}

bool SaveSettings::readOnly() const {
    return medium && medium->readOnly();
}

} // namespace vorn::framework
