/*
 * Tests number text in both directions. The writers make file text (seven significant digits with
 * a point), instrument command text (four digits in exponent form) and display text with a prefix
 * letter. The readers take user input and instrument replies. The BothSeparators fixture runs each
 * of its tests under '.' and ','. Its DecimalSeparatorScope member sets the separator before the
 * test body and puts the old one back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/decimal.h"
#include "printers.h"
#include "quantities/number_format.h"
#include "quantities/number_parse.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The separator-independent writers must give the same text under both separators.
class BothSeparators : public ::testing::TestWithParam<char> {
  protected:
    // GetParam may be called in a TestWithParam fixture's constructor, so the separator is already
    // set when the body runs.
    BothSeparators() : scope_(GetParam()) {}

  private:
    platform::DecimalSeparatorScope scope_;
};

INSTANTIATE_TEST_SUITE_P(Separators, BothSeparators, ::testing::Values('.', ','));

// Whatever the separator, file text uses a point. Small and large magnitudes switch to E form,
// with no '+' and no leading zeros in the exponent; 0.00012 stays plain while 5e-5 becomes 5E-5.
TEST_P(BothSeparators, FileValuesHaveSevenDigitsAndAPoint) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {0.001234567, "0.001234567"},
        {1234.5, "1234.5"},
        {-12, "-12"},
        {0, "0"},
        {1.5e-6, "1.5E-6"},
        {2.5e12, "2.5E12"},
        {5e-5, "5E-5"},
        {0.00012, "0.00012"},
        {9999999, "9999999"},
        {9999999.6, "1E7"},  // rounding to 7 digits carries into the next power
        {0.123456789, "0.1234568"},
        {1e300, "1E300"},
        {-1e-300, "-1E-300"},
        {kNaN, "NAN"},
        {kInf, "INF"},
        {-kInf, "-INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValeurFichier(c.x), QString::fromLatin1(c.text)) << c.x;
}

// Command text has one digit, a point and three digits, then a signed exponent, except for 0 and
// values from 1 to below 10. -0 prints as 0.000, and 9.9996 rounds to 10.000, which becomes
// 1.000E+1.
TEST_P(BothSeparators, CommandValuesHaveFourDigitsInExponentForm) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.5, "5.000E-1"},   {1500, "1.500E+3"},   {2e-10, "2.000E-10"},  {1, "1.000"},
        {-2.5, "-2.500"},    {0, "0.000"},         {-0.0, "0.000"},       {15, "1.500E+1"},
        {0.001, "1.000E-3"}, {9.9996, "1.000E+1"}, {1e300, "1.000E+300"}, {1e-300, "1.000E-300"},
        {kNaN, "NAN"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatValeurSCPI(c.x), QByteArray(c.text)) << c.x;
}

// A prefix letter from y to Y is chosen under the current separator. Values outside that range and
// infinity show 0, and NaN shows a single blank.
TEST(FormatValeurUnite, PrefixLetterAndCurrentSeparator) {
    const struct {
        double x;
        const char* unite;
        const char* point;
        const char* virgule;
    } cases[] = {
        {0.0015, "V", "1.5 mV", "1,5 mV"},
        {2, "V", "2 V", "2 V"},
        {0, "V", "0 V", "0 V"},
        {1234, "Hz", "1.234 kHz", "1,234 kHz"},
        {-0.002, "A", "-2 mA", "-2 mA"},
        {999, "V", "0.999 kV", "0,999 kV"},
        {998.96, "V", "999 V", "999 V"},
        {2.5e-6, "s", "2.5 \u00B5s", "2,5 \u00B5s"},
        {1e24, "V", "1 YV", "1 YV"},
        {1e-24, "V", "1 yV", "1 yV"},
        {9.9e37, "V", "0 V", "0 V"},  // beyond the prefix table, like the instruments' "no value"
        {1e300, "V", "0 V", "0 V"},
        {1e-300, "V", "0 V", "0 V"},
        {kInf, "V", "0 V", "0 V"},
        {kNaN, "V", " ", " "},
    };
    for (const auto& c : cases) {
        {
            // The inner block ends the point scope before the comma scope opens, so the two never
            // overlap.
            platform::DecimalSeparatorScope point('.');
            EXPECT_EQ(formatValeurUnite(c.x, QString::fromUtf8(c.unite)),
                      QString::fromUtf8(c.point))
                << c.x;
        }
        platform::DecimalSeparatorScope virgule(',');
        EXPECT_EQ(formatValeurUnite(c.x, QString::fromUtf8(c.unite)), QString::fromUtf8(c.virgule))
            << c.x;
    }
}

// formatGeneral uses the separator it is given. At 15 digits, 1e15 switches to E form, and a digit
// count of 99 is clamped without changing 0.25.
TEST(FormatGeneral, KeepsTheGivenSeparatorAndDigits) {
    EXPECT_EQ(formatGeneral(3.14159265358979, 15, QLatin1Char(',')),
              QStringLiteral("3,14159265358979"));
    EXPECT_EQ(formatGeneral(123456789012345.0, 15, QLatin1Char('.')),
              QStringLiteral("123456789012345"));
    EXPECT_EQ(formatGeneral(1e15, 15, QLatin1Char('.')), QStringLiteral("1E15"));
    EXPECT_EQ(formatGeneral(0.25, 99, QLatin1Char('.')), QStringLiteral("0.25"));  // digits clamped
}

// What a user types, read under each separator: both separators, blanks, prefix letters.
TEST(LireNombreSaisi, EitherSeparatorBlanksAndPrefixLetters) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},      {"1,5", 1.5},       {"1 500", 1500}, {"2.2 k", 2200},    {"2,2 k", 2200},
        {"470n", 470e-9},  {"2E", 2e18},       {"1,5 k", 1500}, {"-3.3m", -3.3e-3}, {"+12", 12},
        {"5\u00B5", 5e-6}, {"5\u03BC", 5e-6},  {"1e3", 1000},   {"1E-3", 1e-3},     {".5", 0.5},
        {"7.", 7},         {"1 000 000", 1e6}, {"3 y", 3e-24},  {"4Y", kNaN},       {"4h", kNaN},
        {"4u", kNaN},      {"abc", kNaN},      {"", kNaN},      {"   ", kNaN},      {"1.5.2", kNaN},
        {"--1", kNaN},     {"1e", kNaN},       {"e3", kNaN},    {"inf", kNaN},      {"nan", kNaN},
        {"1E3k", kNaN},    {"k", kNaN},        {"1e400", kNaN}, {"1e-400", 0},      {"0", 0},
        {"-", kNaN},
    };
    for (const char separateur : {'.', ','}) {
        platform::DecimalSeparatorScope scope(separateur);
        for (const auto& c : cases) {
            const double v = lireNombreSaisi(QString::fromUtf8(c.text));
            if (std::isnan(c.value))
                EXPECT_TRUE(std::isnan(v)) << c.text << " with '" << separateur << "' gave " << v;
            else
                EXPECT_DOUBLE_EQ(v, c.value) << c.text << " with '" << separateur << "'";
        }
    }
}

// Under ',' one point is converted as the separator; a second separator of either kind makes the
// text unreadable.
TEST(LireNombreSaisi, OnlyTheFirstOtherSeparatorIsConverted) {
    platform::DecimalSeparatorScope virgule(',');
    EXPECT_TRUE(std::isnan(lireNombreSaisi(QStringLiteral("1.000.000"))));
    EXPECT_TRUE(std::isnan(lireNombreSaisi(QStringLiteral("1.5,2"))));
}

// Instrument replies may carry surrounding blanks and line ends but no inner blank, letter or
// prefix. Overflow gives NaN and underflow gives 0.
TEST(LireNombreAppareil, PointDecimalsWithoutBlanksOrLetters) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"+9.9E+37", 9.9e37}, {"1.5", 1.5},      {"-2.000E-3", -2e-3}, {"1.000E+3\n", 1000},
        {" 42 ", 42},         {"0.5\r\n", 0.5},  {"1 500", kNaN},      {"2k", kNaN},
        {"", kNaN},           {"\n", kNaN},      {"1.5V", kNaN},       {"1e999", kNaN},
        {"1e-999", 0},        {"garbage", kNaN}, {"1.5.2", kNaN},
    };
    for (const char separateur : {'.', ','}) {
        platform::DecimalSeparatorScope scope(separateur);
        for (const auto& c : cases) {
            const double v = lireNombreAppareil(QByteArray(c.text));
            if (std::isnan(c.value))
                EXPECT_TRUE(std::isnan(v)) << c.text << " with '" << separateur << "' gave " << v;
            else
                EXPECT_DOUBLE_EQ(v, c.value) << c.text << " with '" << separateur << "'";
        }
    }
}

// A comma is read only while it is the current separator; under '.' the comma form is NaN.
TEST(LireNombreAppareil, ReadsTheCurrentSeparatorWhenItIsNotAPoint) {
    platform::DecimalSeparatorScope virgule(',');
    EXPECT_DOUBLE_EQ(lireNombreAppareil(QByteArray("2,5")), 2.5);
    platform::DecimalSeparatorScope point('.');
    EXPECT_TRUE(std::isnan(lireNombreAppareil(QByteArray("2,5"))));
}

// Whatever is written for Tracella reads back within the seven digits kept.
TEST(NumberText, FileTextReadsBack) {
    // The comma scope checks that file text still reads back when the current separator is not a
    // point.
    platform::DecimalSeparatorScope virgule(',');
    for (const double x : {1.0, -0.000123456789, 6.02214076e23, 1.602e-19, 299792458.0, 1e-300}) {
        const double back = lireNombreAppareil(formatValeurFichier(x).toLatin1());
        // A relative tolerance of 5e-7 is half a unit in the seventh significant digit.
        EXPECT_NEAR(back, x, std::fabs(x) * 5e-7) << x;
    }
}

}  // namespace
