// Integer and number readings of data-file texts.
#include <gtest/gtest.h>

#include <cmath>

#include "game/data/DataValue.h"

using game::DataValue;

// Outer spaces are ignored and fractions are dropped toward zero, so -2.9 gives -2. Trailing
// letters spoil the whole text: "12abc" gives 0, not 12. Values out of range stop at the nearest
// 32-bit limit.
TEST(DataValue, IntegerConversionTable) {
    struct Case {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"7", 7},
        {"07", 7},
        {"-3", -3},
        {"+4", 4},
        {"2.9", 2},
        {"-2.9", -2},
        {" 12 ", 12},
        {"0x1F", 31},
        {"0XfF", 255},
        {"", 0},
        {"abc", 0},
        {"12abc", 0},
        {"1e3", 0},
        {".5", 0},
        {"5.", 5},
        {"-", 0},
        {"0x", 0},
        {"0xZ", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataValue::toInt(std::string(c.text)), c.expected) << '"' << c.text << '"';
    // The cast selects the overload that takes a pointer, where null reads as 0.
    EXPECT_EQ(DataValue::toInt(static_cast<const std::string*>(nullptr)), 0);
}

TEST(DataValue, UnsignedColoursAndRealNumbers) {
    EXPECT_EQ(DataValue::toUInt(std::string("0xFFFFFF")), 0xFFFFFFu);
    EXPECT_EQ(DataValue::toUInt(std::string("0xFFFFFFFF")), 0xFFFFFFFFu);
    EXPECT_EQ(DataValue::toUInt(std::string("2050667")), 2050667u);
    // A negative text gives 0 and does not wrap round to 4294967291.
    EXPECT_EQ(DataValue::toUInt(std::string("-5")), 0u);
    EXPECT_DOUBLE_EQ(DataValue::toNumber(std::string("0.35")), 0.35);
    // Unreadable text gives NaN here, unlike the 0 of toInt; NaN equals nothing, hence isnan.
    EXPECT_TRUE(std::isnan(DataValue::toNumber(std::string("lots"))));
    EXPECT_TRUE(std::isnan(DataValue::toNumber(static_cast<const std::string*>(nullptr))));
}
