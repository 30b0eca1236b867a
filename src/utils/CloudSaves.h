// The cloud copies of the profile on the game service: the sign-in outcomes and what follows a
// player load, the saved-games pickers, the automatic save after a dive and load at a new
// profile's first sign-in, conflicts, and the sync of achievements and scores.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/gameservice/SavedGame.h"
#include "platform/time/Timer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace platform {
class GameService;
class GameServiceEvent;
} // namespace platform

namespace utils {

class SaveProxy;
class InventoryManager;
class PlayerStats;
class AchievementManager;

class CloudSaves {
public:
    // What the flows need of the hub. The waiting-message helpers act only while the settings
    // screen is the current screen; the alert hides the waiting message itself.
    struct Hub {
        std::function<bool()> settingsCurrent;
        std::function<void(const std::string&)> showAlert;
        std::function<void()> showWaitingMessage;
        std::function<void()> hideWaitingMessage;
        // The overwrite confirmation: the slot's dive count, the coin total, the local count.
        std::function<void(std::int32_t, std::int32_t, std::int32_t)> showCloudSavePopUp;
        std::function<bool()> inDive;
    };

    static inline const std::string AUTOSAVE_SLOT = "autosave";
    static inline const std::string NEW_SLOT_PREFIX = "Saltvane";
    static inline const std::string SAVE_PICKER_TITLE = "Save game to cloud";
    static inline const std::string LOAD_PICKER_TITLE = "Load game from cloud";
    static inline const std::string DESCRIPTION = "Total dives: ";
    static inline const std::string AUTOSAVE_DESCRIPTION = "[Autosave]  Total dives: ";
    static inline const std::string CONFIRMED = "Cloud save confirmed";
    static inline const std::string SYNC_OK = "Ok";

    static inline const std::string SIGN_IN_FAILED_ALERT =
        "Google Play Services failed to sign you in";
    static inline const std::string CREATE_FAILED_ALERT =
        "Google Play Services failed to create a save game";
    static inline const std::string OPEN_FAILED_ALERT =
        "Google Play Services failed to open a saved game";
    static inline const std::string NOT_FOUND_ALERT =
        "Google Play Services failed to find the saved game";
    static inline const std::string SAVE_FAILED_ALERT =
        "Google Play Services failed to save the game";
    static inline const std::string SYNC_DONE_ALERT =
        "Play Services sync complete - repeat whenever required";
    static inline const std::string SYNC_UNAVAILABLE_ALERT =
        "Google Play Services is not available right now, please try again later";
    // A slot, or the payload in it, that the game cannot use: the profile stays as it is.
    static inline const std::string DAMAGED_SAVE_ALERT =
        "This saved game is damaged and cannot be read";
    static inline const std::string NEWER_SAVE_ALERT =
        "This saved game is from a newer version of Saltvane - update the game to use it";
    // Followed by the value in the player's words, in brackets: " (air upgrade level 999)".
    static inline const std::string BAD_VALUE_ALERT =
        "This saved game was not loaded: it holds a value the game cannot use";
    static inline const std::string TIMEOUT_ALERT =
        "Google Play Services did not answer in time, please try again";

    // How long a request to the service may go unanswered before it is given up, so that one
    // lost answer cannot hold up every later cloud action.
    static constexpr int REQUEST_TIMEOUT_MS = 30000;

    // Any service may be missing: without the game service every request only hides the
    // waiting message.
    CloudSaves(platform::GameService* service, SaveProxy& proxy, Hub hub);
    void setServices(InventoryManager* inventory, PlayerStats* stats,
                     AchievementManager* achievements);

    // Every outcome of the service but its initialised report.
    void onEvent(platform::GameServiceEvent& event);

    // "Settings cloud save" (save) and "Settings cloud restore" (load).
    void pickerAsked(const std::string& mode);
    // The overwrite confirmation's end, with its param.
    void cloudSavePopUpOut(const std::string& param);
    // The sync confirmation's end, with its param: "Ok" syncs.
    void syncConfirmOut(const std::string& param);
    void syncGC();
    // After every dive: the device's save goes over the cloud's automatic slot when the device
    // has more dives on it.
    void triggerAutosave();

    // --- state, for the hub's checks and tests ---
    bool isAutosave() const { return running == Operation::Autosave; }
    bool isAutoload() const { return running == Operation::Autoload; }
    bool isBusy() const { return running != Operation::None; }
    const std::string& postLoginAction() const { return postLogin; }
    const std::string& pickerMode() const { return uiMode; }
    const std::optional<platform::SavedGame>& pendingSave() const { return pending; }

    // The slot's "DivesStarted"; none when its data is no readable payload.
    static std::optional<std::int32_t> slotDives(const platform::SavedGame& slot);
    // Why a payload may not replace the profile, as the alert the player sees; none when it
    // may: a record with its saved keys, a "SaveFormatVersion" that reads as a number no newer
    // than this game's, every value a text, list, record or null, and (with an inventory) values
    // that the inventory's load takes as they stand.
    static std::optional<std::string> payloadRefusal(const platform::ByteArray& payload,
                                                     const InventoryManager* inventory);

private:
    enum class Operation { None, Autosave, Autoload, Picker };

    void playerLoaded(platform::GameServiceEvent& event);
    void showPicker(const std::string& mode);
    void openSucceeded(platform::GameServiceEvent& event);
    void createSucceeded(platform::GameServiceEvent& event);
    void conflict(platform::GameServiceEvent& event);

    // The service requests of an operation; each awaits its own kind of answer and starts the
    // timeout again.
    enum class Step { None, Open, Create, Save, Resolve };
    void requestOpen(const std::string& slotName);
    void requestCreate(const std::string& slotName);
    void requestSave(const platform::SavedGame& slot);
    void requestResolve(const std::string& conflictId, const platform::SavedGame& chosen);
    void awaitAnswer(Step step);

    // Starts the operation now, or queues it behind the one that runs.
    void begin(Operation operation, const std::string& slotName, std::function<void()> request);
    // Ends the running operation; the next queued one starts.
    void finish();
    // The running request's answer never came: it is given up and the next one runs.
    void timedOut();
    // Whether an outcome belongs to the running request: none runs, an answer of another kind
    // than the request awaits, or one naming another slot, does not.
    bool answersRunning(const platform::GameServiceEvent& event) const;
    // Fills the slot from the local save and saves it; false when there is no payload.
    bool writeSlot(platform::SavedGame slot, bool autosave);
    // Replaces the profile with the slot's after keeping a dated copy of the store's file. None
    // when it did; else the alert that says why not, the profile untouched.
    std::optional<std::string> loadSlot(const platform::SavedGame& slot);
    bool backUpStore();
    // The automatic load may only land on a profile this run has not played.
    bool profileUntouched() const;
    void alert(const std::string& message);
    void hideWaiting();

    platform::GameService* service;
    SaveProxy& proxy;
    Hub hub;
    InventoryManager* inventory = nullptr;
    PlayerStats* stats = nullptr;
    AchievementManager* achievements = nullptr;
    std::int32_t spentAtStart = 0;

    std::string postLogin = "none";
    std::string uiMode = "none";
    bool uiIsCancel = true;
    std::optional<platform::SavedGame> pending;

    Operation running = Operation::None;
    std::string runningSlot;
    Step awaiting = Step::None;
    platform::Timer timeout{REQUEST_TIMEOUT_MS, 1};
    platform::ListenerScope timeoutScope;
    struct Queued {
        Operation operation;
        std::string slotName;
        std::function<void()> request;
    };
    std::deque<Queued> queued;
};

} // namespace utils
