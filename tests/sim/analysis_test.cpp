#include <gtest/gtest.h>

#include <cmath>

#include "sim/bench.h"
#include "sim/fran.h"
#include "sim/infiniivision.h"
#include "sim/physics.h"
#include "sim_session.h"

namespace {

using simtest::blockData;
using simtest::makeBench;
using simtest::query;
using simtest::send;

// A DSOX1102G bench whose analysis runs on a clock the test turns by hand.
struct ManualBench {
    explicit ManualBench(const char* description) : bench(makeBench(description)) {
        scope = bench->resources()[0].message;
        auto* model = dynamic_cast<sim::InfiniiVision*>(bench->instrument(0));
        analysis = model != nullptr ? model->analysis() : nullptr;
        if (analysis != nullptr) analysis->setClock([this] { return now; });
    }
    QList<QByteArray> tableLines() {
        bool ok = false;
        const QByteArray text = blockData(query(scope, ":FRAN:DATA?"), &ok);
        EXPECT_TRUE(ok);
        return text.trimmed().split('\n');
    }
    std::unique_ptr<sim::Bench> bench;
    sim::MessageInstrument* scope = nullptr;
    sim::FrequencyResponseAnalysis* analysis = nullptr;
    qint64 now = 0;
};

// The DSOX1102G's analysis configured as a program does it (text values with units, as the
// user's choice lists show them), run on the bench's circuit and read as a text table.
// "ENA" is neither the short (ENAB) nor the long form of ENABle: the scope refuses it, and
// RUN still runs the analysis.
TEST(FrequencyResponseAnalysis, TableFollowsTheCircuitPointByPoint) {
    ManualBench b("dsox1102g,rc-lowpass");
    ASSERT_NE(b.analysis, nullptr);
    for (const char* c :
         {":FRAN:ENA 1", ":FRAN:FREQ:STAR 20 Hz", ":FRAN:FREQ:STOP 10 Mhz", ":FRAN:SOUR:INP CHAN1",
          ":FRAN:SOUR:OUTP CHAN2", ":FRAN:WGEN:LOAD ONEM", ":FRAN:WGEN:VOLT 2.000"}) {
        send(b.scope, c);
        ASSERT_EQ(query(b.scope, "*OPC?"), "1\n") << c;
    }
    send(b.scope, ":FRAN:RUN");
    EXPECT_EQ(query(b.scope, "*OPC?"), "") << "*OPC? answers once the sweep is over";
    b.now += 3600 * 1000;
    EXPECT_EQ(b.scope->takeOutput(100), "1\n");
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "+0,\"No error\"\n");
    EXPECT_EQ(query(b.scope, ":FRAN:ENAB?"), "1\n");
    const QByteArray answer = query(b.scope, ":FRAN:DATA?");
    EXPECT_TRUE(answer.startsWith("#8"));
    bool ok = false;
    const QByteArray text = blockData(answer, &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines[0], QByteArray("#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (") +
                            char(176) + ")");
    const sim::Circuit& rc = b.bench->physics()->circuit;
    double previousFrequency = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> items = lines[i].split(',');
        ASSERT_EQ(items.size(), 5) << lines[i].constData();
        EXPECT_EQ(items[0].trimmed().toInt(), i);
        const double f = sim::parseScpiNumber(items[1]).value_or(0);
        const double gain = sim::parseScpiNumber(items[3]).value_or(1e9);
        const double phase = sim::parseScpiNumber(items[4]).value_or(1e9);
        EXPECT_GT(f, previousFrequency);
        previousFrequency = f;
        // Four significant digits in the table.
        EXPECT_NEAR(gain, rc.gainDb(f), 0.01 + std::abs(rc.gainDb(f)) * 1e-3) << f;
        EXPECT_NEAR(phase, rc.phaseDegrees(f), 0.05 + std::abs(rc.phaseDegrees(f)) * 1e-3) << f;
    }
    EXPECT_NEAR(sim::parseScpiNumber(lines[1].split(',')[1]).value_or(0), 20, 0.01);
    EXPECT_NEAR(sim::parseScpiNumber(lines.last().split(',')[1]).value_or(0), 10e6, 1e4);
}

// A run lasts in proportion to its points; meanwhile the table holds the points measured so
// far, *OPC? keeps its answer and *OPC arms bit 0 of *ESR?, which appears at the end and is
// cleared by reading it.
TEST(FrequencyResponseAnalysis, RunTakesTimeAndReportsItsEndInTheEventStatus) {
    qint64 durations[2] = {0, 0};
    const int counts[2] = {40, 80};
    for (int k = 0; k < 2; ++k) {
        ManualBench b("dsox1102g,rc-lowpass");
        send(b.scope, ":FRANalysis:FREQuency:STARt 100;:FRANalysis:FREQuency:STOP 100000");
        send(b.scope, ":FRAN:SWE:POIN " + QByteArray::number(counts[k]));
        send(b.scope, "*CLS");
        send(b.scope, ":FRANalysis:RUN");
        send(b.scope, "*OPC");
        qsizetype previousRows = 0;
        bool sawPartial = false;
        for (; b.now < 3600 * 1000; b.now += 50) {
            const QByteArray esr = query(b.scope, "*ESR?");
            if (esr.trimmed().toInt() & 1) break;
            ASSERT_EQ(esr, "0\n") << b.now;
            const qsizetype rows = b.tableLines().size() - 1;
            EXPECT_GE(rows, previousRows);
            EXPECT_LT(rows, counts[k]);
            sawPartial = sawPartial || (rows > 0 && rows < counts[k]);
            previousRows = rows;
        }
        durations[k] = b.now;
        EXPECT_TRUE(sawPartial);
        EXPECT_EQ(b.tableLines().size(), counts[k] + 1);
        EXPECT_EQ(query(b.scope, "*ESR?"), "0\n") << "reading the register clears it";
        EXPECT_EQ(query(b.scope, "*OPC?"), "1\n");
        EXPECT_EQ(query(b.scope, ":SYST:ERR?"), "+0,\"No error\"\n");
    }
    // About a quarter of a second a point over this range (the periods add little above
    // 100 Hz): twice the points, twice the time.
    EXPECT_GT(durations[0], 40 * 250);
    EXPECT_NEAR(double(durations[1]) / double(durations[0]), 2.0, 0.1);
}

// Long and short forms of every analysis command the program and the guide's examples use,
// and what the scope refuses, with the queue entry it leaves.
TEST(FrequencyResponseAnalysis, AcceptsLongAndShortFormsAndRefusesWhatTheScopeRefuses) {
    struct Case {
        const char* command;
        const char* query;
        const char* answer;
        const char* error;  // first queue entry after the command, "" for none
    };
    const Case cases[] = {
        {":FRANalysis:ENABle 1", ":FRANalysis:ENABle?", "1\n", ""},
        {":FRAN:ENAB 0", ":FRAN:ENAB?", "0\n", ""},
        {":FRAN:ENA 1", ":FRAN:ENAB?", "0\n", "-113,\"Undefined header\""},
        {":FRANalysis:FREQuency:STARt 1 kHz", ":FRAN:FREQ:STAR?", "+1.00000E+03\n", ""},
        {":FRAN:FREQ:STOP 10 Mhz", ":FRANalysis:FREQuency:STOP?", "+1.00000E+07\n", ""},
        {":FRAN:FREQ:STOP 30 MHz", ":FRAN:FREQ:STOP?", "+2.00000E+07\n",
         "-222,\"Data out of range\""},
        {":FRANalysis:SWEep:POINts 200", ":FRAN:SWE:POIN?", "+200\n", ""},
        {":FRAN:SWE:POIN 5000", ":FRAN:SWE:POIN?", "+1000\n", "-222,\"Data out of range\""},
        {":FRANalysis:SOURce:INPut CHANnel2", ":FRAN:SOUR:INP?", "CHAN2\n", ""},
        {":FRAN:SOUR:OUTP CHAN1", ":FRANalysis:SOURce:OUTPut?", "CHAN1\n", ""},
        {":FRANalysis:WGEN:LOAD FIFTy", ":FRAN:WGEN:LOAD?", "FIFT\n", ""},
        {":FRAN:WGEN:VOLT 5", ":FRAN:WGEN:VOLT?", "+2.50000E+00\n", "-222,\"Data out of range\""},
        {":FRAN:WGEN:LOAD ONEM", ":FRANalysis:WGEN:LOAD?", "ONEM\n", ""},
        {":FRANalysis:WGEN:VOLTage 10", ":FRAN:WGEN:VOLT?", "+5.00000E+00\n",
         "-222,\"Data out of range\""},
        {":FRAN:WGEN:VOLT 1.000E+00", ":FRAN:WGEN:VOLT?", "+1.00000E+00\n", ""},
    };
    ManualBench b("dsox1102g");
    for (const Case& c : cases) {
        send(b.scope, c.command);
        EXPECT_EQ(query(b.scope, c.query), c.answer) << c.command;
        const QByteArray error = query(b.scope, ":SYST:ERR?");
        if (*c.error == '\0')
            EXPECT_EQ(error, "+0,\"No error\"\n") << c.command;
        else
            EXPECT_EQ(error, QByteArray(c.error) + "\n") << c.command;
        EXPECT_EQ(query(b.scope, "*CLS;*ESR?"), "0\n");
    }
    // The error classes mark their bits of the event status register.
    send(b.scope, ":FRAN:ENA 1;:FRAN:WGEN:VOLT 10");
    EXPECT_EQ(query(b.scope, "*ESR?"), "48\n");
}

TEST(FrequencyResponseAnalysis, OnlyOnTheGModelFromTwentyHertz) {
    auto g = makeBench("dsox1102g");
    auto* scope = g->resources()[0].message;
    bool ok = false;
    EXPECT_EQ(blockData(query(scope, ":FRAN:DATA?"), &ok).count('\n'), 1)
        << "header only before a run";
    send(scope, ":FRAN:FREQ:STAR 5");
    EXPECT_TRUE(query(scope, ":SYST:ERR?").startsWith("-222")) << "20 Hz at the least";
    EXPECT_EQ(query(scope, ":FRAN:FREQ:STAR?"), "+2.00000E+01\n");
    auto a = makeBench("dsox2002a");
    EXPECT_EQ(query(a->resources()[0].message, ":FRAN:DATA?"), "");
    EXPECT_EQ(query(a->resources()[0].message, ":SYST:ERR?"), "-113,\"Undefined header\"\n");
}

}  // namespace
