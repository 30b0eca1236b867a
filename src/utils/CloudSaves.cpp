// The cloud copies of the profile: sign-in outcomes, pickers, automatic save and load,
// conflicts and the sync.
#include "utils/CloudSaves.h"

#include "Main.h"
#include "platform/gameservice/GameService.h"
#include "platform/gameservice/GameServiceEvent.h"
#include "platform/json/Json.h"
#include "platform/random/Random.h"
#include "platform/time/Clock.h"
#include "platform/time/TimerEvent.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/SaveProxy.h"
#include "utils/SavedValue.h"
#include "vorn/framework/SaveSettings.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace utils {

using platform::GameServiceEvent;
using platform::SavedGame;

// The proxy is held by reference and the service by plain pointer, so both must outlive this
// object. Of the hub's functions only inDive is tested before it is called; the others must be
// set.
CloudSaves::CloudSaves(platform::GameService* service, SaveProxy& proxy, Hub hub)
    : service(service), proxy(proxy), hub(std::move(hub)) {
    timeout.addEventListener(
        platform::TimerEvent::TIMER, [this](platform::Event&) { timedOut(); }, timeoutScope);
}

// The three pointers are not owned, and each may be null. The call also fixes the spending
// baseline that profileUntouched compares against, so it belongs after the starting kit is bought:
// a kit of 150 coins gives a baseline of 150, and a later purchase of 50 makes 200, which counts
// as played.
void CloudSaves::setServices(InventoryManager* inventory, PlayerStats* stats,
                             AchievementManager* achievements) {
    this->inventory = inventory;
    this->stats = stats;
    this->achievements = achievements;
    // A new profile's starting kit is bought before the hub runs: that is no spending of the
    // player's.
    spentAtStart = stats != nullptr ? stats->lifetime(PlayerStats::COINS_SPENT) : 0;
}

// --- outcomes ------------------------------------------------------------------------------

void CloudSaves::onEvent(GameServiceEvent& event) {
    // Sign-in, player and picker events are handled whenever they come, since no queued operation
    // asks for them. The create, open, save and conflict outcomes first have to pass
    // answersRunning. A branch for a new kind of outcome belongs after that test, or a stray
    // answer could act on the wrong operation.
    const std::string& type = event.type();
    if (type == GameServiceEvent::SIGN_IN_SUCCEEDED) {
        platform::trace("Game services sign in success");
        // Signing in alone does not turn cloud gaming on; playerLoaded does that once this request
        // is answered.
        service->loadPlayer();
    } else if (type == GameServiceEvent::SIGN_IN_FAILED) {
        platform::trace("Game services sign in fail:", event.message);
        Main::isCloudGaming = false;
        if (hub.settingsCurrent()) {
            alert(SIGN_IN_FAILED_ALERT);
        }
    } else if (type == GameServiceEvent::SIGNED_OUT) {
        Main::isCloudGaming = false;
    } else if (type == GameServiceEvent::PLAYER_LOAD_FAILED) {
        platform::trace("Game services load player fail:", event.message);
        Main::isCloudGaming = false;
        // A settings action waits on this sign-in: nothing else would take its message down.
        if (postLogin != "none") {
            hideWaiting();
        }
    } else if (type == GameServiceEvent::PLAYER_LOADED) {
        playerLoaded(event);
    } else if (type == GameServiceEvent::PICKER_SLOT_CHOSEN) {
        // Tells the PICKER_CLOSED branch that a close which follows comes from a choice and not
        // from the player backing out, so the waiting message stays up for the request.
        uiIsCancel = false;
        hub.showWaitingMessage();
        if (event.slots.empty()) {
            platform::trace("Picker chose no slot");
            alert(OPEN_FAILED_ALERT);
            return;
        }
        // The name is copied because the request may wait in the queue until long after this event
        // is gone.
        const std::string name = event.slots.front().uniqueName;
        begin(Operation::Picker, name, [this, name] { requestOpen(name); });
    } else if (type == GameServiceEvent::PICKER_NEW_SLOT) {
        uiIsCancel = false;
        hub.showWaitingMessage();
        // The wall clock in milliseconds and a random number follow the prefix, so two slots made
        // in the same millisecond are unlikely to share a name.
        const std::string name =
            NEW_SLOT_PREFIX + std::to_string(platform::clock().wallMillis()) +
            std::to_string(platform::random().cosmetic().uniformInt(1000000000));
        begin(Operation::Picker, name, [this, name] { requestCreate(name); });
    } else if (type == GameServiceEvent::PICKER_CLOSED) {
        // Still true only when no choice came before the close: the player cancelled, and no
        // request will take the message down. The flag then goes back to true for the next picker.
        if (uiIsCancel) {
            hideWaiting();
        }
        uiIsCancel = true;
    } else if (!answersRunning(event)) {
        return;
    } else if (type == GameServiceEvent::CREATE_SUCCEEDED) {
        createSucceeded(event);
    } else if (type == GameServiceEvent::CREATE_FAILED || type == GameServiceEvent::CREATE_ERROR) {
        platform::trace(type == GameServiceEvent::CREATE_FAILED ? "Failed to create a game"
                                                                : "Error on creating a game");
        // isAutosave reads the running operation, which finish clears, so the test has to come
        // before finish. Here and in the other failure branches an automatic save fails without an
        // alert.
        if (!isAutosave()) {
            alert(CREATE_FAILED_ALERT);
        }
        finish();
    } else if (type == GameServiceEvent::OPEN_SUCCEEDED) {
        openSucceeded(event);
    } else if (type == GameServiceEvent::OPEN_ERROR || type == GameServiceEvent::OPEN_FAILED) {
        // The service names a slot it cannot read, and says whether it is damaged or of a
        // newer game; the player hears which.
        const platform::SlotReadability readability = event.slots.empty()
                                                          ? platform::SlotReadability::Readable
                                                          : event.slots.front().readability;
        std::string message = OPEN_FAILED_ALERT;
        if (readability != platform::SlotReadability::Readable) {
            const bool newer = readability == platform::SlotReadability::Newer;
            platform::trace("Cloud slot cannot be read:", event.slots.front().uniqueName,
                            newer ? "(from a newer version of the game)" : "(damaged)");
            message = newer ? NEWER_SAVE_ALERT : DAMAGED_SAVE_ALERT;
        }
        // Only a player who picked a slot is told; the automatic save and load end with no alert.
        if (running == Operation::Picker) {
            alert(message);
        }
        finish();
    } else if (type == GameServiceEvent::OPEN_NOT_FOUND) {
        if (isAutosave()) {
            platform::trace("Autosave not found, creating...");
            // The same autosave operation goes on with a second request, so there is no finish
            // here: the slot name stays, and the awaited step moves from Open to Create.
            // createSucceeded then writes the save.
            requestCreate(AUTOSAVE_SLOT);
            return;
        }
        // The automatic save has returned above, so what is left besides the automatic load is a
        // slot the player picked.
        if (!isAutoload()) {
            alert(NOT_FOUND_ALERT);
        }
        // No cloud copy yet: a new local profile stays as it is, quietly.
        finish();
    } else if (type == GameServiceEvent::SAVE_SUCCEEDED) {
        platform::trace("Saved games save success");
        hideWaiting();
        finish();
    } else if (type == GameServiceEvent::SAVE_ERROR) {
        if (!isAutosave()) {
            alert(SAVE_FAILED_ALERT);
        }
        finish();
    } else if (type == GameServiceEvent::CONFLICT) {
        conflict(event);
    } else if (type == GameServiceEvent::CONFLICT_RESOLVED ||
               type == GameServiceEvent::CONFLICT_RESOLUTION_FAILED) {
        // Either outcome ends the operation. Nothing is loaded into the profile after a conflict,
        // and the player's save is not sent again.
        platform::trace(type == GameServiceEvent::CONFLICT_RESOLVED
                            ? "Saved game conflict resolved"
                            : "Failed to resolve saved game conflict");
        hideWaiting();
        finish();
    }
}

void CloudSaves::playerLoaded(GameServiceEvent& event) {
    // Later loads of the player come only from sign-ins that the settings screen starts.
    Main::googlePlayer = std::make_shared<platform::GamePlayer>(event.player);
    // Set before any postponed action runs, because syncGC reads this flag and would not reach its
    // sync of the scores while it is false.
    Main::isCloudGaming = true;
    if (postLogin == "save" || postLogin == "load") {
        // The mode is copied and postLogin cleared before the picker opens, so that the next
        // player load does not repeat the action.
        const std::string mode = postLogin;
        postLogin = "none";
        showPicker(mode);
    } else if (postLogin == "sync") {
        postLogin = "none";
        syncGC();
    } else if (inventory != nullptr && inventory->isNew()) {
        // Reached only when no settings action was waiting. The automatic load is for a new
        // inventory, and the profile is tested again in openSucceeded, because it may be played
        // while the answer is on its way.
        if (profileUntouched()) {
            begin(Operation::Autoload, AUTOSAVE_SLOT, [this] { requestOpen(AUTOSAVE_SLOT); });
        } else {
            platform::trace("Cloud autosave not loaded: this run has progress of its own");
        }
        // Runs on both paths above: a new profile that already has progress gets the ship as well.
        inventory->unlockShip(InventoryManager::INITIAL_SHIP_PARTY);
    }
}

// The running operation decides what an opened slot is for: an automatic save compares dive
// counts, an automatic load replaces the profile, and a picked slot follows uiMode. Each path ends
// in finish, except when a save request has been sent and its answer will end the operation.
void CloudSaves::openSucceeded(GameServiceEvent& event) {
    platform::trace("Saved game open success:",
                    event.slots.empty() ? std::string() : event.slots.front().uniqueName);
    if (event.slots.empty()) {
        if (running == Operation::Picker) {
            alert(OPEN_FAILED_ALERT);
        }
        finish();
        return;
    }
    const SavedGame& slot = event.slots.front();
    if (isAutosave()) {
        platform::trace("Found the autosave");
        // An autosave that cannot be read counts as 0 dives, so a device with at least one dive
        // writes over it.
        const std::int32_t cloudDives = slotDives(slot).value_or(0);
        const std::int32_t localDives = stats != nullptr ? stats->divesStartedCount() : 0;
        // Only a strictly higher count writes: 13 local dives replace a cloud copy with 12, while
        // 12 against 12 leaves the slot alone.
        if (localDives > cloudDives) {
            platform::trace("Current progress is better than autosave - saving");
            // True means a save request is now in flight. Finishing here would let a queued
            // operation start and make the save's answer look stray.
            if (writeSlot(slot, true)) {
                return;
            }
        }
        finish();
        return;
    }
    if (isAutoload()) {
        // The answer may come long after the request: never over a profile played since.
        if (!profileUntouched()) {
            platform::trace("Cloud autosave not loaded: this run has progress of its own");
        } else if (std::optional<std::string> refused = loadSlot(slot)) {
            // A refusal is only traced, since the player did not ask for this load.
            platform::trace("Cloud autosave not loaded:", *refused);
        }
        uiMode = "none";
        finish();
        return;
    }
    if (uiMode == "save") {
        const std::int32_t cloudDives = slotDives(slot).value_or(0);
        // The slot is copied because the event ends before the player answers. This operation
        // finishes below, so no timeout runs while the pop-up is open; cloudSavePopUpOut starts a
        // new operation for the write.
        pending = slot;
        hub.showCloudSavePopUp(cloudDives, inventory != nullptr ? inventory->coinTotal() : 0,
                               stats != nullptr ? stats->divesStartedCount() : 0);
        hideWaiting();
    } else if (uiMode == "load") {
        if (std::optional<std::string> refused = loadSlot(slot)) {
            // There is no hideWaiting beside it, because the alert takes the waiting message down
            // itself.
            alert(*refused);
        } else {
            hideWaiting();
        }
    } else {
        hideWaiting();
    }
    uiMode = "none";
    finish();
}

void CloudSaves::createSucceeded(GameServiceEvent& event) {
    platform::trace("Create game success");
    if (event.slots.empty()) {
        if (!isAutosave()) {
            alert(CREATE_FAILED_ALERT);
        }
        finish();
        return;
    }
    // A newly created slot holds nothing to lose, so it is written without the overwrite pop-up.
    // When writeSlot returns true, the save's own answer ends the operation.
    if (!writeSlot(event.slots.front(), isAutosave())) {
        finish();
    }
}

// Picks the copy with more dives and asks the service to settle on it. The operation keeps
// running, now awaiting the Resolve step.
void CloudSaves::conflict(GameServiceEvent& event) {
    platform::trace("There are", event.slots.size(), "save games conflicting");
    if (event.slots.empty()) {
        // Nothing to choose from and nothing more will come: the player's wait ends here.
        if (running == Operation::Picker) {
            hideWaiting();
        }
        finish();
        return;
    }
    // A copy that cannot be read loses to one that can.
    const SavedGame& first = event.slots[0];
    const SavedGame* chosen = &first;
    if (event.slots.size() > 1) {
        const SavedGame& second = event.slots[1];
        // An unreadable copy counts as -1, below a readable one with 0 dives: -1 against 0 chooses
        // the second. On a tie the first copy stays chosen.
        if (slotDives(first).value_or(-1) < slotDives(second).value_or(-1)) {
            chosen = &second;
        }
    }
    requestResolve(event.conflictId, *chosen);
}

// --- requests ------------------------------------------------------------------------------

void CloudSaves::pickerAsked(const std::string& mode) {
    if (proxy.store().readOnly()) {
        // Another instance holds the save: this one neither writes nor deletes a slot.
        platform::trace("Cloud saves refused, another instance holds the save");
        alert(Main::NOT_SAVING_ALERT);
        return;
    }
    if (service == nullptr) {
        platform::trace("Cloud saves need the game service");
        hideWaiting();
        return;
    }
    // The service's own state, not the hub's flag: a player still loading is signed in.
    if (service->isSignedIn()) {
        showPicker(mode);
    } else {
        // The mode waits here through signIn, SIGN_IN_SUCCEEDED, loadPlayer and PLAYER_LOADED,
        // where playerLoaded compares it with "save" and "load" and opens the picker.
        postLogin = mode;
        service->signIn();
    }
}

void CloudSaves::showPicker(const std::string& mode) {
    // Kept until the chosen slot has been opened, as openSucceeded has no other way to tell a save
    // from a load.
    uiMode = mode;
    platform::SavedGamesPickerRequest request;
    request.title = mode == "save" ? SAVE_PICKER_TITLE : LOAD_PICKER_TITLE;
    // A new slot is offered only for saving; there would be nothing in it to load.
    request.allowNew = mode == "save";
    request.allowDelete = true;
    request.maxSlots = platform::GameService::MAX_PICKER_SLOTS;
    service->showSavedGamesUI(request);
}

void CloudSaves::cloudSavePopUpOut(const std::string& param) {
    if (param != CONFIRMED || !pending) {
        return;
    }
    SavedGame slot = std::move(*pending);
    // Emptied at once, so a second confirmation finds no slot and cannot write again.
    pending.reset();
    hub.showWaitingMessage();
    const std::string name = slot.uniqueName;
    // The payload is exported when this request runs, not when the player confirms, so a write
    // that waited in the queue carries the profile as it is by then. A false from writeSlot means
    // no answer will come, and the operation has to be ended here.
    begin(Operation::Picker, name, [this, slot] {
        if (!writeSlot(slot, false)) {
            finish();
        }
    });
}

void CloudSaves::syncConfirmOut(const std::string& param) {
    if (param == SYNC_OK) {
        syncGC();
    } else {
        // The sync button put the message up; nothing else would take it down.
        hideWaiting();
    }
}

// The purge and the achievement sync run on every path, before the cloud flag is looked at. When
// the player is not signed in, the whole method runs again from playerLoaded after the sign-in.
void CloudSaves::syncGC() {
    if (inventory != nullptr) {
        inventory->purgeAchievements();
    }
    if (achievements != nullptr) {
        achievements->forceGCSync();
    }
    if (Main::isCloudGaming) {
        if (stats != nullptr) {
            stats->forceGCSync();
        }
        alert(SYNC_DONE_ALERT);
    } else if (service != nullptr && service->isSignedIn()) {
        // Signed in with the flag still false, for instance while the player is loading: another
        // sign-in would not help, so the player is asked to try later.
        alert(SYNC_UNAVAILABLE_ALERT);
    } else if (service != nullptr) {
        postLogin = "sync";
        service->signIn();
    } else {
        hideWaiting();
    }
}

void CloudSaves::triggerAutosave() {
    if (service == nullptr || !service->isSignedIn()) {
        return;
    }
    // The slot is opened first and not written straight away, because openSucceeded must compare
    // its dive count with the device's. If another operation is running, this one is queued.
    begin(Operation::Autosave, AUTOSAVE_SLOT, [this] { requestOpen(AUTOSAVE_SLOT); });
}

// --- one request at a time -------------------------------------------------------------------

void CloudSaves::begin(Operation operation, const std::string& slotName,
                       std::function<void()> request) {
    if (proxy.store().readOnly()) {
        // Another instance holds the save: no slot is written from here, and none is loaded
        // into a profile that could not be kept.
        platform::trace("Cloud request refused, another instance holds the save:", slotName);
        if (operation == Operation::Picker) {
            alert(Main::NOT_SAVING_ALERT);
        }
        return;
    }
    if (running != Operation::None) {
        // The outcomes do not say which request they answer: a second request in flight would
        // take the first one's answers. It waits, its message up, until the first ends.
        platform::trace("Cloud request waits for the one under way:", slotName);
        queued.push_back({operation, slotName, std::move(request)});
        return;
    }
    // The operation and its slot are recorded before the request runs, because the request may end
    // the operation within the call, as a write without a payload does.
    running = operation;
    runningSlot = slotName;
    request();
}

// Like the other three request methods, it sets the awaited step before calling the service, so
// that even an answer given within the call would be recognised.
void CloudSaves::requestOpen(const std::string& slotName) {
    awaitAnswer(Step::Open);
    service->openSlot(slotName);
}

void CloudSaves::requestCreate(const std::string& slotName) {
    awaitAnswer(Step::Create);
    service->createSlot(slotName);
}

void CloudSaves::requestSave(const SavedGame& slot) {
    awaitAnswer(Step::Save);
    service->saveSlot(slot);
}

void CloudSaves::requestResolve(const std::string& conflictId, const SavedGame& chosen) {
    awaitAnswer(Step::Resolve);
    service->resolveConflict(conflictId, chosen);
}

// Restarting the timer gives each step its full 30 seconds: an autosave that has to open, create
// and then save may take up to 90 seconds in all.
void CloudSaves::awaitAnswer(Step step) {
    awaiting = step;
    timeout.reset();
    timeout.start();
}

void CloudSaves::timedOut() {
    if (running == Operation::None) {
        return;
    }
    platform::trace("Cloud request timed out: no answer from the game service in",
                    REQUEST_TIMEOUT_MS / 1000, "s for", runningSlot);
    // Automatic operations are given up with only the trace above.
    if (running == Operation::Picker) {
        // The player was waiting on it; a late answer must not load or write behind their back.
        uiMode = "none";
        alert(TIMEOUT_ALERT);
    }
    finish();
}

// Each operation must get here exactly once, by its answer, its timeout or a failure before any
// request was sent. Missing it leaves later operations waiting in the queue.
void CloudSaves::finish() {
    // The state is cleared before the next begin, which would otherwise find an operation running
    // and put the entry back in the queue.
    running = Operation::None;
    runningSlot.clear();
    awaiting = Step::None;
    timeout.reset();
    if (queued.empty()) {
        return;
    }
    // The entry is taken out of the queue before it starts, because its request may call finish
    // again within begin, and that call must see the entry behind it.
    Queued next = std::move(queued.front());
    queued.pop_front();
    begin(next.operation, next.slotName, std::move(next.request));
}

// An answer is taken only if an operation runs, its kind fits the awaited step, and its first
// slot, when it has one, is the running one.
bool CloudSaves::answersRunning(const GameServiceEvent& event) const {
    // With nothing under way (a request given up after its timeout, say) an answer is stray:
    // taken, it could load, alert or resolve for nobody.
    if (running == Operation::None) {
        platform::trace("Cloud answer with no request under way ignored:", event.type());
        return false;
    }
    const std::string& type = event.type();
    Step answers = Step::None;
    if (type == GameServiceEvent::CONFLICT) {
        // An open or a save finds the conflict.
        answers = awaiting == Step::Save ? Step::Save : Step::Open;
    } else if (type == GameServiceEvent::CREATE_SUCCEEDED ||
               type == GameServiceEvent::CREATE_FAILED || type == GameServiceEvent::CREATE_ERROR) {
        answers = Step::Create;
    } else if (type == GameServiceEvent::SAVE_SUCCEEDED || type == GameServiceEvent::SAVE_ERROR) {
        answers = Step::Save;
    } else if (type == GameServiceEvent::CONFLICT_RESOLVED ||
               type == GameServiceEvent::CONFLICT_RESOLUTION_FAILED) {
        answers = Step::Resolve;
    } else {
        // What is left are the outcomes of an open, so an outcome type added to the service needs
        // a case above if it answers another step.
        answers = Step::Open;
    }
    // Drops, for example, a late SAVE_SUCCEEDED of a timed-out save that arrives while the next
    // operation awaits an open.
    if (answers != awaiting) {
        platform::trace("Cloud answer of another request ignored:", type);
        return false;
    }
    // An answer without a slot cannot be checked by name and is accepted on its kind alone.
    if (event.slots.empty() || event.slots.front().uniqueName == runningSlot) {
        return true;
    }
    platform::trace("Cloud answer for another slot ignored:", event.slots.front().uniqueName);
    return false;
}

// --- slots ----------------------------------------------------------------------------------

bool CloudSaves::writeSlot(SavedGame slot, bool autosave) {
    // The slot is the method's own copy, so the caller's stays as it was. The return value says
    // who ends the operation: after true the save's answer does, after false the caller must call
    // finish.
    std::optional<platform::ByteArray> payload = proxy.exportDataByteArray();
    if (!payload) {
        // Nothing is written rather than a cut save; the player who asked hears of it.
        platform::trace("Cloud save skipped: no payload for", slot.uniqueName);
        if (!autosave) {
            alert(SAVE_FAILED_ALERT);
        }
        return false;
    }
    const std::int32_t dives = stats != nullptr ? stats->divesStartedCount() : 0;
    slot.data = std::move(*payload);
    slot.description = (autosave ? AUTOSAVE_DESCRIPTION : DESCRIPTION) + std::to_string(dives);
    // Widened before the multiplication: a duration of 3,000,000 becomes 3,000,000,000, which does
    // not fit in a signed 32-bit number.
    slot.playedTime = std::int64_t(stats != nullptr ? stats->diveDuration() : 0) * 1000;
    // With no player loaded the slot gets an empty owner.
    slot.owner = Main::googlePlayer ? *Main::googlePlayer : platform::GamePlayer{};
    slot.modificationTime = 0;
    requestSave(slot);
    return true;
}

// No value means the data could not be decoded, while 0 means a readable save without a usable
// count. conflict relies on that difference; the other callers treat both as 0.
std::optional<std::int32_t> CloudSaves::slotDives(const SavedGame& slot) {
    std::optional<nlohmann::json> record = SaveProxy::decodePayload(slot.data);
    if (!record) {
        return std::nullopt;
    }
    // A reference into record, so record has to stay alive as long as map is used.
    const nlohmann::json& map = (*record)[vorn::framework::SaveSettings::MAP_KEY];
    auto it = map.find("DivesStarted");
    if (it == map.end() || it->is_null()) {
        return 0;
    }
    if (it->is_string()) {
        return SavedValue::toInt(it->get<std::string>()).value_or(0);
    }
    if (it->is_number()) {
        // The number is turned into text so that it goes through the same parser as a stored
        // string: 13 and "13" both give 13.
        return SavedValue::toInt(platform::dumpJson(*it)).value_or(0);
    }
    return 0;
}

std::optional<std::string> CloudSaves::payloadRefusal(const platform::ByteArray& payload,
                                                      const InventoryManager* inventory) {
    // The checks run from the outside in: the payload decodes, its version is known, its values
    // have the right kinds, and only then does the inventory judge the values themselves. Nothing
    // is changed on the way, so a refusal leaves the profile as it was.
    std::optional<nlohmann::json> record = SaveProxy::decodePayload(payload);
    if (!record) {
        return DAMAGED_SAVE_ALERT;
    }
    const nlohmann::json& map = (*record)[vorn::framework::SaveSettings::MAP_KEY];
    auto version = map.find(InventoryManager::KEY_SAVE_FORMAT_VERSION);
    std::optional<double> number;
    // Only a version stored as text is read; one stored as a number is treated as missing, and the
    // payload is refused as damaged.
    if (version != map.end() && version->is_string()) {
        number = SavedValue::parseNumber(version->get<std::string>());
    }
    if (!number) {
        platform::trace("Cloud payload has no readable save format version");
        return DAMAGED_SAVE_ALERT;
    }
    // A newer game's layout is not ours to read: loaded, its keys would be taken by the old
    // rules and written back as this game's version.
    if (*number > *SavedValue::parseNumber(InventoryManager::SAVE_VERSION)) {
        // Only a higher version ends up here; an equal or older one goes on to the checks below.
        platform::trace("Cloud payload refused: save format", SavedValue::numberText(*number),
                        "is newer than", InventoryManager::SAVE_VERSION);
        return NEWER_SAVE_ALERT;
    }
    // The hit counters are kept as numbers once a dive has ended; every other plain value is
    // kept as text, so a number there (or any flag) is no profile of ours.
    const auto keptAsNumber = [](const std::string& key) {
        for (const PlayerStats::Key& k : PlayerStats::keys()) {
            if (k.form == PlayerStats::Form::NUMBER && key == k.name) {
                return true;
            }
        }
        return false;
    };
    for (auto it = map.begin(); it != map.end(); ++it) {
        // The exception covers just the keys that PlayerStats lists with the NUMBER form; a number
        // under another key falls through to the refusal below, as does a true or false.
        if (it->is_number() && keptAsNumber(it.key())) {
            continue;
        }
        if (!it->is_string() && !it->is_array() && !it->is_object() && !it->is_null()) {
            platform::trace("Cloud payload value of the wrong kind:", it.key());
            return DAMAGED_SAVE_ALERT;
        }
    }
    if (inventory != nullptr) {
        if (auto problem = inventory->checkSavedKeys(map)) {
            platform::trace("Cloud payload refused:", problem->key, problem->value, "-",
                            problem->why);
            return BAD_VALUE_ALERT + " (" + problem->words + ")";
        }
    }
    return std::nullopt;
}

std::optional<std::string> CloudSaves::loadSlot(const SavedGame& slot) {
    // Checked before the backup, so that a payload which is going to be refused leaves no copy
    // behind.
    if (std::optional<std::string> refused = payloadRefusal(slot.data, inventory)) {
        return refused;
    }
    // The order matters: when the backup fails, the import is not attempted, and the profile is
    // not replaced without a copy to go back to.
    if (!backUpStore() || !proxy.importDataByteArray(slot.data)) {
        return OPEN_FAILED_ALERT;
    }
    return std::nullopt;
}

bool CloudSaves::backUpStore() {
    vorn::framework::SaveSettings& store = proxy.store();
    const std::filesystem::path file = store.path();
    if (file.empty()) {
        return true; // a store kept in memory has no file to lose
    }
    // Flushed before copying, so that the backup holds the latest state of the store and not an
    // earlier one.
    store.flushWait();
    std::error_code ec;
    // A store that has not been written to disk yet has nothing to back up, and the load may go
    // on.
    if (!std::filesystem::exists(file, ec)) {
        return true;
    }
    const std::time_t seconds = std::time_t(platform::clock().wallMillis() / 1000);
    std::tm parts{};
    // The stamp is in UTC, so a change of the device's time zone does not disturb the order of the
    // copies.
    gmtime_r(&seconds, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    // The copy stays in the store's folder: profile.sav gives
    // profile.before-cloud-load-YYYYMMDD-HHMMSS.sav.
    const std::filesystem::path base =
        file.parent_path() / (file.stem().string() + ".before-cloud-load-" + stamp);
    std::filesystem::path copy = base;
    copy += file.extension();
    // A second load within the same second gets "-2" before the extension, the next one "-3", so
    // earlier backups are kept.
    for (int n = 2; std::filesystem::exists(copy, ec); ++n) {
        copy = base;
        copy += "-" + std::to_string(n) + file.extension().string();
    }
    // Without an overwrite option copy_file fails on an existing target and reports it through ec,
    // which refuses the load.
    std::filesystem::copy_file(file, copy, ec);
    if (ec) {
        // Without the copy a bad load could not be undone: the profile stays as it is.
        platform::trace("Cloud load refused: no backup of the store:", ec.message());
        return false;
    }
    platform::trace("Store backed up before the cloud load:", copy.string());
    return true;
}

bool CloudSaves::profileUntouched() const {
    // inDive is optional; when it is not set, only the stats below decide.
    if (hub.inDive && hub.inDive()) {
        return false;
    }
    // Without stats there is no sign of play to find, so the profile counts as untouched.
    if (stats == nullptr) {
        return true;
    }
    // Both must hold: a player may spend coins before the first dive, and that progress would be
    // lost to an automatic load just as a dive would.
    return stats->divesStartedCount() == 0 &&
           stats->lifetime(PlayerStats::COINS_SPENT) == spentAtStart;
}

void CloudSaves::alert(const std::string& message) {
    hub.showAlert(message);
}

void CloudSaves::hideWaiting() {
    hub.hideWaitingMessage();
}

} // namespace utils
