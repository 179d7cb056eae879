/*
 * Drives simulated InfiniiVision scopes on benches with a 33220A and an RC low-pass, and checks
 * them against the bench physics. Coverage includes identification strings, waveform blocks
 * decoded through the :WAV:PRE? preamble, special codes for clipped and missing samples,
 * measurements with and without noise, trigger sweep modes, setting read-back and the error queue,
 * interrupted queries, the built-in generator, and seeded repeatability. The helpers preamble and
 * readWords set the waveform source and format before reading. DefaultBench::sine sets the
 * generator for an RMS amplitude into an infinite load. Each test builds its own bench, so no
 * state passes between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "sim/bench.h"
#include "sim/physics.h"
#include "sim_session.h"

namespace {

using simtest::blockData;
using simtest::makeBench;
using simtest::query;
using simtest::queryNumber;
using simtest::send;

// Holds the :WAV:PRE? fields by position: 4 and 5 are the time increment and origin; 7, 8 and 9
// are the volt increment, origin and reference code. Volts are (code - yref)·yinc + yorigin.
struct Preamble {
    QList<double> f;
    double xinc() const { return f[4]; }
    double xorigin() const { return f[5]; }
    double yinc() const { return f[7]; }
    double yorigin() const { return f[8]; }
    double yref() const { return f[9]; }
};

Preamble preamble(sim::MessageInstrument* scope) {
    Preamble p;
    for (const QByteArray& field : query(scope, ":WAV:PRE?").trimmed().split(',')) {
        // A field that does not parse becomes NaN, so the positions of later fields stay aligned.
        p.f.append(sim::parseScpiNumber(field).value_or(std::nan("")));
    }
    return p;
}

// Reads channel n as LSB-first words and decodes them with the preamble; holes and clipped
// codes are returned in *codes as they came.
std::vector<double> readWords(sim::MessageInstrument* scope, int n, std::vector<int>* codes,
                              Preamble* pre = nullptr) {
    // Source, format and byte order are set before the preamble is read, because the preamble
    // describes the current settings; yref, for example, is 32768 for WORD and 128 for BYTE.
    send(scope, ":WAV:SOUR CHAN" + QByteArray::number(n));
    send(scope, ":WAV:FORM WORD");
    send(scope, ":WAV:BYT LSBF");
    const Preamble p = preamble(scope);
    if (pre) *pre = p;
    const QByteArray answer = query(scope, ":WAV:DATA?");
    bool ok = false;
    const QByteArray data = blockData(answer, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(answer.endsWith('\n'));
    // A valid answer is exactly the 10-byte header, the data, and one newline.
    EXPECT_EQ(answer.size(), 10 + data.size() + 1);
    std::vector<double> volts;
    codes->clear();
    // Words are taken low byte first: bytes 0x00,0x80 give code 0x8000 = 32768, which decodes to
    // yorigin when yref is 32768. A trailing odd byte is skipped.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const int code = (quint8(data[i + 1]) << 8) | quint8(data[i]);
        codes->push_back(code);
        volts.push_back((code - p.yref()) * p.yinc() + p.yorigin());
    }
    return volts;
}

// A 33220A driving the default RC low-pass, watched by a DSO-X 2002A.
struct DefaultBench {
    // Resources follow the order of the description: scope at index 0, generator at index 1.
    std::unique_ptr<sim::Bench> bench = makeBench("dsox2002a,33220a,rc-lowpass");
    sim::MessageInstrument* scope = bench->resources()[0].message;
    sim::MessageInstrument* gen = bench->resources()[1].message;

    void sine(double frequency, double vrms) {
        // An infinite load makes the requested Vrms the open-circuit amplitude.
        send(gen, "OUTP:LOAD INF");
        send(gen, "VOLT:UNIT VRMS");
        send(gen, "APPL:SIN " + sim::formatScientific(frequency, 3, false) + ", " +
                      sim::formatScientific(vrms, 3, false));
    }
};

TEST(InfiniiVision, IdentificationsCarryTheFamilyMarkersAndNoFalseOnes) {
    struct Case {
        const char* description;
        const char* model;
        bool upperX;
        bool g02;
    };
    // upperX and g02 state whether the identity may contain 'X' or '02G'. The 33220A answer has no
    // X at all, and no model may contain the two foreign markers checked below.
    const Case cases[] = {
        {"dsox2002a", "DSO-X 2002A", true, false},
        {"dsox1102g", "DSOX1102G", true, true},
        {"33220a", "33220A", false, false},
    };
    for (const Case& c : cases) {
        auto bench = makeBench(c.description);
        const QByteArray idn = query(bench->resources()[0].message, "*IDN?");
        ASSERT_TRUE(idn.endsWith('\n')) << c.description;
        const QList<QByteArray> fields = idn.trimmed().split(',');
        ASSERT_EQ(fields.size(), 4) << idn.constData();
        EXPECT_EQ(fields[1], c.model);
        EXPECT_TRUE(fields[2].startsWith("SIM")) << idn.constData();
        EXPECT_EQ(idn.contains('X'), c.upperX) << idn.constData();
        EXPECT_EQ(idn.contains("02G"), c.g02) << idn.constData();
        EXPECT_FALSE(idn.contains("rigol")) << idn.constData();
        EXPECT_FALSE(idn.contains("DS1Z")) << idn.constData();
    }
}

TEST(InfiniiVision, WordBlockDecodesToTheSineOnScreen) {
    DefaultBench b;
    b.sine(1000, 1.0);
    // 0.2 ms/div over ten divisions is 2 ms, two periods of 1 kHz. With 1000 points, xinc is 2 µs
    // and xorigin is -1 ms.
    send(b.scope, ":TIM:SCAL 2.000E-4");
    send(b.scope, ":CHAN1:SCAL 5.000E-1");
    send(b.scope, ":CHAN1:OFFS 0.25");
    send(b.scope, ":DIG");
    std::vector<int> codes;
    Preamble p;
    const std::vector<double> v = readWords(b.scope, 1, &codes, &p);
    ASSERT_EQ(p.f.size(), 10);
    EXPECT_EQ(p.f[0], 1);  // WORD
    EXPECT_EQ(p.f[2], 1000);
    EXPECT_EQ(v.size(), 1000u);
    EXPECT_NEAR(p.xinc(), 2e-6, 1e-15);
    EXPECT_NEAR(p.xorigin(), -1e-3, 1e-15);
    EXPECT_DOUBLE_EQ(p.yorigin(), 0.25);
    EXPECT_EQ(p.yref(), 32768);
    // Channel 1 peak: the 33220A's 2·√2 V open circuit over its 50 ohms into the circuit.
    const double peak = std::abs(b.bench->physics()->channel(1).phasor);
    const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
    const double lsb = 0.5 / 25;  // one 8-bit code at 0.5 V/div
    EXPECT_NEAR(*mx, peak, lsb);
    EXPECT_NEAR(*mn, -peak, lsb);
    for (int c : codes) {
        EXPECT_EQ(c & 0xFF, 0) << "8-bit codes sit in the high byte";
    }
    // The trigger (rising, 0 V on channel 1) sits at t = 0, the middle of the record.
    const std::size_t zero = std::size_t(std::lround(-p.xorigin() / p.xinc()));
    EXPECT_NEAR(v[zero], 0, lsb);
    // On a rising slope, the sample five points later is higher than the one five points earlier.
    EXPECT_GT(v[zero + 5], v[zero - 5]);
}

TEST(InfiniiVision, ByteOrderAndByteFormatFollowTheSettings) {
    DefaultBench b;
    b.sine(1000, 1.0);
    send(b.scope, ":DIG");
    send(b.scope, ":WAV:FORM WORD");
    bool ok = false;
    const QByteArray msb = blockData(query(b.scope, ":WAV:DATA?"), &ok);  // MSBF after power-on
    send(b.scope, ":WAV:BYT LSBF");
    const QByteArray lsb = blockData(query(b.scope, ":WAV:DATA?"), &ok);
    ASSERT_EQ(msb.size(), lsb.size());
    // The two bytes of each word swap places between MSBF and LSBF.
    for (qsizetype i = 0; i + 1 < msb.size(); i += 2) {
        ASSERT_EQ(msb[i], lsb[i + 1]);
        ASSERT_EQ(msb[i + 1], lsb[i]);
    }
    send(b.scope, ":WAV:FORM BYTE");
    const QByteArray bytes = blockData(query(b.scope, ":WAV:DATA?"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(bytes.size() * 2, msb.size());
    // BYTE format keeps only the high byte of each word, and the reference code drops from 32768
    // to 128 to match.
    for (qsizetype i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], msb[2 * i]);
    EXPECT_EQ(preamble(b.scope).yref(), 128);
}

TEST(InfiniiVision, ClippedAndMissingSamplesUseTheSpecialCodes) {
    DefaultBench b;
    b.sine(1000, 1.0);
    send(b.scope, ":CHAN1:SCAL 0.1");  // ±1.4 V peak on ±0.5 V of converter range
    send(b.scope, ":TIM:SCAL 1E-4");
    send(b.scope, ":STOP");
    std::vector<int> codes;
    readWords(b.scope, 1, &codes);
    // Both clip codes must appear, and any measurement on the clipped channel answers 9.9E+37.
    EXPECT_NE(std::count(codes.begin(), codes.end(), 0x0001), 0);
    EXPECT_NE(std::count(codes.begin(), codes.end(), 0xFFFF), 0);
    EXPECT_EQ(query(b.scope, ":MEAS:VRMS? CHAN1"), "+9.9E+37\n");
    EXPECT_EQ(query(b.scope, ":MEAS:VPP? CHAN1"), "+9.9E+37\n");
    // A wider time base on a stopped record: only the middle tenth was acquired.
    send(b.scope, ":CHAN1:SCAL 1");
    send(b.scope, ":TIM:SCAL 1E-3");
    readWords(b.scope, 1, &codes);
    // Code 0 marks a sample never acquired. Widening from 0.1 to 1 ms/div leaves 101 samples
    // around the middle with data and 899 holes.
    ASSERT_EQ(codes.size(), 1000u);
    EXPECT_EQ(codes.front(), 0);
    EXPECT_EQ(codes.back(), 0);
    EXPECT_NE(codes[500], 0);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 899);
}

TEST(InfiniiVision, MeasurementsOfAKnownSignalAreWithinScopeAccuracy) {
    DefaultBench b;
    const sim::Circuit& rc = b.bench->physics()->circuit;
    struct Case {
        double frequency;
        double timeScale;
    };
    // Each time scale shows between two and five periods over its ten divisions: 2 ms for 1 kHz,
    // 10 ms for 300 Hz, and 1 ms for 5 kHz.
    for (const Case& c : {Case{1000, 2e-4}, Case{300, 1e-3}, Case{5000, 1e-4}}) {
        b.sine(c.frequency, 1.0);
        send(b.scope, ":TIM:SCAL " + sim::formatScientific(c.timeScale, 3, false));
        send(b.scope, ":CHAN1:SCAL 0.5");
        send(b.scope, ":CHAN2:SCAL 0.5");
        const auto in = b.bench->physics()->channel(1);
        const auto out = b.bench->physics()->channel(2);
        // About one sample of edge uncertainty over the periods on a 1000-point record.
        EXPECT_NEAR(queryNumber(b.scope, ":MEAS:FREQ? CHAN1"), c.frequency, c.frequency * 3e-3);
        // AC removes the mean before the RMS is taken, and a sine's RMS is its peak divided by √2.
        EXPECT_NEAR(queryNumber(b.scope, ":MEAS:VRMS? AC,CHAN1"),
                    std::abs(in.phasor) / std::sqrt(2.0), 0.01);
        // CYCL needs whole periods on screen, as the 100 Hz test below shows, while DISP uses the
        // whole display.
        EXPECT_NEAR(queryNumber(b.scope, ":MEAS:VRMS? CYCL,AC,CHAN2"),
                    std::abs(out.phasor) / std::sqrt(2.0), 0.01);
        // Channel 2 lags: the scope reports the delay of its edge as a positive phase.
        EXPECT_NEAR(queryNumber(b.scope, ":MEAS:PHAS? CHAN1,CHAN2"), -rc.phaseDegrees(c.frequency),
                    1.0)
            << c.frequency;
        // Peak-to-peak is twice the phasor magnitude, within 50 mV.
        EXPECT_NEAR(queryNumber(b.scope, ":MEAS:VPP? CHAN1"), 2 * std::abs(in.phasor), 0.05);
    }
}

// With noise, the hysteresis keeps crossings from multiplying: frequency and phase hold, the
// RMS grows as noise adds in quadrature.
TEST(InfiniiVision, NoisySignalsMeasureLikeOnARealScope) {
    // noise=10m adds the 0.01 V that the expected RMS below adds in quadrature, and the seed fixes
    // the noise sequence.
    auto bench = makeBench("dsox2002a,33220a,noise=10m,seed=9");
    auto* scope = bench->resources()[0].message;
    auto* gen = bench->resources()[1].message;
    send(gen, "OUTP:LOAD INF");
    // The default unit is VPP, so this is 2 Vpp open circuit, a 1 V peak.
    send(gen, "APPL:SIN 1000, 2");
    send(scope, ":TIM:SCAL 5E-4");
    send(scope, ":CHAN1:SCAL 0.5");
    send(scope, ":CHAN2:SCAL 0.5");
    const sim::BenchPhysics& p = *bench->physics();
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(queryNumber(scope, ":MEAS:FREQ? CHAN1"), 1000, 5);
        EXPECT_NEAR(queryNumber(scope, ":MEAS:PHAS? CHAN1,CHAN2"), -p.circuit.phaseDegrees(1000),
                    2);
        const double signal = std::abs(p.channel(2).phasor) / std::sqrt(2.0);
        EXPECT_NEAR(queryNumber(scope, ":MEAS:VRMS? DISP,AC,CHAN2"),
                    std::sqrt(signal * signal + 0.01 * 0.01), 0.01);
    }
}

TEST(InfiniiVision, ImpossibleMeasurementsAnswerNinePointNineE37) {
    DefaultBench b;
    b.sine(100, 1.0);
    send(b.scope, ":TIM:SCAL 1E-4");  // a tenth of a period on screen
    EXPECT_EQ(query(b.scope, ":MEAS:FREQ? CHAN1"), "+9.9E+37\n");
    EXPECT_EQ(query(b.scope, ":MEAS:PHAS? CHAN1,CHAN2"), "+9.9E+37\n");
    EXPECT_EQ(query(b.scope, ":MEAS:VRMS? CYCL,AC,CHAN1"), "+9.9E+37\n");
    // Over the display, RMS is still measurable.
    EXPECT_NE(query(b.scope, ":MEAS:VRMS? DISP,AC,CHAN1"), "+9.9E+37\n");
    // With the output off there are no crossings, so frequency cannot be measured at any time
    // base.
    send(b.gen, "OUTP OFF");
    send(b.scope, ":TIM:SCAL 1E-2");
    EXPECT_EQ(query(b.scope, ":MEAS:FREQ? CHAN1"), "+9.9E+37\n");
    // A channel that is switched off has no data: its measurement answers 9.9E+37 and the waveform
    // reports zero points.
    send(b.scope, ":CHAN2:DISP 0");
    EXPECT_EQ(query(b.scope, ":MEAS:VRMS? CHAN2"), "+9.9E+37\n");
    send(b.scope, ":WAV:SOUR CHAN2");
    EXPECT_EQ(query(b.scope, ":WAV:POIN?"), "+0\n");
}

// Auto sweep free-runs without a trigger; normal sweep keeps the last triggered record.
TEST(InfiniiVision, NormalSweepHoldsTheLastRecordWithoutTrigger) {
    DefaultBench b;
    b.sine(1000, 1.0);
    send(b.scope, ":TIM:SCAL 2E-4");
    send(b.scope, ":TRIG:SWE NORM");
    send(b.scope, ":TRIG:LEV 0");
    const QByteArray triggered = query(b.scope, ":WAV:DATA?");
    send(b.scope, ":TRIG:LEV 5");  // above the peaks
    // Without a trigger, NORM keeps the earlier record byte for byte, and that record is still
    // measurable.
    EXPECT_EQ(query(b.scope, ":WAV:DATA?"), triggered);
    EXPECT_NE(query(b.scope, ":MEAS:VRMS? CHAN1"), "+9.9E+37\n");
    send(b.scope, ":TRIG:SWE AUTO");
    EXPECT_NE(query(b.scope, ":WAV:DATA?"), triggered) << "free run starts anywhere";
}

// Free-running, every acquisition starts at another phase: the phase between two channels is
// still right because both come from the same acquisition.
TEST(InfiniiVision, PhaseComesFromOneAcquisitionEvenWithoutTrigger) {
    DefaultBench b;
    b.sine(1000, 1.0);
    send(b.scope, ":TIM:SCAL 5E-4");
    send(b.scope, ":TRIG:LEV 3");  // above the peaks: auto sweep free-runs
    const double expected = -b.bench->physics()->circuit.phaseDegrees(1000);
    // Five acquisitions, each starting at a different phase, must all agree within 1 degree.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(queryNumber(b.scope, ":MEAS:PHAS? CHAN1,CHAN2"), expected, 1.0) << i;
    }
}

TEST(InfiniiVision, SettingsReadBackAndUnknownHeadersQueueAnError) {
    DefaultBench b;
    struct Case {
        const char* command;
        const char* queryText;
        const char* answer;
    };
    // Numbers read back with a sign and five significant digits, keywords read back in short form
    // such as WIND, and the edge source reads back through :TRIG:SOUR?. The operation condition is
    // +8 while running and +0 when stopped.
    const Case cases[] = {
        {":CHAN1:SCAL 5.000E-1", ":CHAN1:SCAL?", "+5.00000E-01\n"},
        {":CHAN2:OFFS -1.5", ":CHAN2:OFFS?", "-1.50000E+00\n"},
        {":CHAN1:COUP AC", ":CHAN1:COUP?", "AC\n"},
        {":TIM:SCAL 1.000E-3", ":TIM:SCAL?", "+1.00000E-03\n"},
        {":TIM:MODE ROLL", ":TIM:MODE?", "ROLL\n"},
        {":TIM:MODE WINDOW", ":TIM:MODE?", "WIND\n"},
        {":TRIG:EDGE:SOUR CHAN2", ":TRIG:SOUR?", "CHAN2\n"},
        {":TRIG:EDGE:SLOP NEG", ":TRIG:EDGE:SLOP?", "NEG\n"},
        {":TRIG:SWE NORM", ":TRIG:SWE?", "NORM\n"},
        {":ACQ:TYPE PEAK", ":ACQ:TYPE?", "PEAK\n"},
        {":WGEN:OUTP:LOAD FIFT", ":WGEN:OUTP:LOAD?", "FIFT\n"},
        {":STOP", ":OPER:COND?", "+0\n"},
        {":RUN", ":OPER:COND?", "+8\n"},
    };
    for (const Case& c : cases) {
        send(b.scope, c.command);
        EXPECT_EQ(query(b.scope, c.queryText), c.answer) << c.command;
    }
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "+0,\"No error\"\n");
    // Keywords the InfiniiVision does not know get no answer, only an error.
    EXPECT_EQ(query(b.scope, ":MEAS:RSI? CHAN1"), "");
    EXPECT_EQ(query(b.scope, ":KEY:TrigFORCe"), "");
    // One -113 entry is queued per unknown header, and then the queue reports no error.
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "+0,\"No error\"\n");
}

TEST(InfiniiVision, ANewMessageBeforeTheAnswerWasReadLosesIt) {
    DefaultBench b;
    // The second message arrives before the *IDN? answer is read. That answer is dropped, the
    // :TIM:SCAL? answer (default 0.1 ms/div) is kept, and -410 is queued.
    b.scope->receive("*IDN?\n");
    b.scope->receive(":TIM:SCAL?\n");
    EXPECT_EQ(b.scope->takeOutput(100), "+1.00000E-04\n");
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "-410,\"Query INTERRUPTED\"\n");
    // Several queries in one message: one answer, units joined by ';'.
    EXPECT_EQ(query(b.scope, "*OPC?;:TIM:SCAL?"), "1;+1.00000E-04\n");
}

TEST(InfiniiVision, BuiltInGeneratorDrivesABenchWithoutExternalGenerator) {
    auto bench = makeBench("dsox2002a,rc-lowpass");
    auto* scope = bench->resources()[0].message;
    for (const char* c :
         {":WGEN:OUTP 0", ":WGEN:OUTP:LOAD ONEM", ":WGEN:VOLT:OFFS 0", ":WGEN:FREQ 2.000E+3",
          ":WGEN:VOLT 2.828", ":WGEN:FUNC SIN", ":WGEN:OUTP 1"}) {
        send(scope, c);
    }
    const sim::BenchPhysics& p = *bench->physics();
    EXPECT_TRUE(p.source.on);
    EXPECT_DOUBLE_EQ(p.source.frequency, 2000);
    // 2.828 Vpp into a high-impedance load is an open-circuit peak of 1.414 V.
    EXPECT_DOUBLE_EQ(p.source.openCircuitPeak, 1.414);
    send(scope, ":TIM:SCAL 2E-4");
    // 0.2 ms/div shows four periods of 2 kHz.
    EXPECT_NEAR(queryNumber(scope, ":MEAS:FREQ? CHAN1"), 2000, 2);
    // With an external generator on the bench the built-in one is not wired.
    auto two = makeBench("dsox2002a,33220a");
    send(two->resources()[0].message, ":WGEN:OUTP 1");
    // With a 33220A present, the scope's output command leaves the physics source off.
    EXPECT_FALSE(two->physics()->source.on);
}

// The generator swept across the RC low-pass, read through the scope's own measurements as a
// user would: time base for about two periods, each channel's scale fitted to its signal.
// Gain within 1 % (0.09 dB) and phase within 1 degree of the exact transfer function.
TEST(InfiniiVision, GeneratorSweepAcrossTheLowPassReproducesTheCircuit) {
    DefaultBench b;
    const sim::Circuit& rc = b.bench->physics()->circuit;
    double worstGain = 0, worstPhase = 0;
    // Frequencies step by a factor of 1.6 from 50 Hz up to 50 kHz: 50, 80, 128, and so on, fifteen
    // points in all.
    for (double f = 50; f <= 50e3; f *= 1.6) {
        b.sine(f, 1.0);
        // Two periods over ten divisions: 1 kHz gives 0.2 ms/div.
        send(b.scope, ":TIM:SCAL " + sim::formatScientific(2.0 / f / 10, 3, false));
        for (int ch : {1, 2}) {
            const double peak = std::abs(b.bench->physics()->channel(ch).phasor);
            // Smallest 1-2-5 scale that keeps the peak within 3.5 divisions.
            double scale = 1e-3;
            for (double s : {1e-3, 2e-3, 5e-3, 1e-2, 2e-2, 5e-2, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0}) {
                scale = s;
                // For example, a 1.2 V peak stops at 0.5 V/div, since 3.5·0.5 = 1.75. Any peak of
                // 17.5 V or more ends on the last scale, 5 V/div.
                if (peak < 3.5 * s) break;
            }
            send(b.scope, ":CHAN" + QByteArray::number(ch) + ":SCAL " +
                              sim::formatScientific(scale, 3, false));
        }
        const double v1 = queryNumber(b.scope, ":MEAS:VRMS? AC,CHAN1");
        const double v2 = queryNumber(b.scope, ":MEAS:VRMS? AC,CHAN2");
        const double phase = queryNumber(b.scope, ":MEAS:PHAS? CHAN1,CHAN2");
        const double exactGain = std::abs(rc.transfer(f));
        // Gain error is relative: a measured ratio of 0.99 times the exact gain gives 0.01. Phase
        // error is a sum because the scope reports the negated circuit phase.
        worstGain = std::max(worstGain, std::abs(v2 / v1 / exactGain - 1));
        worstPhase = std::max(worstPhase, std::abs(phase + rc.phaseDegrees(f)));
        EXPECT_NEAR(v2 / v1, exactGain, 0.01 * exactGain) << f << " Hz";
        EXPECT_NEAR(phase, -rc.phaseDegrees(f), 1.0) << f << " Hz";
    }
    // The worst errors are printed for reference only; the expectations above decide pass or fail.
    std::printf("worst gain error %.4f %%, worst phase error %.3f deg\n", 100 * worstGain,
                worstPhase);
}

TEST(InfiniiVision, TheSameSeedGivesTheSameBytes) {
    // Builds a fresh bench from the description and returns the channel 1 block followed by the
    // channel 2 RMS answer, so noise on both channels is compared.
    const auto capture = [](const char* description) {
        auto bench = makeBench(description);
        auto* scope = bench->resources()[0].message;
        auto* gen = bench->resources()[1].message;
        send(gen, "APPL:SIN 1000, 1");
        send(scope, ":CHAN1:SCAL 0.1");
        send(scope, ":DIG");
        send(scope, ":WAV:FORM WORD");
        return query(scope, ":WAV:DATA?") + query(scope, ":MEAS:VRMS? CHAN2");
    };
    const QByteArray a = capture("dsox2002a,33220a,noise=20m,seed=5");
    EXPECT_EQ(a, capture("dsox2002a,33220a,noise=20m,seed=5"));
    // A different seed must change the bytes, which shows the noise is actually applied.
    EXPECT_NE(a, capture("dsox2002a,33220a,noise=20m,seed=6"));
}

}  // namespace
