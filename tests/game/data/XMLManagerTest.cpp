// Reading data files whole from the installation folder, and failing loudly when one is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/XMLManager.h"

namespace {

// Each test runs with the installation folder pointed at its own temporary one, which holds only
// what the test writes. The folder is a setting shared by the whole process, so the old value is
// kept and put back.
class XMLManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs running at the same time out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("saltvane_xmlmanager_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previous = platform::installDir();
        platform::setInstallDir(dir);
    }
    void TearDown() override {
        platform::setInstallDir(previous);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::filesystem::path previous;
};

} // namespace

TEST_F(XMLManagerTest, ReadsAWholeFile) {
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: five bytes and "rest" make 9.
    const std::string content("\xE0\x00\x00\x01\x00rest", 9);
    std::ofstream(dir / utils::XMLManager::SUITS, std::ios::binary) << content;
    auto bytes = utils::XMLManager::getBinaryXML(utils::XMLManager::SUITS);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), content);
}

// Not FATAL here: only a caller that stops the program says so (the collection screen does
// without its buyers).
TEST_F(XMLManagerTest, MissingFileIsATraceLineAndAFailedResult) {
    platform::TraceCapture capture;
    // Filled beforehand, so that the empty vector afterwards proves a failed read clears the
    // caller's old data.
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_FALSE(utils::XMLManager::getBinaryXML(utils::XMLManager::RANKS, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(utils::XMLManager::getBinaryXML(utils::XMLManager::BUYERS_NAMES));
    EXPECT_TRUE(capture.contains("Data file missing or unreadable: ranks.fi"));
    EXPECT_TRUE(capture.contains("Data file missing or unreadable: buyers.fi"));
    EXPECT_FALSE(capture.contains("FATAL"));
}

TEST(XMLManager, NineteenDistinctFileNames) {
    const auto& files = utils::XMLManager::allFiles();
    // The set drops repeats, so two equal names would make it smaller than 19.
    std::set<std::string> names(files.begin(), files.end());
    EXPECT_EQ(names.size(), 19u);
    EXPECT_EQ(files.front(), "actors.fi");
    EXPECT_EQ(files.back(), "buyers.fi");
}
