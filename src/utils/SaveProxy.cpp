// The save proxy: forwards to the settings store, reads untrusted values safely, and runs the
// whole-profile operations in the orders the services depend on.
#include "utils/SaveProxy.h"

#include "platform/json/Json.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"
#include "utils/ProfileService.h"
#include "utils/SavedValue.h"
#include "vorn/framework/SaveSettings.h"

namespace utils {

// Reads and writes pass straight to one settings store, which is held by reference and must
// outlive the proxy. The typed readers add checks of kind and range on top of it. An import
// decodes the payload first, then replaces the store's record, then has the registered services
// reload from it. The reset reads what it keeps, clears the store and reloads in the same service
// order. The service pointers are not owned and stay null until set.
SaveProxy::SaveProxy(vorn::framework::SaveSettings& store) : settings(store) {}

std::optional<std::string> SaveProxy::getValue(const std::string& key) const {
    return settings.getValue(key);
}

void SaveProxy::setValue(const std::string& key, std::optional<std::string> value,
                         bool allowCache) {
    settings.setValue(key, std::move(value), allowCache);
}

std::optional<nlohmann::json> SaveProxy::retrieveArray(const std::string& name) const {
    return settings.retrieveArray(name);
}

void SaveProxy::storeArray(const std::string& name, nlohmann::json list) {
    settings.storeArray(name, std::move(list));
}

std::optional<nlohmann::json> SaveProxy::retrieveObject(const std::string& name) const {
    return settings.retrieveObject(name);
}

void SaveProxy::storeObject(const std::string& name, nlohmann::json record) {
    settings.storeObject(name, std::move(record));
}

void SaveProxy::forceUpdate() {
    settings.forceUpdate();
}

// Only the store is emptied. The services keep what they have loaded until their init() runs, so
// resetProfile() reloads them afterwards.
void SaveProxy::clear() {
    settings.clearCustomSettings();
}

bool SaveProxy::hasValue(const std::string& key) const {
    // The raw entry is asked for because getValue() gives none for a list or an object, which must
    // count as present here.
    std::optional<nlohmann::json> entry = settings.rawEntry(key);
    return entry && !entry->is_null();
}

std::optional<nlohmann::json> SaveProxy::rawEntry(const std::string& key) const {
    return settings.rawEntry(key);
}

std::optional<std::int32_t> SaveProxy::getInt(const std::string& key) const {
    std::optional<std::string> text = settings.getValue(key);
    if (!text) {
        return std::nullopt;
    }
    std::optional<std::int32_t> value = SavedValue::toInt(*text);
    // Text that is no number has already become 0, so none here means a range failure:
    // "3000000000" is traced, while "abc" passes as 0.
    if (!value) {
        platform::trace("Saved count out of range:", key, *text);
    }
    return value;
}

std::optional<std::vector<std::string>> SaveProxy::getTextList(const std::string& key) const {
    std::optional<nlohmann::json> list = settings.retrieveArray(key);
    if (!list) {
        return std::nullopt;
    }
    std::vector<std::string> out;
    // Dropping closes the gap, so ["a", 5, "b"] gives {"a", "b"} and later positions shift. An
    // empty stored list gives an empty vector, not none.
    for (const nlohmann::json& item : *list) {
        if (item.is_string()) {
            out.push_back(item.get<std::string>());
        } else {
            platform::trace("Saved list holds a value that is no text:", key);
        }
    }
    return out;
}

std::optional<platform::ByteArray> SaveProxy::exportDataByteArray() const {
    std::string text = platform::dumpJson(settings.exportDataObject());
    // size() counts bytes, the unit of the length prefix: 65535 still passes, 65536 is refused.
    if (text.size() > MAX_PAYLOAD_TEXT) {
        // Never cut: a shortened payload would be a broken save on the cloud.
        platform::trace("Save too large for the cloud payload:", text.size());
        return std::nullopt;
    }
    platform::ByteArray payload;
    if (!payload.writeUTF(text)) {
        return std::nullopt;
    }
    return payload;
}

std::optional<nlohmann::json> SaveProxy::decodePayload(const platform::ByteArray& payload) {
    platform::ByteArray reader(payload.data());
    std::optional<std::string> text = reader.readUTF();
    if (!text) {
        platform::trace("Cloud payload unreadable");
        return std::nullopt;
    }
    std::optional<nlohmann::json> record = platform::parseJsonObject(*text, "cloud payload");
    if (!record) {
        return std::nullopt;
    }
    auto map = record->find(vorn::framework::SaveSettings::MAP_KEY);
    // Well-formed JSON without an object under this key is refused here, before an import could
    // replace the saved keys with it.
    if (map == record->end() || !map->is_object()) {
        platform::trace("Cloud payload holds no saved keys");
        return std::nullopt;
    }
    return record;
}

bool SaveProxy::importDataByteArray(const platform::ByteArray& payload) {
    std::optional<nlohmann::json> record = decodePayload(payload);
    // The order matters: a payload that fails to decode returns before the store is touched.
    if (!record || !settings.importDataObject(*record)) {
        return false;
    }
    // Services may hold loaded values in memory. TutorialManager, for one, would write its old
    // step list over the imported one at its next save.
    refreshSaveState();
    return true;
}

void SaveProxy::refreshSaveState() {
    // The achievement list loads first, so that completions reported by the later loads (the
    // ship count when "Party" is given) land in the imported list.
    if (achievements) {
        achievements->init();
    }
    if (statistics) {
        statistics->init();
    }
    if (hintSteps) {
        hintSteps->init();
    }
    if (inventory) {
        inventory->init();
        // A payload without "CoinTotal" loads as a new profile that gets no starting kit; it
        // must still be playable (a saved one is made so by the load itself).
        inventory->ensurePlayable();
    }
    if (preferences) {
        preferences->init();
    }
    if (missions) {
        missions->init();
    }
}

void SaveProxy::resetProfile() {
    // Both values are read before clear() removes them from the store. The -1 is a mere filler,
    // since initialSetUp() runs only when an inventory is set.
    std::int32_t coins = inventory ? inventory->coinTotal() : -1;
    bool soundMute = preferences ? preferences->soundMute() : false;
    // Must precede the init() calls below, which would otherwise load the old profile again.
    clear();
    if (achievements) {
        achievements->init();
    }
    if (statistics) {
        statistics->init();
    }
    if (hintSteps) {
        hintSteps->init();
    }
    if (inventory) {
        inventory->init();
        // Follows init() because that reloads from the emptied store; the coin total has to be
        // handed in, as the store no longer holds it.
        inventory->initialSetUp(coins);
    }
    if (preferences) {
        preferences->init();
        // Set after init(), which has just given the switch its default.
        preferences->setSoundMute(soundMute);
    }
    if (missions) {
        missions->init();
    }
}

} // namespace utils
