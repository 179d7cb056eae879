// Reading the built-in frequency response analysis table through the driver.
#include <gtest/gtest.h>

#include "fixtures/scripted_instrument.h"
#include "fixtures/sim_scope.h"

namespace drivers_test {
namespace {

// Builds the answer as a definite-length block: the header line and numbered rows, then "#8", the
// text's length padded to eight digits, the text and a closing line feed. For a text of 120 bytes
// the prefix is "#800000120".
QByteArray table(const QList<QByteArray>& rows) {
    QByteArray text = "#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (\xb0)\n";
    for (qsizetype k = 0; k < rows.size(); ++k)
        text += QByteArray::number(k) + ", " + rows[k] + "\n";
    return "#8" + QByteArray::number(text.size()).rightJustified(8, '0') + text + "\n";
}

TEST(AnalysisRead, TableIntoFourNamedColumns) {
    auto bench = std::make_unique<ScriptedBench>();
    ScriptedInstrument* scope = bench->addMessage("USB0::0x2A8D::0x1797::SCRIPT1::0::INSTR");
    scope->answer("*IDN?", "KEYSIGHT TECHNOLOGIES,DSOX1102G,CN57000000,01.20.2019061038\n");
    scope->answer(":FRAN:DATA?", table({"2.00000E+01, 2.00000E+00, -1.00000E-03, -7.20000E-01",
                                        "1.00000E+03, 1.41000E+00, -3.01000E+00, -4.50000E+01",
                                        "2.00000E+04, 1.59000E-01, -2.20000E+01, -8.55000E+01"}));
    // A second answer for the same query. The second litValeursFreqAnalysis below gets this
    // one-row table.
    scope->answer(":FRAN:DATA?", table({"1.0E+02, 2.0E+00, -0.5, -5.7"}));
    SimBench sim(std::move(bench));
    sim.connectScope(0);
    TAgilent& a = sim.agilent;
    ASSERT_TRUE(a.BodeIntegre);
    // Discards the commands sent while connecting, so the next check sees only what the read
    // sends.
    sim.takeScopeCommands();

    a.litValeursFreqAnalysis();
    EXPECT_EQ(sim.takeScopeCommands(), QList<QByteArray>{":FRAN:DATA?"});
    ASSERT_EQ(a.NbrePoints, 3);
    EXPECT_EQ(a.debut, 0);
    EXPECT_EQ(a.fin, 2);
    // The expected Nom, nomUnite and Signif of the four columns, in the table's column order.
    const char16_t* names[4][3] = {{u"f", u"Hz", u"fréquence"},
                                   {u"Ampl", u"V", u"amplitude crête à crête"},
                                   {u"G", u"dB", u"gain"},
                                   {u"phi", u"°", u"phase"}};
    // Every column must exist before its fields are read, hence ASSERT rather than EXPECT.
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(a.voiesF[k]);
        EXPECT_EQ(a.voiesF[k]->Nom, QString::fromUtf16(names[k][0]));
        EXPECT_EQ(a.voiesF[k]->nomUnite, QString::fromUtf16(names[k][1]));
        EXPECT_EQ(a.voiesF[k]->Signif, QString::fromUtf16(names[k][2]));
    }
    EXPECT_DOUBLE_EQ(a.voiesF[0]->valeur[1], 1000);
    EXPECT_DOUBLE_EQ(a.voiesF[1]->valeur[1], 1.41);
    EXPECT_DOUBLE_EQ(a.voiesF[2]->valeur[2], -22);
    EXPECT_DOUBLE_EQ(a.voiesF[3]->valeur[2], -85.5);
    EXPECT_TRUE(a.messageLecture.isEmpty());

    // A second read keeps the same columns and replaces the rows it reads.
    const TvoieFRAN* first = a.voiesF[0].get();
    a.litValeursFreqAnalysis();
    EXPECT_EQ(a.voiesF[0].get(), first);
    EXPECT_EQ(a.NbrePoints, 1);
    EXPECT_EQ(a.fin, 0);
    EXPECT_DOUBLE_EQ(a.voiesF[0]->valeur[0], 100);
    EXPECT_DOUBLE_EQ(a.voiesF[0]->valeur[1], 1000);  // older rows stay past the new ones

    // No answer at all: no rows; the session is ready for the next query.
    scope->answers.remove(":FRAN:DATA?");
    a.litValeursFreqAnalysis();
    EXPECT_EQ(a.NbrePoints, 0);
    // After the empty read, a plain query still gets its own answer "1", so no half-read answer is
    // left on the link.
    EXPECT_EQ(a.getString("*OPC?"), "1");
}

// The second row's gain field "****" is not a number. Reading stops there with the first row kept
// (NbrePoints 1, fin 0) and messageLecture set, so the valid third row is not read.
TEST(AnalysisRead, BadRowKeepsTheRowsBeforeIt) {
    auto bench = std::make_unique<ScriptedBench>();
    ScriptedInstrument* scope = bench->addMessage("USB0::0x2A8D::0x1797::SCRIPT1::0::INSTR");
    scope->answer("*IDN?", "KEYSIGHT TECHNOLOGIES,DSOX1102G,CN57000000,01.20.2019061038\n");
    scope->answer(":FRAN:DATA?", table({"20, 2, 0, 0", "40, 2, ****, 0", "80, 2, 0, 0"}));
    SimBench sim(std::move(bench));
    sim.connectScope(0);
    sim.agilent.litValeursFreqAnalysis();
    EXPECT_EQ(sim.agilent.NbrePoints, 1);
    EXPECT_EQ(sim.agilent.fin, 0);
    EXPECT_FALSE(sim.agilent.messageLecture.isEmpty());
}

}  // namespace
}  // namespace drivers_test
