// The dive's sound table against the installed sound list that the synthesiser makes the
// sounds from: the same ids, assets and volume, marked as the dive's, the groups alike.
#include "game/dive/DiveSounds.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using game::DiveSounds;

// With exceptions switched off, a file that is missing or malformed comes back as a discarded
// value, which the caller has to test before reading it.
nlohmann::ordered_json soundList() {
    std::ifstream in(std::string(SALTVANE_SOURCE_DIR) + "/assets/sounds/sounds.json");
    return nlohmann::ordered_json::parse(in, nullptr, false);
}

// The set drops repeated ids, so its size equals SOUND_COUNT only if no id occurs twice, be it
// within a group, across groups or among the singles.
TEST(DiveSounds, TheTableHoldsSixtyTwoSoundsInEighteenGroupsAndEightSingles) {
    std::set<std::string> ids;
    std::size_t grouped = 0;
    for (const auto& group : DiveSounds::groups()) {
        grouped += group.members.size();
        for (const auto& sound : group.members) {
            ids.insert(sound.first);
        }
    }
    for (const auto& sound : DiveSounds::singles()) {
        ids.insert(sound.first);
    }
    EXPECT_EQ(DiveSounds::groups().size(), size_t(DiveSounds::GROUP_COUNT));
    EXPECT_EQ(DiveSounds::singles().size(), 8u);
    EXPECT_EQ(grouped + DiveSounds::singles().size(), size_t(DiveSounds::SOUND_COUNT));
    EXPECT_EQ(ids.size(), size_t(DiveSounds::SOUND_COUNT));
    EXPECT_EQ(DiveSounds::groups().front().id, "block break");
    EXPECT_EQ(DiveSounds::groups().back().id, "player move");
    EXPECT_EQ(DiveSounds::singles().back().second, "SfxLowAirWarning");
}

TEST(DiveSounds, TheSoundListMakesEveryDiveSoundAtVolumeTwo) {
    const auto list = soundList();
    ASSERT_FALSE(list.is_discarded());
    std::vector<std::pair<std::string, std::string>> listed;
    for (const auto& effect : list["effects"]) {
        // An effect without "registeredBy" reads as empty and is passed over as not the dive's.
        if (effect.value("registeredBy", "") == "dive") {
            listed.emplace_back(effect.value("id", ""), effect.value("asset", ""));
            // A volume left out of the list reads as 1.0, so it fails against the table's value of
            // 2.
            EXPECT_EQ(effect.value("volume", 1.0), DiveSounds::VOLUME) << listed.back().first;
        }
    }
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& group : DiveSounds::groups()) {
        // Lays the table out flat, groups first and singles last. The final comparison is by
        // position, so the list must keep this order too.
        table.insert(table.end(), group.members.begin(), group.members.end());
        // Indexing a const json object with an absent key is undefined, so the key is checked
        // first.
        ASSERT_TRUE(list["groups"].contains(group.id)) << group.id;
        std::vector<std::string> members;
        for (const auto& sound : group.members) {
            members.push_back(sound.first);
        }
        EXPECT_EQ(list["groups"][group.id].get<std::vector<std::string>>(), members) << group.id;
    }
    table.insert(table.end(), DiveSounds::singles().begin(), DiveSounds::singles().end());
    EXPECT_EQ(listed, table);
}

} // namespace
