// The Bode window driven as a user would, against the simulated bench.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

#include "bode/bode_form.h"
#include "export/csv_options.h"
#include "fixtures/banc_bode.h"
#include "quantities/float_edit.h"
#include "quantities/number_format.h"
#include "support/test_main.h"

using bode_test::balaie;
using bode_test::BancBode;

namespace {

// Fixture shared by the window tests: ouvre builds a bench and a window on its scope and
// generator, swaps the window's transfer and file-choice hooks for local stubs, and waits until it
// is idle. Tests then trigger actions and call attendRepos to let the queued steps run. TearDown
// stops any sweep and destroys the window before the bench.
class FenetreBode : public ::testing::Test {
  protected:
    // Owned bench. The window is built on references to its scope and generator, so it must
    // outlive the window.
    std::unique_ptr<BancBode> banc;
    std::unique_ptr<TBodeForm> form;
    // Every call to the transfer stub, in call order, as (order, lines), so tests can index the
    // first, second and third send.
    QList<std::pair<Tenvoi, QList<QByteArray>>> envois;
    // Value the transfer stub returns. Setting it to false makes the window see a send that the
    // partner did not take.
    bool envoiRecu = true;
    // Directory that the file-choice stub points into, so saved CSV files land in a place the
    // tests can check.
    QTemporaryDir dossier;

    // The order matters: the bench must exist before the window, and the hooks must be replaced
    // before show so that no real transfer or file dialog can run.
    void ouvre(const QString& description, double mini, double maxi) {
        banc = std::make_unique<BancBode>(description);
        ASSERT_TRUE(banc->ouvert());
        form = std::make_unique<TBodeForm>(banc->agilent, banc->gbf);
        // Without an external generator on the bench, the window has to drive the scope's own
        // generator.
        form->gbfInterne = !banc->avecGBF();
        form->envoiTracella = [this](Tenvoi ordre, const QList<QByteArray>& l) {
            envois.append({ordre, l});
            return envoiRecu;
        };
        // Returns a path with no extension. The save test then expects the file as bode.CSV.
        form->choisitFichierCSV = [this] { return dossier.filePath(QStringLiteral("bode")); };
        form->EditMaxi->setValue(maxi);
        form->EditMini->setValue(mini);
        form->show();
        // Lets the events queued by show run, so each test starts from an idle window.
        attendRepos();
    }

    // The save flag is cleared and the sweep stopped before the window goes, so that no save
    // question or step remains pending. The window is reset before the bench because it holds
    // references into it.
    void TearDown() override {
        if (form) {
            form->acqASauver = false;
            form->balayage().arrete();
            form.reset();
        }
        banc.reset();
    }

    // Busy if any of three hold: Stop is enabled, an acquisition is running, or Acquisition is
    // disabled.
    bool occupe() const {
        return form->StopAction->isEnabled() || form->acqEnCours() ||
               !form->EnregistreAction->isEnabled();
    }

    // Lets the queued steps run until the window is idle again (or the bound of event rounds
    // is reached).
    void attendRepos(int tours = 200000) {
        // One round always runs first, so events posted just before the call are handled even when
        // the window does not yet look busy. The loop gives up after the bound, and later
        // expectations then fail.
        QCoreApplication::processEvents();
        for (int i = 0; i < tours && occupe(); ++i) QCoreApplication::processEvents();
    }

    // The same sweep by the engine alone on a fresh bench.
    std::vector<double> frequencesMoteurSeul(const QString& description, double mini, double maxi) {
        // A fresh bench, so levels and scales left over from the window's sweep cannot change the
        // engine's choices.
        BancBode b(description);
        TBalayageBode s(b.agilent, b.generateur());
        ReglagesBode r;
        r.frequenceMini = mini;
        r.frequenceMaxi = maxi;
        s.setReglages(r);
        std::vector<double> f;
        // An empty list is returned when the sweep fails to start or does not end, so the equality
        // check fails.
        if (!s.demarre() || balaie(s, 2000) != IssuePas::termine) return f;
        for (const PointBode& p : s.points()) f.push_back(p.frequence);
        return f;
    }

    // Frequencies in recording order, as the window's engine stored them.
    std::vector<double> frequences() const {
        std::vector<double> f;
        for (const PointBode& p : form->balayage().points()) f.push_back(p.frequence);
        return f;
    }
};

TEST_F(FenetreBode, AcquisitionRunsAWholeSweepAsTheEngineAloneWould) {
    // Far above the cut-off the level and the scales change at almost every point: each change
    // must lead to one measurement again, never to a second chain of steps.
    const QString description = QStringLiteral("dsox2002a,33220a,rc-lowpass");
    ouvre(description, 10000, 100000);
    EXPECT_TRUE(
        form->windowTitle().startsWith(QStringLiteral("Diagramme de Bode auto, mesures par ")));
    // Stop becomes enabled before any event runs, so the sweep has already started inside trigger.
    form->EnregistreAction->trigger();
    EXPECT_TRUE(form->StopAction->isEnabled());
    attendRepos();
    EXPECT_FALSE(form->acqEnCours());
    EXPECT_TRUE(form->LabelErreurLecture->isHidden());
    EXPECT_TRUE(form->acqASauver);
    EXPECT_TRUE(form->TracellaAction->isEnabled());
    EXPECT_GT(form->VeffEdit->Value(), 1.0);  // the auto-ranging raised the level, shown here
    const std::vector<double> f = frequences();
    // Equal lists mean the window added exactly one measurement for each engine step.
    EXPECT_EQ(f, frequencesMoteurSeul(description, 10000, 100000));
}

TEST_F(FenetreBode, StopEndsTheSweepWithinOneStepAndAcquisitionResumes) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-lowpass"), 100, 10000);
    std::size_t aLArret = 0;
    bool verrouille = true;
    QTimer t;
    // A zero-interval timer fires between event rounds while the sweep runs. The aLArret guard
    // makes it stop the sweep only once.
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (aLArret == 0 && form->balayage().points().size() >= 3) {
            // Between the waits of a running sweep the window answers, with what would
            // disturb the sweep locked.
            for (QWidget* w :
                 {static_cast<QWidget*>(form->VeffEdit), static_cast<QWidget*>(form->FrequenceTB),
                  static_cast<QWidget*>(form->EditMini)})
                verrouille = verrouille && !w->isEnabled();
            verrouille = verrouille && !form->EnregistreAction->isEnabled() &&
                         !form->ResetAction->isEnabled();
            aLArret = form->balayage().points().size();
            // A step already under way may still record its point, which is why the count is
            // allowed one more than aLArret.
            form->StopAction->trigger();
        }
    });
    t.start(0);
    form->EnregistreAction->trigger();
    attendRepos();
    t.stop();
    ASSERT_GE(aLArret, 3u);
    EXPECT_TRUE(verrouille);
    EXPECT_LE(form->balayage().points().size(), aLArret + 1);
    EXPECT_FALSE(form->acqEnCours());
    EXPECT_TRUE(form->EnregistreAction->isEnabled());
    EXPECT_TRUE(form->UndoAction->isEnabled());
    const std::size_t n = form->balayage().points().size();
    form->EnregistreAction->trigger();
    attendRepos();
    // Resuming carries on from where the stop left off: several new points, and it gets past 8 kHz
    // on the 100 Hz to 10 kHz range.
    EXPECT_GT(form->balayage().points().size(), n + 5);
    EXPECT_GT(form->balayage().points().back().frequence, 8000);
}

TEST_F(FenetreBode, ClosingDuringASweepStopsItAndAsksToSave) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-lowpass"), 100, 10000);
    // Annuler keeps the window open with its points (the sweep stopped), Non closes it.
    for (const platform::Answer reponse : {platform::Answer::Cancel, platform::Answer::No}) {
        // Answers each dialog with reponse and records its text and kind. The second pass starts
        // from the points kept by the Cancel pass.
        testing_support::DialogRecorder dialogues(reponse);
        const std::size_t depart = form->balayage().points().size();
        bool ferme = false;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            // Closes once, after five new points. ferme keeps later timer ticks from closing
            // again.
            if (!ferme && form->balayage().points().size() >= depart + 5) {
                ferme = true;
                form->close();
            }
        });
        t.start(0);
        form->EnregistreAction->trigger();
        attendRepos();
        t.stop();
        EXPECT_EQ(form->isVisible(), reponse == platform::Answer::Cancel);
        EXPECT_FALSE(form->acqEnCours());
        const std::size_t n = form->balayage().points().size();
        EXPECT_LE(n, depart + 6);
        EXPECT_EQ(dialogues.texts(), QStringList{QStringLiteral("Sauvegarde")});
        EXPECT_EQ(dialogues.kinds(), QList{platform::DialogKind::QuestionWithCancel});
        const double f = banc->gbf.frequence();
        // Extra rounds show that nothing left in the queue keeps measuring: the point count and
        // the generator frequency stay the same.
        for (int i = 0; i < 1000; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(form->balayage().points().size(), n);
        EXPECT_DOUBLE_EQ(banc->gbf.frequence(), f);
    }
}

TEST_F(FenetreBode, SavingOnCloseKeepsTheWindowWhenTheFileIsNotWritten) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-highpass"), 1000, 10000);
    form->EnregistreAction->trigger();
    attendRepos();
    ASSERT_TRUE(form->acqASauver);
    testing_support::DialogRecorder dialogues(platform::Answer::Yes);
    // An empty path stands for a cancelled file dialog. close must then fail and keep the save
    // flag.
    form->choisitFichierCSV = [] { return QString(); };  // the file dialog cancelled
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->acqASauver);
    form->choisitFichierCSV = [this] { return dossier.filePath(QStringLiteral("fin.csv")); };
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("fin.csv"))));
    EXPECT_FALSE(form->acqASauver);
}

TEST_F(FenetreBode, ActivatingTheWindowDuringASweepLeavesItAlone) {
    ChoixCSV choix;
    choix.composee = 1;
    AppliqueOptions(choix);
    ouvre(QStringLiteral("dsox2002a,33220a,rc-lowpass"), 100, 1000);
    QTimer t;
    int activations = 0;
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (form->balayage().points().size() >= 2 && activations < 5) {
            ++activations;
            // Each tick sends an activation both as an event and through activateWindow, five
            // times in all, while the sweep runs.
            QEvent e(QEvent::WindowActivate);
            QApplication::sendEvent(form.get(), &e);
            form->activateWindow();
        }
    });
    t.start(0);
    form->EnregistreAction->trigger();
    attendRepos();
    t.stop();
    EXPECT_EQ(activations, 5);
    const std::vector<double> f = frequences();
    // A single 100 Hz point and a sorted list mean no activation restarted the sweep from mini.
    EXPECT_EQ(std::count(f.begin(), f.end(), 100.0), 1);
    EXPECT_TRUE(std::is_sorted(f.begin(), f.end()));
    EXPECT_GT(f.back(), 800);
    // The user's choice for the multimeter's uncertainties is left as it was.
    EXPECT_EQ(incertitudeComposee(), 1);
    // Resets the shared options so later tests start from the defaults.
    AppliqueOptions(ChoixCSV{});
}

TEST_F(FenetreBode, AcquisitionAfterACompleteSweepAsksBeforeStartingAgain) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-highpass"), 1000, 10000);
    form->EnregistreAction->trigger();
    attendRepos();
    const std::vector<PointBode> avant = form->balayage().points();
    ASSERT_GT(avant.size(), 8u);
    {
        // Refuses the deletion question. The sweep is already complete, so nothing is added.
        testing_support::DialogRecorder non(false);
        form->EnregistreAction->trigger();
        attendRepos();
        EXPECT_EQ(non.texts(), QStringList{QStringLiteral("Suppression des données courantes")});
        EXPECT_EQ(form->balayage().points().size(), avant.size());  // nothing more to measure
    }
    testing_support::DialogRecorder oui(true);
    form->EnregistreAction->trigger();
    attendRepos();
    EXPECT_EQ(oui.texts().size(), 1);
    // Yes clears the points and runs the same sweep again from 1000 Hz, so the count matches, and
    // the graph holds that many points.
    ASSERT_EQ(form->balayage().points().size(), avant.size());
    EXPECT_DOUBLE_EQ(form->balayage().points().front().frequence, 1000);
    EXPECT_EQ(form->GrapheMult.NbrePoints(), int(avant.size()));
}

TEST_F(FenetreBode, AnUnmeasurablePointShowsTheLabelAndAcquisitionResumes) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-lowpass"), 100, 1000);
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (form->balayage().points().size() >= 3) banc->physique().circuit.capacitance = 1.0;
    });
    t.start(0);
    form->EnregistreAction->trigger();
    attendRepos();
    // The timer is stopped before the capacitance is restored. Otherwise it would set 1 F again
    // during the resumed sweep.
    t.stop();
    EXPECT_TRUE(form->LabelErreurLecture->isVisible());
    EXPECT_EQ(form->LabelErreurLecture->text(),
              QStringLiteral(" Erreur de mesure de l'oscilloscope "));
    EXPECT_TRUE(form->EnregistreAction->isEnabled());
    const std::size_t n = form->balayage().points().size();
    banc->physique().circuit.capacitance = 100e-9;
    form->EnregistreAction->trigger();
    attendRepos();
    EXPECT_TRUE(form->LabelErreurLecture->isHidden());
    EXPECT_GT(form->balayage().points().size(), n);
    EXPECT_GT(form->balayage().points().back().frequence, 800);
}

TEST_F(FenetreBode, SendingAndSavingFollowWhatThePartnerAndTheDiskSay) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-highpass"), 1000, 10000);
    form->EnregistreAction->trigger();
    attendRepos();
    ASSERT_GT(form->balayage().points().size(), 3u);

    // Refused send: one eLoad, the data stays marked for saving, and New page stays disabled
    // because no document was opened.
    envoiRecu = false;
    form->TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1);
    EXPECT_EQ(envois[0].first, eLoad);
    EXPECT_TRUE(form->acqASauver);
    EXPECT_FALSE(form->NewPageAction->isEnabled());

    envoiRecu = true;
    form->TracellaAction->trigger();
    EXPECT_FALSE(form->acqASauver);
    EXPECT_TRUE(form->NewPageAction->isEnabled());
    // The second accepted send adds a page (eAdd), so envois[1] holds the full text of the first
    // accepted load.
    form->TracellaAction->trigger();  // now a page added to the open document
    ASSERT_EQ(envois.size(), 3);
    EXPECT_EQ(envois[2].first, eAdd);
    // Recording order, one row per point, phase column included.
    const QList<QByteArray>& l = envois[1].second;
    // Index of the meanings line. Data rows follow it one per point, then the uncertainty header:
    // with 10 points, rows 6 to 15 and the header at 16.
    const qsizetype premiere = 5;  // source, title, comment, names, units, meanings
    EXPECT_EQ(l[3], "f\tphi\tG");
    EXPECT_EQ(l.indexOf('&' + QByteArray::number(qsizetype(form->balayage().points().size())) +
                        " INCERT"),
              premiere + 1 + qsizetype(form->balayage().points().size()));

    // The flag is forced so the save action writes. The stub's path gets the .CSV extension, and
    // the first line names the scope family.
    form->acqASauver = true;
    form->FileSaveAction->trigger();
    QFile f(dossier.filePath(QStringLiteral("bode.CSV")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("Agilent DSOx2000"));
    EXPECT_FALSE(form->acqASauver);
}

}  // namespace

namespace {

TEST_F(FenetreBode, GraphHoldsThePointsSortedAndTheTransferTextTheRecordingOrder) {
    ouvre(QStringLiteral("dsox2002a,rlc-bandpass,r=100"), 500, 50000);
    // This bench has no external generator, so ouvre selected the scope's own.
    ASSERT_TRUE(form->gbfInterne);
    EXPECT_TRUE(form->GBFLabel->text().startsWith(QStringLiteral("Commande du GBF interne de ")));
    form->EnregistreAction->trigger();
    attendRepos();
    const std::vector<PointBode>& p = form->balayage().points();
    ASSERT_GT(p.size(), 25u);
    const TgrapheMult& g = form->GrapheMult;
    ASSERT_EQ(g.NbrePoints(), int(p.size()));
    const auto& f = g.voies[0].valeur;
    // Channel 0 of the graph is frequency, kept sorted. The recording order is not sorted, because
    // the sweep steps back near the resonance.
    EXPECT_TRUE(std::is_sorted(f.begin(), f.begin() + g.NbrePoints()));
    EXPECT_FALSE(std::is_sorted(p.begin(), p.end(), [](const PointBode& a, const PointBode& b) {
        return a.frequence < b.frequence;
    }));
    // The gain label shows the last point in dB, as the check box asks.
    EXPECT_TRUE(form->GainLabel->text().endsWith(QStringLiteral(" dB")));

    form->TracellaAction->trigger();
    ASSERT_EQ(envois.size(), 1);
    const QList<QByteArray>& l = envois[0].second;
    // The transfer rows start at index 6 and follow recording order, each opening with the
    // file-formatted frequency and a tab.
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_TRUE(
            l[6 + qsizetype(i)].startsWith(formatValeurFichier(p[i].frequence).toLatin1() + '\t'))
            << i;
}

TEST_F(FenetreBode, NoSweepWithoutAGeneratorThatAnswers) {
    struct Cas {
        const char* banc;
        bool repond;
    };
    for (const Cas& c : {Cas{"dsox2002a,rc-lowpass", true}, Cas{"ds1054z,rc-lowpass", false}}) {
        BancBode b(QString::fromLatin1(c.banc));
        ASSERT_TRUE(b.ouvert());
        // Only the first scope's generator answers.
        EXPECT_EQ(generateurInterneRepond(b.agilent), c.repond) << c.banc;
    }
    // A scope whose generator does not answer and no external one: nothing to sweep with.
    banc = std::make_unique<BancBode>(QStringLiteral("ds1054z,rc-lowpass"));
    // Built by hand, without ouvre, so that the internal generator can be declared unanswering
    // before show. TearDown still cleans up through the members.
    form = std::make_unique<TBodeForm>(banc->agilent, banc->gbf);
    form->gbfInterne = true;
    form->gbfInterneRepond = false;
    form->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->EnregistreAction->isEnabled());
    EXPECT_FALSE(form->FrequenceTB->isEnabled());
    EXPECT_TRUE(form->GBFLabel->text().startsWith(QStringLiteral("Aucun GBF ne répond")));
}

}  // namespace

namespace {

struct BancUtilisateur {
    const char* banc;
    double mini, maxi;
};

// ouvre and attendRepos reused with a bench and range taken from each parameter.
class SweepByTheUser : public FenetreBode, public ::testing::WithParamInterface<BancUtilisateur> {};

// "Acquisition", wait, then read the graph: every point it holds agrees with the circuit
// within the bounds the engine's sweeps are held to (0.6 dB, 2 degrees, where channel 2
// carries at least 20 mV at the starting level).
TEST_P(SweepByTheUser, GraphAgreesWithTheCircuit) {
    const BancUtilisateur c = GetParam();
    ouvre(QString::fromLatin1(c.banc), c.mini, c.maxi);
    form->EnregistreAction->trigger();
    attendRepos();
    ASSERT_TRUE(form->LabelErreurLecture->isHidden()) << c.banc;
    const TgrapheMult& g = form->GrapheMult;
    ASSERT_GT(g.NbrePoints(), 25) << c.banc;
    int verifies = 0;
    for (int i = 0; i < g.NbrePoints(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double f = g.voies[0].valeur[k];
        const std::complex<double> h = banc->transfert(f);
        // Expected channel 2 comes from the first point's channel 1 reading times the modulus of
        // the transfer function. The 0.02 threshold is the engine tests' 20 mV readability bound.
        const double v2 = form->balayage().points()[0].v1 * std::abs(h);
        if (v2 < 0.02) continue;
        ++verifies;
        // Channel 4 holds the linear gain and channel 3 the phase in degrees. Their ratio to the
        // circuit must stay within 0.6 dB.
        EXPECT_NEAR(20 * std::log10(g.voies[4].valeur[k] / std::abs(h)), 0, 0.6) << f << " Hz";
        double dphi = g.voies[3].valeur[k] - std::arg(h) * 180 / M_PI;
        // Wraps the difference into ±180 degrees: 358 becomes 358 − 360 = −2.
        dphi -= 360 * std::round(dphi / 360);
        EXPECT_NEAR(dphi, 0, 2) << f << " Hz";
    }
    // More than half the graph's points must have been readable enough to check.
    EXPECT_GT(verifies, g.NbrePoints() / 2) << c.banc;
}

INSTANTIATE_TEST_SUITE_P(
    Bancs, SweepByTheUser,
    ::testing::Values(BancUtilisateur{"dsox2002a,33220a,rc-lowpass", 100, 100000},
                      BancUtilisateur{"dsox2002a,33220a,rc-highpass", 100, 100000},
                      BancUtilisateur{"dso1002a,33220a,rc-lowpass", 100, 100000},
                      BancUtilisateur{"dso1002a,33220a,rc-highpass", 100, 100000},
                      BancUtilisateur{"dsox2002a,rlc-bandpass,r=100", 500, 50000},
                      BancUtilisateur{"ds1054z,33220a,rlc-bandpass,r=100", 500, 50000}));

}  // namespace

namespace {

// The track bar measures once at its frequency (halfway on the logarithmic axis here) and
// records nothing; the generator goes there.
TEST_F(FenetreBode, TrackBarMeasuresOnceWithoutRecording) {
    ouvre(QStringLiteral("dsox2002a,33220a,rc-lowpass"), 100, 10000);
    // On the logarithmic 100 Hz to 10 kHz axis, the middle is √(100 × 10000) = 1000 Hz, hence the
    // expected " f=1 kHz".
    form->FrequenceTB->setValue(50);
    QMouseEvent relache(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The single measurement is started by this release event.
    QApplication::sendEvent(form->FrequenceTB, &relache);
    // Waits for the measurement count to move first, since the window may not look busy before the
    // measurement is queued. attendRepos then lets it finish.
    for (int i = 0; i < 200000 && form->balayage().nombreMesures() == 0; ++i)
        QCoreApplication::processEvents();
    attendRepos();
    EXPECT_EQ(form->balayage().nombreMesures(), 1);
    // The measurement is counted and kept as the last reading, but added to no point list and not
    // marked for saving.
    EXPECT_TRUE(form->balayage().points().empty());
    EXPECT_NEAR(form->balayage().derniere().frequence, 1000, 1e-6);
    EXPECT_NEAR(banc->gbf.frequence(), 1000, 1e-6);
    EXPECT_EQ(form->LabelFreq->text(), QStringLiteral(" f=1 kHz"));
    EXPECT_FALSE(form->acqASauver);
}

}  // namespace
