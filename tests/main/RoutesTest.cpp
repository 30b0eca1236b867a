// The hub's route table: one row per relayed name, and the rows whose senders are not built
// yet (stood in for here) doing what the screens will rely on.
#include "HubWorld.h"

#include "game/data/CollectionsData.h"
#include "game/dive/Game.h"
#include "menu/popups/BuyReminderPopUp.h"
#include "menu/popups/CollectionVinylPopUp.h"
#include "menu/popups/GCSyncConfirmPopUp.h"
#include "menu/popups/MessageBottlePopUp.h"
#include "menu/popups/NewVersionPopUp.h"
#include "menu/popups/NotEnoughCoinsPopUp.h"
#include "menu/popups/ResetConfirmPopUp.h"
#include "menu/popups/SellCollectionPopUp.h"
#include "menu/popups/UnlockHintPopUp.h"
#include "platform/files/AppConfig.h"
#include "platform/geom/Point.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"
#include "vorn/framework/Screen.h"
#include "vorn/utils/AudioManager.h"

#include <set>

using namespace hubtest;

namespace {
// Adds nothing to the base screen, so unlike StandInScreen it reports no exit of its own: in the
// test below the pop-up leaves only because of the event the test dispatches.
class StandInPopUp : public vorn::framework::Screen {
public:
    StandInPopUp() : Screen("DeveloperScreen_design") {}
};
} // namespace

TEST(HubRoutes, EachRelayedNameHasOneRowOfAScreenEventType) {
    // Keyed by type and name together, so one name may appear once as a button and once as an
    // exit; only a repeat of the whole pair fails the insert below.
    std::set<std::pair<std::string, std::string>> seen;
    for (const Main::Route& row : Main::routes()) {
        // Fatal, unlike the checks after it, because the next line dereferences the pointer.
        ASSERT_NE(row.type, nullptr);
        EXPECT_TRUE(*row.type == ScreenEvent::BUTTON_CLICKED ||
                    *row.type == ScreenEvent::SCREEN_OUT)
            << *row.type;
        EXPECT_FALSE(row.name.empty());
        EXPECT_NE(row.action, nullptr) << row.name;
        EXPECT_TRUE(seen.insert({*row.type, row.name}).second)
            << "a second row for " << row.name << " would never run";
    }
}

TEST_F(HubWorld, PopUpExitsClearThePopUpAndSettingsPrivacyOpensThePage) {
    start();
    ticks(1);
    hub->screenRegistry().addPopUp<StandInPopUp>(Main::ALERT_POPUP);
    for (const char* exit :
         {"Alert popup", "Message bottle popup", "Vinyl popup", "New version popup"}) {
        SCOPED_TRACE(exit);
        hub->showPopUp(Main::ALERT_POPUP);
        // Stops the test here if nothing is up, since the closing EXPECT_FALSE would otherwise
        // pass without any row having cleared a pop-up.
        ASSERT_TRUE(hub->popUp());
        // An unknown exit goes first, while the pop-up is still up, so that the clearing
        // afterwards can only be credited to the name under test and not to any SCREEN_OUT at all.
        ScreenEvent other(ScreenEvent::SCREEN_OUT, "Some other popup");
        hub->dispatchEvent(other);
        EXPECT_TRUE(hub->popUp()) << "a name of no row changes nothing";
        ScreenEvent out(ScreenEvent::SCREEN_OUT, exit);
        hub->dispatchEvent(out);
        EXPECT_FALSE(hub->popUp());
    }
    std::vector<std::string> opened;
    // The hook collects each address the hub asks the device to open, so the test can compare it
    // with the configured privacy link and count the requests.
    platform::device().setOpenLinkHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ScreenEvent privacy(ScreenEvent::BUTTON_CLICKED, "Settings screen privacy");
    hub->dispatchEvent(privacy);
    EXPECT_EQ(opened, std::vector<std::string>{platform::AppConfig::current().link("privacy")});
    // Same name as the button just answered but sent as an exit. The list must still hold the one
    // address from the click; a table matched on name alone would make it two.
    ScreenEvent wrongType(ScreenEvent::SCREEN_OUT, "Settings screen privacy");
    hub->dispatchEvent(wrongType);
    EXPECT_EQ(opened.size(), 1u) << "a row answers its own event type only";
}

TEST_F(HubWorld, MainMenuStartGameStartsAPlainDive) {
    start();
    ticks(1);
    ScreenEvent go(ScreenEvent::BUTTON_CLICKED, "Main menu start game");
    hub->dispatchEvent(go);
    // Fatal because the boost type is read through this pointer on the next line.
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_EQ(Main::gameModule->boostType(), "No boost");
    EXPECT_EQ(Main::menuBackground, nullptr) << "the dive takes the backdrop down";
}

namespace {
// One button row: its sound, and where it moves (none for a pop-up or no move) after how long.
struct ButtonRow {
    const char* name;
    // Compared whole with what the sound watch collected, so an extra sound fails as well as a
    // missing one; an empty list demands silence.
    std::vector<std::string> sounds;
    std::string screen; // a nesting move to this class; empty: no move
    // Counted in frames. With 0 the move is finished by the time dispatchEvent returns, so no
    // waiting transition may be seen; with 8 or 12 the hub must report the target as pending
    // first.
    int delay;
    // The table test checks only that some pop-up is up and prints this name on failure. Which
    // class it is gets checked in EachPopUpRowShowsItsOwnPopUpClass, so a new pop-up row belongs
    // in both tables.
    std::string popUp; // the pop-up it shows; empty: none
};

// The table is static because callers get a reference to it; the two sound names are copied into
// the rows, so they may stay locals.
const std::vector<ButtonRow>& buttonRows() {
    const std::string fwd = "menu forward";
    const std::string on = "menu pop up on";
    static const std::vector<ButtonRow> rows = {
        {"Title start game", {fwd}, "menu.MainMenu", 12, ""},
        {"Main menu shop", {fwd}, "menu.ChooseShopScreen", 0, ""},
        {"Main menu collection", {fwd}, "menu.CollectionScreen", 0, ""},
        {"Main menu missions", {fwd}, "menu.MissionsScreen", 0, ""},
        {"Main menu settings", {fwd}, "menu.SettingsScreen", 0, ""},
        {"Main menu profile", {fwd}, "menu.ProfileScreen", 0, ""},
        {"Main menu help", {fwd}, "menu.HelpScreen", 0, ""},
        {"Pause screen help", {fwd}, "menu.HelpScreen", 0, ""},
        {"Main menu credits", {fwd}, "menu.CreditsScreen", 0, ""},
        {"Main menu achievements", {fwd}, "menu.AchievementsScreen", 0, ""},
        {"Choose shop suits", {fwd}, "menu.SuitScreen", 8, ""},
        {"Choose shop ships", {fwd}, "menu.ShipScreen", 8, ""},
        {"Choose shop upgrades", {fwd}, "menu.UpgradeScreen", 8, ""},
        {"Results upgrades", {fwd}, "menu.UpgradeScreen", 8, ""},
        {"Choose shop supplies", {fwd}, "menu.SuppliesScreen", 8, ""},
        {"Results shop", {fwd}, "menu.ChooseShopScreen", 0, ""},
        {"Results collection", {fwd}, "menu.CollectionScreen", 0, ""},
        {"Results continue", {fwd}, "menu.MainMenu", 0, ""},
        {"Pause screen supplies", {fwd}, "menu.EmergencyScreen", 8, ""},
        {"Suit screen buy now", {on}, "", 0, "menu.NotEnoughCoinsPopUp"},
        {"Ship screen buy now", {on}, "", 0, "menu.NotEnoughCoinsPopUp"},
        {"Upgrade screen buy now", {on}, "", 0, "menu.NotEnoughCoinsPopUp"},
        {"Supply screen buy now", {on}, "", 0, "menu.NotEnoughCoinsPopUp"},
        {"Emergency screen buy now", {on}, "", 0, "menu.NotEnoughCoinsPopUp"},
        {"Show unlock hint", {on}, "", 0, "menu.UnlockHintPopUp"},
        {"Show bottle message", {on}, "", 0, "menu.MessageBottlePopUp"},
        {"Show vinyl", {on}, "", 0, "menu.CollectionVinylPopUp"},
        {"New version popup", {on}, "", 0, "menu.NewVersionPopUp"},
        {"Suits buy reminder", {on}, "", 0, "menu.BuyReminderPopUp"},
        {"Ships buy reminder", {on}, "", 0, "menu.BuyReminderPopUp"},
        {"Upgrades buy reminder", {on}, "", 0, "menu.BuyReminderPopUp"},
        {"Supplies buy reminder", {on}, "", 0, "menu.BuyReminderPopUp"},
        {"Settings reset", {on}, "", 0, "menu.ResetConfirmPopUp"},
        {"Settings SyncGC", {on}, "", 0, "menu.GCSyncConfirmPopUp"},
        {"Collection sell", {on}, "", 0, "menu.SellCollectionPopUp"},
        {"Main menu social", {on}, "", 0, ""},
        {"Main menu sound fx", {}, "", 0, ""},
        {"Credit screen sound fx", {}, "", 0, ""},
        {"Pause screen sound fx", {}, "", 0, ""},
        {"Settings screen privacy", {}, "", 0, ""},
        {"Title privacy", {}, "", 0, ""},
    };
    return rows;
}

// Names alone are enough here: every back button is held to the same result, the "menu back" sound
// and one step down the menu stack.
const char* const BACK_ROWS[] = {
    "Suit screen back",     "Ship screen back",       "Upgrade screen back",
    "Supplies screen back", "Collection screen back", "Choose shop back",
    "Profile screen back",  "Missions screen back",   "Help screen back",
    "Settings screen back", "Credits screen back",    "Emergency screen back"};
} // namespace

TEST_F(HubWorld, EveryButtonRowPlaysItsSoundAndMovesNestingAfterItsDelay) {
    start();
    registerStandIns(true);
    watchSounds();
    for (const ButtonRow& row : buttonRows()) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same place: the previous row may have moved away or left a
        // pop-up up. The depth is read and the sounds are emptied only after this reset, so
        // neither the move back nor its sounds count towards the row.
        hub->gotoScreen(Main::MAIN_MENU);
        hub->clearPopUps();
        const std::size_t depth = hub->menuStack().size();
        sounds.clear();
        ScreenEvent click(ScreenEvent::BUTTON_CLICKED, row.name);
        hub->dispatchEvent(click);
        EXPECT_EQ(sounds, row.sounds);
        if (!row.popUp.empty()) {
            EXPECT_TRUE(hub->popUp()) << row.popUp;
        }
        // A row without a target ends here, once it is shown that no move is waiting and the main
        // menu is still current; the depth and previous-screen checks below hold only for real
        // moves.
        if (row.screen.empty()) {
            EXPECT_FALSE(hub->transitionWaiting());
            EXPECT_EQ(*hub->currScreenName(), Main::MAIN_MENU) << "no move";
            continue;
        }
        EXPECT_EQ(hub->transitionWaiting(), row.delay > 0);
        if (row.delay > 0) {
            EXPECT_EQ(hub->pendingScreen(), row.screen);
            // Pins the delay to the exact frame. For "Title start game" with 12, eleven ticks must
            // leave the move waiting and the twelfth must complete it; a delay of 11 or 13 would
            // fail one of the checks.
            ticks(row.delay - 1);
            EXPECT_TRUE(hub->transitionWaiting()) << "one frame early";
            ticks(1);
        }
        EXPECT_EQ(*hub->currScreenName(), row.screen);
        EXPECT_EQ(hub->menuStack().size(), depth + 1) << "a nesting move";
        EXPECT_EQ(hub->prevScreenName(), std::optional<std::string>(Main::MAIN_MENU));
    }
    for (const char* name : BACK_ROWS) {
        SCOPED_TRACE(name);
        // Two histories for each name. From main menu then help, back returns to the main menu
        // during the dispatch; from main menu, shop chooser, then help, it returns to the chooser
        // after the delay. Help is current whichever name is sent, so the target must come from
        // the stack and not from the button's name.
        for (const bool fromMainMenu : {true, false}) {
            hub->gotoScreen(Main::MAIN_MENU);
            if (!fromMainMenu) {
                hub->gotoScreen("menu.ChooseShopScreen");
            }
            hub->gotoScreen("menu.HelpScreen");
            const std::size_t depth = hub->menuStack().size();
            sounds.clear();
            ScreenEvent click(ScreenEvent::BUTTON_CLICKED, name);
            hub->dispatchEvent(click);
            EXPECT_EQ(sounds, std::vector<std::string>{"menu back"});
            EXPECT_EQ(hub->transitionWaiting(), !fromMainMenu)
                << "at once to the main menu, else after " << Main::TRANSITION_DELAY;
            // Runs for both histories: it completes the delayed return, and after an immediate one
            // it shows that nothing further moves.
            ticks(Main::TRANSITION_DELAY);
            EXPECT_EQ(*hub->currScreenName(),
                      fromMainMenu ? Main::MAIN_MENU : "menu.ChooseShopScreen");
            EXPECT_EQ(hub->menuStack().size(), depth - 1) << "back pops the stack";
        }
    }
}

namespace {
// Also false when no pop-up is up, since a dynamic_cast of a null pointer gives null. Each
// instantiation is a plain function, which lets the rows below hold it as a pointer.
template <class T> bool showing(const Main& hub) {
    return dynamic_cast<T*>(hub.popUp().get()) != nullptr;
}
// The item a collection's first item is, by icon name, from the real collections table.
std::string firstItem(int collection) {
    // Needs a started hub for the table to be loaded, and a collection id that exists with at
    // least one item; neither is checked here.
    return Main::collections->getParamsById(collection)->items.front().at("iconName");
}
} // namespace

TEST_F(HubWorld, EachPopUpRowShowsItsOwnPopUpClass) {
    start();
    registerStandIns(true);
    struct Row {
        const char* name;
        // Travels as the event's third argument: a message or hint text for some rows, an item's
        // icon name for the bottle and vinyl rows, empty where the row passes nothing.
        std::string param;
        bool (*shows)(const Main&);
        const char* popUp;
    };
    // Built inside the test, after start(), because the bottle and vinyl rows look up their items
    // in the loaded collections.
    const Row rows[] = {
        {"Suit screen buy now", "Not enough coins", showing<menu::NotEnoughCoinsPopUp>,
         "NotEnoughCoinsPopUp"},
        {"Ship screen buy now", "Not enough coins", showing<menu::NotEnoughCoinsPopUp>,
         "NotEnoughCoinsPopUp"},
        {"Upgrade screen buy now", "Not enough coins", showing<menu::NotEnoughCoinsPopUp>,
         "NotEnoughCoinsPopUp"},
        {"Supply screen buy now", "Not enough coins", showing<menu::NotEnoughCoinsPopUp>,
         "NotEnoughCoinsPopUp"},
        {"Emergency screen buy now", "Not enough coins", showing<menu::NotEnoughCoinsPopUp>,
         "NotEnoughCoinsPopUp"},
        {"Show unlock hint", "Find it in a wreck", showing<menu::UnlockHintPopUp>,
         "UnlockHintPopUp"},
        {"Show bottle message", firstItem(1), showing<menu::MessageBottlePopUp>,
         "MessageBottlePopUp"},
        {"Show vinyl", firstItem(2), showing<menu::CollectionVinylPopUp>, "CollectionVinylPopUp"},
        {"New version popup", "", showing<menu::NewVersionPopUp>, "NewVersionPopUp"},
        {"Suits buy reminder", "", showing<menu::BuyReminderPopUp>, "BuyReminderPopUp"},
        {"Ships buy reminder", "", showing<menu::BuyReminderPopUp>, "BuyReminderPopUp"},
        {"Upgrades buy reminder", "", showing<menu::BuyReminderPopUp>, "BuyReminderPopUp"},
        {"Supplies buy reminder", "", showing<menu::BuyReminderPopUp>, "BuyReminderPopUp"},
        {"Settings reset", "", showing<menu::ResetConfirmPopUp>, "ResetConfirmPopUp"},
        {"Settings SyncGC", "", showing<menu::GCSyncConfirmPopUp>, "GCSyncConfirmPopUp"},
        {"Collection sell", "", showing<menu::SellCollectionPopUp>, "SellCollectionPopUp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hub->gotoScreen(Main::MAIN_MENU);
        // A pop-up of another class first, so that only the row's own can pass.
        hub->showPopUp(Main::ALERT_POPUP);
        ScreenEvent click(ScreenEvent::BUTTON_CLICKED, row.name, row.param);
        hub->dispatchEvent(click);
        EXPECT_TRUE(row.shows(*hub)) << "expected menu." << row.popUp;
        hub->clearPopUps();
    }
}

TEST_F(HubWorld, SoundFxFlipsTheMuteAndTheAchievementsViewIsTheServicesWhenSignedIn) {
    start();
    registerStandIns(true);
    ticks(1);
    // The starting value is read instead of assumed. The first click must bring the preference,
    // the effects and the music to its opposite together, and the second must bring the preference
    // back.
    const bool muted = Main::preferences->soundMute();
    ScreenEvent fx(ScreenEvent::BUTTON_CLICKED, "Pause screen sound fx");
    hub->dispatchEvent(fx);
    EXPECT_EQ(Main::preferences->soundMute(), !muted);
    EXPECT_EQ(Main::audio->muteEffects(), !muted);
    EXPECT_EQ(Main::audio->muteMusic(), !muted);
    hub->dispatchEvent(fx);
    EXPECT_EQ(Main::preferences->soundMute(), muted);

    hub->gotoScreen(Main::MAIN_MENU);
    // With this flag set the button must ask the service for its view and stay on the main menu,
    // whereas the button table expects the same name to play "menu forward" and move to
    // menu.AchievementsScreen.
    Main::isCloudGaming = true;
    // Starts listening only after the move to the main menu, so the empty list below speaks for
    // the click alone.
    watchSounds();
    ScreenEvent achievements(ScreenEvent::BUTTON_CLICKED, "Main menu achievements");
    hub->dispatchEvent(achievements);
    EXPECT_TRUE(sounds.empty()) << "the service's own view plays no menu sound";
    EXPECT_EQ(*hub->currScreenName(), Main::MAIN_MENU);
    EXPECT_EQ(service->count(platform::FakeGameService::Request::ShowAchievements), 1);
}

namespace {
// The hub and the caller end up sharing one record, so a test can later compare pointers to learn
// whether the hub still holds this very record and not merely an equal one.
std::shared_ptr<nlohmann::json> remembered(nlohmann::json record) {
    auto kept = std::make_shared<nlohmann::json>(std::move(record));
    Main::setSharedMenuData(kept);
    return kept;
}
} // namespace

TEST_F(HubWorld, TheRememberedShopItemGoesWithOkAndAShopsBackButtonAndWaitsForItsShop) {
    start();
    registerStandIns(true);
    hub->gotoScreen(Main::MAIN_MENU);
    // Makes the suit shop current, with the main menu beneath it, before its item is remembered
    // and its back button is sent.
    hub->gotoScreen("menu.SuitScreen");

    remembered({{"suitId", "Captain"}});
    hub->showPopUp("menu.NotEnoughCoinsPopUp");
    ScreenEvent ok(ScreenEvent::SCREEN_OUT, "Not enough coins popup", "Ok");
    hub->dispatchEvent(ok);
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
    EXPECT_FALSE(hub->popUp());

    // Remembered again because the OK above has already dropped the first record; without this the
    // check after the back button would pass on its own.
    remembered({{"suitId", "Captain"}});
    ScreenEvent back(ScreenEvent::BUTTON_CLICKED, "Suit screen back");
    hub->dispatchEvent(back);
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);

    struct Case {
        const char* label;
        std::string current;
        nlohmann::json record;
        // Whether the record must survive the pop-up's exit. It does only where the current screen
        // is not the item's shop, and then the suit must not be bought yet either.
        bool kept;
    };
    // Each case remembers its own suit, so that what one buys cannot answer for another.
    const Case cases[] = {
        {"bought in its shop", "menu.SuitScreen", {{"suitId", "Wetsuit"}, {"isBuy", true}}, false},
        {"declined in its shop",
         "menu.SuitScreen",
         {{"suitId", "Stripes"}, {"isBuy", false}},
         false},
        {"its shop is not the current screen",
         "menu.ShipScreen",
         {{"suitId", "Lifeguard"}, {"isBuy", true}},
         true},
    };
    // Given so that price should not decide the outcome: a suit that stays unowned is then down to
    // the answer or to the wrong shop being current.
    Main::inventory->addCoins(100000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        hub->gotoScreen(c.current);
        auto kept = remembered(c.record);
        hub->showPopUp("menu.BuyReminderPopUp");
        ScreenEvent out(ScreenEvent::SCREEN_OUT, "Buy reminder popup");
        hub->dispatchEvent(out);
        EXPECT_FALSE(hub->popUp());
        // Compares pointers, so a kept record must be the same object, and a dropped one must be
        // gone or replaced.
        EXPECT_EQ(Main::getSharedMenuData() == kept, c.kept);
        // Owned exactly when bought and not kept: Wetsuit gives true and not false, so owned;
        // Stripes was declined, so not; Lifeguard was accepted but is still waiting for its shop,
        // so not.
        EXPECT_EQ(Main::inventory->isSuitAvailable(c.record["suitId"].get<std::string>()),
                  c.record.value("isBuy", false) && !c.kept);
    }
    // The last case leaves its record waiting, so it is removed by hand to reach the state with
    // nothing remembered.
    Main::setSharedMenuData(nullptr);
    hub->showPopUp("menu.BuyReminderPopUp");
    ScreenEvent none(ScreenEvent::SCREEN_OUT, "Buy reminder popup");
    hub->dispatchEvent(none);
    EXPECT_FALSE(hub->popUp()) << "without a remembered item it only clears the pop-up";
}
