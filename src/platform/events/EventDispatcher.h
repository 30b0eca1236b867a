// Synchronous, re-entrant event dispatch with weakly held listeners.
//
// A listener is tied to an owner token: once the owner is gone the listener is skipped and
// pruned, so objects never have to remember to unsubscribe before they die. The hub's own
// listeners are registered as strong and live as long as the dispatcher.
#pragma once

#include "platform/events/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

using Listener = std::function<void(Event&)>;
using ListenerId = std::uint64_t;

// A liveness token to embed in an object that is not held by shared_ptr. Destroying (or
// resetting) the scope disconnects every listener registered with it.
class ListenerScope {
public:
    ListenerScope() : token_(std::make_shared<char>(0)) {}
    // A copy is a new scope: listeners of the original stay with the original.
    ListenerScope(const ListenerScope&) : token_(std::make_shared<char>(0)) {}
    ListenerScope& operator=(const ListenerScope&) { return *this; }
    void reset() { token_ = std::make_shared<char>(0); }
    std::weak_ptr<const void> token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

// Who a listener belongs to. Built implicitly from a shared_ptr, a weak_ptr or a ListenerScope;
// `ListenerOwner::strong()` is a listener that never expires.
class ListenerOwner {
public:
    template <class T> ListenerOwner(const std::shared_ptr<T>& p) : token_(p) {}
    template <class T> ListenerOwner(const std::weak_ptr<T>& p) : token_(p) {}
    ListenerOwner(const ListenerScope& scope) : token_(scope.token()) {}
    static ListenerOwner strong() { return ListenerOwner(); }

    bool isStrong() const { return strong_; }
    bool expired() const { return !strong_ && token_.expired(); }
    bool sameAs(const ListenerOwner& other) const;

private:
    ListenerOwner() : strong_(true) {}
    std::weak_ptr<const void> token_;
    bool strong_ = false;
};

class EventDispatcher : public std::enable_shared_from_this<EventDispatcher> {
public:
    EventDispatcher();
    virtual ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Listeners of one type run in the order they were added.
    ListenerId addEventListener(const std::string& type, Listener handler, ListenerOwner owner);
    void removeEventListener(ListenerId id);
    // Removes every listener of `owner` for `type`.
    void removeEventListener(const std::string& type, const ListenerOwner& owner);
    // Removes every listener of `owner`, whatever its type.
    void removeListenersOf(const ListenerOwner& owner);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;

    // Runs the listeners of this object, then, for a bubbling event, those of each ancestor on
    // the path that was fixed before the first listener ran. Returns false when a listener called
    // preventDefault(). An event that was dispatched before is dispatched as a fresh clone.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::shared_ptr<Event>& event) { return dispatchEvent(*event); }
    // Convenience: dispatches a plain Event of `type`.
    bool dispatchEvent(const std::string& type, bool bubbles = false);

protected:
    // The next object on the bubbling path (the display parent), or nullptr.
    virtual EventDispatcher* eventParent() const { return nullptr; }
    // Called after a listener of `type` was added (display objects join the frame broadcast).
    virtual void listenerAdded(const std::string& type) { (void)type; }

private:
    struct Record {
        ListenerId id;
        Listener handler;
        ListenerOwner owner;
        bool removed = false;
    };
    using RecordList = std::vector<std::shared_ptr<Record>>;

    void invokeListeners(Event& event);
    void prune(const std::string& type);

    std::unordered_map<std::string, RecordList> listeners;
    std::shared_ptr<bool> alive;
    ListenerId nextId = 1;
};

} // namespace platform
