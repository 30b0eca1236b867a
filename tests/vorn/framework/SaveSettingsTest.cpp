// The settings store against its real file in a temporary folder, with a fake millisecond clock.
#include "vorn/framework/SaveSettings.h"

#include "platform/TempFolder.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/LocalStore.h"
#include "platform/store/StoreWriter.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using platform::LocalStore;
using testing_support::TempFolder;
using vorn::framework::SaveSettings;
using json = nlohmann::json;

namespace {

struct StoreFixture : ::testing::Test {
    TempFolder dir;
    std::int64_t clockMs = 0;

    std::unique_ptr<SaveSettings> open() {
        return std::make_unique<SaveSettings>(LocalStore::openAt(dir.path(), "Settings"),
                                              "Settings", [this] { return clockMs; });
    }
    // What is on the device right now, read back through a fresh medium.
    json onDisk() { return LocalStore::openAt(dir.path(), "Settings")->data(); }
    json diskMap() {
        json record = onDisk();
        return record.contains("customSettings") ? record["customSettings"] : json();
    }
};

} // namespace

TEST_F(StoreFixture, FirstRunWritesOnlyTheMuteFlagAndReopensAsKnown) {
    {
        auto store = open();
        EXPECT_TRUE(store->firstRun());
        EXPECT_FALSE(store->mute());
        EXPECT_EQ(onDisk(), (json{{"settingMute", false}}));
        EXPECT_FALSE(store->getValue("CoinTotal"));
        EXPECT_FALSE(store->retrieveArray("SuitsUnlocked"));
        EXPECT_FALSE(store->retrieveObject("CollectionBidders"));
        store->setMute(true);
        EXPECT_EQ(onDisk(), (json{{"settingMute", true}}));
    }
    auto again = open();
    EXPECT_FALSE(again->firstRun());
    EXPECT_TRUE(again->mute());
}

TEST_F(StoreFixture, EmptyOrMissingMuteFlagIsAFirstRun) {
    for (json stored : {json(""), json(nullptr), json::array()}) {
        dir.write("Settings.json",
                  json{{"settingMute", stored}, {"customSettings", {{"K", "v"}}}}.dump());
        auto store = open();
        EXPECT_TRUE(store->firstRun()) << stored;
        // The map already on the device is kept and still written with the flag.
        EXPECT_EQ(store->getValue("K"), "v");
        EXPECT_EQ(onDisk(), (json{{"settingMute", false}, {"customSettings", {{"K", "v"}}}}));
    }
    // A flag alone is a fresh store only without a backup that holds a map.
    std::filesystem::remove(dir.path() / "Settings.json.bak");
    dir.write("Settings.json", R"({"settingMute": "true"})");
    auto store = open();
    EXPECT_FALSE(store->firstRun());
    EXPECT_TRUE(store->mute());
}

TEST_F(StoreFixture, TimedWriteAtTenSecondsAndNotBefore) {
    auto store = open();
    // Within the program's first 10 s a cached value waits in memory.
    clockMs = 9999;
    store->setValue("A", "1");
    EXPECT_EQ(store->getValue("A"), "1");
    EXPECT_FALSE(diskMap().is_object());
    EXPECT_EQ(store->lastSaveTimer(), 0);

    clockMs = 10000;
    store->setValue("B", "2");
    EXPECT_EQ(diskMap(), (json{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(store->lastSaveTimer(), 10000);

    clockMs = 19999;
    store->setValue("C", "3");
    EXPECT_FALSE(diskMap().contains("C"));
    EXPECT_EQ(store->lastSaveTimer(), 10000);

    clockMs = 20000;
    store->setValue("D", "4");
    EXPECT_EQ(diskMap(), (json{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}}));
    EXPECT_EQ(store->lastSaveTimer(), 20000);
}

TEST_F(StoreFixture, AValueWaitingOutTheTenSecondsGoesWithTheNextWriteOrWhenTheStoreGoes) {
    {
        // A fresh store: the record holds no map yet, and the flag's write still takes it.
        auto store = open();
        clockMs = 5000;
        store->setValue("A", "1");
        EXPECT_TRUE(store->hasWaitingValues());
        store->setMute(true);
        EXPECT_FALSE(store->hasWaitingValues());
        EXPECT_EQ(onDisk(), (json{{"settingMute", true}, {"customSettings", {{"A", "1"}}}}));

        store->setValue("B", "2");
        store->writeWaitingValues();
        EXPECT_EQ(diskMap()["B"], "2");
        store->writeWaitingValues(); // nothing waits: nothing to do
        store->setValue("C", "3");
        EXPECT_FALSE(diskMap().contains("C"));
    }
    // Let go (the program quits), it writes what was asked, the cached value too.
    EXPECT_EQ(diskMap(), (json{{"A", "1"}, {"B", "2"}, {"C", "3"}}));
}

TEST_F(StoreFixture, ImmediateWriteLeavesTheTimerAlone) {
    auto store = open();
    clockMs = 10000;
    store->setValue("A", "1");
    ASSERT_EQ(store->lastSaveTimer(), 10000);

    clockMs = 15000;
    store->setValue("B", "2", false);
    EXPECT_EQ(diskMap()["B"], "2");
    EXPECT_EQ(store->lastSaveTimer(), 10000);

    // Still 10 s after the last timed write: this cached value writes and moves the timer.
    clockMs = 20000;
    store->setValue("C", "3");
    EXPECT_EQ(diskMap()["C"], "3");
    EXPECT_EQ(store->lastSaveTimer(), 20000);

    // Lists, records, clearing and forced writes do not move it either.
    clockMs = 25000;
    store->storeArray("L", json::array({"x"}));
    store->storeObject("O", json{{"k", 1}});
    store->forceUpdate();
    EXPECT_EQ(store->lastSaveTimer(), 20000);
}

TEST_F(StoreFixture, EveryKindOfWriteStoresTheWholeMap) {
    auto store = open();
    clockMs = 1000;
    store->setValue("Cached", "c");
    store->storeArray("List", json::array({"a", 2}));
    EXPECT_EQ(diskMap(), (json{{"Cached", "c"}, {"List", {"a", 2}}}));

    store->setValue("Cached2", "d");
    store->storeObject("Rec", json{{"k", "v"}, {"n", 3}});
    EXPECT_EQ(diskMap()["Cached2"], "d");
    EXPECT_EQ(diskMap()["Rec"], (json{{"k", "v"}, {"n", 3}}));

    store->setValue("Cached3", "e");
    store->forceUpdate();
    EXPECT_EQ(diskMap()["Cached3"], "e");

    // A cleared key is null on the device and reads as none.
    store->setValue("Cached", std::nullopt, false);
    EXPECT_FALSE(store->getValue("Cached"));
    EXPECT_TRUE(diskMap()["Cached"].is_null());

    store->setValue("Cached4", "f");
    store->setMute(true);
    EXPECT_EQ(onDisk()["settingMute"], true);
    EXPECT_EQ(diskMap()["Cached4"], "f");

    store->clearCustomSettings();
    EXPECT_EQ(onDisk(), (json{{"settingMute", true}, {"customSettings", json::object()}}));
    EXPECT_TRUE(store->mute());
}

TEST_F(StoreFixture, ValuesReadBackAsText) {
    auto store = open();
    store->storeObject("Count", json(12));
    store->storeObject("Half", json(2.5));
    store->storeObject("Whole", json(12.0));
    EXPECT_EQ(store->getValue("Count"), "12");
    EXPECT_EQ(store->getValue("Half"), "2.5");
    EXPECT_EQ(store->getValue("Whole"), "12");
    store->storeArray("List", json::array({"a"}));
    platform::TraceCapture trace;
    // A list is no text: none, with a line, and never a crash.
    EXPECT_FALSE(store->getValue("List"));
    EXPECT_FALSE(store->retrieveObject("List"));
    EXPECT_FALSE(store->retrieveArray("Count"));
    EXPECT_EQ(trace.count("List"), 2u);
    // The reopened store reads the same.
    auto again = open();
    EXPECT_EQ(again->getValue("Count"), "12");
}

TEST_F(StoreFixture, StoredListsAreAliasesAndRetrievedOnesCopies) {
    auto store = open();
    auto list = std::make_shared<json>(json::array({"Pants"}));
    store->storeArray("SuitsUnlocked", list);
    LocalStore::endFrame(); // the write leaves with the frame
    list->push_back("Shipwrecked");
    EXPECT_EQ(*store->retrieveArray("SuitsUnlocked"), (json{"Pants", "Shipwrecked"}));
    // Not on the device until the next write, which stores the changed list.
    EXPECT_EQ(diskMap()["SuitsUnlocked"], (json{"Pants"}));
    store->forceUpdate();
    EXPECT_EQ(diskMap()["SuitsUnlocked"], (json{"Pants", "Shipwrecked"}));

    json copy = *store->retrieveArray("SuitsUnlocked");
    copy.push_back("AndroidBot");
    EXPECT_EQ(store->retrieveArray("SuitsUnlocked")->size(), 2u);

    auto record = std::make_shared<json>(json{{"A", "x"}});
    store->storeObject("Bidders", record);
    (*record)["B"] = "y";
    EXPECT_EQ(*store->retrieveObject("Bidders"), (json{{"A", "x"}, {"B", "y"}}));
    json recordCopy = *store->retrieveObject("Bidders");
    recordCopy["C"] = "z";
    EXPECT_FALSE(store->retrieveObject("Bidders")->contains("C"));

    // A stored empty list reads back empty, not as none.
    store->storeArray("Empty", json::array());
    EXPECT_EQ(store->retrieveArray("Empty"), json::array());
}

TEST_F(StoreFixture, AWriteHandedOverKeepsWhatTheMapHeldWhenTheFrameEnded) {
    // The writer is held inside an earlier write while the next frame changes a caller's list
    // and replaces a value: the write waiting behind it stores the map as it was.
    auto store = open();
    ASSERT_TRUE(store->flushWait());
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool release = false;
    platform::AtomicFile::setFault([&](platform::WriteStep step, const std::filesystem::path&) {
        std::unique_lock<std::mutex> lock(mutex);
        if (step == platform::WriteStep::Create && !held) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        return false;
    });
    store->forceUpdate();
    LocalStore::endFrame();
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return held; });
    }
    auto list = std::make_shared<json>(json::array({"Pants"}));
    store->storeArray("SuitsUnlocked", list);
    store->setValue("CoinTotal", "10", false);
    LocalStore::endFrame();
    list->push_back("Shipwrecked");
    store->setValue("CoinTotal", "20"); // cached: no write asked
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    platform::StoreWriter::shared().waitAll();
    platform::AtomicFile::setFault({});
    EXPECT_EQ(json::parse(dir.read("Settings.json"))["customSettings"],
              (json{{"CoinTotal", "10"}, {"SuitsUnlocked", {"Pants"}}}));
    store->forceUpdate();
    EXPECT_EQ(diskMap(), (json{{"CoinTotal", "20"}, {"SuitsUnlocked", {"Pants", "Shipwrecked"}}}));
}

TEST_F(StoreFixture, ExportAndImportKeepTheStoresOwnMute) {
    auto source = open();
    source->setMute(true);
    source->setValue("CoinTotal", "500"); // still waiting in memory: the export includes it
    source->storeArray("SuitsUnlocked", json::array({"Pants"}));
    json exported = source->exportDataObject();
    EXPECT_EQ(exported,
              (json{{"settingMute", true},
                    {"customSettings", {{"CoinTotal", "500"}, {"SuitsUnlocked", {"Pants"}}}}}));

    TempFolder otherDir;
    SaveSettings target(LocalStore::openAt(otherDir.path(), "Settings"), "Settings",
                        [] { return std::int64_t{0}; });
    target.setValue("OnlyHere", "1", false);
    ASSERT_TRUE(target.importDataObject(exported));
    EXPECT_FALSE(target.mute());
    EXPECT_FALSE(target.getValue("OnlyHere"));
    EXPECT_EQ(target.getValue("CoinTotal"), "500");
    json disk = LocalStore::openAt(otherDir.path(), "Settings")->data();
    EXPECT_EQ(disk,
              (json{{"settingMute", false},
                    {"customSettings", {{"CoinTotal", "500"}, {"SuitsUnlocked", {"Pants"}}}}}));

    // A record without a map changes nothing.
    platform::TraceCapture trace;
    EXPECT_FALSE(target.importDataObject(json{{"settingMute", true}}));
    EXPECT_FALSE(target.importDataObject(json{{"customSettings", json::array()}}));
    EXPECT_EQ(target.getValue("CoinTotal"), "500");
}

TEST_F(StoreFixture, DamagedMapIsMovedAsideAndStartsEmptyWithoutCrashing) {
    const std::string damaged = R"({"settingMute": true, "customSettings": [1, 2]})";
    dir.write("Settings.json", damaged);
    platform::TraceCapture trace;
    auto store = open();
    // The whole record is set aside, flag and all: nothing of it can be trusted.
    EXPECT_TRUE(store->firstRun());
    EXPECT_FALSE(store->mute());
    EXPECT_FALSE(store->getValue("0"));
    EXPECT_TRUE(trace.contains("Store damaged, moved aside:")) << trace.lines().front();
    EXPECT_TRUE(trace.contains("customSettings is not a map"));
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        kept = kept || TempFolder::readFile(entry.path()) == damaged;
    }
    EXPECT_TRUE(kept) << "the damaged file is kept aside";
    store->setValue("A", "1", false);
    EXPECT_EQ(diskMap(), (json{{"A", "1"}}));
}

TEST(SaveSettingsMemory, WithoutAMediumEverythingStaysInMemory) {
    platform::TraceCapture trace;
    SaveSettings store(nullptr, "Settings", [] { return std::int64_t{20000}; });
    EXPECT_TRUE(store.firstRun());
    store.setValue("A", "1");
    EXPECT_EQ(store.getValue("A"), "1");
    EXPECT_TRUE(store.path().empty());
    EXPECT_TRUE(trace.contains("Settings store could not be opened"));
}

TEST_F(StoreFixture, HeldWritesLeaveTogetherOrNotAtAll) {
    {
        // Ended while held: the profile begun meanwhile never reaches the disk.
        auto store = open();
        store->flushWait();
        store->holdWrites();
        store->setValue("CoinTotal", "0", false);
        store->storeArray("SuitsUnlocked", json::array({"Pants"}));
        store->setValue("MissionsStarted", "1,2,3");
        EXPECT_TRUE(store->flushWait());
    }
    EXPECT_EQ(onDisk(), (json{{"settingMute", false}}));

    auto store = open();
    store->holdWrites();
    store->setValue("CoinTotal", "0", false);
    store->storeArray("SuitsUnlocked", json::array({"Pants"}));
    store->setValue("CoinTotal", "700", false);
    EXPECT_EQ(diskMap(), json());
    store->releaseWrites();
    EXPECT_TRUE(store->flushWait());
    EXPECT_EQ(diskMap(), (json{{"CoinTotal", "700"}, {"SuitsUnlocked", {"Pants"}}}));
}

TEST_F(StoreFixture, AFlagAloneOverABackupWithAMapOpensTheBackup) {
    {
        auto store = open();
        store->setValue("CoinTotal", "12345", false);
        store->setValue("CoinTotal", "12346", false);
        store->flushWait();
        store->setValue("CoinTotal", "12345", false);
        store->flushWait();
    }
    dir.write("Settings.json", R"({"settingMute": false})");
    platform::TraceCapture trace;
    auto store = open();
    EXPECT_EQ(store->getValue("CoinTotal"), "12346");
    EXPECT_TRUE(trace.contains("its backup holds one")) << trace.lines().front();
    EXPECT_FALSE(store->firstRun());
}
