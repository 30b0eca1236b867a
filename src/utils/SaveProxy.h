// The one gateway through which the profile services read and write the settings store, with
// the operations on the whole profile: clearing it, the cloud payload out and in, the reset.
#pragma once

#include "platform/bytes/ByteArray.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::framework {
class SaveSettings;
}

namespace utils {

class ProfileService;
class InventoryManager;
class PreferencesManager;

class SaveProxy {
public:
    // The cloud payload's text is at most this many UTF-8 bytes (its 2-byte length).
    static constexpr std::size_t MAX_PAYLOAD_TEXT = 65535;

    explicit SaveProxy(vorn::framework::SaveSettings& store);

    vorn::framework::SaveSettings& store() const { return settings; }

    // --- Forwarded to the store ---
    // The scalar text; none when missing, null, or of another kind (a trace line says so).
    std::optional<std::string> getValue(const std::string& key) const;
    void setValue(const std::string& key, std::optional<std::string> value, bool allowCache = true);
    std::optional<nlohmann::json> retrieveArray(const std::string& name) const;
    void storeArray(const std::string& name, nlohmann::json list);
    std::optional<nlohmann::json> retrieveObject(const std::string& name) const;
    void storeObject(const std::string& name, nlohmann::json record);
    void forceUpdate();
    // Empties the saved keys and writes at once; the framework's mute flag stays.
    void clear();

    // --- Typed readers for keys that may come from an untrusted payload ---
    // Whether the key is present and not null, whatever its kind.
    bool hasValue(const std::string& key) const;
    // The stored entry as it stands, null included; none only when the key is absent.
    std::optional<nlohmann::json> rawEntry(const std::string& key) const;
    // The key as a count: none when missing or null; a wrong kind or a number outside 32 bits
    // also gives none, with a trace line, so the owner falls back to its default. A text that
    // is no number reads as 0, as counts always have.
    std::optional<std::int32_t> getInt(const std::string& key) const;
    // A list of texts; elements that are not texts are dropped with a trace line.
    std::optional<std::vector<std::string>> getTextList(const std::string& key) const;

    // --- Cloud payload ---
    // 2-byte big-endian length and the UTF-8 JSON of the whole store. None (with a trace line)
    // when the text would exceed 65,535 bytes: a payload is never cut short.
    std::optional<platform::ByteArray> exportDataByteArray() const;
    // Replaces the saved keys with the payload's and reloads every profile service. A payload
    // that cannot be read changes nothing and gives false.
    bool importDataByteArray(const platform::ByteArray& payload);
    // Decodes a payload without touching anything: the stored record, or none (the hub reads
    // a slot's "DivesStarted" with it).
    static std::optional<nlohmann::json> decodePayload(const platform::ByteArray& payload);

    // --- Profile services, for the reload orders ---
    // Any of them may be left unset; the orders skip what is missing.
    void setAchievementService(ProfileService* service) { achievements = service; }
    void setStatisticsService(ProfileService* service) { statistics = service; }
    void setHintStepService(ProfileService* service) { hintSteps = service; }
    void setMissionService(ProfileService* service) { missions = service; }
    void setInventory(InventoryManager* service) { inventory = service; }
    void setPreferences(PreferencesManager* service) { preferences = service; }

    // The reload after an import: achievements, statistics, hint steps, inventory, preferences,
    // missions.
    void refreshSaveState();
    // The profile reset (the hub runs it when the reset is confirmed): keeps the coin total and
    // the sound switch, clears everything else and gives the starting kit again.
    void resetProfile();

private:
    vorn::framework::SaveSettings& settings;
    ProfileService* achievements = nullptr;
    ProfileService* statistics = nullptr;
    ProfileService* hintSteps = nullptr;
    ProfileService* missions = nullptr;
    InventoryManager* inventory = nullptr;
    PreferencesManager* preferences = nullptr;
};

} // namespace utils
