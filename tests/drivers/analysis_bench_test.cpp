// The built-in frequency response analysis of the simulated DSOX1102G read through the driver.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/sim_scope.h"
#include "sim/physics.h"

namespace drivers_test {
namespace {

// Configures the simulated scope's analysis with an RC low-pass circuit through
// FreqAnalysisCommand, runs it and reads the 25-row table. Each row's gain and phase are then
// compared with the circuit model's gainDb and phaseDegrees at that row's own frequency.
TEST(AnalysisBench, TableGivesTheCircuitsGainAndPhase) {
    SimBench sim("dsox1102g,rc-lowpass");
    sim.connectScope(0);
    TAgilent& a = sim.agilent;
    ASSERT_TRUE(a.BodeIntegre);
    for (const char* command :
         {"ENAB 1", "FREQ:STAR 100", "FREQ:STOP 100000", "SWE:POIN 25", "SOUR:INP CHAN1",
          "SOUR:OUTP CHAN2", "WGEN:VOLT 2", "WGEN:LOAD ONEM", "RUN"})
        a.FreqAnalysisCommand(command);
    a.litValeursFreqAnalysis();
    ASSERT_EQ(a.NbrePoints, 25);
    EXPECT_EQ(a.fin, 24);
    EXPECT_TRUE(a.messageLecture.isEmpty());
    const sim::Circuit& circuit = sim.physics()->circuit;
    // The first and last rows sit at the sweep's start and stop, 100 Hz and 100 kHz, each within
    // 0.5 %.
    EXPECT_NEAR(a.voiesF[0]->valeur[0], 100, 0.5);
    EXPECT_NEAR(a.voiesF[0]->valeur[24], 100000, 500);
    for (int row = 0; row < a.NbrePoints; ++row) {
        const double f = a.voiesF[0]->valeur[row];
        // The table has four significant digits.
        EXPECT_NEAR(a.voiesF[2]->valeur[row], circuit.gainDb(f),
                    0.01 + 1e-3 * std::abs(circuit.gainDb(f)))
            << f;
        EXPECT_NEAR(a.voiesF[3]->valeur[row], circuit.phaseDegrees(f), 0.1) << f;
        // Column 1 holds the measured amplitude, which must be positive at every frequency.
        EXPECT_GT(a.voiesF[1]->valeur[row], 0.0) << f;
    }
}

}  // namespace
}  // namespace drivers_test
