// A child process writes its store frame after frame and is killed (SIGKILL) at random moments,
// 200 times: the store must always open whole, holding the newest record the child saw land
// or a newer one, never a mix and never an older one.
#include "platform/TempFolder.h"
#include "platform/store/LocalStore.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Whether a record is wholly the one the child made for its number.
bool wholeRecord(const nlohmann::json& record, long n) {
    if (n == 0) {
        return record.empty();
    }
    if (!record.contains("items") || !record["items"].is_array() || record["items"].size() != 300) {
        return false;
    }
    for (const auto& item : record["items"]) {
        if (item != n) {
            return false;
        }
    }
    const std::string text = record.value("text", std::string());
    return text == std::string(2000 + n % 1000, static_cast<char>('a' + n % 26));
}

struct Child {
    pid_t pid = -1;
    int output = -1;

    explicit Child(const std::filesystem::path& folder) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const std::string program = STORE_WRITER_CHILD;
        const std::string where = folder.string();
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(where.c_str()),
                        nullptr};
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output = fds[0];
    }
    ~Child() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (output >= 0) {
            ::close(output);
        }
    }

    // Reads until a line is complete or the output ends; what was read is kept in `text`.
    void readLine(std::string& text) const {
        char buffer[256];
        while (text.find('\n') == std::string::npos) {
            ssize_t got = ::read(output, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    // Kills the child and reads everything it printed before it died.
    void killAndDrain(std::string& text) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        char buffer[256];
        for (ssize_t got; (got = ::read(output, buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
};

// The last whole number the child printed: the newest record it saw land.
long lastLanded(const std::string& text) {
    long last = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        last = std::stol(text.substr(start, end - start));
    }
    return last;
}

} // namespace

TEST(StoreKill, AKillAtAnyMomentLeavesTheLastGoodRecordOrANewerOne) {
    testing_support::TempFolder dir;
    std::mt19937 random(20240611);
    long known = 0;   // the newest number known to be on the disk
    int midWrite = 0; // runs killed after at least one write had landed in them
    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        Child child(dir.path());
        ASSERT_GT(child.pid, 0) << "the child could not be started: " << STORE_WRITER_CHILD;
        std::string printed;
        // Most kills come once writes are flowing, some while the child is still starting.
        if (run % 4 != 0) {
            child.readLine(printed);
        }
        ::usleep(static_cast<useconds_t>(random() % 3000));
        child.killAndDrain(printed);
        const long landed = lastLanded(printed);
        midWrite += landed > known ? 1 : 0;
        known = std::max(known, landed);

        platform::TraceCapture capture;
        auto store = platform::LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(capture.contains("Store damaged")) << capture.lines().front();
        if (known > 0) {
            ASSERT_TRUE(std::filesystem::exists(store->path()));
            EXPECT_FALSE(store->openedFromBackup());
        }
        const long n = store->data().value("n", 0L);
        ASSERT_GE(n, known) << "an older record than one that had landed";
        ASSERT_TRUE(wholeRecord(store->data(), n)) << "a mixed record for " << n;
        if (std::filesystem::exists(store->backupPath())) {
            auto backup = nlohmann::json::parse(dir.read("Settings.json.bak"), nullptr, false);
            ASSERT_TRUE(backup.is_object()) << "the backup does not read";
            const long b = backup.value("n", 0L);
            EXPECT_LE(b, n);
            EXPECT_TRUE(wholeRecord(backup, b));
        }
        known = n;
    }
    // The kills did fall among the writes.
    EXPECT_GT(midWrite, 100);
}

TEST(StoreLock, ASecondInstanceOnTheFolderReadsButNeverWrites) {
    testing_support::TempFolder dir;
    Child child(dir.path());
    ASSERT_GT(child.pid, 0);
    std::string printed;
    child.readLine(printed);
    ASSERT_GT(lastLanded(printed), 0) << "the child writes";
    {
        platform::TraceCapture capture;
        auto store = platform::LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->readOnly());
        EXPECT_TRUE(capture.contains("Store in use by another instance"))
            << capture.lines().front();
        EXPECT_GT(store->data().value("n", 0L), 0) << "it still reads the save";
        store->data() = {{"n", -1}};
        EXPECT_TRUE(store->flush());
        EXPECT_TRUE(store->flushWait());
        EXPECT_FALSE(capture.contains("Write failed"));
    }
    child.killAndDrain(printed);
    const long landed = lastLanded(printed);
    auto store = platform::LocalStore::openAt(dir.path(), "Settings");
    EXPECT_FALSE(store->readOnly());
    // The holder's writes were never disturbed: its last landed record or a newer one.
    EXPECT_GE(store->data().value("n", 0L), landed);
    EXPECT_TRUE(wholeRecord(store->data(), store->data().value("n", 0L)));
    store->data()["n"] = 0;
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(store->flushWait());
    EXPECT_EQ(platform::LocalStore::openAt(dir.path(), "Settings")->data()["n"], 0);
}

// The game holds its data folder for the whole run, and the game service's store lives in a
// sub-folder: a second instance must find both taken, never take the sub-folder for itself.
TEST(StoreLock, AFolderHeldForLifeCoversItsSubFoldersAndEveryReopen) {
    testing_support::TempFolder dir;
    ASSERT_TRUE(platform::LocalStore::holdFolderForLife(dir.path()));
    {
        auto first = platform::LocalStore::openAt(dir.path(), "Settings");
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->readOnly());
        first->data() = {{"n", -7}};
        ASSERT_TRUE(first->flush());
        ASSERT_TRUE(first->flushWait());
    }
    ASSERT_EQ(platform::LocalStore::openAt(dir.path(), "Settings")->data().value("n", 0L), -7);
    // Every store closed: the folder and its sub-folders are still this process's.
    auto inner = platform::LocalStore::openAt(dir.path() / "gameservice", "GameService");
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->readOnly());
    inner.reset();

    Child child(dir.path());
    ASSERT_GT(child.pid, 0);
    std::string printed;
    child.readLine(printed);
    child.killAndDrain(printed);
    auto again = platform::LocalStore::openAt(dir.path(), "Settings");
    EXPECT_EQ(again->data().value("n", 0L), -7) << "the second instance wrote over the save";
}
