// The one persistent store of the player's settings and progress ("Settings"): a mute flag and a
// map of saved keys, kept in memory and written whole, at most once per 10 s for plain values.
// A write "at once" is at once in meaning: the writes asked within one frame are written as one
// record when the frame ends, by the medium's writer thread (platform::LocalStore).
#pragma once

#include "platform/store/StoreWriter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace platform {
class LocalStore;
}

namespace vorn::framework {

class SaveSettings {
public:
    // Milliseconds since the program started; injectable so that tests and the hub can choose.
    using Clock = std::function<std::int64_t()>;
    // A list or record held in the map. storeArray/storeObject keep the very node they are
    // handed, so a caller that keeps the pointer and changes it changes the map in memory.
    using SharedNode = std::shared_ptr<nlohmann::json>;

    static constexpr std::int64_t CACHE_INTERVAL = 10000;
    static inline const std::string MUTE_KEY = "settingMute";
    static inline const std::string MAP_KEY = "customSettings";

    // Opens the store `settingsName` in the user data folder.
    explicit SaveSettings(const std::string& settingsName, Clock clock = {});
    // Opens the store over a medium opened by the caller (another folder); a null medium keeps
    // everything in memory with a trace line.
    SaveSettings(std::unique_ptr<platform::LocalStore> medium, const std::string& settingsName,
                 Clock clock = {});
    // Writes the values that wait out the 10 seconds, and waits for the last write.
    ~SaveSettings();
    SaveSettings(const SaveSettings&) = delete;
    SaveSettings& operator=(const SaveSettings&) = delete;

    // The clock that every program-wide default falls back to (steady, since start-up).
    static std::int64_t programMilliseconds();

    const std::string& settingsName() const { return name; }
    bool mute() const { return settingMute; }
    // Stores the flag and writes at once.
    void setMute(bool value);
    bool firstRun() const { return settingFirstRun; }
    std::int64_t lastSaveTimer() const { return lastSave; }

    // The entry as text: a text unchanged, a number in decimal form, a flag as "true"/"false".
    // None when missing or cleared; a list or record is no text (none, with a trace line).
    std::optional<std::string> getValue(const std::string& key) const;
    // Sets a plain value (none clears it) and writes by the timed rule.
    void setValue(const std::string& key, std::optional<std::string> value, bool allowCache = true);

    // Stores a list and writes at once; the shared overload keeps the caller's node.
    void storeArray(const std::string& arrayName, SharedNode list);
    void storeArray(const std::string& arrayName, nlohmann::json list);
    // A copy of the stored list; none when missing, cleared or not a list.
    std::optional<nlohmann::json> retrieveArray(const std::string& arrayName) const;

    // Stores a record (or a bare number) and writes at once.
    void storeObject(const std::string& objectName, SharedNode record);
    void storeObject(const std::string& objectName, nlohmann::json record);
    // A copy of the stored record; none when missing, cleared or not a record.
    std::optional<nlohmann::json> retrieveObject(const std::string& objectName) const;

    // The raw entry (a copy), whatever its kind; none when missing. For readers that check kinds.
    std::optional<nlohmann::json> rawEntry(const std::string& key) const;

    void forceUpdate();
    // Writes the plain values that wait out the 10 seconds, if any (nothing otherwise): a
    // program that goes keeps every write it asked for.
    void writeWaitingValues();
    bool hasWaitingValues() const { return cachedWaiting; }
    // Holds every write until the matching releaseWrites: what is asked meanwhile leaves as one
    // record then, or not at all if the program ends first. A new profile and its starting kit
    // reach the disk together this way, never the one without the other.
    void holdWrites();
    void releaseWrites();
    // Hands the asked write over now and waits until it has landed. False (with a trace line)
    // when a write failed since the last report. Deactivation, quitting and tests use it.
    bool flushWait();
    // Empties the map and writes at once; the mute flag stays.
    void clearCustomSettings();

    // The stored record: the mute flag and the map as it is in memory now.
    nlohmann::json exportDataObject() const;
    // Replaces the map with the record's "customSettings" object and writes at once; the mute
    // flag stays. A record without such an object changes nothing and gives false.
    bool importDataObject(const nlohmann::json& record);

    // Where the medium keeps its file (empty when kept in memory only).
    std::string path() const;
    // Whether another instance of the game holds the data folder: nothing asked here is written.
    bool readOnly() const;

private:
    void open();
    void write(bool includeMap);
    // Sets an entry; `callerHolds` when the node is the caller's own, which it may change.
    void put(const std::string& key, SharedNode node, bool callerHolds);
    // Takes what a write stores (the flag, and the map as shared unchanging nodes) and gives
    // what puts it into the record on the writer thread.
    platform::StoreWriter::Completion prepareWrite() const;
    nlohmann::json mapAsJson() const;
    std::int64_t now() const;

    std::unique_ptr<platform::LocalStore> medium;
    std::string name;
    Clock clock;
    bool settingMute = false;
    bool settingFirstRun = false;
    // Once the record holds a map, every write stores it; a fresh store holds only the flag.
    bool recordHasMap = false;
    std::map<std::string, SharedNode> customSettings;
    // The keys whose node a caller handed in (storeArray/storeObject with a shared node).
    std::set<std::string> callerNodes;
    std::int64_t lastSave = 0;
    int holds = 0;
    bool heldWrite = false;
    // A plain value set under the 10-second rule that no write has stored yet.
    bool cachedWaiting = false;
};

} // namespace vorn::framework
