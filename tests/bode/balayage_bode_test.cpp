// The Bode sweep engine against the simulated bench, without any window.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iostream>

#include "drivers/mesures_partagees.h"
#include "export/csv_options.h"
#include "fixtures/banc_bode.h"

using bode_test::balaie;
using bode_test::BancBode;
using bode_test::ecart;

namespace {

// Where channel 2 is read over at least two divisions of the finest scale, the converter's
// step is small against the signal: the gain and the phase must then match the circuit. The
// gain's bound is set by the RMS readings themselves: each family's RMS is taken over the
// screen, and the 1-2-5 time base shows between two and five periods, rarely a whole number of
// them; the missing part of a period moves each channel's reading by up to a few per cent.
constexpr double kToleranceGainDb = 0.6;
constexpr double kTolerancePhase = 2.0;
constexpr double kV2Lisible = 0.02;
// No sweep of these tests needs more steps (points plus range changes).
constexpr int kBornePas = 2000;

ReglagesBode reglages(double mini, double maxi, double veff = 1.0) {
    ReglagesBode r;
    r.frequenceMini = mini;
    r.frequenceMaxi = maxi;
    r.veff = veff;
    return r;
}

struct Balayage {
    const char* banc;
    double mini, maxi;
};

class BalayageComplet : public ::testing::TestWithParam<Balayage> {};

TEST_P(BalayageComplet, EveryPointAgreesWithTheCircuit) {
    const Balayage c = GetParam();
    BancBode banc(QString::fromLatin1(c.banc));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(c.mini, c.maxi));
    ASSERT_TRUE(b.demarre());
    int pas = 0;
    EXPECT_EQ(balaie(b, kBornePas, &pas), IssuePas::termine) << b.message().toStdString();
    const std::vector<PointBode>& p = b.points();
    ASSERT_GE(p.size(), 25u);
    EXPECT_DOUBLE_EQ(p.front().frequence, c.mini);
    double haut = 0;
    for (const PointBode& x : p) haut = std::max(haut, x.frequence);
    EXPECT_LE(haut, 1.05 * c.maxi);
    EXPECT_GT(haut * b.multFreq(), 1.05 * c.maxi / 1.3);
    double pireGain = 0, pirePhase = 0;
    int verifies = 0;
    for (const PointBode& x : p) {
        if (x.v2 < kV2Lisible) continue;
        ++verifies;
        const auto e = ecart(banc, x);
        pireGain = std::max(pireGain, std::abs(e.gainDb));
        pirePhase = std::max(pirePhase, std::abs(e.phaseDeg));
        EXPECT_LE(std::abs(e.gainDb), kToleranceGainDb) << x.frequence << " Hz";
        EXPECT_LE(std::abs(e.phaseDeg), kTolerancePhase) << x.frequence << " Hz";
    }
    EXPECT_GE(verifies, int(p.size()) * 3 / 4);
    std::cout << c.banc << ": " << p.size() << " points in " << pas << " steps, worst " << pireGain
              << " dB, " << pirePhase << " deg\n";
}

INSTANTIATE_TEST_SUITE_P(Bancs, BalayageComplet,
                         ::testing::Values(Balayage{"dsox2002a,33220a,rc-lowpass", 100, 100000},
                                           Balayage{"dsox2002a,33220a,rc-highpass", 100, 100000},
                                           Balayage{"dso1002a,33220a,rc-lowpass", 100, 100000},
                                           Balayage{"dso1002a,33220a,rc-highpass", 100, 100000},
                                           Balayage{"dso3062a,33220a,rc-lowpass", 100, 100000},
                                           Balayage{"dsox2002a,rlc-bandpass,r=100", 500, 50000},
                                           Balayage{"ds1054z,33220a,rlc-bandpass,r=100", 500,
                                                    50000}));

// Ratios between neighbouring frequencies once the points are sorted.
std::vector<std::pair<double, double>> ecartsTries(const std::vector<PointBode>& p) {
    std::vector<double> f;
    for (const PointBode& x : p) f.push_back(x.frequence);
    std::sort(f.begin(), f.end());
    std::vector<std::pair<double, double>> r;  // (geometric middle, ratio)
    for (std::size_t i = 1; i < f.size(); ++i)
        r.push_back({std::sqrt(f[i] * f[i - 1]), f[i] / f[i - 1]});
    return r;
}

TEST(BalayageBode, PointsCrowdWhereTheGainChangesFast) {
    BancBode banc(QStringLiteral("dsox2002a,rlc-bandpass,r=100"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(500, 50000));
    ASSERT_TRUE(b.demarre());
    ASSERT_EQ(balaie(b, kBornePas), IssuePas::termine);
    const double f0 = banc.physique().circuit.characteristicFrequency();
    double pireAuCentre = 1, meilleurAuxBouts = 10;
    for (const auto& [f, r] : ecartsTries(b.points())) {
        if (f > f0 / 1.5 && f < f0 * 1.5) pireAuCentre = std::max(pireAuCentre, r);
        if (f < 1000 || f > 25000) meilleurAuxBouts = std::min(meilleurAuxBouts, r);
    }
    // Near the resonance the ratio is 1.25^0.33 (1.076) or one growth step above it (1.117);
    // at the ends it is 1.25, or 1.18 on the -20 dB/decade slope where it cannot grow back.
    EXPECT_LT(pireAuCentre, meilleurAuxBouts);
    EXPECT_LT(pireAuCentre, 1.12);
    EXPECT_GT(meilleurAuxBouts, 1.17);
    // Where the ratio shrank the frequency went back one step: a lower frequency follows a
    // higher one in recording order, and both points are kept.
    const auto& p = b.points();
    const bool retour = std::adjacent_find(p.begin(), p.end(), [](const auto& a, const auto& c) {
                            return c.frequence < a.frequence;
                        }) != p.end();
    EXPECT_TRUE(retour);
}

TEST(BalayageBode, FlatResponseKeepsTheRatioAndTheFixedStepAddsItsStep) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-highpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(30000, 300000));
    ASSERT_TRUE(b.demarre());
    ASSERT_EQ(balaie(b, kBornePas), IssuePas::termine);
    const auto& p = b.points();
    ASSERT_EQ(p.size(), 11u);  // 30 kHz × 1.25^k up to 1.05 × 300 kHz
    for (std::size_t i = 1; i < p.size(); ++i)
        EXPECT_NEAR(p[i].frequence / p[i - 1].frequence, 1.25, 1e-12);

    ReglagesBode r = reglages(1000, 10000);
    r.pasManuel = true;
    r.pas = 1125;
    b.efface();
    b.setReglages(r);
    ASSERT_TRUE(b.demarre());
    ASSERT_EQ(balaie(b, kBornePas), IssuePas::termine);
    ASSERT_EQ(b.points().size(), 9u);  // 1000 + 8 × 1125 = 10000
    EXPECT_DOUBLE_EQ(b.points().back().frequence, 10000);
}

TEST(BalayageBode, ChannelTwoTooSmallGetsTheLevelRaisedThenAFinerScale) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-lowpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(100000, 1000000, 0.5));
    ASSERT_TRUE(b.demarre());
    const double calibreInitial = b.calibreV2();
    int reessais = 0;
    while (b.points().empty()) {
        ASSERT_EQ(b.pas(), IssuePas::suite) << b.message().toStdString();
        ASSERT_LE(++reessais, TBalayageBode::kMaxReglages + 1);
    }
    EXPECT_GT(reessais, 1);
    EXPECT_GT(b.veff(), 0.5);                  // the generator level went up
    EXPECT_LT(b.calibreV2(), calibreInitial);  // and channel 2 was zoomed in
    const PointBode& p = b.points().front();
    EXPECT_GE(p.v2, b.calibreV2());  // at least one division
    EXPECT_LE(std::abs(ecart(banc, p).gainDb), kToleranceGainDb);
}

TEST(BalayageBode, ChannelTwoClippedGetsACoarserScale) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-highpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(20000, 200000, 0.1));
    ASSERT_TRUE(b.demarre());
    const double calibreInitial = b.calibreV2();
    // A higher level set by hand: channel 1 follows, channel 2 keeps its fine scale and clips.
    EXPECT_DOUBLE_EQ(b.changeNiveau(3.0), 3.0);
    int reessais = 0;
    while (b.points().empty()) {
        ASSERT_EQ(b.pas(), IssuePas::suite) << b.message().toStdString();
        ASSERT_LE(++reessais, TBalayageBode::kMaxReglages + 1);
    }
    EXPECT_GT(reessais, 1);
    EXPECT_GE(b.calibreV2(), 10 * calibreInitial);
    EXPECT_DOUBLE_EQ(b.veff(), 3.0);  // the level is lowered only at the coarsest scale
    EXPECT_LE(std::abs(ecart(banc, b.points().front()).gainDb), kToleranceGainDb);
}

// Far above the low-pass cut-off (160 Hz here) channel 2 stays below one division even at the
// finest scale the drivers send: the reading is kept there, and the sweep reaches its end.
TEST(BalayageBode, SignalBelowTheFinestScaleEndsTheSweep) {
    for (const char* description :
         {"dsox2002a,rc-lowpass,c=1e-6", "dsox2002a,33220a,rc-lowpass,c=1e-6"}) {
        BancBode banc(QString::fromLatin1(description));
        ASSERT_TRUE(banc.ouvert());
        TBalayageBode b(banc.agilent, banc.generateur());
        b.setReglages(reglages(100000, 1000000));
        ASSERT_TRUE(b.demarre());
        int pas = 0;
        ASSERT_EQ(balaie(b, kBornePas, &pas), IssuePas::termine)
            << description << " " << b.message().toStdString();
        EXPECT_LE(pas, int(b.points().size()) * (TBalayageBode::kMaxReglages + 1));
        EXPECT_DOUBLE_EQ(b.calibreV2(), TBalayageBode::kEchelleMin) << description;
        EXPECT_LT(b.points().back().v2, TBalayageBode::kEchelleMin) << description;
        EXPECT_GT(b.points().back().frequence, 900000) << description;
    }
}

TEST(BalayageBode, AnUnmeasurablePointStopsTheSweepAndStartResumesIt) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-lowpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(100, 1000));
    ASSERT_TRUE(b.demarre());
    for (int i = 0; i < 4; ++i) ASSERT_EQ(b.pas(), IssuePas::suite);
    const std::size_t avant = b.points().size();
    // A capacitor far too large goes in: nothing comes out of the circuit, whose output has no
    // edge left to measure a phase on.
    banc.physique().circuit.capacitance = 1.0;
    int pas = 0;
    EXPECT_EQ(balaie(b, TBalayageBode::kMaxReglages + 2, &pas), IssuePas::erreur);
    EXPECT_LE(pas, TBalayageBode::kMaxReglages + 1);
    EXPECT_FALSE(b.message().isEmpty());
    EXPECT_FALSE(b.acqEnCours());
    EXPECT_EQ(b.points().size(), avant);
    EXPECT_EQ(b.pas(), IssuePas::arrete);  // an ended sweep takes no further step

    banc.physique().circuit.capacitance = 100e-9;
    const double suivante = b.frequenceCourante() * b.multFreq();
    ASSERT_TRUE(b.demarre());
    EXPECT_DOUBLE_EQ(b.frequenceCourante(), suivante);
    EXPECT_EQ(balaie(b, kBornePas), IssuePas::termine);
    EXPECT_GT(b.points().size(), avant + 3);
}

TEST(BalayageBode, AnUnreadableChannelOneIsAnErrorNotZero) {
    for (const char* description : {"dsox2002a,33220a,rc-lowpass", "dso1002a,33220a,rc-lowpass",
                                    "ds1054z,33220a,rc-lowpass"}) {
        BancBode banc(QString::fromLatin1(description));
        ASSERT_TRUE(banc.ouvert());
        TBalayageBode b(banc.agilent, banc.generateur());
        b.setReglages(reglages(100, 1000));
        ASSERT_TRUE(b.demarre());
        const double niveau = b.veff();
        // Channel 1 clipped by a scale far too fine: the scope gives no RMS value for it.
        banc.agilent.ChanCommand("SCAL 0.01", 1);
        EXPECT_EQ(b.pas(), IssuePas::erreur) << description;
        EXPECT_FALSE(b.message().isEmpty());
        EXPECT_TRUE(b.points().empty());
        EXPECT_DOUBLE_EQ(b.veff(), niveau);
        EXPECT_DOUBLE_EQ(banc.generateur().Veff(), niveau);
    }
}

TEST(BalayageBode, StopIsHonouredBetweenStepsAndDuringTheSettlingWait) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-lowpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(100, 1000));
    ASSERT_TRUE(b.demarre());
    ASSERT_EQ(b.pas(), IssuePas::suite);
    const double f = banc.gbf.frequence();
    // Between two steps: the next one sends nothing.
    b.arrete();
    EXPECT_EQ(b.pas(), IssuePas::arrete);
    EXPECT_DOUBLE_EQ(banc.gbf.frequence(), f);
    EXPECT_FALSE(b.acqEnCours());
    EXPECT_EQ(b.points().size(), 1u);

    // During the settling wait of a resumed sweep.
    ASSERT_TRUE(b.demarre());
    QTimer::singleShot(0, [&] { b.arrete(); });
    EXPECT_EQ(b.pas(), IssuePas::arrete);
    EXPECT_EQ(b.points().size(), 1u);
}

TEST(BalayageBode, UndoGoesBackOnePointAndResumesFromThere) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-lowpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    b.setReglages(reglages(100, 1000));
    ASSERT_TRUE(b.demarre());
    ASSERT_EQ(b.pas(), IssuePas::suite);
    ASSERT_EQ(b.pas(), IssuePas::suite);
    b.defait();
    EXPECT_EQ(b.points().size(), 1u);
    EXPECT_DOUBLE_EQ(b.frequenceCourante(), 100);
    EXPECT_EQ(b.pas(), IssuePas::arrete);
    ASSERT_TRUE(b.demarre());
    EXPECT_DOUBLE_EQ(b.frequenceCourante(), 125);
    b.defait();
    b.defait();
    EXPECT_TRUE(b.points().empty());
    EXPECT_DOUBLE_EQ(b.frequenceCourante(), 100);
}

TEST(BalayageBode, FullTablesEndTheSweepWithoutWritingPastThem) {
    BancBode banc(QStringLiteral("dsox2002a,33220a,rc-lowpass"));
    ASSERT_TRUE(banc.ouvert());
    TBalayageBode b(banc.agilent, banc.generateur());
    ReglagesBode r = reglages(1000, 10000);
    r.pasManuel = true;
    r.pas = 9000.0 / 4096;  // what a literal fixed step allows: 4096 steps over the span
    r.phaseActive = false;
    b.setReglages(r);
    ASSERT_TRUE(b.demarre());
    EXPECT_EQ(balaie(b, 400), IssuePas::tablesPleines);
    EXPECT_EQ(b.points().size(), std::size_t(TBalayageBode::kMaxPoints));
    EXPECT_FALSE(b.message().isEmpty());
    EXPECT_TRUE(std::isnan(b.points().back().phase));
    // Starting again does not add a point either.
    ASSERT_TRUE(b.demarre());
    EXPECT_EQ(b.pas(), IssuePas::tablesPleines);
    EXPECT_EQ(b.points().size(), std::size_t(TBalayageBode::kMaxPoints));
}

TEST(BalayageBode, FixedStepIsKeptWithinTheTablesAndEightSteps) {
    constexpr double n = TBalayageBode::kMaxPoints - 1;
    struct Cas {
        double pas, mini, maxi, attendu;
    };
    for (const Cas& c :
         {Cas{0.1, 1000, 10000, (10500.0 - 1000) / n}, Cas{50, 1000, 10000, 50},
          Cas{5000, 1000, 10000, 9000.0 / 8}, Cas{NAN, 100, 1000, (1050.0 - 100) / n}}) {
        EXPECT_DOUBLE_EQ(TBalayageBode::pasBorne(c.pas, c.mini, c.maxi), c.attendu) << c.pas;
        // The sweep from mini by this step to 1.05 × maxi fits the tables.
        const double p = TBalayageBode::pasBorne(c.pas, c.mini, c.maxi);
        EXPECT_LE(std::floor((1.05 * c.maxi - c.mini) / p) + 1, TBalayageBode::kMaxPoints);
    }
}

TEST(BalayageBode, GainAxisWidensOnTheFirstDigit) {
    struct Cas {
        double g, maxi, miniLog;  // before
        bool change;
        double maxiApres, miniLogApres;
    };
    for (const Cas& c :
         {Cas{3.7, 1.5, 0.009, true, 4, 0.009}, Cas{0.0042, 1.5, 0.009, true, 1.5, 0.003},
          Cas{0.0012, 1.5, 0.009, true, 1.5, 0.0009}, Cas{2e-9, 1.5, 0.009, true, 1.5, 1e-6},
          Cas{0.5, 1.5, 0.009, false, 1.5, 0.009}, Cas{NAN, 1.5, 0.009, false, 1.5, 0.009}}) {
        double maxi = c.maxi, miniLog = c.miniLog;
        EXPECT_EQ(TBalayageBode::elargitAxeGain(c.g, maxi, miniLog), c.change) << c.g;
        EXPECT_DOUBLE_EQ(maxi, c.maxiApres) << c.g;
        EXPECT_NEAR(miniLog, c.miniLogApres, 1e-15) << c.g;
    }
}

// Every reading carries the uncertainty of its family's model, computed from the sweep's own
// scales, time base and frequency; the choices and values shared with the multimeter stay as
// they were.
TEST(BalayageBode, UncertaintiesFollowTheFamilyModelAndLeaveSharedValuesAlone) {
    for (const char* description : {"dsox2002a,33220a,rc-lowpass", "dso1002a,33220a,rc-lowpass"}) {
        BancBode banc(QString::fromLatin1(description));
        ASSERT_TRUE(banc.ouvert());
        ChoixCSV choix;
        choix.composee = 2;
        AppliqueOptions(choix);
        baseDeTemps = 0.02;
        frequenceMesuree = 50;
        TBalayageBode b(banc.agilent, banc.generateur());
        b.setReglages(reglages(1000, 10000));
        ASSERT_TRUE(b.demarre());
        ASSERT_EQ(b.pas(), IssuePas::suite);
        const PointBode& p = b.points().front();
        const double c1 = b.calibreV1(), c2 = b.calibreV2();
        const bool dsox = banc.agilent.infiniVision;
        const double u1 =
            dsox ? 0.0425 * 8 * c1 / std::sqrt(3.0) : 8 * c1 / 256 / std::sqrt(12.0) / 2;
        const double u2 =
            dsox ? 0.0425 * 8 * c2 / std::sqrt(3.0) : 8 * c2 / 256 / std::sqrt(12.0) / 2;
        // The time base the step left on the scope.
        const double t = banc.agilent.getFloat(":TIM:SCAL?", NAN);
        EXPECT_GT(t, 1e-4);
        const double uPhase =
            (360 + std::abs(p.phase)) * 1000 * (dsox ? t / 5000 : t / 1024 / std::sqrt(12.0));
        EXPECT_NEAR(p.incertitudeV1, u1, 1e-12) << description;
        EXPECT_NEAR(p.incertitudeV2, u2, 1e-12) << description;
        EXPECT_NEAR(p.incertitudePhase, uPhase, 1e-12) << description;
        EXPECT_NEAR(p.incertitudeGain, p.gain * std::hypot(u1 / p.v1, u2 / p.v2), 1e-12);
        EXPECT_GT(p.incertitudeGain, 0);
        EXPECT_EQ(incertitudeComposee(), 2);
        EXPECT_EQ(baseDeTemps, 0.02);
        EXPECT_EQ(frequenceMesuree, 50);
        AppliqueOptions(ChoixCSV{});
    }
}

}  // namespace
