// The online game service as the game uses it: sign-in and the player, saved-game slots with
// their pickers and conflicts, achievements and leaderboards. Every request answers with a
// GameServiceEvent on a later frame (pump()), never inside the call.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/gameservice/GamePlayer.h"
#include "platform/gameservice/GameServiceEvent.h"
#include "platform/gameservice/SavedGame.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

struct GameServiceOptions {
    std::string gameId; // the game's id on the service (data/config.json)
    std::string environment = "production";
    bool turnBasedMultiplayer = false;
    bool savedGames = true;
};

struct SavedGamesPickerRequest {
    std::string title; // "Save game to cloud", "Load game from cloud"
    bool allowNew = false;
    bool allowDelete = true;
    int maxSlots = 4;
};

class GameService : public EventDispatcher {
public:
    // The picker never shows more slots than this, whatever is asked.
    static constexpr int MAX_PICKER_SLOTS = 4;

    ~GameService() override = default;

    // Whether this service is the Google-style games service the game can initialise.
    virtual bool isSupported() const = 0;
    // INITIALISED.
    virtual void initialise(const GameServiceOptions& options) = 0;
    virtual bool isInitialised() const = 0;

    virtual bool isSignedIn() const = 0;
    // SIGN_IN_SUCCEEDED or SIGN_IN_FAILED.
    virtual void signIn() = 0;
    // SIGNED_OUT.
    virtual void signOut() = 0;
    // PLAYER_LOADED or PLAYER_LOAD_FAILED.
    virtual void loadPlayer() = 0;
    // The loaded player; nothing until PLAYER_LOADED.
    virtual std::optional<GamePlayer> player() const = 0;

    // PICKER_SLOT_CHOSEN or PICKER_NEW_SLOT when the player picks, then PICKER_CLOSED.
    virtual void showSavedGamesUI(const SavedGamesPickerRequest& request) = 0;
    // OPEN_SUCCEEDED, OPEN_NOT_FOUND, OPEN_FAILED (a damaged slot, or one of a newer version
    // of the game), OPEN_ERROR or CONFLICT.
    virtual void openSlot(const std::string& uniqueName) = 0;
    // CREATE_SUCCEEDED with the new empty slot, CREATE_FAILED or CREATE_ERROR.
    virtual void createSlot(const std::string& uniqueName) = 0;
    // SAVE_SUCCEEDED, SAVE_ERROR or CONFLICT (the slot changed since it was opened).
    virtual void saveSlot(const SavedGame& slot) = 0;
    // CONFLICT_RESOLVED or CONFLICT_RESOLUTION_FAILED.
    virtual void resolveConflict(const std::string& conflictId, const SavedGame& chosen) = 0;

    // The service's own achievements view; ACHIEVEMENTS_VIEW_CLOSED when it closes.
    virtual void showAchievements() = 0;
    // Fire and forget: no outcome event.
    virtual void unlockAchievement(const std::string& achievementId) = 0;
    virtual void submitScore(const std::string& leaderboardId, std::int64_t score) = 0;

    // Delivers the outcomes that are due. Called once per frame by the program's loop, or by
    // the frame itself after pumpOnFrames.
    void pump();
    // Pumps on every ENTER_FRAME that `frameSource` (the stage, or any display object) hears,
    // until dispose().
    void pumpOnFrames(EventDispatcher& frameSource);
    std::size_t pendingOutcomes() const { return queue.size(); }
    // Drops pending outcomes and every listener. Harmless twice.
    virtual void dispose();

protected:
    // Queues an outcome for the pump `delayFrames` from now (at least the next one). `before`
    // runs just before the event is dispatched: state changes that the outcome reports happen
    // then, not at the request.
    void post(std::shared_ptr<GameServiceEvent> event, int delayFrames = 1,
              std::function<void()> before = nullptr);
    static std::shared_ptr<GameServiceEvent> event(const std::string& type);

private:
    struct Pending {
        std::uint64_t dueFrame;
        std::shared_ptr<GameServiceEvent> event;
        std::function<void()> before;
    };
    std::deque<Pending> queue;
    std::uint64_t frame = 0;
    std::uint64_t disposals = 0;
    ListenerScope frames;
};

} // namespace platform
