// Events of the application as a whole; the dive raises "Game success" on itself when it is over.
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace vorn::framework {

class AppEvent : public platform::Event {
public:
    static const std::string GAME_SUCCESS; // "Game success"

    explicit AppEvent(std::string type);

    std::shared_ptr<platform::Event> clone() const override;
    // [AppEvent type="Game success" bubbles=false cancelable=false]
    std::string toString() const override;
};

} // namespace vorn::framework
