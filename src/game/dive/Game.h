// One dive, from the moment the hub puts it on the stage until it reports "Game success" and is
// disposed: it builds and owns the dive's world, diver, managers and effects, publishes them as
// statics while it lives, runs the frame loop and fades in and out.
#pragma once

#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Bitmap;
class Event;
} // namespace platform
namespace utils {
class BitmapDataManager;
class TutorialEvent;
} // namespace utils

namespace game {

class Actor;
class ActorData;
class ActorManager;
class ActorSpawnManager;
class BubbleEffect;
class CombatEvent;
class CombatManager;
class ContentGenerator;
class CreatureSpawnManager;
class GenParamsData;
class LightShaftEffect;
class LootManager;
class OceanBackground;
class Player;
class PopTextManager;
class PrefabData;
class TileData;
class TileLayer;
class TileNode;
class TilePoolManager;
class TileShadowManager;
class TurnManager;
class UpgradesData;
class Viewport;
class VisualEffectManager;
class Wobbler;

class Game : public platform::Sprite {
public:
    static inline const std::string NO_BOOST = "No boost";
    static inline const std::string SUPER_BOOST = "Super boost";
    static inline const std::string TURBO_BOOST = "Turbo boost";
    static constexpr std::int32_t NORMAL_DIVE_DEPTH = 13;
    static constexpr std::int32_t SUPER_BOOST_DEPTH = 125;
    static constexpr std::int32_t TURBO_BOOST_DEPTH = 290;
    static constexpr std::int32_t SEABED_DEPTH = 10;
    static constexpr std::int32_t LIGHT_SHAFT_MAX = 22;
    static constexpr std::int32_t SCROLL_SPEED = 10;
    static constexpr std::int32_t DIVE_CHANNEL_WIDTH = 5;
    // One step darker in red and green than the background colour, fully opaque.
    static constexpr std::uint32_t FADE_COLOUR = 0xFF4698E5;
    static constexpr double FADE_IN_RATE = 0.01;
    static constexpr double FADE_OUT_RATE = 0.02;
    static constexpr double BUBBLE_POINT_X = 0;
    static constexpr double BUBBLE_POINT_Y = -42;
    static constexpr std::int32_t BUFF_DURATION = 10;
    static constexpr double REFILL_RATE = 0.25;
    static constexpr std::int32_t TUTORIAL_AIR_TRIGGER = 10;
    static constexpr std::int32_t STANDARD_COIN_REWARD = 250;
    static constexpr std::int32_t GOOD_COIN_REWARD = 750;
    static constexpr std::int32_t SUPERAWESOME_COIN_REWARD = 10000;
    static constexpr std::int32_t GO_LOOT_MESSAGE_COUNT = 24;
    static constexpr std::uint32_t PLAYER_DAMAGE_COLOUR = 0x2CA9AE;
    static constexpr std::uint32_t PLAYER_DEF_COLOUR = 0x1D9F07;
    static constexpr std::uint32_t CREATURE_DAMAGE_COLOUR = 0xDD7D00;
    static constexpr std::uint32_t PLAYER_ATT_COLOUR = 0xD40C0C;
    static constexpr std::uint32_t KEY_POP_COLOUR = 0xDEC124;
    static constexpr std::int32_t PLAYER_HIT_BUBBLE_WIDTH = 280;
    static inline const std::string SUPPLY_AIR = "Air";
    static inline const std::string SUPPLY_ATT = "Att";
    static inline const std::string SUPPLY_DEF = "Def";
    // The depth zone is left only this many rows beyond its boundary.
    static constexpr std::int32_t ZONE_MARGIN = 3;
    static constexpr double ZONE_MUSIC_THRESHOLD = 0.2;
    static inline const std::string DIVER_ART = "Diver_design";
    static inline const std::string BLOCK_BREAK_GROUP = "block break";
    static inline const std::string ROCK_BREAK_GROUP = "rock break";
    static inline const std::string EMPTY_MINING_TILE = "Trying to mine an empty tile";

    // The dive's services while it runs; see `dispose` for what stays afterwards.
    static inline TileShadowManager* shadowMan = nullptr;
    static inline TilePoolManager* tilePoolMan = nullptr;
    static inline Viewport* viewPort = nullptr;
    static inline platform::Sprite* background = nullptr;
    static inline TileLayer* tileLayer1 = nullptr;
    static inline platform::Sprite* midground = nullptr;
    static inline platform::Sprite* foreground = nullptr;
    static inline TurnManager* turnMan = nullptr;
    static inline CombatManager* combatMan = nullptr;
    static inline utils::BitmapDataManager* bitmapDataMan = nullptr;
    static inline ActorManager* actorMan = nullptr;
    static inline LootManager* lootMan = nullptr;
    // Kept after the dive: still the last dive's until the next one replaces them.
    static inline CreatureSpawnManager* creatureSpawnMan = nullptr;
    static inline ActorSpawnManager* actorSpawnMan = nullptr;
    static inline VisualEffectManager* vfxMan = nullptr;
    // The water colour of the moment, 0xRRGGBB; a breaking tile mixes it into its mined tint.
    // Kept after the dive.
    static inline std::uint32_t bkTint = 0;

    // The tile holding the world point, or null (also when no dive runs).
    static TileNode* getTileAt(std::int32_t x, std::int32_t y);

    // The tables must outlive the dive. Nothing is built before the dive is put on the stage.
    Game(const TileData& tileTypes, const GenParamsData& genParams, const PrefabData* templateData,
         const PrefabData* locationData, const ActorData* actors, const UpgradesData* upgrades,
         const ActorData* loot, const ActorData* creatures, const ActorData* coral,
         std::string boostType = NO_BOOST);
    ~Game() override;

    // Tears the dive down; the hub calls it once, after "Game success". Harmless twice.
    void dispose() override;

    // The depth shown to the player (0 until the camera first moved).
    std::int32_t depth() const { return depth_; }
    bool isDiveComplete() const { return isDiveComplete_; }
    std::int32_t playerMidX() const;
    std::int32_t playerMidY() const;
    std::int32_t playerY() const;
    bool isPaused() const { return isPaused_; }
    void pause();
    void resume();
    void freezeControls() { isFrozen = true; }
    void unfreezeControls() { isFrozen = false; }
    bool isControlFrozen() const { return isFrozen; }
    // Ends the dive once: the diver's exit, then the fade-out, then "Game success".
    void endDive();
    // Air, then the depth zone and its music; the turn engine calls it at the end of each turn.
    // Virtual so that a test can see where in a turn's end it comes.
    virtual void turnCompleted();
    // Spends air (0 allowed): the air hints, the perk "AutoDefence", and at 0 the dive's end.
    void useAir(std::int32_t amount);
    // Switches on whichever buff is off, without counting a boost used.
    void activateBuffs();
    // The hub's emergency torpedo ("Air", "Att" or "Def") has arrived over the diver.
    void launchSupplyTorpedo(const std::string& type);
    // The HUD's delivery of the torpedo has ended.
    void resumeAfterSupply();
    // Where the HUD draws the delivered supply, in stage coordinates.
    platform::Point getPlayerAttachPoint() const;

    // --- rewards, radio messages and hints -----------------------------------------------------
    // Grants each comma-separated entry in turn ("Standard", "Good", "SuperAwesome",
    // "UnlockSuit:icon", "UnlockShip:icon", "AddCoins:n", "AddCollectible:kind") and shows a
    // reward pop-up per grant, over the paused dive; a call that shows none leaves the pause as
    // it was. Unknown entries are skipped with a trace line.
    void giveReward(const std::string& rewardText);
    // The radio message of that name, and its reward after it; `locationId` (-1 for none) is
    // credited by the HUD once its pop-ups have closed. A name the table lacks shows nothing.
    void showRadioMessage(const std::string& id, std::int32_t locationId = -1);
    void showHelpNote();

    // --- state, for the hub's checks and tests ---------------------------------------------
    const std::string& boostType() const { return boostType_; }
    std::int32_t boostDepth() const { return boostDepth_; }
    std::int32_t depthId() const { return depthId_; }
    const std::string& musicId() const { return musicId_; }
    std::int32_t drillStrength() const { return drillStrength_; }
    // Tests and review runs try other drills on the dive's own blocks.
    void setDrillStrength(std::int32_t strength);
    bool isFadingIn() const { return isFadeIn; }
    bool isFadingOut() const { return isFadeOut; }
    const std::shared_ptr<platform::Bitmap>& fadeLayer() const { return fader; }
    Player* player() const { return player_.get(); }
    BubbleEffect* playerBubbles() const { return playerBubbles_; }
    OceanBackground* farBackground() const { return farBackground_.get(); }
    LightShaftEffect* lightShaftLayer() const { return lightShaftLayer_.get(); }
    ContentGenerator* contentGenerator() const { return contentGenerator_.get(); }
    Wobbler* tileWobbler() const { return tileWobbler_.get(); }
    PopTextManager* popTextMan() const { return popTextMan_.get(); }
    const std::shared_ptr<platform::Sprite>& tileLayerHolder() const { return holder; }
    // The press on the world, for tests.
    const std::string& tapResponse() const { return currTapResponse; }
    TileNode* dragNode() const { return currDragNode; }
    bool isPressHeld() const { return isDragging; }
    std::int32_t goLootMessage() const { return currGoLootMessage; }
    // The buffs and the ship perks' gifts.
    std::int32_t attBuffLeft() const { return attBuffCountdown; }
    std::int32_t defBuffLeft() const { return defBuffCountdown; }
    bool isBonusAirHeld() const { return hasBonusAir; }
    bool isBonusDefUsed() const { return hasBonusDef; }
    bool isBonusTorpedoHeld(const std::string& type) const;
    bool isUpHeld = false;
    bool isDownHeld = false;
    bool isRightHeld = false;
    bool isLeftHeld = false;

protected:
    // Called after each step of the initialisation, numbered from 1 (a hook for tests).
    virtual void initStepDone(int step) { (void)step; }
    // The diver's "drill contact".
    void onDrillContact();
    // A pop text at a world point, with the named icon (empty for none).
    virtual void addPopText(std::int32_t x, std::int32_t y, const std::string& text,
                            std::uint32_t colour, const std::string& icon);
    // Offers a hint step; the hint service decides whether it shows.
    virtual void requestHint(const std::string& stepId);
    // Offers an opening hint of a plain dive (never forced); true when it shows.
    virtual bool requestOpeningHint(const std::string& stepId);
    // One frame.
    void gameLoop();

private:
    // The attack or the defence buff: its countdown, its calls on the diver, the HUD and the
    // statistics, its sound and its hint.
    struct Buff;
    static const Buff ATTACK_BUFF;
    static const Buff DEFENCE_BUFF;

    // The initialisation's steps, in the order they run (the ship perks' gifts, below, come
    // between the dive's statistics and the input).
    void initialise();
    void registerSounds();
    void makeShadowManager();
    void makeTilePool();
    void makeGenerator();
    void makeCamera();
    void makeBackdrop();
    void makeBackgroundLayer();
    void makePressArea();
    void makeTileGrid();
    void readDrillStrength();
    void makeMidgroundLayer();
    void placeDiver();
    void openStartShaft();
    void listenToDiver();
    void makeForegroundLayer();
    void centreCamera();
    void startFadeIn();
    void makeTileShake();
    void makeTurnEngine();
    void makeCombat();
    void makeImageCache();
    void makeActors();
    void makeLootPicker();
    void makeCreaturePicker();
    void makeChestPicker();
    void makePopTexts();
    void makeEffects();
    void burstBoostedArrival();
    void startDiverBubbles();
    void listenToHud();
    void fillAir();
    void listenToHints();
    void clearBuffs();
    void enterStartZone();
    void startDiveStats();
    void listenToInput();
    void listenToDiverFadeOut();
    void startFrameTick();
    // Parts of the steps.
    bool isBoosted() const;
    // A layer over the press area that lets the presses through to it, added on top.
    std::shared_ptr<platform::Sprite> addLayer();
    // The tile at the camera's centre, or null.
    TileNode* cameraTile() const;
    void listenToKeys();
    void listenToPresses();
    void listenForFirstSwipe();

    // The tray's boosts and an emergency delivery's: "air up", "att up", "def up".
    void onAirUp();
    void onBuffUp(const Buff& buff);
    void onKeyUsed();
    // On for its full length, or one turn of it worn off.
    void switchOnBuff(const Buff& buff);
    void wearBuff(const Buff& buff);
    // The four combat results.
    void onPlayerReceivedDamage(const CombatEvent& event);
    void onPlayerMisses(const CombatEvent& event);
    void onCreatureReceivedDamage(const CombatEvent& event);
    void onCreatureMisses(const CombatEvent& event);
    platform::Point playerPopPoint() const;
    // The top centre, or with `isCentre` the centre, of the creature's origin tile.
    static platform::Point creaturePoint(const Actor& creature, bool isCentre);
    void burstAt(const std::string& kind, const platform::Point& at);
    // The ship perks' gifts at the start, and those not used taken back at the end.
    void giveShipPerkGifts();
    void takeBackShipPerkGifts();
    void playSound(const std::string& id) const;
    // The dive's input: presses, pointer moves and releases on the world, the HUD's button.
    void onPress(double x, double y);
    void onPointerMove(double x, double y);
    void onRelease(double x, double y);
    void onHudButtonUp();
    // Evaluates a press at a screen point; `isPathChange` searches the path anew.
    void handlePathDrawing(double x, double y, bool isPathChange = true);
    // Evaluates a held press again where the pointer is now.
    void updateTap();
    // Forgets the press: its tile, its answer and the actor manager's target.
    void clearPress();
    void onKeyDown(platform::Event& event);
    void onKeyUp(platform::Event& event);
    // The arrows scroll the camera while held.
    void setArrowHeld(std::uint32_t keyCode, bool held);
    void onFadeOut();
    void fadeInStep();
    // False when the frame ends here ("Game success" was sent).
    bool fadeOutStep();
    void lightShaftStep();
    void breakShakenTiles();
    void updateDepth();
    // The gameplay start when the fade-in has ended: a boost's use is reported, or a plain
    // dive's opening hints are offered.
    void startGameplay();
    // One entry of a reward text, and a tier's random consumable or coins.
    void grantReward(const std::string& entry);
    void grantTier(const std::string& tier);
    // Pauses the dive and shows (or queues) one reward pop-up.
    void showReward(const std::string& type, const std::string& contentType = {},
                    const std::string& contentId = {});
    void onStepTriggered(const utils::TutorialEvent& event);
    // The diver is in a location's tile: credited at once, or announced by its radio message.
    void onEnterLocation();
    std::shared_ptr<platform::Bitmap> makeFader(double alpha) const;
    // The last zone whose first row is not below the row `d` (the dive's start).
    void chooseStartZone(double d);

    const TileData& tileTypes;
    const GenParamsData& genParams;
    const PrefabData* templateData;
    const PrefabData* locationData;
    const ActorData* actors;
    const UpgradesData* upgrades;
    const ActorData* loot;
    const ActorData* creatures;
    const ActorData* coral;
    std::string boostType_;
    std::int32_t boostDepth_ = 0;
    std::int32_t currGoLootMessage = 1;

    std::unique_ptr<TileShadowManager> shadowManOwned;
    std::unique_ptr<TilePoolManager> tilePoolManOwned;
    std::unique_ptr<ContentGenerator> contentGenerator_;
    std::unique_ptr<Viewport> viewPortOwned;
    std::shared_ptr<OceanBackground> farBackground_;
    std::shared_ptr<platform::Sprite> backgroundOwned;
    std::shared_ptr<platform::Sprite> holder;
    std::unique_ptr<TileLayer> tileLayerOwned;
    std::shared_ptr<platform::Sprite> midgroundOwned;
    std::shared_ptr<Player> player_;
    std::shared_ptr<platform::Sprite> foregroundOwned;
    std::unique_ptr<Wobbler> tileWobbler_;
    std::unique_ptr<TurnManager> turnManOwned;
    std::unique_ptr<CombatManager> combatManOwned;
    std::unique_ptr<utils::BitmapDataManager> bitmapDataManOwned;
    std::unique_ptr<ActorManager> actorManOwned;
    std::unique_ptr<LootManager> lootManOwned;
    std::unique_ptr<PopTextManager> popTextMan_;
    std::unique_ptr<VisualEffectManager> vfxManOwned;
    std::shared_ptr<LightShaftEffect> lightShaftLayer_;
    BubbleEffect* playerBubbles_ = nullptr;

    std::int32_t depth_ = 0;
    std::int32_t depthId_ = 1;
    std::string musicId_;
    std::int32_t attBuffCountdown = 0;
    std::int32_t defBuffCountdown = 0;
    std::int32_t drillStrength_ = 1;
    bool hasBonusAir = false;
    bool hasBonusDef = false;
    bool hasBonusAirTorpedo = false;
    bool hasBonusAttTorpedo = false;
    bool hasBonusDefTorpedo = false;
    bool isDiveComplete_ = false;
    bool isFadeIn = false;
    bool isFadeOut = false;
    std::shared_ptr<platform::Bitmap> fader;
    TileNode* currDragNode = nullptr;
    bool isDragging = false;
    std::string currTapResponse;
    double pointerX = 0;
    double pointerY = 0;
    bool isPaused_ = false;
    bool isFrozen = false;
    bool initialised = false;
    bool disposed = false;

    platform::ListenerScope addedScope;
    platform::ListenerScope tickScope;
    platform::ListenerScope keyScope;
    platform::ListenerScope hudScope;
    platform::ListenerScope holderScope;
    platform::ListenerScope playerScope;
    platform::ListenerScope combatScope;
    platform::ListenerScope tutorialScope;
};

} // namespace game
