// The store medium against real files: round trips, injected write failures, damaged files.
#include "platform/store/LocalStore.h"
#include "platform/TempFolder.h"
#include "platform/store/AtomicFile.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using platform::AtomicFile;
using platform::LocalStore;
using platform::WriteStep;
using testing_support::TempFolder;

namespace {
struct FaultReset {
    ~FaultReset() { AtomicFile::setFault({}); }
};

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path().filename());
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

TEST(LocalStore, MissingFileOpensEmptyAndRoundTrips) {
    TempFolder dir;
    auto store = LocalStore::openAt(dir.path(), "Settings");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->data().is_object());
    EXPECT_TRUE(store->data().empty());
    EXPECT_EQ(store->path(), dir.path() / "Settings.json");

    store->data()["volume"] = 0.75;
    store->data()["name"] = "Diver \xC3\xA9";
    store->data()["list"] = {1, 2, 3};
    ASSERT_TRUE(store->flush());

    auto again = LocalStore::openAt(dir.path(), "Settings");
    EXPECT_EQ(again->data(), store->data());
    EXPECT_FALSE(again->openedFromBackup());
    // No temporary files are left behind.
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::filesystem::path>{"Settings.json"});
}

TEST(LocalStore, BackupHoldsThePreviousGoodFile) {
    TempFolder dir;
    auto store = LocalStore::openAt(dir.path(), "Settings");
    store->data()["v"] = 1;
    ASSERT_TRUE(store->flush());
    store->data()["v"] = 2;
    ASSERT_TRUE(store->flush());
    std::string text = TempFolder::readFile(store->backupPath());
    EXPECT_NE(text.find("\"v\": 1"), std::string::npos) << text;
    EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["v"], 2);
}

TEST(LocalStore, FailedFlushAtAnyStepLeavesTheOldFileReadable) {
    for (WriteStep step :
         {WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempFolder dir;
        FaultReset reset;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        store->data()["coins"] = 100;
        ASSERT_TRUE(store->flush());
        const std::string before = dir.read("Settings.json");

        AtomicFile::setFault(
            [step](WriteStep at, const std::filesystem::path&) { return at == step; });
        store->data()["coins"] = 5;
        platform::TraceCapture capture;
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(capture.contains("Write failed:"));
        AtomicFile::setFault({});

        EXPECT_EQ(dir.read("Settings.json"), before);
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 100);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Settings.json.tmp"));
    }
}

TEST(LocalStore, FailedBackupOrFolderSyncStillWritesTheRecord) {
    for (WriteStep step : {WriteStep::Backup, WriteStep::SyncFolder}) {
        TempFolder dir;
        FaultReset reset;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        store->data()["v"] = 1;
        ASSERT_TRUE(store->flush());
        AtomicFile::setFault(
            [step](WriteStep at, const std::filesystem::path&) { return at == step; });
        store->data()["v"] = 2;
        platform::TraceCapture capture;
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(capture.lines().size(), 1u);
        AtomicFile::setFault({});
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["v"], 2);
    }
}

TEST(LocalStore, NonObjectRecordIsNotWritten) {
    TempFolder dir;
    auto store = LocalStore::openAt(dir.path(), "Settings");
    store->data()["a"] = 1;
    ASSERT_TRUE(store->flush());
    store->data() = 5;
    platform::TraceCapture capture;
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["a"], 1);
}

struct Damaged {
    const char* label;
    std::string bytes;
};

std::vector<Damaged> damagedStores() {
    std::string good = "{\n \"coins\": 100,\n \"name\": \"abc\"\n}";
    return {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"not json", "this is not json at all"},
        {"array", "[1, 2, 3]"},
        {"number", "42"},
        {"null", "null"},
        {"trailing garbage", good + " }{"},
        {"binary", std::string("\0\xff\xfe\x01{\"a\":1}", 11)},
        {"deep nesting", std::string(100000, '[')},
        {"invalid utf-8", "{\"name\": \"\xC3\x28\"}"},
        {"unterminated string", "{\"name\": \"abc"},
        {"huge number", "{\"a\": 1e999999}"},
    };
}

TEST(LocalStore, DamagedFileIsMovedAsideAndTheBackupIsUsed) {
    for (const auto& damaged : damagedStores()) {
        SCOPED_TRACE(damaged.label);
        TempFolder dir;
        {
            auto store = LocalStore::openAt(dir.path(), "Settings");
            store->data()["coins"] = 100;
            ASSERT_TRUE(store->flush());
            store->data()["coins"] = 200;
            ASSERT_TRUE(store->flush()); // .bak now holds coins 100
        }
        dir.write("Settings.json", damaged.bytes);

        platform::TraceCapture capture;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->openedFromBackup());
        EXPECT_EQ(store->data()["coins"], 100);
        EXPECT_TRUE(capture.contains("Store damaged, moved aside:"));
        ASSERT_FALSE(store->corruptCopy().empty());
        EXPECT_EQ(TempFolder::readFile(store->corruptCopy()), damaged.bytes);
        EXPECT_EQ(store->corruptCopy().filename().string().rfind("Settings.corrupt-", 0), 0u);
        EXPECT_EQ(store->corruptCopy().extension(), ".json");

        // The next write restores a main file and keeps the good backup.
        store->data()["coins"] = 300;
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 300);
        EXPECT_NE(TempFolder::readFile(store->backupPath()).find("100"), std::string::npos);
    }
}

TEST(LocalStore, DamagedFileWithoutBackupOpensEmpty) {
    for (const auto& damaged : damagedStores()) {
        SCOPED_TRACE(damaged.label);
        TempFolder dir;
        dir.write("Settings.json", damaged.bytes);
        platform::TraceCapture capture;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->data().is_object());
        EXPECT_TRUE(store->data().empty());
        EXPECT_FALSE(store->openedFromBackup());
        EXPECT_EQ(TempFolder::readFile(store->corruptCopy()), damaged.bytes);
        EXPECT_FALSE(std::filesystem::exists(store->path()));
    }
}

TEST(LocalStore, TwoDamagedOpensKeepBothCopies) {
    TempFolder dir;
    dir.write("Settings.json", "{");
    auto first = LocalStore::openAt(dir.path(), "Settings");
    dir.write("Settings.json", "[");
    auto second = LocalStore::openAt(dir.path(), "Settings");
    EXPECT_NE(first->corruptCopy(), second->corruptCopy());
    EXPECT_EQ(TempFolder::readFile(first->corruptCopy()), "{");
    EXPECT_EQ(TempFolder::readFile(second->corruptCopy()), "[");
}

TEST(LocalStore, NamesThatLeaveTheFolderAreRefused) {
    TempFolder dir;
    platform::TraceCapture capture;
    for (const char* name : {"", "../Settings", "a/b", "a\\b", "..", "."}) {
        EXPECT_EQ(LocalStore::openAt(dir.path(), name), nullptr) << name;
    }
    EXPECT_EQ(capture.count("Store name refused:"), 6u);
}

TEST(LocalStore, UserDataDirFollowsOverrideThenXdg) {
    TempFolder dir;
    platform::clearUserDataDir();
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(platform::userDataDir(), dir.path() / "saltvane");
    auto store = LocalStore::open("Settings");
    store->data()["x"] = true;
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "saltvane" / "Settings.json"));

    platform::setUserDataDir(dir.path() / "elsewhere");
    EXPECT_EQ(platform::userDataDir(), dir.path() / "elsewhere");
    EXPECT_EQ(LocalStore::open("Settings")->path(), dir.path() / "elsewhere" / "Settings.json");
    platform::clearUserDataDir();
}

TEST(LocalStore, RandomlyDamagedFilesNeverCrashAndNeverLoseTheBackup) {
    TempFolder dir;
    {
        auto store = LocalStore::openAt(dir.path(), "Settings");
        store->data()["customSettings"] = {{"CoinTotal", "1200"}, {"Owned", {"a", "b"}}};
        ASSERT_TRUE(store->flush());
        ASSERT_TRUE(store->flush()); // the backup now holds the same good record
    }
    const std::string good = dir.read("Settings.json");
    const std::string backup = dir.read("Settings.json.bak");
    std::mt19937 random(20240501);
    platform::TraceCapture capture;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        switch (round % 3) {
        case 0:
            bytes.resize(random() % bytes.size());
            break;
        case 1:
            for (int i = 0; i < 3; ++i) {
                bytes[random() % bytes.size()] = static_cast<char>(random());
            }
            break;
        default:
            bytes.insert(random() % bytes.size(),
                         std::string(1 + random() % 8, "{[\"\\,:}]"[random() % 8]));
        }
        dir.write("Settings.json", bytes);
        auto store = LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->data().is_object());
        if (store->openedFromBackup()) {
            EXPECT_EQ(store->data()["customSettings"]["CoinTotal"], "1200");
        }
        EXPECT_EQ(dir.read("Settings.json.bak"), backup);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                std::filesystem::remove(entry.path());
            }
        }
    }
}
