// The start-up as the program runs it: the order of the data files, the metrics from the
// device, the profile, the sound table, the backdrop and the splash, and a missing data file.
#include "HubWorld.h"

#include "game/data/ActorData.h"
#include "game/data/ContentTables.h"
#include "game/data/PrefabData.h"
#include "menu/main/DeveloperScreen.h"
#include "platform/display/TextField.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/StoreWriter.h"
#include "utils/CloudSaves.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"
#include "utils/SaveProxy.h"
#include "utils/XMLManager.h"
#include "vorn/utils/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/wait.h>

using namespace hubtest;

namespace {
// The length check comes first because the sizes are unsigned: with a tail longer than s the
// subtraction would wrap round and compare would throw. For "suits.fi" and ".fi" the comparison
// starts at 8 - 3 = 5. An empty tail matches any string.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
} // namespace

TEST_F(HubWorld, TheEighteenTablesAreReadInOrderThenTheSplashShowsOverTheBackdrop) {
    std::vector<std::string> reads;
    // Set before start(), since the tables are read during the start-up and a log set later would
    // miss them.
    platform::setFileAccessLog([&](const std::string& name) { reads.push_back(name); });
    start();
    std::vector<std::string> dataFiles;
    // Other names in the log are dropped, and copy_if keeps the order and any repeats. The
    // comparison below therefore fails on a table that is missing, extra, read twice or read out
    // of turn.
    std::copy_if(reads.begin(), reads.end(), std::back_inserter(dataFiles),
                 [](const std::string& n) { return endsWith(n, ".fi"); });
    EXPECT_EQ(dataFiles, game::ContentTables::startUpFiles())
        << "buyers.fi waits for the collection screen";

    ticks(1);
    // An ASSERT, because the next line dereferences the optional and must not run when no screen
    // is current.
    ASSERT_TRUE(hub->currScreenName());
    EXPECT_EQ(*hub->currScreenName(), "menu.DeveloperScreen");
    ASSERT_NE(dynamic_cast<menu::DeveloperScreen*>(hub->screen().get()), nullptr);
    ASSERT_TRUE(Main::menuBackground);
    // Children with a lower index are drawn first and so lie underneath, which is why the backdrop
    // needs the smaller index.
    EXPECT_LT(hub->getChildIndex(Main::menuBackground.get()),
              hub->getChildIndex(hub->screen().get()))
        << "the splash lies above the backdrop";
    // The whole record is compared, so a second screen event during the start-up would fail here
    // too.
    EXPECT_EQ(heard, (std::vector<std::string>{"0 Screen init menu.DeveloperScreen"}));
    // Every table and service the start-up builds is reachable.
    for (const void* p : {(const void*)Main::actorData,       (const void*)Main::tileTypes,
                          (const void*)Main::genParams,       (const void*)Main::upgrades,
                          (const void*)Main::supplies,        (const void*)Main::collections,
                          (const void*)Main::achievements,    (const void*)Main::suits,
                          (const void*)Main::ships,           (const void*)Main::ranks,
                          (const void*)Main::radioMessages,   (const void*)Main::missions,
                          (const void*)Main::resultsMessages, (const void*)Main::inventory,
                          (const void*)Main::preferences,     (const void*)Main::audio,
                          (const void*)Main::playerStats,     (const void*)Main::missionMan,
                          (const void*)Main::tutorialMan,     (const void*)Main::achievementMan,
                          (const void*)hub->creatureData(),   (const void*)hub->lootData(),
                          (const void*)hub->coral(),          (const void*)hub->templateData(),
                          (const void*)hub->locationData(),   (const void*)hub->saveProxy()}) {
        EXPECT_NE(p, nullptr);
    }
    // The pointer checks above would also pass for a table that was built but left empty, so this
    // one looks at the content.
    EXPECT_FALSE(hub->templateData()->grids.empty());
}

TEST_F(HubWorld, TheDisplayIsUnscaledTopLeftLowQualityOnTheGameColour) {
    start();
    EXPECT_EQ(stage->align(), "TL");
    EXPECT_EQ(stage->scaleMode(), "noScale");
    EXPECT_EQ(stage->quality(), "low");
    EXPECT_EQ(stage->color(), Main::BK_COLOUR);
    // These are the two rates the stage is seen to take on activation changes: the sound switch
    // test finds 0 after a deactivation and 30 after the next activation.
    EXPECT_EQ(hub->foregroundFramerate(), 30);
    EXPECT_EQ(hub->backgroundFramerate(), 0);
    EXPECT_EQ(platform::device().audioPlaybackMode(), "ambient");
    EXPECT_TRUE(hub->achievementQueue().empty());
}

TEST_F(HubWorld, MetricsComeFromTheDeviceAndEachIsTracedAsNameAndValue) {
    struct Case {
        int w, h;
        double dpi;
        std::vector<std::string> lines;
    };
    // The numbers for 1280x800: the smaller of 1280/960 and 800/640 is 1.25, the menu is then 1200
    // wide and (1280 - 1200) / 2 leaves 40 on the left, and a tile is 31 * 4 = 124. For 2400x1080
    // the scale is 1.6875, the offset (2400 - 1620) / 2 = 390, the tile 31 * 5 = 155 and mcScaler
    // 5 / 4. For 960x540 a scale of 3 would make tiles of 93 pixels, 0.186 inch at density 500, so
    // the scale becomes 4 and the tile 0.248 inch.
    const Case cases[] = {
        {1280, 800, 160, {"menuScaler 1.25", "menuOffsetX 40", "bitmapScaler 4", "tileWidth 124"}},
        {2400, 1080, 400, {"menuOffsetX 390", "bitmapScaler 5", "tileHeight 155", "mcScaler 1.25"}},
        // A tile narrower than 0.2 inch at this density takes one step up.
        {960, 540, 500, {"menuScaler 0.84375", "bitmapScaler 4"}},
        {480, 320, 160, {"isHighQuality false", "bitmapScaler 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // A new capture for each case, made before start(), so the counts below cover one start-up
        // and nothing from the case before.
        platform::TraceCapture traces;
        start(c.w, c.h, c.dpi);
        for (const std::string& line : c.lines) {
            // Exactly one: a metric left out of the trace fails, and so does one traced twice.
            EXPECT_EQ(traces.count(line), 1u) << line;
        }
        EXPECT_EQ(Main::screenWidth, c.w);
        EXPECT_EQ(vorn::framework::ScreenMetrics::menuScaler, Main::menuScaler)
            << "the framework's screens scale with the hub's metrics";
        EXPECT_EQ(vorn::framework::ScreenMetrics::menuOffsetX, Main::menuOffsetX);
        // Ends this hub inside the loop, so the next case starts from a new one with its own
        // screen size.
        stop();
    }
}

TEST_F(HubWorld, WithoutADeviceSizeTheFullScreenSizeStandsInLongerSideAcross) {
    platform::TraceCapture traces;
    // The device is emptied first and then given a full-screen size alone. The hub is put together
    // by hand here because start() takes a screen size, which is just what this case must do
    // without.
    platform::device().reset();
    // The sides are swapped on purpose: 640 by 960 must come out as width 960 and height 640,
    // which gives the bitmap scale 3. Without the swap the width would read 640.
    platform::device().setFullScreenSize(640, 960); // reported upright
    stage = platform::make<platform::Stage>(960, 640);
    hub = platform::make<Main>(openStore(), nullptr);
    stage->addChild(hub);
    EXPECT_EQ(Main::screenWidth, 960);
    EXPECT_EQ(Main::screenHeight, 640);
    EXPECT_TRUE(traces.contains("screenWidth 960"));
    EXPECT_TRUE(traces.contains("screenHeight 640"));
    EXPECT_TRUE(traces.contains("bitmapScaler 3"));
}

TEST_F(HubWorld, TheSoundTableHasTheTenTunesEveryEffectAndTheFiveGroups) {
    start();
    using vorn::utils::AudioManager;
    const auto& items = Main::audio->audioItems();
    int music = 0, effects = 0;
    for (const auto& item : items) {
        if (item->type == AudioManager::AUDIO_MUSIC) {
            ++music;
            EXPECT_DOUBLE_EQ(item->volume, 0.5) << item->id;
            // A tune carries its path from the install folder in fileName, while an effect carries
            // a bare asset name that becomes a .wav under assets/sounds. The two kinds therefore
            // need different checks.
            EXPECT_TRUE(std::filesystem::exists(platform::installDir() / item->fileName))
                << item->fileName;
        } else {
            ++effects;
            EXPECT_TRUE(std::filesystem::exists(platform::installDir() / "assets" / "sounds" /
                                                (item->asset + ".wav")))
                << item->asset;
        }
    }
    // The loop above would pass on an empty table, so the totals are fixed here. A tune or effect
    // added to the game has to be counted here as well.
    EXPECT_EQ(music, 10);
    EXPECT_EQ(effects, 41);
    // The sound list the art tools synthesise from names the hub's effects, in this order.
    std::ifstream listFile(std::string(SALTVANE_SOURCE_DIR) + "/assets/sounds/sounds.json");
    const auto list = nlohmann::json::parse(listFile);
    std::vector<std::string> expected, registered;
    for (const auto& e : list["effects"]) {
        // An entry without the "registeredBy" field reads as an empty string and is skipped, as
        // are those registered by something other than the hub.
        if (e.value("registeredBy", "") == "hub") {
            expected.push_back(e["id"].get<std::string>() + "=" + e["asset"].get<std::string>() +
                               "@" + std::to_string(e["volume"].get<double>()));
        }
    }
    for (const auto& item : items) {
        if (item->type == AudioManager::AUDIO_EFFECT) {
            registered.push_back(item->id + "=" + item->asset + "@" + std::to_string(item->volume));
        }
    }
    // Compared as sequences: the same effects registered in another order fail.
    EXPECT_EQ(registered, expected);
    struct Spot {
        std::string id, asset;
        double volume;
    };
    // Comparing with the sound list shows only that the two agree. These fixed values also catch a
    // wrong edit to the list itself, including volumes above 1.
    for (const Spot& s :
         {Spot{"pop 1", "SfxPop1", 0.2}, Spot{"bop", "SfxPop3", 1.5},
          Spot{"shop swoosh 3", "SfxShopItemSwoosh3", 4}, Spot{"boost crash", "SfxBoostCrash", 2},
          Spot{"achievement unlocked", "SfxAchievementUnlocked", 1}}) {
        auto entry = Main::audio->entry(s.id);
        ASSERT_TRUE(entry) << s.id;
        EXPECT_EQ(entry->asset, s.asset);
        EXPECT_DOUBLE_EQ(entry->volume, s.volume);
    }
    EXPECT_EQ(Main::audio->entry("title tune")->fileName, "main_theme_final.mp3");
    EXPECT_EQ(Main::audio->entry("credits tune")->fileName, "dive_dive_dive_final.mp3");
    const std::map<std::string, std::vector<std::string>> groups = {
        {"splash", {"splash 1", "splash 2"}},
        {"poke", {"pop 1", "pop 2"}},
        {"gullPop", {"gull pop 1", "gull pop 2", "gull pop 3"}},
        {"balloonPop", {"balloon pop 1", "balloon pop 2", "balloon pop 3"}},
        {"shop swoosh", {"shop swoosh 1", "shop swoosh 2", "shop swoosh 3"}}};
    // The map sorts the groups by name, so the order in which groups are registered does not
    // matter, but the order of the sounds inside a group does.
    EXPECT_EQ(Main::audio->groups(), groups);
}

TEST_F(HubWorld, TheSoundSwitchMutesBothAtStartAndAfterEveryActivation) {
    {
        // The switch has to be in the store before start(), because the start-up takes the mute
        // from it. The block lets go of this store handle before the hub is made.
        auto store = openStore();
        store->setValue(utils::PreferencesManager::KEY_SOUND_MUTE, "true", false);
    }
    start();
    EXPECT_TRUE(Main::audio->muteMusic());
    EXPECT_TRUE(Main::audio->muteEffects());
    // Changing the preference does not reach the audio at once: the music is still muted after the
    // deactivation below, and sounds again only when the activation has been handled.
    Main::preferences->setSoundMute(false);
    // The activation change is queued, so a tick follows to have it handled before the checks.
    stage->queueActivation(false);
    ticks(1);
    EXPECT_EQ(stage->frameRate(), 0) << "nothing moves in the background";
    EXPECT_TRUE(Main::audio->muteMusic());
    stage->queueActivation(true);
    ticks(1);
    EXPECT_EQ(stage->frameRate(), 30);
    EXPECT_FALSE(Main::audio->muteMusic());
    EXPECT_FALSE(Main::audio->muteEffects());
    EXPECT_EQ(stage->quality(), "low");
}

TEST_F(HubWorld, ANewProfileGetsItsStartingKitBeforeTheSplashAndAKnownOneNothing) {
    start();
    EXPECT_TRUE(Main::inventory->isNew());
    // Read after the starting kit has been given, so the sum checked after the second start
    // already contains the kit's coins. Giving the kit again would add them a second time.
    const auto coins = Main::inventory->coinTotal();
    EXPECT_TRUE(Main::inventory->equippedSuit());
    EXPECT_TRUE(Main::inventory->equippedShip());
    Main::inventory->addCoins(12345, false);
    // Pushes the added coins out before the hub is stopped, since the second start has to find
    // them in the stored profile.
    hub->saveProxy()->forceUpdate();
    stop();

    start();
    EXPECT_FALSE(Main::inventory->isNew());
    EXPECT_EQ(Main::inventory->coinTotal(), coins + 12345) << "no second starting kit";
}

TEST_F(HubWorld, AFreshStartUpWaitsForNoDiskAndWritesOneRecordWhenItsFirstFrameEnds) {
    std::mutex mutex;
    std::vector<std::string> steps;
    // Set before start() so that no write step is missed. The steps are recorded under a lock
    // because the store's writer may call this from its own thread, and returning false lets the
    // step go ahead.
    platform::AtomicFile::setFault([&](platform::WriteStep step, const std::filesystem::path& to) {
        std::lock_guard<std::mutex> lock(mutex);
        steps.push_back(std::to_string(static_cast<int>(step)) + " " + to.filename().string());
        return false;
    });
    start();
    // Without this wait an empty list could simply mean that the writer had not got round to its
    // work yet.
    platform::StoreWriter::shared().waitAll();
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(steps.empty()) << "the start-up's writes wait for the frame's end";
    }
    ticks(1);
    platform::StoreWriter::shared().waitAll();
    // The hook holds references to the local mutex and list, so it has to be gone before they are.
    // With the writer idle and the hook removed, the list can be read below without the lock.
    platform::AtomicFile::setFault({});
    // One whole write of the store: create, write, sync, rename, folder sync (no backup yet).
    EXPECT_EQ(steps,
              (std::vector<std::string>{"0 Settings.json", "1 Settings.json", "2 Settings.json",
                                        "4 Settings.json", "5 Settings.json"}));
    // Opened afresh from the folder, so the value comes from the written file and not from the
    // running hub's store. The total is kept as text, hence the to_string.
    auto onDisk = platform::LocalStore::openAt(dir.path(), "Settings")->data();
    EXPECT_EQ(onDisk["customSettings"]["CoinTotal"], std::to_string(Main::inventory->coinTotal()));
}

TEST_F(HubWorld, RegisteredNamesMakeTheirScreensAndTheRestWriteTheRegistryLine) {
    start();
    auto& registry = hub->screenRegistry();
    EXPECT_TRUE(registry.hasScreen("menu.DeveloperScreen"));
    EXPECT_TRUE(registry.hasScreen("menu.TitleScreen"));
    for (const std::string& name : Main::SCREENS) {
        // Names that have a screen are passed over, so the loop shrinks by itself as more screens
        // are registered.
        if (registry.hasScreen(name)) {
            continue;
        }
        // Made anew for each name, so the expected line must come from this call.
        platform::TraceCapture traces;
        hub->gotoScreen(name);
        EXPECT_TRUE(traces.contains("Screen class not registered: " + name)) << name;
        EXPECT_EQ(*hub->currScreenName(), "menu.DeveloperScreen") << "nothing changes";
    }
    for (const std::string& name : Main::POP_UPS) {
        if (registry.hasPopUp(name)) {
            continue;
        }
        platform::TraceCapture traces;
        hub->showPopUp(name);
        EXPECT_TRUE(traces.contains("Screen class not registered: " + name)) << name;
    }
    // Registering nothing outside the two lists.
    for (const std::string& name : registry.screenNames()) {
        // Checked in one direction only: a registered name must be in the list, but a listed name
        // may still be unregistered, as the loops above allow.
        EXPECT_NE(std::find(Main::SCREENS.begin(), Main::SCREENS.end(), name), Main::SCREENS.end())
            << name;
    }
}

TEST_F(HubWorld, TheSharedMenuDataIsOneRecordSeenByEveryReader) {
    start();
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
    Main::setSharedMenuData(
        std::make_shared<nlohmann::json>(nlohmann::json{{"suitId", "7"}, {"isBuy", false}}));
    // Changed through the pointer from one call and read through that of another, which would
    // still show false if the getter handed out copies.
    Main::getSharedMenuData()->operator[]("isBuy") = true;
    EXPECT_EQ((*Main::getSharedMenuData())["isBuy"], true) << "the record itself, not a copy";
    // The record belongs to the class and not to one hub, so it is taken away again by hand;
    // readers must expect null whenever none is set.
    Main::setSharedMenuData(nullptr);
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
}

TEST_F(HubWorld, TheBackKeyIsLeftToTheDeviceOnTheSplashAndTheTitle) {
    start();
    ticks(1);
    for (const char* screen : {"splash", "title"}) {
        SCOPED_TRACE(screen);
        // A new event for each pass, since it remembers whether its default was prevented.
        platform::KeyboardEvent key(platform::KeyboardEvent::KEY_DOWN, Main::BACK_KEY_CODE);
        stage->dispatchEvent(key);
        // An unprevented default is how the key is left to the device. The hub must not ask to
        // quit by itself either, so both are checked.
        EXPECT_FALSE(key.isDefaultPrevented());
        EXPECT_FALSE(platform::device().quitRequested());
        // The move to the title comes after the checks: the first pass tests the splash and the
        // second the title.
        hub->gotoScreen("menu.TitleScreen");
    }
}

TEST_F(HubWorld, AReviewRunOpensTheNamedScreenOrPopUpInsteadOfTheSplash) {
    struct Case {
        std::string open;
        std::optional<std::string> dive;
        std::optional<std::string> screen; // current screen after the first tick
        bool popUp;
        std::vector<std::string> lines;
    };
    // An empty name with no dive is the ordinary start and ends on the splash. An empty current
    // screen is expected for a pop-up, an unknown name and a dive alike, so the fields after it
    // tell those cases apart.
    const Case cases[] = {
        {"", std::nullopt, Main::DEVELOPER_SCREEN, false, {}},
        {Main::TITLE_SCREEN,
         std::nullopt,
         Main::TITLE_SCREEN,
         false,
         {"Review open menu.TitleScreen"}},
        {Main::ALERT_POPUP, std::nullopt, std::nullopt, true, {"Review open menu.AlertPopUp"}},
        // A name the registry does not know shows nothing, and says so.
        {"menu.NoSuchScreen",
         std::nullopt,
         std::nullopt,
         false,
         {"Screen class not registered: menu.NoSuchScreen"}},
        // The dive starts instead of any screen, also when a screen was named too.
        {"", "Super boost", std::nullopt, false, {"Review dive Super boost"}},
        {Main::TITLE_SCREEN, "No boost", std::nullopt, false, {"Review dive No boost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open + "/" + c.dive.value_or("-"));
        platform::TraceCapture traces;
        // Runs before the start-up picks what to open, which is when the review choice has to be
        // known. The splash class is registered under the alert's name, so this case is about
        // opening a pop-up and not about the alert's own content. The case is captured by
        // reference and outlives start(), which runs in the same pass.
        beforeStartUp = [&c](Main& hub) {
            hub.screenRegistry().addPopUp<menu::DeveloperScreen>(Main::ALERT_POPUP);
            hub.setReviewStart(c.open, c.dive);
        };
        start();
        ticks(1);
        EXPECT_EQ(hub->currScreenName(), c.screen);
        EXPECT_EQ(hub->popUp() != nullptr, c.popUp);
        // The game module and the HUD manager exist exactly when a dive was asked for; opening a
        // screen or a pop-up must not create them.
        EXPECT_EQ(Main::gameModule != nullptr, c.dive.has_value());
        EXPECT_EQ(Main::hudMan != nullptr, c.dive.has_value());
        // Matters for the last case, which names both a title screen and a dive: the dive wins,
        // and the screen must not even be reported as opened.
        EXPECT_FALSE(traces.contains("Review open menu.TitleScreen") && c.dive);
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(traces.contains(line)) << line;
        }
        stop();
        // The pointer is static and would outlast the hub, so stop() has to leave it null before
        // the next case starts.
        EXPECT_EQ(Main::gameModule, nullptr);
    }
}

TEST_F(HubWorld, TheReviewedAlertShowsASampleMessage) {
    beforeStartUp = [](Main& hub) { hub.setReviewStart(Main::ALERT_POPUP, std::nullopt); };
    start();
    ticks(1);
    // The message box's text, wherever the design puts the box.
    std::function<std::shared_ptr<platform::TextField>(const platform::DisplayObjectContainer&)>
        messageOf = [&messageOf](const platform::DisplayObjectContainer& from) {
            // Searches depth first and calls itself through the std::function it is stored in,
            // which is why that is captured by reference. The first container named "Message" ends
            // the search.
            for (int i = 0; i < from.numChildren(); ++i) {
                auto child =
                    std::dynamic_pointer_cast<platform::DisplayObjectContainer>(from.getChildAt(i));
                if (!child) {
                    continue;
                }
                if (child->name() == "Message") {
                    return child->getChildByNameAs<platform::TextField>("Value");
                }
                // A null result means that this branch holds no message box, so the search moves
                // on to the next sibling.
                if (auto found = messageOf(*child)) {
                    return found;
                }
            }
            return std::shared_ptr<platform::TextField>();
        };
    auto popUp = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(hub->popUp());
    // Fails both when no pop-up is open and when it is not a container; either would make the
    // search below dereference null.
    ASSERT_NE(popUp, nullptr);
    auto value = messageOf(*popUp);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), utils::CloudSaves::SYNC_UNAVAILABLE_ALERT);
}

// --- a missing data file --------------------------------------------------------------------

struct MissingData : HubWorld {
    testing_support::TempFolder install;
    // Fills the temporary install folder with the top-level .fi tables and config.json, apart from
    // the file named in left, and makes it the install folder. Subfolders are not entered, so
    // assets/ is absent from the copy. An empty name leaves nothing out. copy_file throws when the
    // target exists, so the folder must be empty of these files beforehand, and the call must come
    // before start().
    void copyInstallExcept(const std::string& left) {
        const std::filesystem::path from = SALTVANE_RUNTIME_DIR;
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != left &&
                (endsWith(name, ".fi") || name == "config.json")) {
                std::filesystem::copy_file(entry.path(), install.path() / name);
            }
        }
        platform::setInstallDir(install.path());
    }
    void TearDown() override {
        // The install folder is a global setting, so it is put back for the tests that follow. The
        // temporary folder is a member and still exists at this point.
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        HubWorld::TearDown();
    }
};

TEST_F(MissingData, AMissingTableStopsTheStartUpWithAFatalLineNamingIt) {
    for (const std::string& left : {std::string("actors.fi"), std::string("templates.fi"),
                                    std::string("resultsmessages.fi")}) {
        SCOPED_TRACE(left);
        // Clears the last pass's copy, which lacked a different file and would make copy_file
        // throw. remove_all deletes the folder too, so it is created again.
        std::filesystem::remove_all(install.path());
        std::filesystem::create_directories(install.path());
        copyInstallExcept(left);
        platform::TraceCapture traces;
        start();
        EXPECT_TRUE(Main::startupFailed);
        EXPECT_EQ(Main::exitStatus(), 1);
        EXPECT_TRUE(traces.contains("FATAL: data file missing or unreadable: " + left));
        EXPECT_TRUE(platform::device().quitRequested());
        EXPECT_FALSE(hub->screen()) << "no screen is shown over missing data";
        // Frames may still come between the failure and the exit, so the partly started hub has to
        // get through a few of them.
        ticks(3);
        stop();
    }
}

TEST_F(MissingData, TheProgramNamesTheMissingFileAndExitsCleanlyWithAFailure) {
    const std::filesystem::path from = SALTVANE_RUNTIME_DIR;
    // The program itself is run from this folder, so the whole tree is copied and not just the
    // tables as in copyInstallExcept.
    std::filesystem::copy(from, install.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(install.path() / "suits.fi");
    const auto log = install.path() / "run.log";
    // The data folder and the save folder both point into the temporary folder, so the run reads
    // the copy and leaves its saves there. "2>&1" follows the log redirection so that error output
    // lands in the same file.
    const std::string command = "SALTVANE_DATA_DIR=" + install.path().string() + " " +
                                (install.path() / "saltvane").string() +
                                " --headless --frames 5 --data-home " +
                                (install.path() / "home").string() + " >" + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    // Checked first, because WEXITSTATUS has a meaning only for a process that exited normally.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(log);
    const std::string output{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(output.find("FATAL: data file missing or unreadable: suits.fi"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("ships.fi"), std::string::npos) << "nothing is read after it";
}

// --- the program's command line ---------------------------------------------------------

TEST_F(MissingData, TheCommandLineGivesTheScreenTheDensityAndTheServiceChoice) {
    struct Case {
        std::string args;
        std::vector<std::string> lines;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"--size 2400x1080 --density 400",
         {"Display metrics: 2400x1080", "bitmapScaler 5", "menuOffsetX 390",
          "Game services init handler"},
         {}},
        {"--size 960x540 --density 500 --no-game-service",
         {"bitmapScaler 4", "Game services not offered on this device"},
         {"Game services init handler", "Local game service"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto log = install.path() / "run.log";
        // Here the installed program runs on its full data, and just the log and the saves go to
        // the temporary folder. The log is overwritten by each run, so the output holds one case;
        // the save folder is shared by both.
        const std::string command =
            std::string(SALTVANE_RUNTIME_DIR) + "/saltvane --headless --frames 3 --data-home " +
            (install.path() / "home").string() + " " + c.args + " >" + log.string() + " 2>&1";
        // A failed run ends the test here, before its log is searched for lines.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(log);
        const std::string output{std::istreambuf_iterator<char>(in), {}};
        for (const std::string& line : c.lines) {
            EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
        }
        for (const std::string& line : c.absent) {
            EXPECT_EQ(output.find(line), std::string::npos) << line;
        }
    }
}

TEST_F(MissingData, WithoutTheSoundListTheGameStartsSilentAndSaysSo) {
    // No table is left out. The sound list is missing because the copy has no assets folder.
    copyInstallExcept("");
    platform::TraceCapture traces;
    start();
    // Unlike a missing table, a missing sound list is not fatal: the audio manager is still made,
    // with no entries, so code that uses it does not meet a null pointer.
    EXPECT_FALSE(Main::startupFailed);
    EXPECT_TRUE(traces.contains("Sound list missing or unreadable: assets/sounds/sounds.json"));
    ASSERT_NE(Main::audio, nullptr);
    EXPECT_TRUE(Main::audio->audioItems().empty());
    ticks(1);
    EXPECT_TRUE(hub->screen()) << "the splash shows all the same";
}
