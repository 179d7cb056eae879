#include <gtest/gtest.h>

#include <cmath>

#include "sim/bench.h"
#include "sim/physics.h"
#include "sim_session.h"

namespace {

using simtest::blockData;
using simtest::makeBench;
using simtest::query;
using simtest::send;

// The DSOX1102G's analysis configured as a program does it (text values with units, as the
// user's choice lists show them), run on the bench's circuit and read as a text table.
// "ENA" is neither the short (ENAB) nor the long form of ENABle: the scope refuses it, and
// RUN still runs the analysis.
TEST(FrequencyResponseAnalysis, TableFollowsTheCircuitPointByPoint) {
    auto bench = makeBench("dsox1102g,rc-lowpass");
    auto* scope = bench->resources()[0].message;
    for (const char* c :
         {":FRAN:ENA 1", ":FRAN:FREQ:STAR 20 Hz", ":FRAN:FREQ:STOP 10 Mhz", ":FRAN:SOUR:INP CHAN1",
          ":FRAN:SOUR:OUTP CHAN2", ":FRAN:WGEN:LOAD ONEM", ":FRAN:WGEN:VOLT 2.000", ":FRAN:RUN"}) {
        send(scope, c);
        ASSERT_EQ(query(scope, "*OPC?"), "1\n") << c;
    }
    EXPECT_EQ(query(scope, ":SYST:ERR?"), "-113,\"Undefined header\"\n");
    EXPECT_EQ(query(scope, ":SYST:ERR?"), "+0,\"No error\"\n");
    EXPECT_EQ(query(scope, ":FRAN:ENAB?"), "1\n");
    const QByteArray answer = query(scope, ":FRAN:DATA?");
    EXPECT_TRUE(answer.startsWith("#8"));
    bool ok = false;
    const QByteArray text = blockData(answer, &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(lines[0], QByteArray("#, Frequency (Hz), Amplitude (Vpp), Gain (dB), Phase (") +
                            char(176) + ")");
    const sim::Circuit& rc = bench->physics()->circuit;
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
