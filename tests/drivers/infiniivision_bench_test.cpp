// The InfiniiVision reader and measurements end to end against the simulated DSO-X 2002A.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "drivers/record_analysis.h"
#include "fixtures/sim_scope.h"
#include "sim/physics.h"

namespace drivers_test {
namespace {

constexpr double kDegrees = 180.0 / M_PI;

// The 33220A drives the RC low-pass (cut-off 1591.5 Hz) at 1 kHz, 5 V RMS into high impedance;
// both channels at 2 V/div, two periods over ten divisions.
struct InfiniiVisionBench : ::testing::Test {
    InfiniiVisionBench() : sim("dsox2002a,33220a,rc-lowpass") {
        sim.connectScope(0);
        sim.connectGenerator(1);
        TAgilent& a = sim.agilent;
        a.setChanScaleEff(5, 1);
        a.setChanScaleEff(5, 2);
        a.setTimeScale(1000);
    }
    SimBench sim;
};

TEST_F(InfiniiVisionBench, RecordAgreesWithTheBenchSignals) {
    TAgilent& a = sim.agilent;
    a.RootCommand("DIG");
    a.litValeursInfiniVision();
    ASSERT_EQ(a.NbrePoints, 1000);
    EXPECT_EQ(a.fin, 999);
    EXPECT_TRUE(a.messageLecture.isEmpty());

    const sim::ChannelSignal s1 = sim.physics()->channel(1);
    const sim::ChannelSignal s2 = sim.physics()->channel(2);
    ASSERT_NEAR(s1.frequency, 1000, 1e-9);
    SineFit fits[3];
    for (int voie = 1; voie <= 2; ++voie) {
        const sim::ChannelSignal& s = voie == 1 ? s1 : s2;
        const double step = codeStep(a, voie);
        EXPECT_GT(step, 0.0);
        EXPECT_LT(step, 0.1);  // 16 V over the converter's 256 codes
        fits[voie] = fitSine(a, voie, s.frequency);
        EXPECT_EQ(fits[voie].used, 1000) << voie;
        // Every decoded sample lies within one code step of a sine of the bench's amplitude.
        EXPECT_LE(fits[voie].worstResidual, step) << voie;
        EXPECT_NEAR(std::abs(fits[voie].phasor), std::abs(s.phasor), step) << voie;
        EXPECT_NEAR(fits[voie].dc, s.dc, step) << voie;
    }
    // Seconds: channel 1 crosses the trigger level (0 V) rising at t = 0.
    const std::complex<double> p1 = fits[1].phasor;
    const double slope = 2 * M_PI * s1.frequency * std::abs(p1);
    EXPECT_NEAR(p1.real() + fits[1].dc, 0.0, codeStep(a, 1) + slope * a.voieT.Increment);
    EXPECT_LT(p1.imag(), 0.0);
    // The phase between the decoded channels is the circuit's.
    const double benchLag = -std::arg(s2.phasor / s1.phasor) * kDegrees;
    EXPECT_NEAR(-std::arg(fits[2].phasor / fits[1].phasor) * kDegrees, benchLag, 0.2);

    // Phase computed from the codes of the two sines, and the one the scope measures.
    a.voies[1].active = a.voies[2].active = true;
    EXPECT_NEAR(phaseFromSamples(a.voies, a.NbrePoints), benchLag, 1.0);
    EXPECT_NEAR(a.phase(), -benchLag, 1.0);
    EXPECT_NEAR(a.getRMSAC(1), std::abs(s1.phasor) / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(a.getMeasure("FREQ", 2), 1000, 5);
}

TEST_F(InfiniiVisionBench, ClippedSamplesAreMarkedAndTheOthersStillAgree) {
    TAgilent& a = sim.agilent;
    // 7 V peaks on a 0.5 V/div screen: most of each period is off screen.
    a.setChanScaleCalibre(0.2, 1);
    a.RootCommand("DIG");
    a.litValeursInfiniVision();
    ASSERT_EQ(a.NbrePoints, 1000);
    const sim::ChannelSignal s1 = sim.physics()->channel(1);
    int high = 0, low = 0, valid = 0;
    const double w = 2 * M_PI * s1.frequency;
    const double step = codeStep(a, 1);
    // The record's own trigger phase, from the unclipped channel 2 and the circuit.
    const SineFit f2 = fitSine(a, 2, s1.frequency);
    const std::complex<double> p1 = f2.phasor * (s1.phasor / sim.physics()->channel(2).phasor);
    for (int i = 0; i < a.NbrePoints; ++i) {
        const int code = a.voies[1].valeurInt[i];
        switch (a.isOK(code)) {
            case erHigh:
                ++high;
                EXPECT_TRUE(std::isnan(a.GetValeur(1, i)));
                break;
            case erLow:
                ++low;
                EXPECT_FALSE(std::isnan(a.GetValeur(1, i)));
                break;
            case erNo: {
                ++valid;
                const double expected =
                    std::real(p1 * std::exp(std::complex<double>(0, w * a.GetValeurTemps(i))));
                EXPECT_NEAR(a.GetValeur(1, i), expected, step) << i;
                break;
            }
            case erHole:
                ADD_FAILURE() << "hole at " << i;
                break;
        }
    }
    EXPECT_GT(high, 100);
    EXPECT_GT(low, 100);
    EXPECT_GT(valid, 20);
    // A clipped trace cannot be measured.
    EXPECT_TRUE(std::isnan(a.getRMSAC(1)));
}

TEST_F(InfiniiVisionBench, HiddenChannelGivesTheOtherOnesRecord) {
    TAgilent& a = sim.agilent;
    a.ChanCommand("DISP 0", 2);
    a.RootCommand("DIG");
    a.litValeursInfiniVision();
    EXPECT_TRUE(a.voies[1].active);
    EXPECT_FALSE(a.voies[2].active);
    EXPECT_EQ(a.NbrePoints, 1000);
    EXPECT_EQ(a.voies[2].valeurInt[65535], 255);
    EXPECT_TRUE(std::isnan(phaseFromSamples(a.voies, a.NbrePoints)));
}

}  // namespace
}  // namespace drivers_test
