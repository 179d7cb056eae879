#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "platform/decimal.h"
#include "printers.h"
#include "quantities/unite.h"

namespace {

using Dim = std::array<qint8, 7>;  // m, kg, s, A, K, mol, cd

Tunite unite(const char* texte) {
    Tunite u;
    u.setNomUnite(QString::fromUtf8(texte));
    return u;
}

TEST(Tunite, ParsesTextsIntoPowerAndDimension) {
    const struct {
        const char* texte;
        int puissance;
        Dim dimension;
    } cases[] = {
        // Whole rows win before any prefix is tried.
        {"mol/l", 3, {-3, 0, 0, 0, 0, 1, 0}},
        {"Pa", 0, {-1, 1, -2, 0, 0, 0, 0}},
        {"mol", 0, {0, 0, 0, 0, 0, 1, 0}},
        {"cd", 0, {0, 0, 0, 0, 0, 0, 1}},
        {"mmol", -3, {0, 0, 0, 0, 0, 1, 0}},
        {"kPa", 3, {-1, 1, -2, 0, 0, 0, 0}},
        // A lone last letter is never a prefix.
        {"m", 0, {1, 0, 0, 0, 0, 0, 0}},
        {"mm", -3, {1, 0, 0, 0, 0, 0, 0}},
        {"ms", -3, {0, 0, 1, 0, 0, 0, 0}},
        {"m2", 0, {2, 0, 0, 0, 0, 0, 0}},
        {"\u00B5s", -6, {0, 0, 1, 0, 0, 0, 0}},
        {"kg", 0, {0, 1, 0, 0, 0, 0, 0}},
        {"mV", -3, {2, 1, -3, -1, 0, 0, 0}},
        {"kHz", 3, {0, 0, -1, 0, 0, 0, 0}},
        // Exponents, division (sticky) and factor separators.
        {"m/s2", 0, {1, 0, -2, 0, 0, 0, 0}},
        {"J/kg.K", 0, {2, 0, -2, 0, -1, 0, 0}},
        {"cm2", -4, {2, 0, 0, 0, 0, 0, 0}},
        {"ms-1", 3, {0, 0, -1, 0, 0, 0, 0}},
        {"m^3", 0, {3, 0, 0, 0, 0, 0, 0}},
        {"Vs", 0, {2, 1, -2, -1, 0, 0, 0}},
        {"V.s", 0, {2, 1, -2, -1, 0, 0, 0}},
        {"mV.s", -3, {2, 1, -2, -1, 0, 0, 0}},
        {"m-V", 0, {3, 1, -3, -1, 0, 0, 0}},  // a sign without digit counts for nothing
        // Power header.
        {"1E3 V", 3, {2, 1, -3, -1, 0, 0, 0}},
        {"1E-6s", -6, {0, 0, 1, 0, 0, 0, 0}},
        // A failing factor counts for nothing; earlier ones stay.
        {"V^", 0, {}},
        {"s-", 0, {}},
        {"m.V^", 0, {1, 0, 0, 0, 0, 0, 0}},
        {"dB", 0, {}},
        {"%", 0, {}},
        {"u.a.", 0, {}},
        {"", 0, {}},
        {"Pa.s", 0, {}},  // P is taken as peta, then "a" is no unit
        {"V s", 0, {2, 1, -3, -1, 0, 0, 0}},
        {"m/", 0, {1, 0, 0, 0, 0, 0, 0}},
        // Without a coulomb row, "°C" stays a dimensionless degree and "C" is no unit.
        {"\u00B0C", 0, {}},
        {"C", 0, {}},
        // A power header that is no integer makes the text no unit.
        {"1E+ V", 0, {}},
        {"1E1-2V", 0, {}},
        {"1E- s", 0, {}},
        {"1E99999999999 V", 0, {}},
    };
    for (const auto& c : cases) {
        const Tunite u = unite(c.texte);
        EXPECT_EQ(u.nomUnite(), QString::fromUtf8(c.texte));
        EXPECT_EQ(u.Puissance, c.puissance) << c.texte;
        EXPECT_EQ(u.Dimension, c.dimension) << c.texte;
    }
}

TEST(Tunite, ParseNeverReadsPastTheText) {
    // Texts that end inside a prefix, an exponent, a header or a separator.
    for (const char* texte : {"k", "1E", "1E3", "1E-", "/", "//", "m^", "m+", "m.", "m^-", ".",
                              "\u00B5", "1E3 ", "m9m9m9m9m9m9m9m9m9m9m9m9m9m9m9m9"}) {
        const Tunite u = unite(texte);
        EXPECT_EQ(u.NomAff(0), QString::fromUtf8(texte));
    }
    // Exponents add up without wrapping around.
    EXPECT_EQ(unite("m9m9m9m9m9m9m9m9m9m9m9m9m9m9m9m9").Dimension[0], 127);
}

TEST(Tunite, CopyAndInit) {
    Tunite a = unite("mV");
    a.nom = QStringLiteral("U");
    Tunite b;
    b.RecopieUnite(a);
    EXPECT_EQ(b.nomUnite(), QStringLiteral("mV"));
    EXPECT_EQ(b.Puissance, -3);
    EXPECT_TRUE(b.nom.isEmpty());
    b.Assign(a);
    EXPECT_EQ(b.nom, QStringLiteral("U"));
    b.Init();
    EXPECT_TRUE(b.nomUnite().isEmpty());
    EXPECT_TRUE(b.nom.isEmpty());
    EXPECT_EQ(b.Puissance, 0);
    EXPECT_TRUE(b.sansDimension());
}

TEST(Tunite, NomAffChoosesThePrefixedText) {
    const struct {
        const char* texte;
        int puissValeur;
        const char* attendu;
    } cases[] = {
        {"V", -3, "mV"},
        {"kV", -3, "V"},
        {"1E3 V", -3, "V"},
        {"g", 3, "kg"},
        {"Hz", 3, "kHz"},
        {"Hz", 4, "10^4 Hz"},
        {"mrad", 3, "rad"},
        {"mrad", -3, "\u00B5rad"},
        {"%", -6, "\u00B5%"},
        {"dB", -3, "mdB"},
        {"mm2", 0, "mm2"},
        {"m2", -6, "mm2"},
        {"m3", -3, "dm3"},
        {"m-1", 3, "mm-1"},  // 10^3 per metre is one per millimetre
        {"m/s", 3, "kms-1"},
        {"V/s", -3, "mVs-1"},
        {"mV.s", 3, "10^3 mV.s"},
        {"s-2", 1, "10^1 s-2"},
        {"cd", 3, "kcd"},  // a row's text is not taken for a prefix
        {"mcd", 3, "cd"},
        {"Pa.s", 0, "Pa.s"},  // NomAff(0) is the text as typed, parsed or not
        {"V", 21, "10^21 V"},
        {"V", 127, "10^127 V"},
        {"1E120 V", 127, "10^247 V"},  // no 8-bit wrap-around of the power
        {"V", -128, "10^-128 V"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unite(c.texte).NomAff(c.puissValeur), QString::fromUtf8(c.attendu))
            << c.texte << " at " << c.puissValeur;
}

TEST(Tunite, FormatUniteWithEitherSeparator) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double nombre;
        const char* unite;
        const char* point;
        const char* virgule;
    } cases[] = {
        {0.0012, "V", "1.20 mV", "1,20 mV"},
        {998.6, "V", "999 V", "999 V"},
        {999, "V", "1.00 kV", "1,00 kV"},
        {0.9995, "V", "1.00 V", "1,00 V"},
        {1500, "kg", "1.50 Mg", "1,50 Mg"},
        {2.5e-4, "%", "250 \u00B5%", "250 \u00B5%"},
        {1e21, "V", "1.00 10^21 V", "1,00 10^21 V"},
        {-0.0031, "A", "-3.10 mA", "-3,10 mA"},
        {12.34, "Hz", "12.3 Hz", "12,3 Hz"},
        {0, "V", "0", "0"},
        {1e-13, "V", "0", "0"},
        {-1e-13, "V", "0", "0"},
        {1e-300, "V", "0", "0"},
        {1e30, "V", "1000 10^27 V", "1000 10^27 V"},
        {nan, "V", "NAN", "NAN"},
        {inf, "V", "INF", "INF"},
        {-inf, "V", "-INF", "-INF"},
    };
    for (const auto& c : cases) {
        const Tunite u = unite(c.unite);
        {
            platform::DecimalSeparatorScope point('.');
            EXPECT_EQ(u.FormatUnite(c.nombre), QString::fromUtf8(c.point)) << c.nombre;
        }
        platform::DecimalSeparatorScope virgule(',');
        EXPECT_EQ(u.FormatUnite(c.nombre), QString::fromUtf8(c.virgule)) << c.nombre;
    }
    // Extreme magnitudes come out in full, without reading past any buffer.
    EXPECT_TRUE(unite("V").FormatUnite(1e300).endsWith(QStringLiteral(" 10^27 V")));
}

TEST(Tunite, FormatNombreFixedAndGluedToTheText) {
    const struct {
        double nombre;
        const char* unite;
        const char* texte;
    } cases[] = {
        {1.5, "V", "1,50V"},    {123.456, "mV", "123,46mV"}, {1234.56, "Hz", "1234,6Hz"},
        {12345.6, "", "12346"}, {123456, "s", "123460s"},    {0.001234, "A", "0,00A"},
        {-0.001, "A", "0,00A"}, {-2.5, "dB", "-2,50dB"},     {1e300, "V", nullptr},
    };
    platform::DecimalSeparatorScope virgule(',');
    for (const auto& c : cases) {
        const QString texte = unite(c.unite).formatNombre(c.nombre);
        if (c.texte != nullptr)
            EXPECT_EQ(texte, QString::fromUtf8(c.texte)) << c.nombre;
        else  // five significant digits, then zeros: no binary expansion of 1e300
            EXPECT_EQ(texte, QStringLiteral("1") + QString(300, QLatin1Char('0')) + "V");
    }
}

TEST(EUniteError, CarriesTheFrenchMessage) {
    EXPECT_STREQ(EUniteError().what(), "Erreur unit\xC3\xA9");
}

}  // namespace
