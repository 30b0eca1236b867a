// Event basics: types, copies and the diagnostic text form.
#include "platform/events/Event.h"

namespace platform {

// Defines the shared type names, the copying of events and their diagnostic text. The dispatcher
// matches listeners by the text of a type, so these strings act as lookup keys. Cloning and
// resetting work together to give an already dispatched event a second run.
const std::string Event::ADDED = "added";
const std::string Event::REMOVED = "removed";
const std::string Event::ADDED_TO_STAGE = "addedToStage";
const std::string Event::REMOVED_FROM_STAGE = "removedFromStage";
const std::string Event::ENTER_FRAME = "enterFrame";
const std::string Event::EXIT_FRAME = "exitFrame";
const std::string Event::ACTIVATE = "activate";
const std::string Event::DEACTIVATE = "deactivate";
const std::string Event::RESIZE = "resize";
const std::string Event::COMPLETE = "complete";
const std::string Event::CHANGE = "change";

Event::Event(std::string type, bool bubbles, bool cancelable)
    : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}

std::shared_ptr<Event> Event::clone() const {
    auto copy = std::make_shared<Event>(*this);
    // The copy constructor also copies the dispatched flag. Left set, it would make dispatchEvent
    // clone the clone again, without end.
    copy->resetDispatchState();
    return copy;
}

std::string Event::formatFields(const std::string& className, const std::string& extra) const {
    std::string out = "[" + className + " type=\"" + type_ +
                      "\" bubbles=" + (bubbles_ ? "true" : "false") +
                      " cancelable=" + (cancelable_ ? "true" : "false");
    if (!extra.empty()) {
        out += " " + extra;
    }
    return out + "]";
}

std::string Event::toString() const {
    return formatFields("Event", "");
}

// Clears only what a dispatch writes; the type, bubbles and cancelable values given at
// construction survive.
void Event::resetDispatchState() {
    target_ = nullptr;
    currentTarget_ = nullptr;
    phase = EventPhase::None;
    stopped = false;
    stoppedImmediately = false;
    defaultPrevented = false;
    dispatched = false;
}

} // namespace platform
