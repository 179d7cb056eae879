#include "drivers/definite_block.h"

#include <gtest/gtest.h>

#include "drivers/hex_text_stream.h"

namespace {

QByteArray block(int digits, qint64 announced, const QByteArray& data) {
    const QByteArray count = QByteArray::number(announced).rightJustified(digits, '0');
    return "#" + QByteArray::number(digits) + count + data;
}

QByteArray ramp(int n) {
    QByteArray data;
    for (int k = 0; k < n; ++k) data.append(static_cast<char>(k % 256));
    return data;
}

TEST(DefiniteBlock, Headers) {
    struct Case {
        QByteArray bytes;
        bool ok;
        qint64 announced;
        qsizetype offset;
    } cases[] = {
        {"#800001200", true, 1200, 10},
        {"#9000006000xyz", true, 6000, 11},
        {"#14abcd", true, 4, 3},
        {"#0abc", false, 0, 0},   // indefinite length: no count
        {"#A0001", false, 0, 0},  // digit count not a digit
        {"#80000x200", false, 0, 0},
        {"#8000", false, 0, 0},  // count cut short
        {"x800001200", false, 0, 0},
        {"#", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<BlockHeader> h = parseBlockHeader(c.bytes);
        ASSERT_EQ(h.has_value(), c.ok) << c.bytes.constData();
        if (!h) continue;
        EXPECT_EQ(h->announced, c.announced);
        EXPECT_EQ(h->dataOffset, c.offset);
    }
}

TEST(DefiniteBlock, WordsAreLeastSignificantByteFirstAndBounded) {
    std::vector<std::int32_t> codes(8, -1);
    // Two words then a line feed: 0x1234 and 0xFFFF.
    EXPECT_EQ(decodeWordBlock(block(8, 4, QByteArray("\x34\x12\xff\xff\n", 5)), codes), 2);
    EXPECT_EQ(codes[0], 0x1234);
    EXPECT_EQ(codes[1], 0xFFFF);
    EXPECT_EQ(codes[2], -1);

    // The header announces more than arrived: only whole words that arrived count.
    EXPECT_EQ(decodeWordBlock(block(8, 1000, ramp(7)), codes), 3);
    // It announces more than the codes hold: the first ones are kept, nothing past them.
    codes.assign(4, -1);
    EXPECT_EQ(decodeWordBlock(block(8, 200, ramp(200)), codes), 4);
    EXPECT_EQ(codes[3], 6 | (7 << 8));
    EXPECT_EQ(decodeWordBlock("#0", codes), 0);
    EXPECT_EQ(decodeWordBlock("garbage", codes), 0);
}

TEST(DefiniteBlock, BytesAreBoundedByWhatArrivedAndByTheArray) {
    std::vector<std::int32_t> codes(1000, -1);
    EXPECT_EQ(decodeByteBlock(block(9, 600, ramp(600) + "\n"), codes), 600);
    EXPECT_EQ(codes[255], 255);
    EXPECT_EQ(codes[256], 0);
    EXPECT_EQ(codes[600], -1);  // the line feed is not a sample
    EXPECT_EQ(decodeByteBlock(block(9, 6000, ramp(10)), codes), 10);
    EXPECT_EQ(decodeByteBlock(block(9, 6000, ramp(6000)), codes), 1000);
}

TEST(ByteBlockStreamTest, HeaderAndDataAcrossChunks) {
    std::vector<std::int32_t> codes(65536, -1);
    ByteBlockStream s(codes, 600);
    int lastProgress = 0;
    s.onProgress([&](int i) { lastProgress = i; });
    const QByteArray all = "junk" + block(8, 1200, ramp(1200)) + "\n";
    for (qsizetype at = 0; at < all.size(); at += 7) s.feed(all.mid(at, 7));
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.samples(), 1200);
    EXPECT_EQ(s.announced(), 1200);
    EXPECT_EQ(codes[1199], 1199 % 256);
    EXPECT_EQ(codes[1200], -1);
    EXPECT_EQ(lastProgress, 1184);  // the last multiple of 32
}

TEST(ByteBlockStreamTest, ShortBlockAndBadHeaders) {
    std::vector<std::int32_t> codes(65536, 0);
    ByteBlockStream shortBlock(codes, 600);
    shortBlock.feed(block(8, 1200, ramp(500)));
    EXPECT_FALSE(shortBlock.done());
    EXPECT_EQ(shortBlock.samples(), 500);
    EXPECT_EQ(shortBlock.announced(), 1200);

    for (const QByteArray& bad : {QByteArray("#x"), QByteArray("#0"), QByteArray("#400a1")}) {
        ByteBlockStream s(codes, 600);
        s.feed(bad + ramp(10));
        EXPECT_TRUE(s.failed()) << bad.constData();
        EXPECT_EQ(s.samples(), 0);
    }

    ByteBlockStream empty(codes, 600);
    empty.feed("#800000000\n");
    EXPECT_TRUE(empty.done());
    EXPECT_EQ(empty.samples(), 0);
}

TEST(ByteBlockStreamTest, NeverStoresPastTheArray) {
    std::vector<std::int32_t> codes(16, -1);
    ByteBlockStream s(codes, 600);
    s.feed(block(8, 100, ramp(100)));
    EXPECT_TRUE(s.done());
    EXPECT_EQ(s.samples(), 16);
    EXPECT_EQ(s.received(), 100);
    EXPECT_TRUE(s.truncated());
}

TEST(HexText, TokensSpacesAndLineEnd) {
    std::vector<std::int32_t> codes(64, -1);
    HexTextStream s(codes);
    // Split mid-token; "0xZZ" is not hexadecimal, "0x1" is too short; after the carriage
    // return nothing counts.
    s.feed("0x7D 0x");
    s.feed("80 0xZZ 0x1 0xff 0x7F\r0x11 0x22 ");
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.samples(), 4);
    EXPECT_EQ(s.badTokens(), 1);
    EXPECT_EQ(codes[0], 0x7D);
    EXPECT_EQ(codes[1], 0x80);
    EXPECT_EQ(codes[2], 0xFF);
    EXPECT_EQ(codes[3], 0x7F);
    EXPECT_EQ(codes[4], -1);

    // Without any line end (the link drops each chunk's final line feed) the last complete
    // token is kept when the answer is over.
    HexTextStream t(codes);
    t.feed("0x01 0x02");
    EXPECT_EQ(t.samples(), 1);
    t.finish();
    EXPECT_EQ(t.samples(), 2);
    EXPECT_EQ(codes[1], 0x02);
}

TEST(HexText, BoundedByTheArray) {
    std::vector<std::int32_t> codes(3, -1);
    HexTextStream s(codes);
    s.feed(QByteArray("0xAA ").repeated(10) + "\n");
    EXPECT_EQ(s.samples(), 3);
    EXPECT_EQ(s.received(), 10);
    EXPECT_TRUE(s.truncated());
    // A long run without blanks does not grow without bound and gives no sample.
    HexTextStream g(codes);
    g.feed(QByteArray(100000, 'z'));
    g.finish();
    EXPECT_EQ(g.samples(), 0);
    EXPECT_EQ(g.badTokens(), 1);
}

}  // namespace
