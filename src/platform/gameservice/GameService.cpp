// The outcome queue shared by every game service: answers are held back to a later frame so
// that callers never see an outcome inside their own request.
#include "platform/gameservice/GameService.h"

#include <algorithm>

namespace platform {

void GameService::post(std::shared_ptr<GameServiceEvent> e, int delayFrames,
                       std::function<void()> before) {
    // Listeners read slot data from its start, wherever the writer left the position.
    for (auto& slot : e->slots) {
        slot.data.setPosition(0);
    }
    queue.push_back({frame + static_cast<std::uint64_t>(std::max(1, delayFrames)), std::move(e),
                     std::move(before)});
}

std::shared_ptr<GameServiceEvent> GameService::event(const std::string& type) {
    return std::make_shared<GameServiceEvent>(type);
}

void GameService::pump() {
    ++frame;
    // Take the due outcomes first: listeners may post more, which belong to later frames.
    std::vector<Pending> due;
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->dueFrame <= frame) {
            due.push_back(std::move(*it));
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    const auto generation = disposals;
    for (auto& pending : due) {
        if (disposals != generation) {
            break; // disposed by a listener: the rest is dropped too
        }
        if (pending.before) {
            pending.before();
        }
        dispatchEvent(*pending.event);
    }
}

void GameService::pumpOnFrames(EventDispatcher& frameSource) {
    frameSource.addEventListener(
        Event::ENTER_FRAME, [this](Event&) { pump(); }, frames);
}

void GameService::dispose() {
    ++disposals;
    frames.reset();
    queue.clear();
    removeAllEventListeners();
}

} // namespace platform
