// The multimeter mode without its window: cycles read into the quantities, the messages of a
// failed reading, ranges, recording, and what is sent or saved.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <memory>

#include "drivers/mesures_partagees.h"
#include "fixtures/sim_scope.h"
#include "measure/multimetre.h"
#include "quantities/number_format.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"

namespace {

using drivers_test::SimBench;
namespace T = textesMultimetre;

QByteArray attendu(const char* nom) {
    QFile f(QStringLiteral(MEASURE_EXPECTED_DIR "/") + QString::fromLatin1(nom));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing expected file");
}

QByteArray jointCrLf(const QList<QByteArray>& lignes) {
    QByteArray t;
    for (const QByteArray& l : lignes) t += l + "\r\n";
    return t;
}

class MultimetreSim : public ::testing::Test {
  protected:
    std::unique_ptr<SimBench> banc;
    std::unique_ptr<TMultimetre> mm;

    void ouvre(const QString& scope, double f = 1000) {
        mm.reset();
        banc.reset();
        banc = std::make_unique<SimBench>(scope + ",33220a,rc-lowpass");
        banc->connectScope(0);
        banc->connectGenerator(1);
        mm = std::make_unique<TMultimetre>(banc->agilent);
        regle(f);
    }

    void regle(double f, double veff = 1.0) {
        banc->gbf.setFrequence(f);
        banc->gbf.setVeff(veff);
        banc->gbf.sinus(true);
        banc->agilent.setTimeScale(f);
        const sim::BenchPhysics& p = *banc->physics();
        banc->agilent.setChanScaleEff(std::abs(p.channel(1).phasor) / std::sqrt(2.0), 1);
        banc->agilent.setChanScaleEff(std::abs(p.channel(2).phasor) / std::sqrt(2.0), 2);
    }

    Tvoie& voie(int q) { return mm->GrapheMult.voies[std::size_t(q)]; }
};

TEST_F(MultimetreSim, AGoodCycleShowsEachValueWithItsUncertainty) {
    ouvre("dsox2002a");
    const AffichageMesure a = mm->CycleMesure();
    EXPECT_TRUE(mm->pointValable());
    EXPECT_FALSE(a.erreurVisible);
    EXPECT_FALSE(a.erreurAcq);
    EXPECT_EQ(a.legende[0], " f=" + voie(0).StrValeur(voie(0).valeurCourante) + " ");
    EXPECT_TRUE(a.legende[1].startsWith(" Ve=")) << a.legende[1].toStdString();
    EXPECT_TRUE(a.legende[3].startsWith(QStringLiteral(" φ=-"))) << a.legende[3].toStdString();
    EXPECT_NEAR(frequenceMesuree, 1000, 5);
    for (int q = 0; q < 4; ++q) EXPECT_GT(voie(q).incertitudeCourante, 0) << q;
    EXPECT_EQ(mm->titreGroupe(1), QStringLiteral("CH1 tension efficace +5 V"));
}

// The instrument's voltage uncertainty follows the scale of each cycle, not only the scale of
// the last read-back: the front panel is handed back after every cycle and may have been turned.
TEST_F(MultimetreSim, ChannelUncertaintyFollowsTheScaleOfEachCycle) {
    ouvre("dsox2002a");
    mm->CycleMesure();
    const double avant = voie(1).incertitudeCourante;
    // The user turns channel 1's knob by hand between two cycles.
    const double s = banc->agilent.getFloat(":CHAN1:SCAL?", NAN);
    banc->agilent.ChanCommand("SCAL " + formatValeurSCPI(2 * s), 1);
    mm->CycleMesure();
    ASSERT_TRUE(mm->pointValable());
    EXPECT_NEAR(voie(1).fullScale, 16 * s, 1e-9);
    EXPECT_NEAR(voie(1).incertitudeType, 0.0425 * 16 * s / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(voie(1).incertitudeCourante, 2 * avant, 1e-9);
}

// Each failed reading with the caption and hint of its label and the warnings it raises; the
// quantity keeps its last good value and no point can be recorded.
TEST_F(MultimetreSim, FailedReadingsSayWhyAndRecordNothing) {
    struct Cas {
        const char* nom;
        std::function<void(TMultimetre&, SimBench&)> prepare;
        int q;  // the quantity that fails
        QString legende;
        QString bulle;
        QString texteErreur;  // of LabelErreur, when it shows
        bool deuxPeriodes;
    };
    const Cas table[] = {
        {"too few periods",
         [](TMultimetre&, SimBench& b) { b.agilent.RootCommand("TIM:SCAL 1.000E-5"); }, 0, " f=? ",
         "", T::kPasAssezDePeriodes, true},
        {"clipped channel 1",
         [](TMultimetre&, SimBench& b) { b.agilent.ChanCommand("SCAL 1.000E-2", 1); }, 1, " Ve=? ",
         "CH1 saturée ?", T::kDonneesIncorrectes, false},
        {"clipped channel 2",
         [](TMultimetre&, SimBench& b) { b.agilent.ChanCommand("SCAL 1.000E-2", 2); }, 2, " Vs=? ",
         "CH2 saturée ?", T::kDonneesIncorrectes, false},
        // Channel 2 measures a width too: both channels on the same signal; channel 2 switched
        // off, so the phase has no second edge.
        {"phase not measurable",
         [](TMultimetre& m, SimBench& b) {
             m.GrapheMult.voies[2].NumVoie = 1;
             b.agilent.ChanCommand("DISP 0", 2);
         },
         3, QStringLiteral(" φ=? "), T::kMoinsDeDeuxPeriodes, T::kDonneesIncorrectes, true},
    };
    for (const Cas& c : table) {
        SCOPED_TRACE(c.nom);
        ouvre("dsox2002a");
        mm->CycleMesure();  // a good cycle first: the values to fall back on
        ASSERT_TRUE(mm->pointValable());
        const double bonne = voie(c.q).valeurCourante;
        c.prepare(*mm, *banc);
        const AffichageMesure a = mm->CycleMesure();
        EXPECT_EQ(a.legende[std::size_t(c.q)], c.legende);
        EXPECT_EQ(a.bulle[std::size_t(c.q)], c.bulle);
        EXPECT_TRUE(a.erreurAcq);
        EXPECT_TRUE(a.erreurVisible);
        EXPECT_EQ(a.texteErreur, c.texteErreur);
        EXPECT_EQ(a.deuxPeriodes, c.deuxPeriodes);
        EXPECT_EQ(voie(c.q).valeurCourante, bonne);
        EXPECT_TRUE(mm->GrapheMult.ErreurLectureGlb);
        EXPECT_FALSE(mm->enregistre());
        EXPECT_EQ(mm->GrapheMult.NbrePoints(), 0);
    }
}

TEST_F(MultimetreSim, ASilentInstrumentIsSaidAndTheModeStaysUsable) {
    ouvre("dso1002a");
    banc->bench().instrument(0)->faults().silent = true;
    const AffichageMesure a = mm->CycleMesure();
    EXPECT_TRUE(a.erreurVisible);
    EXPECT_EQ(a.texteErreur, T::kMuet);
    EXPECT_FALSE(mm->enregistre());
    // Back on its feet: the next cycle reads again.
    banc->bench().instrument(0)->faults().silent = false;
    banc->agilent.io->clear();
    mm->CycleMesure();
    EXPECT_TRUE(mm->pointValable());
    EXPECT_TRUE(mm->enregistre());
}

TEST_F(MultimetreSim, TooManyPeriodsShowsOnlyDuringTheCycle) {
    ouvre("dsox2002a", 1200);
    banc->agilent.RootCommand("TIM:SCAL 1.000E-3");  // 1 / 0.001 = 1000 < 1200
    QStringList vus;
    mm->pendantCycle = [&](const AffichageMesure& a) {
        if (a.erreurVisible) vus << a.texteErreur;
    };
    const AffichageMesure a = mm->CycleMesure();
    EXPECT_TRUE(vus.contains(T::kTropDePeriodes));
    EXPECT_FALSE(a.erreurVisible);
    EXPECT_TRUE(mm->pointValable());
}

TEST_F(MultimetreSim, RangesFollowTheReadings) {
    // 47 Hz under "Freq. min" 100: the range opens down to 20 Hz.
    ouvre("dsox2002a", 47);
    voie(0).mini = 100;
    AffichageMesure a = mm->CycleMesure();
    EXPECT_EQ(voie(0).mini, 20);
    EXPECT_TRUE(a.plageFrequence);
    // 15 kHz over "Freq. max" 10 kHz: up to 20 kHz.
    regle(15000);
    voie(0).maxi = 10000;
    a = mm->CycleMesure();
    EXPECT_EQ(voie(0).maxi, 20000);
    EXPECT_TRUE(a.plageFrequence);
    // 3.7 V RMS on channel 1 with a range of 2: the range becomes 4.
    regle(1000, 3.7);
    voie(1).maxi = 2;
    a = mm->CycleMesure();
    ASSERT_TRUE(mm->pointValable());
    ASSERT_GT(voie(1).valeurCourante, 3);
    ASSERT_LT(voie(1).valeurCourante, 4);
    EXPECT_EQ(voie(1).maxi, 4);
    EXPECT_TRUE(a.titres);
    EXPECT_EQ(mm->titreGroupe(1), QStringLiteral("CH1 tension efficace +4 V"));
}

TEST_F(MultimetreSim, AStoppedCycleRecordsNothing) {
    ouvre("dsox2002a");
    mm->CycleMesure();
    ASSERT_TRUE(mm->pointValable());
    // "Arrêter" after the frequency: the channel values would be the previous cycle's.
    mm->pendantCycle = [&](const AffichageMesure&) {
        if (voie(0).valeurCourante > 0) banc->agilent.stop = true;
    };
    regle(2000);
    mm->CycleMesure();
    EXPECT_FALSE(mm->pointValable());
    EXPECT_FALSE(mm->enregistre());
    EXPECT_EQ(mm->GrapheMult.NbrePoints(), 0);
}

// In continuous mode "Acquisition" may be pressed while a cycle runs: the point is that of the
// cycle under way, once all its readings are in.
TEST_F(MultimetreSim, APointAskedDuringACycleTakesThatCycle) {
    ouvre("dsox2002a", 500);
    mm->continu = true;
    mm->CycleMesure();
    regle(3000);
    bool demande = false;
    mm->pendantCycle = [&](const AffichageMesure&) {
        if (!demande) demande = !mm->enregistre();
    };
    mm->CycleMesure();
    ASSERT_TRUE(demande);
    ASSERT_EQ(mm->GrapheMult.NbrePoints(), 1);
    EXPECT_NEAR(voie(0).valeur[0], 3000, 15);
    EXPECT_EQ(voie(1).valeur[0], voie(1).valeurCourante);
    EXPECT_EQ(voie(2).valeur[0], voie(2).valeurCourante);
}

TEST_F(MultimetreSim, RecordingUndoAndResetKeepTheCountsTrue) {
    ouvre("dsox2002a");
    for (int i = 0; i < 4; ++i) {
        mm->CycleMesure();
        ASSERT_TRUE(mm->enregistre());
        EXPECT_EQ(mm->AcqASauver, i == 3);
    }
    mm->defait();
    EXPECT_EQ(mm->GrapheMult.NbrePoints(), 3);
    mm->raz();
    EXPECT_EQ(mm->GrapheMult.NbrePoints(), 0);
    EXPECT_FALSE(mm->AcqASauver);
    mm->defait();
    EXPECT_EQ(mm->GrapheMult.NbrePoints(), 0);
}

// Points written straight into the tables, in recording order: 1000, 100 then 500 Hz.
void remplit(TMultimetre& m) {
    const double f[] = {1000, 100, 500}, uf[] = {0.05, 0.0053, 0.0265};
    const double ve[] = {1, 1, 0.998}, vs[] = {0.8467, 0.998, 0.9535};
    const double ph[] = {175, -8.99, -170}, uph[] = {0.36, 0.037, 0.18};
    auto& v = m.GrapheMult.voies;
    for (std::size_t i = 0; i < 3; ++i) {
        v[0].valeur[i] = f[i];
        v[0].incertitude[i] = uf[i];
        v[1].valeur[i] = ve[i];
        v[1].incertitude[i] = 0.0098;
        v[2].valeur[i] = vs[i];
        v[2].incertitude[i] = 0.0049;
        v[3].valeur[i] = ph[i];
        v[3].incertitude[i] = uph[i];
    }
    m.GrapheMult.setNbrePoints(3);
}

TEST(MultimetreExport, TransferTextsAndFileByteForByte) {
    TAgilent agilent;
    TMultimetre m(agilent);
    remplit(m);
    const PageMultimetre page{"Filtre RC passe-bas", QStringLiteral("R"), QStringLiteral("Ω"),
                              "1000"};
    // The file keeps the recording order.
    EXPECT_EQ(m.fichier(','), attendu("multimetre_points.csv"));
    EXPECT_EQ(jointCrLf(m.texteTransfert(eLoad, page, "/opt/oscilab/oscilab")),
              attendu("multimetre_load.txt"));
    EXPECT_EQ(jointCrLf(m.texteTransfert(ePlus, page, "/opt/oscilab/oscilab")),
              attendu("multimetre_plus.txt"));
    // "Nouvelle Page": the constant block but no source or title.
    const QList<QByteArray> add = m.texteTransfert(eAdd, page, "/opt/oscilab/oscilab");
    EXPECT_EQ(add.first(), "Filtre RC passe-bas");
    EXPECT_EQ(add.last(), "1000");
}

TEST(MultimetreExport, WithoutThePhaseTwoValueColumns) {
    TAgilent agilent;
    TMultimetre m(agilent);
    remplit(m);
    m.GrapheMult.voies[3].active = false;
    EXPECT_EQ(m.fichier(','), attendu("multimetre_sans_phase.csv"));
    EXPECT_EQ(m.texteTransfert(eLoad, {}, "x")[3], "f\tVe\tVs");
}

}  // namespace
