// The real binary against damaged installations and damaged profiles: a start either runs on a
// whole installation or stops with a FATAL line and a failure status before the store is
// touched, a saved profile keeps its coins, missions and kit whatever its version text says, and
// a second instance on the same data folder leaves every file of it alone.
#include "Main.h"
#include "Spawned.h"
#include "platform/TempFolder.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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

    // Runs the game headless on the installation; the exit status, or -1 for a signal. A run
    // that hangs is ended after two minutes (status 124).
    int run(const std::string& extra = "") {
        const fs::path log = root.path() / "run.log";
        const std::string command = "SALTVANE_DATA_DIR=" + install.string() + " timeout 120 " +
                                    (RUNTIME / "saltvane").string() +
                                    " --headless --frames 5 --seed 11 --data-home " +
                                    home.string() + " " + extra + " >" + log.string() + " 2>&1";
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

    // Every file of the data folder (the store, its backup, the game service's state and the
    // cloud slots) with its bytes.
    std::map<std::string, std::string> dataFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            if (entry.is_regular_file()) {
                files[fs::relative(entry.path(), home).string()] =
                    testing_support::TempFolder::readFile(entry.path());
            }
        }
        return files;
    }
};

// Every radio message's step, as a profile that has heard them all keeps them: its dives run
// with no hint stopping them.
std::string everyHintStep() {
    const std::string xml = testing_support::TempFolder::readFile(fs::path(SALTVANE_SOURCE_DIR) /
                                                                  "data" / "radiomessages.xml");
    std::string steps;
    const std::regex name("<name>([^<]+)</name>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), name); it != std::sregex_iterator();
         ++it) {
        steps += (steps.empty() ? "" : ",") + (*it)[1].str();
    }
    return steps;
}

// The last cut between two items of a data file at which the reader has yielded `records`
// record elements, `element`, and not yet the next.
std::size_t cutAfterRecords(const std::string& file, const std::string& element, int records) {
    const fitest::Bytes bytes(file.begin(), file.end());
    std::size_t found = 0;
    for (std::size_t cut : fitest::cutsBetweenItems(bytes)) {
        platform::TraceCapture quiet;
        int seen = 0;
        for (const std::string& node : fitest::decode(
                 fitest::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)))) {
            seen += node == element || node.rfind(element + " ", 0) == 0;
        }
        if (seen == records) {
            found = cut;
        }
    }
    EXPECT_GT(found, 0u) << "no cut after " << records << " " << element;
    return found;
}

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
    const std::string ranks = testing_support::TempFolder::readFile(RUNTIME / "ranks.fi");
    const std::string suits = testing_support::TempFolder::readFile(RUNTIME / "suits.fi");
    const auto replaceWith = [&](const std::string& name, const std::string& bytes) {
        replaceInstalled(name);
        std::ofstream(install / name, std::ios::binary) << bytes;
    };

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
        // Cut between two items, every item before the cut is whole: only the missing ends of
        // the elements and the document give it away.
        {"ranks.fi cut between items after 4 of its ranks",
         [&] { replaceWith("ranks.fi", ranks.substr(0, cutAfterRecords(ranks, "rank", 4))); },
         "FATAL: data file damaged: ranks.fi"},
        {"ranks.fi without its last octet",
         [&] { replaceWith("ranks.fi", ranks.substr(0, ranks.size() - 1)); },
         "FATAL: data file damaged: ranks.fi"},
        {"suits.fi cut between items after 12 of its suits",
         [&] { replaceWith("suits.fi", suits.substr(0, cutAfterRecords(suits, "suit", 12))); },
         "FATAL: data file damaged: suits.fi"},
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

TEST_F(Reliability, AnInputScriptThatIsNoPlainFileOrTooLargeIsRefusedAndTheRunGoesOn) {
    seedStore(playedProfile());
    const fs::path scripts = root.path() / "scripts";
    fs::create_directories(scripts);
    // Five megabytes of good lines: more than a script, whatever it holds.
    {
        std::ofstream huge(scripts / "huge.script");
        for (int i = 0; huge.tellp() < 5 * 1024 * 1024; ++i) {
            huge << (1 + i % 4) << " tap " << (i % 960) << " " << (i % 640) << "\n";
        }
    }
    ASSERT_EQ(::mkfifo((scripts / "pipe").c_str(), 0600), 0);
    // 84 KB of the longest drags: 34 million steps if they were made ahead of their frames.
    {
        std::ofstream drags(scripts / "drags.script");
        while (drags.tellp() < 84 * 1024) {
            drags << "1 drag 0 0 959 639 10000\n";
        }
    }
    struct Case {
        const char* label;
        fs::path script;
        std::string line;
    };
    const Case cases[] = {
        {"a script over the limit", scripts / "huge.script", "Input script too large"},
        {"a pipe nobody writes to", scripts / "pipe", "Input script not a plain file"},
        {"/dev/zero", "/dev/zero", "Input script not a plain file"},
        {"long drags", scripts / "drags.script", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(run("--input " + c.script.string()), 0) << output;
        if (!c.line.empty()) {
            EXPECT_TRUE(said(c.line + " " + c.script.string())) << output;
        } else {
            EXPECT_FALSE(said("Input script")) << output;
        }
        expectKeptProfile(savedKeys(), "12345");
    }
    // The runs (and those before) stayed within a size a game run takes; drags made ahead took
    // gigabytes.
    rusage usage{};
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 1024L * 1024) << "peak kilobytes of a run";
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
    EXPECT_TRUE(said("write failed: File too large")) << "the system's reason" << output;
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

TEST_F(Reliability, ASecondInstanceThatOutlivesTheFirstSaysItSavesNothingAndWritesNothing) {
    json profile = playedProfile();
    // The first instance upgrades a format "1" save and writes it at once.
    profile["SaveFormatVersion"] = "1";
    profile["CompletedTutorialSteps"] = everyHintStep();
    seedStore(profile);
    const fs::path binary = RUNTIME / "saltvane";
    const std::vector<std::string> installed = {"SALTVANE_DATA_DIR=" + install.string()};
    apptest::Spawned first(
        binary,
        {"--headless", "--frames", "100000000", "--seed", "11", "--data-home", home.string()},
        root.path() / "first.log", installed);
    ASSERT_TRUE(first.waitFor("Screen shown: menu.DeveloperScreen")) << first.output();

    // The second one's player closes the alert, goes through the splash and the title, dives
    // from the boat, pauses and ends the dive: its results, its dive-end save and the cloud
    // autosave of a signed-in player.
    const fs::path script = root.path() / "second.script";
    std::ofstream(script) << "20 tap 480 450\n"
                             "60 tap 480 320\n"
                             "170 tap 480 320\n"
                             "380 tap 300 500\n"
                             "580 tap 903 39\n"
                             "640 tap 268 527\n";
    apptest::Spawned second(binary,
                            {"--headless", "--frames", "1000", "--seed", "5", "--input",
                             script.string(), "--data-home", home.string()},
                            root.path() / "second.log", installed);
    ASSERT_TRUE(second.waitFor("Alert: " + Main::NOT_SAVING_ALERT)) << second.output();
    EXPECT_TRUE(second.said("Store in use by another instance, nothing will be saved"));
    EXPECT_TRUE(second.said("Pop-up shown: menu.AlertPopUp"));

    // Held still while the first one quits, so that everything after its first frames happens
    // once the folder is free again.
    second.signal(SIGSTOP);
    first.signal(SIGTERM);
    EXPECT_EQ(first.finish(), 0) << first.output();
    const auto left = dataFiles();
    ASSERT_TRUE(second.running()) << "the second instance outlives the first";
    ASSERT_FALSE(second.said("Screen shown: menu.ResultsScreen")) << "the dive ends afterwards";
    second.signal(SIGCONT);

    EXPECT_EQ(second.finish(), 0) << second.output();
    const std::string log = second.output();
    EXPECT_NE(log.find("Screen shown: menu.ResultsScreen"), std::string::npos) << log;
    EXPECT_NE(log.find("Cloud request refused, another instance holds the save: autosave"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Write failed"), std::string::npos) << log;
    EXPECT_EQ(dataFiles(), left) << "not a byte written, moved or removed";

    // Nothing of the first instance's is lost.
    EXPECT_EQ(run(), 0) << output;
    EXPECT_FALSE(said("damaged")) << output;
    expectKeptProfile(savedKeys(), "12345");
}
