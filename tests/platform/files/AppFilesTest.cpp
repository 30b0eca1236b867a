// Whole-file reads from the installation folder, and the names that must never leave it.
#include "platform/files/AppFiles.h"
#include "platform/TempFolder.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::TempFolder;

namespace {
// Reads files through readAppFile from a temporary install folder and checks what comes back and
// what is traced when a read is refused. The install folder and the access log are global
// settings, so this guard sets the folder for one test. On the way out it clears the log callback
// and returns the folder to SALTVANE_DATA_DIR, or to "." if that is not set. It must be declared
// after the TempFolder, so that it lets go of the folder before the folder is destroyed.
struct InstallDirGuard {
    explicit InstallDirGuard(const std::filesystem::path& dir) { platform::setInstallDir(dir); }
    ~InstallDirGuard() {
        platform::setInstallDir(std::getenv("SALTVANE_DATA_DIR") ? std::getenv("SALTVANE_DATA_DIR")
                                                                 : ".");
        platform::setFileAccessLog({});
    }
};
} // namespace

TEST(AppFiles, ReadsWholeFilesAndLogsTheNames) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "assets" / "sounds");
    // The explicit length is needed because the data contains zero bytes, which would otherwise
    // end the string early.
    dir.write("actors.fi", std::string("\xE0\0\0\x01", 4));
    dir.write("assets/sounds/a.mp3", "ID3");
    InstallDirGuard guard(dir.path());
    std::vector<std::string> names;
    platform::setFileAccessLog([&](const std::string& n) { names.push_back(n); });

    auto fi = platform::readAppFile("actors.fi");
    ASSERT_TRUE(fi);
    EXPECT_EQ(fi->size(), 4u);
    EXPECT_EQ((*fi)[0], 0xE0);
    EXPECT_EQ(platform::readAppFile("assets/sounds", "a.mp3")->size(), 3u);
    EXPECT_EQ(names, (std::vector<std::string>{"actors.fi", "assets/sounds/a.mp3"}));
}

TEST(AppFiles, NamesThatLeaveTheFolderAndMissingFilesAreRefused) {
    TempFolder dir;
    dir.write("secret", "x");
    std::filesystem::create_directories(dir.path() / "data");
    // The install folder is one level down, so "../secret" names a file that really exists and
    // fails because of its name.
    InstallDirGuard guard(dir.path() / "data");
    platform::TraceCapture capture;
    // A single name must be bare: both kinds of slash are refused, and so is ".." anywhere, even
    // in "x..y".
    for (const char* name : {"../secret", "/etc/passwd", "a/b", "a\\b", "..", "", "x..y"}) {
        EXPECT_FALSE(platform::readAppFile(name)) << name;
    }
    EXPECT_EQ(capture.count("File name refused:"), 7u);
    // With two arguments the folder is checked as well, and the trace names the folder, not the
    // file.
    EXPECT_FALSE(platform::readAppFile("..", "secret"));
    EXPECT_FALSE(platform::readAppFile("/etc", "passwd"));
    EXPECT_EQ(capture.count("Folder name refused:"), 2u);
    EXPECT_FALSE(platform::readAppFile("missing.fi"));
    EXPECT_TRUE(capture.contains("File not found:"));
}

TEST(AppFiles, OnlyPlainFilesWithinTheSizeLimitAreRead) {
    TempFolder dir;
    std::filesystem::create_directories(dir.path() / "missions.fi");
    std::filesystem::create_symlink("/dev/zero", dir.path() / "ranks.fi");
    // Opening a pipe that has no writer would block, so a read that got that far would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir.path() / "ships.fi").c_str(), 0600), 0);
    // Sparse: the size is what counts, nothing is written.
    dir.write("suits.fi", "");
    std::filesystem::resize_file(dir.path() / "suits.fi", platform::MAX_APP_FILE_BYTES + 1);
    dir.write("empty.fi", "");
    dir.write("real.fi", "data");
    // A link is not refused as such; what it points to decides. This one reads, while the link to
    // a device fails.
    std::filesystem::create_symlink(dir.path() / "real.fi", dir.path() / "linked.fi");
    InstallDirGuard guard(dir.path());

    struct Case {
        const char* name;
        const char* line;
    };
    for (const Case& c :
         {Case{"missions.fi", "File is not a plain file:"},
          Case{"ranks.fi", "File is not a plain file:"},
          Case{"ships.fi", "File is not a plain file:"}, Case{"suits.fi", "File too large:"}}) {
        // A fresh capture for each case keeps an earlier message from satisfying a later check.
        platform::TraceCapture capture;
        EXPECT_FALSE(platform::readAppFile(c.name)) << c.name;
        EXPECT_TRUE(capture.contains(c.line)) << c.name;
    }
    // An empty file gives a result that holds no bytes, which differs from the missing result of a
    // refusal.
    EXPECT_EQ(platform::readAppFile("empty.fi"), std::vector<std::uint8_t>{});
    EXPECT_EQ(platform::readAppFile("linked.fi"), (std::vector<std::uint8_t>{'d', 'a', 't', 'a'}));
}
