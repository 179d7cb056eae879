/*
 * These tests check the lines of text sent to a partner program, built either from oscilloscope
 * captures or from a table of columns. twoChannels gives a shared input of three samples on two
 * channels, with Greek names, a NaN, a comment and a constant. Each oscilloscope test then changes
 * the window family, the load or add mode, the channels shown and the record choice. The result is
 * compared with a reference file, or with literal single-byte lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "expected_files.h"
#include "export/transfer_text.h"
#include "platform/decimal.h"

namespace {

// Stands for a missing sample in the second channel.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Three time steps of 10 µs. The samples mix a negative small value, a large integer and a NaN, so
// number formatting and skipped rows are both exercised.
EntreeOscillo twoChannels() {
    EntreeOscillo e;
    e.source = QStringLiteral("/opt/oscilab/oscilab");
    e.commentaire = QStringLiteral("essai été φ");
    e.temps = {
        QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("temps"), {0, 1e-5, 2e-5}, {}};
    e.voiesActives = {{QStringLiteral("V1"),
                       QStringLiteral("V"),
                       QStringLiteral("tension 1"),
                       {2.5, -0.0001, 12345678},
                       {}},
                      {QStringLiteral("φ"),
                       QStringLiteral("V"),
                       QStringLiteral("tension 2"),
                       {1.25, kNaN, 0.001},
                       {}}};
    e.nomVoie1 = QStringLiteral("V1");
    e.nomVoie2 = QStringLiteral("φ");
    // The constant's value is written with a decimal comma and a multiplier suffix.
    e.constante = {QStringLiteral("R"), QStringLiteral("Ω"), QStringLiteral("1,5 k")};
    return e;
}

TEST(TransferText, Dso1000NewDocumentWithGreekNamesConstantAndXY) {
    // The regional separator must not leak into the numbers for the partner.
    platform::DecimalSeparatorScope comma(',');
    // Greek channel names and the Ω unit go into a file that uses a single-byte encoding.
    EntreeOscillo e = twoChannels();
    e.identification = QStringLiteral("Agilent Technologies,DSO1002A,SIM0001,00.04.02");
    e.choixEnregistrement = 1;
    EXPECT_EQ(joinedCrLf(texteTransfertOscillo(FamilleFenetre::dso1000, eLoad, e)),
              expectedFile("dso1000_load.txt"));
}

TEST(TransferText, InfiniiVisionNewPageLeavesOutRowsWithoutValue) {
    EntreeOscillo e = twoChannels();
    e.voiesActives.removeFirst();  // only channel 2 shown
    e.commentaire.clear();
    e.constante.nom.clear();  // no constant block at all
    // With a record choice of 1, the reference file holds no XY lines.
    e.choixEnregistrement = 1;
    EXPECT_EQ(joinedCrLf(texteTransfertOscillo(FamilleFenetre::infiniiVision, eAdd, e)),
              expectedFile("infiniivision_add.txt"));
}

TEST(TransferText, Dso3000SendsItsTextsAsTheyStand) {
    EntreeOscillo e = twoChannels();
    e.voiesActives.removeFirst();
    e.identification = QStringLiteral("AGILENT,DSO3062A,SIM0001,1.0");
    e.choixEnregistrement = 2;
    EXPECT_EQ(joinedCrLf(texteTransfertOscillo(FamilleFenetre::dso3000, eLoad, e)),
              expectedFile("dso3000_load.txt"));

    // A new page carries neither the source nor the title, nor any graph block; a period
    // choice below 2 gives no XY lines.
    e.choixEnregistrement = 1;
    // In add mode the page starts directly with the comment. The Greek letter has no byte in the
    // encoding, so it comes out as '?'.
    const QList<QByteArray> page = texteTransfertOscillo(FamilleFenetre::dso3000, eAdd, e);
    EXPECT_EQ(page.first(), QByteArray("essai \xE9t\xE9 ?"));
    EXPECT_FALSE(page.contains("&1 COULEUR"));
    const QList<QByteArray> load = texteTransfertOscillo(FamilleFenetre::dso3000, eLoad, e);
    EXPECT_FALSE(load.contains("&1 NOMX"));
    EXPECT_TRUE(load.contains("&1 COULEUR"));
}

// Table input with uncertainties. Column G has one uncertainty for two values, so its second
// uncertainty row reads NAN.
TEST(TransferText, UncertaintiesConstantRulesAndEmptyTable) {
    DonneesTransfert d;
    d.commentaire = QStringLiteral("φ mesuré");
    d.commentaireGrec = true;
    d.colonnes = {{QStringLiteral("f"),
                   QStringLiteral("Hz"),
                   QStringLiteral("fréquence"),
                   {100, 1000},
                   {1, 10}},
                  {QStringLiteral("G"), QString(), QStringLiteral("gain"), {0.5, 0.25}, {0.01}}};
    d.incertitudes = true;
    d.constante = {QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("abc")};
    // The empty unit of G leaves a trailing tab on the unit row, and the uncertainty block header
    // carries its row count, 2 here.
    const QList<QByteArray> expected = {"\x85 mesur\xE9",     "f\tG",     "Hz\t",
                                        "fr\xE9quence\tgain", "100\t0.5", "1000\t0.25",
                                        "&2 INCERT",          "1\t0.01",  "10\tNAN"};
    // The constant's value does not read as a number: no constant block, no message.
    EXPECT_EQ(construitTexteTransfert(d), expected);

    // With no values at all, the header rows remain and the uncertainty block reports 0 rows.
    for (ColonneExport& c : d.colonnes) c.valeurs.clear();
    d.constante = {};
    EXPECT_EQ(construitTexteTransfert(d), (QList<QByteArray>{"\x85 mesur\xE9", "f\tG", "Hz\t",
                                                             "fr\xE9quence\tgain", "&0 INCERT"}));
}

// With count 1, the graph block holds a colour line and a line-style line. Per the test name, the
// count picks the colour, not the channel names passed in.
TEST(TransferText, GraphBlockColoursFollowTheCountNotTheChannel) {
    EXPECT_EQ(grapheOscillo(1, false, "V1", "V2"),
              (QList<QByteArray>{"&1 COULEUR", "65535", "&1 LIGNE", "2"}));
}

}  // namespace
