/*
 * Tests Tvoie's uncertainty for two instrument families, SetIncertitudeDSOX and SetIncertitude,
 * with the readings' spread folded in as an explicit choice or the choice from the CSV options
 * says. Further tests cover its text formatting with units, its mapping to screen coordinates, and
 * its defaults and Assign. The time base, measured frequency and option choice are globals shared
 * by every Tvoie, and the fixture saves and restores them around each test.
 */
#include "measure/voie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "export/csv_options.h"
#include "platform/decimal.h"

namespace {

// A NaN reading stands for a missing one, which the tests expect to stay NaN all the way through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Puts the shared time base, measured frequency and uncertainty choice back after a test.
struct Partages : ::testing::Test {
    // These initialisers run when the fixture is built, before the test body changes the globals.
    // TearDown can then put them back, so one test's time base never leaks into the next.
    double base = baseDeTemps;
    double freq = frequenceMesuree;
    int composee = incertitudeComposee();
    bool donnees = dataOnly();
    void TearDown() override {
        baseDeTemps = base;
        frequenceMesuree = freq;
        ChoixCSV c;
        c.separe = -1;
        c.composee = composee;
        c.data = donnees;
        AppliqueOptions(c);
    }
};

using Incertitude = Partages;

// One reading of a fresh quantity, no statistics folded in.
TEST_F(Incertitude, FormulasOfBothFamilies) {
    // A full width w gives the standard deviation w/sqrt(12) of a uniform distribution, and a
    // half-width a gives a/sqrt(3). The expected values below are built that way. For example,
    // "other level, 2 V/div" expects 16/256/sqrt(12) ≈ 0.01804, and the RMS case expects half of
    // that. Phases of -170 and +170 expect the same value, and gain and none expect 0.
    const double r12 = std::sqrt(12.0);
    const double r3 = std::sqrt(3.0);
    struct {
        const char* nom;
        bool dsox;
        TCalculIncertitude kind;
        double v;
        double T;
        double f;
        double voltsParDiv;
        double offset;
        double attendu;
    } cas[] = {
        {"InfiniiVision frequency", true, ciFreq, 1000, 1e-4, 0, 1, 0, 0.05},
        {"InfiniiVision duration", true, ciTemps, 1e-3, 1e-4, 0, 1, 0, 3e-8 + 2e-8},
        {"InfiniiVision RMS, no offset", true, ciTensionEff, 1, 1e-3, 0, 1, 0, 0.34 / r3},
        {"InfiniiVision level, -2 V offset", true, ciTension, 1, 1e-3, 0, 1, -2, 0.36 / r3},
        {"InfiniiVision RMS, +2 V offset", true, ciTensionEff, 1, 1e-3, 0, 1, 2, 0.36 / r3},
        {"InfiniiVision 10 mV/div, -1 V offset", true, ciTensionEff, 0.01, 1e-3, 0, 0.01, -1,
         (0.0034 + 0.01) / r3},
        {"InfiniiVision phase -90", true, ciPhase, -90, 1e-3, 1000, 1, 0, 450 * 2e-7 * 1000},
        {"InfiniiVision duty 50 %", true, ciDuty, 50, 1e-3, 1000, 1, 0, 51 * 2e-7 * 1000},
        {"InfiniiVision gain", true, ciGain, 2, 1e-3, 1000, 1, 0, 0},
        {"other frequency", false, ciFreq, 1000, 1e-4, 0, 2, 0, 0.1 + 1e-4 / 1024 / r12 * 1e6},
        {"other level, 2 V/div", false, ciTension, 1, 1e-3, 0, 2, 0, 16 / 256.0 / r12},
        {"other RMS, 2 V/div", false, ciTensionEff, 1, 1e-3, 0, 2, 0, 8 / 256.0 / r12},
        {"other phase -170", false, ciPhase, -170, 1e-3, 500, 2, 0, 530 * 1e-3 / 1024 / r12 * 500},
        {"other phase +170", false, ciPhase, 170, 1e-3, 500, 2, 0, 530 * 1e-3 / 1024 / r12 * 500},
        {"other duty 50 %", false, ciDuty, 50, 1e-3, 500, 2, 0, 51 * 1e-3 / 1024 / r12 * 500},
        {"other none", false, ciNone, 5, 1e-3, 500, 2, 0, 0},
    };
    for (const auto& c : cas) {
        // A fresh Tvoie per case, with composee 0, so no spread of earlier readings enters the
        // result.
        Tvoie q;
        q.CalculIncertitude = c.kind;
        q.setReglagesVoie(c.voltsParDiv, c.offset);
        baseDeTemps = c.T;
        frequenceMesuree = c.f;
        q.valeurCourante = c.v;
        if (c.dsox)
            q.SetIncertitudeDSOX(0);
        else
            q.SetIncertitude(0);
        // The absolute 1e-12 keeps the zero-expected cases meaningful, and the relative part
        // covers the rest.
        EXPECT_NEAR(q.incertitudeCourante, c.attendu, 1e-12 + 1e-9 * c.attendu) << c.nom;
        EXPECT_GE(q.incertitudeCourante, 0) << c.nom;
    }
}

TEST_F(Incertitude, TheSpreadOfTheReadingsIsFoldedInAsChosen) {
    baseDeTemps = 1e-3;
    frequenceMesuree = 1000;
    // About 0.00902. It is the instrument term alone, since composee 0 adds nothing.
    const double uInstrument = 8 / 256.0 / std::sqrt(12.0);  // other family, RMS, 2 V/div
    // 0 gives the instrument term only, 1 adds t95 in quadrature, and 2 adds the standard
    // deviation in quadrature.
    for (int composee : {0, 1, 2}) {
        Tvoie q;
        q.CalculIncertitude = ciTensionEff;
        q.setReglagesVoie(2, 0);
        // The mean is 1.05 and the squared deviations sum to 0.05, so the sample variance is
        // 0.05/3 and sigma ≈ 0.129. That clears the 0.1 asserted below.
        for (double v : {1.0, 1.1, 0.9, 1.2}) {
            q.valeurCourante = v;
            q.SetIncertitude(composee);
        }
        const double s = q.stat.sigma;
        ASSERT_GT(s, 0.1);
        const double attendu = composee == 0 ? uInstrument
                               : composee == 1
                                   ? std::sqrt(uInstrument * uInstrument + q.stat.t95 * q.stat.t95)
                                   : std::sqrt(uInstrument * uInstrument + s * s);
        EXPECT_NEAR(q.incertitudeCourante, attendu, 1e-12) << composee;
    }
    // A gain has no instrument term: with the standard deviation folded in, it is the spread.
    Tvoie g;
    g.CalculIncertitude = ciGain;
    for (double v : {2.0, 2.5}) {
        g.valeurCourante = v;
        g.SetIncertitude(2);
    }
    // Readings 2 and 2.5 give the mean 2.25 and the sample variance 2 × 0.0625 / 1 = 0.125.
    EXPECT_NEAR(g.incertitudeCourante, std::sqrt(0.125), 1e-12);
}

// With no argument, SetIncertitudeDSOX and SetIncertitude take the composee last given to
// AppliqueOptions.
TEST_F(Incertitude, WithoutArgumentTheChoiceOfTheCsvOptionsApplies) {
    ChoixCSV c;
    c.separe = -1;
    c.composee = 2;
    AppliqueOptions(c);
    Tvoie q;
    q.CalculIncertitude = ciNone;
    for (double v : {1.0, 3.0}) {
        q.valeurCourante = v;
        q.SetIncertitudeDSOX();
    }
    // Readings 1 and 3 give a sample variance of 2 and no instrument term, so the result is
    // sqrt(2).
    EXPECT_NEAR(q.incertitudeCourante, std::sqrt(2.0), 1e-12);
    c.composee = 0;
    AppliqueOptions(c);
    q.SetIncertitude();
    EXPECT_EQ(q.incertitudeCourante, 0);
}

// The first reading of a new point: the statistics still hold the previous point's results,
// which say nothing about this one.
TEST_F(Incertitude, NoSpreadIsFoldedInBeforeTwoReadingsOfThePoint) {
    baseDeTemps = 1e-3;
    Tvoie q;
    q.CalculIncertitude = ciTension;
    q.setReglagesVoie(1, 0);
    for (double v : {1.0, 5.0, 9.0}) {
        q.valeurCourante = v;
        q.SetIncertitude(1);
    }
    // Readings 1, 5 and 9 have sigma 4, so t95 is well above 1 before the reset.
    ASSERT_GT(q.stat.t95, 1);
    q.stat.reset();
    q.valeurCourante = 2;
    q.SetIncertitude(1);
    // t95 still holds the old series' value after one new reading, yet only the instrument term is
    // expected. At 1 V/div that is half of the 2 V/div level term, 8/256/sqrt(12).
    EXPECT_NEAR(q.incertitudeCourante, 8 / 256.0 / std::sqrt(12.0), 1e-12);
    Tvoie neuve;
    neuve.CalculIncertitude = ciTension;
    neuve.setReglagesVoie(1, 0);
    neuve.valeurCourante = 2;
    // Even with composee 2, one reading of a new Tvoie gives the instrument term alone.
    neuve.SetIncertitude(2);
    EXPECT_NEAR(neuve.incertitudeCourante, 8 / 256.0 / std::sqrt(12.0), 1e-12);
}

TEST_F(Incertitude, AMissingReadingNeverBecomesANumber) {
    baseDeTemps = 1e-3;
    frequenceMesuree = 1000;
    for (bool dsox : {false, true}) {
        Tvoie q;
        q.CalculIncertitude = ciFreq;
        for (double v : {1000.0, 1001.0}) {
            q.valeurCourante = v;
            dsox ? q.SetIncertitudeDSOX(1) : q.SetIncertitude(1);
        }
        q.valeurCourante = kNaN;
        dsox ? q.SetIncertitudeDSOX(1) : q.SetIncertitude(1);
        EXPECT_TRUE(std::isnan(q.incertitudeCourante)) << dsox;
        // The NaN reading leaves the statistics at their two readings.
        EXPECT_EQ(q.stat.Nbre, 2) << dsox;
        EXPECT_EQ(q.StrValeur(q.valeurCourante), QStringLiteral(" ? "));
        EXPECT_FALSE(q.GrandeurToEcran(q.valeurCourante).has_value());
    }
    // A phase needs the frequency of the cycle: unknown frequency, unknown uncertainty.
    frequenceMesuree = kNaN;
    Tvoie p;
    p.CalculIncertitude = ciPhase;
    p.valeurCourante = -45;
    p.SetIncertitudeDSOX(0);
    EXPECT_TRUE(std::isnan(p.incertitudeCourante));
}

TEST(StrValeur, ValuesWithTheirUnit) {
    // The scope sets the decimal separator the formatting uses until it ends, so these strings use
    // a point.
    platform::DecimalSeparatorScope point('.');
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double x;
        const char* unite;
        const char* attendu;
    } cas[] = {
        {0.0153, "V", "15.3 mV"}, {1234, "Hz", "1.23 kHz"},  {2, "V", "2 V"},
        {0, "V", "0 V"},          {12300, "", "12.3 E+3"},   {0.0042, "", "4.2 E-3"},
        {998.7, "V", "999 V"},    {999.2, "V", "0.999 kV"},  {-0.00042, "A", "-420 µA"},
        {179.96, "°", "180.0 °"}, {12.5, "°", "12.5 °"},     {-90, "°", "-90.0 °"},
        {0.5, "dB", "-6.0 dB"},   {kNaN, "V", " ? "},        {inf, "V", " ? "},
        {-inf, "°", " ? "},       {0, "dB", " ? "},          {-1, "dB", " ? "},
        {1e30, "V", "1E30 V"},    {-2e-30, "V", "-2E-30 V"},
    };
    for (const auto& c : cas) {
        Tvoie q;
        q.nomUnite = QString::fromUtf8(c.unite);
        EXPECT_EQ(q.StrValeur(c.x), QString::fromUtf8(c.attendu)) << c.x << " " << c.unite;
    }
    platform::DecimalSeparatorScope virgule(',');
    Tvoie q;
    q.nomUnite = QStringLiteral("V");
    q.Nom = QStringLiteral("Ve");
    q.valeurCourante = 0.0153;
    // With a comma separator, AffVoltmetre writes Nom, "=" and the formatted value.
    EXPECT_EQ(q.AffVoltmetre(), QStringLiteral("Ve=15,3 mV"));
}

TEST(GrandeurToEcran, RoundedTransformAndValuesWithoutACoordinate) {
    Tvoie q;
    // On a linear axis the result is a·x + b rounded half to even. So 1 gives 2.5 → 2, 1.5 gives
    // 3.5 → 4, and -3 gives -5.5 → -6.
    q.a = 2;
    q.b = 0.5;
    EXPECT_EQ(q.GrandeurToEcran(1), 2);    // 2.5 rounds to even
    EXPECT_EQ(q.GrandeurToEcran(1.5), 4);  // 3.5 rounds to even
    EXPECT_EQ(q.GrandeurToEcran(-3), -6);  // -5.5 rounds to even
    // Far out-of-range values are expected to come back capped at 1000000.
    EXPECT_EQ(q.GrandeurToEcran(1e300), 1000000);
    EXPECT_FALSE(q.GrandeurToEcran(kNaN));
    q.AxeLog = true;
    q.a = 300;
    q.b = -600;
    // On a log axis it is a·log10(x) + b: 300 × 3 − 600 = 300. Zero and negative values have no
    // position there.
    EXPECT_EQ(q.GrandeurToEcran(1000), 300);
    EXPECT_FALSE(q.GrandeurToEcran(0));
    EXPECT_FALSE(q.GrandeurToEcran(-5));
    q.a = kNaN;  // an axis without a usable range
    EXPECT_FALSE(q.GrandeurToEcran(1000));
}

TEST(Tvoie, CreatedAsDescribedAndTakesADescription) {
    Tvoie q;
    EXPECT_EQ(q.valeurCourante, 1);
    EXPECT_TRUE(std::isnan(q.oldValeur));
    EXPECT_EQ(q.miniLog, 0.01);
    EXPECT_TRUE(q.active);
    // Index 256 is read, so the reading array holds at least 257 entries, and they start at zero.
    EXPECT_EQ(q.valeur[256], 0);
    q.Assign(voiesMultDefaut[3]);
    EXPECT_EQ(q.Nom, QStringLiteral("φ"));
    EXPECT_EQ(q.nomUnite, QStringLiteral("°"));
    EXPECT_EQ(q.mini, -185);
    EXPECT_FALSE(q.Positive);
    EXPECT_EQ(q.CalculIncertitude, ciPhase);
    // Assign also passes the name and unit to the statistics object.
    EXPECT_EQ(q.stat.nom, QStringLiteral("φ"));
    EXPECT_EQ(q.stat.nomUnite(), QStringLiteral("°"));
}

}  // namespace
