// The sell card on the real hub: filled from the stored offer, the great-offer mark at 80 %,
// the two-line bidder, the countdown that closes it as a decline, and its two buttons.
#include "menu/collections/MarketWorld.h"

#include "menu/collections/CollectionMarket.h"
#include "menu/popups/SellCollectionPopUp.h"
#include "menu/support/MenuTree.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace {

using menu::SellCollectionPopUp;
using menutest::textOf;
using platform::DisplayObject;
using platform::TextField;
using vorn::framework::ScreenEvent;

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

struct SellCard : markettest::MarketWorld {
    std::string name;
    std::shared_ptr<SellCollectionPopUp> card;
    // The exit modes of every "Screen out" the card sent.
    std::vector<std::string> outs;

    void SetUp() override {
        MarketWorld::SetUp();
        name = record(1).text("iconName");
        complete(record(1));
        // The card's way out, as the hub hears it.
        hub->addEventListener(
            ScreenEvent::SCREEN_OUT,
            [this](platform::Event& e) {
                auto* out = dynamic_cast<ScreenEvent*>(&e);
                if (out != nullptr && out->name == SellCollectionPopUp::OUT_NAME) {
                    outs.push_back(out->param);
                }
            },
            platform::ListenerOwner::strong());
    }

    static std::int64_t now() { return platform::clock().wallMillis(); }

    // The card opened as the hub opens it, on collection 1's stored offer.
    void open() {
        hub->showPopUp("menu.SellCollectionPopUp");
        card = std::dynamic_pointer_cast<SellCollectionPopUp>(hub->popUp());
        ASSERT_NE(card, nullptr);
        card->setCollectionId(1);
    }

    void tapOn(const std::string& buttonName) {
        auto button = card->screenAsset->getChildByName(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        const auto b = button->getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
    }

    int clipFrame() const { return card->screenAsset ? card->screenAsset->currentFrame() : -1; }
};

TEST_F(SellCard, TheCardShowsTheStoredOfferWithItsIconNameBidAndTimeLeft) {
    storeOffer(name, "Sir Reginald Kelp", 2250, now(), 600);
    open();
    EXPECT_EQ(card->collectionName(), name);
    EXPECT_EQ(textOf(card->cardPart("BidderName")), "SIR REGINALD KELP");
    EXPECT_NE(card->card()->currentFrameLabel(), SellCollectionPopUp::TWO_LINE_NAME);
    EXPECT_EQ(textOf(card->bidPart("BidValue")), "2,250");
    EXPECT_EQ(textOf(card->cardPart("CollectionName")),
              "FOR YOUR " + upper(record(1).text("name")) + " COLLECTION");
    EXPECT_EQ(textOf(card->cardPart("NextBidCountdown")), "00:10:00");
    auto icons =
        std::dynamic_pointer_cast<platform::DisplayObjectContainer>(card->cardPart("IconHolder"));
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->numChildren(), 1);
    EXPECT_EQ(icons->getChildAt(0)->name(), name);
    // The bid is centred across the card.
    auto bids = card->cardPart("BidValueHolder");
    EXPECT_NEAR(bids->x(), card->card()->width() / 2 - bids->width() / 2, 1e-9);
    // The bid is shown through its snapshot, drawn again with the new text.
    ASSERT_NE(card->filterBidValue(), nullptr);
    EXPECT_GT(card->filterBidValue()->width(), 0);
    EXPECT_EQ(card->exitMode(), "");
}

// For collection 1, whose highest bid is 3000: 80 % is 2400.
TEST_F(SellCard, AGreatOfferIsABidOfAtLeastEightyPercentOfTheHighest) {
    ASSERT_EQ(record(1).integer("auctionMax"), 3000);
    struct Case {
        std::int32_t bid;
        bool great;
    };
    for (const Case& c :
         {Case{2400, true}, Case{2399, false}, Case{2999, true}, Case{1500, false}}) {
        SCOPED_TRACE(c.bid);
        storeOffer(name, "Bidder", c.bid, now(), 600);
        open();
        auto great = card->bidPart("GreatOffer");
        ASSERT_NE(great, nullptr);
        auto snapshot = card->labels().snapshotOf(great.get());
        if (c.great) {
            ASSERT_NE(snapshot, nullptr);
            EXPECT_TRUE(snapshot->visible());
            EXPECT_GT(snapshot->width(), 0);
        } else {
            EXPECT_EQ(snapshot, nullptr);
            EXPECT_FALSE(great->visible());
        }
        hub->clearPopUps();
    }
}

TEST_F(SellCard, ABidderNameTooLongForOneLineMovesTheCardToItsTwoLineFrame) {
    struct Case {
        const char* bidder;
        bool twoLines;
    };
    for (const Case& c :
         {Case{"Old Pete", false}, Case{"Admiral Bartholomew Fitzgerald the Third", true}}) {
        SCOPED_TRACE(c.bidder);
        storeOffer(name, c.bidder, 2000, now(), 600);
        open();
        EXPECT_EQ(card->card()->currentFrameLabel() == SellCollectionPopUp::TWO_LINE_NAME,
                  c.twoLines);
        auto field = std::dynamic_pointer_cast<TextField>(card->cardPart("BidderName"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), upper(c.bidder));
        // The two-line frame's field holds the whole name in its two lines.
        EXPECT_EQ(field->numLines(), c.twoLines ? 2 : 1);
        hub->clearPopUps();
    }
}

// The offer ran out half a second after the card opened; the card notices on its 30th frame
// only, closes as a decline and takes no more taps.
TEST_F(SellCard, TheCountdownReachingZeroClosesTheCardAsADeclineWithItsButtonsDisarmed) {
    storeOffer(name, "Bidder", 2000, now() - 500, 1);
    open();
    EXPECT_EQ(textOf(card->cardPart("NextBidCountdown")), "00:00:00");
    while (card->ticks() < SellCollectionPopUp::COUNTDOWN_FRAMES - 1) {
        ticks(1);
    }
    EXPECT_EQ(card->exitMode(), "");
    EXPECT_LE(clipFrame(), 19);
    ticks(1);
    ASSERT_EQ(card->ticks(), SellCollectionPopUp::COUNTDOWN_FRAMES);
    EXPECT_EQ(card->exitMode(), SellCollectionPopUp::EXIT_CANCEL);
    EXPECT_EQ(card->screenAsset->currentLabel(), "out");
    const int outFrame = clipFrame();

    // Disarmed: a tap on sell neither changes the way out nor restarts the out animation, and
    // the card no longer counts.
    tapOn("OkButton");
    EXPECT_EQ(card->exitMode(), SellCollectionPopUp::EXIT_CANCEL);
    EXPECT_GT(clipFrame(), outFrame);
    EXPECT_EQ(card->ticks(), SellCollectionPopUp::COUNTDOWN_FRAMES);
    ticks(30);
    EXPECT_EQ(outs, std::vector<std::string>{SellCollectionPopUp::EXIT_CANCEL});
    EXPECT_EQ(hub->popUp(), nullptr);
    // Declined: the offer stays as it was.
    EXPECT_EQ(Main::inventory->getCollectionBidValue(name), 2000);
}

TEST_F(SellCard, TheLastButtonTappedDuringTheOutAnimationDecidesTheWayOut) {
    storeOffer(name, "Bidder", 2000, now(), 600);
    open();
    ticks(20);
    struct Case {
        std::vector<const char*> taps;
        std::string mode;
    };
    for (const Case& c : {Case{{"OkButton"}, SellCollectionPopUp::EXIT_SELL},
                          Case{{"CancelButton"}, SellCollectionPopUp::EXIT_CANCEL},
                          Case{{"OkButton", "CancelButton"}, SellCollectionPopUp::EXIT_CANCEL},
                          Case{{"CancelButton", "OkButton"}, SellCollectionPopUp::EXIT_SELL}}) {
        SCOPED_TRACE(c.mode + " after " + std::to_string(c.taps.size()));
        outs.clear();
        open();
        ticks(20);
        int ticksAtTap = -1;
        for (const char* button : c.taps) {
            tapOn(button);
            ticks(3);
            EXPECT_EQ(card->screenAsset->currentLabel(), "out");
            ticksAtTap = ticksAtTap < 0 ? card->ticks() : ticksAtTap;
        }
        // The card stopped counting at the first tap.
        EXPECT_EQ(card->ticks(), ticksAtTap);
        EXPECT_EQ(card->exitMode(), c.mode);
        ticks(30);
        EXPECT_EQ(outs, std::vector<std::string>{c.mode});
        // No collection screen under it: the hub only clears the card.
        EXPECT_EQ(hub->popUp(), nullptr);
        EXPECT_EQ(Main::inventory->getCollectionBidValue(name), 2000);
    }
}

} // namespace
