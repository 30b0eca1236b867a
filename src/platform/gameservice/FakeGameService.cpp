// The scriptable service. Scripted outcomes change the fake's own state the way the real
// outcome would (a scripted sign-in success signs in), so hub logic sees a consistent service.
#include "platform/gameservice/FakeGameService.h"

namespace platform {

// Logs each request, then answers it from the outcomes scripted for its kind or, when none is
// left, with a default built from the slots in memory. Answers go through post() and arrive in a
// later pump(). The session flags change just before the event is dispatched, so until then
// isSignedIn() and the like still give the old state. A default picker stays open until one of the
// choose or close calls answers it.
FakeGameService::FakeGameService() = default;

void FakeGameService::script(Request request, Outcome outcome) {
    scripted[request].push_back(std::move(outcome));
}

std::optional<SavedGame> FakeGameService::slot(const std::string& uniqueName) const {
    auto it = cloud.find(uniqueName);
    if (it == cloud.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::size_t FakeGameService::count(Request request) const {
    std::size_t n = 0;
    for (const auto& call : log) {
        n += call.request == request ? 1 : 0;
    }
    return n;
}

// Rebuilt from the log in call order; an id unlocked twice appears twice.
std::vector<std::string> FakeGameService::unlockedAchievements() const {
    std::vector<std::string> ids;
    for (const auto& call : log) {
        if (call.request == Request::UnlockAchievement) {
            ids.push_back(call.name);
        }
    }
    return ids;
}

std::vector<std::pair<std::string, std::int64_t>> FakeGameService::submittedScores() const {
    std::vector<std::pair<std::string, std::int64_t>> scores;
    for (const auto& call : log) {
        if (call.request == Request::SubmitScore) {
            scores.emplace_back(call.name, call.score);
        }
    }
    return scores;
}

// Keeps only the session state in step with a delivered event; signing out also forgets the loaded
// player. Slots are not touched here, so a scripted SAVE_SUCCEEDED leaves the cloud as it was.
void FakeGameService::track(const GameServiceEvent& e) {
    const auto& type = e.type();
    if (type == GameServiceEvent::INITIALISED) {
        initialised = true;
    } else if (type == GameServiceEvent::SIGN_IN_SUCCEEDED) {
        signedIn = true;
    } else if (type == GameServiceEvent::SIGNED_OUT) {
        signedIn = false;
        loadedPlayer.reset();
    } else if (type == GameServiceEvent::PLAYER_LOADED) {
        loadedPlayer = e.player;
    }
}

bool FakeGameService::answerScripted(Request request) {
    auto it = scripted.find(request);
    // A used-up queue stays in the map, so a missing entry and an empty one both mean the default
    // answer.
    if (it == scripted.end() || it->second.empty()) {
        return false;
    }
    Outcome outcome = std::move(it->second.front());
    it->second.pop_front();
    auto e = event(outcome.type);
    e->slots = std::move(outcome.slots);
    e->message = std::move(outcome.message);
    e->conflictId = std::move(outcome.conflictId);
    // An Outcome has no player field, so the player set by setPlayer() is attached here.
    if (outcome.type == GameServiceEvent::PLAYER_LOADED) {
        e->player = fakePlayer;
    }
    // The raw pointer stays valid in the callback because the pending entry owns the event until
    // it has been dispatched.
    GameServiceEvent* raw = e.get();
    // A scripted outcome waits for its own delayFrames; defaultDelay applies only to answer().
    post(e, outcome.delayFrames, [this, raw] { track(*raw); });
    return true;
}

void FakeGameService::answer(const std::string& type, std::vector<SavedGame> slots,
                             std::string message, std::function<void()> before) {
    auto e = event(type);
    e->slots = std::move(slots);
    e->message = std::move(message);
    if (type == GameServiceEvent::PLAYER_LOADED) {
        e->player = fakePlayer;
    }
    GameServiceEvent* raw = e.get();
    // The session state is updated first, then the request's own change runs, and only then do
    // listeners hear the event.
    post(e, defaultDelay, [this, raw, before] {
        track(*raw);
        if (before) {
            before();
        }
    });
}

void FakeGameService::initialise(const GameServiceOptions& options) {
    lastOptions = options;
    log.push_back({Request::Initialise, options.gameId, {}, {}, 0});
    if (!answerScripted(Request::Initialise)) {
        answer(GameServiceEvent::INITIALISED);
    }
}

void FakeGameService::signIn() {
    log.push_back({Request::SignIn, "", {}, {}, 0});
    if (!answerScripted(Request::SignIn)) {
        answer(GameServiceEvent::SIGN_IN_SUCCEEDED);
    }
}

void FakeGameService::signOut() {
    log.push_back({Request::SignOut, "", {}, {}, 0});
    if (!answerScripted(Request::SignOut)) {
        answer(GameServiceEvent::SIGNED_OUT);
    }
}

void FakeGameService::loadPlayer() {
    log.push_back({Request::LoadPlayer, "", {}, {}, 0});
    if (answerScripted(Request::LoadPlayer)) {
        return;
    }
    // Looks at the flag at request time: signIn() followed by loadPlayer() with no pump between
    // them answers PLAYER_LOAD_FAILED.
    if (signedIn) {
        answer(GameServiceEvent::PLAYER_LOADED);
    } else {
        answer(GameServiceEvent::PLAYER_LOAD_FAILED, {}, "Not signed in");
    }
}

void FakeGameService::showSavedGamesUI(const SavedGamesPickerRequest& request) {
    log.push_back({Request::ShowPicker, request.title, {}, request, 0});
    // A scripted outcome takes the place of the picker, so pickerOpen() does not become true for
    // it.
    if (!answerScripted(Request::ShowPicker)) {
        picker = request;
    }
}

void FakeGameService::choosePickerSlot(const std::string& uniqueName) {
    picker.reset();
    SavedGame chosen;
    if (auto found = slot(uniqueName)) {
        chosen = *found;
    }
    // A name the cloud does not hold still answers with a slot, blank apart from this name.
    chosen.uniqueName = uniqueName;
    answer(GameServiceEvent::PICKER_SLOT_CHOSEN, {chosen});
    // Both answers have the same delay and the queue keeps its order, so the choice is heard
    // before the close.
    answer(GameServiceEvent::PICKER_CLOSED);
}

void FakeGameService::choosePickerNew() {
    picker.reset();
    answer(GameServiceEvent::PICKER_NEW_SLOT);
    answer(GameServiceEvent::PICKER_CLOSED);
}

void FakeGameService::closePicker() {
    picker.reset();
    answer(GameServiceEvent::PICKER_CLOSED);
}

void FakeGameService::openSlot(const std::string& uniqueName) {
    log.push_back({Request::Open, uniqueName, {}, {}, 0});
    if (answerScripted(Request::Open)) {
        return;
    }
    if (auto found = slot(uniqueName)) {
        if (found->readability != SlotReadability::Readable) {
            // As the local service answers for a file it cannot read: the slot, marked.
            SavedGame unreadable;
            unreadable.uniqueName = uniqueName;
            unreadable.readability = found->readability;
            answer(GameServiceEvent::OPEN_FAILED, {unreadable}, "unreadable");
            return;
        }
        answer(GameServiceEvent::OPEN_SUCCEEDED, {*found});
    } else {
        answer(GameServiceEvent::OPEN_NOT_FOUND);
    }
}

// Unlike a save, the new slot is stored at the request and not at delivery, so a second create of
// the same name before the pump already answers CREATE_FAILED.
void FakeGameService::createSlot(const std::string& uniqueName) {
    log.push_back({Request::Create, uniqueName, {}, {}, 0});
    if (answerScripted(Request::Create)) {
        return;
    }
    if (cloud.count(uniqueName) != 0) {
        answer(GameServiceEvent::CREATE_FAILED, {}, "exists");
        return;
    }
    SavedGame created;
    created.uniqueName = uniqueName;
    created.revision = 1;
    cloud[uniqueName] = created;
    answer(GameServiceEvent::CREATE_SUCCEEDED, {created});
}

// The default answer writes the slot one revision above the one passed in, so 1 becomes 2, without
// comparing it with the stored copy; a CONFLICT has to be scripted or emitted.
void FakeGameService::saveSlot(const SavedGame& saved) {
    log.push_back({Request::Save, saved.uniqueName, saved, {}, 0});
    if (answerScripted(Request::Save)) {
        return;
    }
    SavedGame written = saved;
    written.revision = saved.revision + 1;
    // The cloud changes only when the answer is delivered; an open requested before that still
    // finds the old slot.
    answer(GameServiceEvent::SAVE_SUCCEEDED, {written}, "",
           [this, written] { cloud[written.uniqueName] = written; });
}

void FakeGameService::resolveConflict(const std::string& conflictId, const SavedGame& chosen) {
    log.push_back({Request::ResolveConflict, conflictId, chosen, {}, 0});
    if (answerScripted(Request::ResolveConflict)) {
        return;
    }
    // The chosen copy is stored as given, with its revision unchanged.
    answer(GameServiceEvent::CONFLICT_RESOLVED, {chosen}, "",
           [this, chosen] { cloud[chosen.uniqueName] = chosen; });
}

void FakeGameService::showAchievements() {
    log.push_back({Request::ShowAchievements, "", {}, {}, 0});
    // Nothing is posted without a script: there is no default answer for this view.
    answerScripted(Request::ShowAchievements);
}

// The log entry is the whole effect; unlockedAchievements() reads it back.
void FakeGameService::unlockAchievement(const std::string& achievementId) {
    log.push_back({Request::UnlockAchievement, achievementId, {}, {}, 0});
}

void FakeGameService::submitScore(const std::string& leaderboardId, std::int64_t score) {
    log.push_back({Request::SubmitScore, leaderboardId, {}, {}, score});
}

} // namespace platform
