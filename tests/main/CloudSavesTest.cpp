// The hub's cloud saves on a scripted game service: sign-in and the post-login actions, both
// pickers, the overwrite confirmation, the automatic save and load, conflicts, the sync, and
// every failure with its alert.
#include "main/HubWorld.h"

#include "menu/popups/CloudSavePopUp.h"
#include "menu/screens/SettingsScreen.h"
#include "platform/display/TextField.h"
#include "platform/json/Json.h"
#include "utils/CloudSaves.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/SaveProxy.h"
#include "vorn/framework/Screen.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace hubtest;
using platform::FakeGameService;
using platform::GameServiceEvent;
using platform::SavedGame;
using utils::CloudSaves;
using Request = FakeGameService::Request;

namespace {

// A text that writeUTF refuses marks the test as failed here, rather than passing unnoticed as a
// bad payload.
platform::ByteArray payloadOf(const std::string& text) {
    platform::ByteArray data;
    EXPECT_TRUE(data.writeUTF(text));
    return data;
}

// A slot whose payload is a small saved profile. The counts are quoted because the store keeps
// them as texts: slotWith("autosave", 7) holds "CoinTotal": "100" and "DivesStarted": "7". A bare
// number for the coins would be refused on load as a value of the wrong kind.
SavedGame slotWith(const std::string& name, int dives, int coins = 100) {
    SavedGame slot;
    slot.uniqueName = name;
    slot.revision = 1;
    slot.data = payloadOf(R"({"settingMute": false, "customSettings": {"CoinTotal": ")" +
                          std::to_string(coins) + R"(", "DivesStarted": ")" +
                          std::to_string(dives) + R"(", "SaveFormatVersion": "2.5"}})");
    return slot;
}

// Drives the hub's cloud saves from outside. A test usually calls open, scripts or fills the
// service, sends the events a button or pop-up would, then lets frames pass so that the service's
// delayed answers arrive. Results are read from the service's call log, the traced alerts and the
// profile. Loops over cases call open and stop once per case.
struct Cloud : HubWorld {
    platform::TraceCapture traces;

    // A profile that has played `dives` dives, on the settings screen; the service signed in
    // and its player loaded when `signedIn`.
    void open(int dives, bool signedIn) {
        // With 0 dives nothing is written, which leaves a new profile; the tests of the automatic
        // load depend on that.
        if (dives > 0) {
            // Written through a store of its own and flushed before start, so the run finds these
            // values as if an earlier one had left them. The store goes out of scope with this
            // block.
            auto store = openStore();
            store->setValue("CoinTotal", "900");
            store->setValue("SaveFormatVersion", "2.5");
            store->setValue("DivesStarted", std::to_string(dives));
            store->setValue("DivesCompleted", std::to_string(dives));
            store->forceUpdate();
            ASSERT_TRUE(store->flushWait());
        }
        service->setSignedIn(signedIn);
        start();
        hub->gotoScreen(Main::SETTINGS_SCREEN, true);
        ticks(2);
        if (signedIn) {
            // What a sign-in at the splash leaves behind.
            service->loadPlayer();
            ticks(2);
        }
        // Drops what the start and the sign-in logged, so alerts and trace checks see the test's
        // own actions.
        traces.clear();
    }
    // Goes straight to the hub, so the click works whether or not the screen shows such a button.
    void click(const std::string& name) {
        ScreenEvent e(ScreenEvent::BUTTON_CLICKED, name);
        hub->dispatchEvent(e);
    }
    // Stands for a pop-up closing with an answer: param carries the choice, such as "Cancel". The
    // pop-up itself need not be up.
    void popUpOut(const std::string& name, const std::string& param) {
        ScreenEvent e(ScreenEvent::SCREEN_OUT, name, param);
        hub->dispatchEvent(e);
    }
    std::vector<std::string> alerts() const {
        std::vector<std::string> out;
        // Alerts are read back from the log: "Alert: " is 7 characters long, and what follows it
        // is the alert's text.
        for (const std::string& line : traces.lines()) {
            if (line.rfind("Alert: ", 0) == 0) {
                out.push_back(line.substr(7));
            }
        }
        return out;
    }
    // Whether the settings screen shows no waiting message.
    bool messageDown() const {
        // Off the settings screen this both records a failure and returns false, so a test that
        // has left that screen cannot pass by accident.
        auto* settings = dynamic_cast<menu::SettingsScreen*>(hub->screen().get());
        EXPECT_NE(settings, nullptr) << "the settings screen is the current screen";
        return settings != nullptr && !settings->isShowingGoogleMessage();
    }
    // The two counts the overwrite confirmation shows, "cloud|device".
    std::string confirmationCounts() const {
        // Without a confirmation the returned text matches no pair of counts, so the comparison
        // fails with a readable value instead of dereferencing null.
        auto* confirm = dynamic_cast<menu::CloudSavePopUp*>(hub->popUp().get());
        if (confirm == nullptr) {
            return "(no confirmation)";
        }
        auto message = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
            confirm->holder()->getChildByName("MessageLabel"));
        auto cloud = message->getChildByNameAs<platform::TextField>("CloudValues");
        auto device = message->getChildByNameAs<platform::TextField>("DeviceValues");
        return cloud->text() + "|" + device->text();
    }
    std::vector<FakeGameService::Call> callsOf(Request request) const {
        std::vector<FakeGameService::Call> out;
        // Kept in the order of the service's log, which the tests on waiting requests rely on.
        for (const auto& call : service->calls()) {
            if (call.request == request) {
                out.push_back(call);
            }
        }
        return out;
    }
    // No value means either that the slot does not exist or that its payload gives no dive count.
    std::optional<std::int32_t> cloudDives(const std::string& name) const {
        auto slot = service->slot(name);
        return slot ? CloudSaves::slotDives(*slot) : std::nullopt;
    }
};

} // namespace

// --- sign-in and the actions that wait on it ----------------------------------------------

TEST_F(Cloud, ASettingsActionSignsInFirstAndRunsOnceThePlayerHasLoaded) {
    struct Case {
        const char* what;
        bool signedIn;
        std::size_t signIns;
    };
    for (const Case& c :
         {Case{"signed out: sign in first", false, 1}, Case{"signed in: at once", true, 0}}) {
        SCOPED_TRACE(c.what);
        // The signed-out row reaches the picker by sign-in, then player load, then the saved
        // action; the signed-in row has its player already and must not sign in again.
        open(7, c.signedIn);
        click("Settings cloud save");
        ticks(4);
        EXPECT_EQ(service->count(Request::SignIn), c.signIns);
        ASSERT_TRUE(service->pickerOpen());
        EXPECT_EQ(service->pickerRequest()->title, "Save game to cloud");
        EXPECT_TRUE(service->pickerRequest()->allowNew);
        EXPECT_TRUE(service->pickerRequest()->allowDelete);
        EXPECT_EQ(service->pickerRequest()->maxSlots, 4);
        // Back to none once it has run, so a later player load has no action left to repeat.
        EXPECT_EQ(hub->cloudSaves()->postLoginAction(), "none");
        EXPECT_EQ(service->count(Request::Open), 0u) << "no automatic load behind an action";
        // Closing must take the waiting message down, as there is no choice whose answer could do
        // it.
        service->closePicker();
        ticks(2);
        EXPECT_TRUE(messageDown()) << "closed without a choice";

        click("Settings cloud restore");
        ticks(2);
        ASSERT_TRUE(service->pickerOpen());
        EXPECT_EQ(service->pickerRequest()->title, "Load game from cloud");
        // Restoring offers no new slot, since there would be nothing in it to load.
        EXPECT_FALSE(service->pickerRequest()->allowNew);
        EXPECT_EQ(service->pickerRequest()->maxSlots, 4);
        stop();
    }
}

TEST_F(Cloud, TheSyncSignsInWhenSignedOutAndThenSubmitsTheScores) {
    open(0, false);
    popUpOut("GCSync confirm popup", "Ok");
    // The sync waits as the post-login action: nothing is submitted until the sign-in and the
    // player load have both come back.
    EXPECT_EQ(hub->cloudSaves()->postLoginAction(), "sync");
    EXPECT_EQ(service->count(Request::SubmitScore), 0u);
    ticks(4);
    EXPECT_TRUE(Main::isCloudGaming);
    EXPECT_EQ(service->count(Request::SubmitScore), 6u);
    EXPECT_EQ(alerts(), std::vector<std::string>{CloudSaves::SYNC_DONE_ALERT});
    // The check above follows the constant wherever it goes; this one pins the wording itself.
    EXPECT_EQ(CloudSaves::SYNC_DONE_ALERT,
              "Play Services sync complete - repeat whenever required");
}

TEST_F(Cloud, TheSyncSignedInWithoutAPlayerSaysTheServiceIsUnavailableSpelledRight) {
    open(0, false);
    // Signing in after open skips the player load that open would have made. The sync then has a
    // session but no player, and must say so rather than sign in again.
    service->setSignedIn(true); // signed in, the player never loaded
    popUpOut("GCSync confirm popup", "Ok");
    ticks(2);
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "Google Play Services is not available right now, please try again "
                            "later"});
    EXPECT_TRUE(messageDown());
    EXPECT_EQ(service->count(Request::SignIn), 0u);
}

TEST_F(Cloud, ACancelledSyncAndAFailedPlayerLoadTakeTheWaitingMessageDown) {
    open(0, false);
    popUpOut("GCSync confirm popup", "Cancel");
    EXPECT_TRUE(messageDown());
    EXPECT_EQ(service->count(Request::SignIn), 0u);

    traces.clear();
    // A scripted answer gives the event, its slots, a message, a conflict id and a delay. Here the
    // sign-in succeeds and the player load after it fails.
    service->script(Request::LoadPlayer,
                    {GameServiceEvent::PLAYER_LOAD_FAILED, {}, "no player", "", 1});
    click("Settings cloud save");
    ticks(4);
    EXPECT_FALSE(Main::isCloudGaming);
    EXPECT_TRUE(messageDown());
    EXPECT_TRUE(alerts().empty()) << "a failed player load shows nothing";
    EXPECT_EQ(hub->cloudSaves()->postLoginAction(), "save") << "kept for the next sign-in";
}

// --- the save picker --------------------------------------------------------------------------

TEST_F(Cloud, AnExistingSlotAsksWithBothCountsAndTheConfirmationWritesIt) {
    open(7, true);
    // 3 dives in the cloud against 7 on the device: the counts differ so that the confirmation can
    // be seen to put each on its own side.
    service->putSlot(slotWith("Saltvane1", 3));
    click("Settings cloud save");
    ticks(1);
    service->choosePickerSlot("Saltvane1");
    ticks(4);
    EXPECT_TRUE(traces.contains("Cloud save popup: 0 3 900 7")) << "cloud, coins, device";
    ASSERT_TRUE(hub->popUp());
    EXPECT_EQ(confirmationCounts(), "DIVES  3|DIVES  7");
    EXPECT_EQ(service->count(Request::Save), 0u) << "nothing written before the confirmation";
    EXPECT_TRUE(messageDown());

    // The write waits for this answer; afterwards no save is pending and the device's 7 dives have
    // replaced the cloud's 3.
    popUpOut("Cloud save popup", "Cloud save confirmed");
    ticks(2);
    ASSERT_EQ(callsOf(Request::Save).size(), 1u);
    const SavedGame written = callsOf(Request::Save).front().slot;
    EXPECT_EQ(written.uniqueName, "Saltvane1");
    EXPECT_EQ(written.description, "Total dives: 7");
    // Widened before the multiplication, so that the product is computed in 64 bits.
    EXPECT_EQ(written.playedTime, std::int64_t(Main::playerStats->diveDuration()) * 1000);
    EXPECT_EQ(written.owner, (platform::GamePlayer{"fake:player", "Fake Player"}));
    EXPECT_EQ(written.modificationTime, 0);
    EXPECT_EQ(cloudDives("Saltvane1"), 7);
    EXPECT_FALSE(hub->cloudSaves()->pendingSave());
    EXPECT_FALSE(hub->popUp());
    EXPECT_TRUE(messageDown());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Cloud, ACancelledOverwriteWritesNothing) {
    open(7, true);
    service->putSlot(slotWith("Saltvane1", 3));
    click("Settings cloud save");
    service->choosePickerSlot("Saltvane1");
    ticks(4);
    popUpOut("Cloud save popup", "Cancel");
    ticks(2);
    EXPECT_EQ(service->count(Request::Save), 0u);
    EXPECT_FALSE(hub->popUp());
    EXPECT_EQ(cloudDives("Saltvane1"), 3);
}

TEST_F(Cloud, ANewSlotIsNamedByTimeAndNumberAndWrittenAtOnce) {
    open(7, true);
    click("Settings cloud save");
    service->choosePickerNew();
    ticks(4);
    ASSERT_EQ(callsOf(Request::Create).size(), 1u);
    const std::string name = callsOf(Request::Create).front().name;
    // The time when the choice arrived, then 1 to 9 digits.
    ASSERT_EQ(name.rfind("Saltvane", 0), 0u) << name;
    // Beyond the 8 letters of the prefix come 13 digits of time in milliseconds and at least one
    // more digit, hence at least 22 characters; from index 8 on there are digits alone.
    EXPECT_GT(name.size(), std::string("Saltvane").size() + 13);
    EXPECT_EQ(name.find_first_not_of("0123456789", 8), std::string::npos) << name;
    ASSERT_EQ(callsOf(Request::Save).size(), 1u) << "no confirmation for a new slot";
    EXPECT_EQ(callsOf(Request::Save).front().slot.description, "Total dives: 7");
    EXPECT_EQ(cloudDives(name), 7);
    EXPECT_TRUE(messageDown());
}

// --- the load picker ---------------------------------------------------------------------------

TEST_F(Cloud, ALoadReplacesTheProfileAfterKeepingADatedCopyOfTheStore) {
    open(7, true);
    // Coins and dives differ from the profile's 900 and 7, so the values read afterwards can have
    // come from the slot alone.
    service->putSlot(slotWith("Saltvane1", 2, 4321));
    click("Settings cloud restore");
    service->choosePickerSlot("Saltvane1");
    ticks(4);
    EXPECT_EQ(Main::inventory->coinTotal(), 4321);
    EXPECT_EQ(Main::playerStats->divesStartedCount(), 2);
    EXPECT_TRUE(messageDown());
    EXPECT_TRUE(alerts().empty());
    int copies = 0;
    // The copy's name carries a date, so it is found by its prefix. It must hold 7 dives, the
    // count before the load, which shows that it was taken before the slot's values went in.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("Settings.before-cloud-load-", 0) == 0) {
            ++copies;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("\"DivesStarted\": \"7\""), std::string::npos)
                << "the copy holds the profile as it was: " << text;
        }
    }
    EXPECT_EQ(copies, 1);
}

// A profile saved after any dive holds the hit counters as numbers, as the store keeps them.
TEST_F(Cloud, ASlotSavedAfterADiveLoadsWithItsHitCountersKeptAsNumbers) {
    open(7, true);
    SavedGame slot;
    slot.uniqueName = "Saltvane1";
    // The hit counters are bare numbers while the coins are a text, the mix a real store holds.
    // The kind check goes by key: a bare number under CoinTotal is refused in the table of the
    // next test.
    slot.data = payloadOf(
        R"({"customSettings": {"CoinTotal": "4321", "DivesStarted": "2", "PlayerNormalHits": 14,)"
        R"( "CreatureCriticalHits": 0, "SaveFormatVersion": "2.5"}})");
    service->putSlot(slot);
    click("Settings cloud restore");
    service->choosePickerSlot("Saltvane1");
    ticks(4);
    EXPECT_EQ(Main::inventory->coinTotal(), 4321);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Cloud, ASlotThatCannotBeLoadedIsRefusedWithItsReasonAndTheStoreStaysByteForByte) {
    struct Case {
        const char* what;
        std::string text; // the payload; empty: the slot itself cannot be read
        platform::SlotReadability readability;
        std::string line; // what the log says
        std::string alert;
    };
    // Starts from a complete payload, then replaces or adds one key. A refusal can therefore be
    // blamed on that key: profile("CoinTotal", "-5") keeps 2 dives and format 2.5, and fails on
    // its coins alone.
    const auto profile = [](const std::string& key, const std::string& value) {
        nlohmann::json keys = {
            {"CoinTotal", "4321"}, {"DivesStarted", "2"}, {"SaveFormatVersion", "2.5"}};
        keys[key] = value;
        return nlohmann::json{{"settingMute", false}, {"customSettings", keys}}.dump();
    };
    const std::string damaged = CloudSaves::DAMAGED_SAVE_ALERT;
    const std::string newer = CloudSaves::NEWER_SAVE_ALERT;
    const std::string badValue = CloudSaves::BAD_VALUE_ALERT;
    using R = platform::SlotReadability;
    // Rows run from slots that cannot be read, through payloads of the wrong shape, to well-formed
    // ones with a value this game cannot take. Damage and newer formats have alerts of their own;
    // a bad value is named in its alert. 2.6 is refused like 99, so the fraction of the version
    // counts.
    const Case cases[] = {
        {"a damaged slot", "", R::Damaged, "Cloud slot cannot be read: Saltvane1 (damaged)",
         damaged},
        {"a slot of a newer game", "", R::Newer,
         "Cloud slot cannot be read: Saltvane1 (from a newer version of the game)", newer},
        {"not JSON", "{not json", R::Readable, "cloud payload", damaged},
        {"a list", "[1, 2]", R::Readable, "cloud payload", damaged},
        {"no saved keys", R"({"settingMute": false})", R::Readable,
         "Cloud payload holds no saved keys", damaged},
        {"no version", R"({"customSettings": {"CoinTotal": "5"}})", R::Readable,
         "Cloud payload has no readable save format version", damaged},
        {"unreadable version", profile("SaveFormatVersion", "two"), R::Readable,
         "Cloud payload has no readable save format version", damaged},
        {"a number where texts are kept",
         R"({"customSettings": {"CoinTotal": 5, "SaveFormatVersion": "2.5"}})", R::Readable,
         "Cloud payload value of the wrong kind: CoinTotal", damaged},
        {"a flag where texts are kept",
         R"({"customSettings": {"CoinTotal": true, "SaveFormatVersion": "2.5"}})", R::Readable,
         "Cloud payload value of the wrong kind: CoinTotal", damaged},
        {"a newer format", profile("SaveFormatVersion", "99"), R::Readable,
         "Cloud payload refused: save format 99 is newer than 2.5", newer},
        {"a newer format, by a fraction", profile("SaveFormatVersion", "2.6"), R::Readable,
         "Cloud payload refused: save format 2.6 is newer than 2.5", newer},
        {"coins below 0", profile("CoinTotal", "-5"), R::Readable,
         "Cloud payload refused: CoinTotal -5 - below 0", badValue + " (coins -5)"},
        {"a level the table lacks", profile("AirUpgradeLevel", "999"), R::Readable,
         "Cloud payload refused: AirUpgradeLevel 999 - no such level in the upgrades table",
         badValue + " (air upgrade level 999)"},
        {"an unknown suit", profile("EquippedSuit", "NoSuchSuit"), R::Readable,
         "Cloud payload refused: EquippedSuit NoSuchSuit - no such suit in the suits table",
         badValue + " (suit NoSuchSuit)"},
        {"a rank beyond the table", profile("CurrentRank", "999"), R::Readable,
         "Cloud payload refused: CurrentRank 999 - above", badValue + " (rank 999)"},
    };
    // Flushes first, so that the bytes compared are the settled file and not one a pending write
    // is about to change. A file that does not exist reads as empty, which also holds for a backup
    // that was never made.
    const auto bytesOf = [this](const char* file) {
        hub->saveProxy()->store().flushWait();
        std::ifstream in(dir.path() / file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(7, true);
        SavedGame slot;
        slot.uniqueName = "Saltvane1";
        slot.readability = c.readability;
        if (!c.text.empty()) {
            slot.data = payloadOf(c.text);
        }
        service->putSlot(slot);
        // Taken before the restore; an empty store would make the later comparison meaningless,
        // hence the assertion that follows.
        const std::string store = bytesOf("Settings.json");
        const std::string backup = bytesOf("Settings.json.bak");
        ASSERT_FALSE(store.empty());
        click("Settings cloud restore");
        service->choosePickerSlot("Saltvane1");
        ticks(4);
        EXPECT_TRUE(traces.contains(c.line)) << c.line;
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(messageDown());
        EXPECT_FALSE(hub->cloudSaves()->isBusy());
        // Memory is checked as well as the files: 900 coins and 7 dives are what open put in.
        EXPECT_EQ(Main::inventory->coinTotal(), 900);
        EXPECT_EQ(Main::playerStats->divesStartedCount(), 7);
        EXPECT_EQ(bytesOf("Settings.json"), store) << "the local store is untouched";
        EXPECT_EQ(bytesOf("Settings.json.bak"), backup);
        // The refusal comes before the dated copy is made, so no such file may appear.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            EXPECT_EQ(entry.path().filename().string().find("before-cloud-load"),
                      std::string::npos);
        }
        stop();
    }
}

// An automatic load is refused by the same checks, quietly.
TEST_F(Cloud, TheAutomaticLoadRefusesAnOutOfRangeAutosaveWithALineAndNoAlert) {
    // Both are set up before open, because the player load inside open is what starts the
    // automatic load. The delay of 10 keeps the answer out long enough for the flag to be seen
    // set.
    service->putSlot(slotWith("autosave", 12, -5));
    service->script(Request::Open,
                    {GameServiceEvent::OPEN_SUCCEEDED, {slotWith("autosave", 12, -5)}, "", "", 10});
    open(0, true); // a new profile: its first player load starts the automatic load
    ASSERT_TRUE(hub->gameSaveIsAutoload());
    ticks(12);
    EXPECT_FALSE(hub->gameSaveIsAutoload());
    EXPECT_TRUE(traces.contains("Cloud autosave not loaded: " + CloudSaves::BAD_VALUE_ALERT +
                                " (coins -5)"));
    EXPECT_TRUE(alerts().empty());
    EXPECT_NE(Main::inventory->coinTotal(), -5);
    EXPECT_EQ(Main::playerStats->divesStartedCount(), 0);
}

// --- failures ------------------------------------------------------------------------------------

TEST_F(Cloud, EveryFailureOfAPickerOperationEndsInItsAlertAndTakesTheMessageDown) {
    struct Case {
        const char* what;
        Request request;
        std::string outcome;
        bool newSlot; // the picker's new-slot entry, else an existing slot
        std::string alert;
    };
    const std::string createAlert = "Google Play Services failed to create a save game";
    const std::string openAlert = "Google Play Services failed to open a saved game";
    // The create failures are reached through the new-slot entry and the open failures through an
    // existing slot. The save error also uses a new slot, since an existing one would stop at the
    // confirmation before anything is saved.
    for (const Case& c :
         {Case{"create failed", Request::Create, GameServiceEvent::CREATE_FAILED, true,
               createAlert},
          Case{"create error", Request::Create, GameServiceEvent::CREATE_ERROR, true, createAlert},
          Case{"open error", Request::Open, GameServiceEvent::OPEN_ERROR, false, openAlert},
          Case{"open failed", Request::Open, GameServiceEvent::OPEN_FAILED, false, openAlert},
          Case{"not found", Request::Open, GameServiceEvent::OPEN_NOT_FOUND, false,
               "Google Play Services failed to find the saved game"},
          Case{"save error", Request::Save, GameServiceEvent::SAVE_ERROR, true,
               "Google Play Services failed to save the game"}}) {
        SCOPED_TRACE(c.what);
        open(7, true);
        service->putSlot(slotWith("Saltvane1", 3));
        service->script(c.request, {c.outcome, {}, "scripted", "", 1});
        click("Settings cloud save");
        if (c.newSlot) {
            service->choosePickerNew();
        } else {
            service->choosePickerSlot("Saltvane1");
        }
        ticks(5);
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(messageDown());
        EXPECT_FALSE(hub->cloudSaves()->isBusy());
        EXPECT_EQ(cloudDives("Saltvane1"), 3) << "the cloud copy stays";
        stop();
    }
}

TEST_F(Cloud, AConflictWithNoCopiesToChooseFromTakesTheMessageDown) {
    open(7, true);
    service->putSlot(slotWith("Saltvane1", 3));
    // The service reports a conflict but hands over no copies. There is nothing to resolve with,
    // so the request has to end without a ResolveConflict call.
    service->script(Request::Open, {GameServiceEvent::CONFLICT, {}, "", "conflict-1", 1});
    click("Settings cloud restore");
    service->choosePickerSlot("Saltvane1");
    ticks(1);
    EXPECT_FALSE(messageDown()) << "up while the slot is opened";
    ticks(4);
    EXPECT_TRUE(messageDown());
    EXPECT_FALSE(hub->cloudSaves()->isBusy());
    EXPECT_EQ(service->count(Request::ResolveConflict), 0u);
}

TEST_F(Cloud, AFailedSignInAlertsOnlyOverTheSettingsScreen) {
    open(0, false);
    service->script(Request::SignIn, {GameServiceEvent::SIGN_IN_FAILED, {}, "no", "", 1});
    click("Settings cloud save");
    ticks(3);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Google Play Services failed to sign you in"});
    EXPECT_TRUE(messageDown());
    EXPECT_FALSE(Main::isCloudGaming);

    // The first alert and the settings screen go, leaving the same failure to happen over a screen
    // where it must stay silent.
    hub->clearPopUps();
    hub->gotoScreen(Main::DEVELOPER_SCREEN, true);
    ticks(1);
    traces.clear();
    // A script answers one request, so the second sign-in needs its own.
    service->script(Request::SignIn, {GameServiceEvent::SIGN_IN_FAILED, {}, "no", "", 1});
    click("Settings cloud restore");
    ticks(3);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Cloud, AStoreTooLargeForThePayloadIsAReportedFailureNotAnEmptySave) {
    open(7, true);
    // 70000 characters of padding make the saved text too large for the payload. The save must
    // then be called off, because sending an empty payload would look like a good save.
    hub->saveProxy()->setValue("Padding", std::string(70000, 'x'));
    click("Settings cloud save");
    service->choosePickerNew();
    ticks(4);
    EXPECT_EQ(service->count(Request::Save), 0u);
    EXPECT_EQ(alerts(), std::vector<std::string>{CloudSaves::SAVE_FAILED_ALERT});
    EXPECT_TRUE(messageDown());
    EXPECT_FALSE(hub->cloudSaves()->isBusy());

    // The same store through the autosave: the failure is logged and the flag comes down, but the
    // player, who asked for nothing, sees no alert.
    traces.clear();
    hub->triggerAutosave();
    ticks(4);
    EXPECT_EQ(service->count(Request::Save), 0u);
    EXPECT_TRUE(alerts().empty()) << "the autosave fails quietly";
    EXPECT_TRUE(traces.contains("Cloud save skipped: no payload"));
    EXPECT_FALSE(hub->gameSaveIsAutosave());
}

// --- the automatic save ---------------------------------------------------------------------

TEST_F(Cloud, TheAutosaveWritesOnlyWhenTheDeviceIsAheadAndMakesTheSlotWhenMissing) {
    struct Case {
        const char* what;
        std::optional<int> cloud; // the autosave slot's dives; none: no slot
        std::size_t creates;
        std::size_t saves;
    };
    // The device has 7 dives. The cloud's 4 is behind and gets written; 7 is level and 9 ahead,
    // and both are left alone, so a tie saves nothing. With no slot, the autosave first creates
    // one and then writes it.
    for (const Case& c : {Case{"cloud behind", 4, 0, 1}, Case{"cloud level", 7, 0, 0},
                          Case{"cloud ahead", 9, 0, 0}, Case{"no slot", std::nullopt, 1, 1}}) {
        SCOPED_TRACE(c.what);
        open(7, true);
        if (c.cloud) {
            service->putSlot(slotWith("autosave", *c.cloud));
        }
        hub->triggerAutosave();
        EXPECT_TRUE(hub->gameSaveIsAutosave());
        ticks(5);
        EXPECT_FALSE(hub->gameSaveIsAutosave());
        EXPECT_EQ(service->count(Request::Create), c.creates);
        ASSERT_EQ(service->count(Request::Save), c.saves);
        if (c.saves > 0) {
            EXPECT_EQ(callsOf(Request::Save).front().slot.description,
                      "[Autosave]  Total dives: 7");
            EXPECT_EQ(cloudDives("autosave"), 7);
        } else {
            // Nothing was written, so the slot still has the count it was given.
            EXPECT_EQ(cloudDives("autosave"), c.cloud);
        }
        EXPECT_TRUE(alerts().empty());
        stop();
    }
}

TEST_F(Cloud, TheAutosaveFailsQuietly) {
    for (const std::string& outcome : {GameServiceEvent::OPEN_ERROR, GameServiceEvent::OPEN_FAILED,
                                       GameServiceEvent::SAVE_ERROR}) {
        SCOPED_TRACE(outcome);
        open(7, true);
        // 1 dive against the device's 7, so the autosave goes on past the open and reaches the
        // save that the last outcome fails.
        service->putSlot(slotWith("autosave", 1));
        service->script(outcome == GameServiceEvent::SAVE_ERROR ? Request::Save : Request::Open,
                        {outcome, {}, "", "", 1});
        hub->triggerAutosave();
        ticks(5);
        EXPECT_TRUE(alerts().empty());
        EXPECT_FALSE(hub->gameSaveIsAutosave());
        stop();
    }
}

TEST_F(Cloud, ConflictingCopiesResolveToTheOneWithMoreDivesTheFirstOnATie) {
    struct Case {
        int first, second;
        int kept;
    };
    for (const Case& c : {Case{5, 5, 5}, Case{6, 3, 6}, Case{2, 8, 8}}) {
        SCOPED_TRACE(std::to_string(c.first) + " vs " + std::to_string(c.second));
        open(7, true);
        SavedGame a = slotWith("autosave", c.first, 1);
        SavedGame b = slotWith("autosave", c.second, 2);
        // The open answers with two copies instead of one. For 2 and 8 the second copy, with 8
        // dives, goes into the resolution under the id the conflict came with.
        service->script(Request::Open, {GameServiceEvent::CONFLICT, {a, b}, "", "conflict-1", 1});
        hub->triggerAutosave();
        ticks(5);
        ASSERT_EQ(callsOf(Request::ResolveConflict).size(), 1u);
        EXPECT_EQ(callsOf(Request::ResolveConflict).front().name, "conflict-1");
        EXPECT_EQ(CloudSaves::slotDives(callsOf(Request::ResolveConflict).front().slot), c.kept);
        EXPECT_FALSE(hub->gameSaveIsAutosave()) << "the resolution ends the autosave";
        stop();
    }
}

// --- one request at a time ---------------------------------------------------------------------

TEST_F(Cloud, APickerChoiceWaitsForTheAutosaveAndGetsItsOwnAnswers) {
    open(7, true);
    service->putSlot(slotWith("autosave", 2));
    service->putSlot(slotWith("Saltvane1", 3));
    click("Settings cloud save");
    // Slows the answers down after the picker is already open, so the autosave's open is still out
    // when the choice is made.
    service->setDefaultDelay(6);
    hub->triggerAutosave();
    service->choosePickerSlot("Saltvane1");
    ticks(7);
    // The choice arrived while the autosave's open was out: it waits, the message up.
    EXPECT_EQ(callsOf(Request::Open).size(), 1u);
    EXPECT_FALSE(messageDown());
    // Room for three answers at a delay of 6: the autosave's open, its save, then the open of the
    // chosen slot.
    ticks(30);
    const auto opens = callsOf(Request::Open);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].name, "autosave");
    EXPECT_EQ(opens[1].name, "Saltvane1");
    ASSERT_EQ(callsOf(Request::Save).size(), 1u);
    // The chosen slot is not saved yet, because it waits for its confirmation.
    EXPECT_EQ(callsOf(Request::Save).front().slot.uniqueName, "autosave");
    EXPECT_EQ(cloudDives("autosave"), 7);
    EXPECT_EQ(traces.count("Cloud save popup:"), 1u);
    EXPECT_EQ(confirmationCounts(), "DIVES  3|DIVES  7");
    EXPECT_TRUE(traces.contains("Cloud save popup: 0 3 900 7"))
        << "asked with the chosen slot's count, not the autosave's";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(Cloud, AnAnswerNamingAnotherSlotIsNotTakenForTheRunningRequest) {
    open(7, true);
    service->putSlot(slotWith("autosave", 2));
    service->setDefaultDelay(4);
    hub->triggerAutosave();
    auto stray = std::make_shared<GameServiceEvent>(GameServiceEvent::OPEN_SUCCEEDED);
    // The stray answer has a delay of 1, ahead of the autosave's own at 4. Its 99 dives would put
    // the cloud ahead and nothing would be saved, so 7 dives in the slot at the end show that it
    // was passed over.
    stray->slots = {slotWith("Saltvane9", 99)};
    service->emit(stray, 1);
    ticks(2);
    EXPECT_TRUE(hub->gameSaveIsAutosave()) << "still waiting for its own slot";
    ticks(12);
    EXPECT_FALSE(hub->gameSaveIsAutosave());
    EXPECT_EQ(cloudDives("autosave"), 7);
}

TEST_F(Cloud, ARequestWhoseAnswerNeverComesIsGivenUpAfterItsTimeoutAndTheNextRuns) {
    open(7, true);
    service->putSlot(slotWith("autosave", 2));
    service->putSlot(slotWith("Saltvane1", 3, 4321));
    // The open of the chosen slot is lost: its answer would come long after anyone waits.
    service->script(
        Request::Open,
        {GameServiceEvent::OPEN_SUCCEEDED, {slotWith("Saltvane1", 3, 4321)}, "", "", 100000});
    click("Settings cloud restore");
    service->choosePickerSlot("Saltvane1");
    ticks(3);
    hub->triggerAutosave(); // waits behind the open
    ticks(1);
    ASSERT_EQ(callsOf(Request::Open).size(), 1u);
    EXPECT_FALSE(messageDown());

    // The limit is measured on the clock, not in frames. This stops 1 s short of it, and the later
    // 1000 brings the request to the limit.
    clock.advance(CloudSaves::REQUEST_TIMEOUT_MS - 1000);
    ticks(1);
    EXPECT_FALSE(messageDown()) << "still waiting, short of the timeout";
    EXPECT_EQ(callsOf(Request::Open).size(), 1u);
    EXPECT_TRUE(alerts().empty());

    clock.advance(1000);
    ticks(1);
    EXPECT_TRUE(traces.contains("Cloud request timed out: no answer from the game service in 30 s "
                                "for Saltvane1"));
    EXPECT_EQ(alerts(), std::vector<std::string>{CloudSaves::TIMEOUT_ALERT});
    EXPECT_TRUE(messageDown());
    // The autosave that waited runs now, and ends as it would have.
    const auto opens = callsOf(Request::Open);
    // Giving up lets the next request go within the same frame: the autosave's open is out without
    // another tick.
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[1].name, "autosave");
    ticks(5);
    EXPECT_FALSE(hub->cloudSaves()->isBusy());
    EXPECT_EQ(cloudDives("autosave"), 7);
    EXPECT_EQ(Main::inventory->coinTotal(), 900) << "the given-up load never lands";

    // The lost answer turns up at last: nobody asks for it any more.
    auto late = std::make_shared<GameServiceEvent>(GameServiceEvent::OPEN_SUCCEEDED);
    late->slots = {slotWith("Saltvane1", 3, 4321)};
    // With no request running, the answer has to be dropped. Taken as good, it would bring 4321
    // coins into a profile that has moved on.
    service->emit(late, 1);
    ticks(3);
    EXPECT_TRUE(traces.contains("Cloud answer with no request under way ignored"));
    EXPECT_EQ(Main::inventory->coinTotal(), 900);
    EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(Cloud, AnAnswerOfAnotherKindOfRequestIsNotTakenForTheRunningOne) {
    open(7, true);
    service->putSlot(slotWith("autosave", 2));
    // Keeps the autosave's open out for long enough that the false answer, sent with a delay of 1,
    // arrives first.
    service->setDefaultDelay(4);
    hub->triggerAutosave();
    // A save's failure (without a slot, so the name cannot tell) while the autosave's open runs.
    service->emit(std::make_shared<GameServiceEvent>(GameServiceEvent::SAVE_ERROR), 1);
    ticks(2);
    EXPECT_TRUE(traces.contains("Cloud answer of another request ignored: " +
                                GameServiceEvent::SAVE_ERROR));
    EXPECT_TRUE(hub->gameSaveIsAutosave()) << "still waiting for its open";
    ticks(12);
    EXPECT_FALSE(hub->gameSaveIsAutosave());
    EXPECT_EQ(cloudDives("autosave"), 7);
}

// --- the automatic load ----------------------------------------------------------------------

TEST_F(Cloud, TheAutomaticLoadNeverLandsOnAProfileThisRunHasPlayed) {
    struct Case {
        const char* what;
        std::function<void()> progress; // what the run does while the open is out
    };
    for (const Case& c : {Case{"coins spent", [] { Main::playerStats->reportCoinsSpent(50); }},
                          Case{"a dive started", [] { Main::playerStats->startDive(); }}}) {
        SCOPED_TRACE(c.what);
        // Opening with 0 dives writes no profile but removes none either, so the files of the
        // previous case would hand this one a played profile.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::filesystem::remove_all(entry.path()); // a new profile each time
        }
        service->putSlot(slotWith("autosave", 12, 5555));
        // The delay of 40 leaves the open unanswered while the case makes its progress. The answer
        // itself reports success with 12 dives, so it is the progress made meanwhile that must
        // keep it out.
        service->script(
            Request::Open,
            {GameServiceEvent::OPEN_SUCCEEDED, {slotWith("autosave", 12, 5555)}, "", "", 40});
        open(0, true); // a new profile: its first player load starts the automatic load
        const std::int32_t coins = Main::inventory->coinTotal();
        ASSERT_TRUE(hub->gameSaveIsAutoload());
        c.progress();
        ticks(50);
        EXPECT_FALSE(hub->gameSaveIsAutoload());
        EXPECT_NE(Main::inventory->coinTotal(), 5555) << "the cloud's profile stayed out";
        EXPECT_LE(Main::inventory->coinTotal(), coins);
        EXPECT_TRUE(Main::inventory->isShipAvailable("Party"));
        stop();
    }
}

TEST_F(Cloud, APlayerLoadAfterTheRunHasPlayedDoesNotAskForTheAutosave) {
    service->putSlot(slotWith("autosave", 12, 5555));
    open(0, false);
    // The dive starts while signed out, so by the time the player loads, the profile counts as
    // played and the autosave is not even opened.
    Main::playerStats->startDive();
    service->setSignedIn(true);
    service->loadPlayer();
    ticks(4);
    EXPECT_TRUE(Main::isCloudGaming);
    EXPECT_EQ(service->count(Request::Open), 0u);
    EXPECT_FALSE(hub->gameSaveIsAutoload());
    EXPECT_NE(Main::inventory->coinTotal(), 5555);
    EXPECT_TRUE(Main::inventory->isShipAvailable("Party"));
}
