// The built-in analysis engine against the simulated DSOX1102G: configure, run, wait, read.
#include <gtest/gtest.h>

#include <QTimer>
#include <array>
#include <cmath>

#include "bode/balayage_bode.h"
#include "bode/fran_engine.h"
#include "bode/generateur_bode.h"
#include "fixtures/fran_banc.h"
#include "measure/cycle_mesure.h"
#include "platform/clock.h"
#include "quantities/printers.h"

namespace {

using fran_test::BancFRAN;

struct Circuit {
    const char* description;
    const char* mini;
    const char* maxi;
    int points;
};

// Gain within 0.2 dB and phase (channel 2 against channel 1) within 2° of the circuit, at every
// point of the sweep, over the whole range asked for.
TEST(AnalyseIntegree, ReadsTheCircuitsResponseAtEveryPoint) {
    const Circuit circuits[] = {
        {"dsox1102g,rc-lowpass", "20 Hz", "100 kHz", 60},
        {"dsox1102g,rlc-bandpass", "100 Hz", "1 MHz", 120},
    };
    for (const Circuit& c : circuits) {
        SCOPED_TRACE(c.description);
        BancFRAN banc(QString::fromLatin1(c.description));
        ASSERT_TRUE(banc.ouvert());
        TAnalyseIntegree analyse(banc.agilent);
        std::vector<EtatAnalyse> etats;
        analyse.surEtat = [&](EtatAnalyse e) { etats.push_back(e); };
        ReglagesAnalyse r;
        r.frequenceMini = QString::fromLatin1(c.mini);
        r.frequenceMaxi = QString::fromLatin1(c.maxi);
        r.points = c.points;
        ASSERT_TRUE(analyse.demarre(r)) << analyse.message().toStdString();
        EXPECT_TRUE(analyse.refus().isEmpty()) << analyse.refus().join(" | ").toStdString();
        EXPECT_EQ(analyse.attendFin(), EtatAnalyse::terminee) << analyse.message().toStdString();
        EXPECT_EQ(etats, (std::vector<EtatAnalyse>{EtatAnalyse::enCours, EtatAnalyse::terminee}));

        const LectureAnalyse l = analyse.lit();
        EXPECT_FALSE(l.partielle);
        EXPECT_TRUE(l.message.isEmpty()) << l.message.toStdString();
        ASSERT_EQ(l.points.size(), std::size_t(c.points));
        EXPECT_NEAR(l.points.front().frequence, frequenceTexte(r.frequenceMini), 1e-3);
        EXPECT_NEAR(l.points.back().frequence, frequenceTexte(r.frequenceMaxi), 1);
        const sim::Circuit& circuit = banc.physique().circuit;
        double pireGain = 0, pirePhase = 0;
        for (const PointAnalyse& p : l.points) {
            pireGain = std::max(pireGain, std::abs(p.gain - circuit.gainDb(p.frequence)));
            pirePhase = std::max(pirePhase, std::abs(p.phase - circuit.phaseDegrees(p.frequence)));
        }
        EXPECT_LT(pireGain, 0.2);
        EXPECT_LT(pirePhase, 2.0);
        std::printf("%s: worst gain error %.4f dB, worst phase error %.3f deg\n", c.description,
                    pireGain, pirePhase);
    }
}

// The settings reach the scope in the forms it accepts, the point count included (left to the
// scope it would be its own, up to 1000), limited to what the tables hold.
TEST(AnalyseIntegree, SendsEverySettingWithAPointCountTheTablesHold) {
    BancFRAN banc("dsox1102g");
    TAnalyseIntegree analyse(banc.agilent);
    banc.figeHorloge();
    ReglagesAnalyse r;
    r.frequenceMini = "1 kHz";
    r.frequenceMaxi = "10 Mhz";
    r.vpp = 0.5;
    r.charge50 = true;
    r.points = 1000;
    ASSERT_TRUE(analyse.demarre(r));
    EXPECT_TRUE(analyse.refus().isEmpty()) << analyse.refus().join(" | ").toStdString();
    const sim::FrequencyResponseAnalysis& s = banc.analyse();
    EXPECT_TRUE(s.enabled);
    EXPECT_DOUBLE_EQ(s.start, 1000);
    EXPECT_DOUBLE_EQ(s.stop, 10e6);
    EXPECT_EQ(s.points, TAnalyseIntegree::kMaxPoints);
    EXPECT_EQ(s.input, 1);
    EXPECT_EQ(s.output, 2);
    EXPECT_TRUE(s.fiftyOhm);
    EXPECT_DOUBLE_EQ(s.vpp, 0.5);
    EXPECT_TRUE(banc.analyse().running());
    EXPECT_EQ(TAnalyseIntegree::commandes(r)[6], ":FRAN:WGEN:LOAD FIFT");
}

// What the scope refuses is read back from its error queue and named with its command.
TEST(AnalyseIntegree, SaysWhichSettingTheScopeRefused) {
    struct Cas {
        double vpp;
        bool charge50;
        const char* refus;  // "" when nothing is refused
    };
    const Cas cas[] = {
        {1, false, ""},
        {10, false, ":FRAN:WGEN:VOLT 1.000E+1 (-222,\"Data out of range\")"},
        {5, true, ":FRAN:WGEN:VOLT 5.000 (-222,\"Data out of range\")"},
        {2.5, true, ""},
    };
    for (const Cas& c : cas) {
        BancFRAN banc("dsox1102g");
        TAnalyseIntegree analyse(banc.agilent);
        ReglagesAnalyse r;
        r.vpp = c.vpp;
        r.charge50 = c.charge50;
        ASSERT_TRUE(analyse.demarre(r));
        if (*c.refus == '\0') {
            EXPECT_TRUE(analyse.refus().isEmpty()) << c.vpp;
            EXPECT_TRUE(analyse.message().isEmpty()) << c.vpp;
        } else {
            EXPECT_EQ(analyse.refus(), QStringList{QString::fromLatin1(c.refus)});
            EXPECT_TRUE(analyse.message().startsWith("L'oscilloscope a refusé : :FRAN:WGEN:VOLT"))
                << analyse.message().toStdString();
        }
        // The run goes on with the value the scope kept.
        EXPECT_EQ(analyse.attendFin(), EtatAnalyse::terminee);
    }
}

// A run whose end never comes: the wait ends on its bound, or at once on a stop, and a stop
// does not spoil the next run's wait.
TEST(AnalyseIntegree, WaitEndsOnItsBoundOrOnStopAndTheNextRunWaitsAgain) {
    BancFRAN banc("dsox1102g");
    banc.figeHorloge();  // the scope's sweep stays at its first point
    TAnalyseIntegree analyse(banc.agilent);
    ReglagesAnalyse r;
    r.points = 10;
    ASSERT_TRUE(analyse.demarre(r));
    EXPECT_EQ(analyse.attendFin(), EtatAnalyse::echec);
    EXPECT_EQ(analyse.message(),
              "L'oscilloscope n'a pas signalé la fin de l'analyse dans le temps prévu");

    ASSERT_TRUE(analyse.demarre(r));
    QTimer::singleShot(0, [&] { analyse.arrete(); });
    EXPECT_EQ(analyse.attendFin(), EtatAnalyse::arretee);
    EXPECT_TRUE(analyse.message().startsWith("Attente de l'analyse arrêtée"));

    // The scope is let run to its end: a new start waits for it and sees it.
    banc.analyse().setClock([] { return platform::nowMs(); });
    ASSERT_TRUE(analyse.demarre(r));
    EXPECT_EQ(analyse.attendFin(), EtatAnalyse::terminee);
    EXPECT_EQ(analyse.lit().points.size(), 10u);
}

// "Lire" before any run gives no point and says so; before the end of a run, the points the
// scope has measured so far, each of them right; more rows than the tables hold are thinned
// over the whole sweep.
TEST(AnalyseIntegree, ReadBeforeTheEndGivesThePointsMeasuredSoFar) {
    BancFRAN banc("dsox1102g,rc-lowpass");
    banc.figeHorloge();
    TAnalyseIntegree analyse(banc.agilent);
    LectureAnalyse avant = analyse.lit();
    EXPECT_TRUE(avant.points.empty());
    EXPECT_EQ(avant.recus, 0);
    EXPECT_EQ(avant.message, "L'oscilloscope n'a rendu aucun point d'analyse");

    ReglagesAnalyse r;
    r.frequenceMini = "100 Hz";
    r.frequenceMaxi = "100 kHz";
    r.points = 40;
    ASSERT_TRUE(analyse.demarre(r));
    banc.maintenant = 20 * 250;  // about half of the sweep
    const LectureAnalyse l = analyse.lit();
    EXPECT_TRUE(l.partielle);
    ASSERT_GT(l.points.size(), 0u);
    ASSERT_LT(l.points.size(), 40u);
    EXPECT_EQ(l.message, QString("Analyse en cours : %1 points lus").arg(l.points.size()));
    const sim::Circuit& circuit = banc.physique().circuit;
    for (const PointAnalyse& p : l.points) {
        EXPECT_GE(p.frequence, 100 - 1e-6);
        EXPECT_LE(p.frequence, 100e3);
        EXPECT_NEAR(p.gain, circuit.gainDb(p.frequence), 0.2) << p.frequence;
        EXPECT_NEAR(p.phase, circuit.phaseDegrees(p.frequence), 2) << p.frequence;
    }
    // The run goes on and its end is still seen.
    banc.maintenant = 3600 * 1000;
    EXPECT_EQ(analyse.attendFin(), EtatAnalyse::terminee);

    // The scope's own setting of 1000 points (as left from its front panel).
    banc.agilent.writeString(":FRAN:SWE:POIN 1000;:FRAN:RUN");
    banc.maintenant *= 2;
    const LectureAnalyse grande = analyse.lit();
    EXPECT_EQ(grande.recus, 1000);
    ASSERT_EQ(grande.points.size(), std::size_t(TAnalyseIntegree::kMaxPoints));
    EXPECT_NEAR(grande.points.front().frequence, 100, 1e-6);
    EXPECT_NEAR(grande.points.back().frequence, 100e3, 1);
    for (std::size_t i = 1; i < grande.points.size(); ++i)
        EXPECT_GT(grande.points[i].frequence, grande.points[i - 1].frequence);
    EXPECT_EQ(grande.message,
              "L'analyse a rendu 1000 points : 256 points répartis sur toute la plage sont gardés");
}

TEST(AnalyseIntegree, AxesEncloseTheData) {
    auto points = [](std::initializer_list<std::array<double, 3>> l) {
        std::vector<PointAnalyse> v;
        for (const auto& p : l) v.push_back({p[0], 1, p[1], p[2]});
        return v;
    };
    struct Cas {
        std::vector<PointAnalyse> points;
        AxeAnalyse gain, phase, frequence;
    };
    const Cas cas[] = {
        {points({{100, -33, -135}, {1000, 0.5, 0}}), {-40, 20}, {-190, 10}, {100, 1000}},
        {points({{20, -3, -45}, {50, -1, -20}, {100, -0.2, -10}}), {-20, 0}, {-100, 10}, {20, 100}},
        {points({{1000, 6, 95}}),
         {0, 20},
         {80, 190},
         {1000 / std::sqrt(10.0), 1000 * std::sqrt(10.0)}},
        {{}, {-20, 20}, {-180, 180}, {100, 1000}},
    };
    for (const Cas& c : cas) {
        EXPECT_DOUBLE_EQ(axeGain(c.points).mini, c.gain.mini);
        EXPECT_DOUBLE_EQ(axeGain(c.points).maxi, c.gain.maxi);
        EXPECT_DOUBLE_EQ(axePhase(c.points).mini, c.phase.mini);
        EXPECT_DOUBLE_EQ(axePhase(c.points).maxi, c.phase.maxi);
        EXPECT_DOUBLE_EQ(axeFrequence(c.points).mini, c.frequence.mini);
        EXPECT_DOUBLE_EQ(axeFrequence(c.points).maxi, c.frequence.maxi);
    }
    EXPECT_DOUBLE_EQ(frequenceTexte("20 Hz"), 20);
    EXPECT_DOUBLE_EQ(frequenceTexte("1 kHz"), 1000);
    EXPECT_DOUBLE_EQ(frequenceTexte("10 Mhz"), 10e6);
    EXPECT_TRUE(std::isnan(frequenceTexte("Hz")));
}

}  // namespace

namespace {

// The phase is channel 2 against channel 1, negative for a low-pass, in the three windows that
// show it: the analysis read here, the generator sweep and the multimeter cycle give the same
// value on the same circuit (the sweep's points against the analysis table interpolated in
// log f, the multimeter at analysis frequencies).
TEST(AnalyseIntegree, PhaseAgreesWithTheGeneratorSweepAndTheMultimeter) {
    BancFRAN banc("dsox1102g,rc-lowpass");
    TAnalyseIntegree analyse(banc.agilent);
    ReglagesAnalyse r;
    r.frequenceMini = "100 Hz";
    r.frequenceMaxi = "100 kHz";
    r.points = 200;
    ASSERT_TRUE(analyse.demarre(r));
    ASSERT_EQ(analyse.attendFin(), EtatAnalyse::terminee);
    const LectureAnalyse l = analyse.lit();
    ASSERT_EQ(l.points.size(), 200u);
    const auto phaseAnalyse = [&](double f) {
        for (std::size_t i = 1; i < l.points.size(); ++i) {
            const PointAnalyse &a = l.points[i - 1], &b = l.points[i];
            if (f > b.frequence) continue;
            const double t = std::log(f / a.frequence) / std::log(b.frequence / a.frequence);
            return a.phase + t * (b.phase - a.phase);
        }
        return std::nan("");
    };

    TAgilent& a = banc.agilent;
    GenerateurInterne generateur(a);
    TBalayageBode balayage(a, generateur);
    ReglagesBode reglages;
    reglages.frequenceMini = 200;
    reglages.frequenceMaxi = 20000;
    balayage.setReglages(reglages);
    ASSERT_TRUE(balayage.demarre());
    IssuePas issue = IssuePas::suite;
    for (int n = 0; n < 2000 && issue == IssuePas::suite; ++n) issue = balayage.pas();
    EXPECT_EQ(issue, IssuePas::termine) << balayage.message().toStdString();
    ASSERT_GT(balayage.points().size(), 10u);
    double pire = 0;
    for (const PointBode& p : balayage.points()) {
        EXPECT_LT(p.phase, 0) << p.frequence;
        EXPECT_NEAR(p.phase, phaseAnalyse(p.frequence), 2) << p.frequence;
        pire = std::max(pire, std::abs(p.phase - phaseAnalyse(p.frequence)));
    }
    std::printf("sweep against analysis: worst phase difference %.3f deg over %zu points\n", pire,
                balayage.points().size());

    for (std::size_t i : {60u, 90u, 120u}) {
        const PointAnalyse& p = l.points[i];
        EXPECT_LT(p.phase, 0) << p.frequence;
        a.setFrequence(p.frequence);
        a.setVeff(0.5);
        a.sinus(true);
        a.setTimeScale(p.frequence);
        a.setChanScaleEff(0.5, 1);
        a.setChanScaleEff(0.5 * std::pow(10, p.gain / 20), 2);
        TCycleMesure cycle(a);
        DemandeCycle d;
        d.grandeurs = {GrandeurDemandee{"FREQ", 1, "Hz"}, GrandeurDemandee{"VRMS", 1, "V"},
                       GrandeurDemandee{"VRMS", 2, "V"}};
        const LectureCycle lecture = cycle.lit(d);
        ASSERT_TRUE(lecture.fait);
        EXPECT_NEAR(lecture.valeur[3], p.phase, 2) << p.frequence;
    }
}

}  // namespace
