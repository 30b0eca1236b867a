// The store medium against real files: round trips, writes off the frame thread, injected write
// failures, damaged files.
#include "platform/store/LocalStore.h"
#include "platform/TempFolder.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StoreWriter.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

using platform::AtomicFile;
using platform::LocalStore;
using platform::WriteStep;
using testing_support::TempFolder;

namespace {
// The fault hook belongs to the class, not to a store, so it outlives a test. A destructor clears
// it even when an ASSERT leaves the test early, so the fault cannot reach the next test.
struct FaultReset {
    ~FaultReset() { AtomicFile::setFault({}); }
};

// Asks for a write and waits for it, as a frame that ends and a reader that waits would.
bool writeNow(LocalStore& store) {
    // Both calls run before their results are joined. With `flush() && flushWait()` a false flush
    // would skip the wait, yet a flush that returns false to report an older failure has still
    // asked for its write.
    const bool asked = store.flush();
    const bool landed = store.flushWait();
    return asked && landed;
}

// Gives bare names without the folder. Directory iteration has no set order, so the names are
// sorted to make them comparable with a fixed list.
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
    // The two escaped bytes are one UTF-8 letter, so the round trip also covers text outside
    // ASCII.
    store->data()["name"] = "Diver \xC3\xA9";
    store->data()["list"] = {1, 2, 3};
    ASSERT_TRUE(writeNow(*store));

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
    ASSERT_TRUE(writeNow(*store));
    store->data()["v"] = 2;
    ASSERT_TRUE(writeNow(*store));
    // The first write has no older file to keep. The second moves v = 1 into the backup, and the
    // text is searched directly, which also fixes the space after the colon in the stored form.
    std::string text = TempFolder::readFile(store->backupPath());
    EXPECT_NE(text.find("\"v\": 1"), std::string::npos) << text;
    EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["v"], 2);
}

TEST(LocalStore, FailedFlushAtAnyStepLeavesTheOldFileReadable) {
    // These are the steps whose failure means the record did not land. Backup and SyncFolder are
    // left to a later test, because the write succeeds without them.
    for (WriteStep step :
         {WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        TempFolder dir;
        FaultReset reset;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        store->data()["coins"] = 100;
        ASSERT_TRUE(writeNow(*store));
        // The raw bytes are kept, so the later comparison catches a half-written file as well as a
        // wrong value.
        const std::string before = dir.read("Settings.json");

        // Returning true makes the step fail, and false lets it go on. The step is captured by
        // value because the hook is called after this statement has ended.
        AtomicFile::setFault(
            [step](WriteStep at, const std::filesystem::path&) { return at == step; });
        store->data()["coins"] = 5;
        platform::TraceCapture capture;
        EXPECT_FALSE(writeNow(*store));
        EXPECT_TRUE(capture.contains("Write failed:"));
        AtomicFile::setFault({});

        EXPECT_EQ(dir.read("Settings.json"), before);
        // The first store still holds coins 5 in memory. A new opening gets 100, so a record whose
        // write failed is not passed on to later readers.
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 100);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "Settings.json.tmp"));

        // A failure met off the frame, with nobody waiting, is reported by the next ask, which
        // still asks: once the disk is well again that write lands.
        AtomicFile::setFault(
            [step](WriteStep at, const std::filesystem::path&) { return at == step; });
        store->data()["coins"] = 6;
        // Without this the line left by the first failure would satisfy the check for the second
        // one.
        capture.clear();
        // True here, although the last write failed: flushWait inside writeNow has already
        // reported that failure.
        ASSERT_TRUE(store->flush());
        LocalStore::endFrame();
        // Waiting on the writer itself, not through the store, lets the write finish while its
        // failure stays unreported for the next flush to return.
        platform::StoreWriter::shared().waitAll();
        EXPECT_EQ(dir.read("Settings.json"), before);
        // The line comes at the first frame-thread call after the failure (endFrame or here).
        EXPECT_FALSE(store->flush());
        EXPECT_TRUE(capture.contains("Write failed:"));
        EXPECT_TRUE(store->flush()); // reported once
        AtomicFile::setFault({});
        // No endFrame is needed before this: flushWait hands over the pending record itself and
        // then waits for it. With the fault gone, coins 6 lands.
        EXPECT_TRUE(store->flushWait());
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 6);
    }
}

TEST(LocalStore, WritesAskedWithinAFrameLeaveAsOneOffTheFrameThread) {
    TempFolder dir;
    FaultReset reset;
    // The hook fills this on the writer's thread while the test reads it on its own, so both sides
    // take the mutex.
    struct Seen {
        std::mutex mutex;
        int creates = 0;
        bool onCallerThread = false;
    } seen;
    const auto caller = std::this_thread::get_id();
    // The hook only watches here. It returns false for every step, so no write fails.
    AtomicFile::setFault([&](WriteStep at, const std::filesystem::path&) {
        std::lock_guard<std::mutex> lock(seen.mutex);
        // A write passes through Create once, so this counts writes: 30 asks over three frames
        // should give 3.
        seen.creates += at == WriteStep::Create ? 1 : 0;
        // Once set, the flag stays set, so a single step on the test's own thread is enough to
        // fail the last check.
        seen.onCallerThread = seen.onCallerThread || std::this_thread::get_id() == caller;
        return false;
    });
    auto store = LocalStore::openAt(dir.path(), "Settings");
    for (int frame = 1; frame <= 3; ++frame) {
        for (int ask = 0; ask < 10; ++ask) {
            store->data()["frame"] = frame;
            store->data()["ask"] = ask;
            ASSERT_TRUE(store->flush());
        }
        // Nothing is written while the frame runs.
        EXPECT_FALSE(std::filesystem::exists(store->path()));
        LocalStore::endFrame();
        ASSERT_TRUE(LocalStore::waitForWrites());
        // Ten asks in a frame leave one record, and it is the last state: ask is 9, not 0.
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data(),
                  (nlohmann::json{{"frame", frame}, {"ask", 9}}));
        // Removing the file lets the next frame's check that nothing exists yet mean something.
        // The error_code form reports a failure without throwing.
        std::error_code ec;
        std::filesystem::remove(store->path(), ec);
    }
    // Reads are the memory's, at once.
    store->data()["frame"] = 4;
    EXPECT_EQ(store->data()["frame"], 4);
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.creates, 3);
    EXPECT_FALSE(seen.onCallerThread);
}

TEST(LocalStore, TheNewestRecordWinsAndRecordsLandInOrder) {
    // The writer is held inside its first write while five more frames hand records over:
    // the first lands, then only the newest of the five.
    TempFolder dir;
    FaultReset reset;
    std::mutex mutex;
    std::condition_variable changed;
    bool inFirstWrite = false;
    bool release = false;
    std::vector<std::string> written;
    AtomicFile::setFault([&](WriteStep at, const std::filesystem::path& target) {
        // Only at Rename is the temporary file complete and still under its own name, so the other
        // steps pass straight through.
        if (at != WriteStep::Rename) {
            return false;
        }
        // A unique_lock is needed because the wait below must release the mutex while it sleeps.
        // Otherwise the test thread could never set `release`.
        std::unique_lock<std::mutex> lock(mutex);
        std::string text;
        // The temporary name is the target plus the process id, so process 4321 would write
        // Settings.json.4321.tmp. This must match the name AtomicFile builds, or the read finds
        // nothing.
        auto temporary = target;
        temporary += "." + std::to_string(::getpid()) + ".tmp";
        AtomicFile::read(temporary, text);
        written.push_back(text);
        // Only the first write is held. Later ones record their text and go on, since `release` is
        // set once and never taken back.
        if (written.size() == 1) {
            inFirstWrite = true;
            changed.notify_all();
            // The predicate covers both a wake-up without cause and a release that came before the
            // wait began.
            changed.wait(lock, [&] { return release; });
        }
        return false;
    });
    auto store = LocalStore::openAt(dir.path(), "Settings");
    store->data()["n"] = 0;
    ASSERT_TRUE(store->flush());
    LocalStore::endFrame();
    {
        // The test must know that record 0 is already being written. If the frames below ran
        // earlier, a newer record could take its place and the count of two would not hold.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return inFirstWrite; });
    }
    // The writer is busy, so each record handed over replaces the one still waiting: 1 gives way
    // to 2, and so on until only 5 is left.
    for (int n = 1; n <= 5; ++n) {
        store->data()["n"] = n;
        ASSERT_TRUE(store->flush());
        LocalStore::endFrame();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    // After this returns no write is under way, which is why `written` can be read below without
    // the mutex.
    ASSERT_TRUE(store->flushWait());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(written[0])["n"], 0);
    EXPECT_EQ(nlohmann::json::parse(written[1])["n"], 5);
    EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["n"], 5);
    // The backup holds the file that the second write replaced. That is record 0, because 1 to 4
    // never reached the disk.
    EXPECT_EQ(nlohmann::json::parse(dir.read("Settings.json.bak"))["n"], 0);
}

TEST(LocalStore, AskedWritesLandWhenTheStoreCloses) {
    TempFolder dir;
    {
        auto store = LocalStore::openAt(dir.path(), "Settings");
        store->data()["coins"] = 7;
        ASSERT_TRUE(store->flush());
        // A second opening of the same file reads what the first asked to write.
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 7);
        store->data()["coins"] = 8;
        // No endFrame and no wait follow, so closing the store at the end of this block is what
        // must bring coins 8 to disk.
        ASSERT_TRUE(store->flush());
    }
    // The file is read directly. Opening the store would prove less, since an opening also sees
    // records that are asked for but not yet written.
    EXPECT_EQ(nlohmann::json::parse(dir.read("Settings.json"))["coins"], 8);
}

TEST(LocalStore, FailedBackupOrFolderSyncStillWritesTheRecord) {
    for (WriteStep step : {WriteStep::Backup, WriteStep::SyncFolder}) {
        TempFolder dir;
        FaultReset reset;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        store->data()["v"] = 1;
        // This write runs before the fault is set, so the next one has a file to back up.
        ASSERT_TRUE(writeNow(*store));
        AtomicFile::setFault(
            [step](WriteStep at, const std::filesystem::path&) { return at == step; });
        store->data()["v"] = 2;
        platform::TraceCapture capture;
        EXPECT_TRUE(writeNow(*store));
        // The failed step is not silent: it leaves exactly one trace line although the write as a
        // whole succeeds.
        EXPECT_EQ(capture.lines().size(), 1u);
        AtomicFile::setFault({});
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["v"], 2);
    }
}

TEST(LocalStore, NonObjectRecordIsNotWritten) {
    TempFolder dir;
    auto store = LocalStore::openAt(dir.path(), "Settings");
    store->data()["a"] = 1;
    ASSERT_TRUE(writeNow(*store));
    // This replaces the whole record, not a member. The flush refuses it at once, without a wait,
    // and the file keeps a = 1.
    store->data() = 5;
    platform::TraceCapture capture;
    EXPECT_FALSE(store->flush());
    EXPECT_TRUE(capture.contains("not an object"));
    EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["a"], 1);
}

// The bytes are a std::string because one case begins with a zero byte, which would end a C string
// at once.
struct Damaged {
    const char* label;
    std::string bytes;
};

std::vector<Damaged> damagedStores() {
    std::string good = "{\n \"coins\": 100,\n \"name\": \"abc\"\n}";
    // Some entries are not JSON, while the array, the number and null are valid JSON but not
    // objects. The truncated case keeps 16 of 33 bytes and ends just after `100,`. The binary case
    // needs its length of 11 spelled out, or the leading zero byte would make it empty.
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
            ASSERT_TRUE(writeNow(*store));
            store->data()["coins"] = 200;
            ASSERT_TRUE(writeNow(*store)); // .bak now holds coins 100
        }
        dir.write("Settings.json", damaged.bytes);

        platform::TraceCapture capture;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->openedFromBackup());
        EXPECT_EQ(store->data()["coins"], 100);
        EXPECT_TRUE(capture.contains("Store damaged, moved aside:"));
        ASSERT_FALSE(store->corruptCopy().empty());
        // The damaged bytes must survive unchanged under the new name, so that they can still be
        // looked at or rescued.
        EXPECT_EQ(TempFolder::readFile(store->corruptCopy()), damaged.bytes);
        // rfind with position 0 can match only at the start, so this is a test for a prefix.
        EXPECT_EQ(store->corruptCopy().filename().string().rfind("Settings.corrupt-", 0), 0u);
        EXPECT_EQ(store->corruptCopy().extension(), ".json");

        // The next write restores a main file and keeps the good backup.
        store->data()["coins"] = 300;
        ASSERT_TRUE(writeNow(*store));
        EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 300);
        // The backup still holds 100, from before the damage. The damaged file was moved aside
        // first, so this write had no main file to put in the backup's place.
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
        // Opening moves the damaged file away but does not write an empty one. A main file appears
        // only after a write is asked for.
        EXPECT_FALSE(std::filesystem::exists(store->path()));
    }
}

TEST(LocalStore, TwoDamagedOpensKeepBothCopies) {
    TempFolder dir;
    dir.write("Settings.json", "{");
    auto first = LocalStore::openAt(dir.path(), "Settings");
    dir.write("Settings.json", "[");
    auto second = LocalStore::openAt(dir.path(), "Settings");
    // Both copies come from the same store name, so the second must get a name of its own or it
    // would replace the first.
    EXPECT_NE(first->corruptCopy(), second->corruptCopy());
    EXPECT_EQ(TempFolder::readFile(first->corruptCopy()), "{");
    EXPECT_EQ(TempFolder::readFile(second->corruptCopy()), "[");
}

TEST(LocalStore, NamesThatLeaveTheFolderAreRefused) {
    TempFolder dir;
    platform::TraceCapture capture;
    // The backslash is refused as well, although POSIX treats it as an ordinary character in a
    // file name.
    for (const char* name : {"", "../Settings", "a/b", "a\\b", "..", "."}) {
        EXPECT_EQ(LocalStore::openAt(dir.path(), name), nullptr) << name;
    }
    EXPECT_EQ(capture.count("Store name refused:"), 6u);
}

TEST(LocalStore, UserDataDirFollowsOverrideThenXdg) {
    TempFolder dir;
    // An override left in place would win over the environment variable, so it is cleared before
    // the variable is tested.
    platform::clearUserDataDir();
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    EXPECT_EQ(platform::userDataDir(), dir.path() / "saltvane");
    auto store = LocalStore::open("Settings");
    store->data()["x"] = true;
    // The test never creates the folder under the data directory, so the write has to.
    ASSERT_TRUE(writeNow(*store));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "saltvane" / "Settings.json"));

    // An override is used exactly as given, with no folder name added below it as there is for the
    // environment variable.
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
        ASSERT_TRUE(writeNow(*store));
        ASSERT_TRUE(writeNow(*store)); // the backup now holds the same good record
    }
    const std::string good = dir.read("Settings.json");
    const std::string backup = dir.read("Settings.json.bak");
    // The fixed seed gives the same random numbers on every run, so a failing round can be
    // repeated.
    std::mt19937 random(20240501);
    platform::TraceCapture capture;
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        // The 300 rounds split evenly into 100 cuts, 100 overwrites and 100 insertions.
        switch (round % 3) {
        case 0:
            // The new length runs from 0 to size - 1, so at least one byte is lost and the file
            // may end up empty.
            bytes.resize(random() % bytes.size());
            break;
        case 1:
            for (int i = 0; i < 3; ++i) {
                bytes[random() % bytes.size()] = static_cast<char>(random());
            }
            break;
        default:
            // Puts in 1 to 8 copies of one of eight JSON punctuation characters, which aims the
            // damage at the structure of the text.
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
        // The copies moved aside are cleared each round, so they do not pile up over 300 openings.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                std::filesystem::remove(entry.path());
            }
        }
    }
}

namespace {
// A store written twice by this build: its file carries the check, its backup the first record.
void writeTwice(const TempFolder& dir, int first, int second) {
    // ASSERT can only be used in a function returning void, and it leaves just this helper, not
    // the test that called it.
    auto store = LocalStore::openAt(dir.path(), "Settings");
    store->data()["coins"] = first;
    store->data()["name"] = "Diver";
    ASSERT_TRUE(writeNow(*store));
    store->data()["coins"] = second;
    ASSERT_TRUE(writeNow(*store));
}

// Works on its own copy and changes the first match only. If nothing matches, the test is marked
// failed and the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}
} // namespace

TEST(LocalStore, DamageThatStillParsesIsCaughtByTheCheck) {
    struct Case {
        const char* label;
        std::string from, to, why;
    };
    // A file with no check at all is accepted as an older one, so a check whose name was damaged
    // must be told apart from that. It therefore has its own reason.
    const Case cases[] = {
        {"a flipped digit", "\"coins\": 200", "\"coins\": 900", "checksum mismatch"},
        {"a renamed key", "\"name\"", "\"nbme\"", "checksum mismatch"},
        {"a flipped digit of the check", "\"storeChecksum\":\"", "\"storeChecksum\":\"0",
         "checksum mismatch"},
        {"a renamed check", "storeChecksum", "storeChecksun", "check member damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder dir;
        writeTwice(dir, 100, 200);
        std::string text = dir.read("Settings.json");
        // This case does not use `to`: the text stops right before the first digit of the check,
        // whose value the test does not know in advance.
        if (std::string(c.label) == "a flipped digit of the check") {
            // Keep the length: the first hex digit changes, whatever it was.
            const auto at = text.find(c.from) + c.from.size();
            // A 0 becomes 1 and anything else becomes 0, so the digit always differs from what it
            // was.
            text[at] = text[at] == '0' ? '1' : '0';
        } else {
            text = replaced(text, c.from, c.to);
        }
        ASSERT_TRUE(nlohmann::json::accept(text)) << "the damage still parses";
        dir.write("Settings.json", text);

        platform::TraceCapture capture;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        EXPECT_TRUE(store->openedFromBackup());
        EXPECT_EQ(store->data()["coins"], 100);
        EXPECT_EQ(capture.count("Store "), 1u) << "one line for the open";
        EXPECT_TRUE(capture.contains("Store damaged, moved aside:")) << capture.lines().front();
        EXPECT_TRUE(capture.contains(c.why)) << capture.lines().front();
        EXPECT_EQ(TempFolder::readFile(store->corruptCopy()), text);
    }
}

TEST(LocalStore, AFileWrittenBeforeChecksIsReadAndCheckedFromItsFirstChange) {
    TempFolder dir;
    dir.write("Settings.json", "{\n \"coins\": 5\n}");
    platform::TraceCapture capture;
    auto store = LocalStore::openAt(dir.path(), "Settings");
    EXPECT_EQ(store->data()["coins"], 5);
    EXPECT_TRUE(capture.contains("Store opened:"));
    // This succeeds without touching the file, so an old file does not gain a check merely by
    // being opened and flushed.
    ASSERT_TRUE(writeNow(*store));
    EXPECT_EQ(dir.read("Settings.json"), "{\n \"coins\": 5\n}")
        << "nothing changed, nothing written";
    store->data()["coins"] = 6;
    ASSERT_TRUE(writeNow(*store));
    EXPECT_EQ(dir.read("Settings.json").rfind("{\"storeChecksum\":\"", 0), 0u);
    // The backup has the old bytes as they were, without a check, and not a newly written form of
    // the same record.
    EXPECT_EQ(dir.read("Settings.json.bak"), "{\n \"coins\": 5\n}");
}

TEST(LocalStore, EveryOpenSaysInOneLineWhatItDidAndADamagedBackupIsNeverOverwritten) {
    struct Case {
        const char* label;
        const char* main;   // nullptr: missing; "good": as written
        const char* backup; // the same
        int coins;          // the record's coins after the open, -1 for an empty record
        const char* line;
    };
    const Case cases[] = {
        {"both good", "good", "good", 200, "Store opened:"},
        {"no backup", "good", nullptr, 200, "Store opened:"},
        {"backup damaged", "good", "{\"coins\": ", 200, "backup damaged (not a JSON object)"},
        {"main missing", nullptr, "good", 100, "opened from backup"},
        {"main missing, backup damaged", nullptr, "[1]", -1, "backup damaged too"},
        {"nothing", nullptr, nullptr, -1, "Store new:"},
        {"main damaged", "{", "good", 100, "opened from backup"},
        {"both damaged", "{", "}", -1, "backup damaged too"},
        {"main damaged, no backup", "null", nullptr, -1, "no backup, starting empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder dir;
        // Each case starts from a main file with coins 200 and a backup with 100, so the value
        // found later tells which of the two was opened.
        writeTwice(dir, 100, 200);
        for (auto [file, bytes] :
             {std::pair{"Settings.json", c.main}, std::pair{"Settings.json.bak", c.backup}}) {
            if (bytes == nullptr) {
                std::filesystem::remove(dir.path() / file);
            } else if (std::string(bytes) != "good") {
                dir.write(file, bytes);
            }
        }
        platform::TraceCapture capture;
        auto store = LocalStore::openAt(dir.path(), "Settings");
        EXPECT_EQ(capture.count("Store "), 1u);
        EXPECT_TRUE(capture.contains(c.line)) << capture.lines().front();
        if (c.coins < 0) {
            EXPECT_TRUE(store->data().empty());
        } else {
            EXPECT_EQ(store->data()["coins"], c.coins);
        }
        // Every damaged file is kept, whatever the writes do afterwards.
        for (int n = 0; n < 3; ++n) {
            store->data()["coins"] = 300 + n;
            ASSERT_TRUE(writeNow(*store));
        }
        std::size_t kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string text = TempFolder::readFile(entry.path());
            // Kept files are found by their bytes, not by name. With `{` and `}` both damaged,
            // each matches one file, so two are expected.
            for (const char* bytes : {c.main, c.backup}) {
                kept += bytes != nullptr && std::string(bytes) != "good" && text == bytes ? 1 : 0;
            }
        }
        const std::size_t damaged =
            (c.main != nullptr && std::string(c.main) != "good" ? 1u : 0u) +
            (c.backup != nullptr && std::string(c.backup) != "good" ? 1u : 0u);
        EXPECT_EQ(kept, damaged);
    }
}

TEST(LocalStore, AWriteThatChangesNothingLeavesTheFileAndItsBackupAlone) {
    TempFolder dir;
    writeTwice(dir, 100, 200);
    // Together with the backup's text this shows an unwanted write: the time would move on, and
    // the backup's coins would go from 100 to 200.
    const auto stamp = std::filesystem::last_write_time(dir.path() / "Settings.json");
    const std::string backup = dir.read("Settings.json.bak");
    {
        auto store = LocalStore::openAt(dir.path(), "Settings");
        ASSERT_TRUE(writeNow(*store));
        store->data()["coins"] = 200;
        ASSERT_TRUE(writeNow(*store));
    }
    EXPECT_EQ(std::filesystem::last_write_time(dir.path() / "Settings.json"), stamp);
    EXPECT_EQ(dir.read("Settings.json.bak"), backup);

    // A file changed behind the store's back is written again, even with the same record.
    auto store = LocalStore::openAt(dir.path(), "Settings");
    // The record in memory still equals what was read at opening. Comparing only those two would
    // skip the write and leave `{}` on disk.
    dir.write("Settings.json", "{}");
    ASSERT_TRUE(writeNow(*store));
    EXPECT_EQ(LocalStore::openAt(dir.path(), "Settings")->data()["coins"], 200);
}

TEST(LocalStore, AFailedRenameSaysWhy) {
    TempFolder dir;
    auto store = LocalStore::openAt(dir.path(), "Settings");
    // A folder where the file belongs: the rename over it fails with its own reason.
    std::filesystem::create_directories(dir.path() / "Settings.json" / "inside");
    platform::TraceCapture capture;
    store->data()["coins"] = 1;
    EXPECT_FALSE(writeNow(*store));
    EXPECT_TRUE(capture.contains("rename failed: ")) << capture.lines().back();
    // "Success" is the system's text for error number 0. Seeing it here would mean the real reason
    // was lost before the line was written.
    EXPECT_FALSE(capture.contains("Success"));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}
