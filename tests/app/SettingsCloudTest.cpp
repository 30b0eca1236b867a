// The real saltvane binary with its local game service, driven by taps only as a player would:
// from the title to the main menu's second page and the settings, a cloud save into a new slot,
// a switch changed, then a cloud load of that slot that puts the saved profile back; and slots
// the game cannot use, each listed, refused with its reason, and costing the profile nothing.
#include "platform/gameservice/SlotFile.h"
#include "utils/CloudSaves.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

TEST_F(SettingsCloud, ASlotTheGameCannotUseIsListedRefusedWithItsReasonAndCostsNothing) {
    namespace fs = std::filesystem;
    const auto run = [&](const fs::path& home, const std::string& args) {
        const std::string command = BINARY + " --headless --seed 1 --size 960x640 --data-home " +
                                    home.string() + " " + args + " >" + (dir / "log").string() +
                                    " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return readAll(dir / "log");
    };
    // A profile of this game as its first start leaves it.
    const fs::path made = dir / "made";
    run(made, "--frames 5");
    const nlohmann::json profile = nlohmann::json::parse(readAll(made / "Settings.json"));
    ASSERT_TRUE(profile.contains("customSettings"));
    {
        std::ofstream script(dir / "load.script");
        // The load button, then the picker's only row.
        script << "40 tap 780 276\n60 tap 400 315\n";
    }

    using utils::CloudSaves;
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit; // of the slot's profile
        int fileVersion;                           // of the slot file
        bool cut;                                  // the slot file cut short
        std::string line;
        std::string alert;
    };
    const auto keep = [](nlohmann::json&) {};
    const auto set = [](const char* key, const char* value) {
        return [key, value](nlohmann::json& keys) { keys[key] = value; };
    };
    const Case cases[] = {
        {"a damaged slot", keep, 1, true, "Cloud slot cannot be read: Saltvane1 (damaged)",
         CloudSaves::DAMAGED_SAVE_ALERT},
        {"a slot of a newer game", keep, 2, false,
         "Cloud slot cannot be read: Saltvane1 (from a newer version of the game)",
         CloudSaves::NEWER_SAVE_ALERT},
        {"coins below 0", set("CoinTotal", "-5"), 1, false,
         "Cloud payload refused: CoinTotal -5 - below 0",
         CloudSaves::BAD_VALUE_ALERT + " (coins -5)"},
        {"a level beyond the table", set("AirUpgradeLevel", "999"), 1, false,
         "Cloud payload refused: AirUpgradeLevel 999",
         CloudSaves::BAD_VALUE_ALERT + " (air upgrade level 999)"},
        {"an unknown suit", set("EquippedSuit", "NoSuchSuit"), 1, false,
         "Cloud payload refused: EquippedSuit NoSuchSuit",
         CloudSaves::BAD_VALUE_ALERT + " (suit NoSuchSuit)"},
        {"a newer save format", set("SaveFormatVersion", "99"), 1, false,
         "Cloud payload refused: save format 99 is newer than 2.5", CloudSaves::NEWER_SAVE_ALERT},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path home = dir / ("case" + std::to_string(++index));
        fs::copy(made, home, fs::copy_options::recursive);
        nlohmann::json keys = profile["customSettings"];
        keys["CoinTotal"] = "4321";
        c.edit(keys);
        platform::SavedGame slot;
        slot.uniqueName = "Saltvane1";
        slot.description = "Total dives: 3";
        slot.modificationTime = 1767225000000;
        slot.revision = 1;
        ASSERT_TRUE(slot.data.writeUTF(
            nlohmann::json{{"settingMute", false}, {"customSettings", keys}}.dump()));
        std::vector<std::uint8_t> bytes = platform::SlotFile::encode(slot);
        bytes[4] = static_cast<std::uint8_t>(c.fileVersion);
        if (c.cut) {
            bytes.resize(bytes.size() / 2);
        }
        const fs::path slots = home / "gameservice" / "slots";
        fs::create_directories(slots);
        std::ofstream(slots / platform::SlotFile::fileNameFor("Saltvane1"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        const std::string store = readAll(home / "Settings.json");

        const std::string log =
            run(home, "--open menu.SettingsScreen --frames 100 --input " +
                          (dir / "load.script").string() + " --screenshot " +
                          (dir / (std::string("alert") + std::to_string(index) + ".png")).string());
        if (c.fileVersion != 1 || c.cut) {
            EXPECT_NE(log.find("Saved game listed as unreadable: Saltvane1"), std::string::npos)
                << "the picker lists it\n"
                << log;
        }
        EXPECT_NE(log.find(c.line), std::string::npos) << c.line << "\n" << log;
        EXPECT_NE(log.find("Alert: " + c.alert), std::string::npos) << c.alert << "\n" << log;
        EXPECT_EQ(readAll(home / "Settings.json"), store) << "the local store, byte for byte";
        for (const auto& entry : fs::directory_iterator(home)) {
            EXPECT_EQ(entry.path().filename().string().find("before-cloud-load"),
                      std::string::npos);
        }
        // Nothing of the cloud's is lost either: a newer game's file stays in place.
        if (c.fileVersion != 1) {
            EXPECT_EQ(readAll(slots / platform::SlotFile::fileNameFor("Saltvane1")),
                      std::string(bytes.begin(), bytes.end()));
        }
    }
}
