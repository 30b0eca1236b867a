// The hub's route table: one row per relayed name, and the rows whose senders are not built
// yet (stood in for here) doing what the screens will rely on.
#include "HubWorld.h"

#include "game/dive/Game.h"
#include "platform/files/AppConfig.h"
#include "platform/geom/Point.h"
#include "vorn/framework/Screen.h"

#include <set>

using namespace hubtest;

namespace {
class StandInPopUp : public vorn::framework::Screen {
public:
    StandInPopUp() : Screen("DeveloperScreen_design") {}
};
} // namespace

TEST(HubRoutes, EachRelayedNameHasOneRowOfAScreenEventType) {
    std::set<std::pair<std::string, std::string>> seen;
    for (const Main::Route& row : Main::routes()) {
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
        ASSERT_TRUE(hub->popUp());
        ScreenEvent other(ScreenEvent::SCREEN_OUT, "Some other popup");
        hub->dispatchEvent(other);
        EXPECT_TRUE(hub->popUp()) << "a name of no row changes nothing";
        ScreenEvent out(ScreenEvent::SCREEN_OUT, exit);
        hub->dispatchEvent(out);
        EXPECT_FALSE(hub->popUp());
    }
    std::vector<std::string> opened;
    platform::device().setOpenLinkHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    ScreenEvent privacy(ScreenEvent::BUTTON_CLICKED, "Settings screen privacy");
    hub->dispatchEvent(privacy);
    EXPECT_EQ(opened, std::vector<std::string>{platform::AppConfig::current().link("privacy")});
    ScreenEvent wrongType(ScreenEvent::SCREEN_OUT, "Settings screen privacy");
    hub->dispatchEvent(wrongType);
    EXPECT_EQ(opened.size(), 1u) << "a row answers its own event type only";
}

TEST_F(HubWorld, MainMenuStartGameStartsAPlainDiveAndABoostSequenceTracesUntilItIsBuilt) {
    start();
    ticks(1);
    ScreenEvent go(ScreenEvent::BUTTON_CLICKED, "Main menu start game");
    hub->dispatchEvent(go);
    ASSERT_NE(Main::gameModule, nullptr);
    EXPECT_EQ(Main::gameModule->boostType(), "No boost");
    EXPECT_EQ(Main::menuBackground, nullptr) << "the dive takes the backdrop down";

    platform::TraceCapture traces;
    hub->triggerBoostSequence("Turbo boost", platform::Point(120, 340));
    EXPECT_TRUE(traces.contains("Boost sequence Turbo boost 120 340"));
}
