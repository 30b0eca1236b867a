// The preference switches on the real store, and the conversions of saved values.
#include "ProfileHarness.h"

#include "utils/SavedValue.h"

#include <limits>

using namespace profile_test;
using utils::PreferencesManager;
using utils::SavedValue;

// Two stages share one folder. A first profile, closed by its scope before the file is replaced,
// shows the defaults a new store gets; then a seeded file shows how stored text is read and how
// the setters save.
TEST_F(ProfileTest, PreferencesDefaultToFalseAndOnlyExactTrueIsTrue) {
    {
        auto p = open();
        p->settings->forceUpdate();
        json disk = diskKeys();
        for (const char* key :
             {"SoundMute", "ShowingLootExpert", "ShipLoadEnabled", "ShowGrid", "AutoOrient"}) {
            EXPECT_EQ(disk[key], "false") << key;
        }
    }
    // With "CoinTotal" present the profile is not new, so open() adds no kit. "TRUE", "1" and
    // "yes" must all read as false: neither letter case nor other ways of saying yes are accepted.
    seed({{"CoinTotal", "5"},
          {"SoundMute", "TRUE"},
          {"ShowingLootExpert", "1"},
          {"ShipLoadEnabled", "true"},
          {"ShowGrid", "true"},
          {"AutoOrient", "yes"}});
    auto p = open();
    PreferencesManager& prefs = *p->preferences;
    EXPECT_FALSE(prefs.soundMute());
    EXPECT_FALSE(prefs.isShowingLootExpert());
    EXPECT_TRUE(prefs.isShipCoinsEnabled());
    EXPECT_TRUE(prefs.isShipCoinsAvailable());
    EXPECT_TRUE(prefs.isShowGrid());
    EXPECT_FALSE(prefs.isAutoOrient());

    // Each setter writes at once, even when the value does not change.
    using Setter = void (PreferencesManager::*)(bool);
    // Ties each setter to its saved key. The ship coins switch is stored as "ShipLoadEnabled", so
    // renaming that key to match its setter would lose the saved choice.
    const std::pair<Setter, const char*> setters[] = {
        {&PreferencesManager::setSoundMute, "SoundMute"},
        {&PreferencesManager::setShowingLootExpert, "ShowingLootExpert"},
        {&PreferencesManager::setShipCoinsEnabled, "ShipLoadEnabled"},
        {&PreferencesManager::setShowGrid, "ShowGrid"},
        {&PreferencesManager::setAutoOrient, "AutoOrient"}};
    for (const auto& [set, key] : setters) {
        (prefs.*set)(true);
        EXPECT_EQ(diskKeys()[key], "true") << key;
    }
    dir.write("Settings.json", "{}"); // overwritten only by a write
    // The loop already left this switch true, so a setter that skipped unchanged values would
    // leave "{}" in the file.
    prefs.setShowGrid(true);
    EXPECT_EQ(diskKeys()["ShowGrid"], "true");
    prefs.init();
    EXPECT_TRUE(prefs.soundMute());
}

TEST(SavedValue, IntegerConversionOfSavedCounts) {
    // Fractions are cut toward zero (-3.9 gives -3), text that is not wholly a finite number gives
    // 0, and a number outside 32 bits gives no value, so callers can tell bad text from overflow.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12},
        {" 42 ", 42},
        {"-7", -7},
        {"3.9", 3},
        {"-3.9", -3},
        {"0x1F", 31},
        {"1e3", 1000},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"inf", 0},
        {"nan", 0},
        {".5", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", std::nullopt},
        {"99999999999", std::nullopt},
        {"-1e20", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(SavedValue::toInt(text), expected) << text;
    }
    EXPECT_EQ(SavedValue::parseNumber("2.50"), 2.5);
    EXPECT_FALSE(SavedValue::parseNumber("1.2.3"));
    EXPECT_EQ(SavedValue::numberText(3), "3");
    EXPECT_EQ(SavedValue::numberText(2.5), "2.5");
    EXPECT_EQ(SavedValue::join({"a", "b", "c"}), "a,b,c");
    // An empty field between commas is kept, yet empty text gives no fields at all.
    EXPECT_EQ(SavedValue::split("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_TRUE(SavedValue::split("").empty());
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
    // Sums stop at the 32-bit limits. The amount is taken as 64 bits: cut to 32, the smallest
    // 64-bit value would become 0 and the sum 5.
    EXPECT_EQ(SavedValue::add(MAX, 1), MAX);
    EXPECT_EQ(SavedValue::add(MIN, -1), MIN);
    EXPECT_EQ(SavedValue::add(5, std::numeric_limits<std::int64_t>::min()), MIN);
    EXPECT_EQ(SavedValue::add(5, -3), 2);
}
