// The hub: its statics, the start-up in its fixed order, the screen metrics that size the menus
// and the tiles on any screen, and the routing of the first screens and of the sign-in.
#include "Main.h"

#include "game/data/ContentTables.h"
#include "game/dive/Game.h"
#include "game/hud/HUDManager.h"
#include "menu/main/DeveloperScreen.h"
#include "menu/main/MainMenu.h"
#include "menu/main/MenuBkManager.h"
#include "menu/main/TitleScreen.h"
#include "menu/screens/ResultsScreen.h"
#include "platform/device/Device.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/files/AppConfig.h"
#include "platform/files/AppFiles.h"
#include "platform/gameservice/GamePlayer.h"
#include "platform/gameservice/GameService.h"
#include "platform/gameservice/GameServiceEvent.h"
#include "platform/geom/Point.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/trace/Trace.h"
#include "utils/AchievementEvent.h"
#include "utils/AchievementManager.h"
#include "utils/CloudSaves.h"
#include "utils/GameServiceLink.h"
#include "utils/InventoryManager.h"
#include "utils/MissionEvent.h"
#include "utils/MissionManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "utils/SaveProxy.h"
#include "utils/TutorialManager.h"
#include "utils/XMLManager.h"
#include "vorn/framework/AppEvent.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/framework/ScreenMetrics.h"
#include "vorn/utils/AudioManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

int Main::screenWidth = 0;
int Main::screenHeight = 0;
double Main::menuScaler = 1;
int Main::menuOffsetX = 0;
int Main::menuOffsetY = 0;
double Main::vPosScaler = 1;
int Main::bitmapScaler = 1;
double Main::mcScaler = 0.25;
int Main::tileWidth = TILE_ASSET_SIZE;
int Main::tileHeight = TILE_ASSET_SIZE;
bool Main::isHighQuality = true;
bool Main::isBackButtonEnabled = true;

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
bool Main::startupFailed = false;
std::shared_ptr<nlohmann::json> Main::sharedMenuData;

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
    std::unique_ptr<utils::InventoryManager> inventory;
    std::unique_ptr<utils::PreferencesManager> preferences;
    std::unique_ptr<utils::PlayerStats> playerStats;
    std::unique_ptr<utils::MissionManager> missionMan;
    std::unique_ptr<utils::TutorialManager> tutorialMan;
    std::unique_ptr<utils::AchievementManager> achievementMan;
    std::unique_ptr<vorn::utils::AudioManager> audio;
    // The running dive, its HUD and the HUD's two layers; none between dives.
    std::shared_ptr<game::Game> game;
    std::unique_ptr<game::HUDManager> hud;
    std::shared_ptr<platform::Sprite> hudLayer;
    std::shared_ptr<platform::Sprite> pathLayer;
    platform::ListenerScope diveScope;
    platform::ListenerScope hudScope;
};

namespace {
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}

// Percent escapes only: the runtime's text keeps "+" as itself, so "&DP=+160" is a signed number.
std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

std::optional<double> Main::parseDensity(const std::string& capabilities) {
    const std::string decoded = urlDecode(capabilities);
    const auto at = decoded.find("&DP=");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string rest = decoded.substr(at + 4);
    if (rest.empty()) {
        return 0.0;
    }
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

void Main::computeScreenMetrics(int width, int height, std::optional<double> density) {
    screenWidth = width;
    screenHeight = height;
    isHighQuality = width >= 700;
    menuScaler = std::min(double(width) / NATIVE_H_RES, double(height) / NATIVE_V_RES);
    menuOffsetX = static_cast<int>(width / 2.0 - NATIVE_H_RES * menuScaler / 2);
    menuOffsetY = static_cast<int>(height / 2.0 - NATIVE_V_RES * menuScaler / 2);
    vPosScaler = menuScaler > 0 ? height / (NATIVE_V_RES * menuScaler) : 1;

    // A screen narrower than half a tile-row would start at 0; a scale of at least 1 keeps the
    // counts below finite.
    int scale = std::max(
        1, static_cast<int>(roundHalfUp(width / double(TARGET_TILES_ACROSS) / TILE_ASSET_SIZE)));
    auto across = [&] { return width / double(TILE_ASSET_SIZE * scale); };
    if (across() < MIN_TILES_ACROSS) {
        while (across() < MIN_TILES_ACROSS) {
            if (scale - 1 <= 0) {
                break;
            }
            --scale;
            if (across() > MAX_TILES_ACROSS) {
                ++scale;
                break;
            }
        }
    } else if (across() > MAX_TILES_ACROSS) {
        while (across() > MAX_TILES_ACROSS) {
            ++scale;
            if (roundHalfUp(across()) < MIN_TILES_ACROSS) {
                --scale;
                break;
            }
        }
    }
    if (height > 0 && double(width) / height > 2) {
        while (scale > 1 && height / double(TILE_ASSET_SIZE * scale) < MIN_TILES_DOWN) {
            --scale;
        }
    }
    if (density && *density > 0 && TILE_ASSET_SIZE * scale / *density < 0.2) {
        ++scale;
    }
    bitmapScaler = scale;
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

std::string Main::formatCoinCount(std::int32_t coinCount) {
    const bool negative = coinCount < 0;
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(coinCount)
                                                 : static_cast<std::int64_t>(coinCount));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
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
    startupFailed = false;
    // Music and effects mix with whatever else the device plays.
    platform::device().setAudioPlaybackMode(platform::Device::AUDIO_AMBIENT);
    // The desktop device layer needs no start of its own; the backend has fed it by now.
    registerClasses();
}

Main::~Main() {
    dispose();
}

void Main::registerClasses() {
    auto& registry = screenRegistry();
    registry.addScreen<menu::DeveloperScreen>(DEVELOPER_SCREEN);
    registry.addScreen<menu::TitleScreen>(TITLE_SCREEN);
    registry.addScreen<menu::MainMenu>(MAIN_MENU);
    registry.addScreen<menu::ResultsScreen>(RESULTS_SCREEN);
    // The other names of SCREENS and POP_UPS join here as their classes are built, and their
    // events as rows of routes() below.
}

namespace {
// Names sent by screens and pop-ups whose classes are not built yet; each moves into its class
// when that is built.
const std::string SETTINGS_SCREEN_PRIVACY = "Settings screen privacy";
const std::string ALERT_POPUP_OUT = "Alert popup";
const std::string MESSAGE_BOTTLE_POPUP_OUT = "Message bottle popup";
const std::string VINYL_POPUP_OUT = "Vinyl popup";
const std::string NEW_VERSION_POPUP_OUT = "New version popup";
const std::string MAIN_MENU_START_GAME = "Main menu start game";
} // namespace

// What the hub does with each relayed event: one row per name a screen or pop-up sends. Every
// "Screen out" has re-armed the back key before its row runs.
const std::vector<Main::Route>& Main::routes() {
    using menu::DeveloperScreen;
    using menu::TitleScreen;
    using vorn::framework::ScreenEvent;
    const std::string* clicked = &ScreenEvent::BUTTON_CLICKED;
    const std::string* out = &ScreenEvent::SCREEN_OUT;
    const auto openPrivacy = [](Main&, ScreenEvent&) {
        platform::device().openNamedLink("privacy");
    };
    const auto clearPopUp = [](Main& hub, ScreenEvent&) { hub.clearPopUps(); };
    static const std::vector<Route> table = {
        {clicked, TitleScreen::START_GAME,
         [](Main& hub, ScreenEvent&) {
             hub.play("menu forward");
             hub.transitionToScreen(MAIN_MENU, true, TITLE_TRANSITION_DELAY);
         }},
        {clicked, TitleScreen::NEW_VERSION,
         [](Main& hub, ScreenEvent&) {
             hub.play("menu pop up on");
             hub.showPopUp(NEW_VERSION_POPUP);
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
        {clicked, MAIN_MENU_START_GAME,
         [](Main& hub, ScreenEvent&) { hub.startGame(game::Game::NO_BOOST); }},
        {clicked, SETTINGS_SCREEN_PRIVACY, openPrivacy},
        {clicked, "Settings cloud save",
         [](Main& hub, ScreenEvent& e) { hub.onCloudSavesClicked(e); }},
        {clicked, "Settings cloud restore",
         [](Main& hub, ScreenEvent& e) { hub.onCloudSavesClicked(e); }},
        {clicked, menu::ResultsScreen::RESULTS_CONTINUE,
         [](Main& hub, ScreenEvent&) {
             hub.play("menu forward");
             hub.transitionToScreen(MAIN_MENU, true, 0);
         }},
        {clicked, menu::ResultsScreen::RESULTS_SHOP,
         [](Main& hub, ScreenEvent&) {
             hub.play("menu forward");
             hub.transitionToScreen("menu.ChooseShopScreen", true, 0);
         }},
        {clicked, menu::ResultsScreen::RESULTS_UPGRADES,
         [](Main& hub, ScreenEvent&) {
             hub.play("menu forward");
             hub.transitionToScreen("menu.UpgradeScreen", true, TRANSITION_DELAY);
         }},
        {out, DeveloperScreen::SPLASH_OUT,
         [](Main& hub, ScreenEvent&) { hub.gotoScreen(TITLE_SCREEN, true); }},
        {out, ALERT_POPUP_OUT, clearPopUp},
        {out, MESSAGE_BOTTLE_POPUP_OUT, clearPopUp},
        {out, VINYL_POPUP_OUT, clearPopUp},
        {out, NEW_VERSION_POPUP_OUT, clearPopUp},
        {out, "Cloud save popup", [](Main& hub, ScreenEvent& e) { hub.onCloudSavePopUpOut(e); }},
        {out, "GCSync confirm popup",
         [](Main& hub, ScreenEvent& e) {
             hub.clearPopUps();
             if (e.param == utils::CloudSaves::SYNC_OK) {
                 hub.onSyncConfirmed();
             } else {
                 hub.onSyncCancelled();
             }
         }},
    };
    return table;
}

void Main::dispose() {
    if (isDisposed()) {
        return;
    }
    auto keep = sharedSelf();
    hubScope.reset();
    if (owned && owned->game) {
        onDiveComplete();
    }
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
        screenWidth = std::max(w, h);
        screenHeight = std::min(w, h);
        platform::trace("screenWidth", screenWidth);
        platform::trace("screenHeight", screenHeight);
    }

    computeScreenMetrics(screenWidth, screenHeight,
                         parseDensity(platform::device().capabilitiesText()));
    vorn::framework::ScreenMetrics::menuScaler = menuScaler;
    vorn::framework::ScreenMetrics::menuOffsetX = menuOffsetX;
    vorn::framework::ScreenMetrics::menuOffsetY = menuOffsetY;
    vorn::framework::ScreenMetrics::vPosScaler = vPosScaler;

    if (!loadTables()) {
        // A data file of the installation is missing or damaged: nothing can run without it.
        startupFailed = true;
        platform::device().quit();
        return;
    }

    createProfileServices();

    owned->audio = std::make_unique<vorn::utils::AudioManager>();
    audio = owned->audio.get();
    registerSounds();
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
    // only to the collection backdrop, whose handling joins with the collection screen.
    for (const std::string* type : {&ScreenEvent::BUTTON_OVER, &ScreenEvent::SCREEN_INIT,
                                    &ScreenEvent::SCREEN_IN, &ScreenEvent::SCREEN_REVEAL}) {
        addEventListener(
            *type, [](platform::Event&) {}, owner);
    }
    toastQueue.clear();

    platform::trace("Equipped suit", inventory->equippedSuit().value_or("none"));
    platform::trace("Equipped ship", inventory->equippedShip().value_or("none"));
    platform::trace("Coin total", inventory->coinTotal());
    platform::trace("Air upgrade level", inventory->airUpgradeLevel());
    platform::trace("Gun upgrade level", inventory->gunUpgradeLevel());
    platform::trace("Drill upgrade level", inventory->drillUpgradeLevel());

    menuBackground = menu::MenuBkManager::create();
    addChild(menuBackground);

    openFirstScreen();
}

void Main::setReviewStart(std::string screenOrPopUp, std::optional<std::string> diveBoost) {
    reviewOpen = std::move(screenOrPopUp);
    reviewDive = std::move(diveBoost);
}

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
    if (screenRegistry().hasPopUp(reviewOpen)) {
        showPopUp(reviewOpen);
    } else {
        // A name the registry does not know writes its line and shows nothing.
        gotoScreen(reviewOpen, true);
    }
}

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

    stage->addEventListener(
        platform::Event::ACTIVATE, [this](platform::Event&) { onAppActivated(); }, hubScope);
    stage->addEventListener(
        platform::Event::DEACTIVATE, [this](platform::Event&) { onAppDeactivated(); }, hubScope);
    stage->addEventListener(
        platform::KeyboardEvent::KEY_DOWN, [this](platform::Event& e) { onKeyDown(e); }, hubScope);
    stage->addEventListener(
        platform::Event::RESIZE, [this](platform::Event&) { onStageResize(); }, hubScope);

    foregroundRate = stage->frameRate();
}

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
    gameService->initialise(options);
}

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
    publishTables(tables.get());
    return true;
}

void Main::publishTables(const game::ContentTables* loaded) {
    using game::ContentTables;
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

void Main::createProfileServices() {
    // The order matters: the save-format upgrade inside the inventory's load runs before the
    // missions and the achievements read their keys. A new profile reaches the disk only with
    // its starting kit.
    settings->holdWrites();
    proxy = std::make_unique<utils::SaveProxy>(*settings);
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

    // Who reports to whom; the dive link joins with the dive.
    utils::GameServiceLink link{gameService, [] { return Main::isCloudGaming; }};
    achievementMan->setGameService(link);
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
        inventory->initialSetUp();
    }
    settings->releaseWrites();
    createCloudSaves();

    // The mission pop-up and the achievement toast are shown by the hub's dive hand-over; until
    // it is built, the completions are only written down.
    missionMan->addEventListener(
        utils::MissionEvent::COMPLETE,
        [](platform::Event&) { platform::trace("Mission complete"); }, hubScope);
    achievementMan->addEventListener(
        utils::AchievementEvent::COMPLETE,
        [](platform::Event&) { platform::trace("Achievement complete"); }, hubScope);
}

void Main::registerSounds() {
    // The list that tools/audio-gen synthesises from, installed next to the effects. The hub
    // registers every tune, the effects marked as its own and the groups made only of those;
    // the dive adds the rest while it runs.
    using vorn::utils::AudioManager;
    using Json = nlohmann::ordered_json;
    const auto bytes = platform::readAppFile(SOUND_LIST_FOLDER, SOUND_LIST_FILE);
    const Json list = bytes ? Json::parse(bytes->begin(), bytes->end(), nullptr, false)
                            : Json(Json::value_t::discarded);
    if (list.is_discarded() || !list.is_object()) {
        platform::trace("Sound list missing or unreadable: " + SOUND_LIST_FOLDER + "/" +
                        SOUND_LIST_FILE);
        return;
    }
    const auto text = [](const Json& entry, const char* key) {
        const auto it = entry.find(key);
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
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
    const auto isRegistered = [&registered](const Json& id) {
        return id.is_string() && std::find(registered.begin(), registered.end(),
                                           id.get<std::string>()) != registered.end();
    };
    // Each group after its members, as playing a group picks one of them.
    const Json groups = list.value("groups", Json::object());
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        const Json& members = group.value();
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

void Main::applySoundPreference() {
    const bool muted = preferences->soundMute();
    audio->setMuteMusic(muted);
    audio->setMuteEffects(muted);
}

void Main::play(const std::string& soundId) {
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
    // The HUD draws in the 960 x 640 menu units; the path layer in screen pixels like the dive.
    owned->hudLayer = platform::make<platform::Sprite>();
    owned->hudLayer->setX(menuOffsetX);
    owned->hudLayer->setY(0);
    owned->hudLayer->setScaleX(menuScaler);
    owned->hudLayer->setScaleY(menuScaler);
    owned->pathLayer = platform::make<platform::Sprite>();
    owned->hud = std::make_unique<game::HUDManager>(owned->hudLayer, owned->pathLayer);
    hudMan = owned->hud.get();
    // The pause screen and the torpedo cut-scene answer these once they exist.
    hudMan->addEventListener(
        game::HUDManager::PAUSE_CLICKED, [](platform::Event&) {}, owned->hudScope);
    hudMan->addEventListener(
        game::HUDManager::WHITE_OUT_SOLID, [](platform::Event&) {}, owned->hudScope);
    if (tutorialMan != nullptr) {
        tutorialMan->startDive();
    }
    owned->game = platform::make<game::Game>(*tileTypes, *genParams, templateData(), locationData(),
                                             actorData, upgrades, lootData(), creatureData(),
                                             coral(), boostType);
    gameModule = owned->game.get();
    owned->game->addEventListener(
        vorn::framework::AppEvent::GAME_SUCCESS, [this](platform::Event&) { onDiveComplete(); },
        owned->diveScope);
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
}

void Main::triggerBoostSequence(const std::string& boostType, const platform::Point& playerPos) {
    platform::trace("Boost sequence", boostType, playerPos.x, playerPos.y);
}

void Main::onDiveComplete() {
    if (!owned || !owned->game) {
        return;
    }
    auto dive = owned->game;
    owned->diveScope.reset();
    dive->dispose();
    if (dive->parent() == this) {
        removeChild(dive);
    }
    owned->game.reset();
    gameModule = nullptr;
    owned->hudScope.reset();
    owned->hud->dispose();
    owned->hud.reset();
    hudMan = nullptr;
    removeChild(owned->pathLayer);
    removeChild(owned->hudLayer);
    owned->pathLayer.reset();
    owned->hudLayer.reset();
    // The pay-out, the menu backdrop and the results screen follow with the hub's dive hand-over.
}

// --- routing -------------------------------------------------------------------------------

void Main::onButtonClicked(vorn::framework::ScreenEvent& event) {
    route(event);
}

void Main::onScreenOut(vorn::framework::ScreenEvent& event) {
    isBackButtonEnabled = true;
    route(event);
}

void Main::route(vorn::framework::ScreenEvent& event) {
    const std::string& type = event.type();
    for (const Route& row : routes()) {
        if (row.name == event.name && *row.type == type) {
            row.action(*this, event);
            return;
        }
    }
    // Names no screen of this build sends yet are ignored, as unknown names always are.
}

void Main::back() {
    const auto previous = prevScreenName();
    if (!previous) {
        return;
    }
    transitionToScreen(*previous, false, *previous == MAIN_MENU ? 0 : TRANSITION_DELAY);
}

void Main::onKeyDown(platform::Event& event) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (key == nullptr || key->keyCode != BACK_KEY_CODE) {
        return;
    }
    // A running dive takes the key over (pause screen); it joins with the dive.
    const auto& current = currScreenName();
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
    if (!isBackButtonEnabled) {
        return;
    }
    isBackButtonEnabled = false;
    play("menu back");
    back();
}

void Main::onAppDeactivated() {
    if (audio != nullptr) {
        audio->setMuteMusic(true);
        audio->setMuteEffects(true);
    }
    if (platform::Stage* stage = this->stage()) {
        stage->setFrameRate(backgroundRate);
    }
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
    if (audio != nullptr && preferences != nullptr) {
        applySoundPreference();
    }
    activatedSinceDeactivation = true;
}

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
    if (gameService->isSignedIn()) {
        gameService->loadPlayer();
    } else {
        gameService->signIn();
    }
}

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
    hideWaitingMessage();
    play("menu pop up on");
    showPopUp(ALERT_POPUP);
    platform::trace("Alert:", message);
}

void Main::showWaitingMessage() {
    if (settingsScreenCurrent()) {
        platform::trace("Screen call not built yet:", "SettingsScreen.showGoogleMessage");
    }
}

void Main::hideWaitingMessage() {
    if (settingsScreenCurrent()) {
        platform::trace("Screen call not built yet:", "SettingsScreen.hideGoogleMessage");
    }
}

void Main::showCloudSavePopUp(std::int32_t cloudDives, std::int32_t coins,
                              std::int32_t localDives) {
    play("menu pop up on");
    showPopUp("menu.CloudSavePopUp");
    platform::trace("Screen call not built yet:", "CloudSavePopUp.cloudParams 0", cloudDives, coins,
                    localDives);
}

void Main::onGameServiceEvent(platform::GameServiceEvent& event) {
    if (event.type() == platform::GameServiceEvent::INITIALISED) {
        platform::trace("Game services init handler");
        googleGameServiceIsInit = true;
    } else if (cloud) {
        cloud->onEvent(event);
    }
}
