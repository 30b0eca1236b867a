// A named persistent record of JSON values in the user data folder: the medium under the
// game's settings. Survives crashes, damaged files and failing disks without losing the last
// good copy.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

// The user data folder: the --data-home override (setUserDataDir), else
// $XDG_DATA_HOME/saltvane, else ~/.local/share/saltvane (the folder SDL_GetPrefPath gives on
// Linux; the backend may set SDL's own answer through setUserDataDir).
std::filesystem::path userDataDir();
void setUserDataDir(const std::filesystem::path& dir);
// Forgets the override (tests).
void clearUserDataDir();

class LocalStore {
public:
    // Opens <userDataDir()>/<name>.json. A name that is not a plain file name gives nullptr.
    static std::unique_ptr<LocalStore> open(const std::string& name);
    // Opens <folder>/<name>.json. A missing file gives an empty record; a damaged one is moved
    // aside as <name>.corrupt-<time>.json and the record comes from <name>.json.bak or is empty.
    static std::unique_ptr<LocalStore> openAt(const std::filesystem::path& folder,
                                              const std::string& name);

    // Always a JSON object.
    nlohmann::json& data() { return record; }
    const nlohmann::json& data() const { return record; }

    // Writes the whole record. False on failure (with a trace line); the previous file is then
    // as it was. The previous good file is kept as <name>.json.bak.
    bool flush();

    const std::filesystem::path& path() const { return file; }
    std::filesystem::path backupPath() const;
    // Whether the record at open came from the backup (the main file was damaged or missing).
    bool openedFromBackup() const { return fromBackup; }
    // The file a damaged store was moved to at open, if any.
    const std::filesystem::path& corruptCopy() const { return movedAside; }

private:
    LocalStore(std::filesystem::path file, std::string name);
    void load();

    std::filesystem::path file;
    std::string name;
    nlohmann::json record = nlohmann::json::object();
    bool fromBackup = false;
    std::filesystem::path movedAside;
};

} // namespace platform
