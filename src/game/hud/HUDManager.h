// What is shown over the dive: the air, depth and coin displays and the pause button on the HUD
// layer (960 x 640 menu units), the supply tray, and on the path layer (screen pixels) the tap
// ripple, the tap tips and the preview of the diver's path. It keeps the dive's air.
#pragma once

#include "platform/events/EventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"

#include "game/hud/HUDPopUpRecord.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
class Sprite;
} // namespace platform
namespace utils {
class FilterDisplayObject;
}

namespace game {

class HUDCoinAnimEntry;
class HUDPathSegment;
class HUDTools;
class PopOffEntry;
class PopUpLooks;
class TileNode;

class HUDManager : public platform::EventDispatcher {
public:
    // To the hub.
    static inline const std::string PAUSE_CLICKED = "Pause clicked";
    static inline const std::string WHITE_OUT_SOLID = "White out solid";
    // To the dive.
    static inline const std::string DEF_UP = "def up";
    static inline const std::string ATT_UP = "att up";
    static inline const std::string AIR_UP = "air up";
    static inline const std::string KEY_USED = "key used";
    static inline const std::string HUD_BUTTON_UP = "HUD button up";
    static inline const std::string RADIO_MESSAGE_DONE = "radio message done";
    static inline const std::string HELP_NOTE_DONE = "help note done";
    static inline const std::string REWARD_MESSAGE_DONE = "reward message done";
    static inline const std::string COLLECTION_MESSAGE_DONE = "collection message done";
    static inline const std::string ALL_COLLECTION_MESSAGE_DONE = "all collection message done";
    static inline const std::string MESSAGE_BOTTLE_DONE = "message bottle done";
    static inline const std::string VINYL_DONE = "vinyl done";
    // The twelve the dive listens to.
    static const std::array<std::string, 12> DIVE_EVENTS;

    static inline const std::string TIP_TYPE_ATTACK = "attack";
    static inline const std::string TIP_TYPE_ATTACK_BLOCKED = "blocked";
    static inline const std::string TIP_TYPE_OPEN = "open";
    static inline const std::string TIP_TYPE_BASH = "bash";
    static inline const std::string TIP_TYPE_USEKEY = "use key";

    static constexpr double HUD_LEFT_MARGIN = 8;
    static constexpr double HUD_TOP_MARGIN = 15;
    static constexpr double HUD_RIGHT_MARGIN = 32;
    // In tile-art pixels.
    static constexpr double TOOL_TIP_X = 0;
    static constexpr double TOOL_TIP_Y = -16;
    static constexpr double TAP_ICON_VELOCITY_FACTOR = 0.2;
    static constexpr double PATH_FADE_RATE = 0.06;
    static inline const std::string LOW_AIR_SOUND = "low air";

    // `hudLayer` is in 960 x 640 menu units, `pathLayer` in screen pixels.
    HUDManager(std::shared_ptr<platform::DisplayObjectContainer> hudLayer,
               std::shared_ptr<platform::DisplayObjectContainer> pathLayer);
    ~HUDManager() override;

    // --- screen and layer -------------------------------------------------------------------
    // A screen point in HUD-layer units, and the screen's edges there.
    static platform::Point screenToLayer(double x, double y);
    static double screenLeft();
    static double screenRight();
    static double screenBottom();

    // --- air, depth, coins -------------------------------------------------------------------
    std::int32_t currAir() const { return currAir_; }
    // Redraws the bar and the low-air warning.
    void setCurrAir(std::int32_t value);
    std::int32_t maxAir() const { return maxAir_; }
    void setMaxAir(std::int32_t value) { maxAir_ = value; }
    // The air drops and stops at 0; it grows and stops at the maximum.
    void decAir(std::int32_t amount);
    void incAir(std::int32_t amount);
    void setDepth(std::int32_t value);
    const std::string& depthText() const { return depthText_; }
    const std::string& coinText() const { return coinText_; }

    double alpha() const;
    void setAlpha(double value);
    bool visible() const { return isVisible; }
    void setVisible(bool value);
    void freeze();
    void unfreeze();
    bool isFrozen() const { return isFrozen_; }
    void update();
    void dispose();

    // --- the tray ------------------------------------------------------------------------------
    void keyUsed();
    void refreshKey();
    void refreshAir();
    void refreshAtt();
    void refreshDef();
    void setAttBuffProgress(std::int32_t value);
    void setDefBuffProgress(std::int32_t value);
    platform::Point keyPopPos() const;

    // --- coin labels, the collectable banner, pop-offs ----------------------------------------
    static constexpr double MAX_WIGGLE = 60;
    static constexpr double WIGGLE_RATE = 0.4;
    static constexpr std::int32_t COIN_DELAY_TICKS = 10;
    static constexpr double ACCELERATION_RATE = 1;
    static constexpr double FALL_RATE = 1;
    static constexpr double MAX_POP_VEL_X = 6;
    static constexpr double INITIAL_POP_VEL_Y = 12;
    static constexpr double FLOAT_VEL_X = 9;
    static constexpr double FLOAT_VEL_Y = 6;
    static constexpr double FLOAT_BOB_SCALER = 60;
    static inline const std::string COIN_TEMPLATE_ART = "HUD_CoinTemplate";
    static inline const std::string COIN_ANIM_ART = "HUD_CoinAnim";

    // A label of `coinCount` coins from the world point (x, y) to the coin counter; a name also
    // goes to the collectable banner. The coins are already in the inventory.
    void triggerCollectAnim(std::int32_t x, std::int32_t y, std::int32_t coinCount,
                            const std::optional<std::string>& collectionName = std::nullopt);
    // Above 0: the shown count goes up by it, never past the inventory's total; otherwise it
    // shows that total.
    void refreshCoins(std::int32_t increment = 0);
    // The HUD takes the object and lets it go once it has left the screen: a pop-off is thrown
    // up and falls off the bottom, a float-off drifts up and left over the top.
    void triggerPopOffAnim(std::shared_ptr<platform::DisplayObject> obj, double x, double y);
    void triggerFloatOffAnim(std::shared_ptr<platform::DisplayObject> obj, double x, double y);

    std::int32_t displayCoinValue() const { return displayCoinValue_; }
    const std::vector<std::unique_ptr<HUDCoinAnimEntry>>& coinLabels() const { return coinList; }
    platform::Point coinCollectPosition() const { return coinCollectPos; }
    const std::shared_ptr<platform::MovieClip>& collectableBanner() const { return banner; }
    bool isCollectNameShowing() const { return isCollectNameAnim; }
    const std::deque<std::string>& collectNamesWaiting() const { return collectNameList; }
    // The banner's name as it reads now.
    std::string collectableName() const;
    const std::vector<std::unique_ptr<PopOffEntry>>& popOffs() const { return popOffList; }
    const std::vector<std::unique_ptr<PopOffEntry>>& floatOffs() const { return floatOffList; }
    std::int32_t popBottom() const { return popMaxY; }

    // --- the white-out and the emergency supply delivery ---------------------------------------
    static constexpr double WHITE_OUT_FADE_RATE = 0.02;
    static constexpr double SUPPLY_FADE_IN_RATE = 0.08;
    static constexpr double SUPPLY_FADE_OUT_RATE = 0.04;
    static constexpr std::int32_t SUPPLY_BURST_WIDTH = 280;
    static inline const std::string SUPPLY_AIR = "Air";
    static inline const std::string SUPPLY_ATT = "Att";
    static inline const std::string SUPPLY_DEF = "Def";

    // Covers the screen in white and sends "White out solid" before it returns; it then fades.
    void triggerWhiteOut();
    // The delivered supply ("Air", "Att" or "Def") over the diver: it whitens, bursts into
    // bubbles and fades; then the dive gets control back and the supply's boost event. One asked
    // for while another plays waits for it.
    void triggerEmergencySupplyAnim(const std::string& type);
    // A screen point of the HUD layer.
    static platform::Point layerToScreen(double x, double y);

    const std::shared_ptr<platform::Sprite>& whiteOutLayer() const { return whiteOut; }
    std::int32_t whiteOutState() const { return whiteOutPhase; }
    const std::shared_ptr<platform::Bitmap>& supplyPicture() const { return emergencySupplyBitmap; }
    std::int32_t supplyFadeState() const { return supplyFadePhase; }
    double supplyWhitening() const { return supplyFadeProgress; }
    const std::string& supplyDelivered() const { return supplyTypeDelivered; }
    const std::deque<std::string>& suppliesWaiting() const { return supplyQueue; }

    // --- the press on the world ----------------------------------------------------------------
    void showTap(double x, double y);
    void updateTapPos(double x, double y);
    // `isSnap`: the ripple glides to the end of the last path drawn.
    void releaseTap(bool isSnap = true);
    void hideTap();
    void showTip(const std::string& type);
    void hideTip();
    // The diver's tile first.
    void showPlayerPath(const std::vector<TileNode*>& path);
    void clearPlayerPath();

    // --- state, for the dive and tests ---------------------------------------------------------
    const std::shared_ptr<platform::MovieClip>& hudClip() const { return hud; }
    HUDTools* tools() const { return hudTools.get(); }
    const std::shared_ptr<platform::MovieClip>& tapIcon() const { return tapIcon_; }
    bool isTapShown() const { return isShowIcon; }
    bool isTapSnapping() const { return isSnapping; }
    platform::Point tapWorld() const { return {tapWorldX, tapWorldY}; }
    // The current tip's type, or empty.
    std::string tip() const;
    const std::shared_ptr<platform::MovieClip>& tipClip() const { return currToolTip; }
    const std::vector<std::unique_ptr<HUDPathSegment>>& pathSegments() const { return pathNodes; }
    std::size_t pathShown() const { return pathNodes.size(); }
    bool isPathFading() const { return isPathFading_; }
    double pathFadeProgress() const { return pathFadeProgress_; }
    std::size_t pathShowCount = 0;
    int updates = 0;

    // --- pop-ups over the dimmed dive, one at a time; achievement toasts ----------------------
    static inline const std::string POPUPTYPE_RADIO = "popup radio";
    static inline const std::string POPUPTYPE_HELPNOTE = "popup help note";
    static inline const std::string POPUPTYPE_REWARD = "popup reward";
    static inline const std::string POPUPTYPE_COLLECTION = "popup collection";
    static inline const std::string POPUPTYPE_MESSAGEBOTTLE = "popup message bottle";
    static inline const std::string POPUPTYPE_VINYL = "popup vinyl";
    static inline const std::string POPUPTYPE_ALL_COLLECTIONS_COMPLETE = "popup all collections";
    static constexpr double RADIO_X = 70;
    static constexpr double RADIO_Y = 150;
    static constexpr double ACHIEVEMENT_POP_UP_Y = 536;
    // The toast's art is 678 units wide and shown 390 wide.
    static constexpr double ACHIEVEMENT_ART_WIDTH = 678;
    static constexpr double ACHIEVEMENT_WIDTH = 390;
    static constexpr std::int32_t LOCATION_FOUND_BONUS = 200;
    static constexpr std::uint32_t PAUSE_BLOCKER_COLOUR = 0x000000;
    static constexpr double PAUSE_BLOCKER_ALPHA = 0.7;
    // Side of the dimming's tile, in screen pixels.
    static constexpr int PAUSE_BLOCKER_TILE = 64;
    // Frames before the next radio pop-up's looks start to be drawn, one a frame.
    static constexpr int PREPARE_DELAY_FRAMES = 30;
    // What the pop-up clips send.
    static inline const std::string MESSAGE_DONE = "message done";
    static inline const std::string FADE_TO_NEXT_DONE = "fade to next done";
    static inline const std::string ANIM_DONE = "Anim done";
    static inline const std::string POP_UP_ON_SOUND = "menu pop up on";
    static inline const std::string POP_UP_OFF_SOUND = "menu pop up off";
    static inline const std::string NEXT_SOUND = "menu forward";

    // Reward types the reward pop-up shows; "Triple" is a pack of three, "Max" a fill-up.
    static inline const std::string REWARD_SUPER_BOOST = "SuperBoost";
    static inline const std::string REWARD_SUPER_BOOST_TRIPLE = "SuperBoostTriple";
    static inline const std::string REWARD_SUPER_BOOST_MAX = "SuperBoostMax";
    static inline const std::string REWARD_TURBO_BOOST = "TurboBoost";
    static inline const std::string REWARD_TURBO_BOOST_TRIPLE = "TurboBoostTriple";
    static inline const std::string REWARD_TURBO_BOOST_MAX = "TurboBoostMax";
    static inline const std::string REWARD_ATTACK_BUFF = "AttackBuff";
    static inline const std::string REWARD_ATTACK_BUFF_TRIPLE = "AttackBuffTriple";
    static inline const std::string REWARD_ATTACK_BUFF_MAX = "AttackBuffMax";
    static inline const std::string REWARD_DEFENCE_BUFF = "DefenceBuff";
    static inline const std::string REWARD_DEFENCE_BUFF_TRIPLE = "DefenceBuffTriple";
    static inline const std::string REWARD_DEFENCE_BUFF_MAX = "DefenceBuffMax";
    static inline const std::string REWARD_AIR_BUFF = "AirBuff";
    static inline const std::string REWARD_AIR_BUFF_TRIPLE = "AirBuffTriple";
    static inline const std::string REWARD_AIR_BUFF_MAX = "AirBuffMax";
    static inline const std::string REWARD_KEY = "Key";
    static inline const std::string REWARD_KEY_TRIPLE = "KeyTriple";
    static inline const std::string REWARD_KEY_MAX = "KeyMax";
    static inline const std::string REWARD_COIN = "Coins";
    static inline const std::string REWARD_CONTENT_UNLOCK = "ContentUnlock";

    // Each shows its pop-up, or queues it behind the one on show. The caller has paused the
    // dive; the done event of the last pop-up to close tells it to resume. `locationId` above 0
    // is reported as found once the queue has emptied, just before that done event.
    void showRadioMessage(const std::string& id, std::int32_t locationId = -1);
    void showHelpNote();
    // For "Coins" `contentType` holds the amount; for "ContentUnlock" it is "UnlockSuit" or
    // "UnlockShip" and `contentId` the suit's or ship's icon name.
    void showRewardPopUp(const std::string& rewardType, const std::string& contentType = {},
                         const std::string& contentId = {});
    void showCollectionPopUp(const std::string& name);
    void showAllCollectionsCompletePopUp();
    void showMessageBottlePopUp(const std::string& id);
    void showVinylPopUp(const std::string& id);
    // The dimming layer, counted: the dive shows it on each pause and hides it on each resume.
    void showPauseBlocker();
    void hidePauseBlocker();
    // A toast in its own queue; it never waits for a pop-up and never pauses the dive.
    void showAchievementPopUp(std::int32_t id);

    // The type without its "Triple" or "Max", and what the reward pop-up reads for a type.
    static std::string baseRewardType(const std::string& rewardType);
    static std::string rewardText(const std::string& rewardType, const std::string& contentType,
                                  const std::string& contentId);

    bool isPopUpShowing() const { return isPopUpShowing_; }
    const std::deque<HUDPopUpRecord>& popUpQueue() const { return popUpQueue_; }
    std::int32_t popOffsetY() const { return popOffsetY_; }
    std::int32_t pendingLocationId() const { return currRadioLocationId; }
    std::int32_t pauseBlockerCount() const { return pauseBlockerRefCount; }
    bool isPauseBlockerShown() const;
    const std::shared_ptr<platform::Sprite>& pauseBlockerLayer() const { return pauseBlocker; }
    const std::shared_ptr<platform::DisplayObjectContainer>& layer() const { return layerRef; }
    // The pop-up on show (its outer clip), its OK and Next buttons, and the clip that plays
    // its "out" (the radio message's `AnimHolder`, else the pop-up itself).
    const std::shared_ptr<platform::MovieClip>& popUpClip() const { return openClip; }
    const std::shared_ptr<platform::DisplayObject>& popUpOkButton() const { return okButton; }
    const std::shared_ptr<platform::DisplayObject>& popUpNextButton() const { return nextButton; }
    const std::shared_ptr<platform::MovieClip>& popUpAnimClip() const { return animClip; }
    const std::string& radioMessageName() const { return currRadioMessage; }
    std::int32_t radioLine() const { return currRadioLine; }
    std::int32_t radioLineCount() const { return currRadioMessageLength; }
    // The speech as shown, line breaks included.
    std::string radioText() const;
    const std::shared_ptr<platform::MovieClip>& toastClip() const { return achievementPopUp; }
    std::size_t toastsWaiting() const { return achievementQueue.size(); }
    // What the clicks on the open pop-up's buttons do (tests and scripted input call them too).
    void clickPopUpOk();
    void clickPopUpNext();
    void clickHelpNoteFlip();

private:
    void onAnimOutDone();
    void onPauseClick();
    // The steps of the build, in their order.
    void makeHudClip();
    void showAir();
    void showDepth();
    void showCoins();
    void putHudOnLayer();
    void makeTray();
    void armTray();
    void armPauseButton();
    void takePathLayer(std::shared_ptr<platform::DisplayObjectContainer> pathLayer);
    void makeTapRipple();
    void makeTips();
    std::shared_ptr<platform::MovieClip> makeTip(const std::string& name) const;
    // A snapshot of the HUD's text on the HUD clip, where the text would show; null without the
    // text.
    std::shared_ptr<utils::FilterDisplayObject>
    addSnapshot(const std::shared_ptr<platform::DisplayObject>& text);
    // Draws the snapshot again from its text.
    static void refreshSnapshot(const std::shared_ptr<utils::FilterDisplayObject>& snapshot,
                                const std::shared_ptr<platform::DisplayObject>& text);
    // The pause button and the tray stop answering taps, or answer again.
    void setFrozen(bool frozen);

    std::shared_ptr<platform::DisplayObjectContainer> layerRef;
    std::shared_ptr<platform::MovieClip> hud;
    std::shared_ptr<HUDTools> hudTools;
    std::shared_ptr<utils::FilterDisplayObject> filterDepth;
    std::shared_ptr<utils::FilterDisplayObject> filterCoins;
    std::int32_t currAir_ = 1;
    std::int32_t maxAir_ = 1;
    bool isFrozen_ = false;
    bool isVisible = true;
    std::string depthText_ = "0M";
    std::string coinText_;
    std::shared_ptr<platform::DisplayObject> bar;
    std::shared_ptr<platform::DisplayObject> shadow;
    std::shared_ptr<platform::DisplayObject> lowAir;
    std::shared_ptr<platform::DisplayObject> depthValue;
    std::shared_ptr<platform::DisplayObject> coinValue;
    std::shared_ptr<platform::DisplayObject> pauseButton;

    std::shared_ptr<platform::DisplayObjectContainer> playerPathLayer;
    std::vector<std::unique_ptr<HUDPathSegment>> pathNodes;
    std::shared_ptr<platform::MovieClip> tapIcon_;
    double tapWorldX = 0;
    double tapWorldY = 0;
    bool isShowIcon = false;
    bool isSnapping = false;
    // The centre of the last tile of the latest path drawn; kept as a point, as the tile itself
    // may leave the grid while the ripple still glides to it.
    bool hasTapNode = false;
    double tapNodeX = 0;
    double tapNodeY = 0;
    bool isPathFading_ = false;
    double pathFadeProgress_ = 1;
    std::shared_ptr<platform::MovieClip> toolTipAttack;
    std::shared_ptr<platform::MovieClip> toolTipAttackBlocked;
    std::shared_ptr<platform::MovieClip> toolTipOpen;
    std::shared_ptr<platform::MovieClip> toolTipBash;
    std::shared_ptr<platform::MovieClip> toolTipUseKey;
    std::shared_ptr<platform::MovieClip> currToolTip;
    platform::ListenerScope scope;

    // Pop-ups and toasts.
    void buildPopUpLayers();
    // Puts the dimming on the screen's device pixels, one picture pixel to one screen pixel.
    void placePauseBlocker();
    // Makes the next radio pop-up and starts drawing its looks, a few each frame.
    void prepareRadioPopUp();
    // The radio pop-up made ahead, or a new one; its looks come with it.
    std::shared_ptr<platform::MovieClip> takeRadioPopUp();
    // The HUD layer's matrix on screen, and a pop-up's at (x, y) on it.
    platform::Matrix popUpPlace(double x, double y) const;
    void disposePopUps();
    std::shared_ptr<platform::MovieClip> makePopUp(const std::string& className);
    void openPopUp(const std::shared_ptr<platform::MovieClip>& clip,
                   const std::shared_ptr<platform::MovieClip>& outClip, const std::string& done,
                   double x, double y);
    void onPopUpOut();
    void pumpQueue(const std::string& done);
    void showRecord(const HUDPopUpRecord& record);
    void queue(HUDPopUpRecord record);
    // The pop-up's clip when it opens now, after the `note` line; null when it waits behind the
    // one on show (queued as `record`) or its art is missing (passed over).
    std::shared_ptr<platform::MovieClip> popUpOrQueue(HUDPopUpRecord record,
                                                      const std::string& className,
                                                      const std::string& done,
                                                      const std::string& note = {});
    // A pop-up that cannot show: the queue goes on, or its last done event goes out.
    void passOver(const std::string& done);
    // A snapshot of `text` in `into`, freed with the pop-up.
    void keepSnapshot(platform::DisplayObjectContainer& into,
                      const std::shared_ptr<platform::DisplayObject>& text);
    // The title and the text holder of the pop-up's message, each shown through a snapshot.
    void keepTextSnapshots(const std::shared_ptr<platform::MovieClip>& clip,
                           const std::shared_ptr<platform::DisplayObject>& title,
                           const std::shared_ptr<platform::DisplayObject>& holder);
    // The icon holder takes no taps; its marker on `frame`.
    std::shared_ptr<platform::MovieClip>
    iconMarker(const std::shared_ptr<platform::MovieClip>& clip, const std::string& frame);
    // A large picture of the library in slices, in `into` (when there is one), freed with the
    // pop-up.
    void addSlices(platform::DisplayObjectContainer* into, const std::string& picture);
    void onFadeToNextDone();
    void showRadioButtons();
    void keepRadioButtons();
    void setAnswering(bool on);
    void placeToast();
    void onToastDone();
    void onTrayAnimStart();
    void onTrayAnimEnd();

    std::int32_t popOffsetY_ = 0;
    bool isPopUpShowing_ = false;
    std::deque<HUDPopUpRecord> popUpQueue_;
    std::int32_t currRadioLine = 0;
    std::string currRadioMessage;
    std::int32_t currRadioLocationId = -1;
    std::int32_t currRadioMessageLength = 0;
    std::shared_ptr<platform::MovieClip> radioMessageClip;
    std::shared_ptr<platform::MovieClip> helpNotePopUp;
    std::deque<std::int32_t> achievementQueue;
    bool isShowingAchievement = false;
    std::shared_ptr<platform::MovieClip> achievementPopUp;
    std::shared_ptr<platform::Sprite> pauseBlocker;
    // The dimming's colour, a small picture laid over the screen tile by tile.
    std::shared_ptr<platform::BitmapData> pauseBlockerTile;
    std::int32_t pauseBlockerRefCount = 0;
    std::shared_ptr<platform::MovieClip> collectionPopUp;
    std::shared_ptr<platform::MovieClip> rewardPopUp;
    std::shared_ptr<platform::MovieClip> messageBottlePopUp;
    std::shared_ptr<platform::MovieClip> vinylPopUp;
    std::shared_ptr<platform::MovieClip> allCollectionPopUp;
    // The pop-up on show, whichever it is.
    std::shared_ptr<platform::MovieClip> openClip;
    std::shared_ptr<platform::MovieClip> animClip;
    std::shared_ptr<platform::DisplayObject> okButton;
    std::shared_ptr<platform::DisplayObject> nextButton;
    std::shared_ptr<platform::DisplayObject> speechLabel;
    std::shared_ptr<platform::MovieClip> helpNote;
    std::string openDoneEvent;
    bool isAnswering = false;
    // Pictures, slicers and snapshots of the pop-up on show, freed when it closes.
    std::vector<std::shared_ptr<platform::DisplayObject>> popUpParts;
    // An unknown radio message met while the queue is being pumped leaves the pumping to it.
    bool isPumping = false;
    platform::ListenerScope popUpScope;
    platform::ListenerScope toastScope;
    platform::ListenerScope traySlideScope;
    // The radio pop-up made ahead for the next message, its looks drawn a few a frame while the
    // dive runs, and the looks of the pop-up on show.
    std::shared_ptr<platform::MovieClip> readyRadio;
    std::shared_ptr<PopUpLooks> readyRadioLooks;
    std::shared_ptr<PopUpLooks> openLooks;
    platform::ListenerScope prepareScope;

    // Coin labels, the collectable banner, pop-offs.
    void setUpCoinLabels();
    void showCollectName(const std::string& name);
    void onCollectNameDone();
    // A pop-off's or float-off's start: at the layer's scale over the world point, under
    // everything else on the layer.
    void launch(const std::shared_ptr<platform::DisplayObject>& obj, double x, double y);
    void updatePopOffs();
    void updateFloatOffs();
    void updateCoinLabels();
    platform::Point screenPointOf(double worldX, double worldY) const;
    std::int32_t popMaxY = 0;
    std::shared_ptr<platform::MovieClip> coinTemplate;
    std::shared_ptr<platform::DisplayObject> coinTemplateLabel;
    std::shared_ptr<utils::FilterDisplayObject> coinTemplateFilter;
    std::vector<std::unique_ptr<HUDCoinAnimEntry>> coinList;
    platform::Point coinCollectPos;
    bool isCollectNameAnim = false;
    std::deque<std::string> collectNameList;
    std::shared_ptr<platform::MovieClip> banner;
    std::shared_ptr<platform::DisplayObject> bannerName;
    std::shared_ptr<platform::DisplayObject> bannerLabel;
    std::shared_ptr<utils::FilterDisplayObject> filterCollectionName;
    std::int32_t displayCoinValue_ = 0;
    std::vector<std::unique_ptr<PopOffEntry>> popOffList;
    std::vector<std::unique_ptr<PopOffEntry>> floatOffList;

    // The white-out and the supply delivery.
    void buildWhiteOut();
    void startSupplyDelivery(const std::string& type);
    void updateWhiteOut();
    void updateSupplyDelivery();
    void removeSupplyPicture();
    std::shared_ptr<platform::Sprite> whiteOut;
    std::int32_t whiteOutPhase = 0;
    std::shared_ptr<platform::Bitmap> emergencySupplyBitmap;
    std::int32_t supplyFadePhase = 0;
    double supplyFadeProgress = 0;
    std::string supplyTypeDelivered;
    // Deliveries asked for while one plays, oldest first.
    std::deque<std::string> supplyQueue;
};

} // namespace game
