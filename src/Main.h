// The hub: the program's globals as statics, the start-up, and the routing of screen events.
//
// Only forward declarations here, so any file may include Main.h without pulling in the hub.
#pragma once

#include "vorn/framework/Application.h"
#include "vorn/framework/ScreenMetrics.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Event;
class MovieClip;
class Sprite;
class GameService;
class GameServiceEvent;
struct GamePlayer;
struct Point;
} // namespace platform
namespace vorn::utils {
class AudioManager;
}
namespace vorn::framework {
class ScreenEvent;
class Screen;
} // namespace vorn::framework
namespace game {
class ContentTables;
class ActorData;
class PrefabData;
class TileData;
class GenParamsData;
class UpgradesData;
class SuppliesData;
class CollectionsData;
class AchievementsData;
class SuitsData;
class ShipsData;
class RanksData;
class RadioMessagesData;
class MissionsData;
class ResultsMessagesData;
class Game;
class HUDManager;
} // namespace game
namespace utils {
class SaveProxy;
class InventoryManager;
class PreferencesManager;
class PlayerStats;
class MissionManager;
class TutorialManager;
class AchievementManager;
class CloudSaves;
} // namespace utils
namespace menu {
class MenuBkManager;
class CollectionBkManager;
} // namespace menu

class Main : public vorn::framework::Application {
public:
    static constexpr int NATIVE_H_RES = 960;
    static constexpr int NATIVE_V_RES = 640;
    static constexpr int TILE_ASSET_SIZE = 31;
    static constexpr int MC_NATIVE_SCALE = 4;
    static constexpr int TARGET_TILES_ACROSS = 11;
    static constexpr int MIN_TILES_ACROSS = 8;
    static constexpr int MAX_TILES_ACROSS = 12;
    static constexpr int MIN_TILES_DOWN = 6;
    static constexpr std::uint32_t BK_COLOUR = 0x4799E5;
    static constexpr int TRANSITION_DELAY = 8;
    static constexpr int ACHIEVEMENT_POPUP_UNSCALED_WIDTH = 678;
    static constexpr int ACHIEVEMENT_POPUP_WIDTH = 390;
    static constexpr int ACHIEVEMENT_POP_UP_Y = 7;

    // Screen metrics, computed once at start-up (the screen size also follows resizes). They
    // are stored once, in the framework's ScreenMetrics, which the framework's screens read:
    // these names are references to its fields, so writing either name changes both.
    static inline int& screenWidth = vorn::framework::ScreenMetrics::screenWidth;
    static inline int& screenHeight = vorn::framework::ScreenMetrics::screenHeight;
    static inline double& menuScaler = vorn::framework::ScreenMetrics::menuScaler;
    static inline int& menuOffsetX = vorn::framework::ScreenMetrics::menuOffsetX;
    static inline int& menuOffsetY = vorn::framework::ScreenMetrics::menuOffsetY;
    static inline double& vPosScaler = vorn::framework::ScreenMetrics::vPosScaler;
    static inline int& bitmapScaler = vorn::framework::ScreenMetrics::bitmapScaler;
    static inline double& mcScaler = vorn::framework::ScreenMetrics::mcScaler;
    static inline int& tileWidth = vorn::framework::ScreenMetrics::tileWidth;
    static inline int& tileHeight = vorn::framework::ScreenMetrics::tileHeight;
    static inline bool& isHighQuality = vorn::framework::ScreenMetrics::isHighQuality;
    static bool isBackButtonEnabled;

    // The profile services, owned by the hub for the whole run (none until the start-up made
    // them; the statistics, missions, hints and achievements join as they are built).
    static utils::InventoryManager* inventory;
    static utils::PreferencesManager* preferences;
    static utils::PlayerStats* playerStats;
    static utils::MissionManager* missionMan;
    static utils::TutorialManager* tutorialMan;
    static utils::AchievementManager* achievementMan;

    // The content tables, read-only after the start-up.
    static game::ActorData* actorData;
    static game::TileData* tileTypes;
    static game::GenParamsData* genParams;
    static game::UpgradesData* upgrades;
    static game::SuppliesData* supplies;
    static game::CollectionsData* collections;
    static game::AchievementsData* achievements;
    static game::SuitsData* suits;
    static game::ShipsData* ships;
    static game::RanksData* ranks;
    static game::RadioMessagesData* radioMessages;
    static game::MissionsData* missions;
    static game::ResultsMessagesData* resultsMessages;

    static vorn::utils::AudioManager* audio;
    static std::shared_ptr<menu::MenuBkManager> menuBackground;
    static std::shared_ptr<menu::CollectionBkManager> collectionBackground;
    static game::HUDManager* hudMan;
    static game::Game* gameModule;
    static bool isCloudGaming;
    static std::shared_ptr<platform::GamePlayer> googlePlayer;

    // Every class name the hub can show; asking the registry for any other name writes "Screen
    // class not registered: NAME".
    static const std::array<std::string, 18> SCREENS;
    static const std::array<std::string, 12> POP_UPS;

    // Event names the hub routes (shared with the screens that raise them).
    static inline const std::string DEVELOPER_SCREEN = "menu.DeveloperScreen";
    static inline const std::string TITLE_SCREEN = "menu.TitleScreen";
    static inline const std::string MAIN_MENU = "menu.MainMenu";
    static inline const std::string RESULTS_SCREEN = "menu.ResultsScreen";
    static inline const std::string SETTINGS_SCREEN = "menu.SettingsScreen";
    static inline const std::string ALERT_POPUP = "menu.AlertPopUp";
    // What an instance started while another one holds the save folder tells the player.
    static inline const std::string NOT_SAVING_ALERT =
        "Saltvane is already open in another window. Nothing you do in this window will be saved.";
    static inline const std::string NEW_VERSION_POPUP = "menu.NewVersionPopUp";
    // The title's move to the main menu waits longer than the other menu moves.
    static constexpr int TITLE_TRANSITION_DELAY = 12;
    // The device's back key.
    static constexpr unsigned BACK_KEY_CODE = 16777238;
    static inline const std::string AUTOSAVE_SLOT = "autosave";
    // The sound list of the installation and the mark of the effects the hub registers.
    static inline const std::string SOUND_LIST_FOLDER = "assets/sounds";
    static inline const std::string SOUND_LIST_FILE = "sounds.json";
    static inline const std::string SOUND_LIST_HUB = "hub";

    // The start-up stopped on a data file that could not be read; the program should exit.
    static bool startupFailed;
    // The exit status the program should end with (non-zero after a failed start-up).
    static int exitStatus();

    // Over the store "Settings" (or the given one) and the game service, when there is one (the
    // hub runs without it otherwise). The service must outlive the hub.
    explicit Main(std::unique_ptr<vorn::framework::SaveSettings> store = nullptr,
                  platform::GameService* service = nullptr);
    ~Main() override;

    // Review and test runs only, never a player's: the start-up opens `screenOrPopUp` (a
    // registered name) instead of the splash, and takes note of the dive asked for. Set before
    // the hub goes on the stage.
    void setReviewStart(std::string screenOrPopUp, std::optional<std::string> diveBoost);

    // Starts a dive of that boost ("No boost", "Super boost" or "Turbo boost"): the HUD on its
    // layers first, then the dive below them; the menu and its backdrop go. A boost cut-scene
    // that plays stays on top.
    void startGame(const std::string& boostType);

    // A boosted launch from the main menu: the boost ("Super boost" or "Turbo boost") and the
    // jumping diver's place in screen pixels. The cut-scene covers the menu, starts the dive
    // beneath itself and then goes; without its clip the dive starts at once.
    void triggerBoostSequence(const std::string& boostType, const platform::Point& playerPos);
    // The emergency torpedo's cut-scene ("Air", "Att" or "Def"); at its end the dive takes the
    // torpedo.
    void triggerSupplySequence(const std::string& type);
    // The hub's own achievement toast (outside a dive), or the id queued behind the one on show.
    void showAchievementPopUp(int id);

    // --- the dive hand-over's state, for the hub's checks and tests -------------------------
    const std::string& boostType() const { return boostType_; }
    const std::string& launchSupplyType() const { return launchSupplyType_; }
    platform::MovieClip* boostAnim() const;
    platform::MovieClip* supplyAnim() const;
    platform::MovieClip* achievementPopUp() const;
    platform::Sprite* hudLayer() const;
    platform::Sprite* pathLayer() const;
    bool isShowingAchievement() const { return achievementPopUp() != nullptr; }

    // After every dive: the device's save goes to the cloud's automatic slot when it is ahead.
    void triggerAutosave();
    // The sync of achievements and leaderboard scores with the game service.
    void syncGC();

    // Takes the screens, the backdrop, the services and the tables down; clears the statics.
    // Harmless twice.
    void dispose() override;

    // Sets every metric from the screen size and the density (none when the device gave none),
    // writing each to the trace as "name value".
    static void computeScreenMetrics(int width, int height, std::optional<double> density);
    // The density the runtime reports in its capability text: the number after the first
    // "&DP=", when all that follows is a plain number (an empty remainder reads as 0).
    static std::optional<double> parseDensity(const std::string& capabilities);
    // 1234567 -> "1,234,567".
    static std::string formatCoinCount(std::int32_t coinCount);

    // The shop item that was too dear, kept across screens. The same record is handed to every
    // reader, so a field one reader sets is seen by the next.
    static void setSharedMenuData(std::shared_ptr<nlohmann::json> record);
    static std::shared_ptr<nlohmann::json> getSharedMenuData();

    // Whether the device's play services are ready (writing why not, or showing the device's
    // own dialog when the player can fix it).
    static bool googleApiAvailable();

    // One row of the hub's routing: the relayed event's type and name, and what the hub does.
    struct Route {
        const std::string* type; // ScreenEvent::BUTTON_CLICKED or ScreenEvent::SCREEN_OUT
        std::string name;        // the sender's constant
        void (*action)(Main& hub, vorn::framework::ScreenEvent& event);
    };
    static const std::vector<Route>& routes();
    // Hears every sound id the hub plays (checks and tests).
    void setSoundWatch(std::function<void(const std::string&)> watch);

    // --- state the start-up and the sign-in leave, for the hub's checks and tests ----------
    double foregroundFramerate() const { return foregroundRate; }
    double backgroundFramerate() const { return backgroundRate; }
    bool gameServiceIsInit() const { return googleGameServiceIsInit; }
    bool gameServiceLoginTriggered() const { return googleGameServiceLoginTriggered; }
    bool gameSaveIsAutoload() const;
    bool gameSaveIsAutosave() const;
    // The cloud saves' flows (none before the start-up made the profile services).
    utils::CloudSaves* cloudSaves() const { return cloud.get(); }
    const std::vector<int>& achievementQueue() const { return toastQueue; }
    utils::SaveProxy* saveProxy() const { return proxy.get(); }
    game::PrefabData* templateData() const;
    game::PrefabData* locationData() const;
    game::ActorData* creatureData() const;
    game::ActorData* lootData() const;
    game::ActorData* coral() const;
    // Every table the start-up read (none before it, or after a failed one).
    const game::ContentTables* contentTables() const { return tables.get(); }

protected:
    void entryPoint() override;

private:
    struct Owned;

    void registerClasses();
    void setUpDisplay();
    void setUpGameService();
    bool loadTables();
    // Points the table statics at the loaded tables, or clears them when there are none.
    static void publishTables(const game::ContentTables* loaded);
    void createProfileServices();
    void registerSounds();
    void openFirstScreen();
    void applySoundPreference();
    void play(const std::string& soundId);

    void onButtonClicked(vorn::framework::ScreenEvent& event);
    void onScreenOut(vorn::framework::ScreenEvent& event);
    void route(vorn::framework::ScreenEvent& event);
    void onKeyDown(platform::Event& event);
    void onAppActivated();
    void onAppDeactivated();
    void onStageResize();
    void back();
    // Whether that class is the current screen, there now (not waiting out a move's delay).
    bool currentScreenIs(const std::string& className) const;
    void flipSoundMute();
    void onBuyReminderOut();
    // Splits a shop's unlock hint param at ":" and fills the hint pop-up just shown: the hint,
    // and for a suit unlocked by a social visit its destination and icon name.
    void fillUnlockHint(const std::string& param);

    // --- the dive hand-over (each step's order matters; see docs/hub.md) ---------------------
    // "Game success": the dive and its HUD go, the dive is paid out and saved, the results show.
    void onDiveComplete();
    void disposeDive();
    bool pauseScreenBuilt();
    void onPauseClicked();
    void onBackKeyInDive(platform::Event& event);
    void endDiveFromPause();
    void launchEmergencySupply(const std::string& type);
    void onWhiteOutSolid();
    void onBoostCue(const std::string& cue);
    void removeBoostAnim();
    void onSupplyAnimComplete();
    void onMissionComplete(const std::array<std::optional<std::int32_t>, 3>& missionIds);
    void showMissionPopUp(const std::array<std::optional<std::int32_t>, 3>& missionIds);
    void onMissionPopUpOut();
    bool isMissionPopUpUp() const;
    void releaseHeldMissions();
    void onAchievementComplete(int id);
    void onAchievementAnimDone();
    // A rank's reward text granted outside a dive, straight into the inventory.
    void grantRewardOutsideDive(const std::string& rewardText);

    void onGameServiceEvent(platform::GameServiceEvent& event);
    void googleSignIn();
    void createCloudSaves();
    void onCloudSavesClicked(vorn::framework::ScreenEvent& event);
    void onCloudSavePopUpOut(vorn::framework::ScreenEvent& event);
    void onSyncConfirmed();
    void onSyncCancelled();
    // The hub's side of the cloud flows' screens: the alert pop-up, the settings screen's
    // waiting message (only while that screen is current) and the overwrite confirmation.
    void showAlert(const std::string& message);
    // Tells a second instance's player at once that nothing is saved, and again over each new
    // screen until the alert has been closed.
    void tellNothingIsSaved();
    bool settingsScreenCurrent() const;
    void showWaitingMessage();
    void hideWaitingMessage();
    void showCloudSavePopUp(std::int32_t cloudDives, std::int32_t coins, std::int32_t localDives);

    platform::GameService* gameService = nullptr;
    std::unique_ptr<utils::SaveProxy> proxy;
    std::unique_ptr<utils::CloudSaves> cloud;
    std::unique_ptr<game::ContentTables> tables;
    std::unique_ptr<Owned> owned;

    std::string reviewOpen;
    std::optional<std::string> reviewDive;

    std::function<void(const std::string&)> soundWatch;
    double foregroundRate = 30;
    double backgroundRate = 0;
    std::vector<int> toastQueue;
    bool activatedSinceDeactivation = false;

    std::string boostType_ = "No boost";
    std::string launchSupplyType_;
    // Mission reports that come while the menu is about to be dropped wait for the next screen.
    int missionHold = 0;
    std::vector<std::array<std::optional<std::int32_t>, 3>> heldMissions;
    // The rank when the mission pop-up was shown; none while it is not up.
    std::optional<std::int32_t> missionPopUpRank;
    std::weak_ptr<vorn::framework::Screen> missionPopUp;

    bool googleGameServiceLoginTriggered = false;
    bool googleGameServiceIsInit = false;

    static std::shared_ptr<nlohmann::json> sharedMenuData;

    // The hub's own listeners on itself, the stage and the game service.
    platform::ListenerScope hubScope;
};
