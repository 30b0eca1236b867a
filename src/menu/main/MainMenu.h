// The screen between dives: the boat rocking on the sea, the sliding two-page menu, and the taps
// that launch a plain or a boosted dive. It scales by the screen height and keeps its layout on
// the right.
#pragma once

#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "vorn/framework/Screen.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game {
class DataRecord;
class Player;
} // namespace game

namespace menu {

// Bobber, WaveEffect and MenuConfettiEffect are only named here, which is enough for pointers to
// them. Code that creates, calls or destroys one needs its full header.
class Bobber;
class MenuConfettiEffect;
class WaveEffect;

// A menu can be neither copied nor moved: its unique_ptr members rule out the copy, and the
// declared destructor keeps the compiler from adding a move. Its address therefore stays the same
// for its whole life.
class MainMenu : public vorn::framework::Screen {
public:
    // These strings are built at start-up, not at compile time, so a static initialiser in another
    // source file must not read them: it may run first.
    static inline const std::string DESIGN = "MainMenu_design";
    static inline const std::string STATE_PAN_LEFT_IN = "State pan left in";
    static inline const std::string STATE_PAN_RIGHT_IN = "State pan right in";
    static inline const std::string STATE_RIGHT_IN_DONE = "State right in done";
    static inline const std::string STATE_IDLE = "State idle";
    static inline const std::string STATE_JUMP_SCROLL = "State jump scroll";
    static inline const std::string STATE_PAN_LEFT_OUT = "State pan left out";
    static inline const std::string PREFIX_LARGE = "ship_";
    static inline const std::string POSTFIX_LARGE = "_Large";
    static inline const std::string START_GAME = "Main menu start game";
    // Differs from STATE_RIGHT_IN_DONE by one word of text. Both are plain strings, so the
    // compiler will not notice if one is used in place of the other.
    static inline const std::string SCREEN_RIGHT_IN_DONE = "Screen right in done";
    static inline const std::string DIVER_LAUNCHED = "Diver launched";
    static inline const std::string START_SCROLL = "Start scroll";
    static inline const std::string START_FADE = "Start fade";
    static inline const std::string DIVE_ANIM_COMPLETE = "Dive anim complete";
    static inline const std::string SUPER_BOOST = "Super boost";
    static inline const std::string TURBO_BOOST = "Turbo boost";
    // The value for no boost is a word, not an empty string, so test boostType() against this
    // constant; empty() is false for it.
    static inline const std::string NO_BOOST_CHOSEN = "none";
    static inline const std::string INFINITE_SUPER = "InfiniteSuperBoosts";
    static inline const std::string INFINITE_TURBO = "InfiniteTurboBoosts";

    static constexpr double SHIP_SLOW_FACTOR = 0.1;
    static constexpr double MAX_SHIP_SPEED = 30;
    static constexpr double MIN_SHIP_SPEED = 0.5;
    static constexpr double SHIP_STOP_THRESHOLD = 1;
    static constexpr double BOOST_BUTTONS_THRESHOLD = 100;
    static constexpr double PARALLAX_FACTOR = 0.25;
    static constexpr double SHIP_PARALLAX = 0.65;
    static constexpr double SHIP_TRANSITION_PARALLAX = 0.75;
    static constexpr int TAP_TO_DIVE_DELAY = 150;
    static constexpr int MIN_CONFETTI_INTERVAL = 10;
    static constexpr int MAX_CONFETTI_INTERVAL = 50;
    static constexpr double MAX_SCROLL_SPEED = 7;
    // Added once a step from rest, 0.25 takes 28 steps to reach MAX_SCROLL_SPEED (28 x 0.25 = 7).
    // A change to either number changes the length of that run-up.
    static constexpr double SCROLL_ACCELERATION = 0.25;
    // 0.05 has no exact binary form, so a running sum of it may miss 1 by a hair. Test such a sum
    // with >= or <=, not with ==.
    static constexpr double FADE_RATE = 0.05;
    static constexpr double JUMP_SCROLL_SPEED_SUPER = 20;
    static constexpr double JUMP_SCROLL_SPEED_TURBO = 30;
    static constexpr double JUMP_SLOW_FACTOR = 0.92;
    static constexpr double BOOST_ICON_1_X = 15;
    static constexpr double BOOST_ICON_1_Y = 0;
    // With both y values at 0 the icons sit level, 152 apart (167 - 15).
    static constexpr double BOOST_ICON_2_X = 167;
    static constexpr double BOOST_ICON_2_Y = 0;
    static constexpr std::uint32_t FADER_COLOUR = 0x4698E5;
    // Close to FADER_COLOUR but not equal: red and green are each one higher (0x47 against 0x46,
    // 0x99 against 0x98), and blue is the same.
    static constexpr std::uint32_t WATER_COLOUR = 0x4799E5;
    // Valid indexes are 0 to 2 while the names count from 1, so index 0 gives "DiveAnim1".
    // LAUNCH_ANIMS is numbered the same way and has the same length; operator[] checks neither.
    static inline const std::array<std::string, 3> DIVE_ANIMS = {"DiveAnim1", "DiveAnim2",
                                                                 "DiveAnim3"};
    static inline const std::array<std::string, 3> LAUNCH_ANIMS = {"DiveLaunch1", "DiveLaunch2",
                                                                   "DiveLaunch3"};

    // explicit stops a bare bool from turning into a menu by accident. The default value also lets
    // a menu be made with no arguments.
    explicit MainMenu(bool isNesting = true);
    // Declared here and defined in the source file, because destroying the unique_ptr members
    // needs the full Bobber and MenuConfettiEffect types, which this header does not have.
    ~MainMenu() override;

    // Hands back its own shared_ptr, whereas the getters below return references to members. Copy
    // one of those if it must outlive the menu or a later change of the member.
    std::shared_ptr<platform::MovieClip> slider() const;
    const std::string& state() const { return state_; }
    bool isMenuShowing() const { return isMenuShowing_; }
    const std::shared_ptr<platform::MovieClip>& ship() const { return ship_; }
    int shipX() const { return shipX_; }
    int shipY() const { return shipY_; }
    const std::shared_ptr<platform::Sprite>& startGameButton() const { return startGameButton_; }
    const std::shared_ptr<platform::Sprite>& scrollHolder() const { return scrollHolder_; }
    const std::shared_ptr<platform::Sprite>& fader() const { return fader_; }
    const std::shared_ptr<WaveEffect>& waveEffect() const { return waveEffect_; }
    const std::shared_ptr<platform::MovieClip>& collector() const { return collector_; }
    const std::shared_ptr<platform::MovieClip>& diver() const { return diver_; }
    const std::shared_ptr<platform::MovieClip>& diverAnim() const { return diverAnim_; }
    int animId() const { return animId_; }
    bool isScrolling() const { return isScrolling_; }
    bool isFading() const { return isFading_; }
    double scrollVelocity() const { return scrollVelocity_; }
    int tapToDiveTimer() const { return tapToDiveTimer_; }
    // This is the live list, not a copy. If the menu adds or removes actors while a caller loops
    // over it, the caller's iterators may no longer be valid.
    const std::vector<std::shared_ptr<platform::DisplayObject>>& topLayerActors() const {
        return topLayerActors_;
    }
    // The count is unsigned, so subtracting 1 from an empty list's 0 wraps to a huge number.
    std::size_t confettiCount() const { return confettiEffectList.size(); }
    int nextConfettiBurst() const { return nextConfettiBurst_; }
    // The boost icons that exist (none without a boost held or a perk that makes it free).
    const std::shared_ptr<platform::MovieClip>& superIcon() const { return superIcon_; }
    const std::shared_ptr<platform::MovieClip>& turboIcon() const { return turboIcon_; }
    bool isBoostsVisible() const { return isBoostsVisible_; }
    // Holds no value until an animation is queued. Check has_value() before reading it; an empty
    // optional is not the same as an empty string.
    const std::optional<std::string>& queuedBoostAnim() const { return queuedBoostAnim_; }
    const std::string& boostType() const { return boostType_; }
    // The boat diver's dressed diver, and the diver that leaps free of the boat at a boost.
    const std::shared_ptr<game::Player>& boatDiver() const { return boatDiver_; }
    const std::shared_ptr<game::Player>& freeDiver() const { return freeDiver_; }

    // The parameter has the same name as the isNesting member and hides it. Inside the body the
    // plain name is the argument, and the stored value needs this->isNesting.
    void transitionOut(bool isNesting) override;
    void dispose() override;

private:
    // The scene is built once, on the first arrival on the stage, in these steps.
    void onAddedToStage();
    void placeMessages();
    void markNewItems(const std::shared_ptr<platform::MovieClip>& panel);
    void armTaps(const std::shared_ptr<platform::MovieClip>& panel);
    void startWayIn();
    platform::Point makeScrollHolder();
    // Returns a plain pointer, which by its type carries no ownership and may be null. makeWaves()
    // takes the same type, so a record passed from here to there requires the boat to be made
    // first.
    const game::DataRecord* makeBoat();
    void armGullsAndBalloons();
    void scaleSpeeds();
    void showShipCoins();
    void makeCollector();
    void placeBoat();
    void armCollector();
    void makeBoatDiver();
    void makeDiveAnim();
    void makeWaves(const game::DataRecord* record);
    void makeFader(const platform::Point& corner);
    void listenToFrames();
    void onFrame();
    void stepBoat();
    void arrive();
    void stepTopLayer();
    void stepConfetti();
    void burstConfetti();
    void onScreenIn();
    void onDiveTap();
    void onShowHide();
    void onSoundToggle();
    void onSliderButton(const std::string& name);
    // One handler covers two cases that the event argument alone does not separate by type, so
    // each listener has to supply its own value of joined.
    void onSliderChild(platform::Event& e, bool joined);
    void armSliderButton(const std::shared_ptr<platform::DisplayObject>& button);
    void disableButtons();
    void hideMenu();
    void bringBoostsIn();
    void sendBoostsOut();
    void send(const std::string& name);
    // Being const, it works the distance out without changing the menu's own fields, so it can be
    // called at any point in a frame.
    double sliderDisplacement() const;
    void makeBoostIcons();
    void onBoostTap(const std::string& type);
    // type is a reference. If boostType_ itself is passed in, assigning to boostType_ in the body
    // changes type as well.
    void startBoost(const std::string& type);
    void onBoostPush();
    void onBoostJumpDone();
    void stepJumpScroll();
    void hideTapToDive();
    void endWayIn();

    bool isNesting;
    double s = 1;
    // Empty until a state is set, and so equal to none of the STATE_ constants.
    std::string state_;
    bool isMenuShowing_ = false;
    bool isShipMenuRelative = false;
    std::shared_ptr<platform::Sprite> startGameButton_;
    std::shared_ptr<platform::Sprite> scrollHolder_;
    std::shared_ptr<platform::Sprite> fader_;
    std::shared_ptr<platform::MovieClip> ship_;
    std::shared_ptr<platform::MovieClip> collector_;
    std::shared_ptr<platform::MovieClip> diver_;
    std::shared_ptr<platform::MovieClip> diverAnim_;
    std::shared_ptr<game::Player> boatDiver_;
    std::shared_ptr<game::Player> freeDiver_;
    std::shared_ptr<platform::MovieClip> superIcon_;
    std::shared_ptr<platform::MovieClip> turboIcon_;
    std::optional<std::string> queuedBoostAnim_;
    std::string boostType_ = NO_BOOST_CHOSEN;
    std::shared_ptr<WaveEffect> waveEffect_;
    // Owned by the menu alone and null until one is made.
    std::unique_ptr<Bobber> shipBobber;
    int shipX_ = 0;
    // Whole numbers, unlike shipStartRightX: a double stored in shipX_ or shipY_ loses its
    // fraction, so 12.7 becomes 12 and -12.7 becomes -12. Small steps added straight to them can
    // vanish.
    int shipY_ = 0;
    double shipStartRightX = 0;
    int initialShipX = 0;
    // This and the next two fields start as copies of the constants, because a constexpr value
    // cannot be adjusted at run time. Code that needs the adjusted figure must read the field, not
    // the constant.
    double maxShipSpeed = MAX_SHIP_SPEED;
    double minShipSpeed = MIN_SHIP_SPEED;
    double boostButtonThreshold = BOOST_BUTTONS_THRESHOLD;
    int initSliderPos = 0;
    double initialBkPos = 0;
    // Starts at the full delay of 150, not at zero.
    int tapToDiveTimer_ = TAP_TO_DIVE_DELAY;
    int animId_ = 0;
    bool isScrolling_ = false;
    bool isFading_ = false;
    double scrollVelocity_ = 0;
    bool isBoostsVisible_ = false;
    bool isConfetti = false;
    int nextConfettiBurst_ = 0;
    // The list owns its effects, so erasing an entry destroys that effect at once, and raw
    // pointers to it must not be kept.
    std::vector<std::unique_ptr<MenuConfettiEffect>> confettiEffectList;
    bool isTopLayerProcessed = false;
    std::vector<std::shared_ptr<platform::DisplayObject>> topLayerActors_;
    // Points are stored by value, so moving an actor later leaves the stored point as it was.
    std::vector<platform::Point> topLayerPoints;
    bool isSetUp = false;

    // Members are destroyed in reverse order, so the listener scopes, declared last, go before the
    // actors, effects and flags above. Keep new fields that listeners use above this block.
    // Separate scopes let one group of listeners be handled without touching the others.
    platform::ListenerScope stageScope;
    platform::ListenerScope screenScope;
    platform::ListenerScope tapScope;
    platform::ListenerScope sliderScope;
    platform::ListenerScope sceneScope;
    platform::ListenerScope boostScope;
    platform::ListenerScope freeDiverScope;
};

} // namespace menu
