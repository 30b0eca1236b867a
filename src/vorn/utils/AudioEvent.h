// The event by which an animation clip asks for a sound: "play" with a sound id, or
// "trigger group" with a group id. Clips raise it from frame scripts ("audioEvent:play:boost 3").
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace vorn::utils {

class AudioEvent : public platform::Event {
public:
    static const std::string PLAY;          // "play"
    static const std::string TRIGGER_GROUP; // "trigger group"
    // The name frame scripts use for this class.
    static const std::string CLIP_CLASS_NAME; // "audioEvent"

    AudioEvent(std::string type, std::string id);

    std::shared_ptr<platform::Event> clone() const override;
    // [AudioEvent type="play" id="boost 3" bubbles=false cancelable=false eventPhase=2]
    std::string toString() const override;

    // Fields: the type, then the id. Anything else is refused.
    static void registerClipClass();

    std::string id;
};

} // namespace vorn::utils
