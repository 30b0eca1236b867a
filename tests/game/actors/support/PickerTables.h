// The pickers' world for the actor tests: small actor tables written as XML and read through the
// real data reader, and a real player profile over a store in a temporary folder whose ships
// carry the chest and loot perks and whose collection holds the eight story bottles; published
// as `Main::inventory` for the fixture's life.
#pragma once

#include "Main.h"
#include "game/data/ActorData.h"
#include "game/data/CollectionsData.h"
#include "game/data/ShipsData.h"
#include "utils/profile/ProfileHarness.h"

#include <memory>
#include <string>

namespace actorstest {

// One table entry: the element word ("creature", "actor", "lootItem"), id, name, behaviour,
// the depth band (min > max for none), the chance text (empty for none) and the properties.
struct Entry {
    Entry(std::string element, int id, std::string name, std::string behaviour, int min = 1,
          int max = 0, std::string genChance = "", std::string properties = "")
        : element(std::move(element)), id(id), name(std::move(name)),
          behaviour(std::move(behaviour)), min(min), max(max), genChance(std::move(genChance)),
          properties(std::move(properties)) {}
    std::string element;
    int id;
    std::string name;
    std::string behaviour;
    int min;
    int max;
    std::string genChance;
    std::string properties;
};

inline std::unique_ptr<game::ActorData> actorTable(const std::vector<Entry>& entries) {
    std::string xml = "<data>";
    for (const Entry& e : entries) {
        xml += "<" + e.element + " id=\"" + std::to_string(e.id) + "\"><name>" + e.name +
               "</name><asset>Art_" + e.name + "</asset><behaviour>" + e.behaviour +
               "</behaviour><type>Updateable</type><toughness>3</toughness>";
        if (!e.genChance.empty()) {
            xml += "<genChance>" + e.genChance + "</genChance>";
        }
        if (e.min <= e.max) {
            xml += "<depth restricted=\"true\"/><min>" + std::to_string(e.min) + "</min><max>" +
                   std::to_string(e.max) + "</max>";
        } else {
            xml += "<depth restricted=\"false\"/>";
        }
        if (!e.properties.empty()) {
            xml += "<properties>" + e.properties + "</properties>";
        }
        xml += "</" + e.element + ">";
    }
    xml += "</data>";
    return std::make_unique<game::ActorData>(profile_test::encodeXml(xml, "table.xml"));
}

inline const char* PERK_SHIPS_XML = R"(<data>
<ship id="1"><name>Wave</name><cost>0</cost><iconName>Wave</iconName><locked>false</locked><perk><name>noEffect</name></perk></ship>
<ship id="2"><name>Clammer</name><cost>0</cost><iconName>Clammer</iconName><locked>false</locked><perk><name>ChestsAreClams</name></perk></ship>
<ship id="3"><name>Special</name><cost>0</cost><iconName>Special</iconName><locked>false</locked><perk><name>MoreSpecialChests</name></perk></ship>
</data>)";

inline std::string bottlesXml() {
    std::string xml = "<data><collection id=\"1\"><name>Bottles</name><iconName>Bottles</iconName>"
                      "<reward>None</reward>";
    int id = 1;
    for (const char* colour : {"Red", "Green", "Grey", "Cyan", "Yellow", "Pink", "Blue", "Black"}) {
        xml += "<item id=\"" + std::to_string(id++) + "\"><name>" + colour +
               "</name><iconName>Story_" + colour + "</iconName><tapType>Story</tapType></item>";
    }
    return xml + "</collection></data>";
}

struct PlayerProfile {
    testing_support::TempFolder dir;
    profile_test::Tables tables;
    game::ShipsData ships{profile_test::encodeXml(PERK_SHIPS_XML, "ships.xml")};
    game::CollectionsData bottles{profile_test::encodeXml(bottlesXml(), "collections.xml")};
    std::unique_ptr<profile_test::Profile> profile;
    utils::InventoryManager* previous = Main::inventory;

    PlayerProfile() {
        profile = std::make_unique<profile_test::Profile>(dir.path(), tables);
        utils::InventoryTables view = tables.view();
        view.ships = &ships;
        view.collections = &bottles;
        inventory().setTables(view);
        Main::inventory = &inventory();
    }
    ~PlayerProfile() { Main::inventory = previous; }

    utils::InventoryManager& inventory() { return *profile->inventory; }

    void equip(const std::string& ship) {
        inventory().buyShip(ship, true);
        ASSERT_TRUE(inventory().equipShip(ship)) << ship;
    }
    // Leaves exactly `count` of the supply ("Key", "Air", ...).
    void holdSupply(const std::string& supply, int count) {
        inventory().maxOutSupply(supply);
        while (inventory().getSupplyCount(supply) > count) {
            useOne(supply);
        }
        ASSERT_EQ(inventory().getSupplyCount(supply), count) << supply;
    }

private:
    void useOne(const std::string& supply) {
        auto& inv = inventory();
        const bool used = supply == "Key"     ? inv.useKey()
                          : supply == "Air"   ? inv.useAirBoost()
                          : supply == "Att"   ? inv.useAttackBuff()
                          : supply == "Def"   ? inv.useDefenceBuff()
                          : supply == "Super" ? inv.useSuperBoost()
                                              : inv.useTurboBoost();
        ASSERT_TRUE(used) << supply;
    }
};

} // namespace actorstest
