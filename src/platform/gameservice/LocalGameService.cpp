// Local saved games: one self-describing file per slot, written safely; a damaged slot is set
// aside (kept, never deleted) so that its name can be used again.
#include "platform/gameservice/LocalGameService.h"

#include "platform/files/AppConfig.h"
#include "platform/gameservice/SlotFile.h"
#include "platform/json/Json.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace platform {
namespace {
// Caps how much of a slot file is read: the largest payload plus 128 KiB for everything stored
// around it. A larger file fails the read, so readSlot calls it Damaged and listSlots lists it as
// unreadable.
constexpr std::size_t MAX_SLOT_FILE_BYTES = SlotFile::MAX_DATA_BYTES + 128 * 1024;
constexpr std::size_t MAX_ID_BYTES = 200;

// The default for `now`, which stamps slots and unlock dates. fileMillis calls this function
// directly, whatever `now` holds.
std::int64_t systemMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The revision after `revision`. A foreign file may hold the largest one: it stays there instead
// of overflowing.
std::int64_t nextRevision(std::int64_t revision) {
    return revision < std::numeric_limits<std::int64_t>::max() ? revision + 1 : revision;
}

// Returns the object stored under `name`, creating it if it is absent. A value of another type,
// such as a number, is replaced by an empty object and lost, so that callers can index the result
// without checking. The reference points into `root`, so changes made through it land in the
// record.
nlohmann::json& section(nlohmann::json& root, const char* name) {
    auto& value = root[name];
    if (!value.is_object()) {
        value = nlohmann::json::object();
    }
    return value;
}

// Checks only the length, in bytes: 200 pass, 201 do not, and an id with multi-byte characters
// reaches the limit with fewer characters.
bool validId(const std::string& id) {
    return !id.empty() && id.size() <= MAX_ID_BYTES;
}

// Keeps everything but the payload, so that a list of slots does not hold every save in memory.
SavedGame withoutData(SavedGame slot) {
    slot.data = ByteArray();
    return slot;
}

SavedGame unreadableSlot(const std::string& uniqueName, bool newer) {
    SavedGame slot;
    slot.uniqueName = uniqueName;
    slot.readability = newer ? SlotReadability::Newer : SlotReadability::Damaged;
    return slot;
}

// When the file last changed, in wall-clock milliseconds: what an unreadable slot is sorted by.
std::int64_t fileMillis(const std::filesystem::path& path) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(path, ec);
    // A time of 0 sorts the slot behind those with a real date.
    if (ec) {
        return 0;
    }
    // The file clock may count from another epoch than the system clock, so only the difference
    // between two file-clock readings is used. A file written 5000 ms ago gives -5000, and that is
    // added to the current system time.
    const auto since = written - std::filesystem::file_time_type::clock::now();
    return systemMillis() + std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}
} // namespace

LocalGameService::LocalGameService(const std::filesystem::path& folder)
    : folder(folder), now(systemMillis) {
    std::error_code ec;
    // Creates the service folder along with "slots", before the record is opened inside it. A
    // failure is only traced: the service still comes up, and listSlots then returns an empty
    // list.
    std::filesystem::create_directories(folder / "slots", ec);
    if (ec) {
        trace("Game service folder not created:", (folder / "slots").string(), ec.message());
    }
    record = LocalStore::openAt(folder, "GameService");
}

LocalGameService::LocalGameService() : LocalGameService(userDataDir() / FOLDER_NAME) {}

LocalGameService::~LocalGameService() = default;

// Takes the first non-empty name of three: the configured one, the USER environment variable, then
// "Player".
std::string LocalGameService::localPlayerName() {
    std::string configured = AppConfig::current().text("/gameService/localPlayerName");
    if (!configured.empty()) {
        return configured;
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return user;
    }
    return "Player";
}

bool LocalGameService::flushRecord() {
    return record->flush();
}

void LocalGameService::initialise(const GameServiceOptions& options) {
    trace("Local game service for", options.gameId.empty() ? "(no id)" : options.gameId,
          options.environment);
    // The flag is set in the callback handed over with the event, not in this body. Sign-in,
    // sign-out and player loading pass their state changes the same way.
    post(event(GameServiceEvent::INITIALISED), 1, [this] { initialised = true; });
}

// Reads the saved record, so a sign-in carries over to the next run. A missing or non-boolean
// value counts as signed out; the type test must come before get<bool>(), which throws on other
// types.
bool LocalGameService::isSignedIn() const {
    const auto& data = record->data();
    auto it = data.find("signedIn");
    return it != data.end() && it->is_boolean() && it->get<bool>();
}

void LocalGameService::signIn() {
    // Sign-in is allowed unless the configuration turns it off. The refusal leaves the record
    // untouched, so an earlier sign-in still stands.
    if (!AppConfig::current().flag("/gameService/localSignIn", true)) {
        auto e = event(GameServiceEvent::SIGN_IN_FAILED);
        e->message = "Sign-in is switched off in the configuration";
        post(e);
        return;
    }
    post(event(GameServiceEvent::SIGN_IN_SUCCEEDED), 1, [this] {
        record->data()["signedIn"] = true;
        flushRecord();
    });
}

void LocalGameService::signOut() {
    post(event(GameServiceEvent::SIGNED_OUT), 1, [this] {
        record->data()["signedIn"] = false;
        // Without a loaded player, slots created from here on get an empty owner.
        loadedPlayer.reset();
        flushRecord();
    });
}

void LocalGameService::loadPlayer() {
    if (!isSignedIn()) {
        auto e = event(GameServiceEvent::PLAYER_LOAD_FAILED);
        e->message = "Not signed in";
        post(e);
        return;
    }
    // The id is derived from the name, so "Player" becomes "local:Player" and a change of name
    // also changes the id.
    GamePlayer local{"local:" + localPlayerName(), localPlayerName()};
    auto e = event(GameServiceEvent::PLAYER_LOADED);
    e->player = local;
    // createSlot and saveSlot take the owner of a slot from loadedPlayer.
    post(e, 1, [this, local] { loadedPlayer = local; });
}

// Reading, writing and deleting all find the file through this mapping. The public methods check a
// name with isValidName before it gets here; resolveConflict relies on the check saveSlot made
// when the conflict was raised.
std::filesystem::path LocalGameService::slotPath(const std::string& uniqueName) const {
    return folder / "slots" / SlotFile::fileNameFor(uniqueName);
}

// Sorts a slot's file into five outcomes, on which openSlot, saveSlot and resolveConflict decide.
// `out` is filled only on Ok, and `why` has no text of its own for Missing.
LocalGameService::ReadResult LocalGameService::readSlot(const std::string& uniqueName,
                                                        SavedGame& out, std::string& why) const {
    auto file = slotPath(uniqueName);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return ReadResult::Missing;
    }
    // A directory, for example, is Unreadable rather than Damaged, so openSlot reports it without
    // renaming it.
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "not a file";
        return ReadResult::Unreadable;
    }
    std::string text;
    if (!AtomicFile::read(file, text, MAX_SLOT_FILE_BYTES)) {
        why = "cannot be read or too large";
        return ReadResult::Damaged;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    auto slot = SlotFile::decode(bytes, why);
    // A failed decode alone does not mean damage. Telling a newer format apart keeps openSlot from
    // setting aside a save that another version of the game can still read.
    if (!slot) {
        return SlotFile::isNewerVersion(bytes) ? ReadResult::Newer : ReadResult::Damaged;
    }
    // Catches a file copied or renamed to another slot's name. If slot "a" lies under the file
    // name of "b", opening "b" must not hand out the contents of "a".
    if (slot->uniqueName != uniqueName) {
        why = "holds another slot (" + slot->uniqueName + ")";
        return ReadResult::Damaged;
    }
    out = std::move(*slot);
    return ReadResult::Ok;
}

bool LocalGameService::writeSlot(const SavedGame& slot) {
    auto bytes = SlotFile::encode(slot);
    // The view carries an explicit length, so zero bytes in the encoded slot do not cut it short.
    // It borrows `bytes`, which lives until the write returns.
    return AtomicFile::write(
        slotPath(slot.uniqueName),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The order of `slots` is part of the event's meaning: for CONFLICT, the stored copy comes first
// and the incoming one second.
std::shared_ptr<GameServiceEvent> LocalGameService::withSlots(const std::string& type,
                                                              std::vector<SavedGame> slots) const {
    auto e = event(type);
    e->slots = std::move(slots);
    return e;
}

// Reads and decodes each slot file in full, then keeps all but its data. The cost grows with the
// total size of the saves, and the picker calls this again whenever it is shown, refreshed or
// chosen from.
std::vector<SavedGame> LocalGameService::listSlots() const {
    std::vector<SavedGame> slots;
    std::error_code ec;
    // The error_code overloads turn a missing folder into an empty list and end the scan at a
    // failed step, keeping what was gathered so far.
    for (std::filesystem::directory_iterator it(folder / "slots", ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto& path = it->path();
        // This also hides the copies openSlot sets aside, because their last extension is
        // ".damaged-" and a time.
        if (path.extension() != SlotFile::EXTENSION || !it->is_regular_file(ec)) {
            continue;
        }
        std::string text;
        // This text stands when the read itself fails; otherwise decode or the name check supplies
        // the reason.
        std::string why = "cannot be read or too large";
        std::optional<SavedGame> slot;
        bool newer = false;
        if (AtomicFile::read(path, text, MAX_SLOT_FILE_BYTES)) {
            std::vector<std::uint8_t> bytes(text.begin(), text.end());
            slot = SlotFile::decode(bytes, why);
            newer = !slot && SlotFile::isNewerVersion(bytes);
            // The same rule as in readSlot, so that a misplaced file is not listed under a name
            // that opening it would refuse.
            if (slot && path.filename() != SlotFile::fileNameFor(slot->uniqueName)) {
                why = "holds another slot (" + slot->uniqueName + ")";
                slot.reset();
            }
        }
        if (slot) {
            slots.push_back(withoutData(std::move(*slot)));
            continue;
        }
        // Listed all the same, under the name its file stands for: a slot that vanished from
        // the picker would look lost, and choosing it tells the player what is wrong with it.
        std::optional<std::string> name = SlotFile::nameOfFile(path.filename().string());
        // Without a name the slot could be neither shown nor opened, so the file is only traced.
        if (!name) {
            trace("Saved game skipped:", path.filename().string(), why);
            continue;
        }
        trace("Saved game listed as unreadable:", *name, newer ? "from a newer version" : why);
        SavedGame unreadable;
        unreadable.uniqueName = *name;
        unreadable.readability = newer ? SlotReadability::Newer : SlotReadability::Damaged;
        // The date inside the file is out of reach, so the file's own time gives the slot its
        // place in the list.
        unreadable.modificationTime = fileMillis(path);
        slots.push_back(std::move(unreadable));
    }
    // Newest first, with the name breaking ties, because directory order is unspecified. Slots "b"
    // at 300, "c" at 100 and "a" at 300 come out as a, b, c.
    std::sort(slots.begin(), slots.end(), [](const SavedGame& a, const SavedGame& b) {
        if (a.modificationTime != b.modificationTime) {
            return a.modificationTime > b.modificationTime;
        }
        return a.uniqueName < b.uniqueName;
    });
    return slots;
}

// Returns true only if a file was removed: a bad name, an error and an absent file all give false.
bool LocalGameService::deleteSlot(const std::string& uniqueName) {
    if (!SlotFile::isValidName(uniqueName)) {
        return false;
    }
    std::error_code ec;
    bool removed = std::filesystem::remove(slotPath(uniqueName), ec);
    if (ec) {
        trace("Saved game not deleted:", uniqueName, ec.message());
        return false;
    }
    // Forgets the conflicts of this name even if no file was there. Otherwise a new slot of the
    // same name would open into a conflict with the old one's data.
    for (auto it = conflicts.begin(); it != conflicts.end();) {
        it = it->second.uniqueName == uniqueName ? conflicts.erase(it) : std::next(it);
    }
    return removed;
}

// Every path posts exactly one event, so a caller can wait for a single answer.
void LocalGameService::openSlot(const std::string& uniqueName) {
    if (!SlotFile::isValidName(uniqueName)) {
        auto e = event(GameServiceEvent::OPEN_ERROR);
        e->message = "Bad saved game name";
        post(e);
        return;
    }
    SavedGame slot;
    std::string why;
    switch (readSlot(uniqueName, slot, why)) {
    case ReadResult::Missing:
        post(event(GameServiceEvent::OPEN_NOT_FOUND));
        return;
    case ReadResult::Unreadable: {
        auto e = event(GameServiceEvent::OPEN_ERROR);
        e->message = why;
        post(e);
        return;
    }
    case ReadResult::Newer: {
        // A newer game's save, whole as far as anyone here can tell: it stays where it is, for
        // the game that wrote it.
        trace("Saved game from a newer version, kept as it is:", uniqueName);
        auto e = withSlots(GameServiceEvent::OPEN_FAILED, {unreadableSlot(uniqueName, true)});
        e->message = "The saved game is from a newer version of the game";
        post(e);
        return;
    }
    case ReadResult::Damaged: {
        // Keep the damaged copy for inspection, out of the way of the next create.
        auto file = slotPath(uniqueName);
        auto aside = file;
        // With now() at 1700 the file name gains ".damaged-1700". The time keeps copies from
        // different moments apart, and the new ending takes the file out of listSlots.
        aside += ".damaged-" + std::to_string(now());
        std::error_code ec;
        // Moving the file frees the name for createSlot, which refuses one whose file exists. If
        // the rename fails, the same event is posted but the name stays taken.
        std::filesystem::rename(file, aside, ec);
        trace("Saved game damaged:", uniqueName, why, ec ? "(left in place)" : "(set aside)");
        auto e = withSlots(GameServiceEvent::OPEN_FAILED, {unreadableSlot(uniqueName, false)});
        e->message = "The saved game is damaged";
        post(e);
        return;
    }
    case ReadResult::Ok:
        break;
    }
    // While a conflict is pending, the slot opens as that conflict, under the same id, instead of
    // succeeding. The stored copy is the one just read from disk; the incoming one is kept in
    // memory.
    for (auto& [id, conflict] : conflicts) {
        if (conflict.uniqueName == uniqueName) {
            auto e = withSlots(GameServiceEvent::CONFLICT, {slot, conflict.incoming});
            e->conflictId = id;
            post(e);
            return;
        }
    }
    post(withSlots(GameServiceEvent::OPEN_SUCCEEDED, {std::move(slot)}));
}

void LocalGameService::createSlot(const std::string& uniqueName) {
    if (!SlotFile::isValidName(uniqueName)) {
        auto e = event(GameServiceEvent::CREATE_ERROR);
        e->message = "Bad saved game name";
        post(e);
        return;
    }
    std::error_code ec;
    // Whatever lies at the path blocks the name, including a file that cannot be read, so creating
    // a slot does not overwrite one.
    if (std::filesystem::exists(slotPath(uniqueName), ec)) {
        auto e = event(GameServiceEvent::CREATE_FAILED);
        e->message = "A saved game of that name exists";
        post(e);
        return;
    }
    SavedGame slot;
    slot.uniqueName = uniqueName;
    // The owner stays empty if no player is loaded; saveSlot fills it in once there is one.
    slot.owner = loadedPlayer.value_or(GamePlayer{});
    slot.modificationTime = now();
    // The first save must come with revision 1, and it writes revision 2.
    slot.revision = 1;
    if (!writeSlot(slot)) {
        auto e = event(GameServiceEvent::CREATE_FAILED);
        e->message = "The saved game could not be written";
        post(e);
        return;
    }
    post(withSlots(GameServiceEvent::CREATE_SUCCEEDED, {slot}));
}

// Writes nothing to disk: the stored file stays as it is, and the incoming copy waits in
// `conflicts` until it is resolved or the slot is deleted. The counter gives each conflict its own
// id.
void LocalGameService::raiseConflict(const std::string& uniqueName, const SavedGame& stored,
                                     const SavedGame& incoming) {
    std::string id = "conflict-" + std::to_string(nextConflict++);
    conflicts[id] = Conflict{uniqueName, incoming};
    trace("Saved game conflict:", uniqueName, id);
    auto e = withSlots(GameServiceEvent::CONFLICT, {stored, incoming});
    e->conflictId = id;
    post(e);
}

// Overwrites an existing slot, but only if the caller's copy has the revision now on disk. A slot
// must first be created, and an unreadable or newer file is left alone.
void LocalGameService::saveSlot(const SavedGame& slot) {
    auto fail = [this](const std::string& message) {
        trace("Saved game not saved:", message);
        auto e = event(GameServiceEvent::SAVE_ERROR);
        e->message = message;
        post(e);
    };
    if (!SlotFile::isValidName(slot.uniqueName)) {
        fail("bad saved game name");
        return;
    }
    if (slot.data.length() > SlotFile::MAX_DATA_BYTES) {
        fail("data too large");
        return;
    }
    SavedGame stored;
    std::string why;
    switch (readSlot(slot.uniqueName, stored, why)) {
    case ReadResult::Missing:
        fail("no saved game " + slot.uniqueName + " was created");
        return;
    case ReadResult::Newer:
        fail("the stored copy is from a newer version of the game");
        return;
    case ReadResult::Damaged:
    case ReadResult::Unreadable:
        fail("the stored copy is unreadable: " + why);
        return;
    case ReadResult::Ok:
        break;
    }
    // Two copies opened at revision 3 show the point: saving the first writes revision 4, so the
    // second, still at 3, raises a conflict instead of overwriting it.
    if (slot.revision != stored.revision) {
        raiseConflict(slot.uniqueName, stored, slot);
        return;
    }
    if (!SlotFile::isRepresentableTime(slot.modificationTime)) {
        fail("modification time out of range");
        return;
    }
    SavedGame written = slot;
    written.revision = nextRevision(stored.revision);
    // Zero means that the caller gave no time.
    if (written.modificationTime == 0) {
        written.modificationTime = now();
    }
    // An owner already named in the slot is kept, whoever is loaded now.
    if (written.owner.id.empty() && loadedPlayer) {
        written.owner = *loadedPlayer;
    }
    if (!writeSlot(written)) {
        fail("the saved game could not be written");
        return;
    }
    // The event carries the new revision. The next save must start from this copy, since the one
    // passed in is now out of date.
    post(withSlots(GameServiceEvent::SAVE_SUCCEEDED, {std::move(written)}));
}

// Writes the chosen copy over the stored one without comparing revisions, because the choice has
// already been made. The copy may be either side or a merge, as long as it has the conflict's slot
// name.
void LocalGameService::resolveConflict(const std::string& conflictId, const SavedGame& chosen) {
    auto fail = [this](const std::string& message) {
        trace("Saved game conflict not resolved:", message);
        auto e = event(GameServiceEvent::CONFLICT_RESOLUTION_FAILED);
        e->message = message;
        post(e);
    };
    auto it = conflicts.find(conflictId);
    if (it == conflicts.end()) {
        fail("unknown conflict " + conflictId);
        return;
    }
    if (chosen.uniqueName != it->second.uniqueName) {
        fail("the chosen copy is of another saved game");
        return;
    }
    SavedGame stored;
    std::string why;
    // Read again because the file may have changed since the conflict was raised.
    ReadResult result = readSlot(chosen.uniqueName, stored, why);
    if (result == ReadResult::Newer) {
        fail("the stored copy is from a newer version of the game");
        return;
    }
    if (result == ReadResult::Damaged || result == ReadResult::Unreadable) {
        fail("the stored copy is unreadable: " + why);
        return;
    }
    if (!SlotFile::isRepresentableTime(chosen.modificationTime)) {
        fail("modification time out of range");
        return;
    }
    SavedGame written = chosen;
    // Counts on from the file, not from the chosen copy: stored revision 4 gives 5, and a missing
    // file gives 1. Copies opened before this then conflict when saved.
    written.revision = nextRevision(result == ReadResult::Ok ? stored.revision : 0);
    if (written.modificationTime == 0) {
        written.modificationTime = now();
    }
    if (!writeSlot(written)) {
        fail("the saved game could not be written");
        return;
    }
    // Removed only after the write has succeeded, so a failed attempt leaves the conflict open for
    // another try under the same id.
    conflicts.erase(it);
    post(withSlots(GameServiceEvent::CONFLICT_RESOLVED, {std::move(written)}));
}

// --- the picker ------------------------------------------------------------------------------

void LocalGameService::showSavedGamesUI(const SavedGamesPickerRequest& request) {
    // A second request is dropped, and the open picker keeps its own settings.
    if (picker) {
        trace("Saved games picker already open");
        return;
    }
    SavedGamesPickerRequest shown = request;
    // A negative limit such as -3 becomes 0. pickerSlots casts the limit to an unsigned type,
    // where a negative value would turn huge.
    shown.maxSlots = std::clamp(request.maxSlots, 0, MAX_PICKER_SLOTS);
    // Must be set before pickerSlots is called, which returns nothing while no picker is open.
    picker = shown;
    if (view != nullptr) {
        view->showPicker(shown, pickerSlots());
    }
}

std::vector<SavedGame> LocalGameService::pickerSlots() const {
    if (!picker) {
        return {};
    }
    auto slots = listSlots();
    // The list is sorted newest first, so the oldest slots are cut: with 12 slots and a limit of
    // 5, the five newest remain.
    if (slots.size() > static_cast<std::size_t>(picker->maxSlots)) {
        slots.resize(static_cast<std::size_t>(picker->maxSlots));
    }
    return slots;
}

void LocalGameService::pickerChoose(const std::string& uniqueName) {
    if (!picker) {
        return;
    }
    // Lists again from disk, so a slot that has since gone, or that lies beyond the limit, is
    // refused and the picker stays open.
    auto slots = pickerSlots();
    auto it = std::find_if(slots.begin(), slots.end(),
                           [&](const SavedGame& s) { return s.uniqueName == uniqueName; });
    if (it == slots.end()) {
        trace("Saved games picker: no slot", uniqueName);
        return;
    }
    picker.reset();
    if (view != nullptr) {
        view->hidePicker();
    }
    // The slot comes without its data, so the listener has to call openSlot to get that. The
    // choice is posted before the close.
    post(withSlots(GameServiceEvent::PICKER_SLOT_CHOSEN, {*it}));
    post(event(GameServiceEvent::PICKER_CLOSED));
}

void LocalGameService::pickerNew() {
    if (!picker || !picker->allowNew) {
        return;
    }
    picker.reset();
    if (view != nullptr) {
        view->hidePicker();
    }
    // No slot is created here: the event leaves naming it and calling createSlot to the listener.
    post(event(GameServiceEvent::PICKER_NEW_SLOT));
    post(event(GameServiceEvent::PICKER_CLOSED));
}

void LocalGameService::pickerDelete(const std::string& uniqueName) {
    if (!picker || !picker->allowDelete) {
        return;
    }
    // The picker stays open and is redrawn from a fresh list, which still shows the slot if
    // deleting failed. With six slots and a limit of five, the one that was cut now appears.
    deleteSlot(uniqueName);
    if (view != nullptr) {
        view->showPicker(*picker, pickerSlots());
    }
}

void LocalGameService::pickerCancel() {
    if (!picker) {
        return;
    }
    picker.reset();
    if (view != nullptr) {
        view->hidePicker();
    }
    // A close with no choice or new-slot event before it is how listeners recognise a cancel.
    post(event(GameServiceEvent::PICKER_CLOSED));
}

// --- achievements and leaderboards ------------------------------------------------------------

void LocalGameService::showAchievements() {
    // Set even without a view, so that closeAchievements still posts its event.
    achievementsShown = true;
    if (view != nullptr) {
        view->showAchievements(unlockedAchievements());
    }
}

void LocalGameService::closeAchievements() {
    // Keeps a repeated close from posting a second event.
    if (!achievementsShown) {
        return;
    }
    achievementsShown = false;
    if (view != nullptr) {
        view->hideAchievements();
    }
    post(event(GameServiceEvent::ACHIEVEMENTS_VIEW_CLOSED));
}

void LocalGameService::unlockAchievement(const std::string& achievementId) {
    if (!validId(achievementId)) {
        trace("Achievement id refused:", achievementId);
        return;
    }
    auto& unlocked = section(record->data(), "achievements");
    // The first unlock counts: unlocking again keeps the original date and writes nothing.
    if (unlocked.contains(achievementId)) {
        return;
    }
    unlocked[achievementId] = formatDate(WallTime(std::chrono::milliseconds(now())));
    flushRecord();
}

std::vector<AchievementEntry> LocalGameService::unlockedAchievements() const {
    std::vector<AchievementEntry> entries;
    const auto& data = record->data();
    // Looks up without section(), which would add the missing object to the record.
    auto it = data.find("achievements");
    if (it == data.end() || !it->is_object()) {
        return entries;
    }
    for (const auto& [id, when] : it->items()) {
        auto title = achievementTitles.find(id);
        // An achievement without a known title shows its id. A date that is not a string becomes
        // empty and sorts first.
        entries.push_back({id, title != achievementTitles.end() ? title->second : id,
                           when.is_string() ? when.get<std::string>() : std::string()});
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.unlockedAt != b.unlockedAt ? a.unlockedAt < b.unlockedAt : a.id < b.id;
    });
    return entries;
}

void LocalGameService::submitScore(const std::string& leaderboardId, std::int64_t score) {
    if (!validId(leaderboardId)) {
        trace("Leaderboard id refused:", leaderboardId);
        return;
    }
    auto& board = section(section(record->data(), "leaderboards"), leaderboardId.c_str());
    auto best = board.find("best");
    // Only a higher score replaces the best, while the last is overwritten each time: with a best
    // of 500, submitting 300 leaves 500 and sets last to 300. A best that is not an integer is
    // replaced; testing that first keeps get from throwing.
    if (best == board.end() || !best->is_number_integer() || best->get<std::int64_t>() < score) {
        board["best"] = score;
    }
    board["last"] = score;
    board["submitted"] = formatDate(WallTime(std::chrono::milliseconds(now())));
    flushRecord();
}

// Returns nullopt when there is no usable score, which keeps that apart from a best of 0. Each
// level is checked for its type because the record is read from a file.
std::optional<std::int64_t> LocalGameService::bestScore(const std::string& leaderboardId) const {
    const auto& data = record->data();
    auto boards = data.find("leaderboards");
    if (boards == data.end() || !boards->is_object()) {
        return std::nullopt;
    }
    auto board = boards->find(leaderboardId);
    if (board == boards->end() || !board->is_object()) {
        return std::nullopt;
    }
    auto best = board->find("best");
    if (best == board->end() || !best->is_number_integer()) {
        return std::nullopt;
    }
    return best->get<std::int64_t>();
}

void LocalGameService::dispose() {
    // Hides the screens directly instead of through pickerCancel and closeAchievements, which
    // would post close events during shutdown.
    if (view != nullptr) {
        if (picker) {
            view->hidePicker();
        }
        if (achievementsShown) {
            view->hideAchievements();
        }
    }
    picker.reset();
    achievementsShown = false;
    // Cleared after the screens are hidden, so that later calls no longer reach the view.
    view = nullptr;
    GameService::dispose();
}

} // namespace platform
