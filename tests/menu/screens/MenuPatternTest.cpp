// The common pattern of the menu screens and pop-ups on the real hub: placement at every screen
// shape, the spread rows, the slides in and out, the blocker, exit modes, label snapshots and
// data texts. Two small design clips stand in for a screen's and a pop-up's art.
#include "main/HubWorld.h"

#include "menu/MenuPopUp.h"
#include "menu/MenuScreen.h"
#include "menu/MenuText.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

namespace {

using hubtest::HubWorld;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using vorn::framework::ScreenEvent;

// The tests count on these frame numbers. The screen stops at 47 after rightIn (32) and, after
// leftIn (64 to 79), runs over the end to frame 1; the out-slides from 2 and 48 end on 31 and 63,
// whose scripts send Screen out. The pop-up jumps from frame 1 to its in-animation, rests on 42,
// and its out-animation runs from 43 to 52, where it sends "Pop out done".
const char* const DESIGNS = R"({"symbols": {
  "PatternTest_design": {"kind": "clip", "frames": 79,
    "labels": {"leftOut": 2, "rightIn": 32, "rightOut": 48, "leftIn": 64},
    "scripts": {"1": ["stop"], "31": ["stop", "^screenEvent:Screen out:Pattern screen"],
                "47": ["stop"], "63": ["stop", "^screenEvent:Screen out:Pattern screen"]},
    "children": [{"name": "ButtonHolder", "symbol": {"kind": "clip", "children": [
      {"name": "Row", "y": 320, "symbol": {"kind": "shape", "draw": [["fill", "@sea"], ["rect", 0, 0, 100, 40]]}},
      {"name": "Fixed", "y": 100, "symbol": {"kind": "shape", "draw": [["fill", "@sea"], ["rect", 0, 0, 100, 40]]}},
      {"name": "Title", "x": 300, "y": 20, "symbol": {"kind": "text", "text": "Short", "size": 30,
        "width": 400, "height": 40, "autoSize": "left", "color": "@foam",
        "filters": [{"type": "glow", "color": "@ink", "blur": 4, "strength": 4}]}},
      {"name": "Go", "x": 400, "y": 500, "symbol": {"kind": "button",
        "up": {"kind": "shape", "draw": [["fill", "@sun"], ["rect", 0, 0, 120, 60]]}}}]}}]},
  "PatternPopUpTest_design": {"kind": "clip", "frames": 52, "labels": {"in": 2, "out": 43},
    "scripts": {"1": ["gotoAndPlay:in"], "42": ["stop"], "52": ["stop", "event:Pop out done"]},
    "children": [{"name": "Holder", "x": 280, "y": 200, "symbol": {"kind": "clip", "children": [
      {"symbol": {"kind": "shape", "draw": [["fill", "@pearl"], ["rect", 0, 0, 400, 240]]}},
      {"name": "OkButton", "x": 20, "y": 160, "symbol": {"kind": "button",
        "up": {"kind": "shape", "draw": [["fill", "@sun"], ["rect", 0, 0, 150, 60]]}}},
      {"name": "CancelButton", "x": 230, "y": 160, "symbol": {"kind": "button",
        "up": {"kind": "shape", "draw": [["fill", "@coral"], ["rect", 0, 0, 150, 60]]}}}]}}]}
}})";

// Runs the common steps of a screen in its constructor, so it is laid out, sliding and armed as
// soon as it is made. isNesting goes to the base and decides the side playIn() slides in from:
// true starts rightIn, false leftIn.
class PatternScreen : public menu::MenuScreen {
public:
    explicit PatternScreen(bool isNesting) : MenuScreen("PatternTest_design", isNesting) {
        // A name given twice must be spread once and an unknown name passed over. With a scaler of
        // 1.125, Row goes from 320 to 360; spreading it twice would give 405.
        spreadRows({"Row", "Row", "Missing"});
        playIn();
        trackBackdrop(buttonHolder());
        labels().show(buttonHolder()->getChildByName("Title"));
        armButton(buttonHolder()->getChildByName("Go"), "Pattern go");
    }
    // A second spread must not move the rows again.
    void spreadAgain() { spreadRows({"Row"}); }
};

// Each button closes the pop-up with its own exit mode, which the Screen out event later carries
// as its parameter.
class PatternPopUp : public menu::MenuPopUp {
public:
    PatternPopUp() : MenuPopUp("PatternPopUpTest_design", "Pattern popup") {
        armCloseButton(holder()->getChildByName("OkButton"), "Ok");
        armCloseButton(holder()->getChildByName("CancelButton"), "Cancel");
    }
};

// The same art with another blocker alpha and neither button armed here, so the tests use it only
// for what it covers.
class DarkPopUp : public menu::MenuPopUp {
public:
    DarkPopUp() : MenuPopUp("PatternPopUpTest_design", "Dark popup", DARK_BLOCKER_ALPHA) {}
};

struct MenuPatternTest : HubWorld {
    std::vector<std::string> outs; // "name|param" of every "Screen out" the hub hears

    // A static method hides the one of the base, so the base's setup is called by hand. The check
    // keeps a repeated run of the suite from loading designs that are already there.
    static void SetUpTestSuite() {
        HubWorld::SetUpTestSuite();
        if (!platform::assets().has("PatternTest_design")) {
            ASSERT_TRUE(platform::assets().loadText(DESIGNS, "pattern-test.json"));
        }
    }

    // One class under two names lets a test go from one screen to the other and back. The listener
    // is added before the first pattern screen is shown, so outs covers its whole life.
    void open(int w, int h) {
        start(w, h);
        auto& registry = hub->screenRegistry();
        registry.addScreen<PatternScreen>("menu.PatternScreen");
        registry.addScreen<PatternScreen>("menu.PatternScreen2");
        registry.addPopUp<PatternPopUp>("menu.PatternPopUp");
        registry.addPopUp<DarkPopUp>("menu.DarkPopUp");
        hub->addEventListener(
            ScreenEvent::SCREEN_OUT,
            [this](platform::Event& e) {
                auto& s = dynamic_cast<ScreenEvent&>(e);
                outs.push_back(s.name + "|" + s.param);
            },
            platform::ListenerOwner::strong());
        hub->gotoScreen("menu.PatternScreen", true);
        ticks(1);
    }
    // Both lookups are for the pattern classes alone: a cast to a reference throws std::bad_cast
    // on another type, such as popUp() with DarkPopUp showing.
    PatternScreen& screen() const { return dynamic_cast<PatternScreen&>(*hub->screen()); }
    PatternPopUp& popUp() const { return dynamic_cast<PatternPopUp&>(*hub->popUp()); }
    std::shared_ptr<DisplayObject> row(const std::string& name) const {
        return screen().buttonHolder()->getChildByName(name);
    }
    void tapOn(const DisplayObject& object) {
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
};

TEST_F(MenuPatternTest, ScreensAndPopUpsFitEveryScreenShape) {
    struct Case {
        int w, h;
        double scaler, vPos;
        int offsetX, offsetY;
        double rowY;
    };
    // A tall screen spreads the rows and lowers the pop-ups; a wide one only shifts sideways.
    for (const Case& c :
         {Case{960, 720, 1.0, 1.125, 0, 40, 360.0}, Case{2560, 1440, 2.25, 1.0, 200, 0, 320.0},
          Case{960, 640, 1.0, 1.0, 0, 0, 320.0}}) {
        // The numbers follow from a 960 by 640 design. At 2560x1440 the scaler is 1440 / 640 =
        // 2.25 and half the spare width, (2560 - 2160) / 2, gives 200. At 960x720 the scaler stays
        // 1, vPos is 720 / 640 = 1.125, Row moves to 320 * 1.125 = 360 and a pop-up goes down by
        // (720 - 640) / 2 = 40.
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        open(c.w, c.h);
        EXPECT_DOUBLE_EQ(Main::menuScaler, c.scaler);
        EXPECT_DOUBLE_EQ(Main::vPosScaler, c.vPos);
        EXPECT_EQ(Main::menuOffsetX, c.offsetX);
        EXPECT_EQ(Main::menuOffsetY, c.offsetY);

        EXPECT_DOUBLE_EQ(screen().x(), c.offsetX);
        EXPECT_DOUBLE_EQ(screen().y(), 0);
        EXPECT_DOUBLE_EQ(screen().scaleX(), c.scaler);
        EXPECT_DOUBLE_EQ(row("Row")->y(), c.rowY);
        EXPECT_DOUBLE_EQ(row("Fixed")->y(), 100) << "a row the screen does not name keeps its y";
        screen().spreadAgain();
        EXPECT_DOUBLE_EQ(row("Row")->y(), c.rowY) << "rows spread once";

        hub->showPopUp("menu.PatternPopUp");
        EXPECT_DOUBLE_EQ(popUp().y(), c.offsetY);
        EXPECT_DOUBLE_EQ(popUp().x(), c.offsetX);
        ASSERT_EQ(popUp().getChildIndex(popUp().blocker()), 0);
        const auto cover = popUp().blocker()->getBounds(stage.get());
        EXPECT_NEAR(cover.left(), 0, 1e-6);
        EXPECT_NEAR(cover.top(), 0, 1e-6);
        EXPECT_NEAR(cover.width, c.w, 1e-6);
        EXPECT_NEAR(cover.height, c.h, 1e-6);
        stop();
        outs.clear();
    }
}

TEST_F(MenuPatternTest, TheSlideInFollowsTheNestingFlagAndTheBackdropFollowsTheGroup) {
    open(960, 640);
    EXPECT_EQ(screen().screenAsset->currentLabel(), "rightIn");
    ASSERT_TRUE(Main::menuBackground);
    EXPECT_EQ(Main::menuBackground->trackAsset(), screen().buttonHolder());
    // From 32 to 47 is 15 frames, so 20 ticks also show that it stays there.
    ticks(20);
    EXPECT_EQ(screen().screenAsset->currentFrame(), 47) << "the in-animation ends on its stop";
    EXPECT_TRUE(outs.empty());

    hub->gotoScreen("menu.PatternScreen2", false);
    ticks(1);
    EXPECT_EQ(screen().screenAsset->currentLabel(), "leftIn");
    ticks(20);
    EXPECT_EQ(screen().screenAsset->currentFrame(), 1)
        << "the back slide runs to the end of the timeline and stops on frame 1";
    EXPECT_TRUE(outs.empty()) << "an in-animation sends no Screen out";
}

TEST_F(MenuPatternTest, LeavingSlidesOutSendsScreenOutAndSilencesTheButtons) {
    open(960, 640);
    ticks(20);
    const auto go = row("Go");
    tapOn(*go);
    EXPECT_EQ(heardCount("Button clicked Pattern go"), 1u);

    // Held here so that the screen can still be asked about its disposal after the hub lets it go.
    auto leaving = hub->screen();
    hub->transitionToScreen("menu.PatternScreen2", true, 8);
    EXPECT_EQ(leaving->screenAsset->currentLabel(), "leftOut");
    tapOn(*go);
    EXPECT_EQ(heardCount("Button clicked Pattern go"), 1u)
        << "taps during the slide out reach nobody";
    // leftOut runs from 2 to 31, so 40 ticks cover the slide, its Screen out and the change to the
    // new screen.
    ticks(40);
    EXPECT_EQ(outs, std::vector<std::string>{"Pattern screen|"});
    EXPECT_TRUE(leaving->isDisposed());
    EXPECT_EQ(hub->currScreenName(), "menu.PatternScreen2");

    // Going back slides the other way.
    auto second = hub->screen();
    ticks(20);
    hub->transitionToScreen("menu.PatternScreen", false);
    EXPECT_EQ(second->screenAsset->currentLabel(), "rightOut");
}

TEST_F(MenuPatternTest, APopUpReportsTheExitModeOfTheLastTapWhenItHasPlayedOut) {
    open(960, 720);
    hub->showPopUp("menu.PatternPopUp");
    EXPECT_EQ(popUp().exitMode(), "");
    ticks(3);
    auto ok = popUp().holder()->getChildByName("OkButton");
    auto cancel = popUp().holder()->getChildByName("CancelButton");
    tapOn(*ok); // buttons act while the pop-up is still coming in
    EXPECT_EQ(popUp().exitMode(), "Ok");
    EXPECT_EQ(popUp().screenAsset->currentLabel(), "out");
    // Read rather than assumed to be 43, since the tap itself may take frames; the second tap
    // takes as many, so equal numbers mean a restart.
    const int firstOutFrame = popUp().screenAsset->currentFrame();
    ticks(4);
    tapOn(*cancel);
    EXPECT_EQ(popUp().screenAsset->currentFrame(), firstOutFrame)
        << "a second tap starts the out-animation again";
    // Stops on frame 51, one short of the script that ends the out-animation: from 43 that is 8
    // ticks. The next tick reaches 52, and the mode sent is that of the last tap.
    ticks(52 - firstOutFrame - 1);
    EXPECT_TRUE(outs.empty());
    ticks(1);
    EXPECT_EQ(outs, std::vector<std::string>{"Pattern popup|Cancel"});
}

TEST_F(MenuPatternTest, NothingBeneathAPopUpTakesATouch) {
    open(960, 720);
    ticks(20);
    // At 960x720 the centre of Go is (460, 530), below the pop-up's panel, which ends at 200 + 240
    // + 40 = 480. So it is the blocker, not the panel, that has to take these taps.
    const auto go = row("Go");
    for (const char* name : {"menu.PatternPopUp", "menu.DarkPopUp"}) {
        hub->showPopUp(name);
        tapOn(*go);
        ticks(60);
        tapOn(*go); // and once it stands still
        EXPECT_EQ(heardCount("Button clicked Pattern go"), 0u) << name;
    }
    hub->clearPopUps();
    tapOn(*go);
    // Shows that the spot does hit the button, so the zero counts above come from the pop-ups.
    EXPECT_EQ(heardCount("Button clicked Pattern go"), 1u);
}

TEST_F(MenuPatternTest, ALabelSnapshotIsDrawnAgainWhenItsTextChanges) {
    open(960, 640);
    auto title = std::dynamic_pointer_cast<platform::TextField>(row("Title"));
    ASSERT_TRUE(title);
    auto snapshot = screen().labels().snapshotOf(title.get());
    ASSERT_TRUE(snapshot);
    EXPECT_FALSE(title->visible()) << "the filtered label is shown by its snapshot";
    EXPECT_EQ(snapshot->parent(), title->parent());
    const double shortWidth = snapshot->width();

    // Changing the text through the labels redraws the picture as well; the field itself stays
    // hidden, so its new text alone would not show.
    screen().labels().setText(title, menu::MenuText::fromData("A much longer title"));
    EXPECT_EQ(title->text(), "A much longer title");
    EXPECT_GT(snapshot->width(), shortWidth + 50) << "the picture takes the new text's size";
    EXPECT_EQ(screen().labels().show(title), snapshot) << "one snapshot a label";
}

// The installed samples of the standard clips, which every design is made from, keep the frames
// the pattern relies on.
class StandardScreen : public menu::MenuScreen {
public:
    explicit StandardScreen(bool isNesting) : MenuScreen("MenuScreen_standard", isNesting) {
        playIn();
    }
};

class StandardPopUp : public menu::MenuPopUp {
public:
    StandardPopUp() : MenuPopUp("MenuPopUp_standard", "Standard popup") {
        armCloseButton(holder()->getChildByName("OkButton"), "Ok");
    }
};

TEST_F(MenuPatternTest, TheStandardClipsStopAndReportWhereThePatternExpects) {
    open(960, 640);
    hub->screenRegistry().addScreen<StandardScreen>("menu.StandardScreen");
    hub->screenRegistry().addPopUp<StandardPopUp>("menu.StandardPopUp");
    // gotoScreen() swaps the screens without a slide out, so the pattern screen adds nothing to
    // outs.
    hub->gotoScreen("menu.StandardScreen", true);
    ticks(30);
    auto screen = hub->screen();
    EXPECT_EQ(screen->screenAsset->currentFrame(), 47);
    EXPECT_DOUBLE_EQ(screen->screenAsset->getChildByName("ButtonHolder")->x(), 0);
    // The same name again: a second screen of the class comes in from the other side once the
    // first has slid out and reported.
    hub->transitionToScreen("menu.StandardScreen", false, 8);
    ticks(40);
    EXPECT_EQ(outs, std::vector<std::string>{"Menu screen|"});
    EXPECT_EQ(hub->screen()->screenAsset->currentFrame(), 1) << "back in, stopped on frame 1";
    EXPECT_DOUBLE_EQ(hub->screen()->screenAsset->getChildByName("ButtonHolder")->x(), 0);

    outs.clear();
    hub->showPopUp("menu.StandardPopUp");
    ticks(50);
    auto pop = std::dynamic_pointer_cast<StandardPopUp>(hub->popUp());
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->screenAsset->currentFrame(), 42);
    tapOn(*pop->holder()->getChildByName("OkButton"));
    ticks(20);
    EXPECT_EQ(outs, std::vector<std::string>{"Standard popup|Ok"});
}

TEST(MenuTextTest, BackslashNBecomesALineBreak) {
    struct Case {
        const char* in;
        const char* out;
    };
    // In C++ source \\n is a backslash and an n, as the data holds them. A backslash does not
    // escape another: of two before an n, the first stays and the second makes the break. One at
    // the end of the text is kept, and so is one before a t.
    for (const Case& c : {Case{"two\\nwords", "two\nwords"}, Case{"a\\nb\\nc", "a\nb\nc"},
                          Case{"no break", "no break"}, Case{"ends with \\", "ends with \\"},
                          Case{"\\\\n", "\\\n"}, Case{"\\t stays", "\\t stays"}, Case{"", ""}}) {
        EXPECT_EQ(menu::MenuText::fromData(c.in), c.out) << c.in;
    }
}

} // namespace
