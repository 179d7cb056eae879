/*
 * Checks the simulated 33220A generator. It tests how APPLy, VOLT, OUTP:LOAD and VOLT:UNIT drive
 * the source in the bench physics, how out-of-range or wrongly typed values are clipped and queued
 * as errors, and that dBm needs a finite load. Each test makes a fresh bench and talks to the
 * generator as resources()[0].message.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sim/bench.h"
#include "sim/physics.h"
#include "sim_session.h"

namespace {

using simtest::makeBench;
using simtest::query;
using simtest::queryNumber;
using simtest::send;

TEST(Generator33220A, ApplyInRmsVoltsIntoHighImpedanceDrivesTheBench) {
    auto bench = makeBench("33220a,dsox2002a");
    auto* gen = bench->resources()[0].message;
    const sim::SineSource& source = bench->physics()->source;
    EXPECT_FALSE(source.on) << "output off after power-on";
    for (const char* c :
         {"*RST", "OUTP:LOAD INF", "OUTP:SYNC ON", "VOLT:UNIT VRMS", "APPL:SIN 1.000E+3, 5.000"}) {
        send(gen, c);
    }
    EXPECT_TRUE(source.on) << "APPLy switches the output on";
    EXPECT_DOUBLE_EQ(source.frequency, 1000);
    // 5 Vrms into an infinite load is a peak of 5·√2 ≈ 7.071 V, which is the open-circuit peak
    // itself.
    EXPECT_NEAR(source.openCircuitPeak, 5 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(query(gen, "APPL?"),
              "\"SIN +1.000000000000000E+03,+5.000000000000000E+00,+0.000000000000000E+00\"\n");
    EXPECT_EQ(query(gen, "OUTP?"), "1\n");
    EXPECT_EQ(query(gen, "OUTP:SYNC?"), "1\n");
    EXPECT_EQ(query(gen, "VOLT:UNIT?"), "VRMS\n");
    EXPECT_EQ(query(gen, "SYST:ERR?"), "+0,\"No error\"\n");
}

TEST(Generator33220A, LoadSettingChangesWhatIsShownNotWhatIsOutput) {
    auto bench = makeBench("33220a");
    auto* gen = bench->resources()[0].message;
    send(gen, "APPL:SIN 1000, 2");  // 2 Vpp into the default 50 ohm load: 4 V open circuit
    // The 4 Vpp open circuit swings ±2 V, so the stored open-circuit peak is 2.
    EXPECT_DOUBLE_EQ(bench->physics()->source.openCircuitPeak, 2);
    send(gen, "OUTP:LOAD INF");
    // The load setting only rescales the displayed amplitude. The same 2 V open-circuit peak reads
    // as 4 Vpp with INF and as 2 Vpp with 50 ohms.
    EXPECT_DOUBLE_EQ(queryNumber(gen, "VOLT?"), 4);
    EXPECT_DOUBLE_EQ(bench->physics()->source.openCircuitPeak, 2);
    // An infinite load reads back as 9.9E+37.
    EXPECT_EQ(query(gen, "OUTP:LOAD?"), "+9.900000000000000E+37\n");
    send(gen, "OUTP:LOAD 50");
    EXPECT_DOUBLE_EQ(queryNumber(gen, "VOLT?"), 2);
}

TEST(Generator33220A, OutOfRangeRequestsAreClippedAndReported) {
    struct Case {
        const char* command;
        const char* check;
        double expected;
        const char* error;
    };
    // Each case runs on a fresh bench so that earlier errors and settings cannot leak into it. 5E7
    // Hz clips to 20 MHz, 30 and 0.001 Vpp clip to 10 and 0.01, an 8 V offset clips to 4.95, and a
    // non-number leaves the 1 kHz default and queues -104.
    const Case cases[] = {
        {"APPL:SIN 5E7, 1", "FREQ?", 20e6, "-222,\"Data out of range\""},
        {"VOLT 30", "VOLT?", 10, "-222,\"Data out of range\""},
        {"VOLT 0.001", "VOLT?", 0.01, "-222,\"Data out of range\""},
        {"VOLT:OFFS 8", "VOLT:OFFS?", 4.95, "-222,\"Data out of range\""},
        {"FREQ abc", "FREQ?", 1000, "-104,\"Data type error\""},
    };
    for (const Case& c : cases) {
        auto bench = makeBench("33220a");
        auto* gen = bench->resources()[0].message;
        send(gen, c.command);
        EXPECT_NEAR(queryNumber(gen, c.check), c.expected, 1e-9) << c.command;
        EXPECT_EQ(query(gen, "SYST:ERR?").trimmed(), c.error) << c.command;
    }
}

TEST(Generator33220A, DbmNeedsAFiniteLoadAndKeyLockIsKept) {
    auto bench = makeBench("33220a");
    auto* gen = bench->resources()[0].message;
    send(gen, "OUTP:LOAD INF");
    send(gen, "VOLT:UNIT DBM");
    // With an infinite load, dBm is refused: the unit stays VPP and a -221 error is queued.
    EXPECT_EQ(query(gen, "VOLT:UNIT?"), "VPP\n");
    EXPECT_TRUE(query(gen, "SYST:ERR?").startsWith("-221"));
    send(gen, "OUTP:LOAD 50");
    send(gen, "VOLT:UNIT DBM");
    send(gen, "VOLT 10");  // 10 dBm into 50 ohms = 0.7071 Vrms = 2 Vpp
    send(gen, "VOLT:UNIT VPP");
    // 2 Vpp in VPP units confirms that the 10 dBm setting was taken as an amplitude into 50 ohms.
    EXPECT_NEAR(queryNumber(gen, "VOLT?"), 2, 1e-9);
    send(gen, "SYST:KLOC ON");
    EXPECT_EQ(query(gen, "SYST:KLOC?"), "1\n");
    send(gen, "SYST:KLOC OFF");
    EXPECT_EQ(query(gen, "SYST:KLOC?"), "0\n");
}

}  // namespace
