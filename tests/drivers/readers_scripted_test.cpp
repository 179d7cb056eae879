// The readers against scripted answers: the cases no simulated model produces on demand.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <cmath>

#include "fixtures/scripted_instrument.h"
#include "fixtures/sim_scope.h"
#include "support/test_main.h"

namespace drivers_test {
namespace {

// The *IDN? answers the scripted scopes give; the driver's family flags (infiniVision, rigolDSZ)
// follow from them, as the first assertion of each test checks.
const QByteArray kInfiniiVision = "AGILENT TECHNOLOGIES,DSO-X 2002A,MY52160000,02.43.2018020635\n";
const QByteArray kDso1000 = "Agilent Technologies,DSO1002A,CN50000000,00.04.02\n";
const QByteArray kRigol = "RIGOL TECHNOLOGIES,DS1054Z,DS1ZA000000000,00.04.04.SP4\n";
const QByteArray kResource = "USB0::0x0957::0x1796::SCRIPT1::0::INSTR";

// Builds a definite-length block: '#', the digit count, the length zero-padded to that many
// digits, the data, then a line feed. For example, 8 digits and 4 bytes give "#800000004" plus the
// data. A non-negative announced lets the header claim a length the data does not have.
QByteArray block(int digits, const QByteArray& data, qint64 announced = -1) {
    if (announced < 0) announced = data.size();
    return "#" + QByteArray::number(digits) +
           QByteArray::number(announced).rightJustified(digits, '0') + data + "\n";
}

// Two bytes per code, low byte first, to match ":WAV:BYT LSBF". For example, 30000 (0x7530)
// becomes 0x30 then 0x75; only the low 16 bits of each code are kept.
QByteArray words(const std::vector<int>& codes) {
    QByteArray b;
    for (int c : codes) {
        b.append(static_cast<char>(c & 0xFF));
        b.append(static_cast<char>((c >> 8) & 0xFF));
    }
    return b;
}

// n codes counting from first by step. For example, (998, 20000, 7) puts 20070 at index 10, the
// value checked for channel 2 below.
std::vector<int> rampCodes(int n, int first, int step) {
    std::vector<int> c(n);
    for (int i = 0; i < n; ++i) c[i] = first + i * step;
    return c;
}

// One scripted message instrument that identifies itself and shows both channels, connected as the
// scope. The bench is moved into the SimBench, but scope is kept so that tests can add or replace
// answers afterwards.
struct Scripted {
    explicit Scripted(const QByteArray& idn) {
        auto bench = std::make_unique<ScriptedBench>();
        scope = bench->addMessage(kResource);
        scope->answer("*IDN?", idn);
        scope->answer(":CHAN1:DISP?", "1\n");
        scope->answer(":CHAN2:DISP?", "1\n");
        sim = std::make_unique<SimBench>(std::move(bench));
        // Connecting after *IDN? is scripted is what lets the driver set its family flags before
        // any test runs.
        sim->connectScope(0);
    }
    ScriptedInstrument* scope;
    std::unique_ptr<SimBench> sim;
};

TEST(ScriptedInfiniiVision, SmallerChannelWinsAndSpecialCodes) {
    Scripted s(kInfiniiVision);
    TAgilent& a = s.sim->agilent;
    ASSERT_TRUE(a.infiniVision);
    // Preamble fields used here: 1000 points, x increment 1e-6, x origin -5e-4, y increment 1e-4,
    // y origin 0.2, y reference 32768. A code converts as (code - 32768) * 1e-4 + 0.2, and sample
    // i sits at i * 1e-6 - 5e-4.
    const QByteArray pre = "+1,+0,+1000,+1,+1.0E-06,-5.0E-04,+0,+1.0E-04,+2.0E-01,+32768\n";
    s.scope->answer("WAV:PRE?", pre);
    s.scope->answer(":WAV:POIN?", "+1000\n");
    std::vector<int> c1 = rampCodes(1000, 30000, 5);
    c1[0] = 0;      // hole
    c1[1] = 65535;  // clipped high
    c1[2] = 1;      // clipped low, still a voltage
    // Answers keyed by the selected source: channel 1 sends 1000 words and channel 2 only 998, so
    // the record takes the smaller count.
    s.scope->answer("CHAN1|:WAV:DATA?", block(8, words(c1)));
    s.scope->answer("CHAN2|:WAV:DATA?", block(8, words(rampCodes(998, 20000, 7))));

    a.litValeursInfiniVision();
    EXPECT_EQ(a.NbrePoints, 998);
    EXPECT_EQ(a.fin, 997);
    EXPECT_EQ(a.codage, kCodageMot);
    EXPECT_TRUE(std::isnan(a.GetValeur(1, 0)));
    EXPECT_TRUE(std::isnan(a.GetValeur(1, 1)));
    EXPECT_EQ(a.isOK(a.voies[1].valeurInt[0]), erHole);
    EXPECT_EQ(a.isOK(a.voies[1].valeurInt[1]), erHigh);
    EXPECT_EQ(a.isOK(a.voies[1].valeurInt[2]), erLow);
    // A low-clipped code still converts: (1 - 32768) * 1e-4 + 0.2 = -3.0767 V.
    EXPECT_NEAR(a.GetValeur(1, 2), (1 - 32768) * 1e-4 + 0.2, 1e-9);
    EXPECT_NEAR(a.GetValeur(2, 10), (20070 - 32768) * 1e-4 + 0.2, 1e-9);
    EXPECT_NEAR(a.GetValeurTemps(10), 10e-6 - 5e-4, 1e-15);
    EXPECT_TRUE(a.messageLecture.isEmpty());
    // The order and dialect of the exchange.
    const QList<QByteArray> sent = s.sim->takeScopeCommands();
    // Display states come first, then the format is set once, then each channel goes through
    // source, point count, preamble and data in that order.
    const QList<QByteArray> expected = {":CHAN1:DISP?",    ":CHAN2:DISP?",  ":WAV:POIN:MODE NORM",
                                        ":WAV:FORM WORD",  ":WAV:BYT LSBF", ":WAV:SOUR CHAN1",
                                        ":WAV:POIN?",      "WAV:PRE?",      ":WAV:DATA?",
                                        ":WAV:SOUR CHAN2", ":WAV:POIN?",    "WAV:PRE?",
                                        ":WAV:DATA?"};
    EXPECT_EQ(sent, expected);
}

TEST(ScriptedInfiniiVision, DamagedBlocksStayInsideTheRecord) {
    Scripted s(kInfiniiVision);
    TAgilent& a = s.sim->agilent;
    // Zero x and y origins, so the scaling does not matter here: only the block lengths are under
    // test.
    s.scope->answer("WAV:PRE?", "+1,+0,+1000,+1,+1.0E-06,0,+0,+1.0E-04,0,+32768\n");
    s.scope->answer(":WAV:POIN?", "+1000\n");
    // Channel 1 announces far more words than the record holds (and sends them); channel 2's
    // length field is not a number.
    s.scope->answer("CHAN1|:WAV:DATA?", block(8, words(rampCodes(70000, 2, 0))));
    s.scope->answer("CHAN2|:WAV:DATA?", "#8000x2000" + words(rampCodes(1000, 3, 0)) + "\n");
    a.litValeursInfiniVision();
    // Of the 70000 announced words, only kSamplesPerChannel are stored, and the last slot still
    // holds channel 1's code.
    EXPECT_EQ(a.voies[1].valeurInt[kSamplesPerChannel - 1], 2);
    EXPECT_FALSE(a.messageLecture.isEmpty());
    // One failed channel gives an empty acquisition.
    EXPECT_EQ(a.NbrePoints, 0);
    EXPECT_EQ(a.fin, 65535);
    // Nothing of the long answer is left to answer the next query.
    EXPECT_EQ(a.getString("*OPC?"), "1");
}

TEST(ScriptedDso1000, ByteBlockKeepsEveryByteAcrossChunks) {
    Scripted s(kDso1000);
    TAgilent& a = s.sim->agilent;
    ASSERT_FALSE(a.infiniVision || a.rigolDSZ);
    // Screen record of channel 1 with a positive X origin (kept at 0); channel 2 off.
    s.scope->replace(":CHAN2:DISP?", "0\n");
    // Points 1200, x increment 2e-6, x origin 1e-3, y increment 0.04, y origin 0.5, y reference
    // 125. A code converts as (125 - code) * 0.04 - 0.5, so code 100 gives 0.5 V.
    s.scope->answer("WAV:PRE?", "0,0,1200,1,2.0e-06,1.0e-03,0,4.0e-02,0.5,125\n");
    QByteArray data;
    // A modulus of 251 makes each checked index's expected byte predictable, so a byte lost or
    // doubled at a chunk boundary would show. For example, index 1022 holds 1022 % 251 = 18.
    for (int i = 0; i < 1200; ++i) data.append(static_cast<char>(i % 251));
    // Line feeds at the end of a 1024-byte read are samples too.
    data[1023] = '\n';
    data[1199] = '\n';
    s.scope->answer("CHAN1|:WAV:DATA?", block(8, data));
    QProgressBar bar;
    a.ProgressBar = &bar;
    ASSERT_TRUE(a.litValeurs(wScreen));
    a.ProgressBar = nullptr;
    EXPECT_EQ(a.NbrePoints, 1200);
    EXPECT_EQ(a.fin, 1199);
    EXPECT_FALSE(a.pbDataByte);
    EXPECT_EQ(a.voies[1].valeurInt[1023], 10);
    EXPECT_EQ(a.voies[1].valeurInt[1022], 1022 % 251);
    EXPECT_EQ(a.voies[1].valeurInt[1199], 10);
    EXPECT_EQ(a.voieT.Origine, 0.0);
    EXPECT_NEAR(a.GetValeur(1, 100), (125 - 100) * 0.04 - 0.5, 1e-12);
    // The bar ends at the sample count, not at the byte count of the block.
    EXPECT_EQ(bar.value(), 1200);
    // Answers "1" only if the block's trailing line feed was consumed with the record.
    EXPECT_EQ(a.getString("*OPC?"), "1");
}

TEST(ScriptedDso1000, ShortBlockFallsBackToAscii) {
    Scripted s(kDso1000);
    TAgilent& a = s.sim->agilent;
    s.scope->replace(":CHAN2:DISP?", "0\n");
    // Here the x origin is negative and is kept: sample 1 sits at 2e-6 - 1e-3 s.
    s.scope->answer("WAV:PRE?", "0,0,1200,1,2.0e-06,-1.0e-03,0,4.0e-02,0.0,125\n");
    // 500 of the 1200 announced bytes arrive; the ASCII form of the same record follows.
    QByteArray ascii = "#800014400";
    // The text form carries volts, not codes. For example, i = 26 gives (26 - 25) * 0.04 = 0.04 V,
    // checked directly below.
    for (int i = 0; i < 1200; ++i) ascii += "," + QByteArray::number((i % 50 - 25) * 0.04, 'e', 3);
    // Two answers to the same query, served in turn: the short byte block first, then the text
    // record once the driver has switched to ASCII.
    s.scope->answer("CHAN1|:WAV:DATA?", block(8, QByteArray(500, 'x'), 1200));
    s.scope->answer("CHAN1|:WAV:DATA?", ascii + "\n");
    ASSERT_TRUE(a.litValeurs(wScreen));
    EXPECT_TRUE(a.pbDataByte);
    EXPECT_EQ(a.NbrePoints, 1200);
    EXPECT_TRUE(s.sim->scopeReceived().contains(":WAV:FORM ASCII"));
    for (int i : {0, 1, 26, 49, 1199})
        EXPECT_NEAR(a.GetValeur(1, i), (i % 50 - 25) * 0.04, 1e-9) << i;
    EXPECT_NEAR(a.GetValeurTemps(1), 2e-6 - 1e-3, 1e-15);
}

// Each case must fail the memory read with a message and no points. An empty preamble or data
// string leaves that query unscripted.
TEST(ScriptedDso1000, UnreadableAnswersEndTheAcquisition) {
    struct Case {
        const char* name;
        QByteArray preamble;
        QByteArray data;
    } cases[] = {
        {"silent", "", ""},
        {"points not a number", "0,0,abc,1,2e-6,0,0,0.04,0,125\n", ""},
        {"digit count", "0,0,600,1,2e-6,0,0,0.04,0,125\n", "#X00000600\n"},
        {"byte count", "0,0,600,1,2e-6,0,0,0.04,0,125\n", "#80000x600\n"},
    };
    for (const Case& c : cases) {
        // A fresh bench per case, so no scripted answer or leftover state carries into the next
        // case.
        Scripted s(kDso1000);
        TAgilent& a = s.sim->agilent;
        if (!c.preamble.isEmpty()) s.scope->answer("WAV:PRE?", c.preamble);
        if (!c.data.isEmpty()) s.scope->answer(":WAV:DATA?", c.data);
        EXPECT_FALSE(a.litValeurs(wMemory)) << c.name;
        EXPECT_FALSE(a.messageLecture.isEmpty()) << c.name;
        EXPECT_EQ(a.NbrePoints, 0) << c.name;
    }
}

// The Rigol family takes its scaling from separate queries rather than from a preamble.
TEST(ScriptedRigol, ClipCodesAndInactiveChannel) {
    Scripted s(kRigol);
    TAgilent& a = s.sim->agilent;
    ASSERT_TRUE(a.rigolDSZ);
    s.scope->replace(":CHAN2:DISP?", "0\n");
    s.scope->answer(":WAV:XINC?", "1.000000e-06\n");
    s.scope->answer(":WAV:YREF?", "127\n");
    s.scope->answer(":WAV:YOR?", "-10\n");
    s.scope->answer(":WAV:YINC?", "4.000000e-02\n");
    // Every sample is 140 except codes 255 and 0 at the start, and both of those read as NaN.
    QByteArray data(1200, static_cast<char>(140));
    data[0] = static_cast<char>(255);
    data[1] = 0;
    s.scope->answer("CHAN1|:WAV:DATA?", block(9, data));
    ASSERT_TRUE(a.litValeurs(wScreen));
    EXPECT_EQ(a.NbrePoints, 1200);
    EXPECT_TRUE(std::isnan(a.GetValeur(1, 0)));
    EXPECT_TRUE(std::isnan(a.GetValeur(1, 1)));
    // The code minus YREF minus YOR, times YINC: (140 - 127 + 10) * 0.04 = 0.92 V.
    EXPECT_NEAR(a.GetValeur(1, 2), (140 - 127 + 10) * 0.04, 1e-12);
    EXPECT_NEAR(a.GetValeurTemps(3), 3e-6, 1e-15);
    // The inactive channel is filled with the clip code over the window asked for.
    EXPECT_EQ(a.voies[2].valeurInt[0], 255);
    EXPECT_EQ(a.voies[2].valeurInt[6000], 255);
    // A stored curve converts the clip code like any other.
    TDataAgilent data2;
    a.sauve(data2);
    // The stored copy gives (255 - 127 + 10) * 0.04 = 5.52 V where the live driver gives NaN.
    EXPECT_NEAR(data2.GetValeur(1, 0), (255 - 127 + 10) * 0.04, 1e-12);
    EXPECT_TRUE(s.sim->scopeReceived().contains(":WAV:STOP 6000"));
}

// A DSO3000 reached through control transfers, sending its samples as space-separated hex text.
TEST(ScriptedDso3000, HexTextOverControlTransfers) {
    auto bench = std::make_unique<ScriptedBench>();
    ScriptedControl* scope = bench->addControl(TAgilent::kVendorDso3000, TAgilent::kProductDso3000);
    scope->answer("*IDN?", "Agilent Technologies,DSO3062A,MY00000000,00.02.02\n");
    scope->answer(":CHAN1:DISP?", "1\n");
    scope->replace(":CHAN2:DISP?", "0\n");
    scope->answer(":WAV:XOR?", "2.000e-03\n");
    scope->answer(":WAV:XINC?", "-4.000e-06\n");
    scope->answer(":WAV:YOR?", "0.1\n");
    scope->answer(":WAV:YINC?", "0.02\n");
    QByteArray text;
    // 300 readable values from 100 to 149, then one unreadable token and 0x7D. The record keeps
    // 301 points: the bad token is dropped, one error dialog is shown, and the reading still
    // succeeds.
    for (int i = 0; i < 300; ++i) text += "0x" + QByteArray::number(100 + i % 50, 16) + " ";
    text += "0xQQ 0x7D\n";
    scope->answer(":WAV:DATA?", text);
    SimBench sim(std::move(bench));
    sim.connectScope(0);
    TAgilent& a = sim.agilent;
    ASSERT_EQ(a.usb, oLibUSB);

    // Collects the texts of the dialogs raised during the reading so they can be compared.
    testing_support::DialogRecorder dialogs;
    ASSERT_TRUE(a.litValeurs(wScreen));
    EXPECT_EQ(dialogs.texts(), QStringList{"Erreur lecture"});
    EXPECT_EQ(a.NbrePoints, 301);
    EXPECT_EQ(a.voies[1].valeurInt[300], 0x7D);
    EXPECT_EQ(a.voieT.Origine, 0.0);
    // The negative x increment is read as its magnitude, and the positive x origin reads as 0.
    EXPECT_DOUBLE_EQ(a.voieT.Increment, 4e-6);
    // Sample 1 holds code 101: (125 - 101) * 0.02 - 0.1 = 0.38 V.
    EXPECT_NEAR(a.GetValeur(1, 1), (125 - 101) * 0.02 - 0.1, 1e-12);
    // The computed phase needs both channels.
    EXPECT_TRUE(std::isnan(a.phase()));
}

}  // namespace
}  // namespace drivers_test
