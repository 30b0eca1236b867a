// The real hub with the real collections and buyers, and a collection made complete, for the
// market and its pop-ups.
#pragma once

#include "main/HubWorld.h"

#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
#include "utils/InventoryManager.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace markettest {

struct MarketWorld : hubtest::HubWorld {
    // 2026-01-01 00:00 UTC plus a few seconds, whole seconds, as the store keeps stamps.
    static constexpr std::int64_t NOW = 1767225605000;

    std::unique_ptr<game::BuyersData> buyers;

    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
        // A quiet screen under the pop-ups in place of the splash and title, which would bring
        // their own pop-ups.
        registerStandIns(true);
        hub->gotoScreen(Main::MAIN_MENU);
        auto bytes = platform::readAppFile("buyers.fi");
        ASSERT_TRUE(bytes.has_value()) << "no buyers.fi installed";
        buyers = std::make_unique<game::BuyersData>(*bytes);
        // The name draws are the buyers' own, so the market's scripted draws stay the bid's and
        // the lifetime's.
        buyers->random = [] { return 0.0; };
    }

    void TearDown() override {
        platform::random().gameplay().clearScript();
        HubWorld::TearDown();
    }

    static const game::CollectionRecord& record(std::int32_t id = 1) {
        const auto* found = Main::collections->getParamsById(id);
        EXPECT_NE(found, nullptr);
        return *found;
    }

    static void complete(const game::CollectionRecord& collection) {
        for (const auto& item : collection.items) {
            Main::inventory->addItemToCollection(item.at("iconName"));
        }
    }

    static std::int64_t stampOf(const std::string& name) {
        const auto stamp = Main::inventory->getCollectionSellTimestamp(name);
        return stamp ? std::chrono::duration_cast<std::chrono::milliseconds>(
                           stamp->time_since_epoch())
                           .count()
                     : -1;
    }

    // An offer stored as the sell button stores one.
    static void storeOffer(const std::string& name, const std::string& bidder, std::int32_t bid,
                           std::int64_t stampMillis, std::int32_t seconds) {
        Main::inventory->setCollectionBidder(name, bidder);
        Main::inventory->setCollectionBidValue(name, bid);
        Main::inventory->setCollectionSellTimestamp(
            name, utils::InventoryManager::Date(std::chrono::milliseconds(stampMillis)));
        Main::inventory->setCollectionBidDuration(name, seconds);
    }
};

} // namespace markettest
