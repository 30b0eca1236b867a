// The game service's event types.
#include "platform/gameservice/GameServiceEvent.h"

namespace platform {

// Defines the strings that name each outcome and gives the event its copying and its printed form.
// Listeners and FakeGameService::track() tell outcomes apart by these strings alone, so each must
// stay different from the others. They are set up at run time during static initialisation, so a
// static initialiser in another source file must not rely on them being ready.
const std::string GameServiceEvent::INITIALISED = "gameServiceInitialised";
const std::string GameServiceEvent::SIGN_IN_SUCCEEDED = "signInSucceeded";
const std::string GameServiceEvent::SIGN_IN_FAILED = "signInFailed";
const std::string GameServiceEvent::SIGNED_OUT = "signedOut";
const std::string GameServiceEvent::PLAYER_LOADED = "playerLoaded";
const std::string GameServiceEvent::PLAYER_LOAD_FAILED = "playerLoadFailed";
const std::string GameServiceEvent::PICKER_SLOT_CHOSEN = "savedGamesPickerSlotChosen";
const std::string GameServiceEvent::PICKER_NEW_SLOT = "savedGamesPickerNewSlot";
const std::string GameServiceEvent::PICKER_CLOSED = "savedGamesPickerClosed";
const std::string GameServiceEvent::CREATE_SUCCEEDED = "savedGameCreateSucceeded";
const std::string GameServiceEvent::CREATE_FAILED = "savedGameCreateFailed";
const std::string GameServiceEvent::CREATE_ERROR = "savedGameCreateError";
const std::string GameServiceEvent::OPEN_SUCCEEDED = "savedGameOpenSucceeded";
const std::string GameServiceEvent::OPEN_ERROR = "savedGameOpenError";
const std::string GameServiceEvent::OPEN_FAILED = "savedGameOpenFailed";
const std::string GameServiceEvent::OPEN_NOT_FOUND = "savedGameOpenNotFound";
const std::string GameServiceEvent::SAVE_SUCCEEDED = "savedGameSaveSucceeded";
const std::string GameServiceEvent::SAVE_ERROR = "savedGameSaveError";
const std::string GameServiceEvent::CONFLICT = "savedGameConflict";
const std::string GameServiceEvent::CONFLICT_RESOLVED = "savedGameConflictResolved";
const std::string GameServiceEvent::CONFLICT_RESOLUTION_FAILED =
    "savedGameConflictResolutionFailed";
const std::string GameServiceEvent::ACHIEVEMENTS_VIEW_CLOSED = "achievementsViewClosed";

// Makes a new event of the same type and copies the payload field by field, so a field added to
// the class has to be added here too or copies will lose it.
std::shared_ptr<Event> GameServiceEvent::clone() const {
    auto copy = std::make_shared<GameServiceEvent>(type());
    copy->slots = slots;
    copy->message = message;
    copy->conflictId = conflictId;
    copy->player = player;
    return copy;
}

// Prints the slot count every time but the message and conflict id only when set: a failed create
// with the message exists gives slots=0 message="exists". The player is left out.
std::string GameServiceEvent::toString() const {
    std::string extra = "slots=" + std::to_string(slots.size());
    if (!message.empty()) {
        extra += " message=\"" + message + "\"";
    }
    if (!conflictId.empty()) {
        extra += " conflictId=\"" + conflictId + "\"";
    }
    return formatFields("GameServiceEvent", extra);
}

} // namespace platform
