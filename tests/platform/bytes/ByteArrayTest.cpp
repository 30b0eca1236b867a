// Length-prefixed texts and big-endian numbers, including the limits a cloud payload hits.
#include "platform/bytes/ByteArray.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

using platform::ByteArray;

// Checks a byte buffer whose reads and writes share one position, which is why the tests rewind to
// 0 before reading back what they wrote. Texts carry a two-byte length and numbers are stored high
// byte first. A read that asks for more than is left gives no value and leaves the position where
// it was, while a write overwrites what is there and grows the buffer when it passes the end. The
// cases sit at the edges of those rules.
TEST(ByteArray, WriteUtfPutsABigEndianLengthBeforeTheBytes) {
    ByteArray bytes;
    ASSERT_TRUE(bytes.writeUTF("h\xC3\xA9"));
    EXPECT_EQ(bytes.data(), (std::vector<std::uint8_t>{0x00, 0x03, 'h', 0xC3, 0xA9}));
    EXPECT_EQ(bytes.position(), 5u);
    bytes.setPosition(0);
    EXPECT_EQ(bytes.readUTF(), "h\xC3\xA9");
    EXPECT_EQ(bytes.bytesAvailable(), 0u);
}

TEST(ByteArray, TheLongestTextFitsAndOneByteMoreIsRefusedWhole) {
    ByteArray bytes;
    // 65535 is the largest length two bytes can hold, so the buffer becomes 2 + 65535 = 65537
    // bytes long.
    const std::string longest(65535, 'a');
    ASSERT_TRUE(bytes.writeUTF(longest));
    EXPECT_EQ(bytes.length(), 65537u);
    EXPECT_EQ(bytes.data()[0], 0xFF);
    EXPECT_EQ(bytes.data()[1], 0xFF);
    bytes.setPosition(0);
    EXPECT_EQ(bytes.readUTF(), longest);

    ByteArray other;
    // With one byte already in place, a refused text that had left its length prefix behind would
    // show as a length of 3.
    other.writeByte(7);
    platform::TraceCapture capture;
    EXPECT_FALSE(other.writeUTF(std::string(65536, 'b')));
    EXPECT_TRUE(capture.contains("too long"));
    EXPECT_EQ(other.length(), 1u); // nothing written, nothing cut
    EXPECT_EQ(other.position(), 1u);
}

TEST(ByteArray, ReadsPastTheEndFailAndKeepThePosition) {
    platform::TraceCapture capture;
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    for (const Case& c : std::vector<Case>{{"empty", {}},
                                           {"half a length", {0x00}},
                                           {"length longer than data", {0x00, 0x05, 'a', 'b'}},
                                           {"full length, no data", {0xFF, 0xFF}}}) {
        SCOPED_TRACE(c.label);
        ByteArray bytes(c.bytes);
        EXPECT_FALSE(bytes.readUTF().has_value());
        // In the third case the length 5 can be read before it turns out that two bytes follow, so
        // the read has to go back to where it began.
        EXPECT_EQ(bytes.position(), 0u);
    }
    ByteArray bytes(std::vector<std::uint8_t>{1, 2, 3});
    // The position may lie beyond the data; the bytes available are then 0, not 3 - 10.
    bytes.setPosition(10);
    EXPECT_FALSE(bytes.readUnsignedByte());
    EXPECT_FALSE(bytes.readUnsignedShort());
    EXPECT_FALSE(bytes.readUTFBytes(1));
    EXPECT_EQ(bytes.bytesAvailable(), 0u);
    bytes.setPosition(2);
    EXPECT_FALSE(bytes.readUnsignedShort());
    EXPECT_EQ(bytes.position(), 2u);
    EXPECT_EQ(bytes.readUnsignedByte(), 3);
}

TEST(ByteArray, NumbersAreBigEndianAndSigned) {
    ByteArray bytes;
    bytes.writeShort(-2);
    bytes.writeShort(0x1234);
    bytes.writeInt(-5);
    bytes.writeUnsignedInt(0xDEADBEEF);
    // Just the low eight bits are stored: 0x1FF becomes 0xFF, which reads back signed as -1.
    bytes.writeByte(0x1FF);
    EXPECT_EQ(bytes.length(), 13u);
    bytes.setPosition(0);
    // The two bytes of -2 are FF FE, so they read as 0xFFFE unsigned and as -2 signed at the end
    // of the test.
    EXPECT_EQ(bytes.readUnsignedShort(), 0xFFFE);
    EXPECT_EQ(bytes.readUnsignedShort(), 0x1234);
    EXPECT_EQ(bytes.readInt(), -5);
    EXPECT_EQ(bytes.readUnsignedInt(), 0xDEADBEEFu);
    EXPECT_EQ(bytes.readByte(), -1);
    bytes.setPosition(0);
    EXPECT_EQ(bytes.readShort(), -2);
}

TEST(ByteArray, WritesOverwriteAtThePositionAndPadGaps) {
    ByteArray bytes;
    bytes.writeUTFBytes("abcdef");
    bytes.setPosition(2);
    bytes.writeUTFBytes("XY");
    EXPECT_EQ(bytes.toString(), "abXYef");
    bytes.setPosition(8);
    // Six bytes are present, so writing at 8 fills 6 and 7 with zeros. The expected text needs its
    // length of 9 spelled out because it holds zero bytes.
    bytes.writeByte('z');
    EXPECT_EQ(bytes.toString(), std::string("abXYef\0\0z", 9));
    bytes.setLength(3);
    EXPECT_EQ(bytes.toString(), "abX");
    EXPECT_EQ(bytes.position(), 3u);
}

TEST(ByteArray, BytesCopyBetweenBuffers) {
    ByteArray source;
    source.writeUTFBytes("hello world");
    source.setPosition(6);
    ByteArray target;
    target.writeUTFBytes("__");
    // Without a count this takes everything from position 6 on, and the offset 1 refers to the
    // target, where the second underscore is overwritten.
    ASSERT_TRUE(source.readBytes(target, 1));
    EXPECT_EQ(target.toString(), "_world");
    EXPECT_EQ(source.bytesAvailable(), 0u);

    ByteArray joined;
    // Here the offset and count refer to the source and its position plays no part: it stands at
    // the end after the read above.
    joined.writeBytes(source, 0, 5);
    joined.writeBytes(source, 5);
    EXPECT_EQ(joined.toString(), "hello world");
    joined.writeBytes(source, 100); // past the end: nothing
    EXPECT_EQ(joined.length(), 11u);

    platform::TraceCapture capture;
    source.setPosition(0);
    EXPECT_FALSE(source.readBytes(target, 0, 50));
    EXPECT_FALSE(source.readBytes(source));
}
