// The audio request event and its frame-script factory.
#include "vorn/utils/AudioEvent.h"

#include "platform/clips/ClipEventRegistry.h"

namespace vorn::utils {

// Carries a sound request from a clip's frame script as an event that neither bubbles nor can be
// cancelled. registerClipClass hands the clip registry a factory that builds the event from the
// script's text fields.
const std::string AudioEvent::PLAY = "play";
const std::string AudioEvent::TRIGGER_GROUP = "trigger group";
const std::string AudioEvent::CLIP_CLASS_NAME = "audioEvent";

AudioEvent::AudioEvent(std::string type, std::string id)
    : Event(std::move(type), false, false), id(std::move(id)) {}

std::shared_ptr<platform::Event> AudioEvent::clone() const {
    return std::make_shared<AudioEvent>(type(), id);
}

std::string AudioEvent::toString() const {
    return "[AudioEvent type=\"" + type() + "\" id=\"" + id +
           "\" bubbles=" + (bubbles() ? "true" : "false") +
           " cancelable=" + (cancelable() ? "true" : "false") +
           " eventPhase=" + std::to_string(static_cast<int>(eventPhase())) + "]";
}

void AudioEvent::registerClipClass() {
    platform::ClipEventRegistry::registerEventClass(
        CLIP_CLASS_NAME,
        [](const std::vector<std::string>& fields) -> std::shared_ptr<platform::Event> {
            // The fields {"play", "boost 3"} give an event; a missing id, an extra field or an
            // unknown type gives null. The id is not checked against any sound table here.
            if (fields.size() != 2 || fields[1].empty() ||
                (fields[0] != PLAY && fields[0] != TRIGGER_GROUP)) {
                return nullptr;
            }
            return std::make_shared<AudioEvent>(fields[0], fields[1]);
        });
}

} // namespace vorn::utils
