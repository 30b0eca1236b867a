// The alert, reset, new-version, cloud-save and sync pop-ups on the real hub and art: what each
// shows, the name and exit mode each leaves with, and the texts the hub fills in.
#include "main/HubWorld.h"

#include "menu/MenuLabels.h"
#include "menu/popups/AlertPopUp.h"
#include "menu/popups/CloudSavePopUp.h"
#include "menu/popups/GCSyncConfirmPopUp.h"
#include "menu/popups/NewVersionPopUp.h"
#include "menu/popups/ResetConfirmPopUp.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::TextField;
using vorn::framework::ScreenEvent;

// Every text shown at or below `at`, joined by "|".
void collectTexts(const DisplayObject& at, std::string& out) {
    // The walk goes depth first and adds a "|" after each text, the last one too. Visibility is
    // not asked, so a hidden field counts as well, which makes the search for an unwanted number
    // stricter.
    if (const auto* field = dynamic_cast<const TextField*>(&at)) {
        out += field->text() + "|";
    }
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&at)) {
        for (int i = 0; i < container->numChildren(); ++i) {
            collectTexts(*container->getChildAt(i), out);
        }
    }
}

// Nothing starts by itself here: most tests call open(), while the first-start test needs the
// title screen and starts the hub its own way.
struct SmallPopUps : hubtest::HubWorld {
    std::vector<std::string> outs; // "name|param" of every "Screen out" the hub hears

    void open() {
        start(960, 640);
        hub->addEventListener(
            ScreenEvent::SCREEN_OUT,
            [this](platform::Event& e) {
                // The cast to a reference throws for any other kind of event, so a wrong type
                // cannot slip through as garbage.
                auto& s = dynamic_cast<ScreenEvent&>(e);
                outs.push_back(s.name + "|" + s.param);
            },
            platform::ListenerOwner::strong());
        // A still screen beneath, so that the start-up's own screens stay away.
        hub->gotoScreen("menu.MissionsScreen", true);
        ticks(30);
    }
    // The hub builds the pop-up from its class name as text, so name and T have to agree. The
    // result is null when they don't or when nothing opened.
    template <class T> T* show(const std::string& name) {
        hub->showPopUp(name);
        ticks(15); // in, and standing still
        return dynamic_cast<T*>(hub->popUp().get());
    }
    // Null stands for no pop-up, no holder yet or no such child, and callers check it before they
    // tap.
    std::shared_ptr<DisplayObject> part(const std::string& name) const {
        auto* popUp = dynamic_cast<menu::MenuPopUp*>(hub->popUp().get());
        return popUp && popUp->holder() ? popUp->holder()->getChildByName(name) : nullptr;
    }
    void tapOn(const DisplayObject& object) {
        const auto b = object.getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }
};

} // namespace

TEST_F(SmallPopUps, EachButtonLeavesWithItsNameAndExitMode) {
    struct Case {
        std::string popUp;
        std::string button;
        std::string out; // "name|param"
        // A confirmed sync is the one case here that leaves the slot filled again, by an alert.
        bool alertAfter; // what the hub does next puts an alert up
    };
    const Case cases[] = {
        {"menu.AlertPopUp", "OkButton", "Alert popup|", false},
        {"menu.ResetConfirmPopUp", "CancelButton", "Reset confirm popup|Cancel", false},
        {"menu.ResetConfirmPopUp", "OkButton", "Reset confirm popup|Ok", false},
        {"menu.NewVersionPopUp", "OkButton", "New version popup|", false},
        {"menu.CloudSavePopUp", "OverwriteButton", "Cloud save popup|Cloud save confirmed", false},
        {"menu.CloudSavePopUp", "CancelButton", "Cloud save popup|Cancel", false},
        {"menu.GCSyncConfirmPopUp", "OkButton", "GCSync confirm popup|Ok", true},
        {"menu.GCSyncConfirmPopUp", "CancelButton", "GCSync confirm popup|Cancel", false},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popUp + " " + c.button);
        outs.clear();
        auto* popUp = show<menu::MenuPopUp>(c.popUp);
        ASSERT_NE(popUp, nullptr) << "registered and built from its design";
        // The exit mode is still empty while no button has been chosen. The cases then expect it
        // as the part after the "|", which stays empty for the alert and the new-version notice.
        EXPECT_EQ(popUp->exitMode(), "");
        // The blocker has to cover the whole stage of 960 by 640 that open() asked for, give or
        // take half a unit for scaling.
        const auto cover = popUp->blocker()->getBounds(stage.get());
        EXPECT_NEAR(cover.width, 960, 0.5);
        EXPECT_NEAR(cover.height, 640, 0.5);
        auto button = part(c.button);
        ASSERT_TRUE(button);
        tapOn(*button);
        EXPECT_TRUE(outs.empty()) << "nothing is sent before the clip has played out";
        // The order matters: the list is checked empty right after the tap, and only these ticks
        // let the clip finish and the event go out.
        ticks(12);
        EXPECT_EQ(outs, (std::vector<std::string>{c.out}));
        // The hub clears the slot on every exit; a sync then reports how it went.
        EXPECT_EQ(dynamic_cast<menu::AlertPopUp*>(hub->popUp().get()) != nullptr, c.alertAfter);
        if (!c.alertAfter) {
            EXPECT_FALSE(hub->popUp());
        }
        // This takes away the alert that a confirmed sync left, so the next case starts with an
        // empty slot.
        hub->clearPopUps();
    }
}

TEST_F(SmallPopUps, TheCloudSaveConfirmationShowsBothDiveCountsAndNoCoins) {
    open();
    auto* confirm = show<menu::CloudSavePopUp>("menu.CloudSavePopUp");
    ASSERT_NE(confirm, nullptr);
    // Of the four numbers, 12 must show as the cloud's dives and 30 as the device's. The 999 is
    // there to be missed: if any text in the holder contained it, the search below would find it.
    confirm->cloudParams(0, 12, 999, 30);
    auto message = std::dynamic_pointer_cast<DisplayObjectContainer>(part("MessageLabel"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->getChildByNameAs<TextField>("CloudValues")->text(), "DIVES  12");
    EXPECT_EQ(message->getChildByNameAs<TextField>("DeviceValues")->text(), "DIVES  30");
    std::string shown;
    collectTexts(*confirm->holder(), shown);
    EXPECT_EQ(shown.find("999"), std::string::npos) << shown;
    // The message carries a glow: what the player sees is its snapshot, drawn again.
    auto snapshot = confirm->labels().snapshotOf(message.get());
    ASSERT_TRUE(snapshot);
    // The original stays in the tree but is hidden, otherwise message and snapshot would be drawn
    // on top of each other.
    EXPECT_FALSE(message->visible());
    EXPECT_TRUE(snapshot->visible());
}

TEST_F(SmallPopUps, AnAlertBreaksItsLineAtEveryDataLineBreak) {
    open();
    auto* alert = show<menu::AlertPopUp>("menu.AlertPopUp");
    ASSERT_NE(alert, nullptr);
    // One field serves all the cases, since each message() call replaces the text of the same open
    // alert.
    auto value = menu::MenuLabels::firstField(part("Message"));
    ASSERT_TRUE(value);
    struct Case {
        std::string given, shown;
    };
    // The given texts hold a backslash followed by n. "a\\nb\\nc" has two of them, so replacing
    // only the first would fail, and the long text without any has to come through unchanged.
    for (const Case& c :
         {Case{"Saved\\nin the cloud", "Saved\nin the cloud"}, Case{"a\\nb\\nc", "a\nb\nc"},
          Case{"Play Services sync complete - repeat whenever required",
               "Play Services sync complete - repeat whenever required"}}) {
        alert->message(c.given);
        EXPECT_EQ(value->text(), c.shown);
    }
}

TEST_F(SmallPopUps, AFirstStartShowsTheNewVersionNoticeOverTheTitleUntilOk) {
    // open() is left out on purpose of the route: it would put the missions screen up, and the
    // notice is expected over the title.
    start(960, 640);
    hub->gotoScreen(Main::TITLE_SCREEN);
    ticks(15);
    auto* notice = dynamic_cast<menu::NewVersionPopUp*>(hub->popUp().get());
    ASSERT_NE(notice, nullptr) << "a new profile has no save format yet";
    for (const char* label : {"Title1", "Title2", "Message", "OkButton"}) {
        EXPECT_TRUE(part(label)) << label;
    }
    tapOn(*part("OkButton"));
    ticks(12);
    EXPECT_FALSE(hub->popUp());
    EXPECT_EQ(*hub->currScreenName(), Main::TITLE_SCREEN) << "the title stays beneath";
}
