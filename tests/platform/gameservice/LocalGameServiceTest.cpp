// The desktop game service against real slot files in a temporary folder.
#include "platform/gameservice/LocalGameService.h"
#include "platform/TempFolder.h"
#include "platform/files/AppConfig.h"
#include "platform/gameservice/EventLog.h"
#include "platform/gameservice/SlotFile.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using platform::ByteArray;
using platform::GameServiceEvent;
using platform::LocalGameService;
using platform::SavedGame;
using platform::SavedGamesPickerRequest;
using testing_support::EventLog;
using testing_support::TempFolder;
using E = platform::GameServiceEvent;

namespace {
// Runs the file-backed service on a temporary folder with a clock the tests control. Calls queue
// their outcomes, frame() delivers one round of them to the log, and the helpers for making and
// opening slots are built on that cycle. A second service on the same folder plays a restarted
// program or another device. Many tests write slot files directly, to check that damaged, newer or
// foreign files are reported without harm to other slots.
ByteArray payload(const std::string& text) {
    ByteArray bytes;
    bytes.writeUTF(text);
    return bytes;
}

// Gives each test its own folder, service and log. The settings are global to the process, so they
// are replaced before the service is built and reloaded afterwards, which keeps "Marina" out of
// other tests.
class LocalGameServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::AppConfig::setCurrent({{"gameService", {{"localPlayerName", "Marina"}}}});
        service = std::make_unique<LocalGameService>(dir.path());
        service->setClock([this] { return clock; });
        log = std::make_unique<EventLog>(*service);
    }
    void TearDown() override { platform::AppConfig::reload(); }

    // Runs one frame and returns the events it delivered.
    std::vector<std::string> frame() {
        // Cleared before the pump, so log->at() and log->last() afterwards concern this frame
        // only. Anything needed from an earlier event has to be copied first.
        log->clear();
        service->pump();
        return log->types();
    }
    // Creates `name` and saves `text` into it; returns the saved slot.
    SavedGame makeSlot(const std::string& name, const std::string& text,
                       const std::string& description) {
        service->createSlot(name);
        EXPECT_EQ(frame(), std::vector<std::string>{E::CREATE_SUCCEEDED});
        // The creation event supplies the slot to fill in; saving a slot that was never created
        // ends in SAVE_ERROR.
        SavedGame slot = log->last().slots.at(0);
        slot.data = payload(text);
        slot.description = description;
        slot.playedTime = 42000;
        service->saveSlot(slot);
        EXPECT_EQ(frame(), std::vector<std::string>{E::SAVE_SUCCEEDED});
        // A minute between slots gives them different times, which the newest-first checks depend
        // on.
        clock += 60000;
        // Taken from the save event, so the caller gets the revision as stored rather than the one
        // from creation.
        return log->last().slots.at(0);
    }
    // Opens the slot and delivers the answer, returning a copy that survives the next frame().
    SavedGame open(const std::string& name) {
        service->openSlot(name);
        EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_SUCCEEDED});
        return log->last().slots.at(0);
    }

    // Declared before the service, so the folder is removed only after the service is destroyed.
    TempFolder dir;
    std::int64_t clock = 1700000000000;
    std::unique_ptr<LocalGameService> service;
    std::unique_ptr<EventLog> log;
};
} // namespace

TEST_F(LocalGameServiceTest, OutcomesArriveOnTheNextFrameNeverInsideTheCall) {
    service->initialise({"saltvane-test"});
    service->signIn();
    EXPECT_EQ(log->size(), 0u);
    // State follows the delivered outcome, not the request, so both flags stay false until the
    // frame runs.
    EXPECT_FALSE(service->isInitialised());
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_EQ(frame(), (std::vector<std::string>{E::INITIALISED, E::SIGN_IN_SUCCEEDED}));
    EXPECT_TRUE(service->isInitialised());
    EXPECT_TRUE(service->isSignedIn());
    EXPECT_TRUE(frame().empty());

    // A request made inside a listener is answered on a later frame too.
    auto owner = std::make_shared<int>(0);
    service->addEventListener(
        E::SIGN_IN_SUCCEEDED, [&](platform::Event&) { service->loadPlayer(); }, owner);
    service->signIn();
    // The load is requested while this frame is being delivered and must not join it. Otherwise a
    // listener that keeps making requests could hold one frame open forever.
    EXPECT_EQ(frame(), std::vector<std::string>{E::SIGN_IN_SUCCEEDED});
    EXPECT_FALSE(service->player());
    EXPECT_EQ(frame(), std::vector<std::string>{E::PLAYER_LOADED});
    EXPECT_EQ(log->last().player.displayName, "Marina");
    EXPECT_EQ(service->player()->displayName, "Marina");
}

TEST_F(LocalGameServiceTest, SignInPersistsAndSignOutClearsThePlayer) {
    service->loadPlayer();
    EXPECT_EQ(frame(), std::vector<std::string>{E::PLAYER_LOAD_FAILED});
    service->signIn();
    frame();
    {
        // Built on the same folder without signing in, so its state can only come from what the
        // first service stored.
        LocalGameService again(dir.path());
        EXPECT_TRUE(again.isSignedIn()); // the service remembers, as the real one does
    }
    // Loads a player first, so that the check after signing out has something to see cleared.
    service->loadPlayer();
    frame();
    service->signOut();
    EXPECT_EQ(frame(), std::vector<std::string>{E::SIGNED_OUT});
    EXPECT_FALSE(service->isSignedIn());
    EXPECT_FALSE(service->player());
}

TEST(LocalGameServicePlayer, NameComesFromTheSettingThenTheUser) {
    platform::AppConfig::setCurrent({{"gameService", {{"localPlayerName", "Override"}}}});
    // The setting wins over the user name in the environment.
    EXPECT_EQ(LocalGameService::localPlayerName(), "Override");
    // An empty object removes the setting, which lets the USER variable decide; with that unset
    // too, the fixed name "Player" remains.
    platform::AppConfig::setCurrent(nlohmann::json::object());
    ::setenv("USER", "diver", 1);
    EXPECT_EQ(LocalGameService::localPlayerName(), "diver");
    ::unsetenv("USER");
    EXPECT_EQ(LocalGameService::localPlayerName(), "Player");
    platform::AppConfig::reload();
}

TEST_F(LocalGameServiceTest, CreatesListsOpensSavesAndDeletesSlots) {
    service->openSlot("autosave");
    EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_NOT_FOUND});

    SavedGame saved = makeSlot("autosave", "{\"customSettings\":{\"DivesStarted\":\"3\"}}",
                               "[Autosave]  Total dives: 3");
    makeSlot("Saltvane1700000000000123", "{}", "Total dives: 1");

    service->createSlot("autosave");
    // A name already taken gives CREATE_FAILED, while an unusable name gives CREATE_ERROR.
    EXPECT_EQ(frame(), std::vector<std::string>{E::CREATE_FAILED});

    auto slots = service->listSlots();
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].uniqueName, "Saltvane1700000000000123"); // newest first
    EXPECT_EQ(slots[1].description, "[Autosave]  Total dives: 3");
    EXPECT_EQ(slots[1].playedTime, 42000);
    EXPECT_EQ(slots[1].data.length(), 0u); // listings carry no data

    SavedGame opened = open("autosave");
    // Compares the raw bytes, which leaves the read positions out of it.
    EXPECT_EQ(opened.data.data(), saved.data.data());
    EXPECT_EQ(opened.description, "[Autosave]  Total dives: 3");
    EXPECT_EQ(opened.revision, saved.revision);
    // The clock's value while makeSlot() ran, before it moved on by a minute.
    EXPECT_EQ(opened.modificationTime, 1700000000000);

    // Saving over what was opened moves the slot on.
    opened.data = payload("{\"customSettings\":{\"DivesStarted\":\"4\"}}");
    // The copy still carries the stored revision, so this is a plain save and not a conflict.
    service->saveSlot(opened);
    EXPECT_EQ(frame(), std::vector<std::string>{E::SAVE_SUCCEEDED});
    // Copied into a variable because reading moves the position inside the byte array.
    ByteArray data = open("autosave").data;
    EXPECT_EQ(data.readUTF(), "{\"customSettings\":{\"DivesStarted\":\"4\"}}");

    // The slot survives a new service on the same folder.
    LocalGameService again(dir.path());
    EXPECT_EQ(again.listSlots().size(), 2u);

    // Deleting takes effect at once and returns its result, with no frame or event needed.
    EXPECT_TRUE(service->deleteSlot("autosave"));
    service->openSlot("autosave");
    EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_NOT_FOUND});
    EXPECT_EQ(service->listSlots().size(), 1u);
}

TEST_F(LocalGameServiceTest, BadRequestsGiveTheirFailureOutcomes) {
    platform::TraceCapture capture;
    // Five bad requests in a row: an empty name, a name too long at 101 characters, a name with a
    // line break, a save without a created slot, and an unknown conflict id. One frame answers
    // them in this order.
    service->openSlot("");
    service->createSlot(std::string(101, 'x'));
    service->createSlot("line\nbreak");
    SavedGame neverCreated;
    neverCreated.uniqueName = "ghost";
    service->saveSlot(neverCreated);
    service->resolveConflict("conflict-99", neverCreated);
    EXPECT_EQ(frame(), (std::vector<std::string>{E::OPEN_ERROR, E::CREATE_ERROR, E::CREATE_ERROR,
                                                 E::SAVE_ERROR, E::CONFLICT_RESOLUTION_FAILED}));
    std::error_code ec;
    // With an error code, is_empty() returns false for a missing folder instead of throwing. The
    // check therefore needs the folder to exist and hold nothing, not even a partial file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "slots", ec));
}

TEST_F(LocalGameServiceTest, ASaveOverANewerCopyIsAConflictResolvedByTheChosenCopy) {
    makeSlot("autosave", "one", "Total dives: 1");
    // Opened before the other service saves, so this copy will be out of date by the time it is
    // saved.
    SavedGame mine = open("autosave");

    // Another device (a second service on the same folder) saves first.
    LocalGameService other(dir.path());
    EventLog otherLog(other);
    other.openSlot("autosave");
    other.pump();
    SavedGame theirs = otherLog.last().slots.at(0);
    theirs.data = payload("two");
    other.saveSlot(theirs);
    other.pump();
    // Stops the test here if the other save failed, as there would be no conflict to examine.
    ASSERT_EQ(otherLog.last().type(), E::SAVE_SUCCEEDED);

    mine.data = payload("three");
    service->saveSlot(mine);
    EXPECT_EQ(frame(), std::vector<std::string>{E::CONFLICT});
    // A full copy, because the frames below clear the log while the id and both slots are still
    // needed.
    const GameServiceEvent conflict = log->last();
    ASSERT_EQ(conflict.slots.size(), 2u);
    EXPECT_FALSE(conflict.conflictId.empty());
    // Slot 0 is the copy on disk and slot 1 the one being saved; whoever resolves the conflict
    // relies on this order.
    ByteArray stored = conflict.slots[0].data;
    ByteArray incoming = conflict.slots[1].data;
    EXPECT_EQ(stored.readUTF(), "two");
    EXPECT_EQ(incoming.readUTF(), "three");

    // The stored copy is untouched until the conflict is resolved; opening reports it again.
    service->openSlot("autosave");
    EXPECT_EQ(frame(), std::vector<std::string>{E::CONFLICT});
    // The same id comes back, so a conflict reported twice can be resolved with either event.
    EXPECT_EQ(log->last().conflictId, conflict.conflictId);

    // Picks the incoming copy, so "three" replaces "two" on disk.
    service->resolveConflict(conflict.conflictId, conflict.slots[1]);
    EXPECT_EQ(frame(), std::vector<std::string>{E::CONFLICT_RESOLVED});
    ByteArray after = open("autosave").data;
    EXPECT_EQ(after.readUTF(), "three");

    // A conflict id works once. Repeating the call fails instead of writing the slot again.
    service->resolveConflict(conflict.conflictId, conflict.slots[1]);
    EXPECT_EQ(frame(), std::vector<std::string>{E::CONFLICT_RESOLUTION_FAILED});
}

TEST_F(LocalGameServiceTest, PickerListsAtMostFourNewestSlotsAndAnswersLater) {
    for (int i = 1; i <= 5; ++i) {
        makeSlot("slot" + std::to_string(i), "x", "Total dives: " + std::to_string(i));
    }
    service->showSavedGamesUI({"Save game to cloud", true, true, 10});
    ASSERT_TRUE(service->pickerOpen());
    // Ten were asked for, but the request is cut to 4, so the oldest of the five slots is left
    // out.
    EXPECT_EQ(service->pickerRequest()->maxSlots, 4);
    auto shown = service->pickerSlots();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].uniqueName, "slot5");
    EXPECT_EQ(shown[3].uniqueName, "slot2");

    service->pickerChoose("slot1"); // not shown: ignored
    EXPECT_TRUE(service->pickerOpen());
    service->pickerDelete("slot5");
    // With slot5 gone, slot1 moves up into the fourth place and could now be chosen.
    EXPECT_EQ(service->pickerSlots()[3].uniqueName, "slot1");
    // Neither the ignored choice nor the deletion raises an event.
    EXPECT_TRUE(frame().empty());

    service->pickerChoose("slot3");
    EXPECT_FALSE(service->pickerOpen());
    // The choice closes the picker at once, but its events wait for the next frame.
    EXPECT_TRUE(log->types().empty());
    EXPECT_EQ(frame(), (std::vector<std::string>{E::PICKER_SLOT_CHOSEN, E::PICKER_CLOSED}));
    EXPECT_EQ(log->at(0).slots.at(0).uniqueName, "slot3");

    service->showSavedGamesUI({"Save game to cloud", true, true, 4});
    service->pickerNew();
    EXPECT_EQ(frame(), (std::vector<std::string>{E::PICKER_NEW_SLOT, E::PICKER_CLOSED}));

    service->showSavedGamesUI({"Load game from cloud", false, false, 4});
    service->pickerNew();           // no new slot in the load picker
    service->pickerDelete("slot1"); // nor deleting when not allowed
    EXPECT_TRUE(service->pickerOpen());
    // Four slots remain after the earlier deletion, and the refused one has not reduced them.
    EXPECT_EQ(service->pickerSlots().size(), 4u);
    service->pickerCancel();
    EXPECT_EQ(frame(), std::vector<std::string>{E::PICKER_CLOSED});
}

namespace {
// One way of spoiling a slot file. `damage` gets its own copy of a good file's bytes and returns
// what to write in its place; some cases ignore the input and build a file from nothing.
struct DamagedSlot {
    const char* label;
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)> damage;
};

// Each case must be listed as damaged and fail to open. The cases range from files cut short to
// whole files whose contents cannot belong to the slot.
std::vector<DamagedSlot> damagedSlots() {
    return {
        {"empty", [](auto) { return std::vector<std::uint8_t>{}; }},
        {"truncated",
         [](auto good) {
             // Keeps the first half, so the beginning still looks right and the file ends too
             // early.
             good.resize(good.size() / 2);
             return good;
         }},
        {"last byte cut",
         [](auto good) {
             good.pop_back();
             return good;
         }},
        {"not ours",
         [](auto) {
             // Readable JSON, but without the marker that slot files start with.
             std::string text = "{\"settingMute\":false}";
             return std::vector<std::uint8_t>(text.begin(), text.end());
         }},
        {"flipped data byte",
         [](auto good) {
             // Flips four bits of one byte near the end. The length stays the same, so only a
             // check of the contents can notice it.
             good[good.size() - 6] ^= 0x55;
             return good;
         }},
        {"version 0",
         [](auto good) {
             // Byte 4 is the format version. Zero counts as damage, while 2 elsewhere in these
             // tests counts as a newer file.
             good[4] = 0;
             return good;
         }},
        {"huge record length",
         [](auto good) {
             // Bytes 5 to 8 hold the record length. All ones read as 4294967295 unsigned, far more
             // than the file contains.
             good[5] = good[6] = good[7] = good[8] = 0xFF;
             return good;
         }},
        // Times beyond the year 2262 do not fit the wall clock: refused, never converted.
        {"modification time beyond the clock",
         [](auto) {
             platform::SavedGame far;
             far.uniqueName = "autosave";
             // A 64-bit count of nanoseconds from 1970 ends after about 292 years, in 2262. This
             // value is in milliseconds, so converting it would overflow by a factor of a million.
             far.modificationTime = std::numeric_limits<std::int64_t>::max();
             return platform::SlotFile::encode(far);
         }},
        {"modification time before the clock",
         [](auto) {
             platform::SavedGame early;
             early.uniqueName = "autosave";
             // The same limit on the negative side, where a check of the upper bound alone would
             // let the value through.
             early.modificationTime = std::numeric_limits<std::int64_t>::min();
             return platform::SlotFile::encode(early);
         }},
        {"another slot's file",
         [](auto) {
             platform::SavedGame other;
             // A whole and valid file stored under the file name for "autosave". Only comparing
             // the name inside with the one asked for reveals the mix-up.
             other.uniqueName = "someone else";
             return platform::SlotFile::encode(other);
         }},
    };
}
} // namespace

TEST_F(LocalGameServiceTest, RevisionsAndTimesAtTheEndsOfTheirRangesNeverOverflow) {
    makeSlot("autosave", "one", "Total dives: 1");
    // A foreign copy at the largest revision: the next save keeps it there.
    platform::SavedGame top = open("autosave");
    // Adding one to this value would overflow a signed integer, which is undefined behaviour in
    // C++.
    top.revision = std::numeric_limits<std::int64_t>::max();
    // Written straight to disk because a normal save would not produce this revision.
    dir.write("slots/" + platform::SlotFile::fileNameFor("autosave"), [&] {
        auto bytes = platform::SlotFile::encode(top);
        return std::string(bytes.begin(), bytes.end());
    }());
    platform::SavedGame mine = open("autosave");
    EXPECT_EQ(mine.revision, std::numeric_limits<std::int64_t>::max());
    mine.data = payload("two");
    service->saveSlot(mine);
    EXPECT_EQ(frame(), std::vector<std::string>{E::SAVE_SUCCEEDED});
    // The revision stays at the maximum instead of wrapping to a negative number, and the data is
    // still replaced.
    EXPECT_EQ(log->last().slots.at(0).revision, std::numeric_limits<std::int64_t>::max());
    ByteArray kept = open("autosave").data;
    EXPECT_EQ(kept.readUTF(), "two");

    // A caller's time the clock cannot hold is refused, the stored copy untouched.
    for (std::int64_t time :
         {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        // Opened afresh each round, so the out-of-range time is the only thing wrong with the
        // save.
        platform::SavedGame far = open("autosave");
        far.modificationTime = time;
        far.data = payload("three");
        // A new capture for each value, so the message from the first round cannot satisfy the
        // second.
        platform::TraceCapture capture;
        service->saveSlot(far);
        EXPECT_EQ(frame(), std::vector<std::string>{E::SAVE_ERROR});
        EXPECT_TRUE(capture.contains("modification time out of range"));
        ByteArray still = open("autosave").data;
        EXPECT_EQ(still.readUTF(), "two");
    }
}

TEST_F(LocalGameServiceTest, DamagedSlotFilesFailToOpenAndLoseNothingGood) {
    makeSlot("keep", "the last good save", "Total dives: 9");
    makeSlot("autosave", "about to be damaged", "Total dives: 1");
    // Kept for the end of the test, where this good copy is saved over a junk file.
    const auto good = SavedGame(open("autosave"));
    std::string goodBytes = TempFolder::readFile(service->slotPath("autosave"));
    std::vector<std::uint8_t> goodFile(goodBytes.begin(), goodBytes.end());

    for (const auto& damaged : damagedSlots()) {
        SCOPED_TRACE(damaged.label);
        // Every round starts from the same good bytes, so no damage carries over from the case
        // before.
        auto bytes = damaged.damage(goodFile);
        dir.write("slots/" + platform::SlotFile::fileNameFor("autosave"),
                  std::string(bytes.begin(), bytes.end()));
        platform::TraceCapture capture;
        // Listed, under its file's name and marked, so that the player can learn of it.
        const auto listed = service->listSlots();
        // Exactly "keep" and "autosave". From the second round on, copies set aside earlier lie in
        // the folder too and must not be listed.
        ASSERT_EQ(listed.size(), 2u);
        // Looked up by name, because the place of a damaged slot in the list is not fixed here.
        const SavedGame& marked = listed[0].uniqueName == "autosave" ? listed[0] : listed[1];
        EXPECT_EQ(marked.uniqueName, "autosave");
        EXPECT_EQ(marked.readability, platform::SlotReadability::Damaged);
        EXPECT_TRUE(capture.contains("Saved game listed as unreadable: autosave"));

        service->openSlot("autosave");
        // Damage is told apart from absence: the first open fails with a marked slot, and the next
        // one reports that nothing is there.
        EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_FAILED});
        ASSERT_EQ(log->last().slots.size(), 1u);
        EXPECT_EQ(log->last().slots[0].uniqueName, "autosave");
        EXPECT_EQ(log->last().slots[0].readability, platform::SlotReadability::Damaged);
        EXPECT_TRUE(capture.contains("Saved game damaged: autosave"));
        // The damaged copy is kept, out of the way; the name can be created again.
        bool keptAside = false;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "slots")) {
            // Compares contents as well as the name, since earlier rounds left their own set-aside
            // files behind.
            if (entry.path().filename().string().find(".damaged-") != std::string::npos &&
                TempFolder::readFile(entry.path()) == std::string(bytes.begin(), bytes.end())) {
                keptAside = true;
            }
        }
        EXPECT_TRUE(keptAside);
        service->openSlot("autosave");
        EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_NOT_FOUND});
        // Gives the next round a different clock value.
        clock += 1;

        // The healthy slot is read in every round, to show that handling a damaged neighbour
        // leaves it alone.
        ByteArray kept = open("keep").data;
        EXPECT_EQ(kept.readUTF(), "the last good save");
    }
    // A damaged file saved over is an error, not a silent overwrite.
    dir.write("slots/" + platform::SlotFile::fileNameFor("autosave"), "junk");
    platform::TraceCapture capture;
    service->saveSlot(good);
    EXPECT_EQ(frame(), std::vector<std::string>{E::SAVE_ERROR});
    // The junk stays in place byte for byte. A failed save neither replaces the file nor moves it
    // aside.
    EXPECT_EQ(dir.read("slots/" + platform::SlotFile::fileNameFor("autosave")), "junk");
}

TEST_F(LocalGameServiceTest, ANewerGamesSlotIsListedAndKeptAsItIs) {
    makeSlot("keep", "the last good save", "Total dives: 9");
    SavedGame later;
    later.uniqueName = "autosave";
    later.data = payload("a layout this build does not know");
    auto bytes = platform::SlotFile::encode(later);
    // Everything else is a correct current file, so the version byte alone decides how it is
    // treated.
    bytes[4] = 2; // the next version of the file
    const std::string file = "slots/" + platform::SlotFile::fileNameFor("autosave");
    const std::string written(bytes.begin(), bytes.end());
    dir.write(file, written);
    // Files that name no slot cannot be offered by name: skipped, as before.
    dir.write("slots/notes.svslot", "scribbles");
    platform::TraceCapture capture;

    const auto listed = service->listSlots();
    // Three files are in the folder, but notes.svslot yields no slot name and appears only in the
    // trace.
    ASSERT_EQ(listed.size(), 2u);
    const SavedGame& marked = listed[0].uniqueName == "autosave" ? listed[0] : listed[1];
    EXPECT_EQ(marked.uniqueName, "autosave");
    EXPECT_EQ(marked.readability, platform::SlotReadability::Newer);
    EXPECT_TRUE(capture.contains("Saved game skipped: notes.svslot"));

    service->openSlot("autosave");
    // The same event as for damage; the readability in its slot tells the two cases apart.
    EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_FAILED});
    ASSERT_EQ(log->last().slots.size(), 1u);
    EXPECT_EQ(log->last().slots[0].readability, platform::SlotReadability::Newer);
    EXPECT_TRUE(capture.contains("Saved game from a newer version, kept as it is: autosave"));
    // Neither set aside nor written over nor made again: the newer game finds it whole.
    SavedGame mine;
    mine.uniqueName = "autosave";
    mine.data = payload("an older game's save");
    service->saveSlot(mine);
    // Refused outright rather than reported as a conflict, since the stored side cannot be read
    // for a comparison.
    EXPECT_EQ(frame(), std::vector<std::string>{E::SAVE_ERROR});
    service->createSlot("autosave");
    // The name counts as taken even though its file cannot be read.
    EXPECT_EQ(frame(), std::vector<std::string>{E::CREATE_FAILED});
    service->openSlot("autosave");
    // A third failure instead of OPEN_NOT_FOUND shows that the earlier open did not move the file
    // aside.
    EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_FAILED});
    // Compares the whole file after an open, a save, a create and another open have all been
    // turned down.
    EXPECT_EQ(dir.read(file), written);
    ByteArray kept = open("keep").data;
    EXPECT_EQ(kept.readUTF(), "the last good save");
}

TEST_F(LocalGameServiceTest, AchievementsAndScoresAreKeptInJson) {
    service->unlockAchievement("ach_first_dive");
    clock += 1000;
    service->unlockAchievement("ach_deep");
    // Comes a second after the first unlock and must neither add an entry nor change the recorded
    // time.
    service->unlockAchievement("ach_first_dive"); // once only
    service->submitScore("leaderboard_max_depth", 40);
    // Lower than the 40 before it, so the best score must not drop.
    service->submitScore("leaderboard_max_depth", 25);
    platform::TraceCapture capture;
    service->unlockAchievement("");
    EXPECT_TRUE(capture.contains("Achievement id refused:"));

    // Reads the unlocks and scores back from the folder, not from the first service's memory.
    LocalGameService again(dir.path());
    // Titles are given to this service after the unlocks were stored, and are matched to them by
    // id.
    again.setAchievementTitles({{"ach_deep", "Deep diver"}});
    auto unlocked = again.unlockedAchievements();
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_EQ(unlocked[0].id, "ach_first_dive");
    // The clock's starting value, 1700000000 seconds after 1970, written as UTC. A repeat that
    // overwrote the time would end in :21.
    EXPECT_EQ(unlocked[0].unlockedAt, "2023-11-14T22:13:20Z");
    EXPECT_EQ(unlocked[1].title, "Deep diver");
    EXPECT_EQ(again.bestScore("leaderboard_max_depth"), 40);
    // An unknown board has no value at all, which differs from a best score of 0.
    EXPECT_FALSE(again.bestScore("leaderboard_unknown"));

    service->showAchievements();
    // Opens and closes with no view attached, so this state belongs to the service itself.
    EXPECT_TRUE(service->achievementsOpen());
    service->closeAchievements();
    EXPECT_EQ(frame(), std::vector<std::string>{E::ACHIEVEMENTS_VIEW_CLOSED});
}

TEST_F(LocalGameServiceTest, DisposeDropsPendingOutcomes) {
    service->signIn();
    service->showSavedGamesUI({"Load game from cloud", false, true, 4});
    service->dispose();
    // The second call finds nothing left to drop and must do no harm.
    service->dispose();
    EXPECT_FALSE(service->pickerOpen());
    EXPECT_EQ(service->pendingOutcomes(), 0u);
    // Pumping after disposal is allowed and delivers nothing, neither the sign-in nor a closing of
    // the picker.
    EXPECT_TRUE(frame().empty());
}

TEST_F(LocalGameServiceTest, RandomlyDamagedSlotFilesOnlyEverFailToOpen) {
    makeSlot("autosave", "{\"customSettings\":{\"DivesStarted\":\"5\"}}", "Total dives: 5");
    const std::string file = "slots/" + platform::SlotFile::fileNameFor("autosave");
    const std::string good = dir.read(file);
    // A fixed seed gives the same 200 damaged files on every run, so a failing round can be
    // repeated.
    std::mt19937 random(77);
    platform::TraceCapture capture;
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        if (round % 2 == 0) {
            // The remainder is below the old size, so at least one byte is cut and the file may
            // end up empty.
            bytes.resize(random() % bytes.size());
        } else {
            // The mask lies between 1 and 255 and never 0, so the chosen byte is sure to change.
            bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
        }
        // Written anew each round, because opening a damaged file moves it aside.
        dir.write(file, bytes);
        service->openSlot("autosave");
        // Checks the event alone, since a changed version byte may make the file count as newer
        // instead of damaged. Either way the open must fail.
        EXPECT_EQ(frame(), std::vector<std::string>{E::OPEN_FAILED});
    }
}
