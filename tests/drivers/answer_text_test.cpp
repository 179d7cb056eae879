/*
 * Checks the driver's parsers of instrument answer text against tables of answers and expected
 * values: reals, integers, booleans, comma- or blank-separated items and waveform preambles. The
 * real-number cases run under both decimal separators through platform::DecimalSeparatorScope, so
 * parsing must not depend on the current separator. Cases that expect NaN are checked with isnan,
 * because NaN never compares equal.
 */
#include "drivers/answer_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drivers/waveform_preamble.h"
#include "platform/decimal.h"

namespace {

// Among the cases, a leading "<" reads as 0 whatever follows, a trailing "%" is accepted but a
// trailing "V" gives NaN, and a blank between digit groups is skipped. "9.91E+37" and "9.9E37"
// read as NaN while "1E37" stays a number.
TEST(AnswerText, FloatAnswersWithEitherDecimalSeparator) {
    const double nan = std::nan("");
    struct Case {
        const char* answer;
        double expected;
    } cases[] = {
        {"45.6%", 45.6}, {"<1.0E-3", 0.0},     {"<garbage", 0.0},    {"9.91E+37", nan},
        {"9.9E37", nan}, {"+1.500E+03", 1500}, {"-2.5E-3", -2.5e-3}, {" 1 000.5", 1000.5},
        {"abc", nan},    {"1.5V", nan},        {"1E37", 1e37},
    };
    for (char separator : {'.', ','}) {
        platform::DecimalSeparatorScope scope(separator);
        for (const Case& c : cases) {
            // 7.0 is the default. Only the empty answer below returns it; every non-empty case
            // here gives a parsed value or NaN instead.
            const double v = floatAnswer(c.answer, 7.0);
            if (std::isnan(c.expected))
                EXPECT_TRUE(std::isnan(v)) << c.answer << " gave " << v;
            else
                EXPECT_DOUBLE_EQ(v, c.expected) << c.answer << " sep " << separator;
        }
        EXPECT_EQ(floatAnswer("", 7.0), 7.0);
    }
}

// An exponent form is accepted when it gives a whole number ("+1.000E+03" is 1000). A fraction,
// trailing letters, a value outside int such as 99999999999 or 1E300, and "nan" are all rejected.
TEST(AnswerText, IntegerAnswers) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"1000", true, 1000},       {"+1000", true, 1000}, {"-79", true, -79},
        {"+1.000E+03", true, 1000}, {" 600 ", true, 600},  {"", false, 0},
        {"1.5", false, 0},          {"12a", false, 0},     {"99999999999", false, 0},
        {"1E300", false, 0},        {"nan", false, 0},
    };
    for (const Case& c : cases) {
        // v starts at -1, so a success that wrote nothing would show up as a mismatch. On failure
        // v is not checked.
        int v = -1;
        EXPECT_EQ(integerAnswer(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(AnswerText, BoolAnswersAreExact) {
    EXPECT_TRUE(boolAnswer("1"));
    EXPECT_TRUE(boolAnswer("ON"));
    // Matching is exact: lower case "on", a trailing blank and a "+" sign all read as false.
    for (const char* no : {"0", "OFF", "", "on", "1 ", "+1"}) EXPECT_FALSE(boolAnswer(no)) << no;
}

TEST(AnswerText, ItemsSplitAtCommasAndBlanksKeepingEmptyFields) {
    // Commas and blanks both split. Two adjacent commas give an empty item, blanks alone give no
    // item, and a trailing comma gives a trailing empty item.
    EXPECT_EQ(answerItems("a, b,,c d"), (QList<QByteArray>{"a", "b", "", "c", "d"}));
    EXPECT_EQ(answerItems("  "), QList<QByteArray>{});
    EXPECT_EQ(answerItems("x,"), (QList<QByteArray>{"x", ""}));
}

// The field order is taken from the first answer: points third (1000), count fourth (1), then x
// increment, x origin, x reference, y increment, y origin (0.15) and y reference (32768). The
// second answer has the same layout written without signs.
TEST(WaveformPreambleText, KeysightAndDso1000Forms) {
    const std::optional<WaveformPreamble> k = parseWaveformPreamble(
        "+1,+0,+1000,+1,+1.00000000E-06,-5.00000000E-04,+0,+3.05175781E-05,+1.5E-01,+32768");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->points, 1000);
    EXPECT_EQ(k->count, 1);
    EXPECT_DOUBLE_EQ(k->xIncrement, 1e-6);
    EXPECT_DOUBLE_EQ(k->xOrigin, -5e-4);
    EXPECT_DOUBLE_EQ(k->xReference, 0);
    EXPECT_DOUBLE_EQ(k->yIncrement, 3.05175781e-5);
    EXPECT_DOUBLE_EQ(k->yOrigin, 0.15);
    EXPECT_DOUBLE_EQ(k->yReference, 32768);

    const std::optional<WaveformPreamble> d = parseWaveformPreamble(
        "0,0,600,1,2.000000e-06,-6.000000e-04,0,4.000000e-02,0.000000e+00,125");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->points, 600);
    EXPECT_DOUBLE_EQ(d->yIncrement, 0.04);
    EXPECT_DOUBLE_EQ(d->yReference, 125);
}

TEST(WaveformPreambleText, MalformedFields) {
    // The points or count field missing or not an integer ends the acquisition.
    EXPECT_FALSE(parseWaveformPreamble(""));
    EXPECT_FALSE(parseWaveformPreamble("0,0"));
    EXPECT_FALSE(parseWaveformPreamble("0,0,,1,1e-6,0,0,0.04,0,125"));
    EXPECT_FALSE(parseWaveformPreamble("0,0,600"));
    // A real field that does not read is NaN; the fields after it stay in place.
    const std::optional<WaveformPreamble> p = parseWaveformPreamble("0,0,600,1,x,,0,0.04,0,125");
    ASSERT_TRUE(p);
    EXPECT_TRUE(std::isnan(p->xIncrement));
    EXPECT_TRUE(std::isnan(p->xOrigin));
    EXPECT_DOUBLE_EQ(p->yIncrement, 0.04);
    EXPECT_DOUBLE_EQ(p->yReference, 125);
    // Missing trailing fields read as NaN, never past the answer.
    const std::optional<WaveformPreamble> shortOne = parseWaveformPreamble("0,0,600,1,1e-6");
    ASSERT_TRUE(shortOne);
    EXPECT_TRUE(std::isnan(shortOne->yReference));
}

}  // namespace
