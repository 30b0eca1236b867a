// Text content, per-range formats, the box and the layout estimate used without a renderer.
#include "platform/display/TextField.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using namespace platform;

// Sets text and formats on text fields that have no stage or renderer, then reads back formats,
// runs and measurements. A format covers a range of characters whose end is exclusive and changes
// only the attributes it sets. Reading a range returns just the attributes that all its characters
// share. New text drops the range formats and starts again from the default format, and sizes come
// from a fixed estimate per character and line.
TEST(TextField, SettingTextGivesItTheDefaultFormat) {
    TextField field;
    field.setDefaultTextFormat(TextFormat("Rubik", 20, 0xFFFFFF));
    field.setText("Coins 120");
    // Range 6 to 9 covers the digits "120". Only the colour is set in this format, so the size of
    // 20 survives, as the check over the whole text shows.
    field.setTextFormat(
        [] {
            TextFormat f;
            f.color = 0xEDE50C;
            return f;
        }(),
        6, 9);
    EXPECT_EQ(field.getTextFormat(6, 9).color, 0xEDE50Cu);
    EXPECT_EQ(field.getTextFormat(0, 5).color, 0xFFFFFFu);
    EXPECT_FALSE(field.getTextFormat().color.has_value()); // mixed over the whole text
    EXPECT_EQ(field.getTextFormat().size, 20);             // the same everywhere
    EXPECT_EQ(field.getTextFormat(7).color, 0xEDE50Cu);    // one character

    field.setText("Coins 130"); // the range format is gone
    EXPECT_EQ(field.getTextFormat().color, 0xFFFFFFu);
}

TEST(TextField, ReadFormatSetTextApplyAgain) {
    // The usual label update: read the format, set the text, put the format back.
    TextField label;
    label.setText("old");
    TextFormat bigBold;
    bigBold.size = 30;
    bigBold.bold = true;
    label.setTextFormat(bigBold);
    // This must be read before the new text is set, because setText puts the field back to its
    // default size of 12.
    const TextFormat kept = label.getTextFormat();
    label.setText("a new label");
    EXPECT_EQ(label.getTextFormat().size, 12);
    label.setTextFormat(kept);
    EXPECT_EQ(label.getTextFormat().size, 30);
    EXPECT_EQ(label.getTextFormat().bold, true);
}

TEST(TextField, TextColourRecoloursAllAndKeepsTheRest) {
    TextField field;
    field.setText("ab");
    TextFormat big;
    big.size = 40;
    // Covers only "a"; "b" stays at the default size, so the later recolouring has two different
    // runs to preserve.
    field.setTextFormat(big, 0, 1);
    field.setTextColor(0x00FF00);
    EXPECT_EQ(field.getTextFormat().color, 0x00FF00u);
    EXPECT_EQ(field.getTextFormat(0).size, 40);
    EXPECT_EQ(field.getTextFormat(1).size, 12);
    EXPECT_EQ(field.textColor(), 0x00FF00u);
    field.setText("new");
    EXPECT_EQ(field.textColor(), 0x00FF00u); // the default took the colour too
}

TEST(TextField, RangesCountCharactersNotBytes) {
    TextField field;
    // Four of the seven letters take two bytes in UTF-8, which makes 11 bytes in all. Character 1
    // therefore starts at byte 2.
    field.setText("Ünïcödé");
    EXPECT_EQ(field.length(), 7);
    TextFormat red;
    red.color = 0xFF0000;
    field.setTextFormat(red, 1, 3);
    // The format splits the text into 0..1, 1..3 and 3..7. This is an ASSERT because the next
    // lines index into the runs.
    ASSERT_EQ(field.runs().size(), 3u);
    EXPECT_EQ(field.runs()[1].begin, 1);
    EXPECT_EQ(field.runs()[1].end, 3);
    EXPECT_EQ(field.byteOffset(1), 2u);
    // The offset of the position after the last character is valid and equals the byte length.
    EXPECT_EQ(field.byteOffset(7), field.text().size());
}

TEST(TextField, BadRangesTraceAndChangeNothing) {
    TraceCapture capture;
    TextField field;
    field.setText("abc");
    TextFormat f;
    f.size = 99;
    // The end, 10, is past the length of 3, and the whole call is refused instead of being cut to
    // fit.
    field.setTextFormat(f, 2, 10);
    // Index 3 equals the length, so there is no character to format.
    field.setTextFormat(f, 3);
    EXPECT_EQ(field.getTextFormat().size, 12);
    EXPECT_EQ(field.getLineMetrics(5).width, 0);
    EXPECT_EQ(capture.lines().size(), 3u);
}

TEST(TextField, WrappedTextWidthAndLinesFromTheEstimate) {
    // Without render hooks: 0.6 em per character, 1.2 em per line.
    TextField field;
    field.setDefaultTextFormat(TextFormat("Sans", 10, 0));
    field.setWordWrap(true);
    field.setMultiline(true);
    field.setFieldSize(64, 100); // 60 px inside the gutters: 10 characters a line
    field.setText("aaaa bbbb cccc dd\nx");
    EXPECT_EQ(field.numLines(), 3);                      // "aaaa bbbb ", "cccc dd", "x"
    // Nine characters at 0.6 * 10 = 6 px each.
    EXPECT_DOUBLE_EQ(field.getLineMetrics(0).width, 54); // "aaaa bbbb" without its trailing space
    EXPECT_DOUBLE_EQ(field.getLineMetrics(0).x, 0);      // measured inside the gutter
    EXPECT_DOUBLE_EQ(field.textWidth(), 54);
    EXPECT_DOUBLE_EQ(field.textHeight(), 3 * 12);
    // "cccc dd" is seven characters, so 7 * 6 = 42.
    EXPECT_DOUBLE_EQ(field.getLineMetrics(1).width, 42);

    // Empty text still counts as one line, of zero width.
    TextField single;
    single.setText("");
    EXPECT_EQ(single.numLines(), 1);
    EXPECT_EQ(single.textWidth(), 0);
}

TEST(TextField, AutoSizeFollowsTheText) {
    struct Case {
        TextFieldAutoSize mode;
        double x;
    } cases[] = {{TextFieldAutoSize::Left, 100},
                 {TextFieldAutoSize::Center, 100 + (200 - 64) / 2.0},
                 {TextFieldAutoSize::Right, 100 + 200 - 64}};
    // The text needs 60 px plus 4 px of gutters, so the box shrinks from 200 to 64 and frees 136.
    // Left keeps x at 100, Center moves it by half to 168, and Right moves it by all of it to 236.
    for (const auto& c : cases) {
        TextField field;
        field.setDefaultTextFormat(TextFormat("Sans", 10, 0));
        field.setFieldSize(200, 50);
        field.setX(100);
        field.setAutoSize(c.mode);
        field.setText("abcdefghij"); // 60 px of text
        EXPECT_DOUBLE_EQ(field.fieldWidth(), 64);
        EXPECT_DOUBLE_EQ(field.fieldHeight(), 16);
        EXPECT_DOUBLE_EQ(field.x(), c.x);
    }
    TextField wrapped;
    wrapped.setDefaultTextFormat(TextFormat("Sans", 10, 0));
    wrapped.setFieldSize(64, 10);
    wrapped.setWordWrap(true);
    wrapped.setAutoSize(TextFieldAutoSize::Left);
    // At 10 characters a line this takes two lines, so the height grows from 10 to 28 while the
    // width stays.
    wrapped.setText("aaaa bbbb cccc");
    EXPECT_DOUBLE_EQ(wrapped.fieldWidth(), 64); // wrapping keeps the width
    EXPECT_DOUBLE_EQ(wrapped.fieldHeight(), 2 * 12 + 4);
}

TEST(TextField, SizeSetsTheBoxNotTheScale) {
    TextField field;
    field.setScaleX(2);
    // The width is given in scaled units: 300 at a scale of 2 makes a box of 150.
    field.setWidth(300);
    EXPECT_EQ(field.scaleX(), 2);
    EXPECT_DOUBLE_EQ(field.fieldWidth(), 150);
    EXPECT_DOUBLE_EQ(field.width(), 300);
    const auto before = field.renderVersion();
    field.setText("changed");
    // Only growth is checked, so a text change may raise the version by more than one.
    EXPECT_GT(field.renderVersion(), before);
}
