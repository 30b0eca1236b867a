// The hub: its statics, the start-up in its fixed order, the screen metrics that size the menus
// and the tiles on any screen, and the routing of the first screens and of the sign-in.
#include "Main.h"

#include "game/data/AchievementsData.h"
#include "game/data/CollectionsData.h"
#include "game/data/ContentTables.h"
#include "game/data/DataRecord.h"
#include "game/data/DataValue.h"
#include "game/data/IdTable.h"
#include "game/data/RanksData.h"
#include "game/data/SuitsData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/hud/HUDManager.h"
#include "menu/collections/CollectionBkManager.h"
#include "menu/collections/CollectionMarket.h"
#include "menu/collections/CollectionScreen.h"
#include "menu/main/DeveloperScreen.h"
#include "menu/main/MainMenu.h"
#include "menu/main/MenuBkManager.h"
#include "menu/main/TitleScreen.h"
#include "menu/popups/AlertPopUp.h"
#include "menu/popups/BuyReminderPopUp.h"
#include "menu/popups/CloudSavePopUp.h"
#include "menu/popups/CollectionVinylPopUp.h"
#include "menu/popups/GCSyncConfirmPopUp.h"
#include "menu/popups/MessageBottlePopUp.h"
#include "menu/popups/MissionCompletePopUp.h"
#include "menu/popups/NewVersionPopUp.h"
#include "menu/popups/NotEnoughCoinsPopUp.h"
#include "menu/popups/ResetConfirmPopUp.h"
#include "menu/popups/SellCollectionPopUp.h"
#include "menu/popups/UnlockHintPopUp.h"
#include "menu/screens/AchievementsScreen.h"
#include "menu/screens/CreditsScreen.h"
#include "menu/screens/HelpScreen.h"
#include "menu/screens/MissionsScreen.h"
#include "menu/screens/PauseScreen.h"
#include "menu/screens/ProfileScreen.h"
#include "menu/screens/ResultsScreen.h"
#include "menu/screens/ScrollArea.h"
#include "menu/screens/SettingsScreen.h"
#include "menu/shops/ChooseShopScreen.h"
#include "menu/shops/EmergencyScreen.h"
#include "menu/shops/ShipScreen.h"
#include "menu/shops/SuitScreen.h"
#include "menu/shops/SuppliesScreen.h"
#include "menu/shops/UpgradeScreen.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/device/Device.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/files/AppConfig.h"
#include "platform/files/AppFiles.h"
#include "platform/gameservice/GamePlayer.h"
#include "platform/gameservice/GameService.h"
#include "platform/gameservice/GameServiceEvent.h"
#include "platform/geom/Point.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementEvent.h"
#include "utils/AchievementManager.h"
#include "utils/CloudSaves.h"
#include "utils/DiveLink.h"
#include "utils/FilterDisplayObject.h"
#include "utils/FittedText.h"
#include "utils/GameServiceLink.h"
#include "utils/InventoryManager.h"
#include "utils/MissionDesc.h"
#include "utils/MissionEvent.h"
#include "utils/MissionManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "utils/SaveProxy.h"
#include "utils/TutorialManager.h"
#include "utils/XMLManager.h"
#include "vorn/framework/AppEvent.h"
#include "vorn/framework/Screen.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/utils/AudioEvent.h"
#include "vorn/utils/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

// Runs the whole program from one object: it measures the screen, loads the content tables, builds
// the profile services and then moves between menus and dives. entryPoint drives that sequence,
// and later steps read what earlier ones left in the static pointers, which mirror objects held by
// Owned and by the tables. Afterwards control comes in as events: screens and pop-ups send named
// ScreenEvents, route looks them up in one table, and the matching row acts. A dive takes the
// place of the menus from startGame until onDiveComplete hands over to the results screen. dispose
// takes the parts down in a fixed order.
bool Main::isBackButtonEnabled = true;

// These raw pointers own nothing. createProfileServices, publishTables, startGame and entryPoint
// set them, and dispose puts them back to null. Code that can run before the start-up, between
// dives (for hudMan and gameModule) or after the shutdown has to expect null here.
utils::InventoryManager* Main::inventory = nullptr;
utils::PreferencesManager* Main::preferences = nullptr;
utils::PlayerStats* Main::playerStats = nullptr;
utils::MissionManager* Main::missionMan = nullptr;
utils::TutorialManager* Main::tutorialMan = nullptr;
utils::AchievementManager* Main::achievementMan = nullptr;
game::ActorData* Main::actorData = nullptr;
game::TileData* Main::tileTypes = nullptr;
game::GenParamsData* Main::genParams = nullptr;
game::UpgradesData* Main::upgrades = nullptr;
game::SuppliesData* Main::supplies = nullptr;
game::CollectionsData* Main::collections = nullptr;
game::AchievementsData* Main::achievements = nullptr;
game::SuitsData* Main::suits = nullptr;
game::ShipsData* Main::ships = nullptr;
game::RanksData* Main::ranks = nullptr;
game::RadioMessagesData* Main::radioMessages = nullptr;
game::MissionsData* Main::missions = nullptr;
game::ResultsMessagesData* Main::resultsMessages = nullptr;
vorn::utils::AudioManager* Main::audio = nullptr;
std::shared_ptr<menu::MenuBkManager> Main::menuBackground;
std::shared_ptr<menu::CollectionBkManager> Main::collectionBackground;
game::HUDManager* Main::hudMan = nullptr;
game::Game* Main::gameModule = nullptr;
bool Main::isCloudGaming = false;
std::shared_ptr<platform::GamePlayer> Main::googlePlayer;
// Set when the content tables fail to load and read by exitStatus. dispose leaves it as it is, so
// the exit code can still be asked for after the hub has gone; the next hub's constructor clears
// it.
bool Main::startupFailed = false;
// The item a shop screen leaves for the buy reminder, as a JSON object. onBuyReminderOut looks for
// an item key such as "shipId" or "suitId" and for a boolean "isBuy". Leaving a shop or closing
// the not-enough-coins pop-up drops it, so a stale item can't be bought on a later visit.
std::shared_ptr<nlohmann::json> Main::sharedMenuData;

// The array size is part of the type: one entry too many fails to compile, but one too few leaves
// an empty name at the end without a warning. Change the 18 together with the list.
const std::array<std::string, 18> Main::SCREENS = {
    "menu.MainMenu",        "menu.TitleScreen",        "menu.ChooseShopScreen",
    "menu.SuitScreen",      "menu.ShipScreen",         "menu.UpgradeScreen",
    "menu.SuppliesScreen",  "menu.CollectionScreen",   "menu.ResultsScreen",
    "menu.MissionsScreen",  "menu.SettingsScreen",     "menu.ProfileScreen",
    "menu.HelpScreen",      "menu.CreditsScreen",      "menu.PauseScreen",
    "menu.EmergencyScreen", "menu.AchievementsScreen", "menu.DeveloperScreen"};

const std::array<std::string, 12> Main::POP_UPS = {
    "menu.NotEnoughCoinsPopUp",  "menu.UnlockHintPopUp",    "menu.MissionCompletePopUp",
    "menu.ResetConfirmPopUp",    "menu.AlertPopUp",         "menu.BuyReminderPopUp",
    "menu.MessageBottlePopUp",   "menu.GCSyncConfirmPopUp", "menu.SellCollectionPopUp",
    "menu.CollectionVinylPopUp", "menu.NewVersionPopUp",    "menu.CloudSavePopUp"};

// What the hub owns for the whole run, kept out of Main.h so that the header needs no table,
// service or audio header.
struct Main::Owned {
    // Services built by createProfileServices, where the inventory comes first. dispose resets
    // them one by one before it lets this struct go, so their teardown doesn't follow the order of
    // the members here.
    std::unique_ptr<utils::InventoryManager> inventory;
    std::unique_ptr<utils::PreferencesManager> preferences;
    std::unique_ptr<utils::PlayerStats> playerStats;
    std::unique_ptr<utils::MissionManager> missionMan;
    std::unique_ptr<utils::TutorialManager> tutorialMan;
    std::unique_ptr<utils::AchievementManager> achievementMan;
    std::unique_ptr<vorn::utils::AudioManager> audio;
    // The running dive, its HUD and the HUD's two layers; none between dives.
    std::shared_ptr<game::Game> game;
    // Made by startGame before the dive object and taken down after it by disposeDive, because the
    // dive uses the HUD while it lives. hudMan is the public view of this pointer and changes
    // together with it.
    std::unique_ptr<game::HUDManager> hud;
    std::shared_ptr<platform::Sprite> hudLayer;
    std::shared_ptr<platform::Sprite> pathLayer;
    // The dive, the HUD, the two cut-scenes and the toast have a scope apiece, so the listeners of
    // one can be dropped while the others go on. hubScope holds those that last as long as the
    // hub.
    platform::ListenerScope diveScope;
    platform::ListenerScope hudScope;
    // The cut-scenes and the toast while they play, and the listeners on them.
    std::shared_ptr<platform::MovieClip> boostAnim;
    // The diver shown inside the bell during a boost launch. It is a separate Player from the one
    // in the dive, so removeBoostAnim has to dispose of it by itself.
    std::shared_ptr<game::Player> boostDiver;
    platform::ListenerScope boostScope;
    // Last x, y, scaleX and scaleY the hub gave to a piece of the cut-scene, keyed by the piece's
    // address. The map is cleared before a new sequence, because a new clip's pieces could reuse
    // old addresses.
    std::map<const platform::DisplayObject*, std::array<double, 4>> boostPlacements;
    // Extra distance in screen pixels that lines the bell's diver up with the diver who jumped. It
    // stays 0 until the clip is on the stage, as only then can the bell diver's global position be
    // measured.
    double bellShiftY = 0;
    std::shared_ptr<platform::MovieClip> supplyAnim;
    platform::ListenerScope supplyScope;
    std::map<const platform::DisplayObject*, std::array<double, 4>> supplyPlacements;
    std::shared_ptr<platform::MovieClip> toast;
    platform::ListenerScope toastScope;
    // The alert that tells a second instance it saves nothing, until the player has closed it.
    std::weak_ptr<vorn::framework::Screen> notSavingAlert;
    platform::ListenerScope notSavingScope;
    bool notSavingClosed = false;
    // What the profile services ask of the running dive, answered from the hub's dive and HUD.
    struct HubDiveLink : utils::DiveLink {
        // The link reads the hub's statics at the moment of the question instead of keeping a
        // pointer to the dive. The services can therefore hold the same link across many dives and
        // still get the right answer between them.
        bool isDiveRunning() const override { return Main::gameModule != nullptr; }
        bool isDiveComplete() const override {
            return Main::gameModule != nullptr && Main::gameModule->isDiveComplete();
        }
        // The check for an already paused dive keeps a request from the services from pausing a
        // second time while a menu or a pop-up holds the dive.
        void pauseDive() override {
            if (Main::gameModule != nullptr && !Main::gameModule->isPaused()) {
                Main::gameModule->pause();
            }
        }
        void giveReward(const std::string& rewards) override {
            if (Main::gameModule != nullptr) {
                Main::gameModule->giveReward(rewards);
            }
        }
        // Without a HUD there is nowhere to show the pop-up, so the request is dropped and not
        // kept for the next dive.
        void showCollectionPopUp(const std::string& collectionIconName) override {
            if (Main::hudMan != nullptr) {
                Main::hudMan->showCollectionPopUp(collectionIconName);
            }
        }
        void showAllCollectionsCompletePopUp() override {
            if (Main::hudMan != nullptr) {
                Main::hudMan->showAllCollectionsCompletePopUp();
            }
        }
    } diveLink;
};

namespace {
// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// Percent escapes only: the runtime's text keeps "+" as itself, so "&DP=+160" is a signed number.
std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape counts only with two hex digits after the percent sign, so a "%" at the end or
        // before other letters is copied as it is. For example "%26DP%3D160" becomes "&DP=160",
        // while "50%" stays "50%".
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            // Steps over the two digits just used, and the loop's own ++i steps over the percent
            // sign. The decoded character is not looked at again, so "%2541" ends as "%41" and not
            // as "A".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

// Returns the number after the first "&DP=" of the decoded text, or nothing if it can't be read as
// one. The search needs the ampersand, so a text that begins with "DP=" doesn't match. The value
// must also be the last field: in "&DP=160&X=1" the second "&" is no digit and the result is
// nothing.
std::optional<double> Main::parseDensity(const std::string& capabilities) {
    const std::string decoded = urlDecode(capabilities);
    const auto at = decoded.find("&DP=");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string rest = decoded.substr(at + 4);
    if (rest.empty()) {
        // An empty value counts as the number 0, not as a missing one. computeScreenMetrics treats
        // both alike, since it uses a density only when it is above 0.
        return 0.0;
    }
    // One leading sign is set aside so that the loop below has to accept digits and a single dot
    // only. strtod then reads the text with its sign: "+160" gives 160 and "1.5" gives 1.5, while
    // "1.5.2", "+" and "." give nothing.
    const std::size_t digitsFrom = rest[0] == '+' || rest[0] == '-' ? 1 : 0;
    const std::string unsignedPart = rest.substr(digitsFrom);
    if (unsignedPart.empty() || unsignedPart == ".") {
        return std::nullopt;
    }
    bool dot = false;
    for (char c : unsignedPart) {
        if (c == '.' && !dot) {
            dot = true;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return std::strtod(rest.c_str(), nullptr);
}

// Turns the screen size into two separate scales: menuScaler, a fraction that fits the menu design
// into the screen, and bitmapScaler, a whole number that sizes the tiles. It has to run before
// loadTables, which takes bitmapScaler, and before anything reads the menu offsets.
void Main::computeScreenMetrics(int width, int height, std::optional<double> density) {
    screenWidth = width;
    screenHeight = height;
    isHighQuality = width >= 700;
    // The smaller ratio wins, so the whole menu design fits and the other direction keeps a
    // margin. With the 960 x 640 menu units, a 1920 x 1080 screen gives min(2, 1.6875) = 1.6875.
    menuScaler = std::min(double(width) / NATIVE_H_RES, double(height) / NATIVE_V_RES);
    // Half of what the scaled design leaves free, cut to whole pixels. At 1920 x 1080 the design
    // is 1620 wide, so the offset is 960 - 810 = 150; in height it fills the screen and the offset
    // is 0.
    menuOffsetX = static_cast<int>(width / 2.0 - NATIVE_H_RES * menuScaler / 2);
    menuOffsetY = static_cast<int>(height / 2.0 - NATIVE_V_RES * menuScaler / 2);
    // How much taller the screen is than the scaled design. At 1920 x 1080 it is 1080 / 1080 = 1;
    // at 1024 x 768 the scale is about 1.067, the design is about 683 high and the result is
    // 1.125. The test avoids a division by zero on a screen without a size.
    vPosScaler = menuScaler > 0 ? height / (NATIVE_V_RES * menuScaler) : 1;

    // A screen narrower than half a tile-row would start at 0; a scale of at least 1 keeps the
    // counts below finite.
    int scale = std::max(
        1, static_cast<int>(roundHalfUp(width / double(TARGET_TILES_ACROSS) / TILE_ASSET_SIZE)));
    // Counts how many tiles fit across at the current scale. It reads scale by reference, so the
    // loops below see a fresh count after each change: a larger scale means fewer tiles.
    auto across = [&] { return width / double(TILE_ASSET_SIZE * scale); };
    if (across() < MIN_TILES_ACROSS) {
        while (across() < MIN_TILES_ACROSS) {
            // Scale 1 is the floor, because a further step would make the tile size 0 and the
            // count infinite. On a very small screen the minimum count may therefore stay unmet.
            if (scale - 1 <= 0) {
                break;
            }
            --scale;
            if (across() > MAX_TILES_ACROSS) {
                // One step down jumped from too few tiles past the maximum. The step is taken
                // back, so here the larger tiles win and the count stays below the minimum.
                ++scale;
                break;
            }
        }
    } else if (across() > MAX_TILES_ACROSS) {
        while (across() > MAX_TILES_ACROSS) {
            ++scale;
            // Tiles grow until the count is within the maximum, unless the last step drops it
            // below the minimum. The count is rounded here, so a step that lands less than half a
            // tile short of the minimum is still accepted.
            if (roundHalfUp(across()) < MIN_TILES_ACROSS) {
                --scale;
                break;
            }
        }
    }
    // On a screen more than twice as wide as it is high, a scale chosen from the width could leave
    // too few rows. Tiles then shrink until enough rows fit or the scale reaches 1, and the count
    // across may pass its maximum.
    if (height > 0 && double(width) / height > 2) {
        while (scale > 1 && height / double(TILE_ASSET_SIZE * scale) < MIN_TILES_DOWN) {
            --scale;
        }
    }
    // On a dense screen a tile may come out too small, so a tile edge below 0.2 of the density
    // gets one step more. At a density of 400 the limit is 80 pixels. This runs last and the tile
    // counts are not checked again after it.
    if (density && *density > 0 && TILE_ASSET_SIZE * scale / *density < 0.2) {
        ++scale;
    }
    bitmapScaler = scale;
    // Film-clip art is drawn at its own native scale, so its factor is relative to that and can be
    // a fraction, while the tiles keep a whole-number scale.
    mcScaler = scale / double(MC_NATIVE_SCALE);
    tileWidth = tileHeight = TILE_ASSET_SIZE * scale;

    platform::trace("isHighQuality", isHighQuality ? "true" : "false");
    platform::trace("menuScaler", menuScaler);
    platform::trace("menuOffsetX", menuOffsetX);
    platform::trace("menuOffsetY", menuOffsetY);
    platform::trace("vPosScaler", vPosScaler);
    platform::trace("bitmapScaler", bitmapScaler);
    platform::trace("mcScaler", mcScaler);
    platform::trace("tileWidth", tileWidth);
    platform::trace("tileHeight", tileHeight);
}

// Puts a comma before each group of three digits counted from the right, and the sign in front at
// the end.
std::string Main::formatCoinCount(std::int32_t coinCount) {
    const bool negative = coinCount < 0;
    // The value is widened to 64 bits before its sign is turned, because the lowest 32-bit number
    // has no positive partner of the same size.
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(coinCount)
                                                 : static_cast<std::int64_t>(coinCount));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // The number of digits still to come decides where a comma goes. 1234567 has 7 digits, so
        // commas come before index 1 (6 left) and index 4 (3 left): "1,234,567". The test on i
        // keeps "123456" from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// --- shared menu data, play services -----------------------------------------------------

void Main::setSharedMenuData(std::shared_ptr<nlohmann::json> record) {
    sharedMenuData = std::move(record);
}

std::shared_ptr<nlohmann::json> Main::getSharedMenuData() {
    return sharedMenuData;
}

// Besides answering, this may put up the platform's own dialog when the player can resolve the
// problem. The answer is still no in that case, so setUpGameService goes on without the service
// for this run.
bool Main::googleApiAvailable() {
    platform::Device& device = platform::device();
    const int result = device.playServicesAvailability();
    if (result == platform::Device::PLAY_SERVICES_SUCCESS) {
        platform::trace("Google Play Services are available");
        return true;
    }
    if (device.isUserResolvablePlayServicesError(result)) {
        device.showPlayServicesErrorDialog(result);
    } else {
        platform::trace("Google Play Services aren't available on this device");
    }
    return false;
}

int Main::exitStatus() {
    return startupFailed ? 1 : 0;
}

// --- construction --------------------------------------------------------------------------

Main::Main(std::unique_ptr<vorn::framework::SaveSettings> store, platform::GameService* service)
    : Application(std::move(store)), gameService(service), owned(std::make_unique<Owned>()) {
    // The flag is static and may still carry the result of an earlier hub in the same process.
    startupFailed = false;
    // Music and effects mix with whatever else the device plays.
    platform::device().setAudioPlaybackMode(platform::Device::AUDIO_AMBIENT);
    // The desktop device layer needs no start of its own; the backend has fed it by now.
    registerClasses();
}

// dispose returns at once when it has already run, so an explicit dispose followed by the
// destructor is fine.
Main::~Main() {
    dispose();
}

// Ties class names to the types the registry builds. Routes and reviews ask for screens by these
// strings, so a name used there but not registered here shows nothing; pauseScreenBuilt and
// showMissionPopUp check for that first, as they would otherwise pause a dive for a missing
// screen.
void Main::registerClasses() {
    auto& registry = screenRegistry();
    registry.addScreen<menu::DeveloperScreen>(DEVELOPER_SCREEN);
    registry.addScreen<menu::TitleScreen>(TITLE_SCREEN);
    registry.addScreen<menu::MainMenu>(MAIN_MENU);
    registry.addScreen<menu::ResultsScreen>(RESULTS_SCREEN);
    registry.addScreen<menu::MissionsScreen>("menu.MissionsScreen");
    registry.addScreen<menu::PauseScreen>("menu.PauseScreen");
    registry.addPopUp<menu::MissionCompletePopUp>("menu.MissionCompletePopUp");
    registry.addPopUp<menu::SellCollectionPopUp>("menu.SellCollectionPopUp");
    registry.addPopUp<menu::MessageBottlePopUp>("menu.MessageBottlePopUp");
    registry.addPopUp<menu::CollectionVinylPopUp>("menu.CollectionVinylPopUp");
    registry.addScreen<menu::SettingsScreen>(SETTINGS_SCREEN);
    registry.addScreen<menu::CreditsScreen>("menu.CreditsScreen");
    registry.addPopUp<menu::AlertPopUp>(ALERT_POPUP);
    registry.addPopUp<menu::ResetConfirmPopUp>("menu.ResetConfirmPopUp");
    registry.addPopUp<menu::NewVersionPopUp>(NEW_VERSION_POPUP);
    registry.addPopUp<menu::CloudSavePopUp>("menu.CloudSavePopUp");
    registry.addPopUp<menu::GCSyncConfirmPopUp>("menu.GCSyncConfirmPopUp");
    registry.addScreen<menu::AchievementsScreen>("menu.AchievementsScreen");
    registry.addScreen<menu::ProfileScreen>("menu.ProfileScreen");
    registry.addScreen<menu::HelpScreen>("menu.HelpScreen");
    menu::ScrollArea::registerArt();
    registry.addScreen<menu::ChooseShopScreen>("menu.ChooseShopScreen");
    registry.addScreen<menu::EmergencyScreen>("menu.EmergencyScreen");
    registry.addPopUp<menu::NotEnoughCoinsPopUp>("menu.NotEnoughCoinsPopUp");
    registry.addPopUp<menu::BuyReminderPopUp>("menu.BuyReminderPopUp");
    registry.addPopUp<menu::UnlockHintPopUp>("menu.UnlockHintPopUp");
    registry.addScreen<menu::CollectionScreen>("menu.CollectionScreen");
    registry.addScreen<menu::SuitScreen>("menu.SuitScreen");
    registry.addScreen<menu::ShipScreen>("menu.ShipScreen");
    registry.addScreen<menu::UpgradeScreen>("menu.UpgradeScreen");
    registry.addScreen<menu::SuppliesScreen>("menu.SuppliesScreen");
}

namespace {
// Names the hub's routes use.
const std::string MAIN_MENU_START_GAME = "Main menu start game";
const std::string MISSION_COMPLETE_POPUP_OUT = "Mission complete popup";
const std::string PAUSE_SCREEN = "menu.PauseScreen";
const std::string MISSION_COMPLETE_POPUP = "menu.MissionCompletePopUp";

const std::string COLLECTION_SCREEN = "menu.CollectionScreen";
const std::string SOUND_FORWARD = "menu forward";

// The marker of the current screen that the collection backdrop follows: the main menu's
// slider edge or the results screen's tracker; none on another screen.
std::shared_ptr<platform::DisplayObject> collectionTracker(const Main& hub) {
    // Both casts test the screen that is up now, so callers have to ask before they start a move
    // if they want the marker of the screen that leaves.
    if (auto* mainMenu = dynamic_cast<menu::MainMenu*>(hub.screen().get())) {
        auto slider = mainMenu->slider();
        return slider ? slider->getChildByName("SliderEdgePos") : nullptr;
    }
    if (auto* results = dynamic_cast<menu::ResultsScreen*>(hub.screen().get())) {
        return results->collectTracker();
    }
    return nullptr;
}
const std::string SOUND_BACK = "menu back";
const std::string SOUND_POP_UP_ON = "menu pop up on";
} // namespace

// What the hub does with each relayed event: one row per name a screen or pop-up sends. Every
// "Screen out" has re-armed the back key before its row runs. The sound comes before the move.
const std::vector<Main::Route>& Main::routes() {
    using menu::DeveloperScreen;
    using menu::TitleScreen;
    using vorn::framework::ScreenEvent;
    // Rows hold a pointer to the event type's string, and route compares the strings behind the
    // pointers. The same name can thus have one row for a click and another for a screen going
    // out.
    const std::string* clicked = &ScreenEvent::BUTTON_CLICKED;
    const std::string* out = &ScreenEvent::SCREEN_OUT;
    const auto openPrivacy = [](Main&, ScreenEvent&) {
        platform::device().openNamedLink("privacy");
    };
    const auto clearPopUp = [](Main& hub, ScreenEvent&) { hub.clearPopUps(); };
    const auto backRow = [](Main& hub, ScreenEvent&) {
        hub.play(SOUND_BACK);
        hub.back();
    };
    // The shops drop the remembered item when the player walks away. The collection screen and the
    // plain menus use backRow instead, which leaves the shared record alone.
    const auto shopBack = [](Main& hub, ScreenEvent&) {
        hub.play(SOUND_BACK);
        setSharedMenuData(nullptr);
        hub.back();
    };
    // The shared record is left in place here, since it describes the item the player couldn't pay
    // for. It is dropped when the pop-up goes out.
    const auto notEnoughCoins = [](Main& hub, ScreenEvent&) {
        hub.play(SOUND_POP_UP_ON);
        hub.showPopUp("menu.NotEnoughCoinsPopUp");
    };
    const auto buyReminder = [](Main& hub, ScreenEvent&) {
        hub.play(SOUND_POP_UP_ON);
        hub.showPopUp("menu.BuyReminderPopUp");
    };
    const auto soundFx = [](Main& hub, ScreenEvent&) { hub.flipSoundMute(); };
    const auto emergency = [](Main& hub, ScreenEvent& e) {
        // Translates the event's name into the short type that launchEmergencySupply, the
        // inventory calls and the torpedo cut-scenes work with. A name that is neither air nor
        // defence counts as attack.
        hub.launchEmergencySupply(e.name == "Emergency launch air"       ? "Air"
                                  : e.name == "Emergency launch defence" ? "Def"
                                                                         : "Att");
    };
    const auto cloudSlots = [](Main& hub, ScreenEvent& e) { hub.onCloudSavesClicked(e); };
    // The warehouse comes in just above the menu backdrop, following the leaving screen's
    // marker in from the right edge.
    const auto openCollections = [](Main& hub, ScreenEvent&) {
        // A second visit may begin while the backdrop of the last one is still leaving. The old
        // one is taken off the hub first, or it would stay on the stage with nothing pointing to
        // it.
        if (collectionBackground) {
            hub.removeChild(collectionBackground.get());
            collectionBackground->dispose();
        }
        collectionBackground = menu::CollectionBkManager::create();
        // Child order is drawing order, so index + 1 puts the warehouse directly over the menu
        // backdrop and under the screens. With no menu backdrop on the hub it goes to the very
        // back.
        const int above = menuBackground && menuBackground->parent() == &hub
                              ? hub.getChildIndex(menuBackground.get()) + 1
                              : 0;
        hub.addChildAt(collectionBackground, above);
        // The marker belongs to the screen that is leaving, so tracking has to be set up before
        // transitionToScreen replaces that screen.
        collectionBackground->trackAsset(collectionTracker(hub));
        hub.play(SOUND_FORWARD);
        hub.transitionToScreen(COLLECTION_SCREEN, true, 0);
    };
    // Forward moves: the sound, then the screen, nesting, after the row's delay.
#define SALTVANE_FORWARD(NAME, SCREEN, DELAY)                                                      \
    {                                                                                              \
        clicked, NAME, [](Main& hub, ScreenEvent&) {                                               \
            hub.play(SOUND_FORWARD);                                                               \
            hub.transitionToScreen(SCREEN, true, DELAY);                                           \
        }                                                                                          \
    }
    // Built on the first call and kept. That first call comes with an event, well after the name
    // constants of other source files have been set up, which a table at file level could not
    // count on.
    static const std::vector<Route> table = {
        SALTVANE_FORWARD(TitleScreen::START_GAME, MAIN_MENU, TITLE_TRANSITION_DELAY),
        SALTVANE_FORWARD("Main menu shop", "menu.ChooseShopScreen", 0),
        {clicked, "Main menu collection", openCollections},
        SALTVANE_FORWARD("Main menu missions", "menu.MissionsScreen", 0),
        SALTVANE_FORWARD("Main menu settings", SETTINGS_SCREEN, 0),
        SALTVANE_FORWARD("Main menu profile", "menu.ProfileScreen", 0),
        SALTVANE_FORWARD("Main menu help", "menu.HelpScreen", 0),
        SALTVANE_FORWARD("Pause screen help", "menu.HelpScreen", 0),
        SALTVANE_FORWARD("Main menu credits", "menu.CreditsScreen", 0),
        {clicked, MAIN_MENU_START_GAME,
         [](Main& hub, ScreenEvent&) { hub.startGame(game::Game::NO_BOOST); }},
        {clicked, "Main menu achievements",
         [](Main& hub, ScreenEvent&) {
             // Signed-in cloud play shows the service's own achievement list over the game, with
             // no move and no sound. The built-in screen serves everybody else.
             if (isCloudGaming && hub.gameService != nullptr) {
                 hub.gameService->showAchievements();
                 return;
             }
             hub.play(SOUND_FORWARD);
             hub.transitionToScreen("menu.AchievementsScreen", true, 0);
         }},
        SALTVANE_FORWARD("Choose shop suits", "menu.SuitScreen", TRANSITION_DELAY),
        SALTVANE_FORWARD("Choose shop ships", "menu.ShipScreen", TRANSITION_DELAY),
        SALTVANE_FORWARD("Choose shop upgrades", "menu.UpgradeScreen", TRANSITION_DELAY),
        SALTVANE_FORWARD("Results upgrades", "menu.UpgradeScreen", TRANSITION_DELAY),
        SALTVANE_FORWARD("Choose shop supplies", "menu.SuppliesScreen", TRANSITION_DELAY),
        {clicked, "Suit screen buy now", notEnoughCoins},
        {clicked, "Ship screen buy now", notEnoughCoins},
        {clicked, "Upgrade screen buy now", notEnoughCoins},
        {clicked, "Supply screen buy now", notEnoughCoins},
        {clicked, "Emergency screen buy now", notEnoughCoins},
        {clicked, "Show unlock hint",
         [](Main& hub, ScreenEvent& e) {
             hub.play(SOUND_POP_UP_ON);
             hub.showPopUp("menu.UnlockHintPopUp");
             // The pop-up must be up before it is filled, because fillUnlockHint finds it through
             // popUp(). The bottle and vinyl rows below work in the same order.
             hub.fillUnlockHint(e.param);
         }},
        {clicked, "Show bottle message",
         [](Main& hub, ScreenEvent& e) {
             hub.play(SOUND_POP_UP_ON);
             hub.showPopUp("menu.MessageBottlePopUp");
             if (auto* bottle = dynamic_cast<menu::MessageBottlePopUp*>(hub.popUp().get())) {
                 bottle->showMessage(e.param);
             }
         }},
        {clicked, "Show vinyl",
         [](Main& hub, ScreenEvent& e) {
             hub.play(SOUND_POP_UP_ON);
             hub.showPopUp("menu.CollectionVinylPopUp");
             if (auto* record = dynamic_cast<menu::CollectionVinylPopUp*>(hub.popUp().get())) {
                 record->showRecord(e.param);
             }
         }},
        {clicked, TitleScreen::NEW_VERSION,
         [](Main& hub, ScreenEvent&) {
             hub.play(SOUND_POP_UP_ON);
             hub.showPopUp(NEW_VERSION_POPUP);
         }},
        {clicked, "Suit screen back", shopBack},
        {clicked, "Ship screen back", shopBack},
        {clicked, "Upgrade screen back", shopBack},
        {clicked, "Supplies screen back", shopBack},
        {clicked, "Collection screen back", backRow},
        {clicked, "Choose shop back", backRow},
        {clicked, "Profile screen back", backRow},
        {clicked, "Missions screen back", backRow},
        {clicked, "Help screen back", backRow},
        {clicked, "Settings screen back", backRow},
        {clicked, "Credits screen back", backRow},
        {clicked, "Emergency screen back", backRow},
        SALTVANE_FORWARD("Results shop", "menu.ChooseShopScreen", 0),
        {clicked, "Results collection", openCollections},
        SALTVANE_FORWARD("Results continue", MAIN_MENU, 0),
        {clicked, "Suits buy reminder", buyReminder},
        {clicked, "Ships buy reminder", buyReminder},
        {clicked, "Upgrades buy reminder", buyReminder},
        {clicked, "Supplies buy reminder", buyReminder},
        {clicked, "Main menu sound fx", soundFx},
        {clicked, "Credit screen sound fx", soundFx},
        {clicked, "Pause screen sound fx", soundFx},
        {clicked, "Main menu social",
         [](Main& hub, ScreenEvent&) {
             hub.play(SOUND_POP_UP_ON);
             platform::device().openNamedLink("social");
         }},
        {clicked, "Pause screen end dive", [](Main& hub, ScreenEvent&) { hub.endDiveFromPause(); }},
        SALTVANE_FORWARD("Pause screen supplies", "menu.EmergencyScreen", TRANSITION_DELAY),
        {clicked, "Emergency launch air", emergency},
        {clicked, "Emergency launch defence", emergency},
        {clicked, "Emergency launch attack", emergency},
        {clicked, "Settings reset",
         [](Main& hub, ScreenEvent&) {
             hub.play(SOUND_POP_UP_ON);
             hub.showPopUp("menu.ResetConfirmPopUp");
         }},
        {clicked, "Settings SyncGC",
         [](Main& hub, ScreenEvent&) {
             hub.play(SOUND_POP_UP_ON);
             hub.showPopUp("menu.GCSyncConfirmPopUp");
         }},
        {clicked, "Settings cloud save", cloudSlots},
        {clicked, "Settings cloud restore", cloudSlots},
        {clicked, "Collection sell",
         [](Main& hub, ScreenEvent&) {
             hub.play(SOUND_POP_UP_ON);
             // Takes the collection screen before the card goes up, then passes on the id of the
             // collection it shows. Both casts can fail, for instance when the pop-up could not be
             // made, and then no id is set.
             auto* collections = dynamic_cast<menu::CollectionScreen*>(hub.screen().get());
             hub.showPopUp("menu.SellCollectionPopUp");
             auto* card = dynamic_cast<menu::SellCollectionPopUp*>(hub.popUp().get());
             if (collections != nullptr && card != nullptr) {
                 card->setCollectionId(collections->collectionId());
             }
         }},
        {clicked, DeveloperScreen::SIGN_IN_REQUEST,
         [](Main& hub, ScreenEvent&) {
             // Once per run, and only once the service has said it is ready.
             if (!hub.googleGameServiceLoginTriggered && hub.googleGameServiceIsInit) {
                 hub.googleGameServiceLoginTriggered = true;
                 hub.googleSignIn();
             }
         }},
        {clicked, TitleScreen::PRIVACY, openPrivacy},
        {clicked, menu::SettingsScreen::SETTINGS_PRIVACY, openPrivacy},
        {out, DeveloperScreen::SPLASH_OUT,
         [](Main& hub, ScreenEvent&) { hub.gotoScreen(TITLE_SCREEN, true); }},
        {out, menu::AlertPopUp::OUT_NAME,
         [](Main& hub, ScreenEvent&) {
             // Closed by the player: the news that this instance saves nothing has been read.
             if (hub.owned && hub.popUp() && hub.popUp() == hub.owned->notSavingAlert.lock()) {
                 // This has to be noted before clearPopUps, which takes the pop-up away. The test
                 // for a non-null pop-up matters as well: an expired weak pointer locks to null
                 // and would equal an empty popUp().
                 hub.owned->notSavingClosed = true;
             }
             hub.clearPopUps();
         }},
        {out, menu::MessageBottlePopUp::OUT_NAME, clearPopUp},
        {out, menu::CollectionVinylPopUp::OUT_NAME, clearPopUp},
        {out, menu::NewVersionPopUp::OUT_NAME, clearPopUp},
        {out, "Not enough coins popup",
         [](Main& hub, ScreenEvent&) {
             setSharedMenuData(nullptr);
             hub.clearPopUps();
         }},
        {out, "Sell collection popup",
         [](Main& hub, ScreenEvent& e) {
             hub.clearPopUps();
             // The pop-up goes first, then the sale runs only on the confirming answer and only if
             // the collection screen is still the current one.
             if (e.param != "Sell collection confirmed" ||
                 !hub.currentScreenIs(COLLECTION_SCREEN)) {
                 return;
             }
             if (auto* collections = dynamic_cast<menu::CollectionScreen*>(hub.screen().get())) {
                 collections->sellCollection();
             }
         }},
        {out, "Cloud save popup", [](Main& hub, ScreenEvent& e) { hub.onCloudSavePopUpOut(e); }},
        {out, "Buy reminder popup", [](Main& hub, ScreenEvent&) { hub.onBuyReminderOut(); }},
        {out, "Reset confirm popup",
         [](Main& hub, ScreenEvent& e) {
             if (e.param == "Ok" && hub.proxy) {
                 // The profile is reset while the pop-up is still up, then the pop-up is cleared
                 // and the settings screen told, so its confirmation isn't hidden behind the card.
                 hub.proxy->resetProfile();
                 hub.clearPopUps();
                 if (auto* settings = dynamic_cast<menu::SettingsScreen*>(hub.screen().get());
                     settings != nullptr && hub.currentScreenIs(SETTINGS_SCREEN)) {
                     settings->confirmReset();
                 }
                 return;
             }
             hub.clearPopUps();
         }},
        {out, "GCSync confirm popup",
         [](Main& hub, ScreenEvent& e) {
             hub.clearPopUps();
             if (e.param == utils::CloudSaves::SYNC_OK) {
                 hub.onSyncConfirmed();
             } else {
                 hub.onSyncCancelled();
             }
         }},
        {out, "Unlock hint popup",
         [](Main& hub, ScreenEvent& e) {
             hub.clearPopUps();
             if (e.param != "none" && hub.currentScreenIs("menu.SuitScreen")) {
                 // The pop-up's exit param is the destination and the suit, joined by ":".
                 const auto colon = e.param.find(':');
                 auto* shop = dynamic_cast<menu::SuitScreen*>(hub.screen().get());
                 if (shop != nullptr && colon != std::string::npos) {
                     // Splits at the first colon, so a second colon would stay in the suit's name.
                     // The param has the form fillUnlockHint gave the pop-up: "page:Icon" arrives
                     // here as destination "page" and suit "Icon".
                     shop->processUnlock(e.param.substr(0, colon), e.param.substr(colon + 1));
                 } else {
                     platform::trace("Unlock hint exit without a destination and suit:", e.param);
                 }
             }
         }},
        {out, MISSION_COMPLETE_POPUP_OUT, [](Main& hub, ScreenEvent&) { hub.onMissionPopUpOut(); }},
        {out, menu::CollectionScreen::SCREEN_NAME,
         [](Main& hub, ScreenEvent&) {
             // The screen has gone: its warehouse goes with it.
             if (collectionBackground) {
                 // Tracking ends before the backdrop is disposed, because the marker it follows
                 // belongs to another object that may go at its own time. The static is reset
                 // last, so openCollections starts afresh.
                 collectionBackground->stopTracking();
                 hub.removeChild(collectionBackground.get());
                 collectionBackground->dispose();
                 collectionBackground.reset();
             }
         }},
        {out, "Pause screen exit",
         [](Main& hub, ScreenEvent&) {
             // Both "continue" and the back key end here through the pause screen's leaving
             // animation, so resuming lives in one place. The dive may have ended meanwhile, hence
             // the null test.
             if (gameModule != nullptr) {
                 gameModule->resume();
             }
             // A torpedo bought and kept for later was paid for while the dive was paused.
             if (hudMan != nullptr) {
                 hudMan->refreshCoins();
             }
             hub.unloadMenu();
         }},
    };
#undef SALTVANE_FORWARD
    return table;
}

// Needs the screen object and its name to be there. A current name alone is not enough, because it
// can belong to a screen that hasn't been built yet.
bool Main::currentScreenIs(const std::string& className) const {
    // Only a screen that is really there, not one whose move is still waiting.
    return screen() && currScreenName() && *currScreenName() == className;
}

void Main::flipSoundMute() {
    if (preferences == nullptr) {
        return;
    }
    // The preference changes first and applySoundPreference then reads it back. Without an audio
    // manager the choice is still stored and takes effect when one exists.
    preferences->setSoundMute(!preferences->soundMute());
    if (audio != nullptr) {
        applySoundPreference();
    }
}

// Finishes a purchase the player confirmed in the buy reminder. The record's key tells which shop
// the item belongs to, and that shop's screen does the buying. For example {"suitId": "X",
// "isBuy": true} on the suit screen calls triggerPurchase("X"); without a true "isBuy" the record
// is just dropped.
void Main::onBuyReminderOut() {
    clearPopUps();
    // This local copy shares ownership, so the record stays readable even if the purchase below
    // puts another one in its place.
    const auto record = getSharedMenuData();
    if (!record) {
        return;
    }
    const char* shops[][2] = {{"shipId", "menu.ShipScreen"},
                              {"suitId", "menu.SuitScreen"},
                              {"upgradeType", "menu.UpgradeScreen"},
                              {"supplyType", "menu.SuppliesScreen"}};
    const char* shop = nullptr;
    const char* field = nullptr;
    // The first key found decides, in the order of the table: a record with both "shipId" and
    // "suitId" is treated as a ship. A record that isn't an object matches nothing, which also
    // means the find calls further down work on an object.
    for (const auto& [key, screenName] : shops) {
        if (record->is_object() && record->contains(key)) {
            shop = screenName;
            field = key;
            break;
        }
    }
    if (shop == nullptr) {
        setSharedMenuData(nullptr);
        return;
    }
    // Without its shop to buy in, the remembered item waits for the shop's next visit.
    if (!currentScreenIs(shop)) {
        platform::trace("Buy reminder kept: its shop is not the current screen");
        return;
    }
    const auto isBuy = record->find("isBuy");
    if (isBuy != record->end() && isBuy->is_boolean() && isBuy->get<bool>()) {
        const auto id = record->find(field);
        const bool hasId = id != record->end() && id->is_string();
        // Suits, ships and the like may share the grid type, while the upgrade screen has a
        // triggerPurchase of its own. Both casts are therefore tried on the one current screen.
        auto* grid = dynamic_cast<menu::ShopGridScreen*>(screen().get());
        auto* upgrades = dynamic_cast<menu::UpgradeScreen*>(screen().get());
        if (grid != nullptr && hasId) {
            grid->triggerPurchase(id->get<std::string>());
        } else if (upgrades != nullptr && hasId) {
            upgrades->triggerPurchase(id->get<std::string>());
        } else {
            platform::trace("Buy reminder names no item to buy:", shop);
        }
    }
    setSharedMenuData(nullptr);
}

// Cuts the param at its colons, checks the shape and fills the pop-up that is already up.
// "Hint:facebook:page:Icon" shows "Hint" and stores "page:Icon" for the exit, where the suit row
// splits it again. A hint text must not contain a colon itself, as it would be cut there.
void Main::fillUnlockHint(const std::string& param) {
    std::vector<std::string> pieces;
    // Adds a piece before it tests for the end, so even an empty param gives one empty piece and
    // pieces[0] is there for setMessage.
    for (std::size_t from = 0;;) {
        const std::size_t at = param.find(':', from);
        pieces.push_back(
            param.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) {
            break;
        }
        from = at + 1;
    }
    // A plain hint is one piece; a suit's is hint, mode and icon name, where a social mode takes
    // two pieces of its own. Anything else would open a page or unlock a suit from the wrong
    // pieces, so it is shown as the plain hint.
    const bool socialMode = pieces.size() > 1 && pieces[1] == "facebook";
    // All four conditions must hold before the pop-up may unlock anything: four pieces, a page
    // that isn't empty, a loaded suits table and an icon name that table knows.
    const bool social = socialMode && pieces.size() == 4 && !pieces[2].empty() &&
                        suits != nullptr && suits->getParamsByIconName(pieces[3]) != nullptr;
    if ((socialMode && !social) || (pieces.size() != 1 && pieces.size() != 3 && !social)) {
        platform::trace("Unlock hint shown plain, its param splits wrongly:", param);
    }
    auto* hint = dynamic_cast<menu::UnlockHintPopUp*>(popUp().get());
    if (hint == nullptr) {
        platform::trace("Unlock hint not filled: the pop-up is not shown");
        return;
    }
    // The first piece is shown in each case, also for a param that failed the checks. Only the
    // unlock parameters depend on the shape, so a wrong param costs the link and not the text.
    hint->setMessage(pieces[0]);
    if (social) {
        hint->setUnlockParams(pieces[2] + ":" + pieces[3]);
    }
}

// The watcher hears ids that go through play, even with no audio manager. The player statistics
// call the audio manager directly, so their sounds don't reach it.
void Main::setSoundWatch(std::function<void(const std::string&)> watch) {
    soundWatch = std::move(watch);
}

// Ends the run in a fixed order: cut-scenes and dive, then the screens, then the statics, and last
// the objects behind them. A new member that listens, draws or holds another object's reference
// needs its place in this order.
void Main::dispose() {
    if (isDisposed()) {
        return;
    }
    // Taking children down can release the last outside reference to the hub. This one keeps it
    // alive until the method returns.
    auto keep = sharedSelf();
    // The stage, game-service, mission and achievement listeners capture this hub, so they go
    // before anything they would touch.
    hubScope.reset();
    if (owned) {
        removeBoostAnim();
        owned->supplyScope.reset();
        owned->supplyAnim.reset();
        owned->toastScope.reset();
        owned->toast.reset();
        disposeDive();
    }
    // The screens come down while the static services and tables are still set, so a screen that
    // reads them as it closes finds them there.
    Application::dispose();
    if (menuBackground) {
        menuBackground->dispose();
        menuBackground.reset();
    }
    collectionBackground.reset();
    if (owned && owned->audio) {
        owned->audio->dispose();
    }
    inventory = nullptr;
    preferences = nullptr;
    playerStats = nullptr;
    missionMan = nullptr;
    tutorialMan = nullptr;
    achievementMan = nullptr;
    // Clears the table pointers through the same list that set them. The tables themselves go at
    // the very end of this method.
    publishTables(nullptr);
    audio = nullptr;
    hudMan = nullptr;
    gameModule = nullptr;
    isCloudGaming = false;
    googlePlayer.reset();
    sharedMenuData.reset();
    isBackButtonEnabled = true;
    // Services first: they may still hold the tables.
    if (owned) {
        owned->achievementMan.reset();
        owned->tutorialMan.reset();
        owned->missionMan.reset();
        owned->playerStats.reset();
        owned->inventory.reset();
        owned->preferences.reset();
        owned->audio.reset();
    }
    // The cloud saves and the services above were built on a reference to the proxy, so the proxy
    // goes after them. Owned follows because it also holds the dive link the services were given.
    cloud.reset();
    proxy.reset();
    owned.reset();
    tables.reset();
}

// --- the start-up ---------------------------------------------------------------------------

void Main::entryPoint() {
    setUpDisplay();
    setUpGameService();

    // Without the device layer, or with a size of 0, the runtime's full-screen size stands in,
    // the longer side across.
    if (screenWidth <= 0 || screenHeight <= 0) {
        const int w = platform::device().fullScreenWidth();
        const int h = platform::device().fullScreenHeight();
        // The two sides may be reported for an upright device, but the game runs lying down. A
        // report of 1080 x 1920 gives width 1920 and height 1080.
        screenWidth = std::max(w, h);
        screenHeight = std::min(w, h);
        platform::trace("screenWidth", screenWidth);
        platform::trace("screenHeight", screenHeight);
    }

    computeScreenMetrics(screenWidth, screenHeight,
                         parseDensity(platform::device().capabilitiesText()));

    if (!loadTables()) {
        // A data file of the installation is missing or damaged: nothing can run without it.
        startupFailed = true;
        // quit is a request and the return does the rest: the services, the sound and the
        // listeners don't exist on this path, so nothing below may run.
        platform::device().quit();
        return;
    }

    createProfileServices();

    owned->audio = std::make_unique<vorn::utils::AudioManager>();
    audio = owned->audio.get();
    registerSounds();
    // The preferences exist since createProfileServices and the sounds since the line before, so a
    // stored mute holds before the first screen can play anything.
    applySoundPreference();
    if (preferences->isAutoOrient() && !platform::device().autoOrients()) {
        platform::device().setAutoOrients(true);
    }

    using vorn::framework::ScreenEvent;
    // The hub's own screen listeners never expire.
    const auto owner = platform::ListenerOwner::strong();
    addEventListener(
        ScreenEvent::BUTTON_CLICKED,
        [this](platform::Event& e) {
            // The listener gets a plain event, and the cast filters out one that has the right
            // type string but no screen name or param.
            if (auto* se = dynamic_cast<ScreenEvent*>(&e)) {
                onButtonClicked(*se);
            }
        },
        owner);
    addEventListener(
        ScreenEvent::SCREEN_OUT,
        [this](platform::Event& e) {
            if (auto* se = dynamic_cast<ScreenEvent*>(&e)) {
                onScreenOut(*se);
            }
        },
        owner);
    // No screen sends "Button over" or "Screen reveal"; "Screen init" and "Screen in" matter
    // only to the collection backdrop.
    for (const std::string* type : {&ScreenEvent::BUTTON_OVER, &ScreenEvent::SCREEN_REVEAL}) {
        addEventListener(
            *type, [](platform::Event&) {}, owner);
    }
    addEventListener(
        ScreenEvent::SCREEN_INIT,
        [this](platform::Event& e) {
            auto* se = dynamic_cast<ScreenEvent*>(&e);
            // Back on the main menu or the results: the warehouse leaves with the new screen's
            // marker, over the menu backdrop again.
            if (se == nullptr || !collectionBackground ||
                (se->name != MAIN_MENU && se->name != RESULTS_SCREEN)) {
                // Other screens leave the backdrop as it is, and so do these two when no warehouse
                // is up.
                return;
            }
            if (menuBackground) {
                menuBackground->setVisible(true);
            }
            // Screen init marks the new screen as being there, so the marker is now that of the
            // arriving menu or results. The false tells this apart from the entry in
            // openCollections, which leaves the argument out.
            collectionBackground->trackAsset(collectionTracker(*this), false);
        },
        owner);
    addEventListener(
        ScreenEvent::SCREEN_IN,
        [](platform::Event& e) {
            auto* se = dynamic_cast<ScreenEvent*>(&e);
            if (se == nullptr || se->name != menu::CollectionScreen::SCREEN_NAME) {
                return;
            }
            // The screen has arrived, so the warehouse now stands still. The menu backdrop behind
            // it is hidden, and the Screen init listener above shows it again on the way back.
            if (collectionBackground) {
                collectionBackground->stopTracking();
            }
            if (menuBackground) {
                menuBackground->setVisible(false);
            }
        },
        owner);
    toastQueue.clear();

    platform::trace("Equipped suit", inventory->equippedSuit().value_or("none"));
    platform::trace("Equipped ship", inventory->equippedShip().value_or("none"));
    platform::trace("Coin total", inventory->coinTotal());
    platform::trace("Air upgrade level", inventory->airUpgradeLevel());
    platform::trace("Gun upgrade level", inventory->gunUpgradeLevel());
    platform::trace("Drill upgrade level", inventory->drillUpgradeLevel());

    menuBackground = menu::MenuBkManager::create();
    addChild(menuBackground);

    // Comes after the listeners and the backdrop, because the first screen sends events the hub
    // has to route and must be drawn over the backdrop.
    openFirstScreen();
    if (settings->readOnly()) {
        // The alert goes over the first screen, so it has to wait until that has been opened.
        tellNothingIsSaved();
    }
}

// Must be called before entryPoint, as openFirstScreen reads both values once. If both are given,
// the dive wins and the screen name is ignored.
void Main::setReviewStart(std::string screenOrPopUp, std::optional<std::string> diveBoost) {
    reviewOpen = std::move(screenOrPopUp);
    reviewDive = std::move(diveBoost);
}

namespace {
// Under review the collection pop-ups show something of their own: the first bottle, the first
// record, and the sell card on an offer for the first collection (stored when it has none, as
// the sell button would, so the countdown runs).
void reviewCollectionPopUps(vorn::framework::Screen* shown) {
    if (auto* bottle = dynamic_cast<menu::MessageBottlePopUp*>(shown)) {
        bottle->showMessage(menu::MessageBottlePopUp::BOTTLE_IDS.front());
    } else if (auto* record = dynamic_cast<menu::CollectionVinylPopUp*>(shown)) {
        record->showRecord(menu::CollectionVinylPopUp::RECORD_IDS.front());
    } else if (auto* card = dynamic_cast<menu::SellCollectionPopUp*>(shown)) {
        // Filled on its first frame: the clock that times the run's frames (a virtual one under
        // review) is the one its countdown reads.
        auto filled = std::make_shared<bool>(false);
        // The listener captures the card as a raw pointer. That holds because it sits on the card
        // itself, so it can't be called without the card.
        card->addEventListener(
            platform::Event::ENTER_FRAME,
            [card, filled](platform::Event&) {
                const auto* first =
                    Main::collections != nullptr ? Main::collections->getParamsById(1) : nullptr;
                // The flag ends the work after the first frame on which the table and the
                // inventory are there. It is shared so that the lambda can change it without being
                // mutable.
                if (*filled || first == nullptr || Main::inventory == nullptr) {
                    return;
                }
                *filled = true;
                const std::string name = first->text("iconName");
                const std::int64_t now = platform::clock().wallMillis();
                if (menu::CollectionMarket::isOfferNeeded(name, *Main::inventory, now)) {
                    const std::int32_t low = first->integer("auctionMin");
                    Main::inventory->setCollectionBidder(name, "Old Captain Moss");
                    // The middle of the table's range, rounded down: from 100 to 201 gives 100 +
                    // 101 / 2 = 150.
                    Main::inventory->setCollectionBidValue(
                        name, low + (first->integer("auctionMax") - low) / 2);
                    Main::inventory->setCollectionSellTimestamp(
                        name, utils::InventoryManager::Date(std::chrono::milliseconds(now)));
                    // The table value is multiplied by 60 for the inventory, so 30 in the table is
                    // stored as 1800.
                    Main::inventory->setCollectionBidDuration(
                        name, first->integer("refreshTimeMax") * 60);
                }
                // The offer has to be stored before this call, which makes the card show the
                // collection with that offer.
                card->setCollectionId(1);
            },
            platform::ListenerOwner::strong());
    }
}
} // namespace

// Picks one of four ways in: a review dive, the usual developer screen, a pop-up under review or a
// screen under review. The pop-up way opens no screen beneath, so only the menu backdrop stands
// behind it.
void Main::openFirstScreen() {
    if (reviewDive) {
        platform::trace("Review dive", *reviewDive);
        startGame(*reviewDive);
        return;
    }
    if (reviewOpen.empty()) {
        gotoScreen(DEVELOPER_SCREEN, true);
        return;
    }
    platform::trace("Review open", reviewOpen);
    if (reviewOpen == COLLECTION_SCREEN && !collectionBackground) {
        // Opened straight, the screen still stands over its warehouse.
        collectionBackground = menu::CollectionBkManager::create();
        addChild(collectionBackground);
    }
    if (screenRegistry().hasPopUp(reviewOpen)) {
        // Under review the buy reminder offers the dearest suit, so it has a picture and a price.
        if (reviewOpen == "menu.BuyReminderPopUp" && !getSharedMenuData() && suits != nullptr) {
            const game::DataRecord* dearest = nullptr;
            // Ids start at 1, so slot 0 of the look-up is skipped, and unused ids give null. The
            // comparison is strict: of two suits at the same highest price the lower id is taken.
            for (std::int32_t id = 1; id < static_cast<std::int32_t>(suits->lookUp.size()); ++id) {
                const game::DataRecord* suit = suits->getParamsById(id);
                if (suit != nullptr &&
                    (dearest == nullptr || suit->integer("cost") > dearest->integer("cost"))) {
                    dearest = suit;
                }
            }
            if (dearest != nullptr) {
                // The record must be in place before showPopUp. It carries no "isBuy", so on its
                // own it buys nothing when the pop-up goes out.
                setSharedMenuData(std::make_shared<nlohmann::json>(
                    nlohmann::json{{"suitId", dearest->text("iconName")},
                                   {"icon", "PolaroidSuit_" + dearest->text("iconName")},
                                   {"cost", dearest->integer("cost")}}));
            }
        }
        showPopUp(reviewOpen);
        // Under review the unlock hint shows the first suit unlocked by a page visit.
        if (reviewOpen == "menu.UnlockHintPopUp" && suits != nullptr) {
            for (std::int32_t id = 1; id < static_cast<std::int32_t>(suits->lookUp.size()); ++id) {
                const game::DataRecord* suit = suits->getParamsById(id);
                // rfind with position 0 tests just the beginning of the text. The mode already
                // holds a colon and the page, so hint, mode and icon name joined by ":" give the
                // four pieces fillUnlockHint wants for a social unlock.
                if (suit != nullptr && suit->text("unlockMode").rfind("facebook:", 0) == 0) {
                    fillUnlockHint(suit->text("unlockHint") + ":" + suit->text("unlockMode") + ":" +
                                   suit->text("iconName"));
                    break;
                }
            }
        }
        // Under review the mission pop-up celebrates the first slot's mission, so it has one
        // to show.
        if (auto* missions = dynamic_cast<menu::MissionCompletePopUp*>(popUp().get());
            missions != nullptr && missionMan != nullptr && missionMan->mission(1) != nullptr) {
            // The two empty slots match what a real report looks like, where up to three missions
            // can finish together. Slot 1 is asked for its mission because its id is not known
            // beforehand.
            missions->setMissionList({missionMan->mission(1)->id(), std::nullopt, std::nullopt});
        }
        // Under review the alert carries the longest of the game service's messages, so its
        // wrapping is seen.
        if (auto* alert = dynamic_cast<menu::AlertPopUp*>(popUp().get())) {
            alert->message(utils::CloudSaves::SYNC_UNAVAILABLE_ALERT);
        }
        reviewCollectionPopUps(popUp().get());
    } else {
        // A name the registry does not know writes its line and shows nothing.
        gotoScreen(reviewOpen, true);
    }
}

// Readies the stage and the lifecycle listeners before any screen exists. Without the device
// extension the size is left as it was, and entryPoint then fills it in from the full-screen size.
void Main::setUpDisplay() {
    platform::Stage* stage = this->stage();
    platform::Device& device = platform::device();
    stage->setAlign("TL");
    stage->setQuality("low");
    // One unit is one screen pixel; the metrics do all the scaling.
    stage->setScaleMode("noScale");
    stage->setColor(BK_COLOUR);

    if (device.deviceExtensionAvailable()) {
        device.requestImmersiveFullScreen(true);
        screenWidth = device.screenWidth();
        screenHeight = device.screenHeight();
        device.traceDisplayMetrics();
    }

    // The four stage listeners sit in hubScope, since the stage can outlive the hub and they
    // capture it. dispose drops them first.
    stage->addEventListener(
        platform::Event::ACTIVATE, [this](platform::Event&) { onAppActivated(); }, hubScope);
    stage->addEventListener(
        platform::Event::DEACTIVATE, [this](platform::Event&) { onAppDeactivated(); }, hubScope);
    stage->addEventListener(
        platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) { onKeyDown(e); }, hubScope);
    stage->addEventListener(
        platform::Event::RESIZE, [this](platform::Event&) { onStageResize(); }, hubScope);

    // Remembered before anything lowers the rate, because onAppActivated puts this value back
    // after onAppDeactivated has slowed the stage down.
    foregroundRate = stage->frameRate();
}

// Leaving early here only means the service is not started: googleGameServiceIsInit stays false,
// so the sign-in row does nothing and the game runs on local data.
void Main::setUpGameService() {
    if (gameService == nullptr || !googleApiAvailable()) {
        platform::trace("Game services not offered on this device");
        return;
    }
    using platform::GameServiceEvent;
    for (const std::string* type : {&GameServiceEvent::INITIALISED,
                                    &GameServiceEvent::SIGN_IN_SUCCEEDED,
                                    &GameServiceEvent::SIGN_IN_FAILED,
                                    &GameServiceEvent::SIGNED_OUT,
                                    &GameServiceEvent::PLAYER_LOADED,
                                    &GameServiceEvent::PLAYER_LOAD_FAILED,
                                    &GameServiceEvent::PICKER_SLOT_CHOSEN,
                                    &GameServiceEvent::PICKER_NEW_SLOT,
                                    &GameServiceEvent::PICKER_CLOSED,
                                    &GameServiceEvent::CREATE_SUCCEEDED,
                                    &GameServiceEvent::CREATE_FAILED,
                                    &GameServiceEvent::CREATE_ERROR,
                                    &GameServiceEvent::OPEN_SUCCEEDED,
                                    &GameServiceEvent::OPEN_ERROR,
                                    &GameServiceEvent::OPEN_FAILED,
                                    &GameServiceEvent::OPEN_NOT_FOUND,
                                    &GameServiceEvent::SAVE_SUCCEEDED,
                                    &GameServiceEvent::SAVE_ERROR,
                                    &GameServiceEvent::CONFLICT,
                                    &GameServiceEvent::CONFLICT_RESOLVED,
                                    &GameServiceEvent::CONFLICT_RESOLUTION_FAILED}) {
        // The listeners go on before initialise is called, so an answer that comes at once is
        // heard too. They all end in onGameServiceEvent, which sorts by the event's type.
        gameService->addEventListener(
            *type,
            [this](platform::Event& e) {
                if (auto* ge = dynamic_cast<GameServiceEvent*>(&e)) {
                    onGameServiceEvent(*ge);
                }
            },
            hubScope);
    }
    // Outcomes arrive on the hub's frames.
    gameService->pumpOnFrames(*this);
    if (!gameService->isSupported()) {
        platform::trace("Google Play games service not supported");
        return;
    }
    platform::GameServiceOptions options;
    options.gameId = platform::AppConfig::current().text("/gameService/gameId");
    options.environment = "production";
    options.turnBasedMultiplayer = false;
    options.savedGames = true;
    // The result comes back later as an INITIALISED event. Until then the player can already be in
    // the menus, which is why sign-in waits for that flag.
    gameService->initialise(options);
}

// Loads into a local object and publishes it only when the load was complete. After a failure the
// statics and the member still have their former values, and entryPoint ends the run.
bool Main::loadTables() {
    // The prefab tables place their actors in screen pixels, hence after the metrics.
    auto loaded = std::make_unique<game::ContentTables>();
    const bool complete = loaded->load(
        [](const std::string& file, std::vector<std::uint8_t>& out) {
            return utils::XMLManager::getBinaryXML(file, out);
        },
        bitmapScaler);
    if (!complete) {
        return false;
    }
    tables = std::move(loaded);
    // The statics point into the object now held by the member, so publishing follows the move.
    // The move hands over the pointer and leaves the tables where they are in memory.
    publishTables(tables.get());
    return true;
}

// One list serves both ways: given tables it sets the pointers, given null it clears them. A table
// static left out of this list would still point into freed memory after dispose.
void Main::publishTables(const game::ContentTables* loaded) {
    using game::ContentTables;
    // The type to fetch comes from the target pointer, so a static and its file name are paired
    // just once. The target is a reference, which lets the lambda write the static itself.
    auto get = [loaded]<class T>(T*& target, const std::string& file) {
        target = loaded != nullptr ? loaded->get<T>(file) : nullptr;
    };
    get(actorData, ContentTables::ACTORS);
    get(tileTypes, ContentTables::TILE_TYPES);
    get(genParams, ContentTables::GEN_PARAMS);
    get(upgrades, ContentTables::UPGRADES);
    get(supplies, ContentTables::SUPPLIES);
    get(collections, ContentTables::COLLECTIONS);
    get(achievements, ContentTables::ACHIEVEMENTS);
    get(suits, ContentTables::SUITS);
    get(ships, ContentTables::SHIPS);
    get(ranks, ContentTables::RANKS);
    get(radioMessages, ContentTables::RADIOMESSAGES);
    get(missions, ContentTables::MISSIONS);
    get(resultsMessages, ContentTables::RESULTSMESSAGES);
}

// These five tables have no static of their own, as startGame hands them to the dive. They give
// null before loadTables and after dispose.
game::PrefabData* Main::templateData() const {
    return tables ? tables->get<game::PrefabData>(game::ContentTables::TEMPLATES) : nullptr;
}

game::PrefabData* Main::locationData() const {
    return tables ? tables->get<game::PrefabData>(game::ContentTables::LOCATIONS) : nullptr;
}

game::ActorData* Main::creatureData() const {
    return tables ? tables->get<game::ActorData>(game::ContentTables::CREATURES) : nullptr;
}

game::ActorData* Main::lootData() const {
    return tables ? tables->get<game::ActorData>(game::ContentTables::LOOT) : nullptr;
}

game::ActorData* Main::coral() const {
    return tables ? tables->get<game::ActorData>(game::ContentTables::CORAL) : nullptr;
}

// Builds the saved profile's services, links them to one another and only then gives a new profile
// its starting kit. A service added here has to be created before the links, reset in dispose and,
// if it saves, told to the proxy.
void Main::createProfileServices() {
    // The order matters: the save-format upgrade inside the inventory's load runs before the
    // missions and the achievements read their keys. A new profile reaches the disk only with
    // its starting kit.
    settings->holdWrites();
    // All services but the preferences store through this proxy. Those write to the settings
    // directly, and the proxy is told about them further down.
    proxy = std::make_unique<utils::SaveProxy>(*settings);
    // This local hides the hub's member of the same name until the method ends. It holds copies of
    // the published pointers, so loadTables must have succeeded.
    utils::InventoryTables tables;
    tables.suits = suits;
    tables.ships = ships;
    tables.upgrades = upgrades;
    tables.supplies = supplies;
    tables.collections = collections;
    tables.ranks = ranks;
    owned->inventory = std::make_unique<utils::InventoryManager>(*proxy, tables);
    inventory = owned->inventory.get();
    owned->preferences = std::make_unique<utils::PreferencesManager>(*settings);
    preferences = owned->preferences.get();
    owned->playerStats = std::make_unique<utils::PlayerStats>(*proxy);
    playerStats = owned->playerStats.get();
    owned->missionMan = std::make_unique<utils::MissionManager>(*proxy, missions);
    missionMan = owned->missionMan.get();
    owned->tutorialMan = std::make_unique<utils::TutorialManager>(*proxy);
    tutorialMan = owned->tutorialMan.get();
    owned->achievementMan = std::make_unique<utils::AchievementManager>(*proxy, achievements);
    achievementMan = owned->achievementMan.get();

    // Who reports to whom. The dive link answers "no dive" between dives.
    inventory->setDiveLink(&owned->diveLink);
    playerStats->setDiveLink(&owned->diveLink);
    tutorialMan->setDiveLink(&owned->diveLink);
    // The second part is a question and not a value: nobody is signed in yet at this point, and
    // the services have to see the change when it comes.
    utils::GameServiceLink link{gameService, [] { return Main::isCloudGaming; }};
    achievementMan->setGameService(link);
    // The services call one another in a ring (the inventory reports to the achievements, which
    // use the inventory), so they can't all get their partners in the constructor. These setters
    // close the ring once the objects exist.
    achievementMan->setInventory(inventory);
    inventory->setAchievementReporter(achievementMan);
    inventory->setStatsReporter(playerStats);
    inventory->setHintStepReporter(tutorialMan);
    tutorialMan->setStats(playerStats);
    playerStats->setMissions(missionMan);
    playerStats->setAchievements(achievementMan);
    playerStats->setTutorial(tutorialMan);
    playerStats->setInventory(inventory);
    playerStats->setGameService(link);
    // The audio manager is created after this method, so the lambda looks the static up when a
    // sound is due instead of capturing it.
    playerStats->setSoundPlayer([](const std::string& id) {
        if (Main::audio != nullptr) {
            Main::audio->play(id);
        }
    });
    proxy->setAchievementService(achievementMan);
    proxy->setStatisticsService(playerStats);
    proxy->setHintStepService(tutorialMan);
    proxy->setInventory(inventory);
    proxy->setPreferences(preferences);
    proxy->setMissionService(missionMan);

    // Only once every service exists: the starting kit reaches the others.
    if (inventory->isNew()) {
        // The hub's mission and achievement listeners are added after this, so anything the
        // starting kit completes brings up no pop-up or toast.
        inventory->initialSetUp();
    }
    // Pairs with holdWrites at the top. A return added between the two would leave the run's
    // changes held back.
    settings->releaseWrites();
    // Comes last because the cloud saves take the proxy and three finished services.
    createCloudSaves();

    missionMan->addEventListener(
        utils::MissionEvent::COMPLETE,
        [this](platform::Event& e) {
            if (auto* done = dynamic_cast<utils::MissionEvent*>(&e)) {
                onMissionComplete(done->missionIds);
            }
        },
        hubScope);
    achievementMan->addEventListener(
        utils::AchievementEvent::COMPLETE,
        [this](platform::Event& e) {
            if (auto* done = dynamic_cast<utils::AchievementEvent*>(&e)) {
                onAchievementComplete(done->id);
            }
        },
        hubScope);
}

// Reads the sound list and tells the audio manager about the hub's share of it. A missing or
// broken list leaves the game silent but doesn't stop the start-up.
void Main::registerSounds() {
    // The list that tools/audio-gen synthesises from, installed next to the effects. The hub
    // registers every tune, the effects marked as its own and the groups made only of those;
    // the dive adds the rest while it runs.
    using vorn::utils::AudioManager;
    using Json = nlohmann::ordered_json;
    const auto bytes = platform::readAppFile(SOUND_LIST_FOLDER, SOUND_LIST_FILE);
    // The last argument turns exceptions off, so broken JSON gives the same discarded value as a
    // missing file and one test covers both.
    const Json list = bytes ? Json::parse(bytes->begin(), bytes->end(), nullptr, false)
                            : Json(Json::value_t::discarded);
    if (list.is_discarded() || !list.is_object()) {
        platform::trace("Sound list missing or unreadable: " + SOUND_LIST_FOLDER + "/" +
                        SOUND_LIST_FILE);
        return;
    }
    // A missing field or one of the wrong kind gives an empty text. An effect without
    // "registeredBy" thus fails the comparison below and is skipped.
    const auto text = [](const Json& entry, const char* key) {
        const auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // A sound without a numeric volume plays at 1.0, so the list needs the field only where it
    // differs.
    const auto volume = [](const Json& entry) {
        const auto it = entry.find("volume");
        return it != entry.end() && it->is_number() ? it->get<double>() : 1.0;
    };
    for (const auto& tune : list.value("music", Json::array())) {
        audio->addExternalAudioItem(text(tune, "id"), AudioManager::AUDIO_MUSIC, text(tune, "file"),
                                    volume(tune));
    }
    std::vector<std::string> registered;
    for (const auto& effect : list.value("effects", Json::array())) {
        if (text(effect, "registeredBy") != SOUND_LIST_HUB) {
            continue;
        }
        registered.push_back(text(effect, "id"));
        audio->addAudioItem(registered.back(), AudioManager::AUDIO_EFFECT, text(effect, "asset"),
                            volume(effect));
    }
    // Looks among the ids registered just now, so the effects have to be read before the groups.
    const auto isRegistered = [&registered](const Json& id) {
        return id.is_string() && std::find(registered.begin(), registered.end(),
                                           id.get<std::string>()) != registered.end();
    };
    // Each group after its members, as playing a group picks one of them.
    const Json groups = list.value("groups", Json::object());
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        const Json& members = group.value();
        // One foreign member rules out the whole group: if the hub has "a" and "b", a group of "a"
        // and "b" is made, while a group of "a" and "c" is left alone. Half a group here would
        // clash with the group added elsewhere.
        if (!members.is_array() || members.empty() ||
            !std::all_of(members.begin(), members.end(), isRegistered)) {
            continue;
        }
        audio->createGroup(group.key());
        for (const Json& member : members) {
            audio->addItemToGroup(group.key(), member.get<std::string>());
        }
    }
}

// One preference drives both channels. It uses both pointers without a test, so callers make sure
// of them first. onAppActivated also uses it to undo the muting done in the background.
void Main::applySoundPreference() {
    const bool muted = preferences->soundMute();
    audio->setMuteMusic(muted);
    audio->setMuteEffects(muted);
}

// Sounds of the hub's own should come through here, so the watcher hears them before the audio
// manager does. It works without audio as well, which start-up and shutdown rely on.
void Main::play(const std::string& soundId) {
    if (soundWatch) {
        soundWatch(soundId);
    }
    if (audio != nullptr) {
        audio->play(soundId);
    }
}

// --- the dive ------------------------------------------------------------------------------

void Main::startGame(const std::string& boostType) {
    if (owned->game || tileTypes == nullptr || genParams == nullptr) {
        platform::trace("A dive cannot start now");
        return;
    }
    boostType_ = boostType;
    // The HUD draws in the 960 x 640 menu units; the path layer in screen pixels like the dive.
    owned->hudLayer = platform::make<platform::Sprite>();
    owned->hudLayer->setX(menuOffsetX);
    // The HUD hangs from the top edge of the screen, so it takes the menu's horizontal offset but
    // not the vertical one.
    owned->hudLayer->setY(0);
    owned->hudLayer->setScaleX(menuScaler);
    owned->hudLayer->setScaleY(menuScaler);
    owned->pathLayer = platform::make<platform::Sprite>();
    owned->hud = std::make_unique<game::HUDManager>(owned->hudLayer, owned->pathLayer);
    // The static has to be set before the dive goes on the stage, as the dive finds the HUD
    // through it.
    hudMan = owned->hud.get();
    hudMan->addEventListener(
        game::HUDManager::PAUSE_CLICKED, [this](platform::Event&) { onPauseClicked(); },
        owned->hudScope);
    hudMan->addEventListener(
        game::HUDManager::WHITE_OUT_SOLID, [this](platform::Event&) { onWhiteOutSolid(); },
        owned->hudScope);
    if (tutorialMan != nullptr) {
        // Before the dive is built, so the tutorial is ready for whatever the dive reports while
        // it sets itself up.
        tutorialMan->startDive();
    }
    owned->game = platform::make<game::Game>(*tileTypes, *genParams, templateData(), locationData(),
                                             actorData, upgrades, lootData(), creatureData(),
                                             coral(), boostType_);
    gameModule = owned->game.get();
    owned->game->addEventListener(
        vorn::framework::AppEvent::GAME_SUCCESS, [this](platform::Event&) { onDiveComplete(); },
        owned->diveScope);
    // After a boost launch the cut-scene has normally cleared the menu already. The null test on
    // the backdrop below lets both ways through.
    unloadMenu();
    if (menuBackground) {
        removeChild(menuBackground);
        menuBackground->dispose();
        menuBackground.reset();
    }
    if (audio != nullptr) {
        audio->musicFadeOut();
    }
    // The dive sets itself up as it goes on the stage, reading the HUD made above.
    addChild(owned->game);
    addChild(owned->pathLayer);
    addChild(owned->hudLayer);
    if (owned->boostAnim) {
        // Adding three children put them over a running boost cut-scene. Moving the clip to the
        // top again lets it cover the dive until it has finished.
        setChildIndex(owned->boostAnim, numChildren() - 1);
    }
}

// This and the four getters below give null both when the object isn't there and after dispose has
// let Owned go. They hand out views, so a caller must not keep one across a frame that could end
// the clip or the dive.
platform::MovieClip* Main::boostAnim() const {
    return owned ? owned->boostAnim.get() : nullptr;
}

platform::MovieClip* Main::supplyAnim() const {
    return owned ? owned->supplyAnim.get() : nullptr;
}

platform::MovieClip* Main::achievementPopUp() const {
    return owned ? owned->toast.get() : nullptr;
}

platform::Sprite* Main::hudLayer() const {
    return owned ? owned->hudLayer.get() : nullptr;
}

platform::Sprite* Main::pathLayer() const {
    return owned ? owned->pathLayer.get() : nullptr;
}

namespace {
const std::array<std::string, 5> COVER_NAMES = {"Bk", "WhiteOut1", "WhiteOut2", "WhiteOut3",
                                                "WhiteOut4"};

// Covers fill the whole screen, margins included, while the named art keeps its proportions inside
// the menu area. The name alone decides which of the two a piece is.
bool isCover(const std::string& name) {
    return std::find(COVER_NAMES.begin(), COVER_NAMES.end(), name) != COVER_NAMES.end();
}

void stretchToScreen(platform::DisplayObject& cover) {
    cover.setWidth(Main::screenWidth);
    cover.setHeight(Main::screenHeight);
}

// Art drawn in the 960 x 640 menu units, moved into the centred menu area of the screen.
void mapToMenuArea(platform::DisplayObject* art) {
    if (art == nullptr) {
        return;
    }
    // Scales and shifts from the present values, so a second call would scale the piece twice. At
    // 1920 x 1080 (scale 1.6875, offsets 150 and 0) the point 480, 320 moves to 960, 540, the
    // middle of the screen.
    art->setScaleX(art->scaleX() * Main::menuScaler);
    art->setScaleY(art->scaleY() * Main::menuScaler);
    art->setX(art->x() * Main::menuScaler + Main::menuOffsetX);
    art->setY(art->y() * Main::menuScaler + Main::menuOffsetY);
}

// What the hub last set on each piece of cut-scene art it moves into the menu area. A keyframe
// puts the design values back on its piece; a piece whose values no longer match is mapped again.
using ArtPlacements = std::map<const platform::DisplayObject*, std::array<double, 4>>;

// The order x, y, scaleX, scaleY is used on both sides of the comparison. The values are read back
// from the piece after it was set, so any rounding by the display object is already in them and an
// exact comparison works.
std::array<double, 4> placementOf(const platform::DisplayObject& art) {
    return {art.x(), art.y(), art.scaleX(), art.scaleY()};
}

// Covers stretched to the screen and the named art mapped, at any depth, as often as the
// timeline places or keys them again; `extraY` moves one piece further down once mapped.
void keepCutSceneOnScreen(platform::DisplayObjectContainer& container,
                          const std::vector<std::string>& mapped, ArtPlacements& placements,
                          const std::string& shiftedName, double extraY) {
    for (int i = 0; i < container.numChildren(); ++i) {
        auto child = container.getChildAt(i);
        const std::string& name = child->name();
        // Half a pixel of tolerance keeps a cover whose size was rounded from being stretched
        // again on each frame.
        if (isCover(name) && (std::abs(child->width() - Main::screenWidth) > 0.5 ||
                              std::abs(child->height() - Main::screenHeight) > 0.5)) {
            stretchToScreen(*child);
        }
        if (std::find(mapped.begin(), mapped.end(), name) != mapped.end()) {
            const auto last = placements.find(child.get());
            // Tells a piece the timeline has just keyed from one the hub has already mapped. Equal
            // values mean nothing moved it since, and mapping it again would enlarge it further
            // frame by frame.
            if (last == placements.end() || last->second != placementOf(*child)) {
                mapToMenuArea(child.get());
                if (name == shiftedName) {
                    // The shift is in screen pixels, so it is added after the mapping; earlier it
                    // would be scaled as well.
                    child->setY(child->y() + extraY);
                }
                placements[child.get()] = placementOf(*child);
            }
        }
        // Goes into the children whatever their own name is, because covers and art can sit deeper
        // in the clip.
        if (auto* inner = dynamic_cast<platform::DisplayObjectContainer*>(child.get())) {
            keepCutSceneOnScreen(*inner, mapped, placements, shiftedName, extraY);
        }
    }
}

const std::string BK_BLOCKER = "Bk blocker";
const std::string READY_FOR_GAME = "Ready for game";
const std::string BOOST_ANIM_COMPLETE = "Boost anim complete";
const std::string BEGIN_DESCENT = "Begin descent";
const std::string SUPPLY_ANIM_COMPLETE = "Supply anim complete";
const std::string ANIM_DONE = "Anim done";
} // namespace

void Main::triggerBoostSequence(const std::string& boostType, const platform::Point& playerPos) {
    platform::trace("Boost sequence", boostType, playerPos.x, playerPos.y);
    // Both tests are needed: the clip can still be playing over a dive that has begun, and a dive
    // can run without a clip.
    if (owned->boostAnim || owned->game) {
        platform::trace("Boost sequence refused: a launch is already under way");
        return;
    }
    // The boost names come from Game. Starting without a boost doesn't belong here, since that
    // route calls startGame directly.
    const std::string clipName = boostType == game::Game::SUPER_BOOST   ? "SuperBoostAnim"
                                 : boostType == game::Game::TURBO_BOOST ? "TurboBoostAnim"
                                                                        : "";
    if (clipName.empty()) {
        platform::trace("Boost sequence refused: unknown boost", boostType);
        return;
    }
    if (audio != nullptr) {
        audio->musicFadeOut(0.1);
    }
    // Kept for the "Ready for game" cue, which arrives frames later and carries no boost of its
    // own.
    boostType_ = boostType;
    auto clip = platform::assets().createAs<platform::MovieClip>(clipName);
    if (!clip) {
        // Without its cut-scene the launch still ends in the dive of that boost.
        platform::trace("Boost cut-scene missing, the dive starts at once:", clipName);
        startGame(boostType_);
        return;
    }
    auto bell = clip->getChildByNameAs<platform::MovieClip>("BoostBellHolder");
    auto bellDiver = bell ? bell->getChildByNameAs<platform::MovieClip>("Diver") : nullptr;
    if (bellDiver) {
        // The bell's diver is held on its first frame, as the hub puts its own diver inside it.
        bellDiver->stop();
    }
    const std::string suit = inventory != nullptr && inventory->equippedSuit()
                                 ? *inventory->equippedSuit()
                                 : std::string();
    owned->boostDiver =
        platform::make<game::Player>(platform::assets().create("Diver_design"), suit);
    owned->boostDiver->boostBrace();
    auto holder =
        bellDiver ? bellDiver->getChildByNameAs<platform::DisplayObjectContainer>("PlayerHolder")
                  : nullptr;
    if (holder) {
        // Measured before the design's placeholder is removed, since an empty container would have
        // no width.
        const double halfWidth = holder->width() / 2;
        holder->removeChildren();
        holder->addChild(owned->boostDiver);
        owned->boostDiver->setX(halfWidth);
        owned->boostDiver->setY(owned->boostDiver->height());
    } else {
        platform::trace("Boost cut-scene without its bell's PlayerHolder:", clipName);
    }
    owned->boostPlacements.clear();
    owned->bellShiftY = 0;
    const auto keepOnScreen = [this] {
        if (owned->boostAnim) {
            // The pieces the timeline can reset are checked here, with the shift read afresh at
            // each call, so the bell keeps its height even after a keyframe puts the design values
            // back.
            keepCutSceneOnScreen(*owned->boostAnim, {"Message", "BoostBellHolder"},
                                 owned->boostPlacements, "BoostBellHolder", owned->bellShiftY);
        }
    };
    // The cues come from the cut-scene's own timeline or from the bell inside it.
    std::vector<platform::EventDispatcher*> senders = {clip.get()};
    if (bell) {
        senders.push_back(bell.get());
    }
    if (bellDiver) {
        senders.push_back(bellDiver.get());
    }
    for (platform::EventDispatcher* sender : senders) {
        for (const std::string* cue :
             {&BK_BLOCKER, &READY_FOR_GAME, &BOOST_ANIM_COMPLETE, &BEGIN_DESCENT}) {
            // The lambda keeps a pointer to the cue's constant, which lives as long as the
            // program. The loop variable itself would be gone by the time the cue arrives.
            sender->addEventListener(
                *cue, [this, cue](platform::Event&) { onBoostCue(*cue); }, owned->boostScope);
        }
        sender->addEventListener(
            vorn::utils::AudioEvent::PLAY,
            [this](platform::Event& e) {
                if (auto* sound = dynamic_cast<vorn::utils::AudioEvent*>(&e)) {
                    play(sound->id);
                }
            },
            owned->boostScope);
    }
    // Has to be set before keepOnScreen, which does nothing without it, and before addChild, so
    // that the ADDED events find it.
    owned->boostAnim = clip;
    keepOnScreen();
    // The timeline adds and keys its covers and pieces again as it plays.
    clip->addEventListener(
        platform::Event::ADDED, [keepOnScreen](platform::Event&) { keepOnScreen(); },
        owned->boostScope);
    clip->addEventListener(
        platform::Event::EXIT_FRAME, [keepOnScreen](platform::Event&) { keepOnScreen(); },
        owned->boostScope);
    addChild(clip);
    if (bell && bellDiver) {
        // The bell's diver starts at the height of the diver that jumped.
        const platform::Point at = bellDiver->localToGlobal(platform::Point(0, 0));
        // Global positions are meaningful only now that the clip is on the hub and mapped. If the
        // player jumped at 700 and the bell's diver stands at 500, the bell moves down by 200.
        owned->bellShiftY = playerPos.y - at.y;
        bell->setY(bell->y() + owned->bellShiftY);
        // Records the shifted position as the hub's own. Otherwise the next frame would see a
        // changed piece, take it for a keyframe and map the bell a second time.
        owned->boostPlacements[bell.get()] = placementOf(*bell);
    }
}

void Main::onBoostCue(const std::string& cue) {
    // A cue can still be under way when the clip has just been removed, and boostDiver is gone
    // then as well.
    if (!owned->boostAnim) {
        return;
    }
    if (cue == BK_BLOCKER) {
        unloadMenu();
        if (menuBackground) {
            removeChild(menuBackground);
            menuBackground->dispose();
            menuBackground.reset();
        }
    } else if (cue == READY_FOR_GAME) {
        // Starts the dive underneath while the clip goes on covering the screen. startGame sees
        // the clip and puts it back on top.
        startGame(boostType_);
    } else if (cue == BEGIN_DESCENT) {
        if (owned->boostDiver) {
            owned->boostDiver->boostDescent();
        }
    } else if (cue == BOOST_ANIM_COMPLETE) {
        removeBoostAnim();
    }
}

// Runs from a cue of the clip itself and from dispose, so it copes with a clip or a diver that
// isn't there.
void Main::removeBoostAnim() {
    // Moving the pointer out first makes keepOnScreen idle for events sent during the removal, and
    // the local keeps the clip alive while its own listener is still running.
    auto clip = std::move(owned->boostAnim);
    owned->boostScope.reset();
    if (clip) {
        if (clip->parent() == this) {
            removeChild(clip);
        }
        clip->stop();
    }
    if (owned->boostDiver) {
        owned->boostDiver->dispose();
        owned->boostDiver.reset();
    }
}

// Callers ask this before they pause. The answer doesn't change during a run, as the classes are
// registered in the constructor.
bool Main::pauseScreenBuilt() {
    // A paused dive with no pause screen over it could never be resumed.
    if (screenRegistry().hasScreen(PAUSE_SCREEN)) {
        return true;
    }
    platform::trace("Screen class not registered:", PAUSE_SCREEN);
    return false;
}

void Main::onPauseClicked() {
    // A finished dive is on its way to the results screen, so the pause button no longer counts.
    if (gameModule == nullptr || gameModule->isDiveComplete() || !pauseScreenBuilt()) {
        return;
    }
    play(SOUND_FORWARD);
    gameModule->pause();
    gotoScreen(PAUSE_SCREEN, true);
}

void Main::onBackKeyInDive(platform::Event& event) {
    // The dive owns the key: nothing else hears it, whatever it does.
    event.preventDefault();
    event.stopImmediatePropagation();
    // While the mission pop-up is up the key is swallowed, because that pop-up's exit is what pays
    // the rewards and resumes the dive.
    if (gameModule->isDiveComplete() || isMissionPopUpUp()) {
        return;
    }
    if (!gameModule->isPaused() && !pauseScreenBuilt()) {
        return;
    }
    play(SOUND_FORWARD);
    if (!gameModule->isPaused()) {
        gameModule->pause();
        gotoScreen(PAUSE_SCREEN, true);
        // First press pauses and opens the screen, the next one closes it. The return keeps a
        // single press from doing both.
        return;
    }
    if (auto* pause = dynamic_cast<menu::PauseScreen*>(screen().get())) {
        // The pause screen's leaving animation ends with "Pause screen exit", which resumes.
        pause->exit();
    }
}

void Main::endDiveFromPause() {
    if (gameModule != nullptr) {
        gameModule->endDive();
    }
    play(SOUND_FORWARD);
    if (screen()) {
        screen()->transitionOut(false);
    }
}

// Spends one torpedo from the stock and swaps the emergency menu for its cut-scene over the
// running dive. The stock is tested first, so a refused launch changes neither the statistics nor
// the screen.
void Main::launchEmergencySupply(const std::string& type) {
    if (gameModule == nullptr || hudMan == nullptr || inventory == nullptr) {
        platform::trace("Emergency torpedo refused: no dive");
        return;
    }
    // Only a torpedo really taken from the stock is counted and sent.
    const bool launched = type == "Air"   ? inventory->launchEmergencyAirSupply()
                          : type == "Def" ? inventory->launchEmergencyDefBuff()
                                          : inventory->launchEmergencyAttBuff();
    if (!launched) {
        platform::trace("Emergency torpedo not launched, none in stock:", type);
        return;
    }
    // A mission the launch completes shows once the menu is gone.
    ++missionHold;
    if (playerStats != nullptr) {
        playerStats->reportEmergencySupplyLaunched(type);
    }
    // The torpedo was paid for in the menu: the counter shows what is left.
    hudMan->refreshCoins();
    play(SOUND_FORWARD);
    // Must be set before the white-out, because onWhiteOutSolid reads it inside that call.
    launchSupplyType_ = type;
    // "White out solid" comes inside this call: the menu goes and the cut-scene starts.
    hudMan->triggerWhiteOut();
    // The white-out runs listeners before it returns, so the statics are tested again instead of
    // trusting the test at the top.
    if (hudMan != nullptr) {
        hudMan->freeze();
    }
    if (gameModule != nullptr) {
        // The controls are frozen before the dive resumes, so it moves on behind the cut-scene
        // without the player steering.
        gameModule->freezeControls();
        gameModule->resume();
    }
    // The hold is lifted before the release, which does nothing while the count is above 0.
    --missionHold;
    releaseHeldMissions();
}

void Main::onWhiteOutSolid() {
    // The HUD can turn white for other reasons, so the event alone doesn't start a torpedo. A clip
    // that is already playing isn't started a second time.
    if (launchSupplyType_.empty() || owned->supplyAnim) {
        return;
    }
    unloadMenu();
    triggerSupplySequence(launchSupplyType_);
}

void Main::triggerSupplySequence(const std::string& type) {
    const std::string clipName = type == "Air"   ? "TorpedoAirAnim"
                                 : type == "Att" ? "TorpedoAttackAnim"
                                 : type == "Def" ? "TorpedoDefenceAnim"
                                                 : "";
    if (clipName.empty()) {
        platform::trace("Torpedo cut-scene refused: unknown type", type);
        return;
    }
    launchSupplyType_ = type;
    auto clip = platform::assets().createAs<platform::MovieClip>(clipName);
    if (!clip) {
        platform::trace("Torpedo cut-scene missing, the torpedo arrives at once:", clipName);
        // Skips the pictures but not the effect: the player has spent the torpedo, so the dive
        // still gets it.
        if (gameModule != nullptr) {
            gameModule->launchSupplyTorpedo(type);
        }
        return;
    }
    owned->supplyPlacements.clear();
    const auto keepOnScreen = [this] {
        if (owned->supplyAnim) {
            // Works as in the boost sequence, with other piece names and without a shifted piece.
            keepCutSceneOnScreen(*owned->supplyAnim, {"Torpedo", "Bubbles", "Shine"},
                                 owned->supplyPlacements, "", 0);
        }
    };
    clip->addEventListener(
        platform::Event::ADDED, [keepOnScreen](platform::Event&) { keepOnScreen(); },
        owned->supplyScope);
    clip->addEventListener(
        platform::Event::EXIT_FRAME, [keepOnScreen](platform::Event&) { keepOnScreen(); },
        owned->supplyScope);
    clip->addEventListener(
        SUPPLY_ANIM_COMPLETE, [this](platform::Event&) { onSupplyAnimComplete(); },
        owned->supplyScope);
    owned->supplyAnim = clip;
    keepOnScreen();
    addChild(clip);
}

void Main::onSupplyAnimComplete() {
    // The pointer is cleared before the dive is told, so the cut-scene counts as over for whatever
    // the torpedo's arrival sets off. The local keeps the clip alive while its own event is being
    // handled.
    auto clip = std::move(owned->supplyAnim);
    owned->supplyScope.reset();
    if (clip && clip->parent() == this) {
        removeChild(clip);
    }
    if (gameModule != nullptr) {
        gameModule->launchSupplyTorpedo(launchSupplyType_);
    }
}

// Used at the end of a dive and by dispose, and does nothing without one. The dive goes first and
// the HUD second, the reverse of how startGame built them.
void Main::disposeDive() {
    if (!owned || !owned->game) {
        return;
    }
    // This can run inside the dive's own success event. The extra reference keeps the object alive
    // until the method ends.
    auto dive = owned->game;
    owned->diveScope.reset();
    dive->dispose();
    if (dive->parent() == this) {
        removeChild(dive);
    }
    owned->game.reset();
    gameModule = nullptr;
    owned->hudScope.reset();
    // The dive set up its HUD through hudMan, so the HUD stays whole until the dive has been
    // disposed. hudMan turns null right after.
    owned->hud->dispose();
    owned->hud.reset();
    hudMan = nullptr;
    removeChild(owned->pathLayer);
    removeChild(owned->hudLayer);
    owned->pathLayer.reset();
    owned->hudLayer.reset();
}

// Closes the dive, credits the player, saves and opens the results. The statistics are finished
// before the save, so the disk and the cloud both get the final numbers.
void Main::onDiveComplete() {
    if (!owned || !owned->game) {
        return;
    }
    disposeDive();
    // A mission the closing statistics complete waits for the results screen.
    ++missionHold;
    if (playerStats != nullptr) {
        // The bonus is awarded before getDiveTotal is read, so it belongs to what is credited
        // below.
        playerStats->awardBonus(playerStats->diveCompleteBonus());
        // The loot's coins were credited as it was picked up.
        if (inventory != nullptr) {
            // Pays the part of the total that hasn't been paid yet: a total of 1200 with 450 from
            // loot adds 750. The difference is worked out in 64 bits, so two large counts can't
            // overflow it.
            inventory->addCoins(std::int64_t(playerStats->getDiveTotal()) -
                                playerStats->lootValue());
        }
        playerStats->endDive();
    }
    // Saved at once, before the backdrop and the results are built. The autosave follows and so
    // starts from a settled profile.
    settings->forceUpdate();
    // startGame disposed of the old backdrop. The new one goes on before the results screen, so it
    // lies beneath it.
    menuBackground = menu::MenuBkManager::create();
    addChild(menuBackground);
    platform::trace("Auto save to cloud");
    triggerAutosave();
    gotoScreen(RESULTS_SCREEN, true);
    --missionHold;
    releaseHeldMissions();
}

// --- missions and achievements ------------------------------------------------------------

void Main::onMissionComplete(const std::array<std::optional<std::int32_t>, 3>& missionIds) {
    // Reports go through the queue even when nothing holds them, which keeps them in the order
    // they came.
    heldMissions.push_back(missionIds);
    releaseHeldMissions();
}

void Main::releaseHeldMissions() {
    // One pop-up at a time; a report that comes while one is up waits for its exit.
    if (missionHold > 0 || heldMissions.empty() || isMissionPopUpUp()) {
        return;
    }
    const auto next = heldMissions.front();
    // Taken off the queue before it is shown, because showing it can bring in another report and
    // call this method again.
    heldMissions.erase(heldMissions.begin());
    showMissionPopUp(next);
}

void Main::showMissionPopUp(const std::array<std::optional<std::int32_t>, 3>& missionIds) {
    if (!screenRegistry().hasPopUp(MISSION_COMPLETE_POPUP)) {
        // Paused under no pop-up, the dive could never go on; the missions stay in their slots.
        platform::trace("Screen class not registered:", MISSION_COMPLETE_POPUP);
        return;
    }
    if (gameModule != nullptr) {
        gameModule->pause();
    }
    // Counts the filled places of the three: {5, none, 9} gives 2. The statistics get the number,
    // the pop-up gets the list.
    const auto count = std::count_if(missionIds.begin(), missionIds.end(),
                                     [](const auto& id) { return id.has_value(); });
    // A mission the count itself completes waits behind this one.
    ++missionHold;
    if (playerStats != nullptr) {
        playerStats->reportMissionComplete(static_cast<std::int32_t>(count));
    }
    --missionHold;
    play(SOUND_POP_UP_ON);
    showPopUp(MISSION_COMPLETE_POPUP);
    // Held weakly: the screen framework owns the pop-up, and this is just for telling it from
    // others.
    missionPopUp = popUp();
    // Every rank the pop-up's experience climbs pays at its exit, not only the last.
    missionPopUpRank =
        inventory != nullptr ? std::optional<std::int32_t>(inventory->rank()) : std::nullopt;
    if (auto* shown = dynamic_cast<menu::MissionCompletePopUp*>(popUp().get())) {
        shown->setMissionList(missionIds);
    }
}

bool Main::isMissionPopUpUp() const {
    // Compares with the pop-up on show, so a mission pop-up that another one has replaced no
    // longer counts. The test for null keeps an expired pointer from matching an empty popUp().
    const auto shown = missionPopUp.lock();
    return shown && shown == popUp();
}

void Main::onMissionPopUpOut() {
    // Copied before it is reset, so the state is clean again by the time the rewards below set off
    // further reports.
    const auto rankAtShowing = missionPopUpRank;
    missionPopUpRank.reset();
    missionPopUp.reset();
    clearPopUps();
    // A pop-up of the dive's own that came in the same turn (a record found) is still up under
    // it: the dive stays paused until that one's done event resumes it.
    if (gameModule != nullptr && (hudMan == nullptr || !hudMan->isPopUpShowing())) {
        gameModule->resume();
    }
    if (rankAtShowing && inventory != nullptr) {
        // Goes through the ranks climbed since the pop-up opened. From rank 3 to rank 5 it pays
        // the rewards of 4 and 5, and sets the achievements with ids 3 and 4 to 100. The present
        // rank is read again on each round, so a reward that raises it is followed up too.
        for (std::int32_t rank = *rankAtShowing + 1; rank <= inventory->rank(); ++rank) {
            const game::DataRecord* record = ranks ? ranks->getParamsById(rank) : nullptr;
            const std::string reward = record ? record->text("reward") : std::string();
            // A rank may come without a reward, written either as an empty text or as "None". Its
            // achievement is still set.
            if (!reward.empty() && reward != "None") {
                // In a dive the reward goes through the dive; without one the hub books it on the
                // inventory directly.
                if (gameModule != nullptr) {
                    gameModule->giveReward(reward);
                } else {
                    grantRewardOutsideDive(reward);
                }
            }
            if (achievementMan != nullptr) {
                achievementMan->setAchievementProgress(rank - 1, 100);
            }
        }
    }
    if (achievementMan != nullptr && playerStats != nullptr) {
        const int lovingTheJob =
            achievementMan->getIdByName(utils::AchievementManager::LINK_LOVING_THE_JOB);
        // Dividing by 5.0 keeps the fraction: 3 missions give 60 percent, where whole numbers
        // would give 0 until the fifth.
        achievementMan->setAchievementProgress(lovingTheJob,
                                               playerStats->missionsCompleted() / 5.0 * 100);
    }
    if (tutorialMan != nullptr) {
        tutorialMan->triggerStep(utils::TutorialManager::STARTING_OUT);
    }
    // Last, because it may show the next waiting pop-up, which pauses the dive again and stores
    // its own rank.
    releaseHeldMissions();
}

// Reads a comma-separated list of rewards, each a keyword with an optional argument after a colon.
// "Good,AddCollectible:Key" pays 750 coins and then adds a key. The caller has already tested that
// the inventory is there.
void Main::grantRewardOutsideDive(const std::string& rewardText) {
    std::size_t from = 0;
    while (from <= rewardText.size()) {
        // With no further comma the end of the text serves instead. from then becomes one more
        // than the size, which ends the loop after the last entry.
        const std::size_t comma = std::min(rewardText.find(',', from), rewardText.size());
        const std::string entry = rewardText.substr(from, comma - from);
        from = comma + 1;
        // Without the dive's loot to draw from, a tier pays its coins.
        if (entry == "Standard" || entry == "Good" || entry == "SuperAwesome") {
            inventory->addCoins(entry == "Standard" ? 250 : entry == "Good" ? 750 : 10000);
            continue;
        }
        const std::size_t colon = entry.find(':');
        // Without a colon the length is npos, so the keyword is the whole entry and the argument
        // is empty.
        const std::string keyword = entry.substr(0, colon);
        const std::string argument = colon == std::string::npos ? "" : entry.substr(colon + 1);
        if (keyword == "UnlockSuit") {
            inventory->unlockSuit(argument);
        } else if (keyword == "UnlockShip") {
            inventory->unlockShip(argument);
        } else if (keyword == "AddCoins") {
            inventory->addCoins(game::DataValue::toInt(argument));
        } else if (keyword == "AddCollectible") {
            if (argument == "AirBoost") {
                inventory->addAirBoost();
            } else if (argument == "Key") {
                inventory->addKey();
            } else if (argument == "AttackBuff") {
                inventory->addAttackBuff();
            } else if (argument == "DefenceBuff") {
                inventory->addDefenceBuff();
            } else if (argument == "SuperBoost") {
                inventory->addSuperBoost();
            } else if (argument == "TurboBoost") {
                inventory->addTurboBoost();
            } else {
                platform::trace("Unknown collectible type");
            }
        } else {
            platform::trace("Unknown reward type");
        }
    }
}

void Main::onAchievementComplete(int id) {
    play("achievement unlocked");
    // During a dive the HUD shows its own version, while the hub's toast serves the menus.
    if (gameModule != nullptr && hudMan != nullptr) {
        hudMan->showAchievementPopUp(id);
    } else {
        showAchievementPopUp(id);
    }
}

void Main::showAchievementPopUp(int id) {
    const game::DataRecord* record = achievements ? achievements->getParamsById(id) : nullptr;
    if (record == nullptr) {
        // As in the dive: a toast without its record would be an empty frame.
        platform::trace("Achievement without a record, no toast:", id);
        return;
    }
    // One toast at a time. The record is tested before this, so ids in the queue are known to have
    // one and can't stall it later.
    if (owned->toast) {
        toastQueue.push_back(id);
        return;
    }
    auto toast = platform::assets().createAs<platform::MovieClip>("Menu_Achievement_PopUp");
    if (!toast) {
        return;
    }
    toast->addEventListener(
        ANIM_DONE, [this](platform::Event&) { onAchievementAnimDone(); }, owned->toastScope);
    // The art is drawn at its own width. The first factor brings it to the wanted width in menu
    // units, and menuScaler turns those into screen pixels.
    const double scale = double(ACHIEVEMENT_POPUP_WIDTH) / ACHIEVEMENT_POPUP_UNSCALED_WIDTH;
    toast->setScaleX(scale * menuScaler);
    toast->setScaleY(scale * menuScaler);
    // Half the screen less half the scaled toast puts it in the middle. The real screen width is
    // used, so menuOffsetX isn't needed.
    toast->setX(screenWidth / 2.0 - ACHIEVEMENT_POPUP_WIDTH * menuScaler / 2);
    toast->setY(ACHIEVEMENT_POP_UP_Y * menuScaler);

    auto panel =
        platform::assets().createAs<platform::DisplayObjectContainer>(record->text("panelAsset"));
    // The panel's parts are looked up by name and may be missing one by one. A missing part is
    // left out and the toast still plays, because its end is what lets the next one in the queue
    // appear.
    if (panel) {
        if (auto labels =
                panel->getChildByNameAs<platform::DisplayObjectContainer>("LabelHolder")) {
            if (auto name = labels->getChildByNameAs<platform::TextField>("AchievementName")) {
                utils::setFittedText(*name, record->text("name"));
            }
            const std::pair<const char*, std::string> texts[] = {
                {"Description", record->text("description")},
                {"Reward", record->text("appleGameCenterPoints")}};
            for (const auto& [field, text] : texts) {
                if (auto label = labels->getChildByNameAs<platform::TextField>(field)) {
                    label->setText(text);
                }
            }
            panel->addChild(platform::make<utils::FilterDisplayObject>(labels));
        }
        if (auto progress = panel->getChildByName("Progress")) {
            // The panel asset carries a progress display, which says nothing for an achievement
            // that has just been completed.
            progress->setVisible(false);
        }
        auto icons = panel->getChildByNameAs<platform::DisplayObjectContainer>("IconHolder");
        auto icon = platform::assets().create(record->text("icon"));
        if (icons && icon) {
            if (icons->numChildren() > 0) {
                icons->removeChildAt(0);
            }
            // The design's own first child is swapped for the real icon at the same index, so
            // anything drawn above it stays above.
            icons->addChildAt(icon, 0);
        }
        if (auto holder = toast->getChildByNameAs<platform::DisplayObjectContainer>("Holder")) {
            holder->addChild(panel);
        }
    } else {
        platform::trace("Achievement toast without its panel:", id);
    }
    owned->toast = toast;
    addChild(toast);
}

void Main::onAchievementAnimDone() {
    // The pointer has to be empty before the next toast is asked for. Otherwise
    // showAchievementPopUp would see one playing and put the id back in the queue.
    auto toast = std::move(owned->toast);
    owned->toastScope.reset();
    if (toast && toast->parent() == this) {
        removeChild(toast);
    }
    if (!toastQueue.empty()) {
        const int next = toastQueue.front();
        toastQueue.erase(toastQueue.begin());
        showAchievementPopUp(next);
    }
}

// --- routing -------------------------------------------------------------------------------

void Main::onButtonClicked(vorn::framework::ScreenEvent& event) {
    route(event);
}

void Main::onScreenOut(vorn::framework::ScreenEvent& event) {
    // The back key disarms itself in onKeyDown when it starts a move. A screen going out is the
    // sign that the move took place, so one press can't step back twice.
    isBackButtonEnabled = true;
    route(event);
}

void Main::route(vorn::framework::ScreenEvent& event) {
    const std::string& type = event.type();
    // The first row with the same name and type wins and the search ends there. A second row for
    // the same pair would never run.
    for (const Route& row : routes()) {
        if (row.name == event.name && *row.type == type) {
            row.action(*this, event);
            return;
        }
    }
    // Names no screen of this build sends yet are ignored, as unknown names always are.
}

void Main::back() {
    // Copied out of the framework, so the name stays valid while the move changes the history. The
    // move is not nested, as it goes back along that history.
    const auto previous = prevScreenName();
    if (!previous) {
        return;
    }
    transitionToScreen(*previous, false, *previous == MAIN_MENU ? 0 : TRANSITION_DELAY);
}

// Decides what the back key does, and the order of the tests is the rule: a dive comes first, then
// waiting moves and mission pop-ups, then the screens. Calling preventDefault keeps the device
// from acting on the key too; a plain return lets it.
void Main::onKeyDown(platform::Event& event) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (key == nullptr || key->keyCode != BACK_KEY_CODE) {
        return;
    }
    if (gameModule != nullptr) {
        onBackKeyInDive(event);
        return;
    }
    // A delayed move or the mission pop-up (whose exit pays its experience) holds the key.
    if (transitionWaiting() || isMissionPopUpUp()) {
        event.preventDefault();
        event.stopImmediatePropagation();
        return;
    }
    const auto& current = currScreenName();
    // The results screen swallows the key, so the player leaves it through its own buttons.
    if (current && *current == RESULTS_SCREEN) {
        event.preventDefault();
        event.stopImmediatePropagation();
        return;
    }
    if (!prevScreenName()) {
        return; // the device's own back action applies
    }
    if (!current || *current == DEVELOPER_SCREEN || *current == TITLE_SCREEN) {
        return;
    }
    if (*current == MAIN_MENU) {
        platform::device().quit();
        return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    // The key was already claimed above, so a press during a move is used up without leaving the
    // app.
    if (!isBackButtonEnabled) {
        return;
    }
    // Disarmed until the next "Screen out", see onScreenOut.
    isBackButtonEnabled = false;
    play("menu back");
    back();
}

void Main::onAppDeactivated() {
    // The player may never come back: what this run changed reaches the disk now.
    settings->forceUpdate();
    if (audio != nullptr) {
        // Mutes the audio manager without touching the stored preference, so onAppActivated can
        // bring back what the player chose.
        audio->setMuteMusic(true);
        audio->setMuteEffects(true);
    }
    if (platform::Stage* stage = this->stage()) {
        stage->setFrameRate(backgroundRate);
    }
    // The flag allows the display fix once per return to the foreground, so repeated deactivations
    // without an activation between them don't repeat it.
    if (activatedSinceDeactivation) {
        activatedSinceDeactivation = false;
        platform::device().fixBlackDisplay();
    }
}

void Main::onAppActivated() {
    if (platform::Stage* stage = this->stage()) {
        stage->setFrameRate(foregroundRate);
        stage->setQuality("medium");
        stage->setQuality("low");
    }
    // Activation can arrive before the services exist or after they have gone, as the listener is
    // set at the start of the start-up.
    if (audio != nullptr && preferences != nullptr) {
        applySoundPreference();
    }
    activatedSinceDeactivation = true;
}

// Takes over the new size alone. The menu scale, offsets and tile size keep their start-up values,
// while covers in the cut-scenes and new toasts use the new width.
void Main::onStageResize() {
    platform::Device& device = platform::device();
    if (device.deviceExtensionAvailable()) {
        screenWidth = device.screenWidth();
        screenHeight = device.screenHeight();
    } else {
        const int w = device.fullScreenWidth();
        const int h = device.fullScreenHeight();
        screenWidth = std::max(w, h);
        screenHeight = std::min(w, h);
    }
}

// --- the game service ----------------------------------------------------------------------

void Main::googleSignIn() {
    if (gameService == nullptr) {
        return;
    }
    // A session may already be open, for example from the service's own start. Then just the
    // player is missing, and signing in again isn't needed.
    if (gameService->isSignedIn()) {
        gameService->loadPlayer();
    } else {
        gameService->signIn();
    }
}

// Gives the cloud saves a handful of calls in place of the hub itself, so they can show messages
// and ask about the screen or a dive without knowing the screens. The calls capture this hub, and
// dispose drops the cloud object with them.
void Main::createCloudSaves() {
    utils::CloudSaves::Hub calls;
    calls.settingsCurrent = [this] { return settingsScreenCurrent(); };
    calls.showAlert = [this](const std::string& message) { showAlert(message); };
    calls.showWaitingMessage = [this] { showWaitingMessage(); };
    calls.hideWaitingMessage = [this] { hideWaitingMessage(); };
    calls.showCloudSavePopUp = [this](std::int32_t cloudDives, std::int32_t coins,
                                      std::int32_t localDives) {
        showCloudSavePopUp(cloudDives, coins, localDives);
    };
    calls.inDive = [] { return gameModule != nullptr; };
    cloud = std::make_unique<utils::CloudSaves>(gameService, *proxy, std::move(calls));
    cloud->setServices(inventory, playerStats, achievementMan);
}

bool Main::gameSaveIsAutoload() const {
    return cloud && cloud->isAutoload();
}

bool Main::gameSaveIsAutosave() const {
    return cloud && cloud->isAutosave();
}

void Main::onCloudSavesClicked(vorn::framework::ScreenEvent& event) {
    if (cloud) {
        // One handler serves both buttons of the settings screen, and the event's name tells which
        // one was pressed. Anything but the save button counts as a load.
        cloud->pickerAsked(event.name == "Settings cloud save" ? "save" : "load");
    }
}

void Main::onCloudSavePopUpOut(vorn::framework::ScreenEvent& event) {
    if (cloud) {
        cloud->cloudSavePopUpOut(event.param);
    }
    clearPopUps();
}

void Main::onSyncConfirmed() {
    syncGC();
}

void Main::onSyncCancelled() {
    if (cloud) {
        // The refusal is passed on too, so the cloud saves learn that the question has been
        // answered.
        cloud->syncConfirmOut("Cancel");
    }
}

void Main::syncGC() {
    if (cloud) {
        cloud->syncGC();
    }
}

void Main::triggerAutosave() {
    if (cloud) {
        cloud->triggerAutosave();
    }
}

bool Main::settingsScreenCurrent() const {
    return screen() && currScreenName() && *currScreenName() == SETTINGS_SCREEN;
}

void Main::showAlert(const std::string& message) {
    // The waiting message and the alert answer the same request, so the first goes before the
    // second comes.
    hideWaitingMessage();
    play("menu pop up on");
    showPopUp(ALERT_POPUP);
    platform::trace("Alert:", message);
    if (auto* alert = dynamic_cast<menu::AlertPopUp*>(popUp().get())) {
        alert->message(message);
    }
}

void Main::tellNothingIsSaved() {
    const auto show = [this] {
        showAlert(NOT_SAVING_ALERT);
        // The pop-up showAlert has just made is remembered, so its exit row can tell it from other
        // alerts that share the same class and exit name.
        owned->notSavingAlert = popUp();
    };
    show();
    // A change of screen takes the pop-up down unread (the splash leaves by itself): it comes
    // back over the next screen that has none of its own.
    addEventListener(
        vorn::framework::ScreenEvent::SCREEN_INIT,
        [this, show](platform::Event&) {
            if (owned && !owned->notSavingClosed && !popUp()) {
                // Stops once the player has closed the alert, and holds back while another pop-up
                // is up. The null test on owned covers events that come late in the shutdown.
                show();
            }
        },
        owned->notSavingScope);
}

void Main::showWaitingMessage() {
    if (auto* settings = dynamic_cast<menu::SettingsScreen*>(screen().get());
        settings != nullptr && settingsScreenCurrent()) {
        settings->showGoogleMessage();
    }
}

void Main::hideWaitingMessage() {
    if (auto* settings = dynamic_cast<menu::SettingsScreen*>(screen().get());
        settings != nullptr && settingsScreenCurrent()) {
        settings->hideGoogleMessage();
    }
}

void Main::showCloudSavePopUp(std::int32_t cloudDives, std::int32_t coins,
                              std::int32_t localDives) {
    play("menu pop up on");
    showPopUp("menu.CloudSavePopUp");
    platform::trace("Cloud save popup:", 0, cloudDives, coins, localDives);
    // showPopUp may not produce the expected pop-up, so the numbers are passed on only after the
    // cast. The leading 0 is fixed here; the three counts come from the cloud saves.
    if (auto* confirm = dynamic_cast<menu::CloudSavePopUp*>(popUp().get())) {
        confirm->cloudParams(0, cloudDives, coins, localDives);
    }
}

void Main::onGameServiceEvent(platform::GameServiceEvent& event) {
    if (event.type() == platform::GameServiceEvent::INITIALISED) {
        platform::trace("Game services init handler");
        // The hub keeps this one event for itself, because the sign-in row waits for the flag. The
        // others belong to the cloud saves and are dropped while those don't exist.
        googleGameServiceIsInit = true;
    } else if (cloud) {
        cloud->onEvent(event);
    }
}
