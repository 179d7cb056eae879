/*
 * Exercises the SCPI text layer with no instrument behind it. It covers splitting a message into
 * units, matching a unit's header against a pattern, and reading numbers with unit suffixes. It
 * also covers formatting numbers the same way under every locale and building definite-length
 * block headers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/block.h"
#include "sim/numbers.h"
#include "sim/scpi_parser.h"

namespace {

// In a pattern, the capital letters are the short form and the whole word is the long form, either
// accepted in any case. '#' takes a numeric suffix that counts as 1 when left out, and brackets
// mark an optional node. "CHANN" is neither form, and a message with fewer nodes than the pattern
// fails.
TEST(ScpiParser, MatchesShortLongOptionalAndSuffixedHeaders) {
    struct Case {
        const char* message;
        const char* pattern;
        bool matches;
        int suffix;
    };
    const Case cases[] = {
        {":CHAN2:SCAL 0.5", "CHANnel#:SCALe", true, 2},
        {":channel1:scale 0.5", "CHANnel#:SCALe", true, 1},
        {":CHAN:SCAL 0.5", "CHANnel#:SCALe", true, 1},
        {":CHANN1:SCAL 0.5", "CHANnel#:SCALe", false, 0},
        {":TRIG:EDGE:SOUR CHAN1", "TRIGger[:EDGE]:SOURce", true, 0},
        {":TRIG:SOUR CHAN1", "TRIGger[:EDGE]:SOURce", true, 0},
        {":TRIG:EDGE:SLOP POS", "TRIGger[:EDGE]:SOURce", false, 0},
        {"WAV:PRE?", "WAVeform:PREamble", true, 0},
        {":MEAS:VRMS? AC,CHAN1", "MEASure:VRMS", true, 0},
        {":TIM:SCAL", "TIMebase:SCALe:EXTRa", false, 0},
    };
    for (const Case& c : cases) {
        const auto units = sim::parseMessage(c.message);
        ASSERT_EQ(units.size(), 1u) << c.message;
        QList<int> suffixes;
        EXPECT_EQ(sim::headerMatches(units[0], c.pattern, &suffixes), c.matches) << c.message;
        // value(0) gives 0 on an empty list, so a missing suffix fails the comparison.
        if (c.matches && c.suffix) {
            EXPECT_EQ(suffixes.value(0), c.suffix) << c.message;
        }
    }
}

TEST(ScpiParser, SplitsUnitsKeepsQueriesParametersAndRelativePaths) {
    // "OFFS 0.5" has no leading colon, so it keeps the path of the unit before it and its nodes
    // come out as CHAN1 then OFFS. The trailing newline ends the message without adding a fifth
    // unit.
    const auto units = sim::parseMessage(":MEAS:VRMS? AC,CHAN1;:CHAN1:SCAL 1;OFFS 0.5;*OPC?\n");
    ASSERT_EQ(units.size(), 4u);
    EXPECT_TRUE(units[0].query);
    EXPECT_FALSE(units[0].malformed);
    EXPECT_EQ(units[0].params, (QList<QByteArray>{"AC", "CHAN1"}));
    EXPECT_EQ(units[2].nodes, (QList<QByteArray>{"CHAN1", "OFFS"}));
    EXPECT_TRUE(units[3].common);
    EXPECT_TRUE(units[3].query);
    // Parameters glued to the '?' make a header no instrument has; the unit after it is
    // parsed as usual.
    const auto glued = sim::parseMessage(":MEAS:VRMS?AC,CHAN1;*OPC?");
    ASSERT_EQ(glued.size(), 2u);
    EXPECT_TRUE(glued[0].malformed);
    EXPECT_FALSE(glued[1].malformed);
    // Separators inside double quotes split nothing, and the quotes stay in the parameter.
    const auto quoted = sim::parseMessage("DISP:TEXT \"a;b,c\"");
    ASSERT_EQ(quoted.size(), 1u);
    EXPECT_EQ(quoted[0].params, (QList<QByteArray>{"\"a;b,c\""}));
}

TEST(ScpiNumbers, ParsesSuffixesTheScpiWay) {
    struct Case {
        const char* text;
        double value;
    };
    // Case counts as in SCPI: "Mhz" and "2MOHM" are mega, while the lone "m" of "100mV" is milli.
    const Case cases[] = {
        {"1.000E+3", 1000}, {"+5.000", 5},      {"-2.5e-3", -2.5e-3}, {"20 Hz", 20},
        {"10 Mhz", 10e6},   {"100mV", 0.1},     {"5 kOhm", 5000},     {"2MOHM", 2e6},
        {"47", 47},         {"1.5 us", 1.5e-6}, {"3 ns", 3e-9},       {"0.5 VPP", 0.5},
    };
    for (const Case& c : cases) {
        const auto v = sim::parseScpiNumber(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_NEAR(*v, c.value, std::abs(c.value) * 1e-12) << c.text;
    }
    // Each of these is refused: empty text, no digits, an unknown unit, a doubled sign, a header,
    // infinity and NaN, and a value beyond the double range.
    for (const char* bad : {"", "abc", "1.0 furlongs", "--1", "CHAN1", "inf", "nan", "1e999"}) {
        EXPECT_FALSE(sim::parseScpiNumber(bad)) << bad;
    }
}

TEST(ScpiNumbers, FormatsIndependentlyOfTheLocale) {
    EXPECT_EQ(sim::formatScientific(1000, 5), "+1.00000E+03");
    EXPECT_EQ(sim::formatScientific(-0.0125, 3), "-1.250E-02");
    EXPECT_EQ(sim::formatScientific(1000, 6, false, true), "1.000000e+03");
    EXPECT_EQ(sim::formatSignedInteger(1000), "+1000");
    EXPECT_EQ(sim::formatSignedInteger(-3), "-3");
}

// The header is '#', then one digit giving how many digits the length takes, then the zero-padded
// length: "#8", "00000003", then "abc".
TEST(Blocks, DefiniteLengthHeaderCarriesTheLength) {
    EXPECT_EQ(sim::definiteBlock("abc", 8), QByteArray("#800000003abc"));
    EXPECT_EQ(sim::definiteBlock(QByteArray(1200, 'x'), 9).left(11), QByteArray("#9000001200"));
    EXPECT_EQ(sim::definiteBlock(QByteArray(), 8), QByteArray("#800000000"));
}

}  // namespace
