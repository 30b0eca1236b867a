// Outcomes of game-service requests. They always arrive on a later frame than the request.
#pragma once

#include "platform/events/Event.h"
#include "platform/gameservice/GamePlayer.h"
#include "platform/gameservice/SavedGame.h"

#include <string>
#include <vector>

namespace platform {

class GameServiceEvent : public Event {
public:
    static const std::string INITIALISED;
    static const std::string SIGN_IN_SUCCEEDED;
    static const std::string SIGN_IN_FAILED; // message: why
    static const std::string SIGNED_OUT;
    static const std::string PLAYER_LOADED;      // player
    static const std::string PLAYER_LOAD_FAILED; // message: the error
    static const std::string PICKER_SLOT_CHOSEN; // slots: the chosen one
    static const std::string PICKER_NEW_SLOT;
    static const std::string PICKER_CLOSED;    // after every picker, chosen or not
    static const std::string CREATE_SUCCEEDED; // slots: the new one
    static const std::string CREATE_FAILED;
    static const std::string CREATE_ERROR;
    static const std::string OPEN_SUCCEEDED; // slots: the opened one
    static const std::string OPEN_ERROR;
    static const std::string OPEN_FAILED; // slots: the slot, marked damaged or newer, if known
    static const std::string OPEN_NOT_FOUND;
    static const std::string SAVE_SUCCEEDED; // slots: the saved one
    static const std::string SAVE_ERROR;
    static const std::string CONFLICT;          // slots: the copies; conflictId
    static const std::string CONFLICT_RESOLVED; // slots: the copy kept
    static const std::string CONFLICT_RESOLUTION_FAILED;
    static const std::string ACHIEVEMENTS_VIEW_CLOSED;

    explicit GameServiceEvent(std::string type) : Event(std::move(type)) {}

    std::vector<SavedGame> slots;
    std::string message;
    std::string conflictId;
    GamePlayer player;

    std::shared_ptr<Event> clone() const override;
    std::string toString() const override;
};

} // namespace platform
