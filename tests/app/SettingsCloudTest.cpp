// The real saltvane binary with its local game service, driven by taps only as a player would:
// from the title to the main menu's second page and the settings, a cloud save into a new slot,
// a switch changed, then a cloud load of that slot that puts the saved profile back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {
const std::string BINARY = std::string(SALTVANE_RUNTIME_DIR) + "/saltvane";

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Taps at 960x640, seed 1, a fresh profile.
const char* const SCRIPT =
    R"(# the splash cut short, the new-version notice closed, the title tapped
2 tap 480 320
110 tap 480 450
130 tap 480 320
# the menu shown, its second page, the settings
340 tap 930 320
390 tap 810 460
420 tap 810 75
# cloud save into a new slot
450 tap 780 202
470 tap 480 315
# coin piles on, then a cloud load of the slot saved with them off
500 tap 508 212
520 tap 780 276
540 tap 400 315
)";

struct SettingsCloud : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("saltvane_settings_cloud_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};
} // namespace

TEST_F(SettingsCloud, ACloudSaveIntoANewSlotThenItsLoadReplacesTheProfile) {
    {
        std::ofstream script(dir / "taps.script");
        script << SCRIPT;
    }
    const auto home = dir / "home";
    const std::string command = BINARY + " --headless --frames 580 --seed 1 --size 960x640" +
                                " --data-home " + home.string() + " --input " +
                                (dir / "taps.script").string() + " >" + (dir / "log").string() +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string log = readAll(dir / "log");

    // The new slot is made and written at once, before the load is asked for.
    const auto created = log.find("Create game success");
    const auto saved = log.find("Saved games save success");
    const auto opened = log.find("Saved game open success");
    ASSERT_NE(created, std::string::npos) << log;
    ASSERT_NE(saved, std::string::npos) << log;
    ASSERT_NE(opened, std::string::npos) << log;
    EXPECT_LT(created, saved);
    EXPECT_LT(saved, opened);
    EXPECT_EQ(log.find("Alert:"), std::string::npos) << "nothing went wrong";
    EXPECT_EQ(log.find("Screen call not built yet"), std::string::npos);

    // The profile before the load kept the switch on; the loaded one has it off again.
    std::filesystem::path backup;
    for (const auto& entry : std::filesystem::directory_iterator(home)) {
        if (entry.path().filename().string().rfind("Settings.before-cloud-load", 0) == 0) {
            backup = entry.path();
        }
    }
    ASSERT_FALSE(backup.empty()) << "the store is copied before a load replaces it";
    EXPECT_NE(readAll(backup).find(R"("ShipLoadEnabled": "true")"), std::string::npos);
    EXPECT_NE(readAll(home / "Settings.json").find(R"("ShipLoadEnabled": "false")"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(home / "gameservice" / "slots"));
}
