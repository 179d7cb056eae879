/*
 * Tests the two text exports of an acquisition from the fake oscilloscope. texteTransfertDSOX
 * builds the lines sent to Tracella: a path, the acquisition and page titles, then symbol, unit
 * and name lines, one row for each sample with a value, and, depending on the call, a constant and
 * graph block. csvDSOX writes every sample with the separators it is given, and its last argument
 * leaves out the header. A hole becomes a missing row in the transfer and NAN in the CSV.
 */
#include "scope/export_dsox.h"

#include <gtest/gtest.h>

#include "oscillo_factice.h"

namespace {

// Four samples, 1 ms apart from t = -2 ms; channel 1 at 1 mV per code from code 32768,
// channel 2 (named phi) with a hole at sample 2.
struct Export : ::testing::Test {
    OscilloFactice o;
    void SetUp() override {
        o.temps.Increment = 0.001;
        o.temps.Origine = -0.002;
        OscilloFactice::rampe(4)(o.data);
        // Code 0 marks a sample with no value on channel 2.
        o.data.voies[2].valeurInt[2] = 0;
        o.data.voies[2].Nom = QStringLiteral("φ");
    }
};

// The page fields give the title, then a constant's symbol, unit and value. After the rows, a
// blank line is followed by the constant, then by the blocks that name the X and Y curves and give
// two colours and line styles.
TEST_F(Export, ANewDocumentCarriesTitleRowsWithoutHolesConstantAndGraphBlock) {
    const ChampsPage champs{QStringLiteral("essai µ"), QStringLiteral("R"), QStringLiteral("Ω"),
                            QStringLiteral("1,5 k")};
    const QList<QByteArray> l = texteTransfertDSOX(o, true, true, 2048, champs, "/opt/oscilab");
    const QList<QByteArray> attendu = {
        "/opt/oscilab",
        "Acquisition par AGILENT TECHNOLOGIES,DSO-X 2002A,MY00000001,02.43.2018020635",
        "essai \xB5",
        "t\tV1\t\x85",
        "s\tV\tV",
        "temps\tTension voie 1\tTension voie 2",
        "-0.002\t0\t0",
        "-0.001\t0.001\t-0.001",
        "0.001\t0.003\t-0.003",  // sample 2 has no value on channel 2: no row
        "",
        "R",
        "\x9D",  // Ω in Tracella's convention
        "1,5 k",
        "&1 NOMX",
        "V1",
        "&1 NOMY",
        "\x85",
        "&2 COULEUR",
        "65535",
        "65280",
        "&2 LIGNE",
        "2",
        "2",
    };
    EXPECT_EQ(l, attendu);
}

TEST_F(Export, ANewPageHasAnEmptyTitleAndNoGraphBlock) {
    o.data.voies[1].active = false;
    const QList<QByteArray> l =
        texteTransfertDSOX(o, false, false, 2048, ChampsPage{}, "/opt/oscilab");
    const QList<QByteArray> attendu = {
        "/opt/oscilab",
        "",
        "",
        "t\t\x85",
        "s\tV",
        "temps\tTension voie 2",
        "-0.002\t0",
        "-0.001\t-0.001",
        "0.001\t-0.003",
    };
    EXPECT_EQ(l, attendu);
}

// With channel 1 inactive, channel 2 is the only curve and takes the first colour entry. "abc" is
// no number, so the constant, symbol included, is left out.
TEST_F(Export, OnlyChannelTwoTakesTheFirstColourAndABadConstantIsLeftOut) {
    o.data.voies[1].active = false;
    const ChampsPage champs{QString(), QStringLiteral("R"), QStringLiteral("V"),
                            QStringLiteral("abc")};
    const QList<QByteArray> l = texteTransfertDSOX(o, true, false, 2048, champs, "x");
    EXPECT_EQ(l.mid(l.size() - 4), (QList<QByteArray>{"&1 COULEUR", "65535", "&1 LIGNE", "2"}));
    EXPECT_FALSE(l.contains("R"));
}

// Every sample is written, the hole as NAN, with the field and decimal separators given. With
// true, the four header lines are left out.
TEST_F(Export, CsvKeepsEverySampleWithNanAndFollowsTheSeparators) {
    o.data.voies[2].Nom = QStringLiteral("V2");
    EXPECT_EQ(csvDSOX(o, ',', '.', false),
              "Acquisition par AGILENT TECHNOLOGIES,DSO-X 2002A,MY00000001,02.43.2018020635\n"
              "t,V1,V2\n"
              "s,V,V\n"
              "temps,Tension voie 1,Tension voie 2\n"
              "-0.002,0,0\n"
              "-0.001,0.001,-0.001\n"
              "0,0.002,NAN\n"
              "0.001,0.003,-0.003\n");
    EXPECT_EQ(csvDSOX(o, ';', ',', true),
              "-0,002;0;0\n"
              "-0,001;0,001;-0,001\n"
              "0;0,002;NAN\n"
              "0,001;0,003;-0,003\n");
    // Only the narrowed stretch is written.
    o.setBornes(1, 2);
    EXPECT_EQ(csvDSOX(o, ',', '.', true), "-0.001,0.001,-0.001\n0,0.002,NAN\n");
}

}  // namespace
