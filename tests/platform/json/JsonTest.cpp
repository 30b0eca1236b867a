// Bounded JSON parsing of outside input and the date text of saved records.
#include "platform/json/Json.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(Json, ParsesAndRejectsWithATraceLine) {
    EXPECT_EQ(platform::parseJson("{\"a\": [1, 2.5, true, null]}", "t")->at("a").size(), 4u);
    platform::TraceCapture capture;
    struct Case {
        const char* label;
        std::string text;
    };
    // Each text breaks one rule. The comment and the second value both follow a complete value, so
    // the parser must read to the end of the text and not stop at the first value.
    for (const Case& c : std::vector<Case>{{"empty", ""},
                                           {"truncated", "{\"a\": [1, 2"},
                                           {"comment", "{} // x"},
                                           {"bad escape", "\"\\x\""},
                                           {"invalid utf-8", "\"\xff\""},
                                           {"two values", "1 2"}}) {
        SCOPED_TRACE(c.label);
        // Without this, the line traced for an earlier case would satisfy the check for "sample"
        // below.
        capture.clear();
        EXPECT_FALSE(platform::parseJson(c.text, "sample"));
        EXPECT_TRUE(capture.contains("sample"));
    }
    // The array is valid JSON, so this refusal comes from the check on the kind of value and has
    // its own trace line.
    EXPECT_FALSE(platform::parseJsonObject("[1]", "x"));
    EXPECT_TRUE(capture.contains("JSON is not an object: x"));
}

TEST(Json, DepthAndSizeLimitsStopHostileInputBeforeParsing) {
    platform::TraceCapture capture;
    platform::JsonLimits limits;
    // The limit is inclusive: three nested arrays pass and four do not. In the string case further
    // down, an escaped quote must not end the string, or the four brackets after it would count
    // and exceed the limit.
    limits.maxDepth = 3;
    EXPECT_TRUE(platform::parseJson("[[[1]]]", "ok", limits));
    EXPECT_FALSE(platform::parseJson("[[[[1]]]]", "deep", limits));
    EXPECT_TRUE(capture.contains("JSON nested too deeply: deep"));
    // Brackets inside strings do not count.
    EXPECT_TRUE(platform::parseJson("[\"[[[[[[\\\"[[[[\"]", "string", limits));
    // A million open brackets must not reach the recursive parser.
    EXPECT_FALSE(platform::parseJson(std::string(1000000, '['), "huge depth"));
    // The text below is 13 bytes long and only one level deep, so it is the size that refuses it.
    limits.maxBytes = 10;
    EXPECT_FALSE(platform::parseJson("[1,2,3,4,5,6]", "big", limits));
    EXPECT_TRUE(capture.contains("JSON too large: big"));
}

TEST(Json, DumpNeverThrowsOnBadText) {
    // The byte 0xFF is not valid UTF-8, and nlohmann's dump() throws on it by default. The output
    // must also parse again, so the byte cannot simply be passed through: parseJson() refuses it.
    nlohmann::json value = {{"name", std::string("bad \xff text")}};
    std::string text = platform::dumpJson(value);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(platform::parseJson(text, "dumped"));
}

TEST(Json, DateSurvivesARoundTripToTheSecond) {
    auto now = system_clock::now();
    nlohmann::json record = {{"offer", platform::dateToJson(now)}};
    auto back = platform::parseJson(platform::dumpJson(record), "dates");
    ASSERT_TRUE(back);
    auto date = platform::dateFromJson(back->at("offer"));
    ASSERT_TRUE(date);
    // The text holds whole seconds, so both sides are cut to the second before they are compared.
    EXPECT_EQ(floor<seconds>(*date), floor<seconds>(now));

    auto fixed =
        sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59} + seconds{59} + milliseconds{999};
    // The 999 ms are cut off, not rounded; rounding up would turn this into the first of March.
    EXPECT_EQ(platform::formatDate(fixed), "2024-02-29T23:59:59Z");
    EXPECT_EQ(platform::parseDate("2024-02-29T23:59:59Z"), floor<seconds>(fixed));
    EXPECT_EQ(platform::parseDate("2024-02-29T23:59:59.250Z"), floor<seconds>(fixed));
    // This is 0.999 s into the last day before the epoch, where the count is negative. Flooring
    // gives 00:00:00; cutting towards zero would give 00:00:01.
    EXPECT_EQ(platform::formatDate(sys_days{year{1969} / 12 / 31} + seconds{1} - milliseconds{1}),
              "1969-12-31T00:00:00Z");
}

TEST(Json, MalformedDatesGiveNothing) {
    for (const char* text : {"", "2024-02-30T00:00:00Z", "2024-13-01T00:00:00Z",
                             "2024-01-01 00:00:00Z", "2024-01-01T00:00:00", "2024-01-01T25:00:00Z",
                             "2024-01-01T00:00:00.xZ", "abcd-01-01T00:00:00Z"}) {
        EXPECT_FALSE(platform::parseDate(text)) << text;
    }
    // A JSON value that is not a string gives nothing too, instead of throwing.
    EXPECT_FALSE(platform::dateFromJson(12));
}
