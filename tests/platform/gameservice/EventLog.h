// Records every game-service event a service raises, in order.
#pragma once

#include "platform/gameservice/GameService.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// Subscribes to a service's events and stores a clone of each one delivered, so that a test can
// check which outcomes came, in what order and with what contents. Build it before the pump whose
// events matter. Tests usually clear it, pump the service, then read the types or single events.
class EventLog {
public:
    explicit EventLog(platform::GameService& service) {
        using E = platform::GameServiceEvent;
        // Event types absent from this list are never recorded, so a new type has to be added here
        // before tests can see it.
        for (const std::string* type : {&E::INITIALISED,
                                        &E::SIGN_IN_SUCCEEDED,
                                        &E::SIGN_IN_FAILED,
                                        &E::SIGNED_OUT,
                                        &E::PLAYER_LOADED,
                                        &E::PLAYER_LOAD_FAILED,
                                        &E::PICKER_SLOT_CHOSEN,
                                        &E::PICKER_NEW_SLOT,
                                        &E::PICKER_CLOSED,
                                        &E::CREATE_SUCCEEDED,
                                        &E::CREATE_FAILED,
                                        &E::CREATE_ERROR,
                                        &E::OPEN_SUCCEEDED,
                                        &E::OPEN_ERROR,
                                        &E::OPEN_FAILED,
                                        &E::OPEN_NOT_FOUND,
                                        &E::SAVE_SUCCEEDED,
                                        &E::SAVE_ERROR,
                                        &E::CONFLICT,
                                        &E::CONFLICT_RESOLVED,
                                        &E::CONFLICT_RESOLUTION_FAILED,
                                        &E::ACHIEVEMENTS_VIEW_CLOSED}) {
            // The listener captures `this`, so the log must stay at one address while the service
            // can still deliver.
            service.addEventListener(
                *type,
                [this](platform::Event& e) {
                    // A clone keeps the event readable after its dispatch has ended. The unchecked
                    // cast relies on the listed types being raised as GameServiceEvent objects.
                    events.push_back(static_cast<platform::GameServiceEvent&>(e).clone());
                },
                owner);
        }
    }
    std::vector<std::string> types() const {
        std::vector<std::string> out;
        for (const auto& e : events) {
            out.push_back(static_cast<const platform::GameServiceEvent&>(*e).type());
        }
        return out;
    }
    // Needs at least one recorded event, since back() on an empty vector is undefined. Don't keep
    // the reference past clear().
    const platform::GameServiceEvent& last() const {
        return static_cast<const platform::GameServiceEvent&>(*events.back());
    }
    // Unlike last(), an index out of range throws std::out_of_range.
    const platform::GameServiceEvent& at(std::size_t i) const {
        return static_cast<const platform::GameServiceEvent&>(*events.at(i));
    }
    void clear() { events.clear(); }
    std::size_t size() const { return events.size(); }

private:
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<std::shared_ptr<platform::Event>> events;
};

} // namespace testing_support
