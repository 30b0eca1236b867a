// Screen event types, copies and the frame-script factory.
#include "vorn/framework/ScreenEvent.h"

#include "platform/clips/ClipEventRegistry.h"

namespace vorn::framework {

// These strings are the event types themselves: listeners are added under them and frame scripts
// spell them out, so changing one here also means changing the scripts that use it.
const std::string ScreenEvent::BUTTON_CLICKED = "Button clicked";
const std::string ScreenEvent::BUTTON_OVER = "Button over";
const std::string ScreenEvent::SCREEN_IN = "Screen in";
const std::string ScreenEvent::SCREEN_OUT = "Screen out";
const std::string ScreenEvent::SCREEN_INIT = "Screen init";
const std::string ScreenEvent::SCREEN_REVEAL = "Screen reveal";
const std::string ScreenEvent::SCREEN_TRIGGER_WINDOW = "Screen trigger window";
const std::string ScreenEvent::CLIP_CLASS_NAME = "screenEvent";

// SCREEN_INIT is left out, so Screen's constructor adds no forwarding listener for it. The array
// copies the constants on the first call, which must therefore come after they are initialised.
const std::array<std::string, 6>& ScreenEvent::relayedTypes() {
    static const std::array<std::string, 6> types = {
        BUTTON_CLICKED, BUTTON_OVER, SCREEN_IN, SCREEN_OUT, SCREEN_REVEAL, SCREEN_TRIGGER_WINDOW};
    return types;
}

ScreenEvent::ScreenEvent(std::string type, std::string name, std::string param)
    : Event(std::move(type), false, false), name(std::move(name)), param(std::move(param)) {}

// Builds a full ScreenEvent, so a dynamic_cast on the copy still succeeds and name and param stay
// readable.
std::shared_ptr<platform::Event> ScreenEvent::clone() const {
    return std::make_shared<ScreenEvent>(type(), name, param);
}

std::string ScreenEvent::toString() const {
    return "[ScreenEvent type=\"" + type() + "\" name=\"" + name + "\" param=\"" + param + "\"]";
}

void ScreenEvent::registerClipClass() {
    platform::ClipEventRegistry::registerEventClass(
        CLIP_CLASS_NAME,
        [](const std::vector<std::string>& fields) -> std::shared_ptr<platform::Event> {
            // A screen event without a type would reach no listener: refuse it, so the asset
            // checker and the trace show the typo.
            if (fields.empty() || fields[0].empty()) {
                return nullptr;
            }
            // Only the type is required; a missing name or param becomes an empty string.
            std::string name = fields.size() > 1 ? fields[1] : std::string();
            std::string param;
            // Puts back the colons between the remaining fields: {"Screen out", "Help", "a", "b"}
            // gives the param "a:b".
            for (size_t i = 2; i < fields.size(); ++i) {
                param += (i > 2 ? ":" : "") + fields[i];
            }
            return std::make_shared<ScreenEvent>(fields[0], std::move(name), std::move(param));
        });
}

} // namespace vorn::framework
