// One dive: the initialisation in its fixed order (later steps use the objects of earlier ones),
// the frame loop, the depth zones and their music, the fades, the air, buffs and supplies with
// the answers to the combat results, and the tear-down.
#include "game/dive/Game.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/actors/LootAndSceneryMakers.h"
#include "game/actors/LootManager.h"
#include "game/actors/MineLanternMakers.h"
#include "game/actors/SpawnerMakers.h"
#include "game/creatures/CreatureFactory.h"
#include "game/data/GenParamsData.h"
#include "game/data/PrefabData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/UpgradesData.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/CombatManager.h"
#include "game/dive/DiveSounds.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/DiveBellExplodeEffect.h"
#include "game/effects/SkullEffect.h"
#include "game/effects/SparkEffect.h"
#include "game/effects/SupplyTorpedoExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/effects/Wobbler.h"
#include "game/hud/HUDManager.h"
#include "game/hud/PopTextManager.h"
#include "game/world/ContentGenerator.h"
#include "game/world/LightShaftEffect.h"
#include "game/world/OceanBackground.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "game/world/TilePoolManager.h"
#include "game/world/TileShadowManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"
#include "platform/input/Multitouch.h"
#include "platform/input/TransformGestureEvent.h"
#include "platform/trace/Trace.h"
#include "utils/BitmapDataManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialEvent.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/AppEvent.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game {

using platform::Event;

namespace {
// Runs one dive from its arrival on the stage to its tear-down. Being added to the stage triggers
// initialise(), which builds the world, the diver, the managers and the listeners in a fixed
// order, with the frame tick last. After that three paths drive the dive: gameLoop() on each
// frame, the pointer handlers that turn a press into a report to the turn manager, and the combat
// events that cost air, wear down buffs and raise hints. Most objects are owned by a member and
// published through a plain pointer, which the tear-down clears. Air is the dive's life: useAir()
// ends the dive when it runs out.
const std::string& NO_SWIPE_STEP = utils::TutorialManager::GESTURES;
constexpr std::uint32_t HUD_TOGGLE_KEY = 72; // H
// Distance below the diver's position at which the arrival burst starts; it is multiplied by the
// bitmap scaler where it is used, as is BUBBLE_POINT_SCALE.
constexpr std::int32_t BOOST_BUBBLE_DROP = 50;
constexpr std::int32_t BUBBLE_POINT_SCALE = 14;

const std::string& HINT_AIR = utils::TutorialManager::AIR_USAGE;
const std::string& HINT_USE_AIR_BOOST = utils::TutorialManager::LOW_AIR_WITH_SUPPLIES;
const std::string& HINT_GIVE_AIR_BOOST = utils::TutorialManager::LOW_AIR_GIVE_SUPPLY;
const std::string& HINT_USE_ATTACK_BOOST = utils::TutorialManager::PLAYER_ATTACK_WITH_SUPPLIES;
const std::string& HINT_GIVE_ATTACK_BOOST = utils::TutorialManager::PLAYER_ATTACK_GIVE_SUPPLY;
const std::string& HINT_USE_DEFENCE_BOOST = utils::TutorialManager::PLAYER_HIT_WITH_SUPPLIES;
const std::string& HINT_GIVE_DEFENCE_BOOST = utils::TutorialManager::PLAYER_HIT_GIVE_SUPPLY;
const std::string SOUND_AIR_BUFF = "use air buff";
const std::string SOUND_ATT_BUFF = "use att buff";
const std::string SOUND_DEF_BUFF = "use def buff";
const std::string PLAYER_HIT_GROUP = "player hit";
const std::string DEF_BUFF_ICON = "DefBuffIcon";
const std::string ATT_BUFF_ICON = "AttBuffIcon";
const std::string KEY_ICON = "KeyIcon";
const std::string SKELETON_KEY_ICON = "SkeletonKeyIcon";
// Dives completed before a hint offers a free boost of that kind.
constexpr std::int32_t GIVE_AIR_BOOST_DIVES = 2;
constexpr std::int32_t GIVE_DEFENCE_BOOST_DIVES = 6;
constexpr std::int32_t GIVE_ATTACK_BOOST_DIVES = 9;
// A share of the air capacity, not an amount: with a capacity of 200 the automatic defence buff
// comes on at 20 air or less.
constexpr double AUTO_DEFENCE_AIR = 0.1;

// Empty both without an inventory and without an active perk, so callers can compare the result
// with a perk id and need no check of their own.
std::string activePerk() {
    return Main::inventory ? Main::inventory->activeShipPerk().value_or("") : std::string();
}

// Without an inventory the answer is 0, which callers treat the same as holding none of that
// supply.
std::int32_t heldSupply(const std::string& kind) {
    return Main::inventory ? Main::inventory->getSupplyCount(kind) : 0;
}

// A hit of 12 reads "-12", a critical one "CRITICAL! -12" and a plain hit of 0 reads "0" without
// the minus sign. The critical case is tested first, so it keeps its prefix whatever the damage.
std::string damageText(const CombatEvent& event) {
    if (event.isCritical) {
        return "CRITICAL! -" + std::to_string(event.damageDealt);
    }
    return event.damageDealt > 0 ? "-" + std::to_string(event.damageDealt) : "0";
}

// The top of the seabed's first row, in world pixels.
std::int32_t floorLevel() {
    // Rows become world pixels by the tile height, so Main::tileHeight must be set before the
    // generator and the tile grid are made with this value.
    return Game::SEABED_DEPTH * Main::tileHeight;
}

// The spawn pickers outlive their dive: they stay published until the next dive replaces them.
std::unique_ptr<CreatureSpawnManager> lastCreatureSpawnMan;
// Game::actorSpawnMan points at this object, and neither dispose() nor the destructor clears that
// pointer; ownership sits here, outside the dive, so that the pointer stays usable after the dive
// is gone.
std::unique_ptr<ActorSpawnManager> lastActorSpawnMan;
} // namespace

// Gives null before the grid is made and after the tear-down, so a caller has to check the result
// at those times too.
TileNode* Game::getTileAt(std::int32_t x, std::int32_t y) {
    return tileLayer1 ? tileLayer1->getTileAt(x, y) : nullptr;
}

// Stores the data tables and works out the start depth, but builds nothing of the world. That
// waits for the stage, because later steps read the stage for its size and listen to it for keys.
// The tables are held by reference or pointer and must outlive the dive.
Game::Game(const TileData& tileTypes, const GenParamsData& genParams,
           const PrefabData* templateData, const PrefabData* locationData, const ActorData* actors,
           const UpgradesData* upgrades, const ActorData* loot, const ActorData* creatures,
           const ActorData* coral, std::string boostType)
    : tileTypes(tileTypes), genParams(genParams), templateData(templateData),
      locationData(locationData), actors(actors), upgrades(upgrades), loot(loot),
      creatures(creatures), coral(coral), boostType_(std::move(boostType)) {
    // An unknown or empty boost type falls through to the plain depth. All three depths are given
    // in rows and kept in pixels: row 20 with tiles 64 high gives 1280.
    if (boostType_ == SUPER_BOOST) {
        boostDepth_ = SUPER_BOOST_DEPTH * Main::tileHeight;
    } else if (boostType_ == TURBO_BOOST) {
        boostDepth_ = TURBO_BOOST_DEPTH * Main::tileHeight;
    } else {
        boostDepth_ = NORMAL_DIVE_DEPTH * Main::tileHeight;
    }
    addEventListener(
        Event::ADDED_TO_STAGE,
        [this](Event&) {
            // The listener is dropped before the work begins, so taking the dive off the stage and
            // adding it again does not start a second initialisation.
            addedScope.reset();
            initialise();
        },
        addedScope);
}

Game::~Game() {
    // A dive dropped without its tear-down must not leave its services published.
    if (initialised && !disposed) {
        if (Main::audio != nullptr) {
            DiveSounds::removeSounds(*Main::audio);
        }
        // The published pointers are cleared in the destructor's body, which runs before the
        // owning members are destroyed, so they do not point at freed objects afterwards.
        viewPort = nullptr;
        tileLayer1 = nullptr;
        shadowMan = nullptr;
        vfxMan = nullptr;
        turnMan = nullptr;
        lootMan = nullptr;
        combatMan = nullptr;
        tilePoolMan = nullptr;
        foreground = midground = background = nullptr;
        actorMan = nullptr;
        bitmapDataMan = nullptr;
    }
}

// --- the initialisation --------------------------------------------------------------------

void Game::initialise() {
    // Guards both a second call and a call after dispose(), which would otherwise build a new
    // world that no later dispose() would take down.
    if (initialised || disposed) {
        return;
    }
    initialised = true;
    // Later steps use what earlier ones made; the test hook follows each, numbered from 1.
    static constexpr void (Game::*STEPS[])() = {
        &Game::registerSounds,
        &Game::makeShadowManager,
        &Game::makeTilePool,
        &Game::makeGenerator,
        &Game::makeCamera,
        &Game::makeBackdrop,
        &Game::makeBackgroundLayer,
        &Game::makePressArea,
        &Game::makeTileGrid,
        &Game::readDrillStrength,
        &Game::makeMidgroundLayer,
        &Game::placeDiver,
        &Game::openStartShaft,
        &Game::listenToDiver,
        &Game::makeForegroundLayer,
        &Game::centreCamera,
        &Game::startFadeIn,
        &Game::makeTileShake,
        &Game::makeTurnEngine,
        &Game::makeCombat,
        &Game::makeImageCache,
        &Game::makeActors,
        &Game::makeLootPicker,
        &Game::makeCreaturePicker,
        &Game::makeChestPicker,
        &Game::makePopTexts,
        &Game::makeEffects,
        &Game::burstBoostedArrival,
        &Game::startDiverBubbles,
        &Game::listenToHud,
        &Game::fillAir,
        &Game::listenToHints,
        &Game::clearBuffs,
        &Game::enterStartZone,
        &Game::startDiveStats,
        &Game::giveShipPerkGifts,
        &Game::listenToInput,
        &Game::listenToDiverFadeOut,
        &Game::startFrameTick,
    };
    int done = 0;
    // The steps run strictly from top to bottom. A new step belongs after everything it reads and
    // before everything that reads its result; startFrameTick stays last so that the first frame
    // finds every object gameLoop() uses.
    for (const auto step : STEPS) {
        (this->*step)();
        initStepDone(++done);
    }
}

// Tells where the diver starts: a boosted dive gets an open channel and an arrival burst, while a
// plain one gets the start shaft and the opening hints.
bool Game::isBoosted() const {
    return boostType_ == SUPER_BOOST || boostType_ == TURBO_BOOST;
}

// With the mouse switched off for the layer and its children, presses pass through to the press
// area underneath, even though layers are added above it. Children draw in the order they are
// added, so the order of the steps is also the stacking order.
std::shared_ptr<platform::Sprite> Game::addLayer() {
    auto layer = platform::make<platform::Sprite>();
    layer->setMouseEnabled(false);
    layer->setMouseChildren(false);
    addChild(layer);
    return layer;
}

// Looks up the tile at the camera's focus point, in world pixels. It needs both the camera and the
// grid, and the result can be null, which its callers check.
TileNode* Game::cameraTile() const {
    return tileLayer1->getTileAt(viewPort->focusX(), viewPort->focusY());
}

void Game::registerSounds() {
    if (Main::audio != nullptr) {
        DiveSounds::registerSounds(*Main::audio);
    }
}

void Game::makeShadowManager() {
    shadowManOwned = std::make_unique<TileShadowManager>();
    shadowMan = shadowManOwned.get();
}

void Game::makeTilePool() {
    tilePoolManOwned = std::make_unique<TilePoolManager>(tileTypes, Main::bitmapScaler);
    tilePoolMan = tilePoolManOwned.get();
}

void Game::makeGenerator() {
    // The generator is given the tile pool's pointer, so the pool has to be made first; dispose()
    // in turn frees the generator before the pool.
    contentGenerator_ = std::make_unique<ContentGenerator>(tileTypes, genParams, templateData,
                                                           locationData, tilePoolMan, floorLevel());
}

// A plain dive's camera top at its start row, a boosted one's bottom.
void Game::makeCamera() {
    viewPortOwned = std::make_unique<Viewport>(0, 0, Main::screenWidth, Main::screenHeight);
    viewPort = viewPortOwned.get();
    // With a start depth of 1280 and a camera 600 high, a plain dive puts the camera's top at
    // 1280, while a boosted one puts it at 680 so that its bottom edge is at 1280.
    viewPort->y = isBoosted() ? boostDepth_ - viewPort->height : boostDepth_;
}

void Game::makeBackdrop() {
    std::vector<double> stops;
    std::vector<std::uint32_t> colours;
    for (const auto& stop : genParams.depthColours) {
        // Colour stops are given in rows and handed on in world pixels, the unit the camera moves
        // in. The two lists are filled together, so a stop and its colour share an index.
        stops.push_back(double(stop.depth) * Main::tileHeight);
        colours.push_back(stop.rgb);
    }
    farBackground_ = platform::make<OceanBackground>(viewPort, std::move(stops), std::move(colours),
                                                     Main::isHighQuality);
    // The forced first update yields a tint before the grid is filled; later frames refresh it
    // when the camera moves or a tile shakes.
    bkTint = farBackground_->update(true);
    // Index 0 puts the backdrop behind every other child, whatever was added before it.
    addChildAt(farBackground_, 0);
}

void Game::makeBackgroundLayer() {
    backgroundOwned = addLayer();
    background = backgroundOwned.get();
}

// A transparent fill over the whole screen takes the presses anywhere.
void Game::makePressArea() {
    holder = platform::make<platform::Sprite>();
    holder->graphics().beginFill(0, 0);
    holder->graphics().drawRect(0, 0, Main::screenWidth, Main::screenHeight);
    holder->graphics().endFill();
    addChild(holder);
}

void Game::makeTileGrid() {
    tileLayerOwned =
        std::make_unique<TileLayer>(this, holder, viewPort, tilePoolMan, contentGenerator_.get(),
                                    Main::tileWidth, Main::tileHeight, floorLevel());
    tileLayer1 = tileLayerOwned.get();
    // The channel is set before populate(), so the grid already knows which columns to keep open
    // when it creates its first tiles. It is centred on the camera's focus and reaches down to the
    // boost depth.
    if (isBoosted()) {
        tileLayer1->setBoostChannel(viewPort->focusX(), DIVE_CHANNEL_WIDTH * Main::tileWidth,
                                    boostDepth_);
    }
    tileLayer1->populate();
}

// Needs both the upgrade table and the inventory's drill level; without either, or without a
// matching record, the drill falls back to 1 so that tiles can still be broken. It runs before
// placeDiver(), which passes the strength on to the diver.
void Game::readDrillStrength() {
    const DataRecord* drill =
        upgrades && Main::inventory
            ? upgrades->getParamsByTypeAndLevel("drill", Main::inventory->drillUpgradeLevel())
            : nullptr;
    if (drill != nullptr) {
        drillStrength_ = drill->intProperty("damagePoints");
    } else {
        platform::trace("No drill upgrade record; the drill takes 1 a contact");
        drillStrength_ = 1;
    }
}

void Game::makeMidgroundLayer() {
    midgroundOwned = addLayer();
    midground = midgroundOwned.get();
}

// The diver sinks from the centre of the camera's tile.
void Game::placeDiver() {
    const std::string suit =
        Main::inventory ? Main::inventory->equippedSuit().value_or("") : std::string();
    player_ = platform::make<Player>(
        platform::assets().create(DIVER_ART), suit,
        Main::inventory ? Main::inventory->drillUpgradeLevel() : 1, drillStrength_,
        Main::inventory ? Main::inventory->gunUpgradeLevel() : 1, true, viewPort, tileLayer1);
    TileNode* startTile = cameraTile();
    // Half a tile is added to the tile's left edge: a tile at 128 that is 64 wide gives 160.
    // Without a tile the diver starts at the camera's focus instead, so the dive goes on either
    // way.
    const double startX =
        startTile != nullptr ? startTile->pos.x + Main::tileWidth / 2 : viewPort->focusX();
    if (startTile == nullptr) {
        platform::trace("Tile not found");
    }
    // The x is cut to a whole pixel; the y is the camera's focus, not the tile's own edge.
    player_->setDivePos({std::trunc(startX), double(viewPort->focusY())});
    midgroundOwned->addChild(player_);
}

// A plain dive starts in a shaft of open water up to the first block's top row.
void Game::openStartShaft() {
    // The camera has not been moved since placeDiver(), so this finds the same tile the diver was
    // placed by. centreCamera() has to come later for that reason.
    TileNode* startTile = cameraTile();
    if (isBoosted() || startTile == nullptr) {
        return;
    }
    std::vector<TileNode*> shaft;
    // Follows the links upwards until there is no northern neighbour. The column is gathered in
    // full first and then removed in one call, so the walk does not depend on links of tiles
    // already taken out.
    for (TileNode* tile = startTile; tile != nullptr; tile = tile->leaves[TileNode::NORTH]) {
        shaft.push_back(tile);
    }
    tileLayer1->removeTiles(shaft);
}

// Both listeners share playerScope with the fade-out listener added later, so a single reset in
// dispose() ends all three.
void Game::listenToDiver() {
    player_->addEventListener(
        Player::ENTER_LOCATION, [this](Event&) { onEnterLocation(); }, playerScope);
    player_->addEventListener(
        Player::DRILL_CONTACT, [this](Event&) { onDrillContact(); }, playerScope);
}

void Game::makeForegroundLayer() {
    foregroundOwned = addLayer();
    foreground = foregroundOwned.get();
}

// The camera's x is raised to 0 here only; later the world reaches into negative x.
void Game::centreCamera() {
    // The camera moves from its start position onto the diver, and the grid is then told to take
    // this as its starting view. From here on gameLoop() keeps the camera with the diver.
    viewPort->setFocusX(player_->worldX());
    viewPort->setFocusY(player_->worldY());
    if (viewPort->x < 0) {
        viewPort->x = 0;
    }
    tileLayer1->initViewport();
}

// Covers the finished world with an opaque sheet that fadeInStep() thins out frame by frame. The
// sheet is added after the layers and therefore hides them.
void Game::startFadeIn() {
    isFadeIn = true;
    isFadeOut = false;
    fader = makeFader(1);
    addChild(fader);
}

void Game::makeTileShake() {
    tileWobbler_ = std::make_unique<Wobbler>();
}

void Game::makeTurnEngine() {
    turnManOwned = std::make_unique<TurnManager>(this, player_.get());
    turnMan = turnManOwned.get();
}

// Routes the four combat results to their handlers through one table, so the check that an event
// carries its combat record is written once.
void Game::makeCombat() {
    combatManOwned = std::make_unique<CombatManager>(player_.get());
    combatMan = combatManOwned.get();
    using Answer = void (Game::*)(const CombatEvent&);
    const std::pair<const std::string*, Answer> answers[] = {
        {&CombatManager::PLAYER_RECEIVED_DAMAGE, &Game::onPlayerReceivedDamage},
        {&CombatManager::PLAYER_MISSES, &Game::onPlayerMisses},
        {&CombatManager::CREATURE_RECEIVED_DAMAGE, &Game::onCreatureReceivedDamage},
        {&CombatManager::CREATURE_MISSES, &Game::onCreatureMisses}};
    // The handler pointer is copied into the lambda, because the listener is called long after
    // this function's local table is gone.
    for (const auto& [type, answer] : answers) {
        combatMan->addEventListener(
            *type,
            [this, answer = answer](Event& e) {
                if (auto* combat = dynamic_cast<CombatEvent*>(&e)) {
                    (this->*answer)(*combat);
                } else {
                    platform::trace("A combat result without its record:", e.type());
                }
            },
            combatScope);
    }
}

void Game::makeImageCache() {
    bitmapDataManOwned = std::make_unique<utils::BitmapDataManager>();
    bitmapDataMan = bitmapDataManOwned.get();
}

// The makers for loot, scenery, spawners and mine lanterns are registered before the actor manager
// is created, and the creature factory is installed once the manager has been published.
void Game::makeActors() {
    installLootAndSceneryMakers();
    registerSpawnerMakers();
    registerMineLanternMakers();
    actorManOwned = std::make_unique<ActorManager>(this, viewPort, player_.get());
    actorMan = actorManOwned.get();
    CreatureFactory::install();
}

void Game::makeLootPicker() {
    lootManOwned = std::make_unique<LootManager>(loot);
    lootMan = lootManOwned.get();
}

void Game::makeCreaturePicker() {
    // The new picker is built before the assignment destroys the one left from the previous dive;
    // the published pointer is moved on in the next line. The chest picker below is replaced in
    // the same way.
    lastCreatureSpawnMan = std::make_unique<CreatureSpawnManager>(creatures);
    creatureSpawnMan = lastCreatureSpawnMan.get();
}

void Game::makeChestPicker() {
    lastActorSpawnMan = std::make_unique<ActorSpawnManager>(actors);
    actorSpawnMan = lastActorSpawnMan.get();
}

// Pop texts go on the dive itself, above its layers.
void Game::makePopTexts() {
    popTextMan_ = std::make_unique<PopTextManager>(this, viewPort);
}

void Game::makeEffects() {
    // The manager has to exist before the next two steps, which spawn effects into the foreground
    // layer as the dive starts.
    vfxManOwned = std::make_unique<VisualEffectManager>();
    vfxMan = vfxManOwned.get();
}

// A boosted diver arrives in a burst of bubbles from the opened bell.
void Game::burstBoostedArrival() {
    if (!isBoosted()) {
        return;
    }
    const std::int32_t x = player_->worldX();
    // World y grows downwards, so adding the drop starts the burst below the diver: with a scaler
    // of 2 it is 100 pixels lower.
    const std::int32_t y = player_->worldY() + BOOST_BUBBLE_DROP * Main::bitmapScaler;
    vfxMan->spawnEffect<BubbleEffect>(foreground, x, y)->burst(x, y);
    vfxMan
        ->addEffect(
            std::make_unique<DiveBellExplodeEffect>(foreground, x, y, boostType_ == TURBO_BOOST))
        ->trigger(x, y);
}

void Game::startDiverBubbles() {
    // The pointer is kept because gameLoop() moves the flow's starting point along with the diver
    // and endDive() stops it. The effect manager looks after the effect itself, so dispose()
    // clears this pointer together with the manager's.
    playerBubbles_ = vfxMan->spawnEffect<BubbleEffect>(
        foreground, player_->worldX(), player_->worldY() - BUBBLE_POINT_SCALE * Main::bitmapScaler);
    playerBubbles_->startFlow(BubbleEffect::FLOW_TYPE_PLAYER);
}

void Game::listenToHud() {
    // A dive can run without a HUD, and then no listener is made. Other methods check Main::hudMan
    // for the same reason.
    if (Main::hudMan == nullptr) {
        platform::trace("The dive started without a HUD");
        return;
    }
    // Every pop-up comes over a paused dive; the done event of the last one resumes it.
    for (const std::string* done :
         {&HUDManager::RADIO_MESSAGE_DONE, &HUDManager::HELP_NOTE_DONE,
          &HUDManager::REWARD_MESSAGE_DONE, &HUDManager::COLLECTION_MESSAGE_DONE,
          &HUDManager::ALL_COLLECTION_MESSAGE_DONE, &HUDManager::MESSAGE_BOTTLE_DONE,
          &HUDManager::VINYL_DONE}) {
        Main::hudMan->addEventListener(
            *done, [this](Event&) { resume(); }, hudScope);
    }
    // These listeners sit on an object the dive does not own, so hudScope must be reset in the
    // tear-down; otherwise the HUD could call into a dive that is gone.
    Main::hudMan->addEventListener(
        HUDManager::HUD_BUTTON_UP, [this](Event&) { onHudButtonUp(); }, hudScope);
    Main::hudMan->addEventListener(
        HUDManager::DEF_UP, [this](Event&) { onBuffUp(DEFENCE_BUFF); }, hudScope);
    Main::hudMan->addEventListener(
        HUDManager::ATT_UP, [this](Event&) { onBuffUp(ATTACK_BUFF); }, hudScope);
    Main::hudMan->addEventListener(
        HUDManager::AIR_UP, [this](Event&) { onAirUp(); }, hudScope);
    Main::hudMan->addEventListener(
        HUDManager::KEY_USED, [this](Event&) { onKeyUsed(); }, hudScope);
}

// The air upgrade's capacity plus the suit's bonus, a truncated percentage of it.
void Game::fillAir() {
    if (Main::hudMan == nullptr) {
        return;
    }
    // The checks run left to right, so the inventory's air level is read only when both the table
    // and the inventory are there. No record means a capacity of 0.
    const DataRecord* air =
        upgrades && Main::inventory
            ? upgrades->getParamsByTypeAndLevel("air", Main::inventory->airUpgradeLevel())
            : nullptr;
    std::int32_t maxAir = air != nullptr ? air->intProperty("airAmount") : 0;
    if (air == nullptr) {
        platform::trace("No air upgrade record; the dive has no air");
    }
    const double bonus = Main::inventory ? Main::inventory->activeAirPerkBonus() / 100.0 : 0;
    // The bonus is cut, not rounded: a capacity of 125 with a 15 percent bonus gains 18.75, which
    // becomes 18, for 143 in all.
    maxAir += static_cast<std::int32_t>(maxAir * bonus);
    // The capacity is set first and the current air then filled to the same value, so the dive
    // starts with a full tank.
    Main::hudMan->setMaxAir(maxAir);
    Main::hudMan->setCurrAir(maxAir);
}

// A hint step shows its radio message.
void Game::listenToHints() {
    if (Main::tutorialMan == nullptr) {
        return;
    }
    Main::tutorialMan->addEventListener(
        utils::TutorialEvent::STEP_TRIGGERED,
        [this](Event& e) {
            // An event of another class under the same name is ignored, because only a
            // TutorialEvent carries the message id and location that the handler needs.
            if (auto* step = dynamic_cast<utils::TutorialEvent*>(&e)) {
                onStepTriggered(*step);
            }
        },
        tutorialScope);
}

void Game::clearBuffs() {
    attBuffCountdown = 0;
    defBuffCountdown = 0;
}

void Game::enterStartZone() {
    // The zone is chosen from the diver's row and not from the camera's. No margin applies here,
    // unlike in turnCompleted(), because there is no earlier zone to move away from.
    chooseStartZone(double(player_->worldY()) / Main::tileHeight);
    if (Main::audio != nullptr && !musicId_.empty()) {
        Main::audio->musicFadeTo(musicId_);
    }
}

void Game::startDiveStats() {
    if (Main::playerStats != nullptr) {
        // Uses the zone found by enterStartZone(), so this step has to follow it. The dive is
        // opened in the statistics before its first depth is reported.
        Main::playerStats->startDive();
        Main::playerStats->depthEntered(depthId_);
    }
}

// Presses on the world are turned into turns by the dive's input, still to come.
void Game::listenToInput() {
    // Arrow flags start out released, so a key held down from an earlier screen does not scroll
    // the camera until a new key event arrives.
    isUpHeld = isDownHeld = isLeftHeld = isRightHeld = false;
    listenToKeys();
    listenToPresses();
    listenForFirstSwipe();
}

void Game::listenToKeys() {
    // Keys are heard on the stage and not on a sprite, so they work wherever the pointer is.
    // Without a stage the dive simply has no keys.
    if (platform::Stage* onStage = stage()) {
        onStage->addEventListener(
            platform::KeyboardEvent::KEY_DOWN, [this](Event& e) { onKeyDown(e); }, keyScope);
        onStage->addEventListener(
            platform::KeyboardEvent::KEY_UP, [this](Event& e) { onKeyUp(e); }, keyScope);
    }
}

// Each press handler takes the pointer's stage point.
void Game::listenToPresses() {
    // Wraps a handler that takes plain coordinates in the event check they all need. The lambda
    // passed to the holder copies the member pointer, so it does not depend on this helper after
    // the method returns.
    const auto onPointer = [this](const std::string& type, void (Game::*handler)(double, double)) {
        holder->addEventListener(
            type,
            [this, handler](Event& e) {
                if (auto* m = dynamic_cast<platform::MouseEvent*>(&e)) {
                    (this->*handler)(m->stageX, m->stageY);
                }
            },
            holderScope);
    };
    onPointer(platform::MouseEvent::MOUSE_DOWN, &Game::onPress);
    onPointer(platform::MouseEvent::MOUSE_MOVE, &Game::onPointerMove);
    onPointer(platform::MouseEvent::MOUSE_UP, &Game::onRelease);
}

// Until the gestures hint is done, the first swipe completes it.
void Game::listenForFirstSwipe() {
    // The swipe is listened for only when gestures are supported and the hint is still open, so
    // later dives do not carry a listener with nothing left to do.
    if (!platform::Multitouch::supportsGestureEvents() || Main::tutorialMan == nullptr ||
        Main::tutorialMan->isStepCompleted(NO_SWIPE_STEP)) {
        return;
    }
    holder->addEventListener(
        platform::TransformGestureEvent::GESTURE_SWIPE,
        [this](Event&) {
            // Removed by its type within holderScope, which leaves the three press handlers that
            // share the scope in place. It is taken off before the step is triggered, so a second
            // swipe does not complete the step again.
            holder->removeEventListener(platform::TransformGestureEvent::GESTURE_SWIPE,
                                        holderScope);
            if (Main::tutorialMan != nullptr) {
                Main::tutorialMan->triggerStep(NO_SWIPE_STEP, true);
            }
        },
        holderScope);
}

void Game::listenToDiverFadeOut() {
    player_->addEventListener(
        Player::FADE_OUT, [this](Event&) { onFadeOut(); }, playerScope);
}

void Game::startFrameTick() {
    // Tied to its own scope, so the tear-down can stop the frames apart from the other listeners.
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { gameLoop(); }, tickScope);
}

std::shared_ptr<platform::Bitmap> Game::makeFader(double alpha) const {
    const platform::Stage* onStage = stage();
    const double w = onStage ? onStage->stageWidth() : Main::screenWidth;
    const double h = onStage ? onStage->stageHeight() : Main::screenHeight;
    // One pixel of the fade's colour stretched over the screen: the renderer lays it as one
    // block, where a picture the screen's size cost 33 MB at 3840x2160.
    auto image = std::make_shared<platform::BitmapData>(1, 1, false, FADE_COLOUR);
    auto layer = platform::make<platform::Bitmap>(image);
    // The image is one pixel wide, so the scale equals the wanted width in pixels: 1920 for a
    // stage 1920 wide. The lower limit of 1 keeps the sheet from vanishing when the stage reports
    // no size.
    layer->setScaleX(std::max(1, static_cast<int>(w)));
    layer->setScaleY(std::max(1, static_cast<int>(h)));
    layer->setAlpha(alpha);
    return layer;
}

void Game::chooseStartZone(double d) {
    depthId_ = 1;
    const auto* first = genParams.getDepthParamsById(1);
    musicId_ = first ? first->text("music") : std::string();
    // Zones are read by id from 1 and must start at rising rows, since the walk stops at the first
    // one that begins below the diver. With starts at 0, 50 and 120, row 60 gives zone 2, and row
    // 50 exactly also counts as zone 2. Zone 1 is the fallback above the first start.
    for (std::int32_t id = 1; id <= genParams.depthCount; ++id) {
        const auto* zone = genParams.getDepthParamsById(id);
        if (zone == nullptr || zone->integer("value") > d) {
            break;
        }
        depthId_ = zone->integer("id");
        musicId_ = zone->text("music");
    }
}

// --- pausing and ending --------------------------------------------------------------------

void Game::pause() {
    // Pauses do not count up: a second call does nothing and one resume() ends the pause. Several
    // pop-ups can therefore ask for a pause one after another.
    if (isPaused_) {
        return;
    }
    // A press held into a pause ends without an action.
    if (isDragging && Main::hudMan != nullptr) {
        Main::hudMan->clearPlayerPath();
        Main::hudMan->hideTap();
        Main::hudMan->hideTip();
    }
    isDragging = false;
    // Forgets the pressed tile and the response even when nothing was being dragged, so nothing
    // from before the pause is acted on afterwards.
    clearPress();
    if (Main::hudMan != nullptr) {
        Main::hudMan->showPauseBlocker();
    }
    if (player_) {
        player_->pause();
    }
    if (actorMan != nullptr) {
        actorMan->pauseAll();
    }
    // gameLoop() and the press handlers read this flag, which also halts the fades, since they
    // advance inside the loop.
    isPaused_ = true;
}

// The mirror of pause(), ignored when the dive is not paused. The press is not restored, so the
// player has to press again after a pop-up.
void Game::resume() {
    if (!isPaused_) {
        return;
    }
    if (Main::hudMan != nullptr) {
        Main::hudMan->hidePauseBlocker();
    }
    if (player_) {
        player_->resume();
    }
    if (actorMan != nullptr) {
        actorMan->resumeAll();
    }
    isPaused_ = false;
}

void Game::endDive() {
    // Running out of air can be reported more than once, by turns and by hits, so repeated calls
    // are dropped. Before the initialisation and after the tear-down there is no diver to end.
    if (isDiveComplete_ || !initialised || disposed) {
        return;
    }
    isDiveComplete_ = true;
    // Unused gifts go back first, while the inventory and their flags still describe this dive.
    takeBackShipPerkGifts();
    if (playerBubbles_ != nullptr) {
        playerBubbles_->endFlow();
    }
    player_->endDive();
}

void Game::onFadeOut() {
    // A repeated event must not add a second sheet or start the fade over. The new sheet begins
    // fully clear and fadeOutStep() darkens it.
    if (isFadeOut) {
        return;
    }
    fader = makeFader(0);
    addChild(fader);
    isFadeOut = true;
}

// --- turns ---------------------------------------------------------------------------------

void Game::turnCompleted() {
    // Every finished turn costs one air, on top of what creatures take. This can already end the
    // dive; the zone check below still runs.
    useAir(1);
    if (player_ == nullptr || Main::tileHeight <= 0) {
        return;
    }
    // A fractional row, so the margins below also work for a diver who is between two rows.
    const double d = double(player_->worldY()) / Main::tileHeight;
    // The zone holding the diver, its first row and the first row of the zone below it.
    std::int32_t candidate = 1;
    const auto* first = genParams.getDepthParamsById(1);
    std::int32_t top = first ? first->integer("value") : 0;
    std::string music = first ? first->text("music") : std::string();
    bool stopped = false;
    std::int32_t next = 0;
    // The same walk as in chooseStartZone(), but it also keeps the first row of the zone found and
    // of the one after it, because the margins are measured from those borders.
    for (std::int32_t id = 1; id <= genParams.depthCount; ++id) {
        const auto* zone = genParams.getDepthParamsById(id);
        if (zone == nullptr) {
            break;
        }
        const std::int32_t value = zone->integer("value");
        if (value > d) {
            stopped = true;
            next = value;
            break;
        }
        candidate = zone->integer("id");
        top = value;
        music = zone->text("music");
    }
    // The margin keeps zone and music from flickering when the diver hovers at a border. Suppose a
    // border at row 50 and a margin of 2: going down, the change comes past row 52, and going up
    // it comes above row 48. In between the old zone stays. The stopped flag guards next, which
    // has a meaning only when a deeper zone was found.
    const bool up = candidate < depthId_ && stopped && d < next - ZONE_MARGIN;
    const bool down = candidate > depthId_ && d > top + ZONE_MARGIN;
    if (!up && !down) {
        return;
    }
    depthId_ = candidate;
    if (Main::playerStats != nullptr) {
        Main::playerStats->depthEntered(depthId_);
    }
    // Neighbouring zones can share a track; comparing first lets it play on without a new fade.
    if (music != musicId_) {
        musicId_ = music;
        if (Main::audio != nullptr) {
            Main::audio->musicFadeTo(musicId_, ZONE_MUSIC_THRESHOLD);
        }
    }
}

// The strength is kept twice, here for the damage to tiles and in the diver, so it must be changed
// through this method to keep the two equal.
void Game::setDrillStrength(std::int32_t strength) {
    drillStrength_ = strength;
    if (player_) {
        player_->drillStrength = strength;
    }
}

void Game::onDrillContact() {
    TileNode* tile = player_ ? player_->miningTile() : nullptr;
    if (tile == nullptr) {
        platform::trace(EMPTY_MINING_TILE);
        return;
    }
    // The stroke that takes the last hit points shakes the tile too; it breaks when the shake
    // ends, in the frame loop.
    if (tile->hitPoints > 0) {
        tileWobbler_->wobble(tile);
    }
    tile->hitPoints -= drillStrength_;
}

// --- the frame loop ------------------------------------------------------------------------

void Game::gameLoop() {
    // A paused dive skips the whole frame, including fades, effects and the HUD's update, so
    // anything that must move during a pause cannot depend on this loop.
    if (isPaused_ || disposed) {
        return;
    }
    // The hub disposes the dive inside "Game success"; nothing runs after it.
    auto keep = sharedSelf();
    fadeInStep();
    // A false result means the success event has gone out and the dive may already be disposed, so
    // nothing of it may be touched after this point.
    if (!fadeOutStep()) {
        return;
    }
    lightShaftStep();

    // Held arrows push the focus before viewPort->update(), so the scroll is part of this frame's
    // move test. Opposite arrows held together cancel out.
    if (isUpHeld) {
        viewPort->setFocusY(viewPort->focusY() - SCROLL_SPEED);
    }
    if (isDownHeld) {
        viewPort->setFocusY(viewPort->focusY() + SCROLL_SPEED);
    }
    if (isLeftHeld) {
        viewPort->setFocusX(viewPort->focusX() - SCROLL_SPEED);
    }
    if (isRightHeld) {
        viewPort->setFocusX(viewPort->focusX() + SCROLL_SPEED);
    }
    const bool moved = viewPort->update();
    const bool wobbled = tileWobbler_->update();

    popTextMan_->update();
    vfxMan->update();

    // The camera's move test has run: the world follows this move on the next frame.
    if (player_->update()) {
        viewPort->setFocusX(player_->worldX());
        viewPort->setFocusY(player_->worldY());
        playerBubbles_->setSpawnX(player_->worldX());
        playerBubbles_->setSpawnY(player_->worldY() - BUBBLE_POINT_SCALE * Main::bitmapScaler);
    }

    if (moved || wobbled) {
        // Broken tiles go before the grid reacts to the move, so it works with the openings
        // already made. A finished shake comes through here even when the camera stands still,
        // because the wobbler's update also opens this block.
        breakShakenTiles();
        tileLayer1->viewportMoved();
        bkTint = farBackground_->update();
        updateDepth();
        // The world moved under a held press.
        if (isDragging) {
            updateTap();
        }
    }

    // Actors are updated on every unpaused frame, whether the camera moved or not, and after the
    // broken tiles have been reported to them.
    actorMan->update();
    if (Main::hudMan != nullptr) {
        Main::hudMan->update();
    }
}

void Game::fadeInStep() {
    if (!isFadeIn || !fader) {
        return;
    }
    // The sheet loses a fixed amount of opacity per frame, so the length of the fade depends on
    // the frame rate. At a rate of 0.05, for example, it would take about 20 frames.
    fader->setAlpha(fader->alpha() - FADE_IN_RATE);
    if (fader->alpha() > 0) {
        return;
    }
    removeChild(fader);
    if (fader->bitmapData()) {
        // The one-pixel image was made for this sheet alone, so it is released here along with it.
        fader->bitmapData()->dispose();
    }
    fader.reset();
    isFadeIn = false;
    // Called after the fade's state is cleared, because the opening hints can pause the dive at
    // once and the sheet must be gone by then.
    startGameplay();
}

// Returns true while the frame should go on, both when no fade runs and while the sheet is still
// darkening, and false once the dive has been reported as finished.
bool Game::fadeOutStep() {
    if (!isFadeOut) {
        return true;
    }
    if (fader) {
        fader->setAlpha(fader->alpha() + FADE_OUT_RATE);
        if (Main::hudMan != nullptr) {
            // The HUD fades against the sheet: when the sheet is at 0.3, the HUD is at 0.7.
            Main::hudMan->setAlpha(1 - fader->alpha());
        }
        if (fader->alpha() < 1) {
            return true;
        }
    }
    // Cleared before the event is sent, so a listener that leaves the dive running does not get
    // the event again on the next frame.
    isFadeOut = false;
    vorn::framework::AppEvent success(vorn::framework::AppEvent::GAME_SUCCESS);
    dispatchEvent(success);
    return false;
}

void Game::lightShaftStep() {
    if (lightShaftLayer_) {
        // Below the limit the layer is disposed instead of hidden, and it is made anew if the
        // diver comes back up. depth_ is the rounded depth from updateDepth(), so the change
        // follows the number shown on the HUD.
        if (depth_ > LIGHT_SHAFT_MAX) {
            removeChild(lightShaftLayer_);
            lightShaftLayer_->dispose();
            lightShaftLayer_.reset();
        } else {
            lightShaftLayer_->update();
        }
    } else if (Main::isHighQuality && depth_ <= LIGHT_SHAFT_MAX) {
        // Made on top of everything, first updated on the next frame.
        lightShaftLayer_ = platform::make<LightShaftEffect>();
        addChild(lightShaftLayer_);
    }
}

void Game::breakShakenTiles() {
    // Takes out every shake that has finished, as several tiles can end in the same frame. A tile
    // with hit points left has only been shaken and stays.
    while (TileNode* tile = tileWobbler_->getCompletedAnim()) {
        if (tile->hitPoints > 0) {
            continue;
        }
        if (Main::audio != nullptr) {
            Main::audio->triggerGroup(tile->isOre() ? ROCK_BREAK_GROUP : BLOCK_BREAK_GROUP);
        }
        // The tile is destroyed before the actors hear of it, so they react to a cell that is
        // already open.
        tile->destroy();
        actorMan->tileDestroyed(tile);
        if (Main::playerStats != nullptr) {
            Main::playerStats->reportTileMined();
        }
    }
}

void Game::updateDepth() {
    const double rows = double(player_->worldY()) / Main::tileHeight;
    // Rounded to the nearest row with halves going up, so 12.5 shows 13 and 12.4 shows 12. The
    // seabed's row is the lower limit, so a diver above it still reads as being at the seabed.
    const auto shown = std::max(SEABED_DEPTH, static_cast<std::int32_t>(std::floor(rows + 0.5)));
    // HUD and statistics are told only when the whole number changes, although this runs on each
    // frame in which the camera moves or a tile shakes.
    if (shown == depth_) {
        return;
    }
    depth_ = shown;
    if (Main::hudMan != nullptr) {
        Main::hudMan->setDepth(shown);
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->setDepth(shown);
    }
}

// --- the dive's input ----------------------------------------------------------------------

void Game::onPress(double x, double y) {
    // The position is stored even when the press is then ignored, so the last known pointer is
    // right once the controls work again.
    pointerX = x;
    pointerY = y;
    if (isPaused_ || isFrozen) {
        return;
    }
    if (Main::hudMan != nullptr) {
        Main::hudMan->showTap(x, y);
    }
    handlePathDrawing(x, y);
    // Marks the press as one on the world. onRelease() needs this to tell it from a release that
    // belongs to a HUD button or to a press cut short.
    isDragging = true;
}

void Game::onPointerMove(double x, double y) {
    pointerX = x;
    pointerY = y;
    if (isPaused_ || isFrozen) {
        return;
    }
    // Moves without a press held down only update the stored position. A held press is followed
    // here and also in gameLoop(), where the world can slide under a pointer that does not move.
    if (isDragging) {
        updateTap();
    }
}

void Game::onRelease(double x, double y) {
    pointerX = x;
    pointerY = y;
    if (isPaused_ || isFrozen) {
        return;
    }
    // Only a press on the world makes an action: a release after a press on a HUD button, or
    // after a pause ended the press, must not replay the last press's target.
    if (!isDragging) {
        clearPress();
        return;
    }
    if (Main::hudMan != nullptr) {
        Main::hudMan->releaseTap(currTapResponse == TurnManager::TAP_NONE);
        Main::hudMan->hideTip();
    }
    isDragging = false;
    // A tile is enough for a move or an attack, while a tapped actor needs no tile, so either one
    // makes the release an action.
    if (currDragNode != nullptr || currTapResponse == TurnManager::TAP_TAPPED) {
        // Copies are taken because the turn's answer can pause the dive, and pause() clears both
        // fields while the turn manager may still be using them.
        const std::string response = currTapResponse;
        TileNode* node = currDragNode;
        if (turnMan != nullptr) {
            turnMan->reportUserAction(response, node);
        }
    } else if (viewPort != nullptr && y + viewPort->y < SEABED_DEPTH * Main::tileHeight) {
        // A release with no target above the seabed brings the next message of a numbered series.
        // The counter stops at the last one, which then repeats.
        showRadioMessage("go_loot_" + std::to_string(currGoLootMessage));
        currGoLootMessage = std::min(currGoLootMessage + 1, GO_LOOT_MESSAGE_COUNT);
    }
    clearPress();
}

void Game::onHudButtonUp() {
    if (isDragging && Main::hudMan != nullptr) {
        Main::hudMan->clearPlayerPath();
        Main::hudMan->hideTap();
        Main::hudMan->hideTip();
    }
    // Ends the press without an action, so a button released over the world does not also send the
    // diver there.
    isDragging = false;
    clearPress();
}

// Forgets the tile, the response and the actor manager's target together, so a later release
// cannot combine an old target with a new response.
void Game::clearPress() {
    currDragNode = nullptr;
    currTapResponse.clear();
    if (actorMan != nullptr) {
        actorMan->clearTarget();
    }
}

// Works out what the pointer is over and stores the answer in currTapResponse and currDragNode,
// which onRelease() later turns into an action. The coordinates are stage pixels. isPathChange is
// false while the pointer stays in the tile already chosen, which saves a new path search.
void Game::handlePathDrawing(double x, double y, bool isPathChange) {
    if (actorMan == nullptr || tileLayer1 == nullptr || viewPort == nullptr) {
        return;
    }
    HUDManager* hud = Main::hudMan;
    currTapResponse = actorMan->tapAt(x, y);
    if (currTapResponse == TurnManager::TAP_NONE) {
        if (hud != nullptr) {
            hud->hideTip();
        }
        // The tile and the path drawn for it are still right when the pointer has not left that
        // tile, so both stay as they are.
        if (!isPathChange) {
            return;
        }
        currDragNode = tileLayer1->getTileUnderPoint(static_cast<std::int32_t>(std::floor(x)),
                                                     static_cast<std::int32_t>(std::floor(y)));
        if (currDragNode == nullptr) {
            platform::trace(TurnManager::TILE_NOT_FOUND);
            return;
        }
        const std::vector<TileNode*> path = player_->getPath(currDragNode, true);
        // An unreachable tile is still kept as the drag target; only the drawing of the path is
        // skipped.
        if (path.empty()) {
            platform::trace(Player::NO_VALID_PATH);
        } else if (hud != nullptr) {
            hud->showPlayerPath(path);
        }
        return;
    }
    if (hud != nullptr) {
        hud->clearPlayerPath();
    }
    std::shared_ptr<Actor> target = actorMan->targetActor.lock();
    if (currTapResponse == TurnManager::TAP_ATTACKED) {
        const std::vector<TileNode*> tiles =
            target ? target->queryNextMove() : std::vector<TileNode*>();
        // Without a tile to act on there is nothing to choose, and the early return also protects
        // front() and the loop below, whose index starts at size - 1.
        if (tiles.empty()) {
            return;
        }
        // The first tile is the first choice; the others from the last back replace it only
        // when strictly nearer.
        const double wx = x + viewPort->x;
        const double wy = y + viewPort->y;
        // Measures from the middle of the tile to the pointer, cut to whole pixels, so near-equal
        // tiles count as a tie. Distances of 10.9 and 10.2 both become 10, and the tile looked at
        // first keeps its place.
        auto distance = [wx, wy](const TileNode* tile) {
            const double cx = tile->pos.x + Main::tileWidth / 2;
            const double cy = tile->pos.y + Main::tileHeight / 2;
            return static_cast<std::int64_t>(
                std::sqrt((cx - wx) * (cx - wx) + (cy - wy) * (cy - wy)));
        };
        TileNode* chosen = tiles.front();
        std::int64_t best = distance(chosen);
        // Stops at index 1, as the front tile is already the first choice; with a single tile the
        // loop does not run. For whole distances of 12, 9 and 9 the last tile wins, because the
        // middle one is not strictly nearer.
        for (std::size_t i = tiles.size() - 1; i >= 1; --i) {
            const std::int64_t d = distance(tiles[i]);
            if (d < best) {
                best = d;
                chosen = tiles[i];
            }
        }
        currDragNode = chosen;
        if (hud != nullptr) {
            // The line of sight decides only which tip is shown; the tile stays chosen in both
            // cases and the turn manager receives it on release.
            hud->showTip(actorMan->isLineOfSight(player_->mapNode(), chosen) ? "attack"
                                                                             : "blocked");
        }
        return;
    }
    if (currTapResponse == TurnManager::TAP_TAPPED) {
        // A target that has gone since the tap counts as generic, which hides the tip. Bash, open
        // and use-key taps show a tip named after their type. currDragNode is left alone here,
        // since a tap is reported by its response.
        const std::string type = target ? target->getTapType() : Actor::TAP_TYPE_GENERIC;
        if (type == Actor::TAP_TYPE_BASH || type == Actor::TAP_TYPE_OPEN ||
            type == Actor::TAP_TYPE_USE_KEY) {
            if (hud != nullptr) {
                hud->showTip(type);
            }
        } else if (type == Actor::TAP_TYPE_GENERIC) {
            if (hud != nullptr) {
                hud->hideTip();
            }
        } else {
            platform::trace("Unrecognised result from getTapType()");
        }
    }
}

void Game::updateTap() {
    if (viewPort == nullptr) {
        return;
    }
    const double wx = pointerX + viewPort->x;
    const double wy = pointerY + viewPort->y;
    HUDManager* hud = Main::hudMan;
    if (hud != nullptr) {
        hud->updateTapPos(pointerX, pointerY);
    }
    // No tile chosen means no path, marker or tip may remain from an earlier position;
    // handlePathDrawing() below puts up whatever now applies.
    if (currDragNode == nullptr && hud != nullptr) {
        hud->clearPlayerPath();
        hud->hideTap();
        hud->hideTip();
    }
    // The tile's left and top edges belong to it and its right and bottom edges to the neighbours:
    // a tile at 64 that is 64 wide covers 64 up to, but not including, 128. With no tile chosen
    // the path is always looked up anew.
    const bool isPathChange = currDragNode == nullptr || wx < currDragNode->pos.x ||
                              wx >= currDragNode->pos.x + Main::tileWidth ||
                              wy < currDragNode->pos.y ||
                              wy >= currDragNode->pos.y + Main::tileHeight;
    handlePathDrawing(pointerX, pointerY, isPathChange);
}

void Game::onKeyDown(Event& event) {
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (key == nullptr) {
        return;
    }
    // The HUD key acts on the press alone and returns, so it does not reach the arrow flags; its
    // release falls through setArrowHeld() without effect.
    if (key->keyCode == HUD_TOGGLE_KEY) {
        if (Main::hudMan != nullptr) {
            Main::hudMan->setVisible(!Main::hudMan->visible());
        }
        return;
    }
    setArrowHeld(key->keyCode, true);
}

void Game::onKeyUp(Event& event) {
    if (auto* key = dynamic_cast<platform::KeyboardEvent*>(&event)) {
        setArrowHeld(key->keyCode, false);
    }
}

// Only records the state; gameLoop() reads it on every frame. Repeated key-down events from a held
// key therefore change nothing.
void Game::setArrowHeld(std::uint32_t keyCode, bool held) {
    switch (keyCode) {
    case platform::Keyboard::UP:
        isUpHeld = held;
        break;
    case platform::Keyboard::DOWN:
        isDownHeld = held;
        break;
    case platform::Keyboard::LEFT:
        isLeftHeld = held;
        break;
    case platform::Keyboard::RIGHT:
        isRightHeld = held;
        break;
    default:
        break;
    }
}

// --- reading the diver ---------------------------------------------------------------------

std::int32_t Game::playerMidX() const {
    return player_ ? player_->worldX() : 0;
}

// Half the diver's height above worldY, cut to a whole pixel: a diver at 640 who is 61 high gives
// 609.5 and so 609. Without a diver this and its neighbours give 0.
std::int32_t Game::playerMidY() const {
    return player_ ? static_cast<std::int32_t>(player_->worldY() - player_->height() / 2) : 0;
}

std::int32_t Game::playerY() const {
    return player_ ? player_->worldY() : 0;
}

// --- the tear-down -------------------------------------------------------------------------

void Game::dispose() {
    // Later calls return at once, since the owners used below are already empty by then. The flag
    // is set before any work, so a call made from within the tear-down is dropped as well.
    if (disposed) {
        return;
    }
    disposed = true;
    addedScope.reset();
    // A dive that was never put on the stage has none of the objects below, so only the sprite
    // itself is disposed.
    if (!initialised) {
        Sprite::dispose();
        return;
    }
    // 1
    if (Main::audio != nullptr) {
        DiveSounds::removeSounds(*Main::audio);
    }
    // 2: no later step may use the camera.
    viewPort = nullptr;
    // 3
    tileLayerOwned->dispose();
    tileLayer1 = nullptr;
    shadowMan = nullptr;
    vfxManOwned->dispose();
    vfxMan = nullptr;
    // The effect belonged to the manager just disposed, so this pointer must not be used again.
    playerBubbles_ = nullptr;
    turnManOwned->dispose();
    turnMan = nullptr;
    lootMan = nullptr;
    popTextMan_->dispose();
    // 4
    combatScope.reset();
    combatManOwned->dispose();
    combatMan = nullptr;
    // 5
    hudScope.reset();
    keyScope.reset();
    tutorialScope.reset();
    // 6
    holderScope.reset();
    removeChild(holder);
    // 7
    tickScope.reset();
    // 8
    playerScope.reset();
    // Taken out of whichever parent holds the diver at the moment, before disposal, with a check
    // because there may be none.
    if (player_->parent() != nullptr) {
        player_->parent()->removeChild(player_);
    }
    player_->dispose();
    // 9
    tilePoolManOwned->dispose();
    tilePoolMan = nullptr;
    // 10
    removeChild(foregroundOwned);
    removeChild(midgroundOwned);
    removeChild(backgroundOwned);
    foreground = midground = background = nullptr;
    removeChild(farBackground_);
    farBackground_->dispose();
    // 11: actors hand their images back to the cache as they go, so the cache goes last.
    actorManOwned->dispose();
    actorMan = nullptr;
    bitmapDataManOwned->dispose();
    bitmapDataMan = nullptr;

    // What the statics pointed at goes with the dive.
    tileLayerOwned.reset();
    contentGenerator_.reset();
    shadowManOwned.reset();
    vfxManOwned.reset();
    turnManOwned.reset();
    lootManOwned.reset();
    popTextMan_.reset();
    combatManOwned.reset();
    holder.reset();
    player_.reset();
    tilePoolManOwned.reset();
    foregroundOwned.reset();
    midgroundOwned.reset();
    backgroundOwned.reset();
    farBackground_.reset();
    actorManOwned.reset();
    bitmapDataManOwned.reset();
    viewPortOwned.reset();
    tileWobbler_.reset();
    // Still present when the dive ends above the light limit; deeper down lightShaftStep() has
    // already dropped it.
    if (lightShaftLayer_) {
        lightShaftLayer_->dispose();
    }
    Sprite::dispose();
}

// --- air, buffs and supplies ---------------------------------------------------------------

void Game::useAir(std::int32_t amount) {
    HUDManager* hud = Main::hudMan;
    if (hud == nullptr) {
        return;
    }
    hud->decAir(amount);
    const std::int32_t air = hud->currAir();
    // A dive without capacity has no share of it left.
    const double share = hud->maxAir() > 0 ? double(air) / double(hud->maxAir()) : 0;
    // The share is at most a half when, say, 50 of 100 is left. The hint is asked for on each
    // further loss too; the tutorial manager decides whether it is shown.
    if (share <= 0.5) {
        requestHint(HINT_AIR);
    }
    // This limit is an amount of air and not a share, so a larger tank does not bring the warning
    // earlier. Holding a boost leads to the hint to use it; otherwise one is offered, from the
    // third completed dive on, to a player with no air boost on record.
    if (air < TUTORIAL_AIR_TRIGGER) {
        if (heldSupply(utils::InventoryManager::SUPPLY_TYPE_AIR_BOOST) > 0) {
            requestHint(HINT_USE_AIR_BOOST);
        } else if (Main::playerStats != nullptr && Main::playerStats->airBoostersUsed() <= 0 &&
                   Main::playerStats->diveCount() > GIVE_AIR_BOOST_DIVES) {
            requestHint(HINT_GIVE_AIR_BOOST);
        }
    }
    // Once a dive, also over a defence buff already on; no defence boost is counted.
    if (activePerk() == utils::InventoryManager::SHIP_PERK_AUTODEFENCE && !hasBonusDef &&
        share <= AUTO_DEFENCE_AIR) {
        // switchOnBuff() is called directly instead of onBuffUp(), which would also count a used
        // boost and cancel its hint.
        switchOnBuff(DEFENCE_BUFF);
        hasBonusDef = true;
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportAirUsed(amount);
    }
    // The use is reported before this check, so the last loss is in the statistics when the dive
    // ends.
    if (air <= 0) {
        if (Main::playerStats != nullptr) {
            Main::playerStats->reportAllAirUsed();
        }
        endDive();
    }
}

// What tells the attack buff from the defence buff.
struct Game::Buff {
    std::int32_t Game::*countdown;
    bool Player::*isOn;
    const std::string& sound;
    void (Player::*activate)();
    void (Player::*clear)();
    void (HUDManager::*showProgress)(std::int32_t);
    void (utils::PlayerStats::*reportUsed)();
    const std::string& useHint;
};

// The sound and the hint are held as references to constants defined above in this file, so those
// must stay defined before the two buffs.
const Game::Buff Game::ATTACK_BUFF{&Game::attBuffCountdown,
                                   &Player::isAttBuff,
                                   SOUND_ATT_BUFF,
                                   &Player::activateAttackBuff,
                                   &Player::clearAttackBuff,
                                   &HUDManager::setAttBuffProgress,
                                   &utils::PlayerStats::reportAttackBuffUsed,
                                   HINT_USE_ATTACK_BOOST};
const Game::Buff Game::DEFENCE_BUFF{&Game::defBuffCountdown,
                                    &Player::isDefBuff,
                                    SOUND_DEF_BUFF,
                                    &Player::activateDefenceBuff,
                                    &Player::clearDefenceBuff,
                                    &HUDManager::setDefBuffProgress,
                                    &utils::PlayerStats::reportDefenceBuffUsed,
                                    HINT_USE_DEFENCE_BOOST};

// Using a buff that is already on starts its countdown again at the full length; the remainder is
// not added. The display goes back to 0 percent used.
void Game::switchOnBuff(const Buff& buff) {
    playSound(buff.sound);
    if (player_) {
        ((*player_).*buff.activate)();
    }
    this->*buff.countdown = BUFF_DURATION;
    if (Main::hudMan != nullptr) {
        (Main::hudMan->*buff.showProgress)(0);
    }
}

// Takes one use off a running buff. The attack buff wears with each shot, hit or miss, and the
// defence buff with each hit received. At 0 left nothing happens, so callers need not ask whether
// the buff is on.
void Game::wearBuff(const Buff& buff) {
    std::int32_t& left = this->*buff.countdown;
    if (left <= 0) {
        return;
    }
    // The diver's buff is cleared exactly when the count reaches 0, once per buff.
    if (--left == 0 && player_) {
        ((*player_).*buff.clear)();
    }
    if (Main::hudMan != nullptr) {
        (Main::hudMan->*buff.showProgress)((BUFF_DURATION - left) * 100 / BUFF_DURATION);
    }
}

// Switches on whichever of the two buffs is off and leaves a running one with its current
// countdown. No supply is counted as used.
void Game::activateBuffs() {
    for (const Buff* buff : {&ATTACK_BUFF, &DEFENCE_BUFF}) {
        if (player_ && !((*player_).*buff->isOn)) {
            switchOnBuff(*buff);
        }
    }
}

void Game::onAirUp() {
    playSound(SOUND_AIR_BUFF);
    if (HUDManager* hud = Main::hudMan) {
        // Adds a fixed share of the capacity, cut to a whole number, so a larger tank gains more
        // from one boost.
        hud->incAir(static_cast<std::int32_t>(REFILL_RATE * hud->maxAir()));
    }
    if (Main::playerStats != nullptr) {
        Main::playerStats->reportAirBoostersUsed();
    }
    // Any air boost used keeps the gifted one.
    if (hasBonusAir) {
        // Clearing the flag stops takeBackShipPerkGifts() from taking a boost out of the inventory
        // at the end of the dive, and clearing the pending note does the same for the stored
        // record.
        hasBonusAir = false;
        if (Main::inventory != nullptr) {
            Main::inventory->clearPendingGift(utils::InventoryManager::GIFT_AIR_BOOST);
        }
    }
    if (Main::tutorialMan != nullptr) {
        // The player has just done what this hint asks for, so it is withdrawn.
        Main::tutorialMan->cancelStep(HINT_USE_AIR_BOOST);
    }
}

// The player's own use of a supply: besides switching the buff on it is counted in the statistics,
// and the hint to use that supply is withdrawn.
void Game::onBuffUp(const Buff& buff) {
    switchOnBuff(buff);
    if (Main::playerStats != nullptr) {
        (Main::playerStats->*buff.reportUsed)();
    }
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->cancelStep(buff.useHint);
    }
}

void Game::onKeyUsed() {
    if (Main::hudMan == nullptr || viewPort == nullptr) {
        return;
    }
    const platform::Point at = Main::hudMan->keyPopPos();
    // The HUD gives a screen position; adding the camera's corner turns it into the world position
    // that pop texts are placed by.
    const auto x = static_cast<std::int32_t>(at.x + viewPort->x);
    const auto y = static_cast<std::int32_t>(at.y + viewPort->y);
    // The skeleton key opens the chest without spending one.
    if (activePerk() == utils::InventoryManager::SHIP_PERK_SKELETONKEY) {
        addPopText(x, y, "", KEY_POP_COLOUR, SKELETON_KEY_ICON);
    } else {
        addPopText(x, y, "-1", KEY_POP_COLOUR, KEY_ICON);
    }
}

// --- the combat results --------------------------------------------------------------------

platform::Point Game::playerPopPoint() const {
    if (!player_) {
        return {};
    }
    if (const TileNode* tile = player_->mapNode()) {
        return {double(tile->pos.x + Main::tileWidth / 2), double(tile->pos.y)};
    }
    return {double(player_->worldX()), double(player_->worldY() - Main::tileHeight)};
}

// Uses the creature's tile, at its middle for bursts or its top edge for texts. A creature without
// a tile gives its own position, and isCentre then makes no difference.
platform::Point Game::creaturePoint(const Actor& creature, bool isCentre) {
    const TileNode* tile = creature.originTile;
    if (tile == nullptr) {
        return {double(creature.worldX), double(creature.worldY)};
    }
    return {double(tile->pos.x + Main::tileWidth / 2),
            double(tile->pos.y + (isCentre ? Main::tileHeight / 2 : 0))};
}

// Any kind other than "skull" and "bubble" gives sparks, so a misspelt name shows up as sparks and
// not as an error.
void Game::burstAt(const std::string& kind, const platform::Point& at) {
    if (vfxMan == nullptr || foreground == nullptr) {
        return;
    }
    const auto x = static_cast<std::int32_t>(at.x);
    const auto y = static_cast<std::int32_t>(at.y);
    if (kind == "skull") {
        vfxMan->spawnEffect<SkullEffect>(foreground, x, y)->burst(x, y);
    } else if (kind == "bubble") {
        vfxMan->spawnEffect<BubbleEffect>(foreground, x, y)->burst(x, y, PLAYER_HIT_BUBBLE_WIDTH);
    } else {
        vfxMan->spawnEffect<SparkEffect>(foreground, x, y)->burst(x, y);
    }
}

// Answers a creature's hit. The damage is paid in air, so this is also where a fight can end the
// dive.
void Game::onPlayerReceivedDamage(const CombatEvent& event) {
    std::shared_ptr<Actor> creature = event.creatureRef.lock();
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(PLAYER_HIT_GROUP);
    }
    if (player_) {
        player_->attacked(event.damageDealt, false);
    }
    const platform::Point pop = playerPopPoint();
    addPopText(static_cast<std::int32_t>(pop.x), static_cast<std::int32_t>(pop.y),
               damageText(event), event.isDefBuff ? PLAYER_DEF_COLOUR : PLAYER_DAMAGE_COLOUR,
               event.isDefBuff ? DEF_BUFF_ICON : "");
    // In world pixels: the offset does not follow the art's scale.
    if (player_) {
        burstAt("bubble", {double(player_->worldX()), double(player_->worldY() + BUBBLE_POINT_Y)});
    }
    // Read before useAir() so that the check below can tell the hit that emptied the tank from one
    // that landed on an empty tank.
    const std::int32_t airBefore = Main::hudMan != nullptr ? Main::hudMan->currAir() : 0;
    useAir(event.damageDealt);
    // Comes after useAir(), so a defence buff that the perk switches on during this hit loses its
    // first use to the same hit.
    wearBuff(DEFENCE_BUFF);
    // Only the hit that emptied the air names the creature.
    if (airBefore > 0 && Main::hudMan != nullptr && Main::hudMan->currAir() <= 0 &&
        Main::playerStats != nullptr) {
        // A creature that is already gone, or has no type, is reported with an empty name, so the
        // defeat is still recorded.
        Main::playerStats->defeatedByCreature(creature ? creature->type().value_or("") : "");
    }
    if (heldSupply(utils::InventoryManager::SUPPLY_TYPE_DEFENCE_BUFF) > 0) {
        requestHint(HINT_USE_DEFENCE_BOOST);
    } else if (Main::playerStats != nullptr &&
               Main::playerStats->diveCount() > GIVE_DEFENCE_BOOST_DIVES &&
               Main::playerStats->defenceBuffsUsed() <= 0) {
        requestHint(HINT_GIVE_DEFENCE_BOOST);
    }
}

void Game::onPlayerMisses(const CombatEvent& event) {
    // The event holds only a weak link to the creature, so it is locked for the length of the
    // answer and may turn out to be gone. The attack buff wears down and the hint is asked for
    // even then.
    if (std::shared_ptr<Actor> creature = event.creatureRef.lock()) {
        const platform::Point pop = creaturePoint(*creature, false);
        addPopText(static_cast<std::int32_t>(pop.x), static_cast<std::int32_t>(pop.y), "MISS",
                   PopTextManager::DEFAULT_COLOUR, "");
        burstAt("spark", creaturePoint(*creature, true));
    } else {
        platform::trace("A miss on no creature");
    }
    wearBuff(ATTACK_BUFF);
    if (heldSupply(utils::InventoryManager::SUPPLY_TYPE_ATTACK_BUFF) > 0) {
        requestHint(HINT_USE_ATTACK_BOOST);
    }
}

void Game::onCreatureReceivedDamage(const CombatEvent& event) {
    if (std::shared_ptr<Actor> creature = event.creatureRef.lock()) {
        // Toughness is lowered here and can fall below 0. The skull marks a defeated creature, but
        // removing it is not done in this method.
        creature->toughness -= event.damageDealt;
        const platform::Point pop = creaturePoint(*creature, false);
        addPopText(static_cast<std::int32_t>(pop.x), static_cast<std::int32_t>(pop.y),
                   damageText(event), event.isAttBuff ? PLAYER_ATT_COLOUR : CREATURE_DAMAGE_COLOUR,
                   event.isAttBuff ? ATT_BUFF_ICON : "");
        const platform::Point centre = creaturePoint(*creature, true);
        burstAt("spark", centre);
        if (creature->toughness <= 0) {
            burstAt("skull", centre);
        }
    } else {
        platform::trace("Damage to no creature");
    }
    wearBuff(ATTACK_BUFF);
    if (heldSupply(utils::InventoryManager::SUPPLY_TYPE_ATTACK_BUFF) > 0) {
        requestHint(HINT_USE_ATTACK_BOOST);
    } else if (Main::playerStats != nullptr &&
               Main::playerStats->diveCount() > GIVE_ATTACK_BOOST_DIVES &&
               Main::playerStats->lifetime(utils::PlayerStats::ATTACK_BUFFS_USED) <= 0) {
        requestHint(HINT_GIVE_ATTACK_BOOST);
    }
}

void Game::onCreatureMisses(const CombatEvent& event) {
    const platform::Point pop = playerPopPoint();
    addPopText(static_cast<std::int32_t>(pop.x), static_cast<std::int32_t>(pop.y), "MISS",
               event.isDefBuff ? PLAYER_DEF_COLOUR : PLAYER_DAMAGE_COLOUR,
               event.isDefBuff ? DEF_BUFF_ICON : "");
    if (player_) {
        // Damage 0 with the second argument set tells the diver of a miss. Air and the defence
        // buff are left untouched.
        player_->attacked(0, true);
    }
}

void Game::addPopText(std::int32_t x, std::int32_t y, const std::string& text, std::uint32_t colour,
                      const std::string& icon) {
    if (!popTextMan_) {
        return;
    }
    // An empty icon name becomes a null image, so texts without a picture do not ask the asset
    // library for one.
    popTextMan_->addItem(x, y, text, colour,
                         icon.empty() ? nullptr : platform::assets().bitmapData(icon));
}

// Only a request: a step that is really triggered comes back as an event to onStepTriggered(),
// which shows its message and pauses the dive.
void Game::requestHint(const std::string& stepId) {
    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->triggerStep(stepId);
    }
}

void Game::playSound(const std::string& id) const {
    if (Main::audio != nullptr) {
        Main::audio->play(id);
    }
}

// --- the ship perks' gifts and the emergency torpedo ---------------------------------------

void Game::giveShipPerkGifts() {
    utils::InventoryManager* inventory = Main::inventory;
    if (inventory == nullptr) {
        return;
    }
    using Inv = utils::InventoryManager;
    const std::string perk = activePerk();
    // Each gift is noted as pending beside it: a dive that never ends must not leave it behind.
    if (perk == Inv::SHIP_PERK_ONEFREEAIRBOOST && inventory->isRoomForSupply(SUPPLY_AIR)) {
        inventory->addAirBoost();
        inventory->addPendingGift(Inv::GIFT_AIR_BOOST);
        if (Main::hudMan != nullptr) {
            Main::hudMan->refreshAir();
        }
        hasBonusAir = true;
    }
    if (perk == Inv::SHIP_PERK_SUPPLYTORPEDOES) {
        // A torpedo the player already has is left alone and not marked as a gift, so the end of
        // the dive does not take it away. The two checks below keep the same rule.
        if (!inventory->isEmergencyAirAvailable()) {
            inventory->addEmergencyAir();
            inventory->addPendingGift(Inv::GIFT_AIR_TORPEDO);
            hasBonusAirTorpedo = true;
        }
        if (!inventory->isEmergencyAttBuffAvailable()) {
            inventory->addEmergencyAttBuff();
            inventory->addPendingGift(Inv::GIFT_ATTACK_TORPEDO);
            hasBonusAttTorpedo = true;
        }
        if (!inventory->isEmergencyDefBuffAvailable()) {
            inventory->addEmergencyDefBuff();
            inventory->addPendingGift(Inv::GIFT_DEFENCE_TORPEDO);
            hasBonusDefTorpedo = true;
        }
    }
}

// Takes back only what the flags mark as given and not yet used. Each flag is cleared as its gift
// goes, so a second call changes nothing.
void Game::takeBackShipPerkGifts() {
    utils::InventoryManager* inventory = Main::inventory;
    if (inventory == nullptr) {
        return;
    }
    using Inv = utils::InventoryManager;
    if (hasBonusAir) {
        hasBonusAir = false;
        // The gift went into the same stock as the player's own boosts, so it is removed by using
        // one up; no air is added and no use is reported.
        inventory->useAirBoost();
        inventory->clearPendingGift(Inv::GIFT_AIR_BOOST);
    }
    if (hasBonusAirTorpedo) {
        hasBonusAirTorpedo = false;
        inventory->removeEmergencyAir();
        inventory->clearPendingGift(Inv::GIFT_AIR_TORPEDO);
    }
    if (hasBonusAttTorpedo) {
        hasBonusAttTorpedo = false;
        inventory->removeEmergencyAttBuff();
        inventory->clearPendingGift(Inv::GIFT_ATTACK_TORPEDO);
    }
    if (hasBonusDefTorpedo) {
        hasBonusDefTorpedo = false;
        inventory->removeEmergencyDefBuff();
        inventory->clearPendingGift(Inv::GIFT_DEFENCE_TORPEDO);
    }
}

// Tells a gifted torpedo from one the player owns; an unknown type gives false.
bool Game::isBonusTorpedoHeld(const std::string& type) const {
    if (type == SUPPLY_AIR) {
        return hasBonusAirTorpedo;
    }
    if (type == SUPPLY_ATT) {
        return hasBonusAttTorpedo;
    }
    return type == SUPPLY_DEF && hasBonusDefTorpedo;
}

void Game::launchSupplyTorpedo(const std::string& type) {
    using Inv = utils::InventoryManager;
    // Points at the flag itself, so the code below can clear it without sorting out the type
    // again. An unknown type gives null and ends the launch before anything has changed.
    bool* flag = type == SUPPLY_AIR   ? &hasBonusAirTorpedo
                 : type == SUPPLY_ATT ? &hasBonusAttTorpedo
                 : type == SUPPLY_DEF ? &hasBonusDefTorpedo
                                      : nullptr;
    if (flag == nullptr) {
        platform::trace("Unknown supply torpedo:", type);
        return;
    }
    if (!player_) {
        return;
    }
    player_->holdSupply();
    if (Main::hudMan != nullptr) {
        Main::hudMan->triggerEmergencySupplyAnim(type);
    }
    if (vfxMan != nullptr && foreground != nullptr) {
        const std::int32_t x = player_->worldX();
        const std::int32_t y = player_->worldY();
        vfxMan->addEffect(std::make_unique<SupplyTorpedoExplodeEffect>(foreground, x, y, type))
            ->trigger(x, y);
    }
    // A launched gift is the player's to keep.
    if (*flag) {
        *flag = false;
        if (Main::inventory != nullptr) {
            Main::inventory->clearPendingGift(type == SUPPLY_AIR   ? Inv::GIFT_AIR_TORPEDO
                                              : type == SUPPLY_ATT ? Inv::GIFT_ATTACK_TORPEDO
                                                                   : Inv::GIFT_DEFENCE_TORPEDO);
        }
    }
}

// Releases the HUD and the controls before the diver's animation goes on, once the supply has been
// handed over.
void Game::resumeAfterSupply() {
    if (Main::hudMan != nullptr) {
        Main::hudMan->unfreeze();
    }
    unfreezeControls();
    if (player_) {
        player_->resumeAnimState();
    }
}

// The origin stands in when there is no diver, so callers get a usable point at any time.
platform::Point Game::getPlayerAttachPoint() const {
    return player_ ? player_->getAttachPoint() : platform::Point{};
}

// --- rewards, radio messages and hints -------------------------------------------------------

namespace {
const std::string UNKNOWN_REWARD_TYPE = "Unknown reward type";
const std::string UNKNOWN_COLLECTIBLE_TYPE = "Unknown collectible type";
const std::string NO_MESSAGE = "None";
const std::string UNLOCK_SUIT = "UnlockSuit";
const std::string UNLOCK_SHIP = "UnlockShip";
const std::string ADD_COINS = "AddCoins";
const std::string ADD_COLLECTIBLE = "AddCollectible";
// The opening hints of a plain dive, each waiting for more completed dives than this.
const std::vector<std::pair<std::string, std::int32_t>> OPENING_HINTS = {
    {utils::TutorialManager::STARTING_OUT, -1},   {utils::TutorialManager::MISSIONS, 2},
    {utils::TutorialManager::SUPPLIES, 4},        {utils::TutorialManager::UPGRADES, 6},
    {utils::TutorialManager::SHIPS_AND_SUITS, 8}, {utils::TutorialManager::TORPEDOS, 10}};

// One supply as the rewards name it: the inventory's kind, how one is added, and whether the
// tray shows it (super and turbo boosts are not in the tray).
struct RewardSupply {
    const std::string* rewardType;
    const char* kind;
    void (utils::InventoryManager::*add)();
    void (HUDManager::*refresh)();
};

// Links a reward name to the calls that carry it out. A null refresh means the HUD has no slot to
// redraw and must be checked before use.
const std::vector<RewardSupply>& rewardSupplies() {
    static const std::vector<RewardSupply> supplies = {
        {&HUDManager::REWARD_SUPER_BOOST, "Super", &utils::InventoryManager::addSuperBoost,
         nullptr},
        {&HUDManager::REWARD_TURBO_BOOST, "Turbo", &utils::InventoryManager::addTurboBoost,
         nullptr},
        {&HUDManager::REWARD_ATTACK_BUFF, "Att", &utils::InventoryManager::addAttackBuff,
         &HUDManager::refreshAtt},
        {&HUDManager::REWARD_DEFENCE_BUFF, "Def", &utils::InventoryManager::addDefenceBuff,
         &HUDManager::refreshDef},
        {&HUDManager::REWARD_AIR_BUFF, "Air", &utils::InventoryManager::addAirBoost,
         &HUDManager::refreshAir},
        {&HUDManager::REWARD_KEY, "Key", &utils::InventoryManager::addKey, &HUDManager::refreshKey},
    };
    return supplies;
}

// Compares the names by value and returns null for an unknown one. The result points into the
// static table, so it stays valid.
const RewardSupply* supplyOf(const std::string& baseType) {
    for (const RewardSupply& supply : rewardSupplies()) {
        if (*supply.rewardType == baseType) {
            return &supply;
        }
    }
    return nullptr;
}

// Any tier that is neither good nor super awesome gets the standard amount.
std::int32_t tierCoins(const std::string& tier) {
    if (tier == LootManager::REWARD_GOOD) {
        return Game::GOOD_COIN_REWARD;
    }
    if (tier == LootManager::REWARD_SUPER_AWESOME) {
        return Game::SUPERAWESOME_COIN_REWARD;
    }
    return Game::STANDARD_COIN_REWARD;
}

// A whole number, or 0 when the text is not one.
std::int32_t parseAmount(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        // The whole text has to be used up: "250" gives 250, while "250x" stops after 3 of 4
        // characters and gives 0. A number too large for 32 bits also gives 0, and text without a
        // number throws and ends up as 0 below.
        if (used != text.size() || value < INT32_MIN || value > INT32_MAX) {
            return 0;
        }
        return static_cast<std::int32_t>(value);
    } catch (...) {
        return 0;
    }
}
} // namespace

// Splits the text at commas and grants each part in turn. "AddCoins:250,AddCollectible:AirBoost"
// has its comma at 12, so the second part starts at 13. Spaces are kept, and an empty part is
// passed on and traced as unknown.
void Game::giveReward(const std::string& rewardText) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = rewardText.find(',', start);
        grantReward(rewardText.substr(start, comma == std::string::npos ? std::string::npos
                                                                        : comma - start));
        if (comma == std::string::npos) {
            return;
        }
        start = comma + 1;
    }
}

void Game::grantReward(const std::string& entry) {
    // A bare tier name means a random reward of that tier; everything else is read as keyword and
    // argument.
    if (entry == LootManager::REWARD_STANDARD || entry == LootManager::REWARD_GOOD ||
        entry == LootManager::REWARD_SUPER_AWESOME) {
        grantTier(entry);
        return;
    }
    const std::size_t colon = entry.find(':');
    // Without a colon the position is npos, so substr() returns the whole entry as the keyword and
    // the argument stays empty.
    const std::string keyword = entry.substr(0, colon);
    const std::string argument =
        colon == std::string::npos ? std::string() : entry.substr(colon + 1);
    utils::InventoryManager* inventory = Main::inventory;
    if (keyword == UNLOCK_SUIT || keyword == UNLOCK_SHIP) {
        const bool unlocked =
            inventory != nullptr && (keyword == UNLOCK_SUIT ? inventory->unlockSuit(argument)
                                                            : inventory->unlockShip(argument));
        // The pop-up appears only if the inventory reports an unlock, so a refusal passes without
        // a message.
        if (unlocked) {
            showReward(HUDManager::REWARD_CONTENT_UNLOCK, keyword, argument);
        }
        return;
    }
    if (keyword == ADD_COINS) {
        const std::int32_t amount = parseAmount(argument);
        if (inventory != nullptr) {
            inventory->addCoins(amount);
        }
        if (Main::hudMan != nullptr) {
            Main::hudMan->refreshCoins();
        }
        showReward(HUDManager::REWARD_COIN, argument);
        return;
    }
    if (keyword == ADD_COLLECTIBLE) {
        // The collectible's names differ from the reward types only for the air boost.
        const std::string type = argument == "AirBoost" ? HUDManager::REWARD_AIR_BUFF : argument;
        // The air boost is known here as "AirBoost" alone; the reward type's own name for it is
        // turned away as unknown. Other arguments must match a reward type exactly.
        const RewardSupply* supply =
            argument == HUDManager::REWARD_AIR_BUFF ? nullptr : supplyOf(type);
        if (supply == nullptr) {
            platform::trace(UNKNOWN_COLLECTIBLE_TYPE, argument);
            return;
        }
        if (inventory != nullptr) {
            (inventory->*supply->add)();
        }
        if (supply->refresh != nullptr && Main::hudMan != nullptr) {
            (Main::hudMan->*supply->refresh)();
        }
        showReward(type);
        return;
    }
    platform::trace(UNKNOWN_REWARD_TYPE, entry);
}

void Game::grantTier(const std::string& tier) {
    // Draws the reward from the loot manager; without one, the coin result is used.
    const std::string result =
        lootMan != nullptr ? lootMan->randomConsumble(tier) : LootManager::REWARD_COINS;
    utils::InventoryManager* inventory = Main::inventory;
    if (result == HUDManager::REWARD_COIN) {
        // The draw settles only that coins are given; how many depends on the tier.
        const std::int32_t coins = tierCoins(tier);
        if (inventory != nullptr) {
            inventory->addCoins(coins);
        }
        if (Main::hudMan != nullptr) {
            Main::hudMan->refreshCoins();
        }
        showReward(result, std::to_string(coins));
        return;
    }
    // Results can carry a size after the supply's name. The base name finds the supply, and the
    // full result decides how many are added.
    const std::string base = HUDManager::baseRewardType(result);
    const RewardSupply* supply = supplyOf(base);
    if (supply == nullptr) {
        platform::trace(UNKNOWN_REWARD_TYPE, result);
        return;
    }
    if (inventory != nullptr) {
        // The base name alone adds one and "Triple" adds three. Any other ending on a known base
        // fills the supply to its limit.
        if (result == base) {
            (inventory->*supply->add)();
        } else if (result == base + "Triple") {
            for (int i = 0; i < 3; ++i) {
                (inventory->*supply->add)();
            }
        } else {
            inventory->maxOutSupply(supply->kind);
        }
    }
    if (supply->refresh != nullptr && Main::hudMan != nullptr) {
        (Main::hudMan->*supply->refresh)();
    }
    showReward(result);
}

void Game::showReward(const std::string& type, const std::string& contentType,
                      const std::string& contentId) {
    if (Main::hudMan == nullptr) {
        return;
    }
    // Pauses do not nest, so pausing before each pop-up is pausing before the first.
    pause();
    Main::hudMan->showRewardPopUp(type, contentType, contentId);
}

void Game::showRadioMessage(const std::string& id, std::int32_t locationId) {
    const RadioMessageRecord* record =
        Main::radioMessages != nullptr ? Main::radioMessages->getParamsByName(id) : nullptr;
    // The reward hangs on the message: without a record or without a HUD neither is given.
    if (record == nullptr || Main::hudMan == nullptr) {
        return;
    }
    pause();
    Main::hudMan->showRadioMessage(id, locationId);
    const std::string reward = record->text("reward");
    if (!reward.empty() && reward != NO_MESSAGE) {
        // Rewards follow the message to the HUD, and their own pop-ups find the dive already
        // paused.
        giveReward(reward);
    }
}

void Game::showHelpNote() {
    if (Main::hudMan == nullptr) {
        return;
    }
    pause();
    Main::hudMan->showHelpNote();
}

void Game::onStepTriggered(const utils::TutorialEvent& event) {
    showRadioMessage(event.radioMessageId, event.locationId);
}

void Game::onEnterLocation() {
    const TileNode* tile = player_ ? player_->mapNode() : nullptr;
    if (tile == nullptr) {
        return;
    }
    const std::int32_t id = tile->locationId;
    const std::string name = std::to_string(id);
    const std::string messageId = locationData != nullptr ? locationData->getMessageId(id) : "";
    utils::PlayerStats* stats = Main::playerStats;
    // The checks stop at the first that fails, with triggerStep() last because it has an effect:
    // it may show the message. The location counts as announced only if that call succeeds;
    // otherwise it is credited right here.
    const bool announced = !messageId.empty() && messageId != NO_MESSAGE &&
                           !(stats != nullptr && stats->isFoundLocationBefore(name)) &&
                           Main::tutorialMan != nullptr &&
                           Main::tutorialMan->triggerStep(messageId, true, id);
    // An announced location is credited by the HUD once its pop-ups have closed.
    if (!announced && stats != nullptr) {
        stats->foundLocation(name, HUDManager::LOCATION_FOUND_BONUS);
    }
}

void Game::startGameplay() {
    utils::PlayerStats* stats = Main::playerStats;
    // A boosted dive is counted as such and then skips the opening hints. The count is made once
    // the screen has faded in, not when the dive is created.
    if (boostType_ == SUPER_BOOST || boostType_ == TURBO_BOOST) {
        if (stats != nullptr) {
            boostType_ == SUPER_BOOST ? stats->reportSuperBoostUsed()
                                      : stats->reportTurboBoostUsed();
        }
        return;
    }
    const std::int32_t divesDone = stats != nullptr ? stats->diveCount() : 0;
    for (const auto& [step, divesNeeded] : OPENING_HINTS) {
        // The comparison is strict: a limit of -1 lets the first hint through on the very first
        // dive, and a limit of 2 needs three completed dives. All hints within reach are
        // requested, and the help note is shown only when the missions hint was really triggered.
        if (divesDone > divesNeeded && requestOpeningHint(step) &&
            step == utils::TutorialManager::MISSIONS) {
            showHelpNote();
        }
    }
}

// Unlike requestHint() it reports whether the step was triggered, which startGameplay() needs for
// the help note.
bool Game::requestOpeningHint(const std::string& stepId) {
    return Main::tutorialMan != nullptr && Main::tutorialMan->triggerStep(stepId);
}

} // namespace game
