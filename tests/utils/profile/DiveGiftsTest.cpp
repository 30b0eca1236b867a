// The ship perks' dive gifts on the real store file: noted as pending beside the gift, forgotten
// when used or launched, and taken back by the next load when their dive never ended.
#include "ProfileHarness.h"

using namespace profile_test;
using utils::InventoryManager;

namespace {

struct Held {
    std::int32_t airBoosts, airTorpedoes, attTorpedoes, defTorpedoes;
    bool operator==(const Held&) const = default;
};

Held held(const InventoryManager& inv) {
    return {inv.getSupplyCount("Air"), inv.emergencyAirCount(), inv.emergencyAttBuffCount(),
            inv.emergencyDefBuffCount()};
}

std::ostream& operator<<(std::ostream& out, const Held& h) {
    return out << "{air " << h.airBoosts << ", torpedoes " << h.airTorpedoes << "/"
               << h.attTorpedoes << "/" << h.defTorpedoes << "}";
}

} // namespace

TEST_F(ProfileTest, GiftsOfADiveThatNeverEndedAreTakenBackByTheNextLoadAndOnlyThey) {
    {
        auto p = open();
        InventoryManager& inv = *p->inventory;
        // The player's own supplies, which must survive the take-back.
        inv.addAirBoost();
        inv.addAirBoost();
        inv.addEmergencyAttBuff();
        // A dive hands out its gifts, as the perks do: the gift, then its note.
        inv.addAirBoost();
        inv.addPendingGift(InventoryManager::GIFT_AIR_BOOST);
        inv.addEmergencyAir();
        inv.addPendingGift(InventoryManager::GIFT_AIR_TORPEDO);
        inv.addEmergencyDefBuff();
        inv.addPendingGift(InventoryManager::GIFT_DEFENCE_TORPEDO);
        ASSERT_EQ(held(inv), (Held{3, 1, 1, 1}));
        // The program dies here: no end of the dive.
    }
    EXPECT_EQ(diskKeys()["PendingDiveGifts"], (json{"Air", "AirTorpedo", "DefTorpedo"}));
    {
        auto p = open();
        EXPECT_EQ(held(*p->inventory), (Held{2, 0, 1, 0}));
        EXPECT_TRUE(p->inventory->pendingGifts().empty());
    }
    // What the take-back left is on the device, and a further load takes nothing more.
    json disk = diskKeys();
    EXPECT_EQ(disk["AirBoostTotal"], "2");
    EXPECT_EQ(disk["EmergencySupplyAirCount"], "0");
    EXPECT_EQ(disk["PendingDiveGifts"], json::array());
    auto again = open();
    EXPECT_EQ(held(*again->inventory), (Held{2, 0, 1, 0}));
}

TEST_F(ProfileTest, AGiftUsedOrLaunchedDuringItsDiveIsNotTakenBack) {
    {
        auto p = open();
        InventoryManager& inv = *p->inventory;
        inv.addAirBoost();
        inv.addPendingGift(InventoryManager::GIFT_AIR_BOOST);
        inv.addEmergencyAir();
        inv.addPendingGift(InventoryManager::GIFT_AIR_TORPEDO);
        inv.addEmergencyAttBuff();
        inv.addPendingGift(InventoryManager::GIFT_ATTACK_TORPEDO);
        // The air boost used and the air torpedo launched; only the attack torpedo is left over.
        EXPECT_TRUE(inv.clearPendingGift(InventoryManager::GIFT_AIR_BOOST));
        EXPECT_TRUE(inv.launchEmergencyAirSupply());
        EXPECT_TRUE(inv.clearPendingGift(InventoryManager::GIFT_AIR_TORPEDO));
        // Forgetting a gift that is not pending changes nothing.
        EXPECT_FALSE(inv.clearPendingGift(InventoryManager::GIFT_DEFENCE_TORPEDO));
        EXPECT_EQ(inv.pendingGifts(), std::vector<std::string>{"AttTorpedo"});
    }
    auto p = open();
    EXPECT_EQ(held(*p->inventory), (Held{1, 0, 0, 0}));
}

TEST_F(ProfileTest, ADamagedPendingListTakesBackOnlyTheGiftsItNamesAndIsEmptied) {
    struct Case {
        const char* name;
        json pending;
        Held after;
    };
    const Case cases[] = {
        {"texts and junk", json{"Air", 5, "Bogus", nullptr, "Air"}, Held{1, 2, 2, 2}},
        {"no list", json("Air"), Held{3, 2, 2, 2}},
        {"record", json{{"Air", 1}}, Held{3, 2, 2, 2}},
        // Nothing is held of the kind named: counts never go below 0.
        {"more than held", json{"AirTorpedo", "AirTorpedo", "AirTorpedo"}, Held{3, 0, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed({{"CoinTotal", "500"},
              {"AirBoostTotal", "3"},
              {"EmergencySupplyAirCount", "2"},
              {"EmergencySupplyAttBuffsCount", "2"},
              {"EmergencySupplyDefBuffsCount", "2"},
              {"PendingDiveGifts", c.pending}});
        {
            auto p = open();
            EXPECT_EQ(held(*p->inventory), c.after);
            EXPECT_TRUE(p->inventory->pendingGifts().empty());
        }
        EXPECT_EQ(diskKeys()["PendingDiveGifts"], json::array());
    }
}
