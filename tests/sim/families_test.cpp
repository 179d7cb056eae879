/*
 * Tests the scope families other than InfiniiVision: identification strings, DSO1000 and DS1000Z
 * waveform blocks, triggers, measurements and the front-panel lock. It also tests the DSO3000,
 * reached by raw USB vendor control transfers instead of a message channel. Most benches pair a
 * scope with a 33220A set to a 1000 Hz sine, so the channels carry a known amplitude. Decoded
 * waveform codes are compared with the amplitude of the physics' channel phasor, to within one
 * code step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/bench.h"
#include "sim/dso1000.h"
#include "sim/dso3000.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"
#include "sim_session.h"

namespace {

using simtest::blockData;
using simtest::makeBench;
using simtest::query;
using simtest::queryNumber;
using simtest::send;

// Programs classify a scope by substrings of its identification: an upper-case X for the
// InfiniiVision family, "02G" for the analysis, "RIGOL" with "DS1Z" for the DS1000Z, the
// lower-case word "rigol" for older Rigol-made scopes. Each model shows exactly its own.
TEST(Families, IdentificationsShowExactlyTheirOwnMarkers) {
    // Whether each marker is expected in the identification: an upper-case X, "02G", and "RIGOL"
    // together with "DS1Z".
    struct Case {
        const char* word;
        const char* maker;
        const char* model;
        bool x, g02, rigolDsz;
    };
    const Case cases[] = {
        {"dsox2002a", "AGILENT TECHNOLOGIES", "DSO-X 2002A", true, false, false},
        {"dsox1102g", "KEYSIGHT TECHNOLOGIES", "DSOX1102G", true, true, false},
        {"dso1002a", "Agilent Technologies", "DSO1002A", false, false, false},
        {"ds1054z", "RIGOL TECHNOLOGIES", "DS1054Z", false, false, true},
        {"33220a", "Agilent Technologies", "33220A", false, false, false},
    };
    for (const Case& c : cases) {
        auto bench = makeBench(c.word);
        // The answer must split into exactly four fields, maker, model, serial and a fourth. The
        // serial carries SIM, and no model may contain the lower-case word that marks older
        // Rigol-made scopes.
        const QByteArray idn = query(bench->instrument(0), "*IDN?").trimmed();
        const QList<QByteArray> f = idn.split(',');
        ASSERT_EQ(f.size(), 4) << idn.constData();
        EXPECT_EQ(f[0], c.maker);
        EXPECT_EQ(f[1], c.model);
        EXPECT_TRUE(f[2].contains("SIM")) << idn.constData();
        EXPECT_EQ(idn.contains('X'), c.x) << idn.constData();
        EXPECT_EQ(idn.contains("02G"), c.g02) << idn.constData();
        EXPECT_EQ(idn.contains("RIGOL") && idn.contains("DS1Z"), c.rigolDsz) << idn.constData();
        EXPECT_FALSE(idn.contains("rigol")) << idn.constData();
    }
    // The DSO3000 has only a control resource (product 0x179B) and no message interface.
    auto dso3000 = makeBench("dso3062a");
    const auto r = dso3000->resources();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].message);
    ASSERT_TRUE(r[0].control);
    EXPECT_EQ(r[0].vendorId, 0x0957);
    EXPECT_EQ(r[0].productId, 0x179B);
}

// Members initialise in declaration order, so bench exists before scope is taken from it. The
// constructor body then sets the generator, resource 1, to a 1000 Hz sine with amplitude argument
// 2.
struct Bench1000 {
    std::unique_ptr<sim::Bench> bench = makeBench("dso1002a,33220a");
    sim::MessageInstrument* scope = bench->resources()[0].message;
    Bench1000() { send(bench->resources()[1].message, "APPL:SIN 1000, 2"); }
    // Peak voltage on a channel: the magnitude of its phasor.
    double peak(int ch) { return std::abs(bench->physics()->channel(ch).phasor); }
};

TEST(Dso1000, ByteBlocksAreUpsideDownAroundTheReference) {
    Bench1000 b;
    send(b.scope, ":CHAN1:OFFS 0.5");
    send(b.scope, ":WAV:POIN:MODE NORM");
    send(b.scope, ":WAV:SOUR CHAN1");
    send(b.scope, ":WAV:FORM BYTE");
    // Of the ten preamble fields, field 2 is the point count (600 on screen) and fields 7, 8 and 9
    // are the y increment, origin and reference used to decode.
    const QList<QByteArray> pre = query(b.scope, "WAV:PRE?").trimmed().split(',');
    ASSERT_EQ(pre.size(), 10);
    const double yinc = pre[7].toDouble(), yor = pre[8].toDouble(), yref = pre[9].toDouble();
    EXPECT_EQ(pre[2], "600");
    EXPECT_DOUBLE_EQ(yor, 0.5);
    const QByteArray answer = query(b.scope, ":WAV:DATA?");
    // The #8 header gives eight length digits, here 00000600, and a newline ends the answer.
    EXPECT_TRUE(answer.startsWith("#800000600"));
    EXPECT_TRUE(answer.endsWith('\n'));
    bool ok = false;
    const QByteArray data = blockData(answer, &ok);
    ASSERT_EQ(data.size(), 600);
    double lo = 1e9, hi = -1e9;
    for (char c : data) {
        // Codes are upside down: voltage = (yref - code) × yinc - yor. The origin 0.5 equals the
        // channel offset, and subtracting it centres the extremes on ±peak.
        const double v = (yref - quint8(c)) * yinc - yor;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_NEAR(hi, b.peak(1), yinc);
    EXPECT_NEAR(lo, -b.peak(1), yinc);
}

TEST(Dso1000, TriggerSettingsWithOrWithoutTheEdgeLevel) {
    Bench1000 b;
    send(b.scope, ":TRIG:EDGE:SOUR CHAN2");
    EXPECT_EQ(query(b.scope, ":TRIG:SOUR?"), "CHAN2\n");
    send(b.scope, ":TRIG:SLOP NEG");
    EXPECT_EQ(query(b.scope, ":TRIG:EDGE:SLOP?"), "NEGATIVE\n");
    send(b.scope, ":TRIG:SWE NORM");
    EXPECT_EQ(query(b.scope, ":TRIG:STAT?"), "T'D\n");
    send(b.scope, ":TRIG:LEV 9");  // no crossing in normal sweep: waiting
    EXPECT_EQ(query(b.scope, ":TRIG:STAT?"), "WAIT\n");
    send(b.scope, ":TRIG:SWE AUTO");
    EXPECT_EQ(query(b.scope, ":TRIG:STAT?"), "AUTO\n");
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "+0,\"No error\"\n");
}

TEST(Dso1000, MemoryOnlyWhenStoppedAndAsciiForm) {
    Bench1000 b;
    send(b.scope, ":WAV:POIN:MODE RAW");
    send(b.scope, ":WAV:POIN 10000");
    bool ok = false;
    // While running, a RAW request for 10000 points still returns the 600 screen points; only
    // after :STOP does it return memory.
    EXPECT_EQ(blockData(query(b.scope, ":WAV:DATA?"), &ok).size(), 600) << "running: screen only";
    EXPECT_EQ(query(b.scope, ":TRIG:STAT?"), "T'D\n");
    send(b.scope, ":STOP");
    EXPECT_EQ(query(b.scope, ":TRIG:STAT?"), "STOP\n");
    EXPECT_EQ(blockData(query(b.scope, ":WAV:DATA?"), &ok).size(), 10000);
    send(b.scope, ":WAV:POIN:MODE NORM");
    // In ASCII form the block holds 600 comma-separated numbers already in volts.
    send(b.scope, ":WAV:FORM ASCII");
    const QByteArray text = blockData(query(b.scope, ":WAV:DATA?"), &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> items = text.split(',');
    ASSERT_EQ(items.size(), 600);
    double hi = -1e9;
    for (const QByteArray& item : items)
        hi = std::max(hi, sim::parseScpiNumber(item).value_or(-1e9));
    EXPECT_NEAR(hi, b.peak(1), 0.05);
}

TEST(Dso1000, PeakDetectAlternatesTheHighestAndLowestOfEachPair) {
    Bench1000 b;
    send(b.scope, ":TIM:SCAL 5E-3");  // 60 periods on 600 points: pairs straddle much signal
    send(b.scope, ":WAV:POIN:MODE MAX");
    bool ok = false;
    const QByteArray normal = blockData(query(b.scope, ":WAV:DATA?"), &ok);
    send(b.scope, ":ACQ:TYPE PEAK");
    EXPECT_EQ(query(b.scope, ":ACQ:TYPE?"), "PEAK\n");
    const QByteArray peak = blockData(query(b.scope, ":WAV:DATA?"), &ok);
    ASSERT_EQ(peak.size(), normal.size());
    // Codes are upside down: the highest voltage has the lowest code.
    const auto minCode = [](const QByteArray& d) {
        return *std::min_element(d.begin(), d.end(),
                                 [](char x, char y) { return quint8(x) < quint8(y); });
    };
    // Peak detect reaches at least as high a voltage (as low a code) as normal acquisition.
    EXPECT_LE(quint8(minCode(peak)), quint8(minCode(normal)));
    int differences = 0;
    for (qsizetype i = 0; i < peak.size(); ++i) {
        if (peak[i] == normal[i]) continue;
        ++differences;
        // Even points hold the pair's highest voltage (lowest code), odd points the lowest.
        if (i % 2 == 0) {
            EXPECT_LT(quint8(peak[i]), quint8(normal[i])) << i;
        } else {
            EXPECT_GT(quint8(peak[i]), quint8(normal[i])) << i;
        }
    }
    // More than 100 changed points shows that peak mode reshapes the record, not just a few
    // samples.
    EXPECT_GT(differences, 100);
}

TEST(Dso1000, MeasurementsPhaseAndTheFrontPanelLock) {
    Bench1000 b;
    const sim::Circuit& rc = b.bench->physics()->circuit;
    EXPECT_NEAR(queryNumber(b.scope, ":MEAS:FREQ? CHAN1"), 1000, 3);
    EXPECT_NEAR(queryNumber(b.scope, ":MEAS:VRMS? CHAN2"), b.peak(2) / std::sqrt(2.0), 0.02);
    // The test expects the sign of :MEAS:PPHA? to be opposite to the circuit's phase.
    EXPECT_NEAR(queryNumber(b.scope, ":MEAS:PPHA?"), -rc.phaseDegrees(1000), 1.5);
    send(b.scope, ":TIM:SCAL 1E-5");  // an eighth of a period on screen
    // Without a full period on screen the measurement answers 9.9E+37.
    EXPECT_EQ(query(b.scope, ":MEAS:FREQ? CHAN1"), "9.9E+37\n");
    // Any remote command locks the front panel; the Force key hands it back.
    auto* dso = dynamic_cast<sim::Dso1000*>(b.bench->instrument(0));
    ASSERT_TRUE(dso);
    EXPECT_TRUE(dso->panelLocked());
    // The Force key command clears the lock that the earlier commands set.
    send(b.scope, ":KEY:TrigFORCe");
    EXPECT_FALSE(dso->panelLocked());
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "+0,\"No error\"\n");
}

TEST(Ds1000Z, BlocksHaveNineDigitsAndTheWindowIsClampedToTheScreen) {
    auto bench = makeBench("ds1054z,33220a");
    auto* scope = bench->resources()[0].message;
    send(bench->resources()[1].message, "APPL:SIN 1000, 2");
    send(scope, ":CHAN1:OFFS 0.4");
    for (const char* c :
         {":WAV:MODE NORM", ":WAV:FORM BYTE", ":WAV:SOUR CHAN1", ":WAV:STAR 1", ":WAV:STOP 6000"}) {
        send(scope, c);
    }
    // Here the offset is counted in codes: 0.4 V at 0.04 V per code gives yor 10. Codes rise with
    // voltage, so the decoding is (code - yor - yref) × yinc, unlike the DSO1000.
    const int yref = int(queryNumber(scope, ":WAV:YREF?"));
    const int yor = int(queryNumber(scope, ":WAV:YOR?"));
    const double yinc = queryNumber(scope, ":WAV:YINC?");
    EXPECT_EQ(yref, 127);
    EXPECT_EQ(yor, 10);  // 0.4 V / 0.04 V per code
    const QByteArray answer = query(scope, ":WAV:DATA?");
    // The #9 header gives nine length digits. While running, a stop point of 6000 is clamped to
    // the 1200 screen points.
    EXPECT_TRUE(answer.startsWith("#9000001200"));
    bool ok = false;
    const QByteArray data = blockData(answer, &ok);
    ASSERT_EQ(data.size(), 1200);
    const double peak = std::abs(bench->physics()->channel(1).phasor);
    double hi = -1e9;
    for (char c : data) hi = std::max(hi, (quint8(c) - yor - yref) * yinc);
    EXPECT_NEAR(hi, peak, yinc);
    send(scope, ":STOP");
    send(scope, ":WAV:MODE RAW");
    send(scope, ":WAV:STAR 2001");
    send(scope, ":WAV:STOP 2500");
    // Once stopped in RAW mode, points 2001 to 2500 inclusive give 500 bytes.
    EXPECT_TRUE(query(scope, ":WAV:DATA?").startsWith("#9000000500"));
}

TEST(Ds1000Z, ItemMeasurementsUseRigolNames) {
    auto bench = makeBench("ds1054z,33220a");
    auto* scope = bench->resources()[0].message;
    send(bench->resources()[1].message, "APPL:SIN 1000, 2");
    const sim::BenchPhysics& p = *bench->physics();
    EXPECT_NEAR(queryNumber(scope, ":MEAS:ITEM? VRMS,CHAN1"),
                std::abs(p.channel(1).phasor) / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(queryNumber(scope, ":MEAS:ITEM? FREQ,CHAN2"), 1000, 3);
    EXPECT_NEAR(queryNumber(scope, ":MEAS:ITEM? RPH"), -p.circuit.phaseDegrees(1000), 1.5);
    send(scope, ":TRIG:EDGE:LEV 5");  // free run: the phase still comes from one acquisition
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(queryNumber(scope, ":MEAS:ITEM? RPH"), -p.circuit.phaseDegrees(1000), 1.5);
    }
    // VAV is not an accepted item: there is no answer, and error -224 is queued.
    EXPECT_EQ(query(scope, ":MEAS:ITEM? VAV,CHAN1"), "");
    EXPECT_EQ(query(scope, ":SYST:ERR?"), "-224,\"Illegal parameter value\"\n");
    EXPECT_EQ(query(scope, ":MEAS:VRMS? CHAN1"), "") << "no :MEAS:<item>? form on the DS1000Z";
    send(scope, ":TIM:SCAL 1E-5");
    // No full period on screen; this model writes the exponent without a plus sign, unlike the
    // DSO1000.
    EXPECT_EQ(query(scope, ":MEAS:ITEM? FREQ,CHAN1"), "9.9E37\n");
}

// Host side of the DSO3000 protocol, as the link layer speaks it.
struct Dso3000Host {
    // Borrowed from the bench, which owns it.
    sim::ControlInstrument* usb;
    // Each character, then a carriage return, goes as its own vendor IN request (0xC0, request 1)
    // with the character in the value field and no data stage. The first nonzero result stops the
    // write and returns false.
    bool write(const QByteArray& command) {
        for (char c : command + '\r') {
            if (usb->control(0xC0, 1, quint8(c), 0, nullptr, 0) != 0) return false;
        }
        return true;
    }
    // One answer: the waiting count, then at most that many bytes.
    QByteArray readChunk(int* count) {
        char n = 0;
        *count = usb->control(0xC0, 0, 0, 0, &n, 1) == 1 ? quint8(n) : -1;
        if (*count <= 0) return QByteArray();
        char buffer[257];
        // Request 0 with value 1 reads up to count bytes; the count comes from one byte, so at
        // most 255 bytes arrive, which the 257-byte buffer holds.
        const int got = usb->control(0xC0, 0, 1, 0, buffer, *count);
        return got > 0 ? QByteArray(buffer, got) : QByteArray();
    }
    QByteArray readAll() {
        QByteArray all;
        int count = 0;
        // Chunks are read until an empty one, which comes on a count of 0 or a failed read.
        for (QByteArray chunk = readChunk(&count); !chunk.isEmpty(); chunk = readChunk(&count)) {
            EXPECT_LE(chunk.size(), 255);
            all += chunk;
        }
        return all;
    }
};

TEST(Dso3000, ControlTransfersCarryHexTextInChunksOf255) {
    auto bench = makeBench("dso3062a,33220a");
    send(bench->resources()[1].message, "APPL:SIN 1000, 2");
    Dso3000Host host{bench->resources()[0].control};
    ASSERT_TRUE(host.write("*IDN?"));
    EXPECT_TRUE(host.readAll().startsWith("Agilent Technologies,DSO3062A,SIM0001,"));
    int count = -1;
    // After readAll has drained the answer, the next count is 0.
    EXPECT_TRUE(host.readChunk(&count).isEmpty());
    EXPECT_EQ(count, 0) << "nothing waiting gives a count of 0";
    host.write(":WAV:SOUR CHAN1");
    host.write(":WAV:YINC?");
    const double yinc = sim::parseScpiNumber(host.readAll().trimmed()).value_or(0);
    host.write(":WAV:YOR?");
    const double yor = sim::parseScpiNumber(host.readAll().trimmed()).value_or(1);
    host.write(":WAV:DATA?");
    const QByteArray text = host.readAll();
    ASSERT_TRUE(text.endsWith('\n'));
    // The data answer is space-separated 4-character "0xNN" tokens, kScreenPoints of them, decoded
    // upside down from kReference like the DSO1000.
    const QList<QByteArray> tokens = text.trimmed().split(' ');
    ASSERT_EQ(tokens.size(), sim::Dso3000::kScreenPoints);
    double hi = -1e9;
    for (const QByteArray& t : tokens) {
        ASSERT_EQ(t.size(), 4);
        ASSERT_TRUE(t.startsWith("0x"));
        bool ok = false;
        const int code = t.mid(2).toInt(&ok, 16);
        ASSERT_TRUE(ok);
        hi = std::max(hi, (sim::Dso3000::kReference - code) * yinc - yor);
    }
    EXPECT_NEAR(hi, std::abs(bench->physics()->channel(1).phasor), yinc);
    host.write(":WAV:MEM?");
    EXPECT_EQ(host.readAll().trimmed().split(' ').size(), sim::Dso3000::kMemoryPoints);
}

// The window's buttons press the scope's keys: scales step along 1-2-5, autoscale fits the
// signal so that measurements can be made.
TEST(Dso3000, FrontPanelKeysStepScalesAndAutoscaleFitsTheSignal) {
    auto bench = makeBench("dso3062a,33220a");
    send(bench->resources()[1].message, "APPL:SIN 200, 6");
    Dso3000Host host{bench->resources()[0].control};
    const auto number = [&](const QByteArray& q) {
        host.write(q);
        return sim::parseScpiNumber(host.readAll().trimmed()).value_or(std::nan(""));
    };
    // Scales step along 1-2-5: 1 V/div goes up to 2, and 1 ms/div comes down to 0.5 ms.
    host.write(":KEY:CH1_SCALE_INC");
    EXPECT_DOUBLE_EQ(number(":CHAN1:SCAL?"), 2);
    host.write(":KEY:TIME_SCALE_DEC");
    EXPECT_DOUBLE_EQ(number(":TIM:SCAL?"), 5e-4);
    // An unknown key queues an undefined-header error (-113).
    host.write(":KEY:NO_SUCH_KEY");
    host.write(":SYST:ERR?");
    EXPECT_TRUE(host.readAll().startsWith("-113"));
    host.write(":KEY:AUTO_SCALE");
    const double peak = std::abs(bench->physics()->channel(1).phasor);
    const double scale = number(":CHAN1:SCAL?");
    // Autoscale must leave the peak between 1.5 and 3 divisions, and measurable at 200 Hz.
    EXPECT_GE(3 * scale, peak);
    EXPECT_LT(1.5 * scale, peak);
    EXPECT_NEAR(number(":MEAS:FREQ? CHAN1"), 200, 1);
}

TEST(Dso3000, BadRequestsAndUnpluggingFailLikeLibusb) {
    auto bench = makeBench("dso3062a");
    sim::ControlInstrument* usb = bench->resources()[0].control;
    char byte = 0;
    // Failures return negative values, as libusb does: an OUT request, a zero-length count read
    // and a missing buffer are all refused.
    EXPECT_LT(usb->control(0x40, 1, 'A', 0, nullptr, 0), 0) << "only vendor IN requests";
    EXPECT_LT(usb->control(0xC0, 0, 0, 0, &byte, 0), 0) << "the count needs one byte";
    EXPECT_LT(usb->control(0xC0, 0, 1, 0, nullptr, 10), 0) << "no buffer";
    Dso3000Host host{usb};
    host.write("*IDN?");
    // With lateReads set to 2, the next two count reads report 0 before the answer appears.
    bench->instrument(0)->faults().lateReads = 2;
    int count = -1;
    host.readChunk(&count);
    EXPECT_EQ(count, 0) << "a late answer is not waiting yet";
    host.readChunk(&count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(host.readAll().isEmpty()) << "then it arrives";
    host.write("*IDN?");
    // With disconnectAfterBytes set to 20, the answer is cut after 20 bytes and the device drops.
    // Later transfers fail, so write returns false.
    bench->instrument(0)->faults().disconnectAfterBytes = 20;
    const QByteArray partial = host.readAll();
    EXPECT_EQ(partial.size(), 20);
    EXPECT_FALSE(usb->connected());
    EXPECT_LT(usb->control(0xC0, 0, 0, 0, &byte, 1), 0);
    EXPECT_FALSE(host.write("*IDN?"));
}

}  // namespace
