// What the suit shop adds to the grid: the perk values, the Locked button's param and the
// unlock through a social page, on the real hub with the real suits.
#include "menu/shops/ShopWorld.h"

#include "menu/shops/SuitScreen.h"
#include "platform/device/Device.h"
#include "platform/display/TextField.h"
#include "platform/files/AppConfig.h"
#include "platform/filters/GlowFilter.h"

namespace {

using menu::SuitScreen;
using shoptest::find;
using shoptest::textOf;
using vorn::framework::ScreenEvent;

// Tests open the suit shop through the hub, choose a suit by tapping its picture, then read the
// details panel, the sent events and the inventory. openSuits has to run first, because it sets
// the shop pointer that chooseBelow works on, and watchLinks has to run before the unlock whose
// page is to be recorded. The perk table test needs no hub and calls perkLook directly.
struct SuitShop : shoptest::ShopWorld {
    SuitScreen* openSuits() { return open<SuitScreen>("menu.SuitScreen"); }
    // Brings a suit far down the list into view and chooses it.
    void chooseBelow(const std::string& icon) {
        const auto b = shop->buttonOf(icon);
        // Scrolls to 150 units short of the picture: one at y 600 asks for position 450. The tick
        // comes before choose because choose works out the stage point to tap from where the
        // picture stands at that moment.
        shop->scrollController()->scrollPos(b->y() - 150);
        ticks(1);
        choose(icon);
    }
    std::vector<std::string> opened;
    void watchLinks() {
        // The hook keeps the addresses in the order they are opened and answers true, so a test
        // can compare the whole list and notice a second, unwanted page.
        platform::device().setOpenLinkHook([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }
};

TEST(SuitPerks, EachValueHasItsTextColourAndGlow) {
    struct Case {
        int value;
        SuitScreen::PerkLook look;
    };
    // One row for each sign. Zero reads as dashes and not as "0%", a gain carries a plus, and a
    // loss shares zero's glow but not its text colour.
    for (const Case& c :
         {Case{0, {"---", 0xFFFFFF, 0x6D0000}}, Case{15, {"+15%", 0x00FD05, 0x174800}},
          Case{-10, {"-10%", 0xDF0000, 0x6D0000}}}) {
        const auto look = SuitScreen::perkLook(c.value);
        EXPECT_EQ(look.text, c.look.text) << c.value;
        EXPECT_EQ(look.colour, c.look.colour) << c.value;
        EXPECT_EQ(look.glow, c.look.glow) << c.value;
    }
}

TEST_F(SuitShop, ThePanelShowsTheSuitsPerksInTheirColoursAndKeepsTheFieldsFormat) {
    ASSERT_NE(openSuits(), nullptr);
    auto value = find(shop->detailsPanel(), {"Perk", "AirValue", "Label"});
    auto field = std::dynamic_pointer_cast<platform::TextField>(value);
    ASSERT_TRUE(field);
    // Read before any suit is chosen and compared on the same field at the end, so a text or
    // colour change that also resets the font size is caught.
    const double size = field->defaultTextFormat().size.value_or(0);
    // Wetsuit: air 5, attack 0, defence 5.
    choose("Wetsuit");
    struct Case {
        const char* clip;
        std::string text;
        std::uint32_t colour;
        std::uint32_t glow;
    };
    for (const Case& c :
         {Case{"AirValue", "+5%", 0x00FD05, 0x174800}, Case{"AttValue", "---", 0xFFFFFF, 0x6D0000},
          Case{"DefValue", "+5%", 0x00FD05, 0x174800}}) {
        SCOPED_TRACE(c.clip);
        // The glow is a filter on the clip around the label, while the text and its colour belong
        // to the label inside it.
        auto holder = find(shop->detailsPanel(), {"Perk", c.clip});
        auto label = std::dynamic_pointer_cast<platform::TextField>(find(holder, {"Label"}));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->textColor(), c.colour);
        ASSERT_FALSE(holder->filters().empty());
        auto* glow = dynamic_cast<platform::GlowFilter*>(holder->filters().front().get());
        ASSERT_NE(glow, nullptr);
        EXPECT_EQ(glow->color, c.glow);
    }
    EXPECT_EQ(field->defaultTextFormat().size.value_or(0), size);
    EXPECT_EQ(textOf(find(shop->detailsPanel(), {"Description", "Holder", "Label"})),
              "Warm, snug and sensible.");
}

TEST_F(SuitShop, TheLockedButtonSendsHintModeAndSuit) {
    struct Case {
        const char* icon;
        const char* param;
    };
    // The first row spells the param out, which pins the order of hint, mode and suit and the
    // colons between them. The null row has its param built from the inventory's own hint and
    // mode.
    for (const Case& c : {Case{"Fan", "Visit the Saltvane page to unlock:facebook:Saltvane:Fan"},
                          Case{"Castaway", nullptr}}) {
        SCOPED_TRACE(c.icon);
        ASSERT_NE(openSuits(), nullptr);
        chooseBelow(c.icon);
        ASSERT_TRUE(find(shop->detailsPanel(), {"LockedButton"})->visible());
        EXPECT_FALSE(find(shop->detailsPanel(), {"BuyNowButton"})->visible());
        tapDetails("LockedButton");
        // open clears the sent list, so exactly one event is expected in each row, with nothing
        // carried over from the row before.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, "Show unlock hint");
        const std::string expected = c.param ? c.param
                                             : *Main::inventory->getSuitUnlockHint(c.icon) + ":" +
                                                   *Main::inventory->getSuitUnlockMode(c.icon) +
                                                   ":" + c.icon;
        EXPECT_EQ(sent[0].param, expected);
        hub->clearPopUps();
        hub->gotoScreen(Main::MAIN_MENU);
        ticks(2);
    }
}

TEST_F(SuitShop, ASocialUnlockThroughTheHubOwnsTheSuitAndOpensTheGamesPage) {
    watchLinks();
    ASSERT_NE(openSuits(), nullptr);
    // Saved before the unlock, to tell later whether the selection went back to the equipped suit
    // or stayed on the one just unlocked.
    const std::string equipped = *Main::inventory->equippedSuit();
    chooseBelow("Fan");
    // Plays the closing of the hint pop-up without opening it. The param holds the page first and
    // the suit after the colon.
    ScreenEvent out(ScreenEvent::SCREEN_OUT, "Unlock hint popup", "Saltvane:Fan");
    hub->dispatchEvent(out);
    EXPECT_TRUE(Main::inventory->isSuitAvailable("Fan"));
    EXPECT_TRUE(Main::inventory->isSuitNew("Fan"));
    EXPECT_EQ(opened, std::vector<std::string>{platform::AppConfig::current().link("social")});

    // The grid is rebuilt: the suit's plain picture with its mark, the tick and the highlight
    // on the equipped suit, which the panel shows again.
    const auto fan = shop->buttonOf("Fan");
    ASSERT_TRUE(fan);
    EXPECT_TRUE(markAt(fan->x() + 127, fan->y() - 6));
    // The tick also stands 93 to the right of its picture, but markAt skips it, so only a padlock
    // could be found here.
    EXPECT_FALSE(markAt(fan->x() + 93, fan->y() - 4)) << "no padlock any more";
    EXPECT_EQ(shop->selectedItem(), equipped);
    const auto home = shop->buttonOf(equipped);
    EXPECT_EQ(shop->equippedIndicator()->x(), home->x() + 93);
    EXPECT_EQ(shop->listArea()->getChildIndex(shop->equippedIndicator().get()),
              shop->listArea()->numChildren() - 1)
        << "the tick on top";
    // A highlighted picture's up state is shifted to x -2, which is how the test tells it from a
    // plain one.
    EXPECT_EQ(home->upState()->x(), -2) << "the equipped picture highlighted";
    ticks(50);
    EXPECT_TRUE(find(shop->detailsPanel(), {"EquippedMessage"})->visible());
    // Taps highlight the tapped picture as before.
    chooseBelow("Fan");
    EXPECT_EQ(shop->selectedItem(), "Fan");
    EXPECT_TRUE(find(shop->detailsPanel(), {"EquipButton"})->visible());

    // The next opening shows the mark once more, the one after that no more.
    for (bool marked : {true, false}) {
        // Leaving and reopening builds the grid anew, and open points shop at the new screen
        // before markAt reads it. The suit is not tapped in between, so an opening alone has to
        // use up the mark.
        hub->gotoScreen(Main::MAIN_MENU);
        openSuits();
        const auto again = shop->buttonOf("Fan");
        EXPECT_EQ(markAt(again->x() + 127, again->y() - 6), marked);
    }
}

TEST_F(SuitShop, AnotherDestinationOpensTheMakersPageNotTheGames) {
    watchLinks();
    ASSERT_NE(openSuits(), nullptr);
    // Calls the unlock directly, with no pop-up event and no suit chosen first.
    static_cast<SuitScreen*>(shop)->processUnlock("Kettlewick", "Kettlewick");
    EXPECT_TRUE(Main::inventory->isSuitAvailable("Kettlewick"));
    const std::string maker = platform::AppConfig::current().link(SuitScreen::LINK_MAKER);
    // Without this check an empty link would pass the comparison with the social page below.
    ASSERT_FALSE(maker.empty());
    EXPECT_NE(maker, platform::AppConfig::current().link("social"));
    EXPECT_EQ(opened, std::vector<std::string>{maker});
}

} // namespace
