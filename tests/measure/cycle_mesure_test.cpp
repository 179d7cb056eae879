// The multimeter's measurement cycle driven without a window against the simulated bench.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

#include "fixtures/sim_scope.h"
#include "measure/cycle_mesure.h"
#include "quantities/number_format.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"

namespace {

using drivers_test::SimBench;

DemandeCycle demandeDefaut() {
    DemandeCycle d;
    d.grandeurs[0] = {"FREQ", 1, "Hz"};
    d.grandeurs[1] = {"VRMS", 1, "V"};
    d.grandeurs[2] = {"VRMS", 2, "V"};
    d.phaseActive = true;
    return d;
}

class CycleMesureSim : public ::testing::Test {
  protected:
    std::unique_ptr<SimBench> banc;
    std::unique_ptr<TCycleMesure> cycle;

    void ouvre(const QString& scope) {
        cycle.reset();
        banc.reset();  // one bench at a time: the link serves the active one
        banc = std::make_unique<SimBench>(scope + ",33220a,rc-lowpass");
        banc->connectScope(0);
        banc->connectGenerator(1);
        cycle = std::make_unique<TCycleMesure>(banc->agilent);
    }

    // The user turns the generator's knob, then sets the time base and the two scales so that
    // a few periods of both sines fill the screen.
    void regle(double f, double veff = 1.0) {
        banc->gbf.setFrequence(f);
        banc->gbf.setVeff(veff);
        banc->gbf.sinus(true);
        banc->agilent.setTimeScale(f);
        const sim::BenchPhysics& p = *banc->physics();
        const double v1 = std::abs(p.channel(1).phasor) / std::sqrt(2.0);
        const double v2 = std::abs(p.channel(2).phasor) / std::sqrt(2.0);
        banc->agilent.setChanScaleEff(v1, 1);
        banc->agilent.setChanScaleEff(v2, 2);
    }

    std::complex<double> transfert() const {
        const sim::BenchPhysics& p = *banc->physics();
        return p.channel(2).phasor / p.channel(1).phasor;
    }
};

// The cycle reads the frequency, both RMS voltages and the phase of the RC low-pass across
// its band, on both families that measure it themselves.
class BalayageCycle : public CycleMesureSim, public ::testing::WithParamInterface<const char*> {};

TEST_P(BalayageCycle, FollowsTheCircuitAcrossTheBand) {
    ouvre(GetParam());
    const double frequences[] = {100, 220, 470, 1000, 1600, 3300, 6800, 15000};
    for (double f : frequences) {
        regle(f);
        const LectureCycle l = cycle->lit(demandeDefaut());
        ASSERT_TRUE(l.fait);
        ASSERT_FALSE(l.erreurLecture()) << f;
        const std::complex<double> h = transfert();
        const double gain = l.valeur[2] / l.valeur[1];
        const double phase = std::arg(h) * 180 / M_PI;
        EXPECT_NEAR(l.valeur[0], f, f * 0.005) << f;
        EXPECT_NEAR(gain, std::abs(h), std::abs(h) * 0.05) << f;
        // φ2 − φ1: negative, channel 2 lags.
        EXPECT_NEAR(l.valeur[3], phase, 2.0) << f;
        EXPECT_NEAR(l.fullScale[1], 8 * banc->agilent.getFloat(":CHAN1:SCAL?", NAN), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Familles, BalayageCycle,
                         ::testing::Values("dsox2002a", "dso1002a", "ds1054z", "dso3062a"));

// Each way a reading fails, with what the cycle then reads and what it leaves unread.
TEST_F(CycleMesureSim, FailedReadingsAreNaNWithTheirCause) {
    struct Cas {
        const char* nom;
        const char* modele;
        std::function<void(SimBench&, DemandeCycle&)> prepare;
        std::array<EchecLecture, 4> echec;
        std::array<bool, 4> lue;
    };
    using E = EchecLecture;
    const Cas table[] = {
        {"too few periods on screen",
         "dsox2002a",
         [](SimBench& b, DemandeCycle&) { b.agilent.RootCommand("TIM:SCAL 1.000E-5"); },
         {E::frequence, E::aucun, E::aucun, E::deuxPeriodes},
         {true, true, true, true}},
        {"channel 1 clipped",
         "dsox2002a",
         [](SimBench& b, DemandeCycle&) { b.agilent.ChanCommand("SCAL 1.000E-2", 1); },
         {E::aucun, E::saturee, E::aucun, E::aucun},
         {true, true, false, true}},
        {"a width needs two periods",
         "dsox2002a",
         [](SimBench& b, DemandeCycle& d) {
             b.agilent.RootCommand("TIM:SCAL 1.000E-5");
             d.grandeurs[1] = {"PWID", 1, "s"};
         },
         {E::frequence, E::deuxPeriodes, E::aucun, E::deuxPeriodes},
         {true, true, false, true}},
        // A keyword the instrument refuses gets no answer at all: a failed reading, not 0.
        {"a refused measurement",
         "ds1054z",
         [](SimBench&, DemandeCycle& d) {
             d.grandeurs[2] = {"VRATIO", 2, "V"};
         },
         {E::aucun, E::aucun, E::saturee, E::aucun},
         {true, true, true, true}},
    };
    for (const Cas& c : table) {
        SCOPED_TRACE(c.nom);
        ouvre(c.modele);
        regle(1000);
        DemandeCycle d = demandeDefaut();
        c.prepare(*banc, d);
        const LectureCycle l = cycle->lit(d);
        for (int q = 0; q < 4; ++q) {
            EXPECT_EQ(l.echec[q], c.echec[q]) << q;
            EXPECT_EQ(l.lue[q], c.lue[q]) << q;
            EXPECT_EQ(std::isnan(l.valeur[q]), !c.lue[q] || c.echec[q] != E::aucun) << q;
        }
        EXPECT_TRUE(l.erreurLecture());
    }
}

TEST_F(CycleMesureSim, TooManyPeriodsIsSaidWhileTheReadingsStayGood) {
    ouvre("dsox2002a");
    regle(1000);
    banc->agilent.RootCommand("TIM:SCAL 2.000E-3");  // 20 periods on screen
    const LectureCycle l = cycle->lit(demandeDefaut());
    EXPECT_FALSE(l.erreurLecture());
    EXPECT_TRUE(l.tropDePeriodes());
}

TEST_F(CycleMesureSim, ASilentInstrumentEndsTheCycleAtItsFirstQuery) {
    ouvre("dsox2002a");
    regle(1000);
    banc->bench().instrument(0)->faults().silent = true;
    banc->takeScopeCommands();
    const LectureCycle l = cycle->lit(demandeDefaut());
    EXPECT_TRUE(l.fait);
    EXPECT_TRUE(l.muet);
    EXPECT_EQ(l.lue, (std::array<bool, 4>{false, false, false, false}));
    // One query, then the front panel given back.
    EXPECT_EQ(banc->takeScopeCommands(), (QList<QByteArray>{":TIM:SCAL?", ":SYST:LOCK OFF"}));
}

TEST_F(CycleMesureSim, StopEndsTheCycleAtTheNextYieldAndGivesThePanelBack) {
    ouvre("dsox2002a");
    regle(1000);
    int appels = 0;
    cycle->pendantCycle = [&](const LectureCycle& l) {
        ++appels;
        if (l.lue[0]) banc->agilent.stop = true;  // "Arrêter" during the frequency reading
    };
    banc->takeScopeCommands();
    const LectureCycle l = cycle->lit(demandeDefaut());
    EXPECT_TRUE(l.arrete);
    EXPECT_TRUE(l.lue[0]);
    EXPECT_FALSE(l.lue[1]);
    EXPECT_FALSE(l.lue[3]);
    EXPECT_EQ(appels, 2);
    EXPECT_EQ(banc->takeScopeCommands().last(), ":SYST:LOCK OFF");
}

TEST_F(CycleMesureSim, NothingIsAskedWithoutASession) {
    ouvre("dsox2002a");
    banc->agilent.setOpen(false);
    banc->takeScopeCommands();
    const LectureCycle l = cycle->lit(demandeDefaut());
    EXPECT_FALSE(l.fait);
    EXPECT_EQ(banc->takeScopeCommands(), QList<QByteArray>{});
}

}  // namespace
