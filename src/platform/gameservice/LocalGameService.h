// The desktop game service: a local player, saved-game slots as files in the user data folder,
// its own pickers and achievements view, achievements and leaderboards kept in JSON.
#pragma once

#include "platform/gameservice/GameService.h"
#include "platform/gameservice/LocalGameServiceView.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace platform {

class LocalStore;

class LocalGameService : public GameService {
public:
    // The folder under userDataDir() that the service keeps its files in.
    static constexpr const char* FOLDER_NAME = "gameservice";

    // Keeps everything under `folder` (slots in folder/slots, the rest in GameService.json).
    explicit LocalGameService(const std::filesystem::path& folder);
    // In userDataDir()/gameservice.
    LocalGameService();
    ~LocalGameService() override;

    bool isSupported() const override { return true; }
    void initialise(const GameServiceOptions& options) override;
    bool isInitialised() const override { return initialised; }
    bool isSignedIn() const override;
    void signIn() override;
    void signOut() override;
    void loadPlayer() override;
    std::optional<GamePlayer> player() const override { return loadedPlayer; }

    void showSavedGamesUI(const SavedGamesPickerRequest& request) override;
    void openSlot(const std::string& uniqueName) override;
    void createSlot(const std::string& uniqueName) override;
    void saveSlot(const SavedGame& slot) override;
    void resolveConflict(const std::string& conflictId, const SavedGame& chosen) override;

    void showAchievements() override;
    void unlockAchievement(const std::string& achievementId) override;
    void submitScore(const std::string& leaderboardId, std::int64_t score) override;
    void dispose() override;

    // --- the picker, as its view (or a test) drives it ------------------------------------
    bool pickerOpen() const { return picker.has_value(); }
    const std::optional<SavedGamesPickerRequest>& pickerRequest() const { return picker; }
    // The slots the picker lists: newest first, at most its maximum, without their data.
    std::vector<SavedGame> pickerSlots() const;
    void pickerChoose(const std::string& uniqueName);
    void pickerNew();
    void pickerDelete(const std::string& uniqueName);
    void pickerCancel();

    bool achievementsOpen() const { return achievementsShown; }
    void closeAchievements();

    // --- local state ----------------------------------------------------------------------
    // Every slot, newest first, without data. A file that cannot be read is listed under the
    // name its file stands for, marked damaged or newer (trace); one whose file name is no
    // slot's is skipped (trace).
    std::vector<SavedGame> listSlots() const;
    bool deleteSlot(const std::string& uniqueName);
    std::vector<AchievementEntry> unlockedAchievements() const;
    std::optional<std::int64_t> bestScore(const std::string& leaderboardId) const;
    std::filesystem::path slotPath(const std::string& uniqueName) const;

    // The local player's name: the configured /gameService/localPlayerName, else $USER, else
    // "Player".
    static std::string localPlayerName();

    void setView(LocalGameServiceView* view) { this->view = view; }
    // Names for the achievements view (the game's table knows them).
    void setAchievementTitles(std::map<std::string, std::string> titles) {
        achievementTitles = std::move(titles);
    }
    // Milliseconds since the epoch (tests set a clock).
    void setClock(std::function<std::int64_t()> clock) { now = std::move(clock); }

private:
    struct Conflict {
        std::string uniqueName;
        SavedGame incoming;
    };
    enum class ReadResult { Ok, Missing, Damaged, Newer, Unreadable };
    ReadResult readSlot(const std::string& uniqueName, SavedGame& out, std::string& why) const;
    bool writeSlot(const SavedGame& slot);
    std::shared_ptr<GameServiceEvent> withSlots(const std::string& type,
                                                std::vector<SavedGame> slots) const;
    void raiseConflict(const std::string& uniqueName, const SavedGame& stored,
                       const SavedGame& incoming);
    bool flushRecord();

    std::filesystem::path folder;
    std::unique_ptr<LocalStore> record;
    LocalGameServiceView* view = nullptr;
    bool initialised = false;
    std::optional<GamePlayer> loadedPlayer;
    std::optional<SavedGamesPickerRequest> picker;
    bool achievementsShown = false;
    std::map<std::string, Conflict> conflicts;
    int nextConflict = 1;
    std::map<std::string, std::string> achievementTitles;
    std::function<std::int64_t()> now;
};

} // namespace platform
