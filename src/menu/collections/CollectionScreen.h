// The collection screen: one sideways row of crates, one per collection, that glides to put the
// nearest crate in the middle, a speech bubble with that collection's details beside the
// collector, item taps, the sell button and the celebration of a sale.
#pragma once

#include "menu/MenuScreen.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
// Forward declarations are enough here because the header holds these types through shared_ptr or
// names them in references, so code that includes the screen does not pull in the display headers.
class Bitmap;
class DisplayObject;
class DisplayObjectContainer;
class MovieClip;
class TextField;
} // namespace platform

namespace game {
class BuyersData;
class CollectionRecord;
} // namespace game

namespace vorn::ui {
class InertialScroller;
class ScrollBar;
} // namespace vorn::ui

namespace utils {
class FilterDisplayObject;
}

namespace menu {

// Both effects are held below by unique_ptr, which accepts an incomplete type as a member but
// needs the full type wherever an element is destroyed.
class MenuConfettiEffect;
class MenuStarEffect;

class CollectionScreen : public MenuScreen {
public:
    // These names are inline statics, so each has one definition shared by the whole program
    // although it is written in a header.
    static inline const std::string DESIGN = "CollectionScreen_design";
    static inline const std::string SCREEN_NAME = "Collection screen";
    static inline const std::string COLLECTION_SCREEN_BACK = "Collection screen back";
    static inline const std::string SHOW_BOTTLE_MESSAGE = "Show bottle message";
    static inline const std::string SHOW_VINYL = "Show vinyl";
    static inline const std::string COLLECTION_SELL = "Collection sell";
    static inline const std::string DETAILS_OUT_DONE = "Details out done";
    static inline const std::string EXPERT_LOOP_DONE = "Expert loop done";
    static inline const std::string TAP_LABEL = "Label";
    static inline const std::string TAP_STORY = "Story";
    static inline const std::string TAP_VINYL = "Vinyl";
    static inline const std::string NEW_ITEM = "NewItem";
    static inline const std::string NEW_ITEM_ART = "Collection_New";
    static inline const std::string ITEM_LABEL_ART = "Collection_LabelClip";
    static inline const std::string COIN_LABEL_ART = "HUD_CoinTemplate";
    static inline const std::string BUYERS_FILE = "buyers.fi";
    static inline const std::string SALE_SOUND = "item purchase";
    static inline const std::string SCROLL_BAR_ART = "CollectionScrollBar";
    static inline const std::string SCROLL_THUMB_ART = "CollectionScrollThumb";

    static constexpr double LIST_PANEL_WIDTH = 920;
    // Equals half of LIST_PANEL_WIDTH (920 / 2 = 460). A margin of that size leaves the first and
    // the last crate room to reach the middle of the panel, so the two values belong together.
    static constexpr double CRATE_MARGIN = 460;
    static constexpr double CRATE_Y = 300;
    static constexpr double CRATE_GAP = 100;
    static constexpr double CRATE_SCALE = 0.75;
    static constexpr double FOCUS_THRESHOLD_SPEED = 0.05;
    static constexpr double FOCUS_SPEED_FACTOR = 0.3;
    static constexpr double FOCUS_MAX_SPEED = 40;
    static constexpr double CRATE_MIN_SPEED = 0.5;
    static constexpr double CRATE_STOP_THRESHOLD = 1;
    static constexpr double COLLECTOR_OFFSET = 8;
    static constexpr int DETAILS_DELAY = 10;
    static constexpr double MENU_HEADER_HEIGHT = 107;
    static constexpr int TIMER_MAX = 180;
    static constexpr int FADE_TIME = 30;
    static constexpr int MIN_CONFETTI_INTERVAL = 10;
    static constexpr int MAX_CONFETTI_INTERVAL = 50;
    static constexpr int COMPLETE_RATING = 3;

    explicit CollectionScreen(bool isNesting = true);
    // Must be defined where InertialScroller, BuyersData, MenuStarEffect and MenuConfettiEffect
    // are complete types. A defaulted body in this header would make the unique_ptr members delete
    // forward-declared classes, which does not compile.
    ~CollectionScreen() override;

    // The focused collection's id: its crate's place in the row, from 1.
    int collectionId() const { return focusCrateId; }
    // Sells the focused collection at its standing bid; nothing when it is not complete.
    void sellCollection();
    void dispose() override;

    // What the tests and the benchmark look at.
    struct Crate {
        // Shared ownership: the clip stays alive as long as this entry does, even if it is taken
        // off its parent.
        std::shared_ptr<platform::DisplayObjectContainer> clip;
        // The width right after scaling, before a new mark was added: all centring uses it.
        double originalWidth = 0;
        bool isOpen = false;
    };
    // Hands out the list itself, not a copy. The reference is good while the screen lives, and
    // references to single crates end when the vector reallocates.
    const std::vector<Crate>& crates() const { return crateList; }
    // A borrowed pointer: the screen keeps ownership, so callers must not delete it or hold it
    // beyond the screen, and must expect null while no scroller exists.
    vorn::ui::InertialScroller* scroller() const { return scrollController.get(); }
    const std::shared_ptr<platform::DisplayObjectContainer>& listArea() const { return area; }
    const std::shared_ptr<platform::MovieClip>& details() const { return bubble; }
    const std::shared_ptr<platform::MovieClip>& detailsHolder() const { return holderClip; }
    const std::shared_ptr<platform::MovieClip>& expert() const { return expertClip; }
    const std::shared_ptr<platform::MovieClip>& itemLabel() const { return label; }
    double panelContentWidth() const { return contentWidth; }
    bool isTransitionIn() const { return transitionIn; }
    bool isTransitionOut() const { return transitionOut_; }
    bool isFocussing() const { return focussing; }
    bool isDetailsShowing() const { return detailsShowing; }
    bool isCurrCollectionComplete() const { return currCollectionComplete; }
    // A countdown, not a point in time: it returns confettiCountdown, which starts at 0.
    int nextConfettiBurst() const { return confettiCountdown; }
    int itemLabelTimer() const { return timer; }
    std::size_t confettiEffects() const { return confettiEffectList.size(); }
    std::size_t floatingItems() const { return floatOffList.size(); }
    std::size_t starBursts() const { return starBurstList.size(); }
    std::size_t coinLabels() const { return coinAmountList.size(); }
    // Borrowed like the scroller, and null as long as buyersData is empty.
    const game::BuyersData* buyers() const { return buyersData.get(); }
    // The sell button's tap: an offer when one is needed, then the sell card through the hub.
    void onSellTapped();

protected:
    void playOut(bool isNesting) override;

private:
    // An item drifting off with its own spin and speed. The shared pointer keeps it alive for as
    // long as the entry stays in floatOffList.
    struct FloatOff {
        std::shared_ptr<platform::DisplayObject> lootItem;
        double rotSpeed = 0;
        double floatSpeed = 0;
    };
    // A coin amount on show: origX holds a horizontal reference place beside the bitmap, and life
    // is a counter that starts at 0.
    struct CoinLabel {
        std::shared_ptr<platform::Bitmap> bitmap;
        double origX = 0;
        int life = 0;
    };

    // The construction's steps, in the order they run.
    void readBuyers();
    void findDetails(platform::DisplayObjectContainer& holder);
    void findListPanel(platform::DisplayObjectContainer& holder);
    void listenToFrames();
    void placeCollector(platform::DisplayObjectContainer& holder);
    void armDetails();
    void buildRow();
    void centreRow();
    void makeScroller();
    void wireInput();
    void showLabels(platform::DisplayObjectContainer& holder);
    void listenForScreenIn();
    void onFrame();
    // Steps 4 and 5 of the frame while sliding: they read where the clips stand, so they wait
    // until the frame's timelines have moved them.
    void followSlide();
    void advanceSaleEffects();
    void advanceConfetti();
    void onPress(double stageX, double stageY);
    void onMove(double stageX, double stageY);
    void onRelease(double stageX, double stageY);
    void onItemTapped(const std::shared_ptr<platform::DisplayObject>& item,
                      const std::shared_ptr<platform::DisplayObjectContainer>& crate);
    void onScreenIn();
    void changeBubble();
    // Takes an id, which counts from 1, while setFocus takes an index into crateList, which counts
    // from 0. The first crate is id 1 and index 0, and mixing the two is off by one.
    void showDetails(int id);
    void focusNearestMiddle();
    void focusNearest(double x);
    void setFocus(std::size_t index);
    void showTotal();
    void detachLabel();
    // Returns a pointer so that "no record" can be told apart from a record; callers have to check
    // for null and do not own the result.
    const game::CollectionRecord* focusRecord() const;
    // Static, so it can be called while the arguments of the base class constructor are being
    // worked out, before any member of this object exists.
    static std::string registerArt(const std::string& design);

    std::vector<Crate> crateList;
    double contentWidth = 0;
    std::unique_ptr<vorn::ui::InertialScroller> scrollController;
    std::shared_ptr<platform::DisplayObjectContainer> panel;
    std::shared_ptr<platform::DisplayObjectContainer> area;
    std::shared_ptr<platform::DisplayObject> hitZone;
    std::shared_ptr<platform::DisplayObject> areaMask;
    std::shared_ptr<vorn::ui::ScrollBar> itemScroller;
    std::shared_ptr<platform::MovieClip> bubble;
    std::shared_ptr<platform::MovieClip> holderClip;
    std::shared_ptr<platform::DisplayObject> sellButton;
    std::shared_ptr<platform::DisplayObject> totalLabel;
    std::shared_ptr<platform::MovieClip> expertClip;
    std::shared_ptr<platform::MovieClip> label;
    std::shared_ptr<utils::FilterDisplayObject> labelSnapshot;
    std::unique_ptr<game::BuyersData> buyersData;
    std::vector<FloatOff> floatOffList;
    std::vector<std::unique_ptr<MenuStarEffect>> starBurstList;
    std::vector<CoinLabel> coinAmountList;
    std::vector<std::unique_ptr<MenuConfettiEffect>> confettiEffectList;
    // The id and the index below describe one focus in two countings, and their starting values 1
    // and 0 both mean the first crate. Whatever changes one has to change the other.
    int focusCrateId = 1;
    std::size_t focusIndex = 0;
    // Starts at the full DETAILS_DELAY, 10, not at 0, so a fresh screen has the whole delay ahead
    // of it.
    int detailsTimer = DETAILS_DELAY;
    bool detailsShowing = false;
    bool focussing = false;
    // A new screen counts as being on its way in from the moment it is built, before any handler
    // has run.
    bool transitionIn = true;
    bool transitionOut_ = false;
    bool currCollectionComplete = false;
    int confettiCountdown = 0;
    int timer = 0;
    bool pressed = false;
    // The four scopes are declared last on purpose of order: members are destroyed in reverse, so
    // the scopes go before the clips and lists above them that handlers may use.
    platform::ListenerScope frameScope;
    platform::ListenerScope inputScope;
    platform::ListenerScope screenInScope;
    platform::ListenerScope clipScope;
};

} // namespace menu
