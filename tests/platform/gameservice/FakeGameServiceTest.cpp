// The scriptable service that hub tests run against: defaults, scripts, delays and the call log.
#include "platform/gameservice/FakeGameService.h"
#include "platform/gameservice/EventLog.h"

#include <gtest/gtest.h>

using platform::FakeGameService;
using platform::SavedGame;
using testing_support::EventLog;
using E = platform::GameServiceEvent;
using R = FakeGameService::Request;

namespace {
// Requests to the fake service queue an outcome, and a later pump delivers it to the listeners.
// The helper here empties the log, pumps once and returns the types that arrived, so log.at() and
// log.last() then refer to that pump alone. By default requests are answered as a working service
// would; a scripted outcome replaces the answer to one request and can be held back for several
// pumps. The picker stays silent until the test answers it, and disposing the service drops what
// is still queued.
std::vector<std::string> pump(FakeGameService& service, EventLog& log) {
    log.clear();
    service.pump();
    return log.types();
}
} // namespace

TEST(FakeGameService, AnswersAsAHealthyServiceByDefault) {
    FakeGameService service;
    EventLog log(service);
    service.initialise({"game-id", "production", false, true});
    service.loadPlayer(); // not signed in yet
    service.signIn();
    // Three requests are waiting, yet none was answered inside its own call.
    EXPECT_EQ(log.size(), 0u);
    // Answers keep the order of the requests, so the load fails ahead of the sign-in that would
    // have allowed it.
    EXPECT_EQ(pump(service, log), (std::vector<std::string>{E::INITIALISED, E::PLAYER_LOAD_FAILED,
                                                            E::SIGN_IN_SUCCEEDED}));
    EXPECT_TRUE(service.isSignedIn());
    EXPECT_EQ(service.lastOptions.gameId, "game-id");
    service.loadPlayer();
    pump(service, log);
    EXPECT_EQ(service.player()->displayName, "Fake Player");

    service.openSlot("autosave");
    service.createSlot("autosave");
    // The open was asked for before the create, so it finds no slot although both are answered in
    // one pump.
    EXPECT_EQ(pump(service, log),
              (std::vector<std::string>{E::OPEN_NOT_FOUND, E::CREATE_SUCCEEDED}));
    // Copied out of the event because the next pump() clears the log.
    SavedGame slot = log.last().slots.at(0);
    slot.data.writeUTF("{}");
    service.saveSlot(slot);
    EXPECT_FALSE(service.slot("autosave")->data.length()); // stored when the outcome arrives
    EXPECT_EQ(pump(service, log), std::vector<std::string>{E::SAVE_SUCCEEDED});
    // writeUTF puts a two-byte length before the text, so "{}" takes 4 bytes.
    EXPECT_EQ(service.slot("autosave")->data.length(), 4u);
    service.openSlot("autosave");
    EXPECT_EQ(pump(service, log), std::vector<std::string>{E::OPEN_SUCCEEDED});
    // Opened data starts at position 0, ready to read, although writing had left the position at
    // the end.
    EXPECT_EQ(log.last().slots.at(0).data.position(), 0u);
}

TEST(FakeGameService, ScriptedOutcomesReplaceTheDefaultOneRequestAtATime) {
    FakeGameService service;
    EventLog log(service);
    // The last value counts pumps until delivery: 1 means the next pump, 3 the third one.
    service.script(R::SignIn, {E::SIGN_IN_FAILED, {}, "network down", "", 1});
    SavedGame a, b;
    a.uniqueName = b.uniqueName = "autosave";
    service.script(R::Open, {E::CONFLICT, {a, b}, "", "c-7", 3});
    service.script(R::Save, {E::SAVE_ERROR, {}, "disk full", "", 1});

    service.signIn();
    service.openSlot("autosave");
    service.saveSlot(a);
    // The conflict is still two pumps away and does not hold back the save requested after it.
    EXPECT_EQ(pump(service, log), (std::vector<std::string>{E::SIGN_IN_FAILED, E::SAVE_ERROR}));
    EXPECT_EQ(log.at(0).message, "network down");
    EXPECT_FALSE(service.isSignedIn());
    EXPECT_TRUE(pump(service, log).empty());
    EXPECT_EQ(pump(service, log), std::vector<std::string>{E::CONFLICT}); // three frames later
    EXPECT_EQ(log.last().conflictId, "c-7");
    EXPECT_EQ(log.last().slots.size(), 2u);

    // The script is used up: the next sign-in succeeds.
    service.signIn();
    EXPECT_EQ(pump(service, log), std::vector<std::string>{E::SIGN_IN_SUCCEEDED});
    service.resolveConflict("c-7", b);
    EXPECT_EQ(pump(service, log), std::vector<std::string>{E::CONFLICT_RESOLVED});
    EXPECT_EQ(service.count(R::Open), 1u);
    // For a conflict resolution the call log keeps the conflict id as the name.
    EXPECT_EQ(service.calls().back().name, "c-7");
}

TEST(FakeGameService, PickerWaitsForTheTestToAnswer) {
    FakeGameService service;
    EventLog log(service);
    SavedGame existing;
    existing.uniqueName = "Saltvane1";
    existing.description = "Total dives: 4";
    service.putSlot(existing);

    service.showSavedGamesUI({"Save game to cloud", true, true, 4});
    ASSERT_TRUE(service.pickerOpen());
    EXPECT_EQ(service.pickerRequest()->title, "Save game to cloud");
    // An open picker queues nothing by itself, so pumping gives no events.
    EXPECT_TRUE(pump(service, log).empty());
    service.choosePickerSlot("Saltvane1");
    // One answer raises two events, the choice first and the closing second.
    EXPECT_EQ(pump(service, log),
              (std::vector<std::string>{E::PICKER_SLOT_CHOSEN, E::PICKER_CLOSED}));
    EXPECT_EQ(log.at(0).slots.at(0).description, "Total dives: 4");

    service.showSavedGamesUI({"Save game to cloud", true, true, 4});
    service.choosePickerNew();
    EXPECT_EQ(pump(service, log), (std::vector<std::string>{E::PICKER_NEW_SLOT, E::PICKER_CLOSED}));
    service.showSavedGamesUI({"Load game from cloud", false, true, 4});
    service.closePicker();
    // Closing without a choice gives the closing event alone.
    EXPECT_EQ(pump(service, log), std::vector<std::string>{E::PICKER_CLOSED});
}

TEST(FakeGameService, RecordsUnlocksAndScoresInOrder) {
    FakeGameService service;
    service.unlockAchievement("a1");
    service.submitScore("coins", 10);
    service.submitScore("depth", 55);
    EXPECT_EQ(service.unlockedAchievements(), std::vector<std::string>{"a1"});
    // Each score is kept as submitted, in order, rather than reduced to a best value.
    EXPECT_EQ(service.submittedScores(),
              (std::vector<std::pair<std::string, std::int64_t>>{{"coins", 10}, {"depth", 55}}));
    EXPECT_EQ(service.pendingOutcomes(), 0u); // fire and forget
}

TEST(FakeGameService, AListenerThatDisposesTheServiceStopsDelivery) {
    FakeGameService service;
    // The log subscribes before the disposing listener is added.
    EventLog log(service);
    auto owner = std::make_shared<int>(0);
    service.addEventListener(
        E::INITIALISED, [&](platform::Event&) { service.dispose(); }, owner);
    service.initialise({});
    service.signIn();
    service.pump();
    // The sign-in was queued for the same pump, but disposal in the first event's listener
    // discards it.
    EXPECT_EQ(log.types(), std::vector<std::string>{E::INITIALISED});
    EXPECT_EQ(service.pendingOutcomes(), 0u);
}
