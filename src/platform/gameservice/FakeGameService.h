// A scriptable game service for tests: each request answers as a healthy service would (with
// slots kept in memory), unless an outcome was scripted for it: any event, any failure, any
// conflict, after any delay in frames. Every request is recorded.
#pragma once

#include "platform/gameservice/GameService.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FakeGameService : public GameService {
public:
    enum class Request {
        Initialise,
        SignIn,
        SignOut,
        LoadPlayer,
        ShowPicker,
        Open,
        Create,
        Save,
        ResolveConflict,
        ShowAchievements,
        UnlockAchievement,
        SubmitScore,
    };

    struct Outcome {
        std::string type; // a GameServiceEvent type
        std::vector<SavedGame> slots;
        std::string message;
        std::string conflictId;
        int delayFrames = 1;
    };

    struct Call {
        Request request;
        std::string name;               // slot name, achievement id, leaderboard id, conflict id
        SavedGame slot;                 // save and resolve
        SavedGamesPickerRequest picker; // show picker
        std::int64_t score = 0;
    };

    FakeGameService();

    // The next request of `request`'s kind answers with `outcome` (queued: one per request).
    void script(Request request, Outcome outcome);
    // Frames between a request and its default answer (1: the next pump).
    void setDefaultDelay(int frames) { defaultDelay = frames; }
    void setSupported(bool supported) { this->supported = supported; }
    void setSignedIn(bool signedIn) { this->signedIn = signedIn; }
    void setPlayer(GamePlayer player) { fakePlayer = std::move(player); }

    // The service's slots. A slot marked damaged or newer answers its open with OPEN_FAILED.
    void putSlot(const SavedGame& slot) { cloud[slot.uniqueName] = slot; }
    std::optional<SavedGame> slot(const std::string& uniqueName) const;
    std::size_t slotCount() const { return cloud.size(); }

    // The picker: what was asked, and the player's answer.
    bool pickerOpen() const { return picker.has_value(); }
    const std::optional<SavedGamesPickerRequest>& pickerRequest() const { return picker; }
    void choosePickerSlot(const std::string& uniqueName);
    void choosePickerNew();
    void closePicker();

    // Any event, by hand.
    void emit(std::shared_ptr<GameServiceEvent> e, int delayFrames = 1) { post(e, delayFrames); }

    const std::vector<Call>& calls() const { return log; }
    std::size_t count(Request request) const;
    std::vector<std::string> unlockedAchievements() const;
    std::vector<std::pair<std::string, std::int64_t>> submittedScores() const;

    bool isSupported() const override { return supported; }
    void initialise(const GameServiceOptions& options) override;
    bool isInitialised() const override { return initialised; }
    bool isSignedIn() const override { return signedIn; }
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

    GameServiceOptions lastOptions;

private:
    // Posts the scripted outcome when there is one (true), else nothing (false).
    bool answerScripted(Request request);
    void answer(const std::string& type, std::vector<SavedGame> slots = {},
                std::string message = "", std::function<void()> before = nullptr);
    void track(const GameServiceEvent& e);

    std::map<Request, std::deque<Outcome>> scripted;
    std::vector<Call> log;
    std::map<std::string, SavedGame> cloud;
    std::optional<SavedGamesPickerRequest> picker;
    std::optional<GamePlayer> loadedPlayer;
    GamePlayer fakePlayer{"fake:player", "Fake Player"};
    int defaultDelay = 1;
    bool supported = true;
    bool initialised = false;
    bool signedIn = false;
};

} // namespace platform
