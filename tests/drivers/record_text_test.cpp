/*
 * Tests the text decoders of the drivers. decodeAsciiRecord turns a comma-separated record of
 * volts into integer codes in a caller-owned vector, and reports failure and how many items it
 * counted and stored. The codes are read back through voltsOfCode to check the round trip.
 * analysisLines strips an optional "#" block header and splits the rest into lines, and
 * parseAnalysisLines fills four TvoieFRAN columns row by row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/analysis_table.h"
#include "drivers/ascii_record.h"
#include "drivers/sample_decoding.h"
#include "platform/decimal.h"

namespace {

TEST(AsciiRecordText, VoltagesComeBackThroughTheFamilyDecoding) {
    // One channel with Classic scaling, where volts are (R - c) * I - O, so 0.5 V maps to code 125
    // - 0.5 / 0.02 = 100.
    TvoieOsc v(1);
    v.Increment = 0.02;
    v.Reference = 125;
    v.Origine = 0;
    std::vector<std::int32_t>& codes = v.valeurInt;
    // The record always uses '.' in its numbers, so the same codes must come out whichever
    // separator is current.
    for (char separator : {'.', ','}) {
        platform::DecimalSeparatorScope scope(separator);
        const AsciiRecord r =
            decodeAsciiRecord("#800000040, 5.000e-01,-5.000e-01,0.0,1.01e+00", 0.02, 125, codes);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.items, 4);
        EXPECT_EQ(r.stored, 4);
        // 1.01 / 0.02 is 50.5 codes, and the test expects the code that reads back as exactly 1.0
        // V.
        const double expected[] = {0.5, -0.5, 0.0, 1.0};  // 1.01 V is half a code from 1.00
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(voltsOfCode(CodeFamily::Classic, v, codes[k]), expected[k], 1e-9) << k;
    }
}

TEST(AsciiRecordText, BlockHeaderGluedToTheFirstValue) {
    // The -7 fill marks slots that the decoder must not touch.
    std::vector<std::int32_t> codes(8, -7);
    // With no space after the header, "-5.000e-01" still parses: 100 - (-0.5 / 0.25) = 102, and
    // 100 - 0.25 / 0.25 = 99.
    const AsciiRecord r = decodeAsciiRecord("#800000021-5.000e-01,2.500e-01\n", 0.25, 100, codes);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.items, 2);
    EXPECT_EQ(codes[0], 102);
    EXPECT_EQ(codes[1], 99);
    EXPECT_EQ(codes[2], -7);
}

TEST(AsciiRecordText, BadItemAndBound) {
    std::vector<std::int32_t> codes(3, -7);
    // The leading "x" is not counted as an item. 0.1 is stored as 100 - 0.1 / 0.1 = 99, then
    // "oops" stops decoding with one code stored.
    const AsciiRecord bad = decodeAsciiRecord("x,0.1,oops,0.2", 0.1, 100, codes);
    EXPECT_TRUE(bad.failed);
    EXPECT_EQ(bad.stored, 1);
    EXPECT_EQ(codes[0], 99);
    // Nothing after the bad item is written.
    EXPECT_EQ(codes[1], -7);

    // Eight zeros are counted, but only three codes fit in the vector, so stored stops at its
    // size.
    const AsciiRecord many = decodeAsciiRecord("x,0,0,0,0,0,0,0,0", 0.1, 100, codes);
    EXPECT_EQ(many.items, 8);
    EXPECT_EQ(many.stored, 3);

    // No increment: codes saturate instead of overflowing.
    std::vector<std::int32_t> one(1);
    // -1 / 0 makes the code 100 + infinity, which is clamped to INT32_MAX and not reported as a
    // failure.
    EXPECT_FALSE(decodeAsciiRecord("x,-1", 0.0, 100, one).failed);
    EXPECT_EQ(one[0], INT32_MAX);
    // Empty text yields no items, not a failure check.
    EXPECT_EQ(decodeAsciiRecord("", 0.1, 100, one).items, 0);
}

// The four columns in the order parseAnalysisLines fills them: frequency, amplitude, gain and
// phase.
struct Columns {
    TvoieFRAN f, a, g, p;
    std::array<TvoieFRAN*, 4> all() { return {&f, &a, &g, &p}; }
};

TEST(AnalysisTable, InstrumentBlockBecomesRowsInColumnOrder) {
    QByteArray text =
        "#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (\xb0)\r\n"
        "0, 1.00000E+02, 1.00000E+00, -4.32000E-03, -9.00000E-01\r\n"
        "1, 1.00000E+03, 1.00000E+00, -3.01000E+00, -4.50000E+01\r\n";
    // Wraps the table as an instrument sends it: "#8", its byte count padded to eight digits, then
    // the text.
    const QByteArray block = "#8" + QByteArray::number(text.size()).rightJustified(8, '0') + text;
    // The "\n" after the block lies outside the counted bytes.
    const QList<QByteArray> lines = analysisLines(block + "\n");
    Columns c;
    const AnalysisParse r = parseAnalysisLines(lines, c.all());
    EXPECT_FALSE(r.failed);
    ASSERT_EQ(r.rows, 2);
    // Row 1 comes from the line "1, 1.00000E+03, …", so the header line and row 0 come before it.
    EXPECT_DOUBLE_EQ(c.f.valeur[1], 1000);
    EXPECT_DOUBLE_EQ(c.a.valeur[1], 1.0);
    EXPECT_DOUBLE_EQ(c.g.valeur[1], -3.01);
    EXPECT_DOUBLE_EQ(c.p.valeur[1], -45);
    EXPECT_DOUBLE_EQ(c.p.valeur[0], -0.9);
}

// "1,2,3" is too short and "" is empty, so both are skipped. The fifth item 99 is dropped, spaces
// also separate items, and three rows remain.
TEST(AnalysisTable, LinesOfFewItemsAreSkippedAndExtraItemsIgnored) {
    Columns c;
    c.f.valeur[2] = 42;
    const AnalysisParse r = parseAnalysisLines(
        {"1,2,3", "10,0.5,-6,-60,99", "", "20 0.25 -12 -80", "30,1,2,3"}, c.all());
    EXPECT_FALSE(r.failed);
    ASSERT_EQ(r.rows, 3);
    EXPECT_DOUBLE_EQ(c.f.valeur[0], 10);
    EXPECT_DOUBLE_EQ(c.p.valeur[0], -60);
    EXPECT_DOUBLE_EQ(c.g.valeur[1], -12);
    EXPECT_DOUBLE_EQ(c.p.valeur[2], 3);
    // Rows 0 to 2 were written, so slot 3 keeps the column's initial zero.
    EXPECT_DOUBLE_EQ(c.f.valeur[3], 0);  // untouched past the rows read
}

TEST(AnalysisTable, BadLineKeepsTheRowsBeforeIt) {
    Columns c;
    // "x" in the second line stops parsing with one row kept and failed set.
    const AnalysisParse r = parseAnalysisLines({"10,1,0,0", "20,1,x,0", "30,1,0,0"}, c.all());
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.rows, 1);
    EXPECT_DOUBLE_EQ(c.f.valeur[0], 10);
}

TEST(AnalysisTable, NoRowPastTheColumns) {
    Columns c;
    // Five more valid lines than a column can hold.
    const QList<QByteArray> lines(kSamplesPerChannel + 5, QByteArray("1,2,3,4"));
    const AnalysisParse r = parseAnalysisLines(lines, c.all());
    // Rows stop at the column size, and truncated reports the lines that were left out.
    EXPECT_EQ(r.rows, kSamplesPerChannel);
    EXPECT_TRUE(r.truncated);
}

TEST(AnalysisTable, PlainTextWithoutBlockIsTakenAsItIs) {
    // Without a leading "#", the text is split on newlines as it is.
    EXPECT_EQ(analysisLines("10,1,0,0\n20,1,0,0"), (QList<QByteArray>{"10,1,0,0", "20,1,0,0"}));
    // A block whose count is shorter than what follows: the rest is not table.
    EXPECT_EQ(analysisLines("#14ab\ncd"), (QList<QByteArray>{"ab", "c"}));
}

}  // namespace
