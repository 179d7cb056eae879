// The built-in analysis window driven as a user would, against the simulated DSOX1102G.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

#include "bode/keysight_bode_form.h"
#include "export/csv_options.h"
#include "fixtures/fran_banc.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/decimal.h"
#include "quantities/float_edit.h"
#include "quantities/printers.h"
#include "support/test_main.h"

using fran_test::BancFRAN;

namespace {

// Reads a file from BODE_EXPECTED_DIR. A missing file records a failure but still returns what
// readAll gives, so the comparison that follows fails instead of the test stopping.
QByteArray attendu(const char* nom) {
    QFile f(QDir(QStringLiteral(BODE_EXPECTED_DIR)).filePath(QString::fromLatin1(nom)));
    if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing expected file " << nom;
    return f.readAll();
}

// Fixture holding the simulated bench, the window under test, every transfer the window asked for,
// and a temporary folder that receives the CSV files.
class FenetreKeysight : public ::testing::Test {
  protected:
    std::unique_ptr<BancFRAN> banc;
    std::unique_ptr<TKeysightBodeForm> form;
    // Each transfer is kept as its order and its lines, in the order the window asked for them,
    // instead of being sent.
    QList<std::pair<Tenvoi, QList<QByteArray>>> envois;
    QTemporaryDir dossier;

    // Both window hooks are replaced. Transfers are recorded and always reported as done, and the
    // CSV file choice always answers the base name bode in the temporary folder.
    void ouvre(const QString& description) {
        banc = std::make_unique<BancFRAN>(description);
        ASSERT_TRUE(banc->ouvert());
        form = std::make_unique<TKeysightBodeForm>(banc->agilent);
        form->envoiTracella = [this](Tenvoi ordre, const QList<QByteArray>& l) {
            envois.append({ordre, l});
            return true;
        };
        form->choisitFichierCSV = [this] { return dossier.filePath(QStringLiteral("bode")); };
        form->show();
    }

    // Mini is set before Maxi because setting Mini can push Maxi up
    // (FrequencyListsKeepMaxiAtLeastMini). The Maxi asked for is then the one that stays.
    void choisit(const char* mini, const char* maxi) {
        form->MiniCB->setCurrentText(QString::fromLatin1(mini));
        form->MaxiCB->setCurrentText(QString::fromLatin1(maxi));
    }

    // Clearing acqASauver first stops destruction from asking to save the read points. Stopping
    // the analysis ends any wait still running. The window is released before the bench because it
    // drives the bench's scope.
    void TearDown() override {
        if (form) {
            form->acqASauver = false;
            form->analyse().arrete();
            form.reset();
        }
        banc.reset();
    }

    // Gain (dB) and phase (degrees) of every point of the graph against the circuit.
    void compareAuCircuit(double* pireGain, double* pirePhase) {
        // Graph columns: voies[0] is frequency, voies[4] is gain in dB and voies[3] is phase in
        // degrees, with NbrePoints entries each. The worst absolute gap to the circuit's response
        // at each frequency is kept.
        const sim::Circuit& c = banc->physique().circuit;
        *pireGain = *pirePhase = 0;
        for (int i = 0; i < form->GrapheMult.NbrePoints(); ++i) {
            const double f = form->GrapheMult.voies[0].valeur[std::size_t(i)];
            *pireGain =
                std::max(*pireGain,
                         std::abs(form->GrapheMult.voies[4].valeur[std::size_t(i)] - c.gainDb(f)));
            *pirePhase = std::max(
                *pirePhase,
                std::abs(form->GrapheMult.voies[3].valeur[std::size_t(i)] - c.phaseDegrees(f)));
        }
    }
};

// "Acquisition" configures and starts the analysis, waits for the scope's end and reads its
// table into the graph: the circuit's response at every point, with the axis rules.
TEST_F(FenetreKeysight, AcquisitionFillsTheGraphWithTheCircuitsResponse) {
    struct Cas {
        const char* description;
        const char* mini;
        const char* maxi;
    };
    for (const Cas& c : {Cas{"dsox1102g,rc-lowpass", "20 Hz", "100 kHz"},
                         Cas{"dsox1102g,rlc-bandpass", "100 Hz", "1 MHz"}}) {
        SCOPED_TRACE(c.description);
        testing_support::DialogRecorder dialogues;
        ouvre(QString::fromLatin1(c.description));
        EXPECT_EQ(form->windowTitle(), "Diagramme de Bode avec Keysight DSO1x02G");
        choisit(c.mini, c.maxi);
        // The trigger runs the whole acquisition (configure, start, wait, read) before it returns,
        // so the graph is checked straight after.
        form->EnregistreAction->trigger();
        EXPECT_TRUE(dialogues.texts().isEmpty()) << dialogues.texts().join(" | ").toStdString();
        const int n = form->GrapheMult.NbrePoints();
        // With no point count set by the user, the window asks for the default of ReglagesAnalyse.
        EXPECT_EQ(n, ReglagesAnalyse().points);
        double pireGain = 0, pirePhase = 0;
        compareAuCircuit(&pireGain, &pirePhase);
        EXPECT_LT(pireGain, 0.2);
        EXPECT_LT(pirePhase, 2.0);
        std::printf("%s: worst gain error %.4f dB, worst phase error %.3f deg over %d points\n",
                    c.description, pireGain, pirePhase, n);
        const Tvoie& f = form->GrapheMult.voies[0];
        EXPECT_NEAR(f.mini, frequenceTexte(QString::fromLatin1(c.mini)), 1e-3);
        EXPECT_NEAR(f.maxi, frequenceTexte(QString::fromLatin1(c.maxi)), 1);
        // Axes: multiples of 20 dB and of 90° (widened by 10°) enclosing the data.
        for (int k : {3, 4}) {
            const Tvoie& v = form->GrapheMult.voies[std::size_t(k)];
            // Gain bounds are multiples of 20 dB. Phase bounds are multiples of 90° widened by 10°
            // on each side. For example, phases from -135 to 0 give -190 to 10: adding 10 to -190
            // gives -180, and subtracting 10 from 10 gives 0, both multiples of 90.
            const double pas = k == 4 ? 20 : 90, marge = k == 4 ? 0 : 10;
            EXPECT_DOUBLE_EQ(std::remainder(v.mini + marge, pas), 0) << k;
            EXPECT_DOUBLE_EQ(std::remainder(v.maxi - marge, pas), 0) << k;
            for (int i = 0; i < n; ++i) {
                EXPECT_LE(v.mini, v.valeur[std::size_t(i)]);
                EXPECT_GE(v.maxi, v.valeur[std::size_t(i)]);
            }
        }
        EXPECT_TRUE(form->acqASauver) << "read points are unsaved work";
        EXPECT_FALSE(form->acqEnCours);
        EXPECT_TRUE(form->TracellaAction->isEnabled());
        EXPECT_TRUE(form->FileSaveAction->isEnabled());
        EXPECT_TRUE(form->EnregistreAction->isEnabled());
        EXPECT_FALSE(form->StopAction->isEnabled());
        // Called by hand so the second circuit gets a new bench and a new window.
        TearDown();
    }
}

// Coming back to the window neither re-sends the configuration nor starts a run (the scope's
// result stays for "Lire"), and leaves the user's uncertainty choice alone.
TEST_F(FenetreKeysight, ActivationLeavesTheScopeAndTheOptionsAlone) {
    ouvre("dsox1102g,rc-lowpass");
    AppliqueOptions({0, true, 2});
    // With the clock frozen, any run that activation started would still be running when checked.
    banc->figeHorloge();
    form->hide();
    form->show();
    form->activateWindow();
    QEvent activation(QEvent::ActivationChange);
    // The activation event is sent by hand and pending events are processed, so the window has
    // handled it before the checks.
    QCoreApplication::sendEvent(form.get(), &activation);
    QCoreApplication::processEvents();
    EXPECT_FALSE(banc->analyse().running());
    EXPECT_TRUE(banc->analyse().result().empty());
    EXPECT_EQ(incertitudeComposee(), 2);
    EXPECT_TRUE(form->StatusBar1->currentMessage().startsWith(
        "Fonction non testée avec un oscillo. En cas de problème contacter "));
    AppliqueOptions({0, true, 0});
}

// "Lire" before any run leaves the graph empty and says why; "Lire" during a run shows the
// points measured so far, each of them right; "Arrêter" ends the wait at once.
TEST_F(FenetreKeysight, ReadBeforeTheEndShowsThePointsMeasuredSoFar) {
    testing_support::DialogRecorder dialogues;
    ouvre("dsox1102g,rc-lowpass");
    // "Lire" before any run leaves no point and is not counted as unsaved work.
    form->DataAction->trigger();
    EXPECT_EQ(form->GrapheMult.NbrePoints(), 0);
    EXPECT_EQ(form->StatusBar1->currentMessage(), "L'oscilloscope n'a rendu aucun point d'analyse");
    EXPECT_FALSE(form->acqASauver);

    choisit("100 Hz", "100 kHz");
    banc->figeHorloge();
    int pendant = -1;
    bool stopActif = false;
    QTimer::singleShot(0, [&] {
        banc->maintenant = 30 * 250;  // a third of the sweep
        stopActif = form->StopAction->isEnabled() && !form->EnregistreAction->isEnabled();
        form->DataAction->trigger();
        pendant = form->GrapheMult.NbrePoints();
        form->StopAction->trigger();
    });
    form->EnregistreAction->trigger();
    EXPECT_TRUE(stopActif);
    EXPECT_GT(pendant, 3);
    EXPECT_LT(pendant, ReglagesAnalyse().points);
    // The stop ends the wait without reading again, so the graph keeps the points read during the
    // run.
    EXPECT_EQ(form->GrapheMult.NbrePoints(), pendant) << "the stop reads nothing more";
    double pireGain = 0, pirePhase = 0;
    compareAuCircuit(&pireGain, &pirePhase);
    EXPECT_LT(pireGain, 0.2);
    EXPECT_LT(pirePhase, 2.0);
    EXPECT_FALSE(form->StopAction->isEnabled());
    EXPECT_TRUE(form->EnregistreAction->isEnabled());
    EXPECT_TRUE(form->StatusBar1->currentMessage().startsWith("Attente de l'analyse arrêtée"));
    EXPECT_TRUE(dialogues.texts().isEmpty());
}

// The program hides its windows as it ends: a run being waited for must not hold it.
TEST_F(FenetreKeysight, HidingTheWindowEndsTheWait) {
    ouvre("dsox1102g,rc-lowpass");
    banc->figeHorloge();  // the scope's sweep never ends
    // The hide fires from inside the wait. Because the clock is frozen, only the hide can end it.
    QTimer::singleShot(0, [&] { form->hide(); });
    form->EnregistreAction->trigger();
    EXPECT_EQ(form->analyse().etat(), EtatAnalyse::arretee);
    EXPECT_FALSE(form->acqEnCours);
}

// Refused settings are said, with the command and the scope's error.
TEST_F(FenetreKeysight, RefusedSettingIsShown) {
    testing_support::DialogRecorder dialogues;
    ouvre("dsox1102g,rc-lowpass");
    choisit("1 kHz", "10 kHz");
    // With the 50 Ω load, 5 Vpp is refused while 2.5 Vpp would be accepted, so this setting gives
    // exactly one refusal dialog.
    form->LoadCB->setChecked(true);
    form->VGBFEdit->setValue(5);
    form->EnregistreAction->trigger();
    ASSERT_EQ(dialogues.texts().size(), 1);
    EXPECT_EQ(dialogues.texts()[0],
              "L'oscilloscope a refusé : :FRAN:WGEN:VOLT 5.000 (-222,\"Data out of range\")");
    EXPECT_EQ(form->GrapheMult.NbrePoints(), ReglagesAnalyse().points) << "the run still went on";
}

// Closing with read points asks "Sauvegarde": Annuler keeps the window, Non closes it, Oui
// saves the CSV file first.
TEST_F(FenetreKeysight, ClosingWithReadPointsAsksToSave) {
    // The recorder keeps each dialog's text and gives the chosen answer. Here it cancels.
    testing_support::DialogRecorder dialogues(platform::Answer::Cancel);
    ouvre("dsox1102g,rc-lowpass");
    choisit("100 Hz", "1 kHz");
    form->EnregistreAction->trigger();
    ASSERT_TRUE(form->acqASauver);
    // Cancel makes close return false and keeps the window open.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(dialogues.texts(), QStringList{"Sauvegarde"});
    EXPECT_TRUE(form->isVisible());

    dialogues.setAnswer(platform::Answer::No);
    EXPECT_TRUE(form->close());
    // "Non" closes without writing any file.
    EXPECT_FALSE(QFile::exists(dossier.filePath("bode.csv")));

    // The points are still unsaved, so closing asks again. That is the third dialog counted below.
    form->show();
    dialogues.setAnswer(platform::Answer::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(dialogues.texts().size(), 3);
    // The base name bode from the hook gives bode.csv, and saving clears acqASauver.
    EXPECT_TRUE(QFile::exists(dossier.filePath("bode.csv")));
    EXPECT_FALSE(form->acqASauver);
}

// A new "Acquisition" over points already read asks before they go: Non keeps them until the
// user reads the new result, Oui lets the new result replace them at the end of the run.
TEST_F(FenetreKeysight, NewAcquisitionAsksBeforeReplacingThePoints) {
    // A false answer says "Non" to the replacement question.
    testing_support::DialogRecorder dialogues(false);
    ouvre("dsox1102g,rc-lowpass");
    choisit("100 Hz", "1 kHz");
    form->EnregistreAction->trigger();
    ASSERT_TRUE(dialogues.texts().isEmpty());
    EXPECT_DOUBLE_EQ(form->GrapheMult.voies[0].maxi, 1000);

    choisit("1 kHz", "10 kHz");
    form->EnregistreAction->trigger();
    EXPECT_EQ(dialogues.texts(), QStringList{"Suppression des données courantes"});
    // After "Non", the finished run's table stays on the scope and the graph keeps the 100 Hz to 1
    // kHz points until "Lire".
    EXPECT_DOUBLE_EQ(form->GrapheMult.voies[0].maxi, 1000) << "the old points stay";
    EXPECT_EQ(form->StatusBar1->currentMessage(),
              "Analyse terminée : « Lire » remplace les points affichés");
    form->DataAction->trigger();
    EXPECT_NEAR(form->GrapheMult.voies[0].maxi, 10000, 1);

    dialogues.setAnswer(true);
    choisit("20 Hz", "100 Hz");
    form->EnregistreAction->trigger();
    // The second run asks once more, making two dialogs. After "Oui", its points replace the graph
    // when the run ends.
    EXPECT_EQ(dialogues.texts().size(), 2);
    EXPECT_NEAR(form->GrapheMult.voies[0].mini, 20, 1e-6);
    EXPECT_NEAR(form->GrapheMult.voies[0].maxi, 100, 1e-3);
}

// The lists start at 20 Hz and 100 Hz. Raising Mini above Maxi raises Maxi (1 MHz gives 10 Mhz).
// Lowering Maxi below Mini lowers Mini (1 kHz, then 100 Hz, gives 20 Hz). Moving Mini while it
// stays under Maxi leaves Maxi alone.
TEST_F(FenetreKeysight, FrequencyListsKeepMaxiAtLeastMini) {
    ouvre("dsox1102g");
    EXPECT_EQ(form->MiniCB->currentText(), "20 Hz");
    EXPECT_EQ(form->MaxiCB->currentText(), "100 Hz");
    form->MiniCB->setCurrentText("1 MHz");
    EXPECT_EQ(form->MaxiCB->currentText(), "10 Mhz");
    form->MiniCB->setCurrentText("1 kHz");
    form->MaxiCB->setCurrentText("100 Hz");
    EXPECT_EQ(form->MiniCB->currentText(), "20 Hz");
    form->MaxiCB->setCurrentText("10 kHz");
    form->MiniCB->setCurrentText("100 Hz");
    EXPECT_EQ(form->MaxiCB->currentText(), "10 kHz");
}

// Transfer text and CSV file of twelve points, byte for byte.
TEST_F(FenetreKeysight, TransferTextAndCsvFileByteForByte) {
    ouvre("dsox1102g");
    TgrapheMult& g = form->GrapheMult;
    // The points are written straight into the graph columns and no scope is involved. Gain falls
    // by 0.25 dB and phase by 7.5° per point, so point 11 has -2.75 dB and -82.5°.
    const double f[12] = {100, 150, 200, 300, 500, 700, 1000, 1500, 2000, 3000, 5000, 7000};
    for (std::size_t i = 0; i < 12; ++i) {
        g.voies[0].valeur[i] = f[i];
        g.voies[4].valeur[i] = -0.25 * double(i);
        g.voies[3].valeur[i] = -7.5 * double(i);
    }
    g.setNbrePoints(12);
    form->CommEdit->setText(QStringLiteral("Filtre RC, φ en degrés"));
    form->NomEdit->setText(QStringLiteral("R"));
    form->UniteEdit->setText(QStringLiteral("Ω"));
    form->ValeurConstEdit->setText(QStringLiteral("1000"));
    form->TracellaActionExecute();
    ASSERT_EQ(envois.size(), 1);
    EXPECT_EQ(envois[0].first, eLoad);
    QList<QByteArray> lignes = envois[0].second;
    ASSERT_GT(lignes.size(), 2);
    // The first line is the program path in the code page. It depends on where the test runs, so
    // it is checked apart and removed before the byte comparison.
    EXPECT_EQ(lignes[0], platform::toCodePage(QCoreApplication::applicationFilePath()));
    lignes.removeFirst();
    // The recorded lines carry no terminator, so they are joined with CRLF and given a final CRLF
    // to match the file.
    EXPECT_EQ(lignes.join("\r\n") + "\r\n", attendu("keysight_bode_transfert.txt"));

    const platform::DecimalSeparatorScope virgule(',');
    AppliqueOptions({1, true, 0});
    // The save is given a base name without extension, and points.csv is the file read back.
    ASSERT_TRUE(form->FileSaveActionAccept(dossier.filePath("points")));
    QFile csv(dossier.filePath("points.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), attendu("keysight_bode.csv"));
    AppliqueOptions({0, true, 0});
}

}  // namespace
