// The multimeter window driven as a user would, against the simulated bench.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <complex>
#include <memory>

#include "app/mode_windows.h"
#include "fixtures/sim_scope.h"
#include "measure/fenetre_multimetre.h"
#include "measure/multimetre_form.h"
#include "measure/voies_dlg.h"
#include "platform/clock.h"
#include "platform/decimal.h"
#include "quantities/float_edit.h"
#include "quantities/number_format.h"
#include "scope/zone_trace.h"
#include "sim/physics.h"
#include "sim/scpi_instrument.h"
#include "support/test_main.h"

namespace {

using drivers_test::SimBench;

// One call to the Tracella sending hook: the order given and the lines sent.
struct Envoi {
    Tenvoi ordre;
    QList<QByteArray> lignes;
};

class FenetreMultimetre : public ::testing::Test {
  protected:
    std::unique_ptr<SimBench> banc;
    std::unique_ptr<TMultimetreForm> form;
    std::vector<Envoi> envois;
    // Returned by the sending hook, so a test can make Tracella refuse the data.
    bool tracellaRecoit = true;
    // Files written by the window go into this temporary folder.
    QTemporaryDir dossier;

    void ouvre(const QString& scope) {
        // The window is destroyed before the bench because it is built on banc->agilent. Only one
        // bench exists at a time.
        form.reset();
        banc.reset();
        banc = std::make_unique<SimBench>(scope + ",33220a,rc-lowpass");
        banc->connectScope(0);
        banc->connectGenerator(1);
        form = std::make_unique<TMultimetreForm>(banc->agilent);
        // Replaces the real sending to Tracella and the file dialog, so no outside program or
        // modal chooser is involved.
        form->envoiTracella = [this](Tenvoi o, const QList<QByteArray>& l) {
            envois.push_back({o, l});
            return tracellaRecoit;
        };
        form->choisitFichier = [this] { return dossier.filePath("mesures"); };
        // Shown and given a pass of the event loop, so that isVisible checks on labels mean
        // something.
        form->show();
        QApplication::processEvents();
    }

    void TearDown() override {
        // Clearing the unsaved flag stops the window from asking to save while it is destroyed.
        if (form) form->Mult.AcqASauver = false;
        form.reset();
        banc.reset();
    }

    // The user sets the generator's knob, then the scope's time base and scales.
    void regle(double f, double veff = 1.0) {
        // Each scale is set from the channel's RMS, the phasor's magnitude divided by √2, so both
        // sines fit the screen.
        banc->gbf.setFrequence(f);
        banc->gbf.setVeff(veff);
        banc->gbf.sinus(true);
        banc->agilent.setTimeScale(f);
        const sim::BenchPhysics& p = *banc->physics();
        banc->agilent.setChanScaleEff(std::abs(p.channel(1).phasor) / std::sqrt(2.0), 1);
        banc->agilent.setChanScaleEff(std::abs(p.channel(2).phasor) / std::sqrt(2.0), 2);
    }

    // The bench's exact transfer V2 / V1, taken from the simulated circuit.
    std::complex<double> transfert() const {
        const sim::BenchPhysics& p = *banc->physics();
        return p.channel(2).phasor / p.channel(1).phasor;
    }

    // Queries of the time base the scope received: one per cycle and read-back.
    int requetesBase() {
        // Counts over everything the scope has received, so callers compare two counts rather than
        // read one.
        int n = 0;
        for (const QByteArray& c : banc->scopeReceived()) n += c == ":TIM:SCAL?";
        return n;
    }

    // Voie 0 is the frequency, 1 and 2 the input and output voltages, 3 the phase.
    Tvoie& voie(int q) { return form->GrapheMult.voies[std::size_t(q)]; }
};

// The sweep of the lab exercise, on both families, with the uncertainty of each point checked
// against the circuit's exact transfer function.
class BalayageFenetre : public FenetreMultimetre,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(BalayageFenetre, RecordedPointsFollowTheRcLowPass) {
    ouvre(GetParam());
    const double frequences[] = {100, 220, 470, 1000, 1600, 2200, 4700, 10000, 22000};
    const int n = int(std::size(frequences));
    int couvertsGain = 0, couvertsPhase = 0, couvertsFreq = 0;
    double pireGain = 0, pirePhase = 0;
    for (int k = 0; k < n; ++k) {
        const double f = frequences[k];
        regle(f);
        // Each trigger runs one measurement cycle and records exactly one point when every reading
        // succeeds.
        form->EnregistreAction1->trigger();
        ASSERT_EQ(form->GrapheMult.NbrePoints(), k + 1) << f;
        ASSERT_FALSE(form->LabelErreurAcq->isVisible()) << f;
        const int i = form->GrapheMult.NbrePoints() - 1;
        const std::complex<double> h = transfert();
        const double ve = voie(1).valeur[std::size_t(i)], vs = voie(2).valeur[std::size_t(i)];
        const double uve = voie(1).incertitude[std::size_t(i)];
        const double uvs = voie(2).incertitude[std::size_t(i)];
        const double gain = vs / ve;
        // The gain's uncertainty from those of the two voltages (relative, in quadrature).
        const double ugain = gain * std::hypot(uve / ve, uvs / vs);
        const double phi = voie(3).valeur[std::size_t(i)];
        const double uphi = voie(3).incertitude[std::size_t(i)];
        const double vraiePhase = std::arg(h) * 180 / M_PI;
        const double ecartGain = std::abs(gain - std::abs(h)) / std::abs(h);
        const double ecartPhase = std::abs(phi - vraiePhase);
        pireGain = std::max(pireGain, ecartGain);
        pirePhase = std::max(pirePhase, ecartPhase);
        // The coverage counts are only printed; the limits asserted below bound the error itself.
        couvertsGain += std::abs(gain - std::abs(h)) <= ugain;
        couvertsPhase += ecartPhase <= uphi;
        couvertsFreq +=
            std::abs(voie(0).valeur[std::size_t(i)] - f) <= voie(0).incertitude[std::size_t(i)];
        std::printf("%-9s f=%7.0f Hz  G=%.4f (vrai %.4f, U %.4f)  phi=%8.2f (vrai %8.2f, U %.2f)\n",
                    GetParam(), f, gain, std::abs(h), ugain, phi, vraiePhase, uphi);
        // The scopes measure the RMS over the whole screen, two to five periods here: the part
        // of a period left over biases each voltage by a few per cent, differently for the two
        // channels (they are not in phase).
        EXPECT_LT(ecartGain, 0.08) << f;
        EXPECT_LT(ecartPhase, 1.0) << f;
    }
    std::printf(
        "%s: gain within %.1f %%, phase within %.2f deg; covered by U: f %d/%d, "
        "gain %d/%d, phase %d/%d\n",
        GetParam(), 100 * pireGain, pirePhase, couvertsFreq, n, couvertsGain, n, couvertsPhase, n);
    // Tracella gets the points sorted, with their uncertainties; the file keeps them all.
    form->TracellaAction->trigger();
    // One send per trigger, with the load order. The second line is the page title, and a "&n
    // INCERT" line announces the n points with their uncertainties.
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_EQ(envois[0].ordre, eLoad);
    EXPECT_EQ(envois[0].lignes[1], "Diagramme de Bode avec Agilent DSO");
    EXPECT_TRUE(envois[0].lignes.contains("&" + QByteArray::number(n) + " INCERT"));
    EXPECT_TRUE(form->NewPageAction->isEnabled());
    ASSERT_TRUE(form->FileSaveActionAccept(dossier.filePath("balayage.csv")));
    QFile fichier(dossier.filePath("balayage.csv"));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // The CSV file holds four header lines plus one line per point.
    EXPECT_EQ(fichier.readAll().count('\n'), 4 + n);

    // Only when the capture folder is set in the environment: shows the statistics and histogram
    // and adds noise. It then runs 40 timer cycles in continuous mode, saves a screenshot, and
    // stops.
    if (const QByteArray dir = qgetenv("OSCILAB_CAPTURES"); !dir.isEmpty()) {
        form->Stat2BtnClick(1);
        form->Graphe1BtnClick(2);
        // Readings of the current point for the histogram, on a slightly noisy bench.
        banc->physics()->noiseRms = 0.01;
        form->activeAction1->trigger();
        for (int k = 0; k < 40; ++k) form->TimerTimer();
        QApplication::processEvents();
        form->grab().save(
            QDir(QString::fromLocal8Bit(dir))
                .filePath(QStringLiteral("multimetre_%1.png").arg(QLatin1String(GetParam()))));
        form->StopActionExecute();
    }
}

INSTANTIATE_TEST_SUITE_P(Familles, BalayageFenetre, ::testing::Values("dsox2002a", "dso1002a"));

TEST_F(FenetreMultimetre, ContinuousModeRunsEveryFiveSecondsAndStops) {
    ouvre("dsox2002a");
    regle(1000);
    const int avant = requetesBase();
    // Switching continuous mode on relabels the action and starts a timer of
    // platform::scaled(5000) milliseconds.
    form->activeAction1->trigger();
    EXPECT_EQ(form->activeAction1->text(), QStringLiteral("Dés&activer"));
    EXPECT_TRUE(form->Timer.isActive());
    EXPECT_EQ(form->Timer.interval(), platform::scaled(5000));
    // Five periods of the (scaled) timer.
    QTest::qWait(int(5.5 * form->Timer.interval()) + 50);
    const int cycles = requetesBase() - avant;
    // About five intervals should give five cycles; three leaves room for a slow machine.
    EXPECT_GE(cycles, 3);
    // Stop is enabled by hand before StopActionExecute is called directly.
    form->StopAction1->setEnabled(true);
    form->StopActionExecute();
    EXPECT_FALSE(form->activeAction1->isChecked());
    EXPECT_EQ(form->activeAction1->text(), QStringLiteral("A&ctiver"));
    EXPECT_TRUE(form->UnLockAction1->isEnabled());
    const int arret = requetesBase();
    // After stopping, three more intervals must bring no further query.
    QTest::qWait(3 * form->Timer.interval());
    EXPECT_EQ(requetesBase(), arret);

    // Closing the window stops it too.
    form->activeAction1->trigger();
    form->close();
    const int ferme = requetesBase();
    QTest::qWait(3 * form->Timer.interval());
    EXPECT_EQ(requetesBase(), ferme);
    EXPECT_FALSE(form->activeAction1->isChecked());
}

TEST_F(FenetreMultimetre, ClosingDuringACycleEndsIt) {
    ouvre("dsox2002a");
    regle(1000);
    bool ferme = false;
    form->Mult.pendantCycle = nullptr;
    // Runs while WMMesure yields to the event loop in the middle of its cycle. Closing there must
    // end the cycle, leave the window not busy, and leave no valid point.
    QTimer::singleShot(0, [&] {
        form->close();
        ferme = true;
    });
    form->WMMesure(false);
    EXPECT_TRUE(ferme);
    EXPECT_FALSE(form->occupe());
    EXPECT_FALSE(form->Mult.pointValable());
}

TEST_F(FenetreMultimetre, SpaceRecordsAPointButStaysTextInEveryTextField) {
    ouvre("dsox2002a");
    regle(1000);
    // A space typed in a text field stays text and records nothing. In EditBidon the same key
    // records a point.
    for (QLineEdit* champ : {form->CommEdit, form->NomEdit, form->UniteEdit}) {
        champ->setFocus();
        QTest::keyClick(champ, Qt::Key_Space);
        EXPECT_EQ(champ->text(), " ");
    }
    EXPECT_EQ(form->GrapheMult.NbrePoints(), 0);
    form->EditBidon->setFocus();
    QTest::keyClick(form->EditBidon, Qt::Key_Space);
    EXPECT_EQ(form->GrapheMult.NbrePoints(), 1);
}

TEST_F(FenetreMultimetre, PanelButtonsReachTheInstrumentAndTheReadBackShowsIt) {
    ouvre("dsox2002a");
    // From 500 mV/div, "Réduire l'échelle" goes to 1 V/div. The label is updated from the
    // instrument's answer to the read-back.
    banc->agilent.ChanCommand("SCAL 5.000E-1", 1);
    form->WMReglages();
    EXPECT_EQ(form->Calibre1Label->text(), " 500 mV/div ");
    form->scaleDnBtn->click();  // "Réduire l'échelle": 1 V/div
    EXPECT_DOUBLE_EQ(banc->agilent.getFloat(":CHAN1:SCAL?", NAN), 1.0);
    EXPECT_EQ(form->Calibre1Label->text(), " 1 V/div ");
    form->SpeedButton34->click();  // "Dilater la base de temps"
    EXPECT_EQ(form->BaseDeTempsLabel->text(),
              ' ' + formatValeurUnite(banc->agilent.getFloat(":TIM:SCAL?", NAN), "s/div "));
    // Trigger source button 1 is channel 2. The slope set on the instrument appears only after
    // WMReglages reads it back.
    form->TriggerSource->button(1)->click();
    EXPECT_EQ(banc->agilent.getString(":TRIG:EDGE:SOUR?"), "CHAN2");
    EXPECT_TRUE(form->TriggerSource->button(1)->isChecked());
    // A knob turned on the instrument shows at the next read-back.
    banc->agilent.writeString(":TRIG:EDGE:SLOP NEG");
    form->WMReglages();
    EXPECT_TRUE(form->TriggerSlope->button(1)->isChecked());
    // At 5 V/div "Réduire" would pass the InfiniiVision's limit.
    banc->agilent.ChanCommand("SCAL 5.000", 2);
    form->WMReglages();
    EXPECT_FALSE(form->scale2DnBtn->isEnabled());
    EXPECT_TRUE(form->Scale2UpBtn->isEnabled());
}

TEST_F(FenetreMultimetre, ReadBackLocksTheControlsAndKeepsTheWindowAnswering) {
    ouvre("dsox2002a");
    // The slow time base keeps the read-back busy long enough for the queued check to run inside
    // it. At that moment the panel and recording are locked and Stop is offered; afterwards both
    // return to normal.
    banc->agilent.RootCommand("TIM:SCAL 1.000E-1");  // 1.5 s of settling
    bool verrouille = false, arretPossible = false;
    QTimer::singleShot(0, [&] {
        verrouille = !form->PanelReglage->isEnabled() && !form->EnregistreAction1->isEnabled();
        arretPossible = form->StopAction1->isEnabled();
    });
    form->SpeedButton32->click();
    EXPECT_TRUE(verrouille);
    EXPECT_TRUE(arretPossible);
    EXPECT_TRUE(form->PanelReglage->isEnabled());
    EXPECT_FALSE(form->StopAction1->isEnabled());
}

TEST_F(FenetreMultimetre, FailedReadingsShowTheirLabelsAndTheWindowStaysUsable) {
    ouvre("dsox2002a");
    regle(1000);
    // Channel 1 at 10 mV/div clips the signal: no point is recorded, and the failed reading shows
    // as "?" with its cause in the tooltip.
    banc->agilent.ChanCommand("SCAL 1.000E-2", 1);  // channel 1 clipped
    form->EnregistreAction1->trigger();
    EXPECT_EQ(form->GrapheMult.NbrePoints(), 0);
    EXPECT_TRUE(form->LabelErreurAcq->isVisible());
    EXPECT_EQ(form->LabelErreurAcq->text(), "Erreur sur une mesure => point non acquis");
    EXPECT_EQ(form->LabelVoie[1]->text(), " Ve=? ");
    EXPECT_EQ(form->LabelVoie[1]->toolTip(), "CH1 saturée ?");

    // A silent instrument: said, and the window's actions come back.
    banc->bench().instrument(0)->faults().silent = true;
    form->EnregistreAction1->trigger();
    EXPECT_TRUE(form->LabelErreur->isVisible());
    EXPECT_EQ(form->LabelErreur->text(),
              "L'oscilloscope ne répond pas : vérifier la liaison puis recommencer");
    EXPECT_TRUE(form->EnregistreAction1->isEnabled());
    EXPECT_FALSE(form->StopAction1->isEnabled());
}

TEST_F(FenetreMultimetre, ChangingThePhaseColumnAsksBeforeClearingThePoints) {
    ouvre("dsox2002a");
    regle(1000);
    form->EnregistreAction1->trigger();
    form->EnregistreAction1->trigger();
    ASSERT_EQ(form->GrapheMult.NbrePoints(), 2);
    {
        // Answering no restores the tick and keeps both points. Answering yes unticks it and
        // clears the table.
        testing_support::DialogRecorder non(false);
        form->PhaseCB->click();  // unticked
        EXPECT_EQ(non.texts().size(), 1);
        EXPECT_TRUE(form->PhaseCB->isChecked());
        EXPECT_EQ(form->GrapheMult.NbrePoints(), 2);
    }
    {
        testing_support::DialogRecorder oui(true);
        form->PhaseCB->click();
        EXPECT_FALSE(form->PhaseCB->isChecked());
        EXPECT_EQ(form->GrapheMult.NbrePoints(), 0);
    }
    // The next points have two value columns, and so has the file.
    form->EnregistreAction1->trigger();
    // Without the phase, the next points have three columns.
    EXPECT_EQ(form->Mult.colonnes().size(), 3);
}

TEST_F(FenetreMultimetre, ChangingAQuantityAsksBeforeClearingThePoints) {
    ouvre("dsox2002a");
    regle(1000);
    form->EnregistreAction1->trigger();
    // Replaces the channel dialog with one that turns the output into a peak-to-peak voltage.
    // Answering no to clearing the points keeps the old quantity.
    form->editeVoie = [](Tvoie& v) {
        v.Nom = "Vpp";
        v.Command = "VPP";
        v.Signif = QStringLiteral("tension crête à crête");
        return true;
    };
    testing_support::DialogRecorder non(false);
    form->VoieClick(2);
    EXPECT_EQ(non.texts().size(), 1);
    EXPECT_EQ(voie(2).Nom, "Vs");  // kept with its points
    EXPECT_EQ(form->GrapheMult.NbrePoints(), 1);
}

TEST_F(FenetreMultimetre, ActionsFollowThePointCountAndTheSendingResult) {
    ouvre("dsox2002a");
    regle(1000);
    // Sending and saving stay off below four points, while undo is available from the first point.
    for (int i = 0; i < 3; ++i) form->EnregistreAction1->trigger();
    EXPECT_FALSE(form->TracellaAction->isEnabled());
    EXPECT_FALSE(form->FileSaveAction->isEnabled());
    EXPECT_TRUE(form->UndoAction->isEnabled());
    form->EnregistreAction1->trigger();
    EXPECT_TRUE(form->TracellaAction->isEnabled());
    EXPECT_TRUE(form->FileSaveAction->isEnabled());
    EXPECT_FALSE(form->NewPageAction->isEnabled());
    EXPECT_TRUE(form->Mult.AcqASauver);
    // Tracella did not get it: nothing to add pages to, the points stay unsaved.
    tracellaRecoit = false;
    form->TracellaAction->trigger();
    EXPECT_FALSE(form->NewPageAction->isEnabled());
    EXPECT_TRUE(form->Mult.AcqASauver);
    tracellaRecoit = true;
    form->TracellaAction->trigger();
    EXPECT_TRUE(form->NewPageAction->isEnabled());
    EXPECT_TRUE(form->AddAction->isEnabled());
    EXPECT_FALSE(form->Mult.AcqASauver);
    // A name without extension gets ".CSV".
    form->FileSaveAction->trigger();
    EXPECT_TRUE(QFile::exists(dossier.filePath("mesures.CSV")));
}

TEST(FenetreMultimetreProgramme, TheMainWindowsFactoryMakesIt) {
    TAgilent agilent;
    // The factory table must hold a multimeter entry whose cree builds a TMultimetreForm.
    const ModeWindowFactories f = fabriquesFenetresMode(agilent);
    ASSERT_TRUE(f.count(FenetreMode::multimetre));
    std::unique_ptr<QWidget> w(f.at(FenetreMode::multimetre).cree());
    EXPECT_NE(dynamic_cast<TMultimetreForm*>(w.get()), nullptr);
}

}  // namespace

namespace {

TEST_F(FenetreMultimetre, ClosingWithUnsavedPointsAsksWithCancel) {
    ouvre("dsox2002a");
    regle(1000);
    for (int i = 0; i < 4; ++i) form->EnregistreAction1->trigger();
    ASSERT_TRUE(form->Mult.AcqASauver);
    {
        // Cancel refuses the close and keeps the window visible; the single question asked is
        // titled "Sauvegarde".
        testing_support::DialogRecorder annule(platform::Answer::Cancel);
        EXPECT_FALSE(form->close());
        EXPECT_EQ(annule.texts(), QStringList{"Sauvegarde"});
        EXPECT_TRUE(form->isVisible());
    }
    {
        // Oui: the file is written, then the window closes.
        testing_support::DialogRecorder oui(platform::Answer::Yes);
        EXPECT_TRUE(form->close());
        EXPECT_TRUE(QFile::exists(dossier.filePath("mesures.CSV")));
        EXPECT_FALSE(form->Mult.AcqASauver);
    }
}

}  // namespace

namespace {

// A click on channel 2's value opens the channel dialog; the kind chosen there is what the next
// cycle measures.
TEST_F(FenetreMultimetre, TheChannelDialogChangesWhatTheNextCycleMeasures) {
    ouvre("dsox2002a");
    regle(1000);
    // A second window built by the program's own factory on the same instrument. It reuses the
    // fixture's sending hook.
    std::unique_ptr<TMultimetreForm> programme(creeFenetreMultimetre(banc->agilent));
    programme->envoiTracella = form->envoiTracella;
    programme->show();
    QString titre;
    // Runs once the modal channel dialog is open. It chooses the peak-to-peak kind in the list,
    // names it Vpp and confirms.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TVoiesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        titre = d->windowTitle();
        const auto trouves =
            d->ListeCommande->findItems(QStringLiteral("tension crête à crête"), Qt::MatchExactly);
        ASSERT_EQ(trouves.size(), 1);
        d->ListeCommande->setCurrentItem(trouves.first());
        d->ListeCommande->itemClicked(trouves.first());
        d->EditNom->setText(QStringLiteral("Vpp"));
        d->ActiveBtn->click();
    });
    QTest::mouseClick(programme->LabelVoie[2], Qt::LeftButton);
    EXPECT_EQ(titre, QStringLiteral("Configuration de la voie2"));
    EXPECT_EQ(programme->GroupBox[2]->title(), QStringLiteral("CH2 tension crête à crête +5 V"));
    banc->takeScopeCommands();
    programme->EnregistreAction1->trigger();
    // The next recording asks channel 2 for VPP. The reading is compared with 2·|phasor|, the
    // sine's peak-to-peak, within 3 %.
    EXPECT_TRUE(banc->takeScopeCommands().contains(":MEAS:VPP? CHAN2"));
    const double vs = programme->GrapheMult.voies[2].valeur[0];
    const double crete = 2 * std::abs(banc->physics()->channel(2).phasor);
    EXPECT_NEAR(vs, crete, 0.03 * crete);
    EXPECT_EQ(programme->Mult.colonnes()[2].nom, "Vpp");
}

}  // namespace
