// The HUD's pop-ups over a real dive with the installed art and data: the queue and its one done
// event, radio lines, portraits, the pending location, missing art and unknown names, the
// dimming layer's count, toasts beside the tray, and the reward, collection, bottle and record
// pop-ups.
#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "game/data/AchievementsData.h"
#include "game/data/CollectionsData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/SuitsData.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HUDTools.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/trace/Trace.h"
#include "support/DiveHarness.h"
#include "utils/FilterDisplayObject.h"
#include "utils/PlayerStats.h"
#include "utils/PreferencesManager.h"
#include "vorn/utils/BitmapSlicer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using divetest::DiveHarness;
using game::HUDManager;

// Radio messages of the test's own: three lines with a break inside one, no expert portrait, a
// portrait the art lacks.
const char* RADIO_XML = R"(<?xml version="1.0" encoding="UTF-8"?>
<radiomessages>
  <message id="1">
    <name>three_lines</name>
    <reward>None</reward>
    <characterAssetNormal>Radio_Scientist</characterAssetNormal>
    <characterAssetExpert>Radio_Scientist_Expert</characterAssetExpert>
    <line id="1">First\nline</line>
    <line id="2">Second</line>
    <line id="3">Third</line>
  </message>
  <message id="2">
    <name>no_expert</name>
    <reward>None</reward>
    <characterAssetNormal>Radio_Captain</characterAssetNormal>
    <line id="1">Only the captain.</line>
  </message>
  <message id="3">
    <name>no_art</name>
    <reward>None</reward>
    <characterAssetNormal>Radio_Nobody</characterAssetNormal>
    <characterAssetExpert>Radio_Nobody_Expert</characterAssetExpert>
    <line id="1">Who is speaking?</line>
  </message>
</radiomessages>
)";

// Turns XML text into the binary form that RadioMessagesData is built from, by parsing to a node
// tree and then encoding that tree. Both steps use EXPECT, so a failure is recorded with the
// parser's or encoder's own message and the function still returns whatever bytes it has.
std::vector<std::uint8_t> encode(const std::string& xml) {
    fastinfoset::XmlTextReader reader;
    fastinfoset::XmlNode root;
    EXPECT_TRUE(reader.parse(xml, "radio.xml", root)) << reader.error();
    fastinfoset::FastInfosetEncoder encoder;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encoder.encode(root, "radio.xml", bytes)) << encoder.error();
    return bytes;
}

// The cast gives null both for a null object and for one that cannot hold children, so callers
// need only one check. The pointer is borrowed: it is good only while something else, such as the
// display tree, keeps the object alive.
platform::DisplayObjectContainer* container(const std::shared_ptr<platform::DisplayObject>& o) {
    return dynamic_cast<platform::DisplayObjectContainer*>(o.get());
}

// Walks down one named child per step. A missing name turns `at` into null, and container(null) is
// null too, so the remaining names are passed over and the result is null instead of a crash. An
// empty list of names gives back the root.
std::shared_ptr<platform::DisplayObject> find(const std::shared_ptr<platform::DisplayObject>& root,
                                              std::initializer_list<const char*> names) {
    auto at = root;
    for (const char* name : names) {
        at = container(at) != nullptr ? container(at)->getChildByName(name) : nullptr;
    }
    return at;
}

// A missing field or one of another type comes back as readable words, so a comparison fails with
// a clear message and not with a null access.
std::string text(const std::shared_ptr<platform::DisplayObject>& field) {
    auto* tf = dynamic_cast<platform::TextField*>(field.get());
    return tf != nullptr ? tf->text() : "(no text field)";
}

// Each test body starts with a dive already running and a listener on the done events, which land
// in `done` in the order they are sent. A test asks for pop-ups, plays them out one at a time with
// closeOne() and compares `done` with what it expects, so both an event sent too early and one
// sent twice show up.
struct HUDPopUpsTest : DiveHarness {
    platform::ListenerScope scope;
    // Done events, and for each whether location 7 had been reported by then.
    std::vector<std::string> done;
    // Filled in the same handler as `done`, so equal indexes belong together. Clearing `done`
    // leaves this list as it is, and the two line up only until the first clear.
    std::vector<bool> foundBefore;
    // Owns the test's messages while Main::radioMessages points at them. Being set also tells
    // TearDown that there is a pointer to put back.
    std::unique_ptr<game::RadioMessagesData> ownRadio;
    game::RadioMessagesData* realRadio = nullptr;

    void SetUp() override {
        DiveHarness::SetUp();
        startDive();
        ticks(2);
        for (const std::string& type : HUDManager::DIVE_EVENTS) {
            // DIVE_EVENTS holds other types as well. Only those with "done" in their name are
            // listened to, so a type added to the list later is followed without a change here as
            // long as its name has that word.
            if (type.find("done") == std::string::npos) {
                continue;
            }
            hud().addEventListener(
                type,
                [this, type](platform::Event&) {
                    // `type` is captured by value because the handler runs long after the loop
                    // variable is gone.
                    done.push_back(type);
                    // The location is looked up while the event is being sent, not after the
                    // test's steps. That is what lets a test prove the order: true means the
                    // location was reported before this event.
                    foundBefore.push_back(Main::playerStats->isFoundLocationBefore("7"));
                },
                scope);
        }
    }

    void TearDown() override {
        // The real messages go back before the harness takes the dive down and before the fixture
        // frees its own, so Main is not left pointing at freed data.
        if (ownRadio) {
            Main::radioMessages = realRadio;
        }
        DiveHarness::TearDown();
    }

    // Call it at most once in a test, and before the message is asked for. A second call would
    // free the first set and then save the pointer to it as the real one, which TearDown would
    // restore.
    void useOwnRadioMessages() {
        ownRadio = std::make_unique<game::RadioMessagesData>(encode(RADIO_XML));
        realRadio = Main::radioMessages;
        Main::radioMessages = ownRadio.get();
    }

    // Reads the pop-up on show to its end and lets it play out; true when it closed.
    bool closeOne() {
        // The clip's identity marks the pop-up being closed. When the next one in the queue opens,
        // popUpClip() changes and the loop stops, so one call closes one pop-up and leaves its
        // successor untouched.
        const auto clip = hud().popUpClip();
        if (!clip) {
            return false;
        }
        // The 300 frames are a ceiling: a pop-up that never closes makes the result false instead
        // of hanging the test.
        for (int frame = 0; frame < 300 && hud().popUpClip() == clip; ++frame) {
            // Both buttons are clicked on each frame because the helper does not know which one
            // the current line offers. This relies on a click on a button that is not ready having
            // no effect.
            hud().clickPopUpNext();
            hud().clickPopUpOk();
            ticks(1);
        }
        return hud().popUpClip() != clip;
    }

    // The one portrait in the holder; the picture that shows it, drawn ahead, has no name.
    std::shared_ptr<platform::DisplayObject> portrait() const {
        auto* holder =
            container(find(hud().popUpAnimClip(), {"CharacterHolder", "PortraitHolder"}));
        std::shared_ptr<platform::DisplayObject> found;
        for (int i = 0; holder != nullptr && i < holder->numChildren(); ++i) {
            if (!holder->getChildAt(i)->name().empty()) {
                if (found) {
                    // Two named children also give null, so a caller's null check catches a
                    // portrait left over from an earlier message as well as a missing one.
                    return nullptr;
                }
                found = holder->getChildAt(i);
            }
        }
        return found;
    }

    // A higher index is drawn later and so lies on top. An object that is not in the HUD layer
    // gives -1.
    int indexOf(const std::shared_ptr<platform::DisplayObject>& object) const {
        return hud().layer()->getChildIndex(object);
    }
};

TEST_F(HUDPopUpsTest, TwoRadioMessagesInOneFrameOpenInTurnAndSendOneDoneEvent) {
    hud().showRadioMessage("tutorial_start");
    hud().showRadioMessage("tutorial_chests");
    ASSERT_TRUE(hud().isPopUpShowing());
    EXPECT_EQ(hud().radioMessageName(), "tutorial_start");
    // The first message opens at once and never waits in the queue, so only the second is counted.
    ASSERT_EQ(hud().popUpQueue().size(), 1u);
    EXPECT_EQ(hud().popUpQueue().front().type, HUDManager::POPUPTYPE_RADIO);
    // The first line's backslash-"n" is a line break; two lines: Next, no OK.
    EXPECT_EQ(hud().radioText(),
              "Welcome aboard! Tap the water to swim.\nEvery turn costs one unit of air.");
    EXPECT_TRUE(hud().popUpNextButton()->visible());
    EXPECT_FALSE(hud().popUpOkButton()->visible());
    EXPECT_DOUBLE_EQ(hud().popUpClip()->x(), HUDManager::RADIO_X);
    EXPECT_DOUBLE_EQ(hud().popUpClip()->y(), HUDManager::RADIO_Y + hud().popOffsetY());

    ticks(14);
    hud().clickPopUpNext();
    hud().clickPopUpOk(); // not on show yet: nothing
    ticks(40);
    EXPECT_EQ(hud().radioLine(), 2);
    EXPECT_EQ(hud().radioText(), "Dive deep, grab the loot, and mind the creatures!");
    EXPECT_TRUE(hud().popUpOkButton()->visible());
    EXPECT_FALSE(hud().popUpNextButton()->visible());

    ASSERT_TRUE(closeOne());
    // The first message has closed, but another was waiting, so no event may have been sent yet.
    // The single event belongs to the moment the queue runs dry.
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(hud().radioMessageName(), "tutorial_chests");
    // One line: OK only.
    EXPECT_TRUE(hud().popUpOkButton()->visible());
    EXPECT_FALSE(hud().popUpNextButton()->visible());
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::RADIO_MESSAGE_DONE});
    EXPECT_FALSE(hud().isPopUpShowing());
    // Once the last pop-up has closed, nothing of it may stay in the layer, where it could still
    // be drawn or take taps.
    EXPECT_EQ(hud().layer()->getChildIndex(hud().popUpClip()), -1);
}

TEST_F(HUDPopUpsTest, AThreeLineMessageShowsNextTwiceThenOk) {
    useOwnRadioMessages();
    hud().showRadioMessage("three_lines");
    EXPECT_EQ(hud().radioText(), "First\nline");
    EXPECT_EQ(hud().radioLineCount(), 3);
    std::vector<bool> okShown;
    for (int frame = 0; frame < 300 && hud().isPopUpShowing(); ++frame) {
        if (hud().popUpNextButton()->visible() && hud().radioLine() == int(okShown.size()) + 1) {
            okShown.push_back(false);
            hud().clickPopUpNext();
        }
        // Never both: the fade keeps the button of the line it leaves.
        EXPECT_NE(hud().popUpOkButton()->visible(), hud().popUpNextButton()->visible());
        // OK counts only after two clicks on Next. If it came up sooner, okShown would never reach
        // its third entry and the comparison at the end would fail. The push also makes the size
        // 3, so OK is clicked once.
        if (hud().popUpOkButton()->visible() && okShown.size() == 2) {
            okShown.push_back(true);
            hud().clickPopUpOk();
        }
        ticks(1);
    }
    EXPECT_EQ(okShown, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::RADIO_MESSAGE_DONE});
}

TEST_F(HUDPopUpsTest, ThePortraitFollowsThePreferenceAndFallsBackToTheNormalOne) {
    useOwnRadioMessages();
    struct Case {
        bool expert;
        const char* message;
        const char* portrait;
    };
    // The third case asks for the expert portrait of a message that names none, which must give
    // the normal one. The second shows that the preference does take effect when an expert
    // portrait exists.
    for (const Case& c : {Case{false, "three_lines", "Radio_Scientist"},
                          Case{true, "three_lines", "Radio_Scientist_Expert"},
                          Case{true, "no_expert", "Radio_Captain"}}) {
        Main::preferences->setShowingLootExpert(c.expert);
        hud().showRadioMessage(c.message);
        ASSERT_NE(portrait(), nullptr) << c.message;
        EXPECT_EQ(portrait()->name(), c.portrait) << c.message << " expert " << c.expert;
        // The message has to be closed before the next round, or the next one would wait in the
        // queue and portrait() would still see this one.
        closeOne();
    }
}

TEST_F(HUDPopUpsTest, MissingArtAndUnknownNamesNeverLeaveTheDivePaused) {
    useOwnRadioMessages();
    // A portrait the library lacks: a trace line and a card; the message opens and closes.
    {
        platform::TraceCapture traces;
        hud().showRadioMessage("no_art");
        EXPECT_TRUE(traces.contains("Radio_Nobody"));
        ASSERT_NE(portrait(), nullptr);
        EXPECT_EQ(portrait()->name(), "Radio_Nobody");
        ASSERT_TRUE(closeOne());
        EXPECT_EQ(done.size(), 1u);
    }
    // An unknown name with nothing on show: nothing opens and the done event comes at once.
    done.clear();
    // The game is paused first so that the isPaused() check further down means something: the
    // failed request itself has to set the dive going again.
    game().pause();
    {
        platform::TraceCapture traces;
        hud().showRadioMessage("no_such_message");
        EXPECT_TRUE(traces.contains("no_such_message"));
    }
    EXPECT_FALSE(hud().isPopUpShowing());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::RADIO_MESSAGE_DONE});
    EXPECT_FALSE(game().isPaused());
    // Queued between two: skipped, the third opens, one done event after it.
    done.clear();
    hud().showRadioMessage("no_expert");
    hud().showRadioMessage("no_such_message");
    hud().showHelpNote();
    ASSERT_TRUE(closeOne());
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(hud().isPopUpShowing());
    ASSERT_TRUE(closeOne());
    // The event is that of the last pop-up shown. The radio message that opened the chain adds no
    // event of its own, and neither does the skipped name.
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::HELP_NOTE_DONE});
}

TEST_F(HUDPopUpsTest, ThePendingLocationIsReportedOnceTheQueueEmptiesJustBeforeTheDoneEvent) {
    // A location message, a plain one behind it and a reward behind both: the plain one keeps
    // the location waiting, and the reward's done event comes after it is reported.
    hud().showRadioMessage("tutorial_start", 7);
    hud().showRadioMessage("tutorial_chests");
    hud().showRewardPopUp(HUDManager::REWARD_KEY);
    // A message that opens at once makes its location pending at once, without waiting to be read.
    EXPECT_EQ(hud().pendingLocationId(), 7);
    ASSERT_TRUE(closeOne());
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(hud().pendingLocationId(), 7);
    EXPECT_FALSE(Main::playerStats->isFoundLocationBefore("7"));
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::REWARD_MESSAGE_DONE});
    // One entry, and it is true: when the reward's event reached the listener, location 7 was
    // already known.
    EXPECT_EQ(foundBefore, std::vector<bool>{true});
    EXPECT_EQ(hud().pendingLocationId(), -1);

    // One that waits behind another pop-up still takes its location with it.
    done.clear();
    hud().showHelpNote();
    hud().showRadioMessage("tutorial_chests", 9);
    // While the message waits, its location waits with it in the queue. It becomes the pending one
    // when the message opens, as the check after the first close shows.
    EXPECT_EQ(hud().pendingLocationId(), -1);
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(hud().pendingLocationId(), 9);
    ASSERT_TRUE(closeOne());
    EXPECT_TRUE(Main::playerStats->isFoundLocationBefore("9"));
}

TEST_F(HUDPopUpsTest, TheDimmingLayerIsCountedAndKeepsAToastAndABottleAboveIt) {
    // At 0, hiding does nothing, and the count does not go below 0.
    const int base = hud().pauseBlockerCount();
    for (int i = 0; i < base; ++i) {
        hud().hidePauseBlocker();
    }
    hud().hidePauseBlocker();
    EXPECT_EQ(hud().pauseBlockerCount(), 0);
    EXPECT_FALSE(hud().isPauseBlockerShown());
    // Two shows need two hides. Had the extra hide taken the count to -1, these two shows would
    // bring it only to 1, and the first hide would already remove the layer and fail the next
    // check.
    hud().showPauseBlocker();
    hud().showPauseBlocker();
    hud().hidePauseBlocker();
    EXPECT_TRUE(hud().isPauseBlockerShown());
    hud().hidePauseBlocker();
    EXPECT_FALSE(hud().isPauseBlockerShown());

    // The toast and the bottle are on show before the dimming is asked for. Adding the layer
    // simply on top would cover them, so the index checks prove that it goes in beneath both.
    hud().showAchievementPopUp(1);
    hud().showMessageBottlePopUp("Story_Red");
    hud().showPauseBlocker();
    const int blocker = indexOf(hud().pauseBlockerLayer());
    EXPECT_GT(indexOf(hud().toastClip()), blocker);
    EXPECT_GT(indexOf(hud().popUpClip()), blocker);
    // The dimming covers the screen and takes the taps.
    const auto cover = hud().pauseBlockerLayer()->getBounds(stage.get());
    EXPECT_NEAR(cover.width, 960, 1);
    EXPECT_NEAR(cover.height, 640, 1);
    EXPECT_TRUE(hud().pauseBlockerLayer()->mouseEnabled());
}

TEST_F(HUDPopUpsTest, ThreeAchievementsGiveThreeToastsInTurnWithoutPausingOrWaiting) {
    hud().showRadioMessage("tutorial_chests");
    ASSERT_FALSE(game().isPaused());
    hud().showAchievementPopUp(1);
    hud().showAchievementPopUp(2);
    hud().showAchievementPopUp(3);
    // The list gets an entry each time toastClip() changes, the final null included. Three toasts
    // therefore make four entries, and a toast that was skipped or shown twice would change the
    // count.
    std::vector<std::shared_ptr<platform::MovieClip>> seen{hud().toastClip()};
    ASSERT_NE(seen.back(), nullptr);
    EXPECT_EQ(hud().toastsWaiting(), 2u);
    // Its panel: the record's texts and points, the icon in place of the placeholder.
    const auto panel = container(find(seen.back(), {"Holder"}))->getChildAt(0);
    EXPECT_EQ(text(find(panel, {"LabelHolder", "Reward"}))
                  .substr(text(find(panel, {"LabelHolder", "Reward"})).size() - 3),
              "pts");
    EXPECT_FALSE(find(panel, {"Progress"})->visible());
    EXPECT_NEAR(seen.back()->scaleX(), 390.0 / 678.0, 1e-9);
    EXPECT_NEAR(seen.back()->y(), 536 * Main::vPosScaler, 1e-9);
    // Collapsed tray: centred on the screen.
    EXPECT_NEAR(seen.back()->x(), 480 - 195, 1e-9);
    for (int frame = 0; frame < 400 && seen.size() < 4; ++frame) {
        ticks(1);
        if (hud().toastClip() != seen.back()) {
            seen.push_back(hud().toastClip());
        }
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.back(), nullptr);
    EXPECT_FALSE(game().isPaused());
    // The radio message stayed open the whole time.
    EXPECT_EQ(hud().radioMessageName(), "tutorial_chests");
    EXPECT_TRUE(hud().isPopUpShowing());
}

// An id the achievements table has no record for (none below 1 or above the last id) shows
// nothing, neither at once nor when it comes off the queue behind a toast, and says so once.
TEST_F(HUDPopUpsTest, AnAchievementWithoutARecordShowsNoToastAndOneTraceLine) {
    ASSERT_NE(Main::achievements, nullptr);
    // Zero, a negative id and the first id past the end cover both sides of the table's range.
    const std::int32_t missing[] = {0, -3, Main::achievements->highestId + 1};
    for (bool behindAToast : {false, true}) {
        for (const std::int32_t id : missing) {
            SCOPED_TRACE("achievement " + std::to_string(id) +
                         (behindAToast ? " behind a toast" : " alone"));
            // Confirms that the table really has no record for the id. Otherwise the missing toast
            // would prove nothing.
            ASSERT_EQ(Main::achievements->getParamsById(id), nullptr);
            platform::TraceCapture traces;
            const std::string line =
                "Achievement without a record, no toast: " + std::to_string(id);
            if (behindAToast) {
                hud().showAchievementPopUp(1);
                ASSERT_NE(hud().toastClip(), nullptr);
            }
            hud().showAchievementPopUp(id);
            // The complaint comes at the moment of asking, even behind a toast, and the id does
            // not join the queue, so nothing is left to complain about later.
            EXPECT_EQ(traces.count(line), 1u);
            EXPECT_EQ(hud().toastsWaiting(), 0u);
            const auto first = hud().toastClip();
            EXPECT_EQ(first != nullptr, behindAToast);
            // Whatever was on show plays out, and nothing follows it.
            for (int frame = 0; frame < 200 && hud().toastClip() != nullptr; ++frame) {
                // Any other clip turning up before the null would be a toast for the missing id.
                EXPECT_EQ(hud().toastClip(), first);
                ticks(1);
            }
            EXPECT_EQ(hud().toastClip(), nullptr);
            EXPECT_EQ(traces.count(line), 1u) << "said once, not again off the queue";
        }
    }
}

// Every achievement's toast shows its name, description and points whole: each text fits its
// field (a right-aligned text wider than its field runs out past its left edge), and a label
// holder drawn through a snapshot has every label inside the snapshot's picture.
TEST_F(HUDPopUpsTest, EveryAchievementsToastShowsItsTextsWhole) {
    ASSERT_NE(Main::achievements, nullptr);
    int shown = 0;
    for (std::int32_t id = 1; id <= Main::achievements->highestId; ++id) {
        // Ids may have gaps, so an id without a record is passed over and not counted in `shown`.
        if (Main::achievements->getParamsById(id) == nullptr) {
            continue;
        }
        SCOPED_TRACE("achievement " + std::to_string(id));
        hud().showAchievementPopUp(id);
        auto toast = hud().toastClip();
        ASSERT_NE(toast, nullptr);
        const auto panel = container(find(toast, {"Holder"}))->getChildAt(0);
        const auto labels = find(panel, {"LabelHolder"});
        ASSERT_NE(labels, nullptr);
        std::shared_ptr<utils::FilterDisplayObject> snapshot;
        // The snapshot is a direct child of the panel, beside the label holder, and is recognised
        // by its type because its name is not known here.
        for (int i = 0; i < container(panel)->numChildren(); ++i) {
            if (auto s = std::dynamic_pointer_cast<utils::FilterDisplayObject>(
                    container(panel)->getChildAt(i))) {
                snapshot = s;
            }
        }
        for (const char* name : {"AchievementName", "Description", "Reward"}) {
            SCOPED_TRACE(name);
            auto* field = dynamic_cast<platform::TextField*>(find(labels, {name}).get());
            ASSERT_NE(field, nullptr);
            EXPECT_FALSE(field->text().empty());
            if (field->multiline()) {
                EXPECT_LE(field->textHeight() + 4, field->height() + 0.5) << field->text();
            } else {
                EXPECT_LE(field->textWidth() + 4, field->width() + 0.5) << field->text();
            }
            if (!labels->visible()) {
                ASSERT_NE(snapshot, nullptr) << "a hidden label holder is drawn by its snapshot";
                // The field's bounds are taken in the panel's space because the snapshot's x and y
                // are in that space too. Bounds relative to the label holder could not be compared
                // with them.
                const auto at = field->getBounds(panel.get());
                EXPECT_GE(at.x, snapshot->x() - 0.5);
                EXPECT_GE(at.y, snapshot->y() - 0.5);
                EXPECT_LE(at.x + at.width, snapshot->x() + snapshot->width() + 0.5);
                EXPECT_LE(at.y + at.height, snapshot->y() + snapshot->height() + 0.5);
            }
        }
        ++shown;
        // Each toast plays out before the next is asked for, otherwise the next would wait and
        // toastClip() would return the old one.
        for (int frame = 0; frame < 200 && hud().toastClip() != nullptr; ++frame) {
            ticks(1);
        }
        ASSERT_EQ(hud().toastClip(), nullptr);
    }
    // Guards against an empty pass: with few or no records found, the loop would check next to
    // nothing and still succeed.
    EXPECT_GT(shown, 40);
}

TEST_F(HUDPopUpsTest, AToastMovesBesideTheSlidingTrayAndBackToTheCentre) {
    hud().showAchievementPopUp(4);
    auto toast = hud().toastClip();
    hud().tools()->onArrowTap();
    ticks(40);
    ASSERT_FALSE(hud().tools()->isCollapsed());
    const double e = hud().tools()->getLeftEdgePos(hud().layer().get());
    const double r = HUDManager::screenRight();
    // The toast is centred between `e` and `r`. With e = 200 and r = 960 the middle is 760 / 2 +
    // 200 = 580, and taking off half the toast's width gives x = 385. The positions are read after
    // the tray has stopped.
    EXPECT_NEAR(toast->x(), (r - e) / 2 + e - 195, 1e-6);
    hud().tools()->onArrowTap();
    ticks(30);
    ASSERT_TRUE(hud().tools()->isCollapsed());
    EXPECT_NEAR(toast->x(), 480 - 195, 1e-6);
}

TEST_F(HUDPopUpsTest, RewardPopUpsReadTheirTypeShowItsIconAndChainToOneDoneEvent) {
    struct Case {
        std::string type, content, label, frame;
    };
    // A suffix such as Triple or Max changes the label but not the icon, so AttackBuffTriple shows
    // the AttackBuff frame. Coins take their amount from the content: "10000" is grouped as
    // 10,000, and text that is not a number counts as 0.
    for (const Case& c : {Case{"AttackBuffTriple", "", "ATTACK BOOST VALUE PACK", "AttackBuff"},
                          Case{"KeyMax", "", "MAXIMUM KEYS", "Key"},
                          Case{"Coins", "10000", "10,000 COINS", "Coins"},
                          Case{"Coins", "lots", "0 COINS", "Coins"},
                          Case{"SuperBoost", "", "A SUPER BOOST", "SuperBoost"}}) {
        platform::TraceCapture traces;
        hud().showRewardPopUp(c.type, c.content);
        EXPECT_TRUE(traces.contains("Show reward"));
        auto clip = hud().popUpClip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(text(find(clip, {"Message", "Holder", "Label"})), c.label) << c.type;
        EXPECT_EQ(text(find(clip, {"Message", "Title", "Label"})), "YOUR REWARD");
        auto marker = std::dynamic_pointer_cast<platform::MovieClip>(
            find(clip, {"IconHolder", "IconMarker"}));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->currentLabel(), c.frame) << c.type;
        ASSERT_TRUE(closeOne());
    }
    // Each reward was closed before the next was asked for, so the queue ran empty five times and
    // each time sent an event. The three asked for together below share one.
    EXPECT_EQ(done.size(), 5u);

    // Three asked for together: one after another, one done event after the third.
    done.clear();
    hud().showRewardPopUp("AirBuff");
    hud().showRewardPopUp("DefenceBuffMax");
    hud().showRewardPopUp("TurboBoostTriple");
    ASSERT_TRUE(closeOne());
    ASSERT_TRUE(closeOne());
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(text(find(hud().popUpClip(), {"Message", "Holder", "Label"})),
              "TURBO BOOST VALUE PACK");
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::REWARD_MESSAGE_DONE});
}

TEST_F(HUDPopUpsTest, ASuitUnlockShowsItsNameAndItsPolaroidTurnedAndCentred) {
    const game::DataRecord* suit = Main::suits->getNextEntry();
    // getNextEntry() moves an index kept in the shared suits table. Resetting it leaves the table
    // at its start for whoever steps through it next, and the record already fetched stays in use.
    Main::suits->resetIndex();
    ASSERT_NE(suit, nullptr);
    const std::string icon = suit->text("iconName");
    hud().showRewardPopUp("ContentUnlock", "UnlockSuit", icon);
    auto marker = std::dynamic_pointer_cast<platform::MovieClip>(
        find(hud().popUpClip(), {"IconHolder", "IconMarker"}));
    EXPECT_EQ(marker->currentLabel(), "Other");
    std::string name = suit->text("name");
    for (char& ch : name) {
        // toupper is defined only for values that fit an unsigned char, and a plain char may be
        // negative, hence the inner cast.
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(text(find(hud().popUpClip(), {"Message", "Holder", "Label"})), name);
    auto polaroid = marker->getChildByName("PolaroidSuit_" + icon);
    ASSERT_NE(polaroid, nullptr);
    EXPECT_DOUBLE_EQ(polaroid->rotation(), -15);
    // The "Other" frame's box is 120 square from the marker's origin.
    const auto b = polaroid->getBounds(marker.get());
    // The turned picture's own x and y say little about where its middle lies, so the middle of
    // its bounding box is checked instead: half of 120 is 60 each way.
    EXPECT_NEAR(b.x + b.width / 2, 60, 0.5);
    EXPECT_NEAR(b.y + b.height / 2, 60, 0.5);
    ASSERT_TRUE(closeOne());
}

TEST_F(HUDPopUpsTest, CollectionAndAllCollectionsPopUpsFollowEachOther) {
    hud().showCollectionPopUp("Shells");
    hud().showAllCollectionsCompletePopUp();
    const auto* record = Main::collections->getParamsByCollectionIconName("Shells");
    ASSERT_NE(record, nullptr);
    auto clip = hud().popUpClip();
    std::string name = record->text("name");
    for (char& ch : name) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(text(find(clip, {"Message", "Holder", "Label"})), name);
    // The icon is found under the same name that was passed in, which shows that the marker got
    // this collection's picture.
    EXPECT_NE(find(clip, {"IconHolder", "IconMarker", "Shells"}), nullptr);
    ASSERT_TRUE(closeOne());
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(closeOne());
    // Only the second pop-up's event is sent. The collection pop-up ahead of it adds none, because
    // something was still waiting when it closed.
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::ALL_COLLECTION_MESSAGE_DONE});
}

TEST_F(HUDPopUpsTest, BottlesAndRecordsShowTheirSlicedPicturesOrAnEmptyAreaForAnUnknownId) {
    struct Case {
        bool isBottle;
        std::string id;
        std::string complaint; // empty for a known id
        std::string doneEvent;
    };
    for (const Case& c :
         {Case{true, "Story_Cyan", "", HUDManager::MESSAGE_BOTTLE_DONE},
          Case{true, "Story_Purple", "Unrecognised message bottle type",
               HUDManager::MESSAGE_BOTTLE_DONE},
          Case{false, "Vinyl_Gold", "", HUDManager::VINYL_DONE},
          Case{false, "Vinyl_Plaid", "Unrecognised vinyl type", HUDManager::VINYL_DONE}}) {
        done.clear();
        platform::TraceCapture traces;
        if (c.isBottle) {
            hud().showMessageBottlePopUp(c.id);
        } else {
            hud().showVinylPopUp(c.id);
        }
        auto clip = hud().popUpClip();
        ASSERT_NE(clip, nullptr) << c.id;
        // Works in both directions: a known id must leave no complaint in the trace, and an
        // unknown one must leave some. The exact wording is checked next.
        EXPECT_EQ(traces.contains("Unrecognised"), !c.complaint.empty()) << c.id;
        if (!c.complaint.empty()) {
            EXPECT_TRUE(traces.contains(c.complaint));
        }
        std::vector<std::shared_ptr<platform::DisplayObject>> areas;
        if (c.isBottle) {
            areas.push_back(find(clip, {"Scroll", "MessageHolder"}));
            EXPECT_EQ(areas[0]->mask(), find(clip, {"Scroll", "Mask"}));
        } else {
            // A record has two pictures, the sleeve and the disc, and both areas must pass the
            // same checks. A bottle has only its scroll.
            areas.push_back(find(clip, {"RecordOpen", "RecordSleeve"}));
            areas.push_back(find(clip, {"RecordOpen", "RecordVinyl"}));
        }
        for (const auto& area : areas) {
            auto* holder = container(area);
            ASSERT_NE(holder, nullptr);
            // The art's placeholder is gone; a known id has its picture cut into slices.
            ASSERT_EQ(holder->numChildren(), c.complaint.empty() ? 1 : 0) << c.id;
            if (c.complaint.empty()) {
                auto slicer =
                    std::dynamic_pointer_cast<vorn::utils::BitmapSlicer>(holder->getChildAt(0));
                ASSERT_NE(slicer, nullptr);
                // More than one child means the picture really was cut up and not added as a
                // single piece.
                EXPECT_GT(slicer->numChildren(), 1) << c.id;
                EXPECT_GT(slicer->width(), 250);
            }
        }
        ASSERT_TRUE(closeOne()) << c.id;
        // An unknown id still closes normally and sends its own event, so whatever waits for that
        // event goes on.
        EXPECT_EQ(done, std::vector<std::string>{c.doneEvent});
    }
}

TEST_F(HUDPopUpsTest, TheHelpNoteTurnsOverAtEveryFlipAndClosesWithItsDoneEvent) {
    hud().showHelpNote();
    auto note =
        std::dynamic_pointer_cast<platform::MovieClip>(hud().popUpClip()->getChildByName("Note"));
    ASSERT_NE(note, nullptr);
    // The note must rest on its first side once it has opened and not turn over by itself.
    ticks(50);
    EXPECT_EQ(note->currentFrame(), 1);
    hud().clickHelpNoteFlip();
    ticks(12);
    // Frame 10 is where the first flip comes to rest. The second flip has to lead back to frame 1,
    // so 12 frames are enough for a turn either way.
    EXPECT_EQ(note->currentFrame(), 10);
    hud().clickHelpNoteFlip();
    ticks(12);
    EXPECT_EQ(note->currentFrame(), 1);
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::HELP_NOTE_DONE});
}

} // namespace
