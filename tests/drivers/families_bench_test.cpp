// The DSO1000, Rigol DS1000Z and DSO3000 readers end to end against their simulated models.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTimer>
#include <cmath>
#include <complex>

#include "drivers/record_analysis.h"
#include "fixtures/sim_scope.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"

namespace drivers_test {
namespace {

constexpr double kDegrees = 180.0 / M_PI;

// The 33220A (second word of each bench) drives the RC low-pass at 1 kHz, 5 V RMS; both
// channels at 2 V/div, two periods over ten divisions.
void setUp(SimBench& sim) {
    sim.connectScope(0);
    sim.connectGenerator(1);
    TAgilent& a = sim.agilent;
    a.setChanScaleEff(5, 1);
    a.setChanScaleEff(5, 2);
    a.setTimeScale(1000);
}

// Both channels of the last record against the bench: every decoded sample within one code step
// of a sine of the bench's amplitude and level, the circuit's phase between them, and channel 1
// rising through the 0 V trigger level at t = 0.
void expectBenchSignals(SimBench& sim, int points) {
    TAgilent& a = sim.agilent;
    ASSERT_EQ(a.NbrePoints, points);
    EXPECT_EQ(a.fin, points - 1);
    const sim::ChannelSignal s[3] = {{}, sim.physics()->channel(1), sim.physics()->channel(2)};
    SineFit fits[3];
    for (int voie = 1; voie <= 2; ++voie) {
        const double step = codeStep(a, voie);
        EXPECT_GT(step, 0.0) << voie;
        EXPECT_LT(step, 0.1) << voie;
        fits[voie] = fitSine(a, voie, s[voie].frequency);
        EXPECT_EQ(fits[voie].used, points) << voie;
        EXPECT_LE(fits[voie].worstResidual, step) << voie;
        EXPECT_NEAR(std::abs(fits[voie].phasor), std::abs(s[voie].phasor), step) << voie;
        EXPECT_NEAR(fits[voie].dc, s[voie].dc, step) << voie;
    }
    const double benchLag = -std::arg(s[2].phasor / s[1].phasor) * kDegrees;
    EXPECT_NEAR(-std::arg(fits[2].phasor / fits[1].phasor) * kDegrees, benchLag, 0.5);
    const double slope = 2 * M_PI * s[1].frequency * std::abs(fits[1].phasor);
    EXPECT_NEAR(fits[1].phasor.real() + fits[1].dc, 0.0,
                codeStep(a, 1) + slope * a.voieT.Increment);
    EXPECT_LT(fits[1].phasor.imag(), 0.0);
}

double benchLag(SimBench& sim) {
    return -std::arg(sim.physics()->channel(2).phasor / sim.physics()->channel(1).phasor) *
           kDegrees;
}

TEST(Dso1000Bench, ScreenAndMemoryRecords) {
    SimBench sim("dso1002a,33220a,rc-lowpass");
    setUp(sim);
    TAgilent& a = sim.agilent;
    ASSERT_TRUE(a.litValeurs(wScreen)) << qPrintable(a.messageLecture);
    EXPECT_FALSE(a.pbDataByte);
    expectBenchSignals(sim, 600);
    EXPECT_NEAR(a.phase(), -benchLag(sim), 2.0);

    a.RootCommand("STOP");
    ASSERT_TRUE(a.litValeurs(wMemory)) << qPrintable(a.messageLecture);
    EXPECT_GE(a.NbrePoints, 10000);
    expectBenchSignals(sim, a.NbrePoints);
}

TEST(Dso1000Bench, ShortBlockIsReadAgainAsText) {
    SimBench sim("dso1002a,33220a,rc-lowpass");
    setUp(sim);
    TAgilent& a = sim.agilent;
    // Channel 1's block stops after its header and 250 of its 600 bytes.
    sim.bench().instrument(0)->faults().truncateNextBlock = 260;
    ASSERT_TRUE(a.litValeurs(wScreen)) << qPrintable(a.messageLecture);
    QList<QByteArray> formats;
    for (const QByteArray& c : sim.scopeReceived())
        if (c.startsWith(":WAV:FORM")) formats.append(c);
    EXPECT_EQ(formats, (QList<QByteArray>{":WAV:FORM BYTE", ":WAV:FORM ASCII", ":WAV:FORM BYTE"}));
    // The count is the last channel's; channel 1 came back whole from the text form.
    expectBenchSignals(sim, 600);
}

TEST(Dso1000Bench, StopEndsTheReadingAndKeepsWhatArrived) {
    SimBench sim("dso1002a,33220a,rc-lowpass");
    setUp(sim);
    TAgilent& a = sim.agilent;
    QProgressBar bar;
    a.ProgressBar = &bar;
    // The window's stop control, pressed once the reading has started and the interface runs.
    int events = 0;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (++events == 3) a.stop = true;
    });
    press.start(0);
    sim.takeScopeCommands();
    EXPECT_TRUE(a.litValeurs(wMemory));
    a.ProgressBar = nullptr;
    EXPECT_TRUE(a.stop);
    const QList<QByteArray> sent = sim.takeScopeCommands();
    EXPECT_FALSE(sent.contains(":CHAN2:DISP?"));
    EXPECT_LE(a.NbrePoints, 10240);
    EXPECT_EQ(a.fin, static_cast<indiceVecteurOsc>(a.NbrePoints - 1));
    EXPECT_EQ(bar.maximum(), 20000);
    // The block left behind by the stop does not answer the next query.
    EXPECT_EQ(a.getString("*OPC?"), "1");
}

TEST(RigolBench, WindowedByteBlocks) {
    SimBench sim("ds1054z,33220a,rc-lowpass");
    setUp(sim);
    TAgilent& a = sim.agilent;
    ASSERT_TRUE(a.rigolDSZ);
    ASSERT_TRUE(a.litValeurs(wScreen));
    expectBenchSignals(sim, 1200);
    EXPECT_NEAR(a.phase(), -benchLag(sim), 2.0);
    EXPECT_NEAR(a.getRMSAC(1), std::abs(sim.physics()->channel(1).phasor) / std::sqrt(2.0), 0.1);
}

TEST(Dso3000Bench, HexadecimalRecords) {
    SimBench sim("dso3062a,33220a,rc-lowpass");
    setUp(sim);
    TAgilent& a = sim.agilent;
    ASSERT_EQ(a.usb, oLibUSB);
    ASSERT_TRUE(a.litValeurs(wScreen));
    expectBenchSignals(sim, 1000);
    // No phase query on this transport: it is computed from the two sines.
    EXPECT_NEAR(a.phase(), -benchLag(sim), 1.5);
}

// Every family at the RC low-pass's cut-off, with a DC level on the source: the phase is
// phi2 - phi1 (channel 2 lags by 45 degrees, so -45), the AC RMS leaves the DC level out, and a
// measurement the scope refuses is missing rather than 0 and leaves the next one unharmed.
TEST(FamiliesBench, PhaseSignRmsAcAndRefusedMeasurement) {
    const double cutOff = 1 / (2 * M_PI * 1e3 * 100e-9);
    for (const char* model : {"dso3062a", "dso1002a", "ds1054z", "dsox2002a"}) {
        SimBench sim(QString::fromLatin1(model) + ",33220a,rc-lowpass");
        sim.connectScope(0);
        sim.connectGenerator(1);
        TAgilent& a = sim.agilent;
        sim.gbf.setFrequence(cutOff);
        sim.gbf.setVeff(1);
        sim.gbf.sinus(false);
        sim.gbf.writeString("VOLT:OFFS 0.5");
        a.setChanScaleCalibre(0.5, 1);
        a.setChanScaleCalibre(0.5, 2);
        a.setTimeScale(cutOff);
        ASSERT_TRUE(a.litValeurs(wScreen)) << model;
        a.voies[1].active = a.voies[2].active = true;

        EXPECT_NEAR(a.phase(), -45, 2.0) << model;
        for (int voie = 1; voie <= 2; ++voie) {
            const sim::ChannelSignal s = sim.physics()->channel(voie);
            ASSERT_GT(std::abs(s.dc), 0.4) << model;
            const double rms = std::abs(s.phasor) / std::sqrt(2.0);
            EXPECT_NEAR(a.getRMSAC(voie), rms, 0.03 * rms) << model << " channel " << voie;
        }
        EXPECT_TRUE(std::isnan(a.getMeasure("NOSUCH", 1))) << model;
        EXPECT_NEAR(a.getMeasure("FREQ", 1), cutOff, 0.01 * cutOff) << model;
    }
}

}  // namespace
}  // namespace drivers_test
