// The broadcast list: a vector of slots; leaving clears a slot, and the list is compacted when
// no broadcast is running.
#include "platform/display/FrameBroadcast.h"

#include "platform/display/DisplayObject.h"

namespace platform {

namespace {
// Slots and objects run in parallel: entry i of both vectors belongs to one object, and the
// std::int32_t that slots[i] points at holds i. That integer is kept by address, so it must stay
// where it is while the object is listed.
struct Registry {
    std::vector<DisplayObject*> objects;
    std::vector<std::int32_t*> slots; // where each object keeps its index
    size_t holes = 0;
    int running = 0;
};

Registry& registry() {
    static auto* r = new Registry(); // never destroyed: objects may outlive main
    return *r;
}

// Slides live entries down over the holes, keeping join order, and writes each new index back
// through its slot. Indexes move, so this must not run during a broadcast.
void compact(Registry& r) {
    size_t out = 0;
    for (size_t i = 0; i < r.objects.size(); ++i) {
        if (r.objects[i] != nullptr) {
            r.objects[out] = r.objects[i];
            r.slots[out] = r.slots[i];
            *r.slots[out] = static_cast<std::int32_t>(out);
            ++out;
        }
    }
    r.objects.resize(out);
    r.slots.resize(out);
    r.holes = 0;
}
} // namespace

bool FrameBroadcast::isBroadcastType(const std::string& type) {
    return type == Event::ENTER_FRAME || type == Event::EXIT_FRAME || type == Event::ACTIVATE ||
           type == Event::DEACTIVATE;
}

void FrameBroadcast::join(DisplayObject& object, std::int32_t& slot) {
    if (slot >= 0) {
        return;
    }
    auto& r = registry();
    slot = static_cast<std::int32_t>(r.objects.size());
    r.objects.push_back(&object);
    r.slots.push_back(&slot);
}

void FrameBroadcast::leave(std::int32_t& slot) {
    if (slot < 0) {
        return;
    }
    auto& r = registry();
    r.objects[static_cast<size_t>(slot)] = nullptr;
    r.slots[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    ++r.holes;
    // Compacting waits until more than 32 holes make up over half the list: 33 holes in 65 entries
    // qualify, 33 in 66 do not.
    if (r.running == 0 && r.holes > 32 && r.holes * 2 > r.objects.size()) {
        compact(r);
    }
}

void FrameBroadcast::broadcast(const std::string& type) {
    auto& r = registry();
    // A count rather than a flag, because a handler may start a nested broadcast; only the
    // outermost one compacts.
    ++r.running;
    const size_t count = r.objects.size();
    for (size_t i = 0; i < count; ++i) {
        // Read by index each time, since a join in a handler may reallocate the vector.
        DisplayObject* object = r.objects[i];
        if (object == nullptr) {
            continue;
        }
        if (!object->hasEventListener(type)) {
            continue;
        }
        // Keep it alive through its own handlers.
        auto keep = object->weak_from_this().lock();
        Event event(type, false, false);
        object->dispatchEvent(event);
    }
    --r.running;
    if (r.running == 0 && r.holes > 0) {
        compact(r);
    }
}

size_t FrameBroadcast::listed() {
    auto& r = registry();
    return r.objects.size() - r.holes;
}

} // namespace platform
