// The main menu: building the boat scene, the per-frame boat motion, the menu's taps, and the
// launches from the tap on the scene or a boost icon to the hand-over to the hub.
#include "menu/main/MainMenu.h"

#include "Main.h"
#include "game/data/DataRecord.h"
#include "game/data/ShipsData.h"
#include "game/dive/Player.h"
#include "menu/main/Bobber.h"
#include "menu/main/MenuBkManager.h"
#include "menu/main/MenuConfettiEffect.h"
#include "menu/main/WaveEffect.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/SimpleButton.h"
#include "platform/input/MouseEvent.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "vorn/framework/ScreenEvent.h"
#include "vorn/utils/AudioManager.h"

#include <algorithm>
#include <cmath>

namespace menu {

using platform::DisplayObject;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using platform::Point;
using vorn::framework::ScreenEvent;

namespace {
const std::string TAP_TO_DIVE = "TapToDiveMessage";
const std::string ARROW_ICON = "ArrowIcon";
const std::string SLIDER = "Slider";
const std::string SOUND_ON = "SoundFXButtonOn";
const std::string SOUND_OFF = "SoundFXButtonOff";
const std::string SOCIAL = "SocialButton";
const std::string SHOW_HIDE = "ShowHideMenuButton";
const std::string OCEAN_AMBIANCE = "ocean ambiance";
// The key under which the boat's symbol lists the children that stepTopLayer lifts out of the
// boat.
const std::string TOP_LAYER_KEY = "moveToTopLayer";

// The slider's buttons that come and go with its pages, and the name each sends (none for the
// two that turn the pages).
struct SliderButton {
    const char* child;
    const char* sent;
    // True when onSliderButton must shut the menu's controls before sending. Achievements has
    // false, so the menu stays usable after that tap.
    bool disablesFirst;
};
// The size must equal the number of rows: a spare row would hold a null child, and
// findSliderButton compares a string with it, which is undefined.
constexpr std::array<SliderButton, 10> SLIDER_BUTTONS = {{
    {"ShopButton", "Main menu shop", true},
    {"MuseumButton", "Main menu collection", true},
    {"MissionsButton", "Main menu missions", true},
    {"AchievementsButton", "Main menu achievements", false},
    {"MoreButton", "", false},
    {"SettingsButton", "Main menu settings", true},
    {"ProfileButton", "Main menu profile", true},
    {"HelpButton", "Main menu help", true},
    {"CreditsButton", "Main menu credits", true},
    {"PreviousButton", "", false},
}};

// The result points into the constant table, so it stays valid. Null means the name is not one of
// the slider's paged buttons, as with the sound toggles, and callers use that as a filter.
const SliderButton* findSliderButton(const std::string& name) {
    for (const auto& b : SLIDER_BUTTONS) {
        if (name == b.child) {
            return &b;
        }
    }
    return nullptr;
}

void playSound(const std::string& id) {
    if (Main::audio != nullptr) {
        Main::audio->play(id);
    }
}

void triggerGroup(const std::string& id) {
    if (Main::audio != nullptr) {
        Main::audio->triggerGroup(id);
    }
}

// Callers cut the result to an int, so a limit of 3 gives 0, 1 or 2. It draws from the cosmetic
// random source.
double randomBelow(double limit) {
    return platform::random().cosmeticUniform() * limit;
}

// Builds a new diver at each call, because a display object can have only one parent and the menu
// needs one on the boat, one in the dive animation and one for the boost jump. Without an equipped
// suit the name is empty.
std::shared_ptr<game::Player> makeDressedDiver() {
    auto asset = platform::assets().create("Diver_design");
    const std::string suit = Main::inventory != nullptr && Main::inventory->equippedSuit()
                                 ? *Main::inventory->equippedSuit()
                                 : std::string();
    auto player = platform::make<game::Player>(asset, suit);
    player->diveReady();
    return player;
}
} // namespace

MainMenu::MainMenu(bool isNesting) : Screen(DESIGN), isNesting(isNesting) {
    // The menu is fitted by height: a screen 1280 high gives s = 2.
    s = Main::screenHeight / 640.0;
    setScaleX(s);
    setScaleY(s);
    // Lines the 960-unit design up with the right edge. On a screen 2400 wide with s = 2 the
    // design covers 1920 pixels, so the menu moves right by 480.
    setX(x() + Main::screenWidth - 960 * s);

    // The tap area covers at least the whole screen, from its top-left corner.
    startGameButton_ = platform::make<platform::Sprite>();
    // The fill is fully transparent but gives the sprite an area that can be hit; a sprite with
    // nothing drawn would receive no taps.
    startGameButton_->graphics().beginFill(0xFF00FF, 0);
    startGameButton_->graphics().drawRect(0, 0, Main::screenWidth / Main::menuScaler,
                                          Main::screenHeight / Main::menuScaler);
    startGameButton_->graphics().endFill();
    // Undoes the menu's own shift in its own units: with x 480 and s 2 the button sits at -240,
    // which lands on screen at 480 - 240 * 2 = 0.
    startGameButton_->setX(-x() / s);
    addChildAt(startGameButton_, 0);

    // Comes after the scale and the shift above, because the icons are placed through
    // globalToLocal and would land elsewhere with the old transform.
    makeBoostIcons();

    tapToDiveTimer_ = TAP_TO_DIVE_DELAY;
    if (screenAsset) {
        if (auto message = screenAsset->getChildByName(TAP_TO_DIVE)) {
            message->setVisible(false);
            // The message lies over the tap area, so it and its children must let the tap through
            // to startGameButton_.
            message->setMouseEnabled(false);
            if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(message.get())) {
                c->setMouseChildren(false);
            }
        }
    }
    if (Main::menuBackground) {
        Main::menuBackground->idle();
        // The backdrop's place at the start, from which onFrame works out each later position.
        initialBkPos = Main::menuBackground->scrollX();
    }
    if (Main::audio != nullptr) {
        Main::audio->musicFadeTo(OCEAN_AMBIANCE, 0.5, 0.08);
    }
    if (auto panel = slider()) {
        // The slider's reference place, read before startWayIn moves the art's timeline.
        // sliderDisplacement measures from here, and the boat's position is built on that.
        initSliderPos = static_cast<int>(panel->x());
        panel->setMouseEnabled(false);
    }
    if (screenAsset) {
        screenAsset->setMouseEnabled(false);
    }
    addEventListener(
        ScreenEvent::SCREEN_IN, [this](Event&) { onScreenIn(); }, screenScope);
    // The scene waits for the stage because its positions go through globalToLocal and
    // localToGlobal, which take in the transforms of the parents as well.
    addEventListener(
        Event::ADDED_TO_STAGE, [this](Event&) { onAddedToStage(); }, stageScope);
}

MainMenu::~MainMenu() = default;

std::shared_ptr<MovieClip> MainMenu::slider() const {
    return screenAsset ? screenAsset->getChildByNameAs<MovieClip>(SLIDER) : nullptr;
}

// Builds the scene once; the order below matters. startWayIn sets the state that placeBoat reads,
// makeScrollHolder makes the layer that takes the boat, makeBoat supplies ship_ and diver_ to
// nearly all later steps, and makeDiveAnim comes before makeWaves, which takes its clip. The fader
// goes on last so that it covers the rest, and the frame listener starts when everything it
// touches exists.
void MainMenu::onAddedToStage() {
    removeEventListener(Event::ADDED_TO_STAGE, stageScope);
    if (isSetUp || !screenAsset) {
        return;
    }
    isSetUp = true;
    auto panel = slider();
    placeMessages();
    markNewItems(panel);
    armTaps(panel);
    startWayIn();
    const Point corner = makeScrollHolder();
    const game::DataRecord* record = makeBoat();
    armGullsAndBalloons();
    scaleSpeeds();
    showShipCoins();
    makeCollector();
    placeBoat();
    armCollector();
    makeBoatDiver();
    // Made after makeBoat has set the boat's y, since the bobber takes the present place as home.
    // The table peaks at 3 * amplitude / 3, so the boat swings up to 3 * menuScaler pixels each
    // way. It writes y alone, while stepBoat writes x.
    shipBobber = std::make_unique<Bobber>(ship_, 1, 3 * Main::menuScaler);
    makeDiveAnim();
    makeWaves(record);
    makeFader(corner);
    listenToFrames();
}

// The tap-to-dive message centred on the screen; the menu not showing yet; the arrow lets taps
// through.
void MainMenu::placeMessages() {
    if (auto message = screenAsset->getChildByName(TAP_TO_DIVE)) {
        // The width is turned into screen pixels before centring, and the result is turned back:
        // on a screen 960 wide a message 300 pixels wide starts at 480 - 150 = 330.
        const double onScreen = message->width() * s;
        const Point left =
            screenAsset->globalToLocal(Point{Main::screenWidth / 2.0 - onScreen / 2, 0});
        message->setX(left.x);
    }
    isMenuShowing_ = false;
    if (auto arrow = screenAsset->getChildByName(ARROW_ICON)) {
        arrow->setMouseEnabled(false);
    }
}

// The shop and the museum buttons show when there is something new behind them.
void MainMenu::markNewItems(const std::shared_ptr<MovieClip>& panel) {
    if (!panel || Main::inventory == nullptr) {
        return;
    }
    if (auto shop = panel->getChildByNameAs<MovieClip>("ShopButton");
        shop && (Main::inventory->isNewShips() || Main::inventory->isNewSuits())) {
        shop->gotoAndStop("UnlockedItems");
    }
    if (auto museum = panel->getChildByNameAs<MovieClip>("MuseumButton");
        museum && Main::inventory->isAnyNewCollections()) {
        museum->gotoAndStop("NewItems");
    }
}

// The scene's tap, the slider's buttons and toggles, and the slider's comings and goings.
void MainMenu::armTaps(const std::shared_ptr<MovieClip>& panel) {
    // Armed before the check for a slider, so the scene can still be tapped when the art has none.
    startGameButton_->addEventListener(
        MouseEvent::CLICK, [this](Event&) { onDiveTap(); }, tapScope);
    if (!panel) {
        return;
    }
    // The buttons of the first page. Those of the second page are armed by onSliderChild when the
    // timeline adds them; a name that is absent gives null, which armSliderButton ignores.
    for (const char* name :
         {"ShopButton", "MuseumButton", "MissionsButton", "AchievementsButton", "MoreButton"}) {
        armSliderButton(panel->getChildByName(name));
    }
    const bool muted = Main::preferences != nullptr && Main::preferences->soundMute();
    for (const std::string& name : {SOUND_ON, SOUND_OFF}) {
        if (auto toggle = panel->getChildByName(name)) {
            // Shows exactly one toggle: when muted, SOUND_OFF compares true == true and shows,
            // while SOUND_ON compares false == true and hides.
            toggle->setVisible((name == SOUND_OFF) == muted);
            toggle->addEventListener(
                MouseEvent::CLICK, [this](Event&) { onSoundToggle(); }, tapScope);
        }
    }
    if (auto social = panel->getChildByName(SOCIAL)) {
        social->addEventListener(
            MouseEvent::CLICK, [this](Event&) { send("Main menu social"); }, tapScope);
    }
    if (auto tab = panel->getChildByName(SHOW_HIDE)) {
        tab->addEventListener(
            MouseEvent::CLICK, [this](Event&) { onShowHide(); }, tapScope);
    }
    // The slider's timeline adds and removes buttons as its pages change. These events travel up
    // from the child to the panel, so two listeners here cover buttons that do not exist yet.
    panel->addEventListener(
        Event::ADDED, [this](Event& e) { onSliderChild(e, true); }, sliderScope);
    panel->addEventListener(
        Event::REMOVED, [this](Event& e) { onSliderChild(e, false); }, sliderScope);
}

// Nested, the menu pans in from the left; otherwise the screen comes in from the right.
void MainMenu::startWayIn() {
    // In this branch isMenuShowing_ keeps the false set by placeMessages, so a tap on the scene
    // goes for the dive at once instead of hiding the menu first.
    if (isNesting) {
        screenAsset->gotoAndStop("MenuAppear");
        state_ = STATE_PAN_LEFT_IN;
    } else {
        isMenuShowing_ = true;
        screenAsset->gotoAndPlay("ScreenIn");
        state_ = STATE_PAN_RIGHT_IN;
    }
}

// The unscaled layer of the boat and the waves, under the menu art and over the scene's tap
// area; returns the screen's top-left corner in the menu's coordinates.
Point MainMenu::makeScrollHolder() {
    scrollHolder_ = platform::make<platform::Sprite>();
    const Point corner = globalToLocal(Point{0, 0});
    scrollHolder_->setX(corner.x);
    scrollHolder_->setY(corner.y);
    // Cancels the menu's scale: with s = 2 the layer gets 0.5, and 2 * 0.5 = 1. Together with the
    // corner position this lets the boat, the waves and stepBoat work in plain screen pixels.
    scrollHolder_->setScaleX(1 / s);
    scrollHolder_->setScaleY(1 / s);
    scrollHolder_->setMouseEnabled(false);
    // Inserting at the art's own index pushes the art one place up, so the layer ends directly
    // beneath it. The next line then moves the tap area back to the very bottom.
    addChildAt(scrollHolder_, getChildIndex(screenAsset));
    addChildAt(startGameButton_, 0);
    return corner;
}

// The equipped ship's boat, scaled and set on its line, with the dive animation in the place of
// its diver marker; returns the ship's record (none when it has no boat).
const game::DataRecord* MainMenu::makeBoat() {
    const std::string icon = Main::inventory != nullptr && Main::inventory->equippedShip()
                                 ? *Main::inventory->equippedShip()
                                 : std::string();
    const game::DataRecord* record =
        Main::ships != nullptr ? Main::ships->getParamsByIconName(icon) : nullptr;
    const std::string boatName = PREFIX_LARGE + icon + POSTFIX_LARGE;
    ship_ = platform::assets().createAs<MovieClip>(boatName);
    // Without art or a record an empty clip takes the boat's place, so the later steps and onFrame
    // can use ship_ without testing it. The offsets read from a null record become 0.
    if (!ship_ || record == nullptr) {
        platform::trace("Main menu has no boat for the ship", icon);
        ship_ = platform::make<MovieClip>(nullptr);
    }
    const double scaler = Main::menuScaler;
    ship_->setScaleX(scaler);
    ship_->setScaleY(scaler);
    ship_->setMouseEnabled(false);
    auto marker = ship_->getChildByName("Diver");
    double markerCentre = 0;
    if (marker) {
        const auto box = marker->getBounds(ship_.get());
        markerCentre = box.x + box.width / 2;
    }
    // Puts the diver's marker, not the boat, in the middle of the screen. With width 1000, a
    // marker centre of 100 and scaler 1.5 the boat rests at 500 - 150 = 350. Without a marker the
    // boat's own origin is centred.
    shipX_ = static_cast<int>(Main::screenWidth / 2.0 - markerCentre * scaler);
    const int offsetY = record != nullptr ? record->integer("diveMenuOffsetY") : 0;
    shipY_ = static_cast<int>(offsetY * scaler + Main::menuOffsetY);
    ship_->setY(shipY_);

    diver_ = platform::assets().createAs<MovieClip>("DiveAnim");
    if (diver_) {
        if (marker) {
            diver_->setX(marker->x());
            diver_->setY(marker->y());
            // The marker's index is read while it is still a child, so the animation takes over
            // its depth among the boat's parts; removing the marker first would lose it.
            ship_->addChildAt(diver_, ship_->getChildIndex(marker));
            ship_->removeChild(marker);
        } else {
            ship_->addChild(diver_);
        }
    }
    return record;
}

// The boat's gulls and balloons play from a random frame and pop at a tap; its other clips let
// taps through. A balloon brings the confetti.
void MainMenu::armGullsAndBalloons() {
    for (int i = ship_->numChildren() - 1; i >= 0; --i) {
        auto child = ship_->getChildAt(i);
        auto clip = std::dynamic_pointer_cast<MovieClip>(child);
        const std::string& name = child->name();
        // Accepts exactly Gull1 to Gull6, and below Balloon1 to Balloon9. The length test turns
        // away longer names such as Gull12.
        const bool isGull =
            name.size() == 5 && name.rfind("Gull", 0) == 0 && name[4] >= '1' && name[4] <= '6';
        const bool isBalloon =
            name.size() == 8 && name.rfind("Balloon", 0) == 0 && name[7] >= '1' && name[7] <= '9';
        if (clip && (isGull || isBalloon)) {
            const int frame = static_cast<int>(randomBelow(isGull ? 300 : 60));
            // Timeline frames count from 1, so a random 0 is raised to 1.
            clip->gotoAndPlay(std::max(1, frame));
            clip->setMouseEnabled(true);
            // The listener is stored on the clip itself. A shared pointer captured in it would
            // make the clip own itself and never be freed.
            std::weak_ptr<MovieClip> weak = clip;
            clip->addEventListener(
                MouseEvent::CLICK,
                [this, weak, isGull](Event&) {
                    auto target = weak.lock();
                    if (!target) {
                        return;
                    }
                    // Removed before the explosion plays, so a second tap cannot pop the same clip
                    // or report the same gull twice.
                    target->removeEventListener(MouseEvent::CLICK, sceneScope);
                    target->gotoAndPlay("Explode");
                    if (isGull) {
                        triggerGroup("gullPop");
                        if (Main::playerStats != nullptr) {
                            Main::playerStats->reportSeagullExploded();
                        }
                    } else {
                        triggerGroup("balloonPop");
                    }
                },
                sceneScope);
            if (isBalloon) {
                isConfetti = true;
            }
        } else if (clip) {
            // This also covers diver_, which makeBoat has already placed among the boat's
            // children.
            clip->setMouseEnabled(false);
            clip->setMouseChildren(false);
        }
    }
}

// stepBoat works in screen pixels, so its limits have to grow with the screen: at s = 2 the boat
// may move twice as many pixels in a frame and crosses the scaled scene at the same pace.
void MainMenu::scaleSpeeds() {
    boostButtonThreshold = BOOST_BUTTONS_THRESHOLD * Main::menuScaler;
    maxShipSpeed = MAX_SHIP_SPEED * s;
    minShipSpeed = MIN_SHIP_SPEED * s;
}

void MainMenu::showShipCoins() {
    const bool coins = Main::preferences != nullptr && Main::preferences->isShipCoinsAvailable();
    for (const char* name : {"ShipCoinsFront", "ShipCoinsBack"}) {
        if (auto pile = ship_->getChildByName(name)) {
            pile->setVisible(coins);
            pile->setMouseEnabled(false);
        }
    }
}

// The boat's collector, or the loot expert in his place when the profile shows him; he and the
// boat diver wait still.
void MainMenu::makeCollector() {
    // Stays null when the boat has no such child; later uses test for that.
    collector_ = ship_->getChildByNameAs<MovieClip>("Collector");
    if (collector_ && Main::preferences != nullptr && Main::preferences->isShowingLootExpert()) {
        if (auto expert = platform::assets().createAs<MovieClip>("ShipLootExpert")) {
            expert->setX(collector_->x());
            expert->setY(collector_->y());
            // Like the other boat parts, the loot expert lets taps through to the scene.
            expert->setMouseEnabled(false);
            expert->setMouseChildren(false);
            // Takes the collector's depth before he is removed, as makeBoat does with the diver's
            // marker.
            ship_->addChildAt(expert, ship_->getChildIndex(collector_));
            ship_->removeChild(collector_);
            collector_ = expert;
        }
    }
    // Both clips hold still until onDiveTap sends them to the same label.
    if (collector_) {
        collector_->stop();
    }
    if (diver_) {
        diver_->stop();
    }
}

void MainMenu::placeBoat() {
    scrollHolder_->addChild(ship_);
    shipStartRightX = Main::screenWidth;
    // Coming back, the boat starts where the slider's way in puts it (far left, as the slider is
    // away): started beyond the left edge, its first step would be a leap, and the horizon,
    // which follows the boat a frame later, would jump with it on the second frame.
    ship_->setX(state_ == STATE_PAN_LEFT_IN
                    ? shipStartRightX
                    : shipX_ + sliderDisplacement() * SHIP_TRANSITION_PARALLAX);
    // The reference for the backdrop's parallax: the boat has not moved on the first frame, so the
    // backdrop starts from initialBkPos apart from the fraction cut off here.
    initialShipX = static_cast<int>(ship_->x());
}

void MainMenu::armCollector() {
    if (collector_) {
        collector_->addEventListener(
            "bop", [](Event&) { playSound("bop"); }, sceneScope);
        collector_->addEventListener(
            "poke", [](Event&) { triggerGroup("poke"); }, sceneScope);
    }
}

// The boat diver: the dressed diver stands with its top at the holder's origin. Its push starts
// a boost; its launch hides it and splashes the waves.
void MainMenu::makeBoatDiver() {
    if (!diver_) {
        return;
    }
    if (auto holder = diver_->getChildByNameAs<platform::DisplayObjectContainer>("PlayerHolder")) {
        // Measured before the holder is emptied, because a container's width comes from its
        // children.
        const double width = holder->width();
        while (holder->numChildren() > 0) {
            holder->removeChild(holder->getChildAt(0));
        }
        boatDiver_ = makeDressedDiver();
        boatDiver_->setX(static_cast<int>(width / 2));
        boatDiver_->setY(boatDiver_->height());
        holder->addChild(boatDiver_);
        boatDiver_->addEventListener(
            game::Player::BOOST_PUSH, [this](Event&) { onBoostPush(); }, sceneScope);
    }
    // Heard when the boat's diver leaves the deck during a plain dive. The position is converted
    // from boat to screen coordinates for the splash, and animId_, held to 0 to 2 by onDiveTap,
    // picks the wave animation that matches the leap.
    diver_->addEventListener(
        DIVER_LAUNCHED,
        [this](Event&) {
            diver_->setVisible(false);
            const Point at = ship_->localToGlobal(Point{diver_->x(), diver_->y()});
            if (waveEffect_) {
                waveEffect_->triggerDive(LAUNCH_ANIMS[static_cast<std::size_t>(animId_)],
                                         static_cast<int>(at.x), static_cast<int>(at.y));
            }
        },
        sceneScope);
}

// The dive that the waves show at a plain tap, its dressed diver, and its cues: the scroll, the
// fade and the start of the game.
void MainMenu::makeDiveAnim() {
    // Not added to the stage here: makeWaves hands this clip to the wave effect. It is a second
    // DiveAnim, separate from diver_ on the boat.
    diverAnim_ = platform::assets().createAs<MovieClip>("DiveAnim");
    if (!diverAnim_) {
        return;
    }
    const double scaler = Main::menuScaler;
    diverAnim_->setScaleX(scaler);
    diverAnim_->setScaleY(scaler);
    if (auto holder =
            diverAnim_->getChildByNameAs<platform::DisplayObjectContainer>("PlayerHolder")) {
        while (holder->numChildren() > 0) {
            holder->removeChild(holder->getChildAt(0));
        }
        auto dressed = makeDressedDiver();
        dressed->setX(dressed->width() / 2);
        dressed->setY(dressed->height());
        holder->addChild(dressed);
    }
    // The cues just set flags. The scroll and the fade are carried out in stepBoat's idle branch,
    // so a cue that comes while the boat is still arriving takes effect once it is there.
    diverAnim_->addEventListener(
        START_SCROLL, [this](Event&) { isScrolling_ = true; }, sceneScope);
    diverAnim_->addEventListener(
        START_FADE, [this](Event&) { isFading_ = true; }, sceneScope);
    diverAnim_->addEventListener(
        DIVE_ANIM_COMPLETE, [this](Event&) { send(START_GAME); }, sceneScope);
}

// The sea under the boat, at the ship's water level.
void MainMenu::makeWaves(const game::DataRecord* record) {
    const double scaler = Main::menuScaler;
    const int waterLevel = record != nullptr ? record->integer("diveMenuWaterLevel") : 0;
    waveEffect_ =
        platform::make<WaveEffect>(static_cast<int>(ship_->width()), 200, 20, WATER_COLOUR, 0.75);
    waveEffect_->setX(ship_->x());
    // The water level is in the boat's own units: with shipY_ 200, level 40 and scaler 1.5 the
    // surface lies at 260.
    waveEffect_->setY(shipY_ + waterLevel * scaler);
    waveEffect_->sliceWidth(static_cast<int>(waveEffect_->sliceWidth() * scaler));
    waveEffect_->amplitude(waveEffect_->amplitude() * scaler);
    if (diverAnim_) {
        waveEffect_->diver(diverAnim_);
    }
    waveEffect_->setMouseEnabled(false);
    waveEffect_->setMouseChildren(false);
    // Added after the boat, so the water is drawn over the hull. stepTopLayer later lifts chosen
    // parts above it again.
    scrollHolder_->addChild(waveEffect_);
}

// The screen-wide fader over everything, clear until the dive fades out; the scroll and the
// fade at rest.
void MainMenu::makeFader(const Point& corner) {
    fader_ = platform::make<platform::Sprite>();
    // The fader lives in the scaled menu, so both screen corners are converted to menu units. With
    // s = 2 a screen 960 wide becomes 480 units.
    const Point bottomRight =
        globalToLocal(Point{double(Main::screenWidth), double(Main::screenHeight)});
    fader_->graphics().beginFill(FADER_COLOUR, 1);
    fader_->graphics().drawRect(corner.x, corner.y, bottomRight.x - corner.x,
                                bottomRight.y - corner.y);
    fader_->graphics().endFill();
    fader_->setAlpha(0);
    // The fader lies on top even while clear and would otherwise swallow the taps meant for the
    // controls below.
    fader_->setMouseEnabled(false);
    addChild(fader_);
    isScrolling_ = false;
    isFading_ = false;
    scrollVelocity_ = 0;
}

void MainMenu::listenToFrames() {
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, screenScope);
    screenAsset->addEventListener(
        SCREEN_RIGHT_IN_DONE,
        [this](Event&) {
            // The state is tested because the cue can come late: after endWayIn or transitionOut
            // has moved on, it must not pull the boat back into this stage.
            if (state_ == STATE_PAN_RIGHT_IN) {
                state_ = STATE_RIGHT_IN_DONE;
            }
        },
        screenScope);
}

// How far the slider stands from its reference place, in screen pixels: 60 units at s = 2 make
// 120. Without a slider it is 0, so the boat simply rests at shipX_.
double MainMenu::sliderDisplacement() const {
    auto panel = slider();
    return panel ? (panel->x() - initSliderPos) * s : 0.0;
}

void MainMenu::onFrame() {
    if (!ship_) {
        return;
    }
    // Holds the screen alive through the frame, since a boost started in stepBoat can lead to
    // handlers that drop it. The isDisposed test below then stops the work on the cleared scene.
    auto keep = sharedSelf();
    waveEffect_->update();
    shipBobber->update();
    if (Main::menuBackground) {
        // Uses the boat's place before this frame's step. When the boat has gone 100 pixels left,
        // the backdrop has moved on by 100 * PARALLAX_FACTOR.
        Main::menuBackground->scrollX(initialBkPos + (initialShipX - ship_->x()) * PARALLAX_FACTOR);
    }
    stepBoat();
    if (isDisposed()) {
        return;
    }
    // Done after stepBoat, so the water moves with the boat in the same frame and no gap shows
    // between them.
    waveEffect_->setX(ship_->x());
    stepTopLayer();
    stepConfetti();
}

void MainMenu::arrive() {
    if (queuedBoostAnim_) {
        // The type is copied and the queue emptied before the boost starts, so one queued tap
        // cannot start two boosts.
        const std::string type = *queuedBoostAnim_;
        queuedBoostAnim_.reset();
        startBoost(type);
    }
    state_ = STATE_IDLE;
}

// Moves the scene by one frame according to state_. The two ways in lead through arrive to
// STATE_IDLE; a boost push leads to STATE_JUMP_SCROLL, and transitionOut to STATE_PAN_LEFT_OUT.
void MainMenu::stepBoat() {
    const double x = ship_->x();
    if (state_ == STATE_PAN_LEFT_IN) {
        const double distance = std::abs(x - shipX_);
        if (distance <= boostButtonThreshold && screenAsset) {
            bringBoostsIn();
            screenAsset->gotoAndPlay("MenuAppear");
        }
        // On very tall screens the smallest step passes the mark: one step away counts as there.
        if (distance <= SHIP_STOP_THRESHOLD) {
            arrive();
            return;
        }
        // The boat comes from the right edge, so the step is a share of the distance left, kept
        // between the two speeds: quick at first, then easing. The lower bound stops it from
        // creeping ever more slowly.
        const double step = std::clamp((x - shipX_) * SHIP_SLOW_FACTOR, minShipSpeed, maxShipSpeed);
        // Lands exactly instead of overshooting: with 5 pixels left and a step of 6 the boat is
        // put on the mark.
        if (distance <= step) {
            ship_->setX(shipX_);
            arrive();
            return;
        }
        ship_->setX(x - step);
    } else if (state_ == STATE_PAN_RIGHT_IN || state_ == STATE_PAN_LEFT_OUT) {
        // While the art slides, the boat is tied to the slider with no easing of its own, and at
        // displacement 0 it stands at shipX_.
        ship_->setX(shipX_ + sliderDisplacement() * SHIP_TRANSITION_PARALLAX);
    } else if (state_ == STATE_RIGHT_IN_DONE) {
        // The mark itself moves with the slider, so it is worked out afresh each frame and the
        // boat may have to approach it from either side.
        const double target = shipX_ + sliderDisplacement() * SHIP_PARALLAX;
        const double distance = std::abs(x - target);
        if (distance <= SHIP_STOP_THRESHOLD) {
            arrive();
            return;
        }
        double step = (x - target) * SHIP_SLOW_FACTOR;
        // The size is limited without its sign and the sign put back after. Clamping a negative
        // step directly would turn -3 into the positive lower bound and send the boat away from
        // its mark.
        const double size = std::clamp(std::abs(step), minShipSpeed, maxShipSpeed);
        step = step < 0 ? -size : size;
        if (distance <= size) {
            ship_->setX(target);
            arrive();
            return;
        }
        ship_->setX(x - step);
    } else if (state_ == STATE_JUMP_SCROLL) {
        stepJumpScroll();
    } else if (state_ == STATE_IDLE) {
        if (isScrolling_) {
            // The scene rises while the backdrop scrolls on, as if the view sank into the sea. The
            // speed grows after it is used, so the first frame moves by 0, and it stops growing at
            // MAX_SCROLL_SPEED.
            scrollHolder_->setY(scrollHolder_->y() - scrollVelocity_);
            if (Main::menuBackground) {
                Main::menuBackground->scrollY(Main::menuBackground->scrollY() +
                                              scrollVelocity_ * Main::menuScaler);
            }
            scrollVelocity_ = std::min(scrollVelocity_ + SCROLL_ACCELERATION, MAX_SCROLL_SPEED);
        }
        if (isFading_) {
            fader_->setAlpha(fader_->alpha() + FADE_RATE);
        }
        // Off until the screen counts as in; before that, an idle boat would jump with the
        // movements of the arriving slider.
        if (isShipMenuRelative) {
            ship_->setX(shipX_ + sliderDisplacement() * SHIP_PARALLAX);
        }
        // Counts only while the boat is idle, the menu hidden and no dive running. Testing for
        // more than 0 makes the message start once, at the step from 1 to 0; onShowHide sets the
        // count again.
        if (!isMenuShowing_ && !isScrolling_ && !isFading_ && tapToDiveTimer_ > 0) {
            --tapToDiveTimer_;
            if (tapToDiveTimer_ == 0 && screenAsset) {
                if (auto message = screenAsset->getChildByNameAs<MovieClip>(TAP_TO_DIVE)) {
                    message->gotoAndPlay(1);
                    message->setVisible(true);
                }
            }
        }
    }
}

// The first call moves the listed parts out of the boat into the scroll layer, above the waves;
// later calls put them back over their places on the boat, so they follow its drift and bob.
void MainMenu::stepTopLayer() {
    if (!isTopLayerProcessed) {
        isTopLayerProcessed = true;
        const auto names = platform::assets().properties(ship_->symbolName()).names(TOP_LAYER_KEY);
        for (const std::string& name : names) {
            if (name.empty()) {
                continue;
            }
            auto part = ship_->getChildByName(name);
            if (!part) {
                continue;
            }
            // Kept in the boat's coordinates. Converting this point anew each frame is what makes
            // the detached part follow the boat.
            const Point place{part->x(), part->y()};
            ship_->removeChild(part);
            const Point at = scrollHolder_->globalToLocal(ship_->localToGlobal(place));
            part->setX(at.x);
            part->setY(at.y);
            part->setScaleX(ship_->scaleX());
            part->setScaleY(ship_->scaleY());
            scrollHolder_->addChild(part);
            // The two lists run in parallel: a part and its place share one index, so they must
            // grow together.
            topLayerActors_.push_back(part);
            topLayerPoints.push_back(place);
        }
        // The parts have just been placed, so there is nothing left to follow in this frame.
        return;
    }
    for (std::size_t i = 0; i < topLayerActors_.size(); ++i) {
        const Point at = scrollHolder_->globalToLocal(ship_->localToGlobal(topLayerPoints[i]));
        topLayerActors_[i]->setX(at.x);
        topLayerActors_[i]->setY(at.y);
        topLayerActors_[i]->setScaleX(ship_->scaleX());
        topLayerActors_[i]->setScaleY(ship_->scaleY());
    }
}

void MainMenu::stepConfetti() {
    // New bursts wait for an idle boat with balloons, while the loop below runs in every state, so
    // pieces already flying can finish.
    if (state_ == STATE_IDLE && isConfetti) {
        --nextConfettiBurst_;
        if (nextConfettiBurst_ <= 0) {
            burstConfetti();
        }
    }
    // Walking backwards allows removal by moving the last effect into the gap: that one has been
    // updated already, so none is skipped or updated twice. If the finished effect is the last
    // itself, the move changes nothing and pop_back drops it.
    for (std::size_t i = confettiEffectList.size(); i-- > 0;) {
        confettiEffectList[i]->update();
        if (confettiEffectList[i]->isFinished()) {
            confettiEffectList[i]->dispose();
            confettiEffectList[i] = std::move(confettiEffectList.back());
            confettiEffectList.pop_back();
        }
    }
}

void MainMenu::burstConfetti() {
    // Bursts fall within the middle half of the screen: at width 1000, r runs from -250 to 249 and
    // the burst lies between 250 and 749.
    const double half = Main::screenWidth * 0.25;
    const int r = static_cast<int>(-half + randomBelow(2 * half));
    // Converted to the boat's coordinates because the effect draws inside ship_, so the pieces
    // travel with the boat.
    const Point at =
        ship_->globalToLocal(Point{Main::screenWidth / 2.0 + r, Main::screenHeight * 0.3});
    auto effect = std::make_unique<MenuConfettiEffect>(ship_.get(), static_cast<int>(at.x),
                                                       static_cast<int>(at.y));
    effect->burst(static_cast<int>(at.x), static_cast<int>(at.y));
    confettiEffectList.push_back(std::move(effect));
    // The cast drops the fraction, so the wait runs from MIN_CONFETTI_INTERVAL to one frame less
    // than MAX_CONFETTI_INTERVAL.
    nextConfettiBurst_ =
        MIN_CONFETTI_INTERVAL +
        static_cast<int>(randomBelow(MAX_CONFETTI_INTERVAL - MIN_CONFETTI_INTERVAL));
}

// Reached through the SCREEN_IN event or, when a hide cuts the way in short, through endWayIn. A
// second run changes nothing, as it just sets values.
void MainMenu::onScreenIn() {
    for (const auto& icon : {superIcon_, turboIcon_}) {
        if (icon) {
            icon->setVisible(true);
        }
    }
    isShipMenuRelative = true;
}

void MainMenu::endWayIn() {
    // A hide that cuts the slider's in-animation short still ends the way in, as its last frame
    // would have: the boat eases to its place and the screen counts as in.
    if (state_ == STATE_PAN_RIGHT_IN) {
        state_ = STATE_RIGHT_IN_DONE;
        onScreenIn();
    }
}

void MainMenu::hideMenu() {
    playSound("menu slide off");
    if (screenAsset) {
        // Must come before the jump to the hiding animation, which leaves the frames that would
        // have reported the way in as done; the boat would stay in STATE_PAN_RIGHT_IN.
        endWayIn();
        screenAsset->gotoAndPlay("MenuHideAnim");
    }
    bringBoostsIn();
    isMenuShowing_ = false;
}

void MainMenu::hideTapToDive() {
    if (screenAsset) {
        if (auto message = screenAsset->getChildByName(TAP_TO_DIVE)) {
            message->setVisible(false);
            // Hiding alone is not enough: tapToDiveTimer_ can still run out before the scroll
            // starts and make the message visible again, so it is moved out of view too.
            message->setY(-9999);
        }
    }
}

// One tap has two meanings: with the menu showing it just hides the menu, and the next tap
// launches the dive. The launch plays the boat's clips; their cues set off the splash, and those
// of diverAnim_ the scroll, the fade and the start of the game.
void MainMenu::onDiveTap() {
    if (isMenuShowing_) {
        for (const auto& icon : {superIcon_, turboIcon_}) {
            if (icon) {
                icon->setVisible(true);
            }
        }
        hideMenu();
        return;
    }
    // Without boost icons the tap launches at once, even before the boat has arrived; with one,
    // only an arrived boat leaps, so the tap cannot race a boost queued for the arrival.
    if ((superIcon_ || turboIcon_) && state_ != STATE_IDLE) {
        return;
    }
    hideTapToDive();
    animId_ = static_cast<int>(randomBelow(3));
    // Guards the two label arrays in case the random source returns exactly 1, which would give
    // index 3.
    animId_ = std::clamp(animId_, 0, 2);
    const std::string& label = DIVE_ANIMS[static_cast<std::size_t>(animId_)];
    if (collector_) {
        collector_->gotoAndPlay(label);
    }
    if (diver_) {
        diver_->gotoAndPlay(label);
    }
    sendBoostsOut();
    // From here the launch cannot be repeated, as the scene's tap listener is gone.
    disableButtons();
}

void MainMenu::onShowHide() {
    // The waiting time starts anew even when the tap is refused below. The message is hidden
    // without being moved, so the timer can bring it back.
    tapToDiveTimer_ = TAP_TO_DIVE_DELAY;
    if (screenAsset) {
        if (auto message = screenAsset->getChildByName(TAP_TO_DIVE)) {
            message->setVisible(false);
        }
    }
    if (state_ != STATE_IDLE || !screenAsset) {
        return;
    }
    if (isMenuShowing_) {
        hideMenu();
    } else {
        playSound("menu slide on");
        screenAsset->gotoAndPlay("MenuShowAnim");
        sendBoostsOut();
        isMenuShowing_ = true;
    }
}

// Shows the state about to come: with sound on, muted is false, so SOUND_OFF appears, as armTaps
// shows it for a muted game. The preference is read before the send, since handling the event may
// change it.
void MainMenu::onSoundToggle() {
    if (auto panel = slider()) {
        const bool muted = Main::preferences != nullptr && Main::preferences->soundMute();
        if (auto on = panel->getChildByName(SOUND_ON)) {
            on->setVisible(muted);
        }
        if (auto off = panel->getChildByName(SOUND_OFF)) {
            off->setVisible(!muted);
        }
    }
    send("Main menu sound fx");
}

void MainMenu::armSliderButton(const std::shared_ptr<DisplayObject>& button) {
    if (!button) {
        return;
    }
    const std::string name = button->name();
    // Removing first keeps a button that is armed twice, by armTaps and again on joining the
    // slider, from sending its name twice.
    button->removeEventListener(MouseEvent::CLICK, sliderScope);
    button->addEventListener(
        MouseEvent::CLICK, [this, name](Event&) { onSliderButton(name); }, sliderScope);
}

void MainMenu::onSliderChild(Event& e, bool joined) {
    auto* object = dynamic_cast<DisplayObject*>(e.target());
    // The listeners hear whatever joins or leaves the slider, so anything that is not one of the
    // paged buttons is dropped here.
    if (object == nullptr || findSliderButton(object->name()) == nullptr) {
        return;
    }
    // Takes part in the ownership the object already has; a new shared pointer made from the raw
    // one would delete it a second time.
    auto shared = std::static_pointer_cast<DisplayObject>(object->shared_from_this());
    if (joined) {
        armSliderButton(shared);
    } else {
        shared->removeEventListener(MouseEvent::CLICK, sliderScope);
    }
}

// The two page turners stay within the slider and send nothing. The other buttons send the name
// from the table, after the controls are shut where the row asks for it, so a second tap cannot
// send another request.
void MainMenu::onSliderButton(const std::string& name) {
    const SliderButton* button = findSliderButton(name);
    if (button == nullptr) {
        return;
    }
    auto panel = slider();
    if (name == "MoreButton") {
        playSound("menu forward");
        if (panel) {
            panel->gotoAndPlay("Page2In");
        }
        return;
    }
    if (name == "PreviousButton") {
        playSound("menu back");
        if (panel) {
            panel->gotoAndPlay("Page1In");
        }
        return;
    }
    if (button->disablesFirst) {
        disableButtons();
    }
    send(button->sent);
}

// A one-way step: nothing in this class turns these controls on again, so it belongs where the
// menu is about to be left. The scene's tap and the boost icons lose their listeners, and the
// slider's SimpleButton children are disabled.
void MainMenu::disableButtons() {
    startGameButton_->removeEventListener(MouseEvent::CLICK, tapScope);
    startGameButton_->setMouseEnabled(false);
    for (const auto& icon : {superIcon_, turboIcon_}) {
        if (icon) {
            icon->removeEventListener(MouseEvent::CLICK, boostScope);
            icon->setMouseEnabled(false);
        }
    }
    auto panel = slider();
    if (!panel) {
        return;
    }
    for (int i = 0; i < panel->numChildren(); ++i) {
        if (auto button = std::dynamic_pointer_cast<platform::SimpleButton>(panel->getChildAt(i))) {
            button->setEnabled(false);
        }
    }
}

void MainMenu::bringBoostsIn() {
    // stepBoat calls this on each frame near the mark and hideMenu calls it again; without the
    // flag the icons would start their way in over and over.
    if (isBoostsVisible_) {
        return;
    }
    isBoostsVisible_ = true;
    for (const auto& icon : {superIcon_, turboIcon_}) {
        if (icon) {
            icon->gotoAndPlay("In");
        }
    }
}

void MainMenu::sendBoostsOut() {
    if (!isBoostsVisible_) {
        return;
    }
    isBoostsVisible_ = false;
    for (const auto& icon : {superIcon_, turboIcon_}) {
        if (icon) {
            icon->gotoAndPlay("Out");
        }
    }
}

void MainMenu::makeBoostIcons() {
    const int super = Main::inventory != nullptr ? Main::inventory->getSupplyCount("Super") : 0;
    const int turbo = Main::inventory != nullptr ? Main::inventory->getSupplyCount("Turbo") : 0;
    // No active perk becomes an empty string, which simplifies the comparisons below. An infinite
    // perk brings its icon even when the supply is 0.
    const std::string perk =
        Main::inventory != nullptr ? Main::inventory->activeShipPerk().value_or("") : "";
    if (super > 0 || perk == INFINITE_SUPER) {
        superIcon_ = platform::assets().createAs<MovieClip>("SuperBoostIcon");
    }
    if (turbo > 0 || perk == INFINITE_TURBO) {
        turboIcon_ = platform::assets().createAs<MovieClip>("TurboBoostIcon");
    }
    struct Made {
        const std::shared_ptr<MovieClip>& icon;
        int count;
        bool isFree;
        const std::string& type;
    };
    // Counts icons that exist, not kinds of boost: with turbo alone, its icon takes the first
    // place and leaves no gap.
    int slot = 0;
    for (const Made& m : {Made{superIcon_, super, perk == INFINITE_SUPER, SUPER_BOOST},
                          Made{turboIcon_, turbo, perk == INFINITE_TURBO, TURBO_BOOST}}) {
        if (!m.icon) {
            continue;
        }
        const Point screenPoint =
            slot == 0 ? Point{BOOST_ICON_1_X * Main::menuScaler, BOOST_ICON_1_Y * Main::menuScaler}
                      : Point{BOOST_ICON_2_X * Main::menuScaler, BOOST_ICON_2_Y * Main::menuScaler};
        ++slot;
        // The two places are given in screen pixels, while the icons are children of the scaled
        // menu.
        const Point at = globalToLocal(screenPoint);
        m.icon->setX(at.x);
        m.icon->setY(at.y);
        // At rest out of sight, until the icons are brought in.
        m.icon->gotoAndStop(m.icon->totalFrames());
        std::shared_ptr<MovieClip> counter;
        if (auto holder = m.icon->getChildByNameAs<platform::DisplayObjectContainer>("Holder")) {
            counter = holder->getChildByNameAs<MovieClip>("Counter");
        }
        if (counter) {
            if (m.isFree) {
                counter->setVisible(false);
            } else {
                // The counter has a frame per count; a larger count shows its last frame.
                counter->gotoAndStop(std::clamp(m.count, 1, counter->totalFrames()));
            }
        }
        // Invisible until onScreenIn, or until a scene tap hides the menu, so the icons do not
        // show during the way in.
        m.icon->setVisible(false);
        m.icon->setMouseChildren(false);
        // Copied because m ends with the loop, while the listener lives on.
        const std::string type = m.type;
        m.icon->addEventListener(
            MouseEvent::CLICK, [this, type](Event&) { onBoostTap(type); }, boostScope);
        addChild(m.icon);
    }
}

// With the menu showing, the tap just hides it and no boost is chosen. Otherwise the choice is
// final: it starts at once on an idle boat, or waits in queuedBoostAnim_ until arrive picks it up.
void MainMenu::onBoostTap(const std::string& type) {
    playSound("menu forward");
    if (isMenuShowing_) {
        endWayIn();
        if (screenAsset) {
            screenAsset->gotoAndPlay("MenuHideAnim");
        }
        isMenuShowing_ = false;
        return;
    }
    // Only one boost can be chosen.
    for (const auto& icon : {superIcon_, turboIcon_}) {
        if (icon) {
            icon->removeEventListener(MouseEvent::CLICK, boostScope);
        }
    }
    sendBoostsOut();
    if (state_ == STATE_IDLE) {
        startBoost(type);
    } else {
        queuedBoostAnim_ = type;
    }
}

void MainMenu::startBoost(const std::string& type) {
    hideTapToDive();
    boostType_ = type;
    // The supply is spent at the start, not at the tap, so a queued boost costs nothing until the
    // boat is there. A perk frees its own kind alone: with infinite super, a turbo is still used
    // up.
    if (Main::inventory != nullptr) {
        const std::string perk = Main::inventory->activeShipPerk().value_or("");
        if (type == SUPER_BOOST && perk != INFINITE_SUPER) {
            Main::inventory->useSuperBoost();
        } else if (type == TURBO_BOOST && perk != INFINITE_TURBO) {
            Main::inventory->useTurboBoost();
        }
    }
    if (boatDiver_) {
        // The jump's push comes back as BOOST_PUSH and carries on in onBoostPush.
        boatDiver_->boostJump();
    }
    disableButtons();
}

// Swaps the diver on the boat for a free one in the menu itself, outside the scroll layer, so that
// the scene can scroll away beneath him.
void MainMenu::onBoostPush() {
    // Heard once, and only after a boost has started.
    if (boostType_ == NO_BOOST_CHOSEN || freeDiver_ || !diver_ || !ship_) {
        return;
    }
    diver_->setVisible(false);
    // In the boat's coordinates: a diver at (100, 50) measuring 40 by 80 gives (120, 130).
    const Point bottomCentre{diver_->x() + diver_->width() / 2, diver_->y() + diver_->height()};
    const Point at = globalToLocal(ship_->localToGlobal(bottomCentre));
    freeDiver_ = makeDressedDiver();
    // The free diver is no longer inside the boat or its layer, so he needs both their scales.
    // With s = 2 and a boat scale of 1.5 this is 1.5 * 0.5 = 0.75, and the menu's own 2 brings him
    // back to 1.5 on screen.
    freeDiver_->setScaleX(ship_->scaleX() * scrollHolder_->scaleX());
    freeDiver_->setScaleY(ship_->scaleY() * scrollHolder_->scaleY());
    freeDiver_->setX(at.x);
    freeDiver_->setY(at.y);
    addChild(freeDiver_);
    freeDiver_->boostFree();
    freeDiver_->addEventListener(
        game::Player::BOOST_JUMP_DONE, [this](Event&) { onBoostJumpDone(); }, freeDiverScope);
    scrollVelocity_ = boostType_ == TURBO_BOOST ? JUMP_SCROLL_SPEED_TURBO : JUMP_SCROLL_SPEED_SUPER;
    state_ = STATE_JUMP_SCROLL;
}

void MainMenu::stepJumpScroll() {
    // The opposite direction to the dive: the layer sinks and the backdrop scrolls back, so the
    // diver seems to rise. Each frame multiplies the speed by JUMP_SLOW_FACTOR.
    scrollHolder_->setY(scrollHolder_->y() + scrollVelocity_);
    if (Main::menuBackground) {
        Main::menuBackground->scrollY(Main::menuBackground->scrollY() - scrollVelocity_);
    }
    scrollVelocity_ *= JUMP_SLOW_FACTOR;
}

void MainMenu::onBoostJumpDone() {
    if (!freeDiver_) {
        return;
    }
    auto keep = sharedSelf();
    // Read before the diver is removed, because his place on screen depends on his parents.
    const Point at = freeDiver_->localToGlobal(Point{0, 0});
    freeDiver_->removeEventListener(game::Player::BOOST_JUMP_DONE, freeDiverScope);
    removeChild(freeDiver_);
    freeDiver_.reset();
    Main* hub = nullptr;
    // Climbs the parents and stops at the nearest Main. Without one the boost is traced and ends
    // here.
    for (auto* p = parent(); p != nullptr && hub == nullptr; p = p->parent()) {
        hub = dynamic_cast<Main*>(p);
    }
    if (hub == nullptr) {
        platform::trace("Main menu: no hub holds the screen for the boost", boostType_);
        return;
    }
    hub->triggerBoostSequence(boostType_, at);
}

void MainMenu::send(const std::string& name) {
    // A listener may let go of the last outside reference to this screen while handling the event;
    // this one keeps it alive until the dispatch returns.
    auto keep = sharedSelf();
    ScreenEvent event(ScreenEvent::BUTTON_CLICKED, name);
    dispatchEvent(event);
}

void MainMenu::transitionOut(bool isNesting) {
    (void)isNesting;
    // Ties the boat to the slider for the way out and also ends the idle work: the scroll, the
    // fade, the message timer and new confetti.
    state_ = STATE_PAN_LEFT_OUT;
    for (const auto& icon : {superIcon_, turboIcon_}) {
        if (icon) {
            // The icons are children of the menu, not of screenAsset, so the art's ScreenOut
            // animation would leave them standing.
            icon->setVisible(false);
        }
    }
    if (screenAsset) {
        screenAsset->gotoAndPlay("ScreenOut");
    }
}

void MainMenu::dispose() {
    if (isDisposed()) {
        return;
    }
    // The scopes go first, so that no handler holding this pointer runs while the scene is taken
    // apart.
    stageScope.reset();
    screenScope.reset();
    tapScope.reset();
    sliderScope.reset();
    sceneScope.reset();
    boostScope.reset();
    freeDiverScope.reset();
    for (auto& effect : confettiEffectList) {
        // The effects were given ship_ as a raw pointer, so they are disposed of while the boat is
        // still held.
        effect->dispose();
    }
    confettiEffectList.clear();
    collector_.reset();
    diverAnim_.reset();
    if (scrollHolder_) {
        if (ship_) {
            scrollHolder_->removeChild(ship_);
        }
        if (waveEffect_) {
            scrollHolder_->removeChild(waveEffect_);
        }
    }
    Screen::dispose();
}

} // namespace menu
