// Whole-file reads from the installation folder, and the names that must never leave it.
#include "platform/files/AppFiles.h"
#include "platform/TempFolder.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using testing_support::TempFolder;

namespace {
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
    InstallDirGuard guard(dir.path() / "data");
    platform::TraceCapture capture;
    for (const char* name : {"../secret", "/etc/passwd", "a/b", "a\\b", "..", "", "x..y"}) {
        EXPECT_FALSE(platform::readAppFile(name)) << name;
    }
    EXPECT_EQ(capture.count("File name refused:"), 7u);
    EXPECT_FALSE(platform::readAppFile("..", "secret"));
    EXPECT_FALSE(platform::readAppFile("/etc", "passwd"));
    EXPECT_EQ(capture.count("Folder name refused:"), 2u);
    EXPECT_FALSE(platform::readAppFile("missing.fi"));
    EXPECT_TRUE(capture.contains("File not found:"));
}
