/*
 * Tests the simulated bench. It covers how a comma-separated description becomes instruments, a
 * circuit, noise and seed, and how the instruments appear as USB VISA resources in description
 * order. It also covers the process-wide active bench pointer, the circuit transfer functions, and
 * the channel physics with seeded noise.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/bench.h"
#include "sim/circuit.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"
#include "sim_session.h"

namespace {

using simtest::makeBench;
using simtest::query;

// The circuit word adds no resource, so three words give two resources, SIM0001 and SIM0002,
// numbered in description order with vendor 0x0957 and a per-model product ID. Each is a message
// instrument, not a control one, and index 2 is past the end and gives nullptr.
TEST(BenchDescription, ListsResourcesInOrderWithSimSerialsAndRealIds) {
    auto bench = makeBench("dsox2002a,33220a,rc-lowpass");
    ASSERT_TRUE(bench);
    const auto resources = bench->resources();
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].resourceName, "USB0::0x0957::0x1796::SIM0001::0::INSTR");
    EXPECT_EQ(resources[0].vendorId, 0x0957);
    EXPECT_EQ(resources[1].resourceName, "USB0::0x0957::0x0407::SIM0002::0::INSTR");
    for (const auto& r : resources) {
        EXPECT_TRUE(r.message);
        EXPECT_FALSE(r.control);
    }
    EXPECT_EQ(static_cast<sim::MessageInstrument*>(bench->instrument(0)), resources[0].message);
    EXPECT_EQ(bench->instrument(2), nullptr);
}

TEST(BenchDescription, ReadsCircuitComponentsNoiseAndSeed) {
    // Words match regardless of case and may follow spaces, and values take SI suffixes: 220n is
    // 220e-9, 4.7m is 4.7e-3 and 2m is 2e-3.
    auto bench = makeBench("dsox1102g, RLC-BANDPASS, r=47, c=220n, l=4.7m, noise=2m, seed=7");
    ASSERT_TRUE(bench);
    const sim::BenchPhysics& p = *bench->physics();
    EXPECT_EQ(p.circuit.kind, sim::CircuitKind::RlcBandPass);
    EXPECT_DOUBLE_EQ(p.circuit.resistance, 47);
    EXPECT_DOUBLE_EQ(p.circuit.capacitance, 220e-9);
    EXPECT_DOUBLE_EQ(p.circuit.inductance, 4.7e-3);
    EXPECT_DOUBLE_EQ(p.noiseRms, 2e-3);
    EXPECT_EQ(p.seed, 7u);
}

TEST(BenchDescription, RefusesBadDescriptionsWithAFrenchReason) {
    // The failing inputs are an unknown word, a non-numeric value, a zero capacitance, a circuit
    // with no instrument, empty text and a bad seed. Each must fail with a reason in French that
    // lists the known words.
    for (const char* text : {"dsox2002a,flux-capacitor", "dsox2002a,r=abc", "dsox2002a,c=0",
                             "rc-lowpass", "", "dsox2002a,seed=-x"}) {
        QString error;
        EXPECT_FALSE(sim::Bench::fromDescription(QString::fromLatin1(text), &error)) << text;
        EXPECT_TRUE(error.contains(QStringLiteral("banc simulé")) ||
                    error.contains(QStringLiteral("Graine")))
            << text << ": " << error.toStdString();
        EXPECT_TRUE(error.contains("rc-lowpass")) << "the message lists the known words";
    }
}

TEST(BenchDescription, KnownWordsCoverModelsCircuitsAndOptions) {
    const QStringList words = sim::Bench::knownWords();
    for (const char* w :
         {"dsox2002a", "dsox1102g", "33220a", "rc-lowpass", "rc-highpass", "rlc-bandpass"}) {
        EXPECT_TRUE(words.contains(QString::fromLatin1(w))) << w;
    }
}

TEST(BenchDescription, ActiveBenchIsSetAndCleared) {
    auto bench = makeBench("dsox2002a");
    // The pointer is cleared before the unique_ptr destroys the bench at the end of the test.
    sim::setActiveBench(bench.get());
    EXPECT_EQ(sim::activeBench(), bench.get());
    sim::setActiveBench(nullptr);
    EXPECT_EQ(sim::activeBench(), nullptr);
}

// The transfer functions against values worked out by hand at the characteristic frequency
// and one decade on either side.
TEST(Circuit, TransferFunctionsMatchTheTextbook) {
    struct Case {
        sim::CircuitKind kind;
        double frequencyFactor;
        double gainDb;
        double phase;
    };
    // Hand values: a low pass at fc is 1/(1+j), giving -3.0103 dB and -45°. At 10 fc it is
    // 20·log10(1/√101) = -20.0432 dB with phase -atan(10) = -84.2894°. The high pass mirrors these
    // with positive phase, and the band pass at resonance is 0 dB, 0°.
    const Case cases[] = {
        {sim::CircuitKind::RcLowPass, 1, -3.0103, -45},
        {sim::CircuitKind::RcLowPass, 10, -20.0432, -84.2894},
        {sim::CircuitKind::RcLowPass, 0.1, -0.0432, -5.7106},
        {sim::CircuitKind::RcHighPass, 1, -3.0103, 45},
        {sim::CircuitKind::RcHighPass, 0.1, -20.0432, 84.2894},
        {sim::CircuitKind::RlcBandPass, 1, 0, 0},
    };
    for (const Case& c : cases) {
        sim::Circuit circuit;
        circuit.kind = c.kind;
        const double f = circuit.characteristicFrequency() * c.frequencyFactor;
        EXPECT_NEAR(circuit.gainDb(f), c.gainDb, 1e-3) << int(c.kind) << " at " << f;
        EXPECT_NEAR(circuit.phaseDegrees(f), c.phase, 1e-3) << int(c.kind) << " at " << f;
    }
    sim::Circuit rlc;
    rlc.kind = sim::CircuitKind::RlcBandPass;
    // Q = sqrt(L/C)/R = 3.162 for the default 100 ohms, 10 mH, 100 nF: the -3 dB points are
    // f0 (sqrt(1 + 1/4Q²) ± 1/2Q).
    const double q = std::sqrt(rlc.inductance / rlc.capacitance) / rlc.resistance;
    const double f0 = rlc.characteristicFrequency();
    const double upper = f0 * (std::sqrt(1 + 1 / (4 * q * q)) + 1 / (2 * q));
    EXPECT_NEAR(rlc.gainDb(upper), -3.0103, 1e-3);
    EXPECT_NEAR(rlc.phaseDegrees(upper), -45, 1e-3);
}

TEST(Physics, ChannelOneSeesTheSourceThroughItsFiftyOhms) {
    sim::BenchPhysics p;
    p.source.on = true;
    // The test models the input as 1 kΩ in series with 100 nF behind 50 Ω, so channel 1 is the
    // divider Zin / (Zin + 50). At this frequency channel 2 over channel 1 is 1/√2, as at the RC
    // cutoff.
    p.source.frequency = 1591.549;  // 1/(2π·1k·100n): |Zin| = 1000·√2
    p.source.openCircuitPeak = 1;
    const std::complex<double> zin(1000, -1000);
    EXPECT_NEAR(std::abs(p.channel(1).phasor), std::abs(zin / (zin + 50.0)), 1e-6);
    EXPECT_NEAR(std::abs(p.channel(2).phasor / p.channel(1).phasor), std::sqrt(0.5), 1e-6);
    p.source.on = false;
    EXPECT_EQ(std::abs(p.channel(1).phasor), 0);
}

TEST(Physics, NoiseIsReproducibleAndGaussianLike) {
    sim::BenchPhysics a, b;
    a.seed = b.seed = 42;
    double sum = 0, sum2 = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double x = a.noise(3, 1, std::uint64_t(i));
        ASSERT_EQ(x, b.noise(3, 1, std::uint64_t(i)));
        sum += x;
        sum2 += x * x;
    }
    EXPECT_NEAR(sum / n, 0, 0.03);
    EXPECT_NEAR(std::sqrt(sum2 / n), 1, 0.03);
    b.seed = 43;
    EXPECT_NE(a.noise(3, 1, 0), b.noise(3, 1, 0));
}

}  // namespace
