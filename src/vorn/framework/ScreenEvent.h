// The events by which screens and pop-ups report to the hub: user actions, the ends of their
// in and out animations, and the base's own notice that it has made a screen.
#pragma once

#include "platform/events/Event.h"

#include <array>
#include <memory>
#include <string>

namespace vorn::framework {

class ScreenEvent : public platform::Event {
public:
    static const std::string BUTTON_CLICKED;        // "Button clicked"
    static const std::string BUTTON_OVER;           // "Button over"
    static const std::string SCREEN_IN;             // "Screen in"
    static const std::string SCREEN_OUT;            // "Screen out"
    static const std::string SCREEN_INIT;           // "Screen init"
    static const std::string SCREEN_REVEAL;         // "Screen reveal"
    static const std::string SCREEN_TRIGGER_WINDOW; // "Screen trigger window"

    // The name that frame scripts use for this class: "screenEvent:Screen out:Pause screen exit".
    static const std::string CLIP_CLASS_NAME;

    // The types the application relays from its screens to its own listeners.
    static const std::array<std::string, 6>& relayedTypes();

    explicit ScreenEvent(std::string type, std::string name = "", std::string param = "");

    std::shared_ptr<platform::Event> clone() const override;
    // [ScreenEvent type="Screen out" name="Help screen" param=""]
    std::string toString() const override;

    // Lets a clip's frame script raise a screen event: fields are the type, then the name, then
    // the param (any further fields belong to the param, colons and all).
    static void registerClipClass();

    std::string name;
    std::string param;
};

} // namespace vorn::framework
