// The real binary against damaged installations and damaged profiles: a start either runs on a
// whole installation or stops with a FATAL line and a failure status before the store is
// touched, and a saved profile keeps its coins, missions and kit whatever its version text says.
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
const fs::path RUNTIME = SALTVANE_RUNTIME_DIR;

// An installation folder of links to the built one, so that one entry can be damaged cheaply.
struct Reliability : ::testing::Test {
    testing_support::TempFolder root;
    fs::path install = root.path() / "install";
    fs::path home = root.path() / "home";
    std::string output;

    void SetUp() override {
        fs::create_directories(install);
        fs::create_directories(home);
        for (const auto& entry : fs::directory_iterator(RUNTIME)) {
            fs::create_symlink(entry.path(), install / entry.path().filename());
        }
    }

    // Runs the game headless on the installation; the exit status, or -1 for a signal.
    int run() {
        const fs::path log = root.path() / "run.log";
        const std::string command = "SALTVANE_DATA_DIR=" + install.string() + " " +
                                    (RUNTIME / "saltvane").string() +
                                    " --headless --frames 5 --seed 11 --data-home " +
                                    home.string() + " >" + log.string() + " 2>&1";
        const int status = std::system(command.c_str());
        output = testing_support::TempFolder::readFile(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool said(const std::string& line) const { return output.find(line) != std::string::npos; }

    std::string storeBytes() const {
        return testing_support::TempFolder::readFile(home / "Settings.json");
    }
    json savedKeys() const { return json::parse(storeBytes())["customSettings"]; }

    // Writes a store as an earlier build did: the two entries and nothing else.
    void seedStore(const json& keys) const {
        std::ofstream(home / "Settings.json")
            << json{{"settingMute", false}, {"customSettings", keys}}.dump(1);
    }

    // A played profile: the kit of a first start, then coins, missions and achievement
    // progress of its own.
    json playedProfile() {
        EXPECT_EQ(run(), 0) << output;
        json keys = savedKeys();
        keys["CoinTotal"] = "12345";
        keys["MissionsStarted"] = "33,25,29";
        keys["Mission1"] = "33,7";
        keys["AchievementsProgress"] = "100,0,50";
        return keys;
    }

    void replaceInstalled(const std::string& name) const { fs::remove_all(install / name); }
};

// What every profile needs to dive afterwards, and what it owned before.
void expectKeptProfile(const json& keys, const std::string& coins) {
    EXPECT_EQ(keys["CoinTotal"], coins);
    EXPECT_EQ(keys["Mission1"], "33,7");
    const json& progress = keys["AchievementsProgress"];
    EXPECT_TRUE(progress.is_string() && progress.get<std::string>().rfind("100,0,50", 0) == 0)
        << progress;
    EXPECT_EQ(keys["EquippedSuit"], "Pants");
    EXPECT_EQ(keys["EquippedShip"], "Wave");
    for (const char* level : {"AirUpgradeLevel", "GunUpgradeLevel", "DrillUpgradeLevel"}) {
        EXPECT_EQ(keys[level], "1") << level;
    }
    EXPECT_EQ(keys["SaveFormatVersion"], "2.5");
}
} // namespace

TEST_F(Reliability, ADamagedInstallationStopsTheStartAndLeavesTheStoreAsItWas) {
    const json profile = playedProfile();
    seedStore(profile);
    const std::string before = storeBytes();
    const std::string missions = testing_support::TempFolder::readFile(RUNTIME / "missions.fi");
    const std::string templates = testing_support::TempFolder::readFile(RUNTIME / "templates.fi");

    struct Case {
        const char* label;
        std::function<void()> damage;
        std::string line;
        std::string also = ""; // a line that names the damage
    };
    const Case cases[] = {
        {"missions.fi cut to 560 bytes",
         [&] {
             replaceInstalled("missions.fi");
             std::ofstream(install / "missions.fi") << missions.substr(0, 560);
         },
         "FATAL: data file damaged: missions.fi"},
        {"templates.fi cut in half",
         [&] {
             replaceInstalled("templates.fi");
             std::ofstream(install / "templates.fi") << templates.substr(0, templates.size() / 2);
         },
         "FATAL: data file damaged: templates.fi"},
        {"missions.fi empty",
         [&] {
             replaceInstalled("missions.fi");
             std::ofstream(install / "missions.fi");
         },
         "FATAL: data file damaged: missions.fi"},
        {"ranks.fi not binary XML",
         [&] {
             replaceInstalled("ranks.fi");
             std::ofstream(install / "ranks.fi") << "<ranks><rank id=\"1\"/></ranks>";
         },
         "FATAL: data file damaged: ranks.fi"},
        {"missions.fi a folder",
         [&] {
             replaceInstalled("missions.fi");
             fs::create_directory(install / "missions.fi");
         },
         "FATAL: data file missing or unreadable: missions.fi"},
        {"ranks.fi endless (/dev/zero)",
         [&] {
             replaceInstalled("ranks.fi");
             fs::create_symlink("/dev/zero", install / "ranks.fi");
         },
         "FATAL: data file missing or unreadable: ranks.fi"},
        {"suits.fi missing", [&] { replaceInstalled("suits.fi"); },
         "FATAL: data file missing or unreadable: suits.fi"},
        {"assets folder missing", [&] { replaceInstalled("assets"); },
         "FATAL: the asset library could not be loaded"},
        {"a library file cut short",
         [&] {
             // The installed art, but hud.json ends halfway.
             replaceInstalled("assets");
             fs::create_directories(install / "assets" / "library");
             for (const char* folder : {"bitmaps", "names", "sounds"}) {
                 fs::create_directory_symlink(RUNTIME / "assets" / folder,
                                              install / "assets" / folder);
             }
             for (const auto& entry : fs::directory_iterator(RUNTIME / "assets" / "library")) {
                 const fs::path to = install / "assets" / "library" / entry.path().filename();
                 if (entry.path().filename() != "hud.json") {
                     fs::create_symlink(entry.path(), to);
                     continue;
                 }
                 const std::string hud = testing_support::TempFolder::readFile(entry.path());
                 std::ofstream(to) << hud.substr(0, hud.size() / 2);
             }
         },
         "FATAL: the asset library could not be loaded",
         "Asset library problem: hud.json: not a JSON object (byte"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.damage();
        EXPECT_EQ(run(), 1) << output;
        EXPECT_TRUE(said(c.line)) << output;
        EXPECT_EQ(storeBytes(), before) << "the store is left exactly as it was";
        EXPECT_TRUE(said(c.also)) << output;
        // The installation is mended again for the next case.
        for (const char* name : {"missions.fi", "templates.fi", "ranks.fi", "suits.fi", "assets"}) {
            if (fs::is_symlink(install / name) &&
                fs::read_symlink(install / name) == RUNTIME / name) {
                continue;
            }
            fs::remove_all(install / name);
            fs::create_symlink(RUNTIME / name, install / name);
        }
    }
    // Mended, the same profile plays on with everything it had.
    EXPECT_EQ(run(), 0) << output;
    expectKeptProfile(savedKeys(), "12345");
}

TEST_F(Reliability, ASavedProfileKeepsItsProgressWhateverItsVersionText) {
    const json profile = playedProfile();
    struct Case {
        const char* label;
        std::function<void(json&)> edit;
        std::string line;
    };
    const Case cases[] = {
        {"version 2.5", [](json&) {}, "Up to date"},
        {"version \"2.5x\"", [](json& k) { k["SaveFormatVersion"] = "2.5x"; },
         "Unrecognised save format: \"2.5x\""},
        {"version \"\"", [](json& k) { k["SaveFormatVersion"] = ""; },
         "Unrecognised save format: \"\""},
        {"version null", [](json& k) { k["SaveFormatVersion"] = nullptr; },
         "Unrecognised save format: null"},
        {"version 3", [](json& k) { k["SaveFormatVersion"] = "3"; }, "Unrecognised save format: 3"},
        {"version 1", [](json& k) { k["SaveFormatVersion"] = "1"; }, ""},
        // A profile that lost its gear keys is given them back, free, and keeps its coins.
        {"no suit",
         [](json& k) {
             k.erase("EquippedSuit");
             k["SuitsUnlocked"] = json::array({"Shipwrecked"});
         },
         "Profile made playable, given: suit Pants"},
        {"no ship",
         [](json& k) {
             k.erase("EquippedShip");
             k.erase("ShipsUnlocked");
         },
         "Profile made playable, given: ship Wave"},
        {"levels 0",
         [](json& k) {
             k["AirUpgradeLevel"] = "0";
             k.erase("GunUpgradeLevel");
             k["DrillUpgradeLevel"] = "-3";
         },
         "Profile made playable, given: AirUpgradeLevel 1, GunUpgradeLevel 1, "
         "DrillUpgradeLevel 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        json keys = profile;
        c.edit(keys);
        seedStore(keys);
        EXPECT_EQ(run(), 0) << output;
        if (!c.line.empty()) {
            EXPECT_TRUE(said(c.line)) << output;
        }
        expectKeptProfile(savedKeys(), "12345");
    }

    // Only a save without the key comes from before versions: its missions start again.
    json old = profile;
    old.erase("SaveFormatVersion");
    seedStore(old);
    EXPECT_EQ(run(), 0) << output;
    const json keys = savedKeys();
    EXPECT_EQ(keys["CoinTotal"], "12345");
    EXPECT_NE(keys["Mission1"], "33,7");
    EXPECT_EQ(keys["SaveFormatVersion"], "2.5");
}

TEST_F(Reliability, AFileSizeLimitFailsTheWritesInsteadOfEndingTheGame) {
    // 1 KiB, less than the first store write of a new profile. The game's output goes through a
    // pipe, which the limit does not cover, and its status through a file of a few bytes.
    const fs::path log = root.path() / "run.log";
    const fs::path status = root.path() / "status";
    const std::string command = "(ulimit -f 1; SALTVANE_DATA_DIR=" + install.string() + " " +
                                (RUNTIME / "saltvane").string() +
                                " --headless --frames 5 --data-home " + home.string() +
                                "; echo $? >" + status.string() + ") 2>&1 | cat >" + log.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    output = testing_support::TempFolder::readFile(log);
    EXPECT_EQ(testing_support::TempFolder::readFile(status), "0\n") << "not ended by SIGXFSZ";
    EXPECT_TRUE(said("Write failed:")) << output;
    for (const auto& entry : fs::directory_iterator(home)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary file is left behind";
    }
}

TEST_F(Reliability, ADamagedStoreOrBackupNeverCostsThePlayedProfile) {
    // The played profile in the backup (or the main file), damage beside it; after a start the
    // player has the profile's coins, missions and kit, and every damaged file is kept.
    const json profile = playedProfile();
    const std::string good = json{{"settingMute", false}, {"customSettings", profile}}.dump(1);
    // A start over a changed profile writes it back with its check.
    json changed = profile;
    changed["SaveFormatVersion"] = "1";
    seedStore(changed);
    EXPECT_EQ(run(), 0) << output;
    const std::string sealed = storeBytes();
    ASSERT_EQ(sealed.rfind("{\"storeChecksum\"", 0), 0u);
    const auto flip = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct Case {
        const char* label;
        std::string main;   // empty: missing
        std::string backup; // empty: missing
        std::string line;
    };
    const Case cases[] = {
        {"{} over a good backup", "{}", good, "(no customSettings map)"},
        {"a list for the map", R"({"customSettings": []})", good, "(customSettings is not a map)"},
        {"not an object", "[]", good, "(not a JSON object)"},
        {"null", "null", good, "(not a JSON object)"},
        {"the flag alone", R"({"settingMute": false})", good, "its backup holds one"},
        {"a flipped digit", flip(sealed, "\"12345\"", "\"12845\""), good, "(checksum mismatch)"},
        {"a renamed key", flip(sealed, "customSettings", "custkmSettings"), good,
         "(checksum mismatch)"},
        {"cut short", sealed.substr(0, sealed.size() / 2), good, "(checksum mismatch)"},
        {"missing", "", good, "opened from backup"},
        {"a damaged backup", good, "{\"customSettings\": 3}", "backup damaged"},
        {"a backup cut short", good, good.substr(0, 100), "backup damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : fs::directory_iterator(home)) {
            fs::remove_all(entry.path());
        }
        for (auto [file, bytes] :
             {std::pair{"Settings.json", &c.main}, std::pair{"Settings.json.bak", &c.backup}}) {
            if (!bytes->empty()) {
                std::ofstream(home / file) << *bytes;
            }
        }
        EXPECT_EQ(run(), 0) << output;
        EXPECT_TRUE(said(c.line)) << output;
        expectKeptProfile(savedKeys(), "12345");
        EXPECT_TRUE(fs::exists(home / "Settings.json.bak"));
        // Both the damaged file and the good copy are on the disk.
        for (const std::string* bytes : {&c.main, &c.backup}) {
            if (bytes->empty() || *bytes == good) {
                continue;
            }
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(home)) {
                kept = kept || (entry.is_regular_file() &&
                                testing_support::TempFolder::readFile(entry.path()) == *bytes);
            }
            EXPECT_TRUE(kept) << "damaged file not kept: " << bytes->substr(0, 40);
        }
        // A second start finds its store whole and changes nothing on the disk.
        const std::string main = storeBytes();
        const std::string backup =
            testing_support::TempFolder::readFile(home / "Settings.json.bak");
        EXPECT_EQ(run(), 0) << output;
        EXPECT_FALSE(said("damaged")) << output;
        EXPECT_EQ(storeBytes(), main);
        EXPECT_EQ(testing_support::TempFolder::readFile(home / "Settings.json.bak"), backup);
    }
}

TEST_F(Reliability, ThreeInstancesOnOneFolderNeverRaceOnTheSave) {
    json profile = playedProfile();
    // Each start must write: a format "1" save is upgraded and written at once.
    profile["SaveFormatVersion"] = "1";
    seedStore(profile);
    std::string command;
    for (int i = 0; i < 3; ++i) {
        command += "SALTVANE_DATA_DIR=" + install.string() + " " + (RUNTIME / "saltvane").string() +
                   " --headless --frames 200 --data-home " + home.string() + " >" +
                   (root.path() / ("run" + std::to_string(i) + ".log")).string() + " 2>&1 & ";
    }
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int refused = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string log = testing_support::TempFolder::readFile(
            root.path() / ("run" + std::to_string(i) + ".log"));
        EXPECT_EQ(log.find("Success"), std::string::npos) << log;
        EXPECT_EQ(log.find("Write failed"), std::string::npos) << log;
        refused += log.find("Store in use by another instance") != std::string::npos ? 1 : 0;
    }
    EXPECT_LE(refused, 2) << "one instance always keeps the store";
    EXPECT_EQ(run(), 0) << output;
    EXPECT_FALSE(said("damaged")) << output;
    expectKeptProfile(savedKeys(), "12345");
    for (const auto& entry : fs::directory_iterator(home)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}
