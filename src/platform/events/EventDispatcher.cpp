// Dispatch works on snapshots so that listeners may add, remove or dispose freely.
#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

// Keeps listener records per event type and runs them synchronously, first on the target and then
// up the parent path. Each dispatch walks copies of the lists, so a listener can change the
// registrations while it runs. Two shared flags make that work: a record's removed mark silences
// it in copies already taken, and the dispatcher's alive mark tells a running dispatch that the
// object is gone. Records with expired owners are skipped and then pruned.
bool ListenerOwner::sameAs(const ListenerOwner& other) const {
    if (strong_ || other.strong_) {
        return strong_ == other.strong_;
    }
    return !token_.owner_before(other.token_) && !other.token_.owner_before(token_);
}

EventDispatcher::EventDispatcher() : alive(std::make_shared<bool>(true)) {}

// Running dispatches hold their own reference to this flag, so they can still read it after the
// object is destroyed.
EventDispatcher::~EventDispatcher() {
    *alive = false;
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener handler,
                                             ListenerOwner owner) {
    // The record is shared, not copied, between the list and the dispatch snapshots, so marking it
    // removed is seen by both.
    auto record = std::make_shared<Record>(Record{nextId++, std::move(handler), std::move(owner)});
    listeners[type].push_back(record);
    const ListenerId id = record->id;
    listenerAdded(type);
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& [type, list] : listeners) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                // Erasing invalidates the iterator, so the search ends here. Ids are unique within
                // a dispatcher, and an unknown id changes nothing.
                list.erase(it);
                return;
            }
        }
    }
}

void EventDispatcher::removeEventListener(const std::string& type, const ListenerOwner& owner) {
    auto found = listeners.find(type);
    if (found == listeners.end()) {
        return;
    }
    auto& list = found->second;
    std::erase_if(list, [&](const std::shared_ptr<Record>& r) {
        if (r->owner.sameAs(owner)) {
            // Erasing from the list alone would not stop a snapshot that is being walked from
            // still calling this listener.
            r->removed = true;
            return true;
        }
        return false;
    });
}

void EventDispatcher::removeListenersOf(const ListenerOwner& owner) {
    for (auto& [type, list] : listeners) {
        std::erase_if(list, [&](const std::shared_ptr<Record>& r) {
            if (r->owner.sameAs(owner)) {
                r->removed = true;
                return true;
            }
            return false;
        });
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [type, list] : listeners) {
        for (auto& r : list) {
            // The marks have to be set before the clear, while the records can still be reached
            // from here.
            r->removed = true;
        }
    }
    listeners.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto found = listeners.find(type);
    if (found == listeners.end()) {
        return false;
    }
    // Expired records can linger until a dispatch of their type prunes them, so they are not
    // counted.
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const auto& r) { return !r->removed && !r->owner.expired(); });
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles) {
    Event event(type, bubbles);
    return dispatchEvent(event);
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // A used event still carries its old target and stop flags, so a clone runs instead. What
    // listeners set goes to the clone; the caller learns of preventDefault through the return
    // value.
    if (event.dispatched) {
        auto copy = event.clone();
        return dispatchEvent(*copy);
    }
    event.dispatched = true;
    event.target_ = this;

    // Hold the target and the whole path alive until the dispatch returns: a listener may remove
    // or dispose any of them.
    std::vector<std::shared_ptr<EventDispatcher>> keep;
    // The lock yields null when no shared_ptr owns this object. Such dispatchers cannot be kept
    // alive here, which is why the alive flags are checked as well.
    if (auto self = weak_from_this().lock()) {
        keep.push_back(std::move(self));
    }
    std::vector<EventDispatcher*> path;
    std::vector<std::shared_ptr<bool>> pathAlive;
    if (event.bubbles()) {
        for (EventDispatcher* p = eventParent(); p != nullptr; p = p->eventParent()) {
            path.push_back(p);
            pathAlive.push_back(p->alive);
            if (auto held = p->weak_from_this().lock()) {
                keep.push_back(std::move(held));
            }
        }
    }

    event.phase = EventPhase::AtTarget;
    event.currentTarget_ = this;
    invokeListeners(event);

    for (size_t i = 0; i < path.size() && !event.stopped; ++i) {
        // The flag is read before the raw pointer is used, and a destroyed ancestor ends the
        // bubbling.
        if (!*pathAlive[i]) {
            break;
        }
        event.phase = EventPhase::Bubbling;
        event.currentTarget_ = path[i];
        path[i]->invokeListeners(event);
    }

    event.currentTarget_ = nullptr;
    event.phase = EventPhase::None;
    return !event.defaultPrevented;
}

void EventDispatcher::invokeListeners(Event& event) {
    auto found = listeners.find(event.type());
    if (found == listeners.end() || found->second.empty()) {
        return;
    }
    // Listeners added during the run wait for the next dispatch. The copy also keeps each handler
    // alive while it executes, even if it removes itself.
    const RecordList snapshot = found->second;
    const std::shared_ptr<bool> stillAlive = alive;
    const std::string type = event.type();
    bool sawExpired = false;
    for (const auto& record : snapshot) {
        if (record->removed) {
            continue;
        }
        if (record->owner.expired()) {
            sawExpired = true;
            continue;
        }
        record->handler(event);
        // After the handler returns, this object may no longer exist, so the local flag is tested
        // before members are touched again.
        if (!*stillAlive || event.stoppedImmediately) {
            break;
        }
    }
    if (*stillAlive && sawExpired) {
        prune(type);
    }
}

void EventDispatcher::prune(const std::string& type) {
    auto found = listeners.find(type);
    if (found == listeners.end()) {
        return;
    }
    std::erase_if(found->second, [](const std::shared_ptr<Record>& r) {
        if (r->owner.expired()) {
            r->removed = true;
            return true;
        }
        return false;
    });
}

} // namespace platform
