// The collection market over the real profile: when an offer is made, what it holds, how long
// it stands (past 32 bits of milliseconds too), across a restart, and the countdown's text.
#include "menu/collections/MarketWorld.h"

#include "menu/collections/CollectionMarket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

using markettest::MarketWorld;
using menu::CollectionMarket;

struct Market : MarketWorld {};

TEST_F(Market, AnIncompleteCollectionGetsNoOffer) {
    const auto& shells = record(1);
    const std::string name = shells.text("iconName");
    // All items but the last.
    for (std::size_t i = 0; i + 1 < shells.items.size(); ++i) {
        Main::inventory->addItemToCollection(shells.items[i].at("iconName"));
    }
    EXPECT_FALSE(CollectionMarket::offerFor(shells, *buyers, *Main::inventory, NOW));
    EXPECT_FALSE(Main::inventory->getCollectionBidder(name).has_value());
    EXPECT_EQ(Main::inventory->getCollectionBidValue(name), -1);
    EXPECT_FALSE(Main::inventory->getCollectionSellTimestamp(name).has_value());
    EXPECT_EQ(Main::inventory->getCollectionBidDuration(name), 0);
}

// The bid is the mean of three uniform draws across [auctionMin, auctionMax), the lifetime one
// draw across [refreshTimeMin, refreshTimeMax) minutes, both cut to whole numbers.
TEST_F(Market, AFirstOfferDrawsItsBidAndLifetimeWithinTheRecordsRanges) {
    const auto& collection = record(1);
    const std::string name = collection.text("iconName");
    complete(collection);
    const double low = collection.integer("auctionMin");
    const double high = collection.integer("auctionMax");
    const double shortest = collection.integer("refreshTimeMin") * 60.0;
    const double longest = collection.integer("refreshTimeMax") * 60.0;
    ASSERT_LT(low, high);
    ASSERT_LT(shortest, longest);
    const double nearlyOne = std::nextafter(1.0, 0.0);
    struct Case {
        double n1, n2, n3, r;
    };
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0.5, 0.5, 0.5, 0.5}, Case{0.1, 0.9, 0.35, 0.25},
                          Case{nearlyOne, nearlyOne, nearlyOne, nearlyOne}}) {
        SCOPED_TRACE(c.n1 + c.n2 + c.n3);
        Main::inventory->clearBidder(name);
        Main::inventory->clearBidValue(name);
        Main::inventory->clearSellTimestamp(name);
        Main::inventory->clearBidDuration(name);
        platform::random().gameplay().script({c.n1, c.n2, c.n3, c.r});

        ASSERT_TRUE(CollectionMarket::offerFor(collection, *buyers, *Main::inventory, NOW));

        // Draws just under 1 may round up to the upper bound, which stays out of the range.
        const auto whole = [](double value, double upper) {
            return static_cast<std::int32_t>(std::min(std::trunc(value), upper - 1));
        };
        const double n = (c.n1 + c.n2 + c.n3) / 3;
        const auto bid = Main::inventory->getCollectionBidValue(name);
        EXPECT_EQ(bid, whole((high - low) * n + low, high));
        EXPECT_GE(bid, low);
        EXPECT_LT(bid, high);
        const auto seconds = Main::inventory->getCollectionBidDuration(name);
        EXPECT_EQ(seconds, whole((longest - shortest) * c.r + shortest, longest));
        EXPECT_GE(seconds, shortest);
        EXPECT_LT(seconds, longest);
        EXPECT_EQ(Main::inventory->getCollectionBidder(name), buyers->genBuyerName());
        EXPECT_EQ(stampOf(name), NOW);
    }
}

TEST_F(Market, AnOfferStandsUntilItsLifetimeHasPassedAlsoAfterARestart) {
    const auto& collection = record(1);
    const std::string name = collection.text("iconName");
    complete(collection);
    ASSERT_TRUE(CollectionMarket::offerFor(collection, *buyers, *Main::inventory, NOW));
    const auto bidder = Main::inventory->getCollectionBidder(name);
    const auto bid = Main::inventory->getCollectionBidValue(name);
    const std::int64_t lifetime =
        std::int64_t{Main::inventory->getCollectionBidDuration(name)} * 1000;
    ASSERT_GT(lifetime, 0);

    // The same store read again by a new run, with its own tables.
    stop();
    start(960, 640);
    ticks(1);
    const auto& again = record(1);
    for (std::int64_t later : {std::int64_t{0}, lifetime / 2, lifetime}) {
        SCOPED_TRACE(later);
        EXPECT_FALSE(CollectionMarket::isOfferNeeded(name, *Main::inventory, NOW + later));
        EXPECT_EQ(CollectionMarket::timeLeftMillis(name, *Main::inventory, NOW + later),
                  lifetime - later);
        // A standing offer is shown again as it is: nothing is drawn, nothing changes.
        platform::random().gameplay().script({0.99, 0.99, 0.99, 0.99});
        ASSERT_TRUE(CollectionMarket::offerFor(again, *buyers, *Main::inventory, NOW + later));
        EXPECT_EQ(Main::inventory->getCollectionBidder(name), bidder);
        EXPECT_EQ(Main::inventory->getCollectionBidValue(name), bid);
        EXPECT_EQ(stampOf(name), NOW);
        platform::random().gameplay().clearScript();
    }

    // One millisecond past its end, the next tap makes a new offer, stamped then.
    const std::int64_t after = NOW + lifetime + 1000;
    EXPECT_TRUE(CollectionMarket::isOfferNeeded(name, *Main::inventory, NOW + lifetime + 1));
    EXPECT_LT(CollectionMarket::timeLeftMillis(name, *Main::inventory, NOW + lifetime + 1), 0);
    buyers->random = [] { return 0.999; };
    ASSERT_TRUE(CollectionMarket::offerFor(again, *buyers, *Main::inventory, after));
    EXPECT_EQ(stampOf(name), after);
    EXPECT_EQ(Main::inventory->getCollectionBidder(name), buyers->genBuyerName());
    EXPECT_NE(Main::inventory->getCollectionBidder(name), bidder);
}

// A lifetime of some 28 days is more milliseconds than 32 bits hold: still standing before its
// end, run out after it.
TEST_F(Market, ALifetimePastThirtyTwoBitsOfMillisecondsStillStandsAndRunsOut) {
    const auto& collection = record(1);
    const std::string name = collection.text("iconName");
    complete(collection);
    const std::int32_t seconds = 40000 * 60; // 2,400,000,000 ms
    storeOffer(name, "Long Haul Larry", 1234, NOW, seconds);
    const std::int64_t lifetime = std::int64_t{seconds} * 1000;
    EXPECT_FALSE(CollectionMarket::isOfferNeeded(name, *Main::inventory, NOW + lifetime - 1));
    EXPECT_EQ(CollectionMarket::timeLeftMillis(name, *Main::inventory, NOW), lifetime);
    EXPECT_EQ(CollectionMarket::formatCountdown(lifetime), "666:40:00");
    EXPECT_TRUE(CollectionMarket::isOfferNeeded(name, *Main::inventory, NOW + lifetime + 1));
    ASSERT_TRUE(CollectionMarket::offerFor(collection, *buyers, *Main::inventory, NOW + 1000));
    EXPECT_EQ(Main::inventory->getCollectionBidder(name), "Long Haul Larry");
}

// Worked out of the milliseconds left: no wrap at 24 hours, no shift by the time zone.
TEST(MarketCountdown, HoursMinutesAndSecondsComeFromTheTimeLeftInAnyZone) {
    struct Case {
        std::int64_t millis;
        const char* shown;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {-5000, "00:00:00"},
        {999, "00:00:00"},
        {59999, "00:00:59"},
        {60000, "00:01:00"},
        {3599999, "00:59:59"},
        {3600000, "01:00:00"},
        {(25 * 3600 + 1 * 60 + 5) * 1000LL, "25:01:05"},
        {(100 * 3600 + 59 * 60 + 59) * 1000LL + 999, "100:59:59"},
    };
    const char* previous = std::getenv("TZ");
    const std::optional<std::string> kept =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    for (const char* zone : {"UTC", "America/St_Johns", "Asia/Kathmandu"}) {
        setenv("TZ", zone, 1);
        tzset();
        for (const Case& c : cases) {
            EXPECT_EQ(CollectionMarket::formatCountdown(c.millis), c.shown)
                << zone << " " << c.millis;
        }
    }
    if (kept) {
        setenv("TZ", kept->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
