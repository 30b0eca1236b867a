// A typed event that travels through EventDispatcher; subclasses add their own fields.
#pragma once

#include <memory>
#include <string>

namespace platform {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

class Event {
public:
    // Display-tree event types.
    static const std::string ADDED;
    static const std::string REMOVED;
    static const std::string ADDED_TO_STAGE;
    static const std::string REMOVED_FROM_STAGE;
    static const std::string ENTER_FRAME;
    static const std::string EXIT_FRAME;
    static const std::string ACTIVATE;
    static const std::string DEACTIVATE;
    static const std::string RESIZE;
    static const std::string COMPLETE;
    static const std::string CHANGE;

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false);
    virtual ~Event() = default;
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }

    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }
    EventPhase eventPhase() const { return phase; }

    template <class T> T* targetAs() const { return dynamic_cast<T*>(target_); }
    template <class T> T* currentTargetAs() const { return dynamic_cast<T*>(currentTarget_); }

    // Stops the event after the listeners of the current object have run.
    void stopPropagation() { stopped = true; }
    // Stops the event at once, skipping the remaining listeners of the current object too.
    void stopImmediatePropagation() {
        stopped = true;
        stoppedImmediately = true;
    }
    void preventDefault() {
        if (cancelable_) {
            defaultPrevented = true;
        }
    }
    bool isDefaultPrevented() const { return defaultPrevented; }
    bool isPropagationStopped() const { return stopped; }
    bool isImmediatePropagationStopped() const { return stoppedImmediately; }

    // A fresh copy with no dispatch state; subclasses override to copy their fields.
    virtual std::shared_ptr<Event> clone() const;
    // Diagnostic text form: [Event type="added" bubbles=true cancelable=false]
    virtual std::string toString() const;

protected:
    // Subclasses use this in their toString(): `formatToString("ScreenEvent", "name", name)`.
    std::string formatFields(const std::string& className, const std::string& extra) const;

private:
    friend class EventDispatcher;
    void resetDispatchState();

    std::string type_;
    bool bubbles_ = false;
    bool cancelable_ = false;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    EventPhase phase = EventPhase::None;
    bool stopped = false;
    bool stoppedImmediately = false;
    bool defaultPrevented = false;
    bool dispatched = false;
};

} // namespace platform
